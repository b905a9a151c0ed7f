#include "tutorial/TutorialPane.h"

#include "model/ScriptModel.h"
#include "platform/Encoding.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/MessageBox.h"
#include "dispatch/DispatchPage.h"
#include "dispatch/StepPage.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSoundEffect>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <string_view>

namespace {

constexpr char kHtmlFolderName[] = "MorsiloStudioHTML/";
constexpr char kHomePage[] = "index.html";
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

TutorialPane::TutorialPane(ScriptModel& model, QWidget* parent)
    : QTextBrowser(parent)
    , m_model(model)
    , m_htmlFolder(GetProgramFolder() + kHtmlFolderName)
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
}

TutorialPane::~TutorialPane() = default;

void TutorialPane::setHtmlFolder(const std::string& folder)
{
    m_htmlFolder = folder;
    if (!m_htmlFolder.empty() && m_htmlFolder.back() != '/' && m_htmlFolder.back() != '\\')
        m_htmlFolder += '/';
}

void TutorialPane::setReportsUnwrittenPages(bool reports)
{
    m_reportsUnwrittenPages = reports;
}

void TutorialPane::setClickSound(std::function<void()> play)
{
    m_playClickSound = std::move(play);
}

void TutorialPane::setPasted(bool pasted)
{
    m_pasted = pasted;
}

void TutorialPane::restart()
{
    m_model.Reset();
    m_pasted = false;
    showHomePage();
    Clipboard::WithdrawSnippet(this);
}

void TutorialPane::showHomePage()
{
    showPage(m_htmlFolder + kHomePage);
    emit showStepRequested();
}

void TutorialPane::showPage(const std::string& path)
{
    setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void TutorialPane::showRestoredStep()
{
    if (m_model.StepCount() == 0) {
        restart();
        return;
    }
    // The page is written as the dispatcher wrote it when the step was recorded, and loaded
    // without going through the dispatcher, which would record the step a second time.
    const std::string target = m_htmlFolder + PageNameOfStep(m_model.LastStep()) + ".html";
    if (WritePageOfLastStep(m_model, target) == PageWrite::Failed && m_reportsUnwrittenPages)
        MessageBox::ShowWarning(this, kPageNotWritten + target);
    Clipboard::WithdrawSnippet(this);
    m_pasted = false;
    {
        const QScopedValueRollback withoutStep(m_showingWithoutStep, true);
        showPage(target);
    }
    emit showStepRequested();
}

bool TutorialPane::recordNavigation(const std::string& target)
{
    PageWrite pageWrite = PageWrite::None;
    if (!DispatchPage(m_model, target, &pageWrite))
        return true;
    emit stepRecorded();
    // The step is recorded either way, so the script pane follows it either way.
    emit showStepRequested();
    // Only the code of an earlier step goes: a text the learner keeps on the clipboard stays.
    Clipboard::WithdrawSnippet(this);
    m_pasted = false;
    if (pageWrite == PageWrite::Failed) {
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
    const std::string snippet = m_model.GetSnippet(false);
    if (m_pasted)
        return false;
    if (snippet.empty())
        return false;
    return putSnippetOnClipboard(snippet);
}

bool TutorialPane::copyStepCode()
{
    const std::string snippet = m_model.GetSnippet(false);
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
    // Made on the first click, not at start-up: opening the audio output costs time that the
    // first page should not wait for. Without an audio device it plays silently.
    if (m_clickSound == nullptr) {
        m_clickSound = new QSoundEffect(this);
        m_clickSound->setSource(QUrl(QString::fromLatin1(kClickSound)));
    }
    m_clickSound->play();
}
