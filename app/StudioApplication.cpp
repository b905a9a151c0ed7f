#include "app/StudioApplication.h"

#include "app/AppTexts.h"
#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "app/QtJapaneseTranslator.h"
#include "app/HelpWindow.h"
#include "app/WorkDocument.h"
#include "editor/ScriptEditor.h"
#include "hsp/CompilerLibrary.h"
#include "hsp/DesktopCompiler.h"
#include "model/ScriptModel.h"
#include "platform/MessageFill.h"
#include "platform/ProgramFolder.h"
#include "studio/StudioCore.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/Shell.h"
#include "platform/qt/TerminationSignals.h"
#include "platform/qt/UserFolders.h"
#include "tutorial/TutorialPane.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSessionManager>
#include <QSettings>
#include <QTextCursor>
#include <QTranslator>
#include <QUrl>
#include <QWindow>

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


// Runs before the application object is made: Qt reads the system's locale once, early.
int& PrepareQtLocale(int& argc)
{
    QtJapaneseTranslator::useJapaneseSystemLocale();
    return argc;
}

} // namespace

StudioApplication::StudioApplication(int& argc, char** argv)
    : QApplication(PrepareQtLocale(argc), argv)
{
    setOrganizationName(QString::fromUtf8(kSettingsKey));
    setApplicationName(QString::fromUtf8(kAppTitle));
    setApplicationVersion(QStringLiteral("0.5.0.1"));
    setDesktopFileName(QStringLiteral("morsilostudio"));

    // Every text of the program is Japanese, whatever the desktop's language, so a question
    // answers with "はい" and "いいえ" rather than "Yes" and "No". Without Qt's translations
    // installed the buttons keep Qt's own words.
    auto* translator = new QTranslator(this);
    if (translator->load(QString::fromLatin1(kQtTranslation), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    else
        delete translator;
    installTranslator(new QtJapaneseTranslator(this));
}

StudioApplication::~StudioApplication()
{
    shutDown();
}

void StudioApplication::setDataFolders(const DataFolders& folders)
{
    m_folders = folders;
}

void StudioApplication::setRecoveryFolder(const QString& folder)
{
    m_recoveryFolder = folder;
}

bool StudioApplication::startUp(const QStringList& arguments)
{
    // A file named on the command line is relative to the folder the program was started in;
    // the studio's own commands work in the core's working folder instead.
    QString file;
    QStringList walk;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QString::fromLatin1(kWalkOption)))
            walk = argument.mid(static_cast<qsizetype>(std::strlen(kWalkOption))).split(u',', Qt::SkipEmptyParts);
        else if (file.isEmpty() && !argument.startsWith(u'-'))
            file = QFileInfo(argument).absoluteFilePath();
    }

    // The compiler library is bound before any window shows, so that its message about a
    // missing library comes first.
    if (!m_compiler)
        m_compiler = std::make_shared<CompilerLibrary>(GetProgramFolder() + CompilerLibrary::libraryFileName());

    if (!m_folders)
        m_folders = DataFolders::forProgram();

    m_core = std::make_unique<StudioCore>(m_folders->htmlFolder(), m_folders->defaultFolder());
    m_mainWindow = std::make_unique<MainWindow>(*m_core);
    // The desktop's compiler binding is the application's, like the library behind it; the
    // window's commands compile through it.
    m_compilerBinding = std::make_shared<DesktopCompiler>(m_compiler, GetProgramFolder());
    m_mainWindow->setCompiler(m_compilerBinding);
    m_forcedEnd = false;
    makeWorkDocument();
    connectCommands();
    // The audio system keeps files of its own in the user's settings folder, and makes that
    // folder when it is missing: without a home the click stays silent rather than make one.
    if (!UserFolders::ConfigHome())
        m_mainWindow->tutorialPane()->setClickSound([] {});

    // Written on every start, so that removing it lasts only until the next start. Without a
    // data folder of the user's there is nowhere to write it, and nothing is made instead.
    if (const std::optional<DesktopRegistration> registration = desktopRegistration())
        registration->install();

    // Without a folder for the pages the learner is told once, after the window shows; the
    // pane then does not repeat it for every page it cannot write.
    const bool pagesWritable = CanCreateFileIn(m_folders->htmlFolder());
    m_mainWindow->tutorialPane()->setReportsUnwrittenPages(pagesWritable);

    newDocument();
    m_mainWindow->setRecentFiles(recentFiles());

    m_mainWindow->show();
    // The icon's images are read once the window is on the screen: decoding them and handing
    // them to the window system took milliseconds that the window's first showing waited for.
    if (windowIcon().isNull() && m_mainWindow->windowHandle() != nullptr)
        m_mainWindow->windowHandle()->installEventFilter(this);
    m_mainWindow->activateWindow();
    m_mainWindow->raise();
    // Said once here rather than at every page: without a folder for the pages the tutorial
    // pane stays blank, and the learner should know why.
    if (!pagesWritable)
        MessageBox::ShowWarning(m_mainWindow.get(), MessageFill::Fill(kPagesNotWritable, {m_folders->htmlFolder()}));
    // Work that a killed instance left comes first; a file named on the command line then
    // asks before it replaces what was restored. A file that cannot be read is said, and
    // the program starts with a new document all the same.
    m_workDocument->offerRecovery();
    if (!file.isEmpty())
        openDocumentFile(file);
    if (!walk.isEmpty())
        runWalk(walk);
    // From here on an asked end writes the recovery file first.
    m_terminationSignals = std::make_unique<TerminationSignals>();
    connect(m_terminationSignals.get(), &TerminationSignals::requested, this, &StudioApplication::endOnRequest);
    return true;
}

