#include "app/MainWindow.h"

#include "app/AppTexts.h"
#include "app/PaneSplitter.h"
#include "editor/AnswerCompareDialog.h"
#include "editor/CaretPosition.h"
#include "editor/EditorTexts.h"
#include "editor/FindBar.h"
#include "editor/ScriptColumn.h"
#include "editor/ScriptEditor.h"
#include "hsp/CompileRunner.h"
#include "hsp/DesktopCompiler.h"
#include "hsp/GameSession.h"
#include "hsp/GameWatcher.h"
#include "hsp/HspCommands.h"
#include "hsp/HspTexts.h"
#include "model/ScriptModel.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/UserFolders.h"
#include "studio/StudioCore.h"
#include "tutorial/TutorialPane.h"
#include "platform/qt/FilledText.h"

#include <QAction>
#include <QDir>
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
#include <QSettings>
#include <QStatusBar>
#include <QTextDocument>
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

// Whether the script is coloured, kept from one start to the next.
constexpr char kColouringSetting[] = "Editor/Colouring";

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

// A key of the command table: Qt's portable key text, "" for none.
bool IsKey(const char* keys)
{
    return keys[0] != '\0';
}

const CommandRow* FindCommand(MenuCommand id)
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

MainWindow::MainWindow(StudioCore& core, QWidget* parent)
    : QMainWindow(parent)
    , m_core(core)
{
    setWindowTitle(QString::fromUtf8(kUntitled) + QString::fromUtf8(kTitleSeparator) + QString::fromUtf8(kWindowTitle));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableGeometry().size();
        resize(static_cast<int>(available.width() * kInitialScreenShare),
               static_cast<int>(available.height() * kInitialScreenShare));
    }

    createActions();
    createBars();
    createPanes();
    connectCommands();

    m_compileRunner = new CompileRunner(this);
    connect(m_compileRunner, &CompileRunner::finished, this, &MainWindow::onCompileFinished);
    m_compileProgressTimer = new QTimer(this);
    m_compileProgressTimer->setSingleShot(true);
    m_compileProgressTimer->setInterval(kCompileProgressDelayMs);
    connect(m_compileProgressTimer, &QTimer::timeout, this, &MainWindow::showCompileProgress);
    m_gameWatcher = new GameWatcher(this);
    connect(m_gameWatcher, &GameWatcher::gameFailed, this, &MainWindow::showScriptErrors);

    setAcceptDrops(true);
    // Nothing in the window offers the bars' own show-or-hide menu; the View menu does that.
    setContextMenuPolicy(Qt::NoContextMenu);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    qApp->installEventFilter(this);
    updateLockKeys();
}

MainWindow::~MainWindow()
{
    // The panes are deleted after this body, and the focus moves while they go: by then this
    // is no longer a main window, and its panes are no longer there to compare with.
    disconnect(m_focusWatch);
    qApp->removeEventFilter(this);
}

void MainWindow::createActions()
{
    for (const CommandRow& row : kCommandTable) {
        QString text = QString::fromUtf8(row.label);
        // A tab before the key text puts it in the menu's shortcut column.
        if (row.keyText[0] != '\0')
            text += u'\t' + QString::fromUtf8(row.keyText);
        auto* action = new QAction(text, this);
        QList<QKeySequence> shortcuts;
        for (const char* keys : row.keys) {
            if (IsKey(keys))
                shortcuts.append(QKeySequence::fromString(QString::fromLatin1(keys), QKeySequence::PortableText));
        }
        action->setShortcuts(shortcuts);
        action->setStatusTip(StatusTipOf(row.prompt));
        action->setToolTip(ToolTipOf(row.prompt));
        // Actions without a menu item must belong to the window for their keys to work.
        addAction(action);
        m_actions[row.id] = action;
    }
    commandAction(MenuCommand::ToggleToolBar)->setCheckable(true);
    commandAction(MenuCommand::ToggleStatusBar)->setCheckable(true);
    commandAction(MenuCommand::ToggleColouring)->setCheckable(true);
}

