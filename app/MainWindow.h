#pragma once

#include "app/CommandTable.h"
#include "platform/qt/LockKeys.h"
#include "hsp/HspCommands.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CompilerBinding;
class TutorialPane;
class CompileRunner;
class GameSession;
class GameWatcher;
class ScriptEditor;
class QLabel;
class PaneSplitter;
class ScriptColumn;
class ScriptModel;
class StudioCore;
class QProgressDialog;
class QTimer;
class QStatusBar;
class QToolBar;

/// The main window: the tutorial pane left and the programming pane right in a splitter, the
/// menu, the toolbar and the status bar. It hands both panes the studio core, which they
/// listen to; neither pane knows the other.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    /// Makes the window with both panes over the core, which must outlive the window.
    explicit MainWindow(StudioCore& core, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Shows a text in the status bar's message pane: the newest event speaks.
    void showStatusText(const QString& text);
    /// Shows what a file command did (opened, saved, exported); it goes at the next edit of
    /// the script, which it no longer describes.
    void showDocumentStatus(const QString& text);
    /// The status bar's message pane as it shows now: a prompt, a text set here, or "レディ".
    QString statusText() const;
    /// The tutorial pane (left).
    TutorialPane* tutorialPane() const { return m_tutorialPane; }
    /// The programming pane (right).
    ScriptEditor* scriptEditor() const { return m_scriptEditor; }
    /// The right column: the programming pane and its find bar.
    ScriptColumn* scriptColumn() const { return m_scriptColumn; }
    /// The status bar's pane that says where the editor's caret is ("行 N, 列 M").
    QLabel* caretPane() const { return m_caretPane; }
    /// The model of the learner's steps that both panes show.
    const ScriptModel& model() const;
    /// The studio core that both panes listen to.
    StudioCore& core() const { return m_core; }
    /// The one signal between the panes: an editing key in the page goes to the script. The
    /// window wires its own panes so; tests of the panes use it too.
    static void connectPanes(TutorialPane* tutorial, ScriptEditor* editor);
    /// The action of a command, or null for a number that names none.
    QAction* commandAction(MenuCommand id) const;
    /// The toolbar.
    QToolBar* toolBar() const { return m_toolBar; }

    /// Shows "<name> - MorsiloStudio for HSP 0.5" in the title bar.
    void setDocumentTitle(const QString& name);
    /// True when the script may go (New, Open, closing): what the guard says, and true
    /// without one.
    bool confirmDiscardScript();
    /// Decides whether the script may go; the work document asks the learner.
    void setDiscardGuard(std::function<bool()> guard);
    /// Lists the recent files in the File menu, newest first; choosing one is recentFileChosen.
    void setRecentFiles(const QStringList& files);
    /// The File menu's entries of the recent files, for tests.
    const std::vector<QAction*>& recentFileActions() const { return m_recentFileActions; }
    /// Shows the lock keys in the status bar's indicators.
    void showLockKeys(const LockKeyState& state);

    /// The compiler that the HSP commands compile, run and build through, on a thread of their
    /// own; the application owns it and hands it in. Without one the commands say that no
    /// compiler library was found beside the program.
    void setCompiler(std::shared_ptr<CompilerBinding> compiler);
    /// True while an HSP command runs and the window waits for it.
    bool isCompiling() const;
    /// The box that offers to cancel a command that takes long; null until it shows.
    QProgressDialog* compileProgress() const { return m_compileProgress; }

    /// The session of the games started from the working folder of the last run; null before.
    std::shared_ptr<GameSession> gameSession() const { return m_gameSession; }
    /// What watches the game started last.
    GameWatcher* gameWatcher() const { return m_gameWatcher; }
    /// Tells of mistakes in the script: the box lists them, the editor shows the first line of
    /// the script among them, and the status bar the first message.
    void showScriptErrors(const std::vector<ScriptError>& errors);

    /// How long a command runs before the box with its cancel button shows.
    static constexpr int kCompileProgressDelayMs = 1000;

signals:
    /// A file was dropped onto the window.
    void fileDropped(const QString& path);
    /// A file of the recent-file list was chosen in the File menu.
    void recentFileChosen(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createBars();
    void createPanes();
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void connectCommands();
    void cutSelection();
    void copySelection();
    void pasteClipboard();
    void undoLastEdit();
    void redoLastEdit();
    void selectAllOfPane();
    void compileAndRun();
    void makeExecutable();
    void compareWithAnswer();
    void showCheckStatus(const QString& text);
    void keepCheckStatus(const QString& message);
    void onErrorMarkCleared();
    void onScriptEdited();
    void startHspCommand(CompileGoal command);
    void showCompileProgress();
    void closeCompileProgress();
    void onCompileFinished(const CompileReport& report);
    // The box and the status text of mistakes the core has marked already.
    void tellScriptErrors(const std::vector<ScriptError>& errors);
    /// This studio's own game session, made at its first run.
    std::shared_ptr<GameSession> gameSessionToRun();
    void onCompileCancelled();
    void switchPane();
    void toggleColouring(bool on);
    void showCaretPosition();
    void onFocusChanged(QWidget* now);
    void splitInHalves();
    void updateLockKeys();
    bool handleFileDrop(QEvent* event);

    StudioCore& m_core;
    std::function<bool()> m_discardGuard;
    QAction* m_recentFilesEnd = nullptr;
    std::vector<QAction*> m_recentFileActions;
    PaneSplitter* m_splitter = nullptr;
    QToolBar* m_toolBar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_idlePane = nullptr;
    QLabel* m_caretPane = nullptr;
    QString m_checkStatus; ///< the check's text last shown in the status bar
    QString m_errorStatus; ///< a mistake's text, kept while the editor marks its line
    QString m_documentStatus; ///< a file command's text, until the script is edited
    std::array<QLabel*, 3> m_indicatorPanes{};
    TutorialPane* m_tutorialPane = nullptr;
    ScriptEditor* m_scriptEditor = nullptr;
    ScriptColumn* m_scriptColumn = nullptr;
    QWidget* m_activePane = nullptr;
    QMetaObject::Connection m_focusWatch;
    std::map<MenuCommand, QAction*> m_actions;
    std::vector<QObject*> m_buttonsWithoutToolTip;
    std::shared_ptr<CompilerBinding> m_compiler;
    CompileRunner* m_compileRunner = nullptr;
    QTimer* m_compileProgressTimer = nullptr;
    QProgressDialog* m_compileProgress = nullptr;
    std::shared_ptr<GameSession> m_gameSession;
    GameWatcher* m_gameWatcher = nullptr;
};
