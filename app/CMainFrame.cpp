#include "app/CMainFrame.h"

#include "app/AppTexts.h"
#include "app/PaneSplitter.h"
#include "editor/CProgrammingView.h"
#include "hsp/CHspCompiler.h"
#include "hsp/CompileRunner.h"
#include "hsp/HspCommands.h"
#include "hsp/HspTexts.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/MessageBox.h"
#include "tutorial/CMorsiloStudioView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressDialog>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// The first size of the window: most of the screen, as a new window of the desktop gets.
constexpr double kInitialScreenShare = 0.8;
constexpr int kInitialHeightOfPanes = 500;
// The narrowest the panes become while the window is wide enough for both: the page keeps
// room for a short line of Japanese, the script for a line of code.
constexpr int kMinimumTutorialCharacters = 14;
constexpr int kMinimumEditorColumns = 40;

QString StatusTipOf(const char* prompt)
{
    const QString text = QString::fromUtf8(prompt);
    const qsizetype lineBreak = text.indexOf(u'\n');
    return lineBreak < 0 ? text : text.left(lineBreak);
}

QString ToolTipOf(const char* prompt)
{
    const QString text = QString::fromUtf8(prompt);
    const qsizetype lineBreak = text.indexOf(u'\n');
    return lineBreak < 0 ? QString() : text.mid(lineBreak + 1);
}

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsKey(QKeyCombination keys)
{
    return keys.key() != Qt::Key_unknown;
}

const CommandRow* FindCommand(CommandId id)
{
    const auto row = std::find_if(kCommandTable.begin(), kCommandTable.end(),
                                  [id](const CommandRow& r) { return r.id == id; });
    return row == kCommandTable.end() ? nullptr : &*row;
}

// The local file of a drag, if it carries one.
QString DroppedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

} // namespace

CMainFrame::CMainFrame(const std::string& htmlFolder, QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QString::fromUtf8(kUntitled) + QString::fromUtf8(kTitleSeparator) + QString::fromUtf8(kWindowTitle));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableGeometry().size();
        resize(static_cast<int>(available.width() * kInitialScreenShare),
               static_cast<int>(available.height() * kInitialScreenShare));
    }

    CreateActions();
    OnCreate();
    OnCreateClient();
    m_pTutorialView->SetHtmlFolder(htmlFolder);
    ConnectFrameCommands();

    m_pCompileRunner = new CompileRunner(this);
    connect(m_pCompileRunner, &CompileRunner::Finished, this, &CMainFrame::OnCompileFinished);
    m_pCompileProgressTimer = new QTimer(this);
    m_pCompileProgressTimer->setSingleShot(true);
    m_pCompileProgressTimer->setInterval(kCompileProgressDelayMs);
    connect(m_pCompileProgressTimer, &QTimer::timeout, this, &CMainFrame::ShowCompileProgress);

    setAcceptDrops(true);
    // Nothing in the frame offers the bars' own show-or-hide menu; the View menu does that.
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    qApp->installEventFilter(this);
    UpdateLockKeys();
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
}

void CMainFrame::CreateActions()
{
    for (const CommandRow& row : kCommandTable) {
        QString text = QString::fromUtf8(row.label);
        // A tab before the key text puts it in the menu's shortcut column.
        if (row.keyText[0] != '\0')
            text += u'\t' + QString::fromUtf8(row.keyText);
        auto* action = new QAction(text, this);
        QList<QKeySequence> shortcuts;
        for (const QKeyCombination keys : row.keys) {
            if (IsKey(keys))
                shortcuts.append(QKeySequence(keys));
        }
        action->setShortcuts(shortcuts);
        action->setStatusTip(StatusTipOf(row.prompt));
        action->setToolTip(ToolTipOf(row.prompt));
        // Actions without a menu item must belong to the window for their keys to work.
        addAction(action);
        m_actions[row.id] = action;
    }
    GetAction(kCmdViewToolbar)->setCheckable(true);
    GetAction(kCmdViewStatusBar)->setCheckable(true);
}

