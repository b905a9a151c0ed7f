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

/// The first half of a command, which touches no window: checks the binding, converts the
/// script and finds the files it names; the command works in the request's working folder (a
/// full path) and reports to its game. None, with refused saying why, when the command cannot
/// go on.
std::optional<Job> Prepare(const CompilerLibrary* compiler, const std::string& programFolder,
                           const CompileRequest& request, CompileReport& refused);
/// Prepare for a command of this goal on the script, which shows why in a box when the command
/// cannot go on.
std::optional<Job> Prepare(const CompilerLibrary* compiler, const std::string& programFolder, CompileGoal command,
                           const std::string& script, const std::string& workingFolder, QWidget* parent);
/// The second half, which touches no window and may run on any thread: writes "hsptmp",
/// compiles, then ends the game still running and starts the runtime, or writes the pack list
/// and builds the executable, all under the library's command lock. isCancelled is asked before
/// anything is written and again after compiling.
CompileReport Execute(const CompilerLibrary& compiler, const Job& job, const std::function<bool()>& isCancelled = {});
/// Shows the message of a command's report (none when the runtime started without a warning or
/// the learner cancelled).
void Report(const CompileReport& report, QWidget* parent);

/// Saves the script as "hsptmp" in the working folder, compiles it to "obj" and starts the
/// runtime of programFolder (which ends with a separator) on it there, all on this thread, with
/// its box; a null compiler counts as not loaded.
void CompileRun(CompilerLibrary* compiler, const std::string& programFolder, const std::string& script,
                const std::string& workingFolder, QWidget* parent);

/// Saves the script as "hsptmp" in the working folder, compiles it to "start.ax" and builds
/// "hsptmp.exe" there with the pack list beside programFolder, as CompileRun above.
void MakeExecutable(CompilerLibrary* compiler, const std::string& programFolder, const std::string& script,
                    const std::string& workingFolder, QWidget* parent);

/// Writes the bytes to an open file and closes the file in every case; true when every byte
/// reached it.
bool SaveSourceFile(std::FILE* file, std::string_view bytes);

} // namespace HspCommands
