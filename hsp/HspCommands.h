#pragma once

#include "hsp/ScriptErrors.h"
#include "studio/CompilerBinding.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CompilerLibrary;
class GameSession;
class QWidget;

/// The HSP menu's commands on the learner's script (UTF-8 text of the programming pane).
namespace HspCommands {


/// What a command came to.
enum class Outcome {
    Started,        ///< the runtime was started on the compiled script
    Built,          ///< the executable was built
    SourceNotSaved, ///< "hsptmp" could not be written; nothing was compiled
    CompileFailed,  ///< the script did not compile
    RuntimeMissing, ///< the runtime could not be started
    BuildFailed,    ///< the executable could not be built
    PackListNotWritten, ///< the list of files to pack could not be written; nothing was built
    Cancelled,      ///< the learner gave up waiting; nothing further was done
};

/// What a command came to, with what the learner is to be told of it.
struct Result {
    Result(Outcome outcome = Outcome::Cancelled)
        : outcome(outcome)
    {
    }

    Outcome outcome;
    /// Why the script did not compile or the executable was not built, in the library's order.
    std::vector<ScriptError> errors;
    /// The full path of the executable that was built.
    std::string builtFile;
    /// Something the learner is told although the command went ahead (a runtime that was not
    /// ours and was replaced); empty when there is nothing to say.
    std::string warning;
};

/// A command ready to run: the source as the compiler reads it, and the program folder (ending
/// with a separator) that holds the runtime and the pack list.
struct Job {
    Job(CompileGoal command, std::string programFolder, std::string source)
        : command(command)
        , programFolder(std::move(programFolder))
        , source(std::move(source))
    {
    }

    CompileGoal command;
    std::string programFolder;
    std::string source;
    /// The working folder (a full path), where the compiler's files lie, the game starts and the
    /// executable is built. The command makes it current only while it calls the library.
    std::string workingFolder;
    /// The last parts of the paths the script names in its strings, the candidates for packing.
    std::vector<std::string> namedFiles;
    /// Where a started game reports how it ended; null: it is started without a report.
    std::shared_ptr<GameSession> game;
};

/// The names under which the compiler's messages speak of the learner's script.
const std::vector<std::string>& ScriptNames();
/// The report file of the games started from a working folder.
std::string GameReportFile(const std::string& workingFolder);
/// The text of the box that lists the script's mistakes: one "N行目: ..." line each.
std::string ErrorBoxText(const std::vector<ScriptError>& errors);

/// The first half of a command, on the window's thread: checks the binding, converts the script
/// and finds the files it names; the command works in workingFolder (a full path). Shows why
/// and gives nothing when the command cannot go on.
std::optional<Job> Prepare(const CompilerLibrary* compiler, const std::string& programFolder, CompileGoal command,
                           const std::string& script, const std::string& workingFolder, QWidget* parent);
/// The second half, which touches no window and may run on any thread: writes "hsptmp",
/// compiles, then ends the game still running and starts the runtime, or writes the pack list
/// and builds the executable, all under the library's command lock. isCancelled is asked before
/// anything is written and again after compiling.
Result Execute(const CompilerLibrary& compiler, const Job& job, const std::function<bool()>& isCancelled = {});
/// A result as the studio core hears of a compile: success, the mistakes and the built file.
CompileReport ReportOf(const Result& result);
/// Shows the message of a result (none when the runtime started or the learner cancelled).
void Report(const Result& result, QWidget* parent);

/// Saves the script as "hsptmp" in the working folder, compiles it to "obj" and starts the
/// runtime on it there.
void CompileRun(const std::string& script, const std::string& workingFolder, QWidget* parent);

/// Saves the script as "hsptmp" in the working folder, compiles it to "start.ax" and builds
/// "hsptmp.exe" there.
void MakeExecutable(const std::string& script, const std::string& workingFolder, QWidget* parent);

/// CompileRun through the given binding, with the runtime and pack list taken from
/// programFolder (which ends with a separator); a null compiler counts as not loaded.
void CompileRun(CompilerLibrary* compiler, const std::string& programFolder, const std::string& script,
                const std::string& workingFolder, QWidget* parent);

/// MakeExecutable through the given binding and program folder, as CompileRun above.
void MakeExecutable(CompilerLibrary* compiler, const std::string& programFolder, const std::string& script,
                    const std::string& workingFolder, QWidget* parent);

/// Writes the bytes to an open file and closes the file in every case; true when every byte
/// reached it.
bool SaveSourceFile(std::FILE* file, std::string_view bytes);

} // namespace HspCommands
