#include "hsp/HspCommands.h"

#include "hsp/CompilerLibrary.h"
#include "hsp/GameSession.h"
#include "hsp/HspTexts.h"
#include "hsp/PackList.h"
#include "OwnRuntimes.h"
#include "platform/AtomicFile.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/Shell.h"
#include "studio/CompilerSource.h"

#include <QPointer>
#include <QWidget>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <mutex>
#include <system_error>

namespace {

// Names relative to the working folder: the compiler library's functions name their files
// relative to the current directory, which a command enters for the library's calls alone.
constexpr const char* kSourceFile = "hsptmp";
constexpr const char* kReferenceName = "Default.hsp";
constexpr const char* kRunObject = "obj";
constexpr const char* kBuildObject = "start.ax";
constexpr const char* kPackListName = "hsptmp.dpm";
constexpr const char* kExecutableName = "hsptmp.exe";
constexpr const char* kGameReportName = "hsptmp.report";
// The runtime's argument that names the file it reports to.
constexpr const char* kReportOption = "--report";

// hsc_getmes is given room for this much at first; a longer text is fetched again whole, up to
// the larger size, beyond which a library's answer is not believed.
constexpr std::size_t kMessageBufferSize = 64 * 1024;
constexpr std::size_t kMaxMessageBytes = 16 * 1024 * 1024;
// More mistakes than these make the box taller than a screen; the rest are counted.
constexpr std::size_t kMaxErrorsShown = 20;

#ifdef _WIN32
constexpr const char* kDefaultRuntime = "hsp3.exe";
#else
constexpr const char* kDefaultRuntime = "hsp3";
#endif

constexpr std::size_t kRuntimeNameSize = 256;

// hsc_comp's mode arguments: compile for running, and compile for an executable.
constexpr std::intptr_t kCompileForRunP1 = 1;
constexpr std::intptr_t kCompileForRunP2 = 0;
constexpr std::intptr_t kCompileForBuildP1 = 0;
constexpr std::intptr_t kCompileForBuildP2 = 4;


std::intptr_t Arg(const char* text)
{
    return reinterpret_cast<std::intptr_t>(text);
}

void Warn(QWidget* parent, std::string_view text)
{
    MessageBox::ShowWarning(parent, std::string(text));
}

// With no library behind the binding nothing may be called; the learner hears again what is
// missing.
std::optional<std::string> MissingLibrary(const CompilerLibrary* compiler, const std::string& programFolder)
{
    if (compiler != nullptr && compiler->isBound())
        return std::nullopt;
    return compiler != nullptr
        ? compiler->notFoundMessage()
        : HspTexts::FillIn(HspTexts::kLibraryNotFound, programFolder + CompilerLibrary::libraryFileName());
}

CompileReport Refusal(std::string reason)
{
    CompileReport report{CompileOutcome::Refused};
    report.reason = std::move(reason);
    return report;
}

// Replaced, never written through: a link named "hsptmp" in the working folder is replaced by
// the source, and its target is left alone.
bool WriteSourceFile(std::string_view bytes)
{
    return AtomicFile::Write(kSourceFile, bytes) == AtomicFile::Failure::None;
}

bool Compile(const CompilerLibrary& compiler, const char* objectFile, std::intptr_t p1, std::intptr_t p2)
{
    compiler.call(CompilerLibrary::HscIni, 0, Arg(kSourceFile));
    compiler.call(CompilerLibrary::HscRefname, 0, Arg(kReferenceName));
    compiler.call(CompilerLibrary::HscObjname, 0, Arg(objectFile));
    return compiler.call(CompilerLibrary::HscComp, p1, p2) == 0;
}

// The runtime's name comes from the compiled script and decides which program is started,
// so only a plain file name in the program folder is taken; anything else gets the default.
bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos)
        return false;
    return name.find_first_of("/\\:\"") == std::string_view::npos;
}

