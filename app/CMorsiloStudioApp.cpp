#include "app/CMorsiloStudioApp.h"

#include "app/AppTexts.h"
#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CMorsiloStudioDoc.h"
#include "app/HelpWindow.h"
#include "editor/CProgrammingView.h"
#include "hsp/CHspCompiler.h"
#include "model/ScriptModel.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/Shell.h"
#include "platform/qt/UserFolders.h"
#include "tutorial/CMorsiloStudioView.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTextCursor>
#include <QTranslator>
#include <QUrl>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace {

constexpr char kRecentFileGroup[] = "Recent File List";
constexpr char kRecentFileKey[] = "File%1";
constexpr char kHelpFile[] = "MorsiloStudio.html";
constexpr std::array<int, 5> kIconSizes{16, 32, 48, 128, 256};
// Qt's own texts (the buttons of a question box) in the program's one language.
constexpr char kQtTranslation[] = "qtbase_ja";
constexpr char kWriteProbe[] = ".morsilo-write-probe";

// Whether a file can be made in the folder: tried, since a folder can look writable and still
// refuse (a read-only disk, a system folder).
bool CanCreateFileIn(const std::string& folder)
{
    const std::filesystem::path probe = std::filesystem::path(folder) / kWriteProbe;
    bool created = false;
    {
        std::ofstream file(probe, std::ios::binary | std::ios::trunc);
        created = file.is_open();
    }
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return created;
}

std::string FillInFolder(std::string_view text, const std::string& folder)
{
    std::string filled(text);
    if (const std::size_t at = filled.find("%s"); at != std::string::npos)
        filled.replace(at, 2, folder);
    return filled;
}

} // namespace

CMorsiloStudioApp::CMorsiloStudioApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QString::fromUtf8(kSettingsKey));
    setApplicationName(QString::fromUtf8(kAppTitle));
    setApplicationVersion(QStringLiteral("0.5.0.1"));
    setDesktopFileName(QStringLiteral("morsilostudio"));
    QIcon icon;
    for (const int size : kIconSizes)
        icon.addFile(QStringLiteral(":/icons/morsilostudio-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);

    // Every text of the program is Japanese, whatever the desktop's language, so a question
    // answers with "はい" and "いいえ" rather than "Yes" and "No". Without Qt's translations
    // installed the buttons keep Qt's own words.
    auto* translator = new QTranslator(this);
    if (translator->load(QString::fromLatin1(kQtTranslation), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    else
        delete translator;
}

CMorsiloStudioApp::~CMorsiloStudioApp()
{
    ExitInstance();
}

void CMorsiloStudioApp::SetDataFolders(const CDataFolders& folders)
{
    m_folders = folders;
}

bool CMorsiloStudioApp::InitInstance(const QStringList& arguments)
{
    // The compiler library is bound before any window shows, so that its message about a
    // missing library comes first; then the model is made.
    CreateHspCompiler();
    GetScriptModel();

    if (!m_folders)
        m_folders = CDataFolders::ForProgram();

    m_pDocument = std::make_unique<CMorsiloStudioDoc>(m_folders->DefaultFolder());
    m_pMainFrame = std::make_unique<CMainFrame>(m_folders->HtmlFolder());
    ConnectAppCommands();
    // The audio system keeps files of its own in the user's settings folder, and makes that
    // folder when it is missing: without a home the click stays silent rather than make one.
    if (!UserFolders::ConfigHome())
        m_pMainFrame->GetTutorialView()->SetClickSound([] {});

    // Written on every start, so that removing it lasts only until the next start. Without a
    // data folder of the user's there is nowhere to write it, and nothing is made instead.
    if (const std::optional<CShellRegistration> registration = GetShellRegistration())
        registration->Register();

    // Without a folder for the pages the learner is told once, after the window shows; the
    // pane then does not repeat it for every page it cannot write.
    const bool pagesWritable = CanCreateFileIn(m_folders->HtmlFolder());
    m_pMainFrame->GetTutorialView()->SetReportsUnwrittenPages(pagesWritable);

    QString file;
    QStringList walk;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QString::fromLatin1(kWalkOption)))
            walk = argument.mid(static_cast<qsizetype>(std::strlen(kWalkOption))).split(u',', Qt::SkipEmptyParts);
        else if (file.isEmpty() && !argument.startsWith(u'-'))
            file = argument;
    }
    if (!file.isEmpty()) {
        if (!OpenDocumentFile(file))
            return false;
    } else {
        NewDocument();
    }

    m_pMainFrame->show();
    m_pMainFrame->activateWindow();
    m_pMainFrame->raise();
    // Said once here rather than at every page: without a folder for the pages the tutorial
    // pane stays blank, and the learner should know why.
    if (!pagesWritable)
        MessageBox::ShowWarning(m_pMainFrame.get(), FillInFolder(kPagesNotWritable, m_folders->HtmlFolder()));
    if (!walk.isEmpty())
        RunWalk(walk);
    return true;
}

void CMorsiloStudioApp::ExitInstance()
{
    // The window goes first; the document's end then releases the compiler library.
    m_pMainFrame.reset();
    m_pDocument.reset();
}

