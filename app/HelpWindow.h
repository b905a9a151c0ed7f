#pragma once

#include <QDialog>

class QTextBrowser;
class QUrl;

/// The help page in a window of the program itself, for a desktop that cannot open it: a
/// read-only browser in which the links inside the help are followed.
class HelpWindow : public QDialog {
    Q_OBJECT

public:
    /// Makes the window, hidden; it stays beside its parent window and closes with it.
    explicit HelpWindow(QWidget* parent = nullptr);

    /// Shows the page in the window and brings the window to the front.
    void showPage(const QUrl& page);
    /// The browser that shows the page.
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser = nullptr;
};
