#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

/// What the help shows for a name: its entry, or a kind word of why there is none.
struct CommandHelpPage {
    QString name;          ///< the name asked for; empty when the caret stood on none
    QString kind;          ///< what the language makes of it ("命令", "3D 命令", ...); empty when nothing
    QString usage;         ///< how a line with it looks; empty without an entry
    QStringList parameters; ///< one text per parameter line
    QString text;          ///< what it does, or why the help cannot say
    bool explained = false; ///< the help has an entry for the name
};

/// The help page of a name as the toolchain's registry and the help's entries make it.
CommandHelpPage ComposeCommandHelp(const QString& name);

/// A small window that explains one command or function: its name, its parameters and what
/// it does. It opens without taking the keyboard from the editor, so that the learner can go
/// on typing and ask again on the next name.
class CommandHelpWindow : public QWidget {
    Q_OBJECT

public:
    /// Makes the hidden window; parent is the widget it belongs to (the editor).
    explicit CommandHelpWindow(QWidget* parent = nullptr);

    /// Shows the page of a name at a point of the screen (its top-left corner).
    void showHelp(const QString& name, const QPoint& globalPos);
    /// The page shown now.
    const CommandHelpPage& page() const { return m_page; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPage(const CommandHelpPage& page);

    CommandHelpPage m_page;
    QLabel* m_name = nullptr;
    QLabel* m_usage = nullptr;
    QLabel* m_parametersHeading = nullptr;
    QLabel* m_parameters = nullptr;
    QLabel* m_text = nullptr;
};
