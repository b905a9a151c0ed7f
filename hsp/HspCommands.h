#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class CompilerLibrary;
class QWidget;

/// The HSP menu's commands on the learner's script (UTF-8 text of the programming pane).
namespace HspCommands {

/// The two commands of the HSP menu.
enum class Command { CompileRun, MakeExecutable };

/// What a command came to.
enum class Outcome {
    Started,        ///< the runtime was started on the compiled script
    Built,          ///< the executable was built
    SourceNotSaved, ///< "hsptmp" could not be written; nothing was compiled
    CompileFailed,  ///< the script did not compile
    RuntimeMissing, ///< the runtime could not be started
    BuildFailed,    ///< the executable could not be built
    Cancelled,      ///< the learner gave up waiting; nothing further was done
};

/// A command ready to run: the source as the compiler reads it, and the program folder (ending
/// with a separator) that holds the runtime and the pack list.
struct Job {
    Command command;
    std::string programFolder;
    std::string source;
};

/// The first half of a command, on the window's thread: checks the binding and converts the
/// script. Shows why and gives nothing when the command cannot go on.
std::optional<Job> Prepare(const CompilerLibrary* compiler, const std::string& programFolder, Command command,
                           const std::string& script, QWidget* parent);
/// The second half, which touches no window and may run on any thread: writes "hsptmp",
/// compiles, then starts the runtime or builds the executable, all under the library's command
/// lock. isCancelled is asked before anything is written and again after compiling.
Outcome Execute(const CompilerLibrary& compiler, const Job& job, const std::function<bool()>& isCancelled = {});
/// Shows the message of an outcome (none when the runtime started or the learner cancelled).
void Report(Outcome outcome, QWidget* parent);

/// Saves the script as "hsptmp", compiles it to "obj" and starts the runtime on it.
void CompileRun(const std::string& script, QWidget* parent);

/// Saves the script as "hsptmp", compiles it to "start.ax" and builds "hsptmp.exe".
void MakeExecutable(const std::string& script, QWidget* parent);

/// CompileRun through the given binding, with the runtime and pack list taken from
/// programFolder (which ends with a separator); a null compiler counts as not loaded.
void CompileRun(CompilerLibrary* compiler, const std::string& programFolder, const std::string& script,
                QWidget* parent);

/// MakeExecutable through the given binding and program folder, as CompileRun above.
void MakeExecutable(CompilerLibrary* compiler, const std::string& programFolder, const std::string& script,
                    QWidget* parent);

/// The bytes the compiler reads for a script: CP932, every line break CR LF. False, with
/// badLine set to the 1-based line of the first character that CP932 lacks, when there is one.
bool ToCompilerSource(std::string_view script, std::string& bytes, int& badLine);

/// Writes the bytes to an open file and closes the file in every case; true when every byte
/// reached it.
bool SaveSourceFile(std::FILE* file, std::string_view bytes);

} // namespace HspCommands