void CMorsiloStudioApp::ConnectAppCommands()
{
    CMainFrame* frame = m_pMainFrame.get();
    connect(frame->GetAction(kCmdFileNew), &QAction::triggered, this, &CMorsiloStudioApp::OnFileNew);
    connect(frame->GetAction(kCmdHelpFinder), &QAction::triggered, this, &CMorsiloStudioApp::OnHelpFinder);
    connect(frame->GetAction(kCmdAppAbout), &QAction::triggered, this, &CMorsiloStudioApp::OnAppAbout);
    connect(frame->GetAction(kCmdUnregister), &QAction::triggered, this, &CMorsiloStudioApp::OnAppUnregister);
    connect(frame, &CMainFrame::FileDropped, this, [this](const QString& path) {
        OpenDocumentFile(path);
        m_pMainFrame->activateWindow();
    });
}

void CMorsiloStudioApp::NewDocument()
{
    m_pDocument->OnNewDocument(m_pMainFrame.get());
    m_pMainFrame->SetDocumentTitle(m_pDocument->GetTitle());
    m_pMainFrame->InitialUpdateFrame();
}

void CMorsiloStudioApp::OnFileNew()
{
    if (m_pMainFrame == nullptr || !m_pMainFrame->ConfirmDiscardScript())
        return;
    NewDocument();
}

bool CMorsiloStudioApp::OpenDocumentFile(const QString& path)
{
    if (m_pMainFrame == nullptr || !m_pDocument->OnOpenDocument(path))
        return false;
    AddToRecentFileList(m_pDocument->GetPathName());
    m_pMainFrame->SetDocumentTitle(m_pDocument->GetTitle());
    m_pMainFrame->InitialUpdateFrame();
    return true;
}

QStringList CMorsiloStudioApp::GetRecentFileList() const
{
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kRecentFileGroup));
    QStringList files;
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString file = settings.value(QString::fromLatin1(kRecentFileKey).arg(i)).toString();
        if (!file.isEmpty())
            files.append(file);
    }
    return files;
}

void CMorsiloStudioApp::AddToRecentFileList(const QString& path)
{
    // Settings are written only where the user has a folder for them: writing them without a
    // home would make one.
    if (!UserFolders::ConfigHome())
        return;
    QStringList files = GetRecentFileList();
    files.removeAll(path);
    files.prepend(path);
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kRecentFileGroup));
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString key = QString::fromLatin1(kRecentFileKey).arg(i);
        if (i <= files.size())
            settings.setValue(key, files.at(i - 1));
        else
            settings.remove(key);
    }
}

QString CMorsiloStudioApp::GetHelpFilePath()
{
    return QString::fromStdString(GetProgramFolder()) + QString::fromLatin1(kHelpFile);
}

void CMorsiloStudioApp::OnHelpFinder()
{
    OpenHelp(GetHelpFilePath());
}

void CMorsiloStudioApp::OpenHelp(const QString& helpFile)
{
    const QUrl page = QUrl::fromLocalFile(helpFile);
    if (Shell::OpenWithDesktop(page))
        return;
    // Without a browser the desktop opens nothing: the help is shown here instead, so that it
    // always opens. A missing page stays unreported, as it is when a browser has it.
    if (m_pMainFrame == nullptr || !QFileInfo(helpFile).isFile())
        return;
    if (m_pHelpWindow == nullptr)
        m_pHelpWindow = new HelpWindow(m_pMainFrame.get());
    m_pHelpWindow->ShowPage(page);
}

HelpWindow* CMorsiloStudioApp::GetHelpWindow() const
{
    return m_pHelpWindow.data();
}

void CMorsiloStudioApp::OnAppAbout()
{
    CAboutDlg dialog(m_pMainFrame.get());
    dialog.exec();
}

std::optional<CShellRegistration> CMorsiloStudioApp::GetShellRegistration()
{
    const std::optional<std::string> dataHome = UserFolders::DataHome();
    if (!dataHome)
        return std::nullopt;
    return CShellRegistration(QString::fromStdString(*dataHome), applicationFilePath());
}

void CMorsiloStudioApp::OnAppUnregister()
{
    if (const std::optional<CShellRegistration> registration = GetShellRegistration())
        registration->Unregister();
    MessageBox::ShowInformation(m_pMainFrame.get(), kUnregistered);
}

void CMorsiloStudioApp::RunWalk(const QStringList& pages)
{
    // Only bare page names of the HTML folder: the walk goes nowhere a link could not.
    static const QRegularExpression pageName(QStringLiteral("^[A-Za-z0-9_+-]+$"));
    CMorsiloStudioView* tutorial = m_pMainFrame->GetTutorialView();
    CProgrammingView* editor = m_pMainFrame->GetProgrammingView();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (!pageName.match(pages.at(i)).hasMatch())
            return;
        tutorial->Navigate2(m_folders->HtmlFolder() + pages.at(i).toStdString() + ".html");
        if (i + 1 == pages.size())
            break;
        // Between pages, do what the learner does at the arrows: paste the step's code, or
        // delete the marked lines.
        const ScriptModel& model = GetScriptModel();
        if (model.StepCount() > 0 && !model.IsMenuStep() && model.LastStep().m_nMode == kModeDelete) {
            QTextCursor cursor = editor->textCursor();
            cursor.removeSelectedText();
            editor->setTextCursor(cursor);
        } else if (tutorial->CopySnippetToClipboard()) {
            editor->paste();
        }
        tutorial->SetPasted(true);
    }
}
