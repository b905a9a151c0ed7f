#pragma once

#include "app/DataFolders.h"
#include "app/DesktopRegistration.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class CompilerLibrary;
class DesktopCompiler;
class MainWindow;
class StudioCore;
class HelpWindow;
class TerminationSignals;
class WorkDocument;

/// The application: starts the program in its order, owns the studio core (the learner's
/// work), the compiler binding, the work document and the main window, and handles the commands of the whole program (new,
/// help, About, registration).
class StudioApplication : public QApplication {
    Q_OBJECT

public:
    /// The settings key of the program.
    static constexpr char kSettingsKey[] = "MorsiloStudio for HSP アプリケーション";
    /// The program's title, the caption of its message boxes.
    static constexpr char kAppTitle[] = "MorsiloStudio";
    /// Length of the recent-file list.
    static constexpr int kRecentFileCount = 4;
    /// Command-line option that walks the tutorial to the given pages, pasting every page's
    /// code on the way as the learner would, e.g. --walk=template,add_character.
    static constexpr char kWalkOption[] = "--walk=";

    /// The application object; nothing shows until startUp.
    StudioApplication(int& argc, char** argv);
    ~StudioApplication() override;

    /// Chooses the pages' and the working folder instead of those found beside the program.
    void setDataFolders(const DataFolders& folders);
    /// Keeps the recovery files in this folder instead of the user's data folder.
    void setRecoveryFolder(const QString& folder);
    /// The start-up steps in order; false when the program cannot start. The arguments are
    /// those after the program's name.
    bool startUp(const QStringList& arguments);
    /// Closes the main window and the document without asking; the end of the program.
    void shutDown();

    /// The studio core, null before startUp.
    StudioCore* core() const { return m_core.get(); }
    /// The main window, null before startUp.
    MainWindow* mainWindow() const { return m_mainWindow.get(); }
    /// Binds this compiler library instead of the one beside the program; call before startUp.
    void setCompilerLibrary(std::shared_ptr<CompilerLibrary> compiler) { m_compiler = std::move(compiler); }
    /// True after shutDown while a command the learner gave up on still works inside the
    /// compiler library: the process must then end without tearing the library down under it.
    bool isCompilerLibraryInUse() const;
    /// The learner's work: its file, whether it changed, its recovery file; null before startUp.
    WorkDocument* workDocument() const { return m_workDocument.get(); }

    /// New: asks before a changed script goes, then starts a new document.
    void newFile();
    /// Opens a work file (see WorkDocument::openFile); false when nothing was opened.
    bool openDocumentFile(const QString& path);
    /// Opens the help page beside the program (see openHelp).
    void showHelpContents();
    /// Opens a help page with the desktop's browser, or, when the desktop cannot, in the
    /// program's own help window. A page that does not exist is not reported.
    void openHelp(const QString& helpFile);
    /// The program's own help window, null until the desktop first failed to open the help.
    HelpWindow* helpWindow() const;
    /// Shows the About box.
    void showAbout();
    /// Removes the desktop's registration of the document type and says so.
    void unregisterDocumentType();

    /// The recent files, newest first, at most kRecentFileCount.
    QStringList recentFiles() const;
    /// The help page beside the program.
    static QString helpFilePath();
    /// The desktop registration of ".mrsd" for this program; none when the user has no data
    /// folder to hold it.
    static std::optional<DesktopRegistration> desktopRegistration();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The help page in the program's own help window.
    void showHelpHere(const QString& helpFile);
    void newDocument();
    /// Gives the program its icon (every window's, the taskbar's) unless it has one.
    void showProgramIcon();
    void addToRecentFiles(const QString& path);
    void removeFromRecentFiles(const QString& path);
    void writeRecentFiles(const QStringList& files);
    void connectCommands();
    void runWalk(const QStringList& pages);
    void makeWorkDocument();
    void showDocumentTitle();
    void endOnRequest();

    std::optional<DataFolders> m_folders;
    // Made before the window and gone after it: both panes hold on to it.
    std::unique_ptr<StudioCore> m_core;
    std::shared_ptr<CompilerLibrary> m_compiler;
    std::shared_ptr<DesktopCompiler> m_compilerBinding;
    std::shared_ptr<CompilerLibrary> m_compilerLeftInUse;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<WorkDocument> m_workDocument;
    std::unique_ptr<TerminationSignals> m_terminationSignals;
    std::optional<QString> m_recoveryFolder;
    bool m_forcedEnd = false;
    QPointer<HelpWindow> m_helpWindow;  // a child of the main window, gone with it
};
