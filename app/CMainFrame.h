#pragma once

#include "app/CommandTable.h"
#include "app/LockKeys.h"
#include "hsp/HspCommands.h"

#include <QMainWindow>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CHspCompiler;
class CMorsiloStudioView;
class CompileRunner;
class CProgrammingView;
class QLabel;
class PaneSplitter;
class QProgressDialog;
class QTimer;
class QStatusBar;
class QToolBar;

/// The main window: the tutorial pane left and the programming pane right in a splitter, the
/// menu, the toolbar and the status bar. The panes reach each other through it.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    /// Makes the window with both panes; the tutorial pane reads its pages from htmlFolder.
    explicit CMainFrame(const std::string& htmlFolder, QWidget* parent = nullptr);
    ~CMainFrame() override;

    /// Shows a text in the status bar's message pane.
    void SetStatusText(const QString& text);
    /// The status bar's message pane as it shows now: a prompt, a text set here, or "レディ".
    QString GetStatusText() const;
    /// The tutorial pane (left).
    CMorsiloStudioView* GetTutorialView() const { return m_pTutorialView; }
    /// The programming pane (right).
    CProgrammingView* GetProgrammingView() const { return m_pProgrammingView; }
    /// The action of a command, or null for a number that names none.
    QAction* GetAction(CommandId id) const;
    /// The toolbar.
    QToolBar* GetToolBar() const { return m_wndToolBar; }

    /// Gives both panes their initial update: the tutorial starts on its home page.
    void InitialUpdateFrame();
    /// Shows "<name> - MorsiloStudio for HSP 0.5" in the title bar.
    void SetDocumentTitle(const QString& name);
    /// True when the script may be thrown away: it is empty, or the learner agreed.
    bool ConfirmDiscardScript();
    /// Shows the lock keys in the status bar's indicators.
    void ShowLockKeys(const LockKeyState& state);

    /// The compiler library and program folder of the HSP commands, instead of the
    /// process-wide binding and the folder of the running program.
    void SetHspCompiler(std::shared_ptr<CHspCompiler> compiler, std::string programFolder);
    /// True while an HSP command runs and the window waits for it.
    bool IsCompiling() const;
    /// The box that offers to cancel a command that takes long; null until it shows.
    QProgressDialog* GetCompileProgress() const { return m_pCompileProgress; }

    /// How long a command runs before the box with its cancel button shows.
    static constexpr int kCompileProgressDelayMs = 1000;

signals:
    /// A file was dropped onto the window.
    void FileDropped(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCreate();
    void OnCreateClient();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void ConnectFrameCommands();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnCompileRun();
    void OnMakeExecutable();
    void StartHspCommand(HspCommands::Command command);
    void ShowCompileProgress();
    void CloseCompileProgress();
    void OnCompileFinished(HspCommands::Outcome outcome);
    void OnCompileCancelled();
    void OnNextPane();
    void OnFocusChanged(QWidget* now);
    void SplitInHalves();
    void UpdateLockKeys();
    bool HandleFileDrop(QEvent* event);

    PaneSplitter* m_wndSplitter = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    QStatusBar* m_wndStatusBar = nullptr;
    QLabel* m_pIdlePane = nullptr;
    std::array<QLabel*, 3> m_indicatorPanes{};
    CMorsiloStudioView* m_pTutorialView = nullptr;
    CProgrammingView* m_pProgrammingView = nullptr;
    QWidget* m_pActivePane = nullptr;
    std::map<int, QAction*> m_actions;
    std::vector<QObject*> m_buttonsWithoutToolTip;
    std::shared_ptr<CHspCompiler> m_pHspCompiler;
    std::string m_strProgramFolder;
    CompileRunner* m_pCompileRunner = nullptr;
    QTimer* m_pCompileProgressTimer = nullptr;
    QProgressDialog* m_pCompileProgress = nullptr;
};
