#include "tutorial/TutorialPane.h"

#include "platform/Encoding.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/MessageBox.h"
#include "studio/StudioCore.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <string_view>

namespace {

constexpr char kClickSound[] = "qrc:/sounds/click.wav";

bool IsLeftPress(const QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

bool IsRightPress(const QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    return static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
}

} // namespace

TutorialPane::TutorialPane(StudioCore& core, QWidget* parent)
    : QTextBrowser(parent)
    , m_core(core)
{
    // Pages link only to pages beside them; anything else is never handed to a browser.
    setOpenExternalLinks(false);
    setOpenLinks(true);

    m_contextMenu = new QMenu(this);
    QAction* copy = m_contextMenu->addAction(QString::fromUtf8(kMenuCopy));
    connect(copy, &QAction::triggered, this, &TutorialPane::copySelection);
    QAction* copyStep = m_contextMenu->addAction(QString::fromUtf8(kMenuCopyStepCode));
    connect(copyStep, &QAction::triggered, this, &TutorialPane::copyStepCode);

    // Mouse events arrive at the viewport, keys at the pane: both pass filterClicksAndKeys first.
    installEventFilter(this);
    viewport()->installEventFilter(this);
    m_core.addListener(this);
}

TutorialPane::~TutorialPane()
{
    m_core.removeListener(this);
}

const std::string& TutorialPane::htmlFolder() const
{
    return m_core.htmlFolder();
}

void TutorialPane::setReportsUnwrittenPages(bool reports)
{
    m_reportsUnwrittenPages = reports;
}

void TutorialPane::setClickSound(std::function<void()> play)
{
    m_playClickSound = std::move(play);
}

bool TutorialPane::isPasted() const
{
    return m_core.isPasted();
}

void TutorialPane::restart()
{
    m_core.restartTutorial();
}

void TutorialPane::showPage(const std::string& path)
{
    setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void TutorialPane::stepsChanged()
{
    // Only the code of an earlier step goes: a text the learner keeps on the clipboard stays.
    Clipboard::WithdrawSnippet(this);
}

void TutorialPane::pageChanged()
{
    // A page this pane is opening itself is loaded once the core has written it.
    if (m_navigating)
        return;
    const ShownPage& page = m_core.page();
    if (page.write == PageWrite::Failed && m_reportsUnwrittenPages)
        MessageBox::ShowWarning(this, kPageNotWritten + page.address);
    // A page that could not be written is not loaded: an old copy of it, or whatever else the
    // file holds, would show a step other than the one recorded. The page of a restored step
    // is loaded all the same: it is the only place the learner can continue from.
    if (page.write == PageWrite::Failed && !page.restored)
        return;
    const QScopedValueRollback withoutStep(m_showingWithoutStep, true);
    showPage(page.address);
}

bool TutorialPane::recordNavigation(const std::string& target)
{
    bool dispatched = false;
    {
        const QScopedValueRollback navigating(m_navigating, true);
        dispatched = m_core.navigate(target);
    }
    if (!dispatched)
        return true;
    if (m_core.page().write == PageWrite::Failed) {
        if (m_reportsUnwrittenPages)
            MessageBox::ShowWarning(this, kPageNotWritten + target);
        return false;
    }
    return true;
}

void TutorialPane::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    // reload() comes back through here; the page has been written already.
    if (m_reloading) {
        QTextBrowser::doSetSource(name, type);
        return;
    }

    const QUrl target = name.isRelative() ? source().resolved(name) : name;
    // Only page files are ever followed: a web address is neither recorded nor loaded.
    if (!target.isLocalFile())
        return;

    // A page that could not be written is not loaded: an old copy of it, or whatever else
    // the file holds, would show a step other than the one recorded.
    if (!m_showingWithoutStep && !recordNavigation(target.toLocalFile().toStdString()))
        return;

    // The base skips loading when the target is the page already shown, which would show the
    // page as it was before the dispatcher rewrote it.
    if (target.adjusted(QUrl::RemoveFragment) == source().adjusted(QUrl::RemoveFragment)) {
        m_reloading = true;
        reload();
        m_reloading = false;
    } else {
        QTextBrowser::doSetSource(target, type);
    }
    // Going back would show a page without recording its step again.
    clearHistory();
}

QVariant TutorialPane::loadResource(int type, const QUrl& name)
{
    QVariant data = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::HtmlResource && type != QTextDocument::StyleSheetResource)
        return data;
    if (data.userType() != QMetaType::QByteArray)
        return data;