// The library splits the run command line as Windows programs split theirs: double quotes
// group a word, a backslash before a double quote makes it a plain character, and backslashes
// before a double quote are doubled so that they stay what they are. So any folder, even one
// whose name holds a double quote, reaches the library as one word and starts the runtime in it.
std::string QuotedWord(std::string_view word)
{
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows: backslashes before it are doubled as well.
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

// The compiler library's messages about the last compile or build.
std::string LibraryMessages(const CompilerLibrary& compiler)
{
    std::string buffer(kMessageBufferSize, '\0');
    const int length = compiler.call(CompilerLibrary::HscGetmes, Arg(buffer.data()), static_cast<std::intptr_t>(buffer.size()));
    if (length > 0 && static_cast<std::size_t>(length) >= buffer.size()
        && static_cast<std::size_t>(length) < kMaxMessageBytes) {
        buffer.assign(static_cast<std::size_t>(length) + 1, '\0');
        compiler.call(CompilerLibrary::HscGetmes, Arg(buffer.data()), static_cast<std::intptr_t>(buffer.size()));
    }
    // Whatever the library did, the text ends within the buffer.
    buffer.back() = '\0';
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

// The library's calls name their files relative to the current directory: a command makes the
// job's working folder current for them and gives the process its own folder back after, so
// nothing else in the program depends on which folder is current. Commands are one at a time
// (the library's lock), so no two of them share the process's directory at once.
class WorkingFolderEntered {
public:
    explicit WorkingFolderEntered(const std::string& folder)
    {
        std::error_code ec;
        m_previous = std::filesystem::current_path(ec);
        if (ec)
            m_previous.clear();
        m_entered = !folder.empty() && std::filesystem::path(folder).is_absolute();
        if (m_entered) {
            std::filesystem::current_path(folder, ec);
            m_entered = !ec;
        }
    }
    ~WorkingFolderEntered()
    {
        std::error_code ignored;
        if (m_entered && !m_previous.empty())
            std::filesystem::current_path(m_previous, ignored);
    }
    WorkingFolderEntered(const WorkingFolderEntered&) = delete;
    WorkingFolderEntered& operator=(const WorkingFolderEntered&) = delete;

    /// False when the folder is not a full path or cannot be entered: nothing may be written.
    bool entered() const { return m_entered; }

private:
    std::filesystem::path m_previous;
    bool m_entered = false;
};

// The pack list goes beside the program, where the build has always looked for it; a program
// folder that cannot be written (an installed program) gets it in the working folder instead.
// None when neither takes it: a build from an older list would pack other files without a word.
std::optional<std::string> WritePackList(const HspCommands::Job& job)
{
    const std::filesystem::path folder = job.workingFolder;
    const std::vector<std::filesystem::path> files = PackList::FilesToPack(job.namedFiles, folder);
    const std::string besideProgram = job.programFolder + kPackListName;
    if (PackList::Write(besideProgram, files))
        return besideProgram;
    const std::string inWorkingFolder = (folder / kPackListName).string();
    if (PackList::Write(inWorkingFolder, files))
        return inWorkingFolder;
    return std::nullopt;
}

// The runtime the compiled script names with #runtime, as the library tells it; empty for
// the default.
std::string NamedRuntime(const CompilerLibrary& compiler, const char* objectFile)
{
    std::array<char, kRuntimeNameSize> buffer{};
    if (compiler.hasFunction(CompilerLibrary::Hsc3Getruntime))
        compiler.call(CompilerLibrary::Hsc3Getruntime, Arg(buffer.data()), Arg(objectFile));
    const auto length = static_cast<std::size_t>(std::find(buffer.begin(), buffer.end(), '\0') - buffer.begin());
    return std::string(buffer.data(), length == buffer.size() ? 0 : length);
}

// The runtime to start: one of ours, as the script named it, or the default. Any other name
// would start whatever program of the program folder has it (the studio itself, say), so it
// gets the default runtime and the learner is told with notOurs.
std::string RuntimeToStart(const std::string& named, std::string_view notOurs, std::string& warning)
{
    if (named.empty())
        return kDefaultRuntime;
    if (IsPlainFileName(named) && !hsp::OwnRuntimeOf(named).empty())
        return named;
    warning = HspTexts::FillIn(notOurs, named);
    return kDefaultRuntime;
}

} // namespace

namespace HspCommands {

void CompileRun(CompilerLibrary* compiler, const std::string& programFolder, const std::string& script,
                const std::string& workingFolder, QWidget* parent)
{
    if (const std::optional<Job> job =
            Prepare(compiler, programFolder, CompileGoal::CompileRun, script, workingFolder, parent))
        Report(Execute(*compiler, *job), parent);
}

void MakeExecutable(CompilerLibrary* compiler, const std::string& programFolder, const std::string& script,
                    const std::string& workingFolder, QWidget* parent)
{
    if (const std::optional<Job> job =
            Prepare(compiler, programFolder, CompileGoal::MakeExecutable, script, workingFolder, parent))
        Report(Execute(*compiler, *job), parent);
}

std::optional<Job> Prepare(const CompilerLibrary* compiler, const std::string& programFolder,
                           const CompileRequest& request, CompileReport& refused)
{
    if (std::optional<std::string> missing = MissingLibrary(compiler, programFolder)) {
        refused = Refusal(std::move(*missing));
        return std::nullopt;
    }
    // A character that Shift_JIS lacks would be dropped or garbled on the way to the compiler:
    // the learner is told which line holds it, and nothing is written or compiled.
    Job job{request.goal, programFolder, {}};
    int badLine = 0;
    if (!ToCompilerSource(request.script, job.source, badLine)) {
        refused = Refusal(HspTexts::FillIn(HspTexts::kCharacterNotCp932, std::to_string(badLine)));
        return std::nullopt;
    }
    job.workingFolder = request.workingFolder;
    if (request.goal == CompileGoal::MakeExecutable)
        job.namedFiles = PackList::NamesInStrings(request.script);
    else
        job.game = request.game;
    return job;
}

std::optional<Job> Prepare(const CompilerLibrary* compiler, const std::string& programFolder, CompileGoal command,
                           const std::string& script, const std::string& workingFolder, QWidget* parent)
{
    CompileReport refused;
    std::optional<Job> job = Prepare(compiler, programFolder, CompileRequest{command, script, workingFolder, {}, {}}, refused);
    if (!job)
        Report(refused, parent);
    return job;
}

namespace {

CompileReport ExecuteLocked(const CompilerLibrary& compiler, const Job& job, const std::function<bool()>& isCancelled)
{
    const auto cancelled = [&isCancelled] { return isCancelled && isCancelled(); };
    // A command may have waited here for one that the learner gave up on; given up itself in
    // the meantime, it must not even overwrite the source.
    if (cancelled())
        return {CompileOutcome::Cancelled};
    // Without its working folder the command would write and start things in whatever folder
    // is current: it writes nothing instead.
    const WorkingFolderEntered folder(job.workingFolder);
    if (!folder.entered())
        return {CompileOutcome::SourceNotSaved};
    // The source is written whole or not at all: compiling a stale or half-written "hsptmp"
    // would run something other than what the learner sees.
    if (!WriteSourceFile(job.source))
        return {CompileOutcome::SourceNotSaved};
    const bool run = job.command == CompileGoal::CompileRun;
    bool compiled = false;
    try {
        compiled = run ? Compile(compiler, kRunObject, kCompileForRunP1, kCompileForRunP2)
                       : Compile(compiler, kBuildObject, kCompileForBuildP1, kCompileForBuildP2);
    } catch (...) {
        // A library that runs out of memory and lets it show has failed to compile; the studio,
        // and the script in it, go on.
        compiled = false;
    }
    if (!compiled) {
        CompileReport result{CompileOutcome::CompileFailed};
        result.errors = ScriptErrors::ParseCompilerMessages(LibraryMessages(compiler), ScriptNames());
        return result;
    }
    // A game or an executable that the learner no longer waits for is not wanted either.
    if (cancelled())
        return {CompileOutcome::Cancelled};
    if (run) {
        std::string warning;
        const std::string runtime =
            RuntimeToStart(NamedRuntime(compiler, kRunObject), HspTexts::kRuntimeNotOursRun, warning);
        std::string commandLine = QuotedWord(job.programFolder + runtime) + " " + kRunObject;
        // One game at a time: the one still running from the last run ends before the next starts.
        if (job.game && job.game->prepareForGame())
            commandLine += std::string(" ") + kReportOption + " " + QuotedWord(job.game->reportFile().string());
        // The library tells the started game's process id, so that only that process is ever
        // ended; a library that does not leaves it 0, and its game is never ended.
        std::intptr_t gamePid = 0;
        const std::intptr_t pidOut = job.game ? reinterpret_cast<std::intptr_t>(&gamePid) : 0;
        const bool started = compiler.call(CompilerLibrary::Hsc3Run, Arg(commandLine.c_str()), pidOut) == 0;
        if (job.game) {
            if (started)
                job.game->gameStarted(static_cast<long>(gamePid));
            else
                job.game->gameNotStarted();
        }
        CompileReport result{started ? CompileOutcome::Started : CompileOutcome::RuntimeMissing};
        result.warning = std::move(warning);
        return result;
    }
    // The library builds on one of our runtimes whatever the script names; the learner hears why.
    std::string warning;
    RuntimeToStart(NamedRuntime(compiler, kBuildObject), HspTexts::kRuntimeNotOursBuild, warning);
    const std::optional<std::string> packList = WritePackList(job);
    if (!packList)
        return {CompileOutcome::PackListNotWritten};
    if (compiler.call(CompilerLibrary::Hsc3Make, 0, Arg(packList->c_str())) != 0) {
        CompileReport result{CompileOutcome::BuildFailed};
        result.errors = ScriptErrors::ParseCompilerMessages(LibraryMessages(compiler), ScriptNames());
        return result;
    }
    CompileReport result{CompileOutcome::Built};
    result.builtFile = (std::filesystem::path(job.workingFolder) / kExecutableName).string();
    result.warning = std::move(warning);
    return result;
}

} // namespace

CompileReport Execute(const CompilerLibrary& compiler, const Job& job, const std::function<bool()>& isCancelled)
{
    const std::lock_guard lock(compiler.commandMutex());
    try {
        return ExecuteLocked(compiler, job, isCancelled);
    } catch (...) {
        // Out of memory, or a library that lets an exception out: the command has failed, and
        // the studio, with the learner's script, goes on.
        const bool run = job.command == CompileGoal::CompileRun;
        CompileReport result{run ? CompileOutcome::CompileFailed : CompileOutcome::BuildFailed};
        result.errors.push_back(ScriptError{{}, 0, std::string(HspTexts::kCommandFailedUnexpectedly), false});
        return result;
    }
}

void Report(const CompileReport& report, QWidget* parent)
{
    switch (report.outcome) {
    case CompileOutcome::Refused: Warn(parent, report.reason); break;
    case CompileOutcome::SourceNotSaved: Warn(parent, HspTexts::kSourceNotSaved); break;
    case CompileOutcome::CompileFailed:
        MessageBox::ShowWarning(parent, ErrorBoxText(report.errors), std::string(HspTexts::kScriptErrorTitle));
        break;
    case CompileOutcome::BuildFailed: {
        std::string text(HspTexts::kBuildFailed);
        if (!report.errors.empty())
            text += "\n" + ScriptErrors::DescribeAll(report.errors, kMaxErrorsShown);
        Warn(parent, text);
        break;
    }
    case CompileOutcome::RuntimeMissing: Warn(parent, HspTexts::kRuntimeMissing); break;
    case CompileOutcome::PackListNotWritten: Warn(parent, HspTexts::kPackListNotWritten); break;
    case CompileOutcome::Built: {
        std::string text = std::string(HspTexts::kExecutableBuilt) + "\n" + report.builtFile;
        if (!report.warning.empty())
            text += "\n\n" + report.warning;
        if (MessageBox::ShowWarningWithAction(parent, text, std::string(HspTexts::kOpenFolder))) {
            const std::string folder = std::filesystem::path(report.builtFile).parent_path().string();
            // Without a file manager the desktop shows nothing: the learner is told where to look.
            const QPointer<QWidget> box(parent);
            Shell::OpenWithDesktop(QUrl::fromLocalFile(QString::fromStdString(folder)), parent, [box, folder] {
                Warn(box.data(), std::string(HspTexts::kFolderNotOpened) + "\n" + folder);
            });
        }
        break;
    }
    case CompileOutcome::Compiled:
    case CompileOutcome::Started:
        if (!report.warning.empty())
            Warn(parent, report.warning);
        break;
    case CompileOutcome::Cancelled: break;
    }
}

const std::vector<std::string>& ScriptNames()
{
    static const std::vector<std::string> names{kReferenceName, kSourceFile};
    return names;
}

std::string GameReportFile(const std::string& workingFolder)
{
    return (std::filesystem::path(workingFolder) / kGameReportName).string();
}

std::string ErrorBoxText(const std::vector<ScriptError>& errors)
{
    if (errors.empty())
        return std::string(HspTexts::kCompileFailedWithoutReason);
    return ScriptErrors::DescribeAll(errors, kMaxErrorsShown);
}

bool SaveSourceFile(std::FILE* file, std::string_view bytes)
{
    const std::size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    // The bytes may only reach the disk when the file is closed, so its result counts too.
    const bool closed = std::fclose(file) == 0;
    return written == bytes.size() && closed;
}

} // namespace HspCommands