QAction* MainWindow::commandAction(MenuCommand id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void MainWindow::createBars()
{
    createMenus();
    createToolBar();
    createStatusBar();
}

void MainWindow::createMenus()
{
    QMenu* menu = nullptr;
    QMenu* viewMenu = nullptr;
    const char* current = nullptr;
    for (const MenuRow& row : kMenuTable) {
        if (current == nullptr || std::string_view(current) != row.menu) {
            menu = menuBar()->addMenu(QString::fromUtf8(row.menu));
            current = row.menu;
        }
        if (row.id == MenuCommand::None) {
            QAction* separator = menu->addSeparator();
            // The File menu's last separator closes the list of recent files.
            if (std::string_view(row.menu) == kMenuTable.front().menu)
                m_recentFilesEnd = separator;
        } else {
            menu->addAction(commandAction(row.id));
        }
        if (row.id == MenuCommand::ToggleToolBar)
            viewMenu = menu;
    }
    // The View menu's checks follow the bars, which can also be closed by other means.
    if (viewMenu != nullptr) {
        connect(viewMenu, &QMenu::aboutToShow, this, [this] {
            commandAction(MenuCommand::ToggleToolBar)->setChecked(!m_toolBar->isHidden());
            commandAction(MenuCommand::ToggleStatusBar)->setChecked(!m_statusBar->isHidden());
        });
    }
}

void MainWindow::createToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("ツール バー"), this);
    m_toolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    std::vector<QToolButton*> buttons;
    for (const ToolbarRow& row : kToolbarTable) {
        if (row.id == MenuCommand::None) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = commandAction(row.id);
        action->setIcon(QIcon(QString::fromUtf8(row.image)));
        action->setIconText(QString::fromUtf8(row.label));
        m_toolBar->addAction(action);
        auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action));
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

    commandAction(MenuCommand::ToggleToolBar)->setChecked(true);
    connect(commandAction(MenuCommand::ToggleToolBar), &QAction::toggled, m_toolBar, &QWidget::setVisible);
}

void MainWindow::createStatusBar()
{
    m_statusBar = new QStatusBar(this);
    setStatusBar(m_statusBar);
    m_idlePane = new QLabel(QString::fromUtf8(kIdleMessage), m_statusBar);
    m_statusBar->addWidget(m_idlePane, 1);
    connect(m_statusBar, &QStatusBar::messageChanged, this, &MainWindow::keepCheckStatus);

    // A pane of its own, so that a message in the pane on the left never hides it.
    m_caretPane = new QLabel(m_statusBar);
    m_caretPane->setObjectName(QStringLiteral("caretPosition"));
    m_caretPane->setAlignment(Qt::AlignCenter);
    m_caretPane->setMinimumWidth(
        m_caretPane->fontMetrics().horizontalAdvance(FilledText(kCaretPosition, {QStringLiteral("99999"), QStringLiteral("999")})) + 12);
    m_statusBar->addPermanentWidget(m_caretPane);

    const std::array<const char*, 3> names{kIndicatorCaps, kIndicatorNum, kIndicatorScroll};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* pane = new QLabel(m_statusBar);
        pane->setObjectName(QString::fromUtf8(names[i]));
        pane->setAlignment(Qt::AlignCenter);
        // The pane keeps its width while its key is off and it shows nothing.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromUtf8(kIndicatorScroll)) + 12);
        m_statusBar->addPermanentWidget(pane);
        m_indicatorPanes[i] = pane;
    }

    commandAction(MenuCommand::ToggleStatusBar)->setChecked(true);
    connect(commandAction(MenuCommand::ToggleStatusBar), &QAction::toggled, m_statusBar, &QWidget::setVisible);
}