QAction* CMainFrame::GetAction(CommandId id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::OnCreate()
{
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
}

void CMainFrame::CreateMenus()
{
    QMenu* menu = nullptr;
    QMenu* viewMenu = nullptr;
    const char* current = nullptr;
    for (const MenuRow& row : kMenuTable) {
        if (current == nullptr || std::string_view(current) != row.menu) {
            menu = menuBar()->addMenu(QString::fromUtf8(row.menu));
            current = row.menu;
        }
        if (row.id == kCmdNone)
            menu->addSeparator();
        else
            menu->addAction(GetAction(row.id));
        if (row.id == kCmdViewToolbar)
            viewMenu = menu;
    }
    // The View menu's checks follow the bars, which can also be closed by other means.
    if (viewMenu != nullptr) {
        connect(viewMenu, &QMenu::aboutToShow, this, [this] {
            GetAction(kCmdViewToolbar)->setChecked(!m_wndToolBar->isHidden());
            GetAction(kCmdViewStatusBar)->setChecked(!m_wndStatusBar->isHidden());
        });
    }
}

void CMainFrame::CreateToolBar()
{
    m_wndToolBar = new QToolBar(QStringLiteral("ツール バー"), this);
    m_wndToolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_wndToolBar->setIconSize(QSize(16, 16));
    m_wndToolBar->setMovable(true);
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);

    std::vector<QToolButton*> buttons;
    for (const ToolbarRow& row : kToolbarTable) {
        if (row.id == kCmdNone) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = GetAction(row.id);
        action->setIcon(QIcon(QString::fromUtf8(row.image)));
        action->setIconText(QString::fromUtf8(row.label));
        m_wndToolBar->addAction(action);
        auto* button = qobject_cast<QToolButton*>(m_wndToolBar->widgetForAction(action));
        if (button == nullptr)
            continue;
        // A command without a tool tip shows none, rather than its menu label.
        if (ToolTipOf(FindCommand(row.id)->prompt).isEmpty())
            m_buttonsWithoutToolTip.push_back(button);
        buttons.push_back(button);
    }
    // Every button takes the size of the largest, so that the labels line up.
    QSize size;
    for (const QToolButton* button : buttons)
        size = size.expandedTo(button->sizeHint());
    for (QToolButton* button : buttons)
        button->setFixedSize(size);

    GetAction(kCmdViewToolbar)->setChecked(true);
    connect(GetAction(kCmdViewToolbar), &QAction::toggled, m_wndToolBar, &QWidget::setVisible);
}

void CMainFrame::CreateStatusBar()
{
    m_wndStatusBar = new QStatusBar(this);
    setStatusBar(m_wndStatusBar);
    m_pIdlePane = new QLabel(QString::fromUtf8(kIdleMessage), m_wndStatusBar);
    m_wndStatusBar->addWidget(m_pIdlePane, 1);

    const std::array<const char*, 3> names{kIndicatorCaps, kIndicatorNum, kIndicatorScroll};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* pane = new QLabel(m_wndStatusBar);
        pane->setObjectName(QString::fromUtf8(names[i]));
        pane->setAlignment(Qt::AlignCenter);
        // The pane keeps its width while its key is off and it shows nothing.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromUtf8(kIndicatorScroll)) + 12);
        m_wndStatusBar->addPermanentWidget(pane);
        m_indicatorPanes[i] = pane;
    }

    GetAction(kCmdViewStatusBar)->setChecked(true);
    connect(GetAction(kCmdViewStatusBar), &QAction::toggled, m_wndStatusBar, &QWidget::setVisible);
}

void CMainFrame::OnCreateClient()
{
    m_wndSplitter = new PaneSplitter(this);
    m_pTutorialView = new CMorsiloStudioView(m_wndSplitter);
    m_pProgrammingView = new CProgrammingView(m_wndSplitter);
    m_wndSplitter->addWidget(m_pTutorialView);
    m_wndSplitter->addWidget(m_pProgrammingView);
    m_wndSplitter->SetMinimumWidths(
        m_pTutorialView->fontMetrics().horizontalAdvance(QString(kMinimumTutorialCharacters, QChar(0x3042))),
        m_pProgrammingView->GetWidthForColumns(kMinimumEditorColumns));
    setCentralWidget(m_wndSplitter);

    const int half = width() / 2;
    m_pTutorialView->resize(half, kInitialHeightOfPanes);
    m_pProgrammingView->resize(half, kInitialHeightOfPanes);
    m_wndSplitter->setSizes({half, half});

    m_pTutorialView->SetProgrammingView(m_pProgrammingView);
    m_pProgrammingView->SetTutorialPane(m_pTutorialView);
    connect(m_pTutorialView, &CMorsiloStudioView::StatusTextRequested, this, &CMainFrame::SetStatusText);
    // A file dropped onto the editor opens as a document instead of landing in the script.
    m_pProgrammingView->viewport()->installEventFilter(this);
    m_pActivePane = m_pTutorialView;
}