void StudioApplication::shutDown()
{
    m_terminationSignals.reset();
    // A clean end removes the recovery file; an end that was forced keeps it for next time.
    if (m_workDocument != nullptr)
        m_workDocument->endSession(m_forcedEnd);
    m_workDocument.reset();
    // The window goes first, then the core its panes listen to, then the compiler library:
    // unless a command the learner gave up on still works inside it, which keeps it loaded
    // until the process ends.
    m_mainWindow.reset();
    m_core.reset();
    // A command's thread holds the binding it runs through, and the binding the library.
    m_compilerBinding.reset();
    if (m_compiler.use_count() > 1)
        m_compilerLeftInUse = std::move(m_compiler);
    m_compiler.reset();
}

bool StudioApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && m_mainWindow != nullptr && watched == m_mainWindow->windowHandle() &&
        m_mainWindow->windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        // After this exposure has been painted, not in the middle of it.
        QMetaObject::invokeMethod(this, &StudioApplication::showProgramIcon, Qt::QueuedConnection);
    }
    return QApplication::eventFilter(watched, event);
}

void StudioApplication::showProgramIcon()
{
    if (!windowIcon().isNull())
        return;
    QIcon icon;
    for (const int size : kIconSizes)
        icon.addFile(QStringLiteral(":/icons/morsilostudio-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
}

bool StudioApplication::isCompilerLibraryInUse() const
{
    return m_compilerLeftInUse.use_count() > 1;
}


void StudioApplication::makeWorkDocument()
{
    const QString folder = m_recoveryFolder ? *m_recoveryFolder : RecoveryFile::defaultFolder();
    m_workDocument = std::make_unique<WorkDocument>(*m_core, folder);
    MainWindow* window = m_mainWindow.get();
    WorkDocument::Window parts;
    parts.parent = window;
    parts.focusScript = [window] { window->scriptEditor()->setFocus(Qt::OtherFocusReason); };
    parts.showStatus = [window](const QString& text) { window->showDocumentStatus(text); };
    m_workDocument->attach(parts);
    // An end the system asked for closes the window without a question: the work is in the
    // recovery file by then.
    window->setDiscardGuard([this] { return m_forcedEnd || m_workDocument->confirmDiscard(); });
    connect(m_workDocument.get(), &WorkDocument::titleChanged, this, &StudioApplication::showDocumentTitle);
    connect(m_workDocument.get(), &WorkDocument::fileUsed, this, [this](const QString& path) {
        addToRecentFiles(path);
        m_mainWindow->setRecentFiles(recentFiles());
    });
    connect(m_workDocument.get(), &WorkDocument::fileMissing, this, [this](const QString& path) {
        removeFromRecentFiles(path);
        m_mainWindow->setRecentFiles(recentFiles());
    });
    // The desktop's session ends: the work is kept in case the program is not asked again.
    connect(this, &QGuiApplication::commitDataRequest, m_workDocument.get(), [this](QSessionManager&) {
        m_workDocument->writeRecoveryNow();
    });
}

void StudioApplication::showDocumentTitle()
{
    m_mainWindow->setDocumentTitle(m_workDocument->title());
    m_mainWindow->setWindowModified(m_workDocument->isModified());
}

void StudioApplication::endOnRequest()
{
    // Asked to end by the system: no question can be answered now, so the work goes into the
    // recovery file, which stays, and the program ends.
    m_workDocument->writeRecoveryNow();
    m_forcedEnd = true;
    // Every event loop ends, a message box's too: asking the windows to close first, as quit()
    // does, would let a box that cannot be closed keep the program alive. A box that ends so
    // gives no answer, and nothing acts as if the learner had given one.
    exit(0);
}

void StudioApplication::connectCommands()
{
    MainWindow* window = m_mainWindow.get();
    connect(window->commandAction(MenuCommand::NewFile), &QAction::triggered, this, &StudioApplication::newFile);
    connect(window->commandAction(MenuCommand::HelpContents), &QAction::triggered, this, &StudioApplication::showHelpContents);
    connect(window->commandAction(MenuCommand::About), &QAction::triggered, this, &StudioApplication::showAbout);
    connect(window->commandAction(MenuCommand::Unregister), &QAction::triggered, this, &StudioApplication::unregisterDocumentType);
    connect(window->commandAction(MenuCommand::OpenFile), &QAction::triggered, m_workDocument.get(),
            &WorkDocument::openWithDialog);
    connect(window->commandAction(MenuCommand::SaveFile), &QAction::triggered, m_workDocument.get(), &WorkDocument::save);
    connect(window->commandAction(MenuCommand::SaveFileAs), &QAction::triggered, m_workDocument.get(),
            &WorkDocument::saveAs);
    connect(window, &MainWindow::recentFileChosen, this, &StudioApplication::openDocumentFile);
    connect(window, &MainWindow::fileDropped, this, [this](const QString& path) {
        openDocumentFile(path);
        m_mainWindow->activateWindow();
    });
}

void StudioApplication::newDocument()
{
    m_core->newDocument();
    m_workDocument->becomeNew();
}

void StudioApplication::newFile()
{
    if (m_mainWindow == nullptr || !m_mainWindow->confirmDiscardScript())
        return;
    newDocument();
}

bool StudioApplication::openDocumentFile(const QString& path)
{
    return m_workDocument != nullptr && m_workDocument->openFile(path);
}

QStringList StudioApplication::recentFiles() const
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

void StudioApplication::addToRecentFiles(const QString& path)
{
    QStringList files = recentFiles();
    files.removeAll(path);
    files.prepend(path);
    writeRecentFiles(files);
}

void StudioApplication::removeFromRecentFiles(const QString& path)
{
    QStringList files = recentFiles();
    // The list holds the path as it was opened or saved; the missing one may be named either
    // way.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (files.removeAll(path) + files.removeAll(absolute) > 0)
        writeRecentFiles(files);
}

void StudioApplication::writeRecentFiles(const QStringList& files)
{
    // Settings are written only where the user has a folder for them: writing them without a
    // home would make one.
    if (!UserFolders::ConfigHome())
        return;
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

QString StudioApplication::helpFilePath()
{
    return QString::fromStdString(GetProgramFolder()) + QString::fromLatin1(kHelpFile);
}

void StudioApplication::showHelpContents()
{
    openHelp(helpFilePath());
}

void StudioApplication::openHelp(const QString& helpFile)
{
    // Without a browser, or with one that cannot start, the desktop opens nothing: the help is
    // shown here instead, so that it always opens.
    Shell::OpenWithDesktop(QUrl::fromLocalFile(helpFile), this, [this, helpFile] { showHelpHere(helpFile); });
}

void StudioApplication::showHelpHere(const QString& helpFile)
{
    const QUrl page = QUrl::fromLocalFile(helpFile);
    // A missing page stays unreported, as it is when a browser has it.
    if (m_mainWindow == nullptr || !QFileInfo(helpFile).isFile())
        return;
    if (m_helpWindow == nullptr)
        m_helpWindow = new HelpWindow(m_mainWindow.get());
    m_helpWindow->showPage(page);
}

HelpWindow* StudioApplication::helpWindow() const
{
    return m_helpWindow.data();
}

void StudioApplication::showAbout()
{
    AboutDialog dialog(m_mainWindow.get());
    dialog.exec();
}

std::optional<DesktopRegistration> StudioApplication::desktopRegistration()
{
    const std::optional<std::string> dataHome = UserFolders::DataHome();
    if (!dataHome)
        return std::nullopt;
    return DesktopRegistration(QString::fromStdString(*dataHome), applicationFilePath());
}

void StudioApplication::unregisterDocumentType()
{
    if (const std::optional<DesktopRegistration> registration = desktopRegistration())
        registration->uninstall();
    MessageBox::ShowInformation(m_mainWindow.get(), kUnregistered);
}

void StudioApplication::runWalk(const QStringList& pages)
{
    // Only bare page names of the HTML folder: the walk goes nowhere a link could not.
    static const QRegularExpression pageName(QStringLiteral("^[A-Za-z0-9_+-]+$"));
    TutorialPane* tutorial = m_mainWindow->tutorialPane();
    ScriptEditor* editor = m_mainWindow->scriptEditor();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (!pageName.match(pages.at(i)).hasMatch())
            return;
        tutorial->showPage(m_folders->htmlFolder() + pages.at(i).toStdString() + ".html");
        if (i + 1 == pages.size())
            break;
        // Between pages, do what the learner does at the arrows: paste the step's code, or
        // delete the marked lines.
        const ScriptModel& model = m_core->model();
        if (model.StepCount() > 0 && !model.IsMenuStep() && model.LastStep().mode == kModeDelete) {
            QTextCursor cursor = editor->textCursor();
            cursor.removeSelectedText();
            editor->setTextCursor(cursor);
        } else if (tutorial->copySnippetToClipboard()) {
            editor->paste();
        }
        m_core->editorClicked(true);
    }
}