void MainWindow::createPanes()
{
    m_splitter = new PaneSplitter(this);
    m_tutorialPane = new TutorialPane(m_core, m_splitter);
    m_scriptColumn = new ScriptColumn(m_core, m_splitter);
    m_scriptEditor = m_scriptColumn->editor();
    m_splitter->addWidget(m_tutorialPane);
    m_splitter->addWidget(m_scriptColumn);
    m_splitter->setMinimumWidths(
        m_tutorialPane->fontMetrics().horizontalAdvance(QString(kMinimumTutorialCharacters, QChar(0x3042))),
        m_scriptEditor->widthForColumns(kMinimumEditorColumns));
    setCentralWidget(m_splitter);

    const int half = width() / 2;
    m_tutorialPane->resize(half, kInitialHeightOfPanes);
    m_scriptColumn->resize(half, kInitialHeightOfPanes);
    m_splitter->setSizes({half, half});

    connectPanes(m_tutorialPane, m_scriptEditor);
    connect(m_tutorialPane, &TutorialPane::statusTextRequested, this, &MainWindow::showStatusText);
    connect(m_scriptEditor, &ScriptEditor::checkStatusChanged, this, &MainWindow::showCheckStatus);
    connect(m_scriptEditor, &ScriptEditor::compareWithAnswerRequested, this, &MainWindow::compareWithAnswer);
    connect(m_scriptEditor, &ScriptEditor::errorMarkCleared, this, &MainWindow::onErrorMarkCleared);
    connect(m_scriptEditor->document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) {
                if (removed > 0 || added > 0)
                    onScriptEdited();
            });
    // A file dropped onto the editor opens as a document instead of landing in the script.
    m_scriptEditor->viewport()->installEventFilter(this);
    m_activePane = m_tutorialPane;

    connect(m_scriptEditor, &QPlainTextEdit::cursorPositionChanged, this, &MainWindow::showCaretPosition);
    showCaretPosition();
    const bool colouring = QSettings().value(QString::fromLatin1(kColouringSetting), true).toBool();
    m_scriptEditor->setColouring(colouring);
    commandAction(MenuCommand::ToggleColouring)->setChecked(colouring);
}

const ScriptModel& MainWindow::model() const
{
    return m_core.model();
}

void MainWindow::connectPanes(TutorialPane* tutorial, ScriptEditor* editor)
{
    connect(tutorial, &TutorialPane::scriptFocusRequested, editor,
            [editor] { editor->setFocus(Qt::OtherFocusReason); });
}

void MainWindow::connectCommands()
{
    connect(commandAction(MenuCommand::Exit), &QAction::triggered, this, &QWidget::close);
    connect(commandAction(MenuCommand::Cut), &QAction::triggered, this, &MainWindow::cutSelection);
    connect(commandAction(MenuCommand::Copy), &QAction::triggered, this, &MainWindow::copySelection);
    connect(commandAction(MenuCommand::Paste), &QAction::triggered, this, &MainWindow::pasteClipboard);
    connect(commandAction(MenuCommand::CopyStepCode), &QAction::triggered, m_tutorialPane, &TutorialPane::copyStepCode);
    connect(commandAction(MenuCommand::Undo), &QAction::triggered, this, &MainWindow::undoLastEdit);
    connect(commandAction(MenuCommand::Redo), &QAction::triggered, this, &MainWindow::redoLastEdit);
    connect(commandAction(MenuCommand::SelectAll), &QAction::triggered, this, &MainWindow::selectAllOfPane);
    connect(commandAction(MenuCommand::CompileRun), &QAction::triggered, this, &MainWindow::compileAndRun);
    connect(commandAction(MenuCommand::MakeExecutable), &QAction::triggered, this, &MainWindow::makeExecutable);
    connect(commandAction(MenuCommand::CompareWithAnswer), &QAction::triggered, this, &MainWindow::compareWithAnswer);
    connect(commandAction(MenuCommand::NextPane), &QAction::triggered, this, &MainWindow::switchPane);
    connect(commandAction(MenuCommand::PreviousPane), &QAction::triggered, this, &MainWindow::switchPane);
    connect(commandAction(MenuCommand::Find), &QAction::triggered, m_scriptColumn->findBar(), &FindBar::open);
    connect(commandAction(MenuCommand::CommandHelp), &QAction::triggered, m_scriptEditor,
            &ScriptEditor::showCommandHelpAtCaret);
    connect(commandAction(MenuCommand::ToggleColouring), &QAction::toggled, this, &MainWindow::toggleColouring);
}

void MainWindow::toggleColouring(bool on)
{
    m_scriptEditor->setColouring(on);
    // Settings are written only where the user has a folder for them.
    if (UserFolders::ConfigHome())
        QSettings().setValue(QString::fromLatin1(kColouringSetting), on);
}

void MainWindow::showCaretPosition()
{
    m_caretPane->setText(CaretPositionText(m_scriptEditor->textCursor()));
}