void CMainFrame::ConnectFrameCommands()
{
    connect(GetAction(kCmdAppExit), &QAction::triggered, this, &QWidget::close);
    connect(GetAction(kCmdEditCut), &QAction::triggered, this, &CMainFrame::OnEditCut);
    connect(GetAction(kCmdEditCopy), &QAction::triggered, this, &CMainFrame::OnEditCopy);
    connect(GetAction(kCmdEditPaste), &QAction::triggered, this, &CMainFrame::OnEditPaste);
    connect(GetAction(kCmdHspCompileRun), &QAction::triggered, this, &CMainFrame::OnCompileRun);
    connect(GetAction(kCmdHspMakeExecutable), &QAction::triggered, this, &CMainFrame::OnMakeExecutable);
    connect(GetAction(kCmdNextPane), &QAction::triggered, this, &CMainFrame::OnNextPane);
    connect(GetAction(kCmdPrevPane), &QAction::triggered, this, &CMainFrame::OnNextPane);
}

void CMainFrame::SetStatusText(const QString& text)
{
    // A message stays until a menu or toolbar prompt replaces it; after the prompt the pane
    // falls back to "レディ".
    m_wndStatusBar->showMessage(text);
}

QString CMainFrame::GetStatusText() const
{
    const QString message = m_wndStatusBar->currentMessage();
    return message.isEmpty() ? m_pIdlePane->text() : message;
}

void CMainFrame::InitialUpdateFrame()
{
    m_pTutorialView->OnInitialUpdate();
    m_pProgrammingView->OnInitialUpdate();
}

void CMainFrame::SetDocumentTitle(const QString& name)
{
    setWindowTitle(name + QString::fromUtf8(kTitleSeparator) + QString::fromUtf8(kWindowTitle));
}

bool CMainFrame::ConfirmDiscardScript()
{
    // Nothing saves the script, so a script with any text is only thrown away when asked.
    if (m_pProgrammingView->document()->isEmpty())
        return true;
    return MessageBox::AskYesNo(this, kDiscardQuestion) == MessageBox::Answer::Yes;
}

void CMainFrame::ShowLockKeys(const LockKeyState& state)
{
    const std::array<bool, 3> on{state.caps, state.num, state.scroll};
    const std::array<const char*, 3> names{kIndicatorCaps, kIndicatorNum, kIndicatorScroll};
    for (std::size_t i = 0; i < on.size(); ++i)
        m_indicatorPanes[i]->setText(on[i] ? QString::fromUtf8(names[i]) : QString());
}