    // Pages are written in CP932, which Qt's own decoders do not know by that name.
    const QByteArray bytes = data.toByteArray();
    std::string utf8;
    if (Encoding::Cp932ToUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), utf8))
        return QString::fromStdString(utf8);
    return data;
}

bool TutorialPane::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == this || watched == viewport()) && filterClicksAndKeys(event))
        return true;
    return QTextBrowser::eventFilter(watched, event);
}

bool TutorialPane::filterClicksAndKeys(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Shift+Delete is the window's cut; in the page the key moves to the script instead.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
            key->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
            emit scriptFocusRequested();
            return true;
        }
        // The browser's own history keys would show a page without dispatching it, and its
        // home key (Alt+Up) would record the page on show once more, as if a link to it had
        // been followed.
        if ((key->modifiers() & Qt::AltModifier)
            && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up))
            return true;
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (IsLeftPress(event)) {
            if (!copySnippetToClipboard())
                return false;
            // The page never saw the press, so it must not see the rest of the click either:
            // a release over a link would follow it.
            m_swallowRelease = true;
            return true;
        }
        if (IsRightPress(event)) {
            showContextMenu(static_cast<const QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        return false;
    case QEvent::MouseMove:
        return m_swallowRelease;
    case QEvent::MouseButtonRelease: {
        const auto button = static_cast<const QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton && m_swallowRelease) {
            m_swallowRelease = false;
            return true;
        }
        return button == Qt::RightButton;
    }
    case QEvent::ContextMenu: {
        // A right press has shown the menu already; the browser's own menu never shows.
        const auto* menuEvent = static_cast<const QContextMenuEvent*>(event);
        if (menuEvent->reason() == QContextMenuEvent::Keyboard)
            showContextMenu(menuEvent->globalPos());
        return true;
    }
    default:
        return false;
    }
}

bool TutorialPane::copySnippetToClipboard()
{
    const std::optional<std::string> snippet = m_core.copyStepCode();
    if (!snippet)
        return false;
    return putSnippetOnClipboard(*snippet);
}

bool TutorialPane::copyStepCode()
{
    const std::string snippet = m_core.model().GetSnippet(false);
    if (snippet.empty()) {
        emit statusTextRequested(QString::fromUtf8(kNoStepCode));
        return false;
    }
    return putSnippetOnClipboard(snippet);
}

bool TutorialPane::putSnippetOnClipboard(const std::string& snippet)
{
    if (!Clipboard::SetSnippetText(this, snippet)) {
        MessageBox::ShowWarning(this, kClipboardUnavailable);
        return false;
    }
    playClickSound();
    emit statusTextRequested(QString::fromUtf8(kCopiedStatus));
    return true;
}

void TutorialPane::copySelection()
{
    const QString text = textCursor().selection().toPlainText();
    if (text.isEmpty())
        return;
    if (!Clipboard::SetClipboardText(this, text.toStdString()))
        MessageBox::ShowWarning(this, kClipboardUnavailable);
}

void TutorialPane::showContextMenu(const QPoint& globalPos)
{
    m_contextMenu->popup(globalPos);
}

void TutorialPane::playClickSound()
{
    if (m_playClickSound) {
        m_playClickSound();
        return;
    }
    // Made on the first click, not at start-up: loading the audio libraries and opening the
    // audio output cost time and memory that the first page should not wait for. Without an
    // audio device it plays silently.
    if (!m_clickSound)
        m_clickSound = std::make_unique<ClickSound>(this, GetProgramFolder(), QString::fromLatin1(kClickSound));
    m_clickSound->play();
}