void MainWindow::showStatusText(const QString& text)
{
    // A message stays until a menu or toolbar prompt replaces it; after the prompt the pane
    // falls back to "レディ", or to what the check of the script says.
    m_statusBar->showMessage(text);
}

QString MainWindow::statusText() const
{
    const QString message = m_statusBar->currentMessage();
    return message.isEmpty() ? m_idlePane->text() : message;
}

void MainWindow::showDocumentStatus(const QString& text)
{
    showStatusText(text);
    m_documentStatus = text;
}

void MainWindow::showCheckStatus(const QString& text)
{
    const QString previous = m_checkStatus;
    m_checkStatus = text;
    // A mistake's words stay while its line is marked: a check that finishes after the compile
    // (the learner typed just before F5) must not hide which line to mend.
    if (!m_errorStatus.isEmpty())
        return;
    if (!text.isEmpty()) {
        showStatusText(text);
    } else if (!previous.isEmpty() && m_statusBar->currentMessage() == previous) {
        // The check has nothing more to say: its own words go, anybody else's stay.
        m_statusBar->clearMessage();
    }
}

void MainWindow::keepCheckStatus(const QString& message)
{
    // A menu's prompt empties the message pane when the pointer leaves the command; what still
    // holds comes back instead of "レディ": a marked mistake, else what the check says.
    if (!message.isEmpty())
        return;
    if (!m_errorStatus.isEmpty())
        m_statusBar->showMessage(m_errorStatus);
    else if (!m_checkStatus.isEmpty())
        m_statusBar->showMessage(m_checkStatus);
}

void MainWindow::onErrorMarkCleared()
{
    // The line was changed: the mistake's words go with its mark, and the check's come back.
    const QString error = m_errorStatus;
    m_errorStatus.clear();
    if (error.isEmpty() || m_statusBar->currentMessage() != error)
        return;
    if (m_checkStatus.isEmpty())
        m_statusBar->clearMessage();
    else
        showStatusText(m_checkStatus);
}

void MainWindow::onScriptEdited()
{
    if (m_documentStatus.isEmpty())
        return;
    if (m_statusBar->currentMessage() == m_documentStatus)
        m_statusBar->clearMessage();
    m_documentStatus.clear();
}

void MainWindow::compareWithAnswer()
{
    // The script as the core holds it: the editor only mirrors it.
    AnswerCompareDialog dialog(QString::fromStdString(m_core.text().utf8()), m_core.model().Answer(), this);
    // The next paste at the arrow would bring the whole answer: the status bar says so, and
    // how to get the step's code back.
    connect(&dialog, &AnswerCompareDialog::answerCopied, this,
            [this] { showStatusText(QString::fromUtf8(kStatusAnswerOnClipboard)); });
    dialog.exec();
}

void MainWindow::setDocumentTitle(const QString& name)
{
    // "[*]" is where the platform marks a document changed since it was saved.
    setWindowTitle(name + QStringLiteral("[*]") + QString::fromUtf8(kTitleSeparator) + QString::fromUtf8(kWindowTitle));
}

void MainWindow::setDiscardGuard(std::function<bool()> guard)
{
    m_discardGuard = std::move(guard);
}

bool MainWindow::confirmDiscardScript()
{
    return !m_discardGuard || m_discardGuard();
}

void MainWindow::setRecentFiles(const QStringList& files)
{
    for (QAction* action : m_recentFileActions)
        delete action;
    m_recentFileActions.clear();
    QMenu* fileMenu = m_recentFilesEnd == nullptr ? nullptr : qobject_cast<QMenu*>(m_recentFilesEnd->parent());
    if (fileMenu == nullptr)
        return;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Numbered as the desktop's programs number them, the number being the access key.
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files.at(i)));
        auto* action = new QAction(text, fileMenu);
        action->setStatusTip(QString::fromUtf8(kRecentFileStatus));
        const QString path = files.at(i);
        connect(action, &QAction::triggered, this, [this, path] { emit recentFileChosen(path); });
        fileMenu->insertAction(m_recentFilesEnd, action);
        m_recentFileActions.push_back(action);
    }
}

void MainWindow::showLockKeys(const LockKeyState& state)
{
    const std::array<bool, 3> on{state.caps, state.num, state.scroll};
    const std::array<const char*, 3> names{kIndicatorCaps, kIndicatorNum, kIndicatorScroll};
    for (std::size_t i = 0; i < on.size(); ++i)
        m_indicatorPanes[i]->setText(on[i] ? QString::fromUtf8(names[i]) : QString());
}