void CMainFrame::UpdateLockKeys()
{
    if (const std::optional<LockKeyState> state = ReadLockKeyState())
        ShowLockKeys(*state);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!ConfirmDiscardScript()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::SplitInHalves()
{
    m_wndSplitter->SetLeftShare(0.5);
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Other size changes keep the shares of the width that the learner set.
    if (isMaximized() && m_wndSplitter != nullptr)
        SplitInHalves();
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The state can change after the window has taken its maximised size.
    if (event->type() == QEvent::WindowStateChange && isMaximized() && m_wndSplitter != nullptr)
        SplitInHalves();
}

void CMainFrame::OnEditCut()
{
    if (m_pActivePane == m_pProgrammingView)
        m_pProgrammingView->cut();
}

void CMainFrame::OnEditCopy()
{
    if (m_pActivePane == m_pProgrammingView)
        m_pProgrammingView->copy();
    else
        m_pTutorialView->OnEditCopy();
}

void CMainFrame::OnEditPaste()
{
    if (m_pActivePane == m_pProgrammingView)
        m_pProgrammingView->paste();
}

void CMainFrame::OnCompileRun()
{
    StartHspCommand(HspCommands::Command::CompileRun);
}

void CMainFrame::OnMakeExecutable()
{
    StartHspCommand(HspCommands::Command::MakeExecutable);
}

void CMainFrame::SetHspCompiler(std::shared_ptr<CHspCompiler> compiler, std::string programFolder)
{
    m_pHspCompiler = std::move(compiler);
    m_strProgramFolder = std::move(programFolder);
}

bool CMainFrame::IsCompiling() const
{
    return m_pCompileRunner->IsRunning();
}

void CMainFrame::StartHspCommand(HspCommands::Command command)
{
    // One command at a time; a second click while the first runs changes nothing.
    if (IsCompiling())
        return;
    std::shared_ptr<CHspCompiler> compiler = m_pHspCompiler ? m_pHspCompiler : ShareHspCompiler();
    const std::string programFolder = m_pHspCompiler ? m_strProgramFolder : GetProgramFolder();
    // The command works on a copy of the script: the learner may go on typing meanwhile.
    const std::optional<HspCommands::Job> job = HspCommands::Prepare(
        compiler.get(), programFolder, command, m_pProgrammingView->toPlainText().toStdString(), this);
    if (!job)
        return;
    // The library works on its own thread, so the window keeps answering; a command that
    // takes long offers its cancel button after a moment, and a quick one shows nothing.
    if (m_pCompileRunner->Start(compiler, *job)) {
        m_pCompileProgressTimer->start();
        return;
    }
    // Without a thread to spare the command still runs, here, as it always could.
    HspCommands::Report(HspCommands::Execute(*compiler, *job), this);
}

void CMainFrame::ShowCompileProgress()
{
    if (!IsCompiling() || m_pCompileProgress != nullptr)
        return;
    m_pCompileProgress =
        new QProgressDialog(FromView(HspTexts::kCompiling), FromView(HspTexts::kCancelCompile), 0, 0, this);
    m_pCompileProgress->setWindowTitle(QStringLiteral("MorsiloStudio"));
    // Modal to this window only: it repaints, moves and resizes, but while the box shows no
    // other command can start under the running one.
    m_pCompileProgress->setWindowModality(Qt::WindowModal);
    m_pCompileProgress->setMinimumDuration(0);
    m_pCompileProgress->setAutoClose(false);
    m_pCompileProgress->setAutoReset(false);
    connect(m_pCompileProgress, &QProgressDialog::canceled, this, &CMainFrame::OnCompileCancelled);
    m_pCompileProgress->show();
}

void CMainFrame::CloseCompileProgress()
{
    m_pCompileProgressTimer->stop();
    if (m_pCompileProgress == nullptr)
        return;
    QProgressDialog* progress = m_pCompileProgress;
    m_pCompileProgress = nullptr;
    progress->disconnect(this);
    progress->hide();
    progress->deleteLater();
}

void CMainFrame::OnCompileFinished(HspCommands::Outcome outcome)
{
    CloseCompileProgress();
    HspCommands::Report(outcome, this);
}

void CMainFrame::OnCompileCancelled()
{
    m_pCompileRunner->Cancel();
    CloseCompileProgress();
    // The script in the editor is untouched; only the command is given up.
    SetStatusText(FromView(HspTexts::kCompileCancelled));
}

void CMainFrame::OnNextPane()
{
    // With two panes the next and the previous pane are the same: the other one.
    QWidget* other = m_pActivePane == m_pProgrammingView ? static_cast<QWidget*>(m_pTutorialView)
                                                         : static_cast<QWidget*>(m_pProgrammingView);
    other->setFocus(Qt::OtherFocusReason);
    m_pActivePane = other;
}

void CMainFrame::OnFocusChanged(QWidget* now)
{
    if (now == nullptr)
        return;
    if (now == m_pTutorialView || m_pTutorialView->isAncestorOf(now))
        m_pActivePane = m_pTutorialView;
    else if (now == m_pProgrammingView || m_pProgrammingView->isAncestorOf(now))
        m_pActivePane = m_pProgrammingView;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QString file = DroppedFile(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    emit FileDropped(file);
}

bool CMainFrame::HandleFileDrop(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedFile(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = DroppedFile(drop->mimeData());
        if (file.isEmpty())
            return false;
        drop->acceptProposedAction();
        emit FileDropped(file);
        return true;
    }
    default:
        return false;
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Every key reaches its window once before the widgets, where it may travel further.
        if (watched->isWindowType())
            UpdateLockKeys();
        break;
    case QEvent::ApplicationActivate:
        UpdateLockKeys();
        break;
    case QEvent::ToolTip:
        if (std::find(m_buttonsWithoutToolTip.begin(), m_buttonsWithoutToolTip.end(), watched)
            != m_buttonsWithoutToolTip.end())
            return true;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (watched == m_pProgrammingView->viewport() && HandleFileDrop(event))
            return true;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
