#include "app/HelpWindow.h"

#include "app/AppTexts.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Room for the help's lines of about 46 characters, as the page lays them out.
constexpr int kWidth = 760;
constexpr int kHeight = 640;

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent)
{
    // A window of its own, not a box that holds up the main window.
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowTitle(QString::fromUtf8(kHelpCaption));
    resize(kWidth, kHeight);

    m_browser = new QTextBrowser(this);
    m_browser->setReadOnly(true);
    // Links inside the help are followed here; one that leaves it goes to the desktop.
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QString::fromUtf8(kHelpCaption) : title);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
}

void HelpWindow::showPage(const QUrl& page)
{
    m_browser->setSource(page);
    show();
    raise();
    activateWindow();
}