void MainWindow::updateLockKeys()
{
    if (const std::optional<LockKeyState> state = ReadLockKeyState())
        showLockKeys(*state);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!confirmDiscardScript()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::splitInHalves()
{
    m_splitter->setLeftShare(0.5);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Other size changes keep the shares of the width that the learner set.
    if (isMaximized() && m_splitter != nullptr)
        splitInHalves();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The state can change after the window has taken its maximised size.
    if (event->type() == QEvent::WindowStateChange && isMaximized() && m_splitter != nullptr)
        splitInHalves();
}

void MainWindow::cutSelection()
{
    if (m_activePane == m_scriptEditor)
        m_scriptEditor->cut();
}

void MainWindow::copySelection()
{
    if (m_activePane == m_scriptEditor)
        m_scriptEditor->copy();
    else
        m_tutorialPane->copySelection();
}

void MainWindow::pasteClipboard()
{
    if (m_activePane == m_scriptEditor)
        m_scriptEditor->paste();
}

// Only the script can be changed, so only the script's changes are undone; the page keeps none.
void MainWindow::undoLastEdit()
{
    if (m_activePane == m_scriptEditor)
        m_scriptEditor->undo();
}

void MainWindow::redoLastEdit()
{
    if (m_activePane == m_scriptEditor)
        m_scriptEditor->redo();
}

void MainWindow::selectAllOfPane()
{
    if (m_activePane == m_scriptEditor)
        m_scriptEditor->selectAll();
    else
        m_tutorialPane->selectAll();
}

void MainWindow::compileAndRun()
{
    startHspCommand(CompileGoal::CompileRun);
}

void MainWindow::makeExecutable()
{
    startHspCommand(CompileGoal::MakeExecutable);
}

void MainWindow::setCompiler(std::shared_ptr<CompilerBinding> compiler)
{
    m_compiler = std::move(compiler);
}

bool MainWindow::isCompiling() const
{
    return m_compileRunner->isRunning();
}

void MainWindow::startHspCommand(CompileGoal command)
{
    // One command at a time; a second click while the first runs changes nothing.
    if (isCompiling())
        return;
    // With no compiler handed in, the desktop's binding without a library says what is missing.
    const std::shared_ptr<CompilerBinding> compiler =
        m_compiler ? m_compiler : std::make_shared<DesktopCompiler>(nullptr, GetProgramFolder());
    // The command works on a copy of the script (the learner may go on typing meanwhile), in
    // the core's working folder whatever folder is current.
    CompileRequest request = m_core.compileRequest(command);
    if (command == CompileGoal::CompileRun)
        request.game = gameSessionToRun();
    // The compiler works on its own thread, so the window keeps answering; a command that
    // takes long offers its cancel button after a moment, and a quick one shows nothing.
    if (m_compileRunner->start(compiler, request)) {
        m_compileProgressTimer->start();
        return;
    }
    // Without a thread to spare the command still runs, here, as it always could.
    onCompileFinished(compiler->compile(request));
}

std::shared_ptr<GameSession> MainWindow::gameSessionToRun()
{
    // One report file per studio, in a folder of its own: the next run ends the game of the
    // last run of this studio, and never another studio's game on the same working folder.
    if (!m_gameSession)
        m_gameSession = GameSession::InPrivateFolder();
    return m_gameSession;
}

void MainWindow::showCompileProgress()
{
    if (!isCompiling() || m_compileProgress != nullptr)
        return;
    m_compileProgress =
        new QProgressDialog(FromView(HspTexts::kCompiling), FromView(HspTexts::kCancelCompile), 0, 0, this);
    m_compileProgress->setWindowTitle(QStringLiteral("MorsiloStudio"));
    // Modal to this window only: it repaints, moves and resizes, but while the box shows no
    // other command can start under the running one.
    m_compileProgress->setWindowModality(Qt::WindowModal);
    m_compileProgress->setMinimumDuration(0);
    m_compileProgress->setAutoClose(false);
    m_compileProgress->setAutoReset(false);
    connect(m_compileProgress, &QProgressDialog::canceled, this, &MainWindow::onCompileCancelled);
    m_compileProgress->show();
}

void MainWindow::closeCompileProgress()
{
    m_compileProgressTimer->stop();
    if (m_compileProgress == nullptr)
        return;
    QProgressDialog* progress = m_compileProgress;
    m_compileProgress = nullptr;
    progress->disconnect(this);
    progress->hide();
    progress->deleteLater();
}

void MainWindow::onCompileFinished(const CompileReport& report)
{
    closeCompileProgress();
    // The core hears every outcome and turns a failed compile's mistakes into marks, as it does
    // for the browser's compiler; the window tells the learner.
    m_core.compileEnded(report);
    switch (report.outcome) {
    case CompileOutcome::CompileFailed: tellScriptErrors(report.errors); break;
    case CompileOutcome::Started:
        m_gameWatcher->watch(m_gameSession);
        HspCommands::Report(report, this);
        break;
    case CompileOutcome::Compiled:
    case CompileOutcome::Built:
    case CompileOutcome::Refused:
    case CompileOutcome::SourceNotSaved:
    case CompileOutcome::RuntimeMissing:
    case CompileOutcome::BuildFailed:
    case CompileOutcome::PackListNotWritten:
    case CompileOutcome::Cancelled: HspCommands::Report(report, this); break;
    }
}

void MainWindow::showScriptErrors(const std::vector<ScriptError>& errors)
{
    // The core marks the first line of the script among them; the editor shows it.
    m_core.showErrors(errors);
    tellScriptErrors(errors);
}

void MainWindow::tellScriptErrors(const std::vector<ScriptError>& errors)
{
    const std::optional<int> line = ScriptErrors::FirstScriptLine(errors);
    const QString text = QString::fromStdString(errors.empty() ? std::string(HspTexts::kCompileFailedWithoutReason)
                                                               : ScriptErrors::Describe(errors.front()));
    showStatusText(text);
    // Kept while the editor marks the line; a mistake without a marked line is an event like
    // any other.
    m_errorStatus = m_scriptEditor->errorLine() > 0 ? text : QString();
    MessageBox::ShowWarning(this, HspCommands::ErrorBoxText(errors), std::string(HspTexts::kScriptErrorTitle));
    // The box took the focus while it showed; the learner goes on at the line it named, with
    // the window's keys (F5 again) at hand even where no window manager hands the focus back.
    activateWindow();
    if (line)
        m_scriptEditor->setFocus(Qt::OtherFocusReason);
}

void MainWindow::onCompileCancelled()
{
    m_compileRunner->cancel();
    closeCompileProgress();
    m_core.compileEnded(CompileReport{CompileOutcome::Cancelled});
    // The script in the editor is untouched; only the command is given up.
    showStatusText(FromView(HspTexts::kCompileCancelled));
}

void MainWindow::switchPane()
{
    // With two panes the next and the previous pane are the same: the other one.
    QWidget* other = m_activePane == m_scriptEditor ? static_cast<QWidget*>(m_tutorialPane)
                                                         : static_cast<QWidget*>(m_scriptEditor);
    other->setFocus(Qt::OtherFocusReason);
    m_activePane = other;
}

void MainWindow::onFocusChanged(QWidget* now)
{
    if (now == nullptr)
        return;
    if (now == m_tutorialPane || m_tutorialPane->isAncestorOf(now))
        m_activePane = m_tutorialPane;
    else if (now == m_scriptEditor || m_scriptEditor->isAncestorOf(now))
        m_activePane = m_scriptEditor;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString file = DroppedFile(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    emit fileDropped(file);
}

bool MainWindow::handleFileDrop(QEvent* event)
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
        emit fileDropped(file);
        return true;
    }
    default:
        return false;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Every key reaches its window once before the widgets, where it may travel further.
        if (watched->isWindowType())
            updateLockKeys();
        break;
    case QEvent::ApplicationActivate:
        updateLockKeys();
        break;
    case QEvent::ToolTip:
        if (std::find(m_buttonsWithoutToolTip.begin(), m_buttonsWithoutToolTip.end(), watched)
            != m_buttonsWithoutToolTip.end())
            return true;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (watched == m_scriptEditor->viewport() && handleFileDrop(event))
            return true;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
