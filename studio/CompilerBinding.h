#pragma once

#include "hsp/ScriptErrors.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameSession;

/// What a compile is for: running the game at once, or building a program to hand on.
enum class CompileGoal { CompileRun, MakeExecutable };

/// Everything a compile needs, as plain values: the script and the folder it works in, and
/// what a face that waits on another thread hands in besides.
struct CompileRequest {
    CompileGoal goal = CompileGoal::CompileRun;
    /// The learner's script, UTF-8 with LF line ends, as the editor holds it.
    std::string script;
    /// The working folder, where the compiler's files lie and the game starts.
    std::string workingFolder;
    /// Asked before anything is written and again after compiling: true when the learner no
    /// longer waits, and the compile is to stop where it is. None: nobody gives up.
    std::function<bool()> isCancelled;
    /// Where a game started by a run reports how it ended, and which earlier game of the same
    /// studio it ends first (the desktop's; the core never looks inside). Null: the game is
    /// started without a report, or the compiler starts no game at all.
    std::shared_ptr<GameSession> game;
};

/// What a compile came to.
enum class CompileOutcome {
    Compiled,           ///< the script compiled; nothing was started (the browser's compiler)
    Started,            ///< the script compiled and its game was started
    Built,              ///< the script compiled and the executable was built
    Refused,            ///< nothing was written or compiled, for the reason the report gives
    SourceNotSaved,     ///< the source for the compiler could not be written; nothing was compiled
    CompileFailed,      ///< the script did not compile: its mistakes are in the report
    RuntimeMissing,     ///< the script compiled, but the runtime could not be started
    BuildFailed,        ///< the script compiled, but the executable could not be built
    PackListNotWritten, ///< the list of files to pack could not be written; nothing was built
    Cancelled,          ///< the learner gave up waiting; nothing further was done
};

/// What a compile came to, with what the learner is to be told of it.
struct CompileReport {
    CompileReport(CompileOutcome outcome = CompileOutcome::CompileFailed)
        : outcome(outcome)
    {
    }

    CompileOutcome outcome;
    /// The mistakes found, in the compiler's order (for a failed build, its reasons).
    std::vector<ScriptError> errors;
    /// For an executable built, its full path.
    std::string builtFile;
    /// Something the learner is told although the compile went ahead (a runtime named by the
    /// script that is not ours, replaced by ours); empty when there is nothing to say.
    std::string warning;
    /// Why a refused compile did nothing (no compiler to be had, a character the compiler's
    /// encoding lacks), as the learner reads it.
    std::string reason;

    /// True when the script compiled and what the goal asked for was done.
    bool succeeded() const
    {
        return outcome == CompileOutcome::Compiled || outcome == CompileOutcome::Started ||
               outcome == CompileOutcome::Built;
    }
};

/// The compiler as the studio core reaches it: the desktop binds the compiler library and the
/// runtime (`DesktopCompiler`), the browser the compiler built into its module, and tests a
/// stand-in. The core never owns it. The desktop calls compile on a thread of its own, so that
/// its window keeps answering; the browser calls it where it stands.
class CompilerBinding {
public:
    virtual ~CompilerBinding() = default;
    /// Compiles the request's script in its working folder, and does what its goal asks.
    virtual CompileReport compile(const CompileRequest& request) = 0;
};
