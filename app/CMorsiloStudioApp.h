#pragma once

#include "app/CDataFolders.h"
#include "app/CShellRegistration.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class CMainFrame;
class CMorsiloStudioDoc;
class HelpWindow;

/// The application: starts the program in its order, owns the document and the main window,
/// and handles the commands of the whole program (new, help, About, registration).
class CMorsiloStudioApp : public QApplication {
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

    /// The application object; nothing shows until InitInstance.
    CMorsiloStudioApp(int& argc, char** argv);
    ~CMorsiloStudioApp() override;

    /// Chooses the pages' and the working folder instead of those found beside the program.
    void SetDataFolders(const CDataFolders& folders);
    /// The start-up steps in order; false when the program cannot start. The arguments are
    /// those after the program's name.
    bool InitInstance(const QStringList& arguments);
    /// Closes the main window and the document without asking; the end of the program.
    void ExitInstance();

    /// The main window, null before InitInstance.
    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    /// The document, null before InitInstance.
    CMorsiloStudioDoc* GetDocument() const { return m_pDocument.get(); }

    /// New: asks before a script with text is thrown away, then starts a new document.
    void OnFileNew();
    /// Opens a document: takes its name for the title and the recent list; reads nothing.
    bool OpenDocumentFile(const QString& path);
    /// Opens the help page beside the program (see OpenHelp).
    void OnHelpFinder();
    /// Opens a help page with the desktop's browser, or, when the desktop cannot, in the
    /// program's own help window. A page that does not exist is not reported.
    void OpenHelp(const QString& helpFile);
    /// The program's own help window, null until the desktop first failed to open the help.
    HelpWindow* GetHelpWindow() const;
    /// Shows the About box.
    void OnAppAbout();
    /// Removes the desktop's registration of the document type and says so.
    void OnAppUnregister();

    /// The recent files, newest first, at most kRecentFileCount.
    QStringList GetRecentFileList() const;
    /// The help page beside the program.
    static QString GetHelpFilePath();
    /// The desktop registration of ".mrsd" for this program; none when the user has no data
    /// folder to hold it.
    static std::optional<CShellRegistration> GetShellRegistration();

private:
    void NewDocument();
    void AddToRecentFileList(const QString& path);
    void ConnectAppCommands();
    void RunWalk(const QStringList& pages);

    std::optional<CDataFolders> m_folders;
    std::unique_ptr<CMorsiloStudioDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    QPointer<HelpWindow> m_pHelpWindow;  // a child of the main window, gone with it
};
