#pragma once

#include "hsp/ScriptErrors.h"

#include <string>
#include <vector>

/// What a compile is for: running the game at once, or building a program to hand on.
enum class CompileGoal { CompileRun, MakeExecutable };

/// Everything a compile needs, as plain values: the script and the folder it works in.
struct CompileRequest {
    CompileGoal goal = CompileGoal::CompileRun;
    /// The learner's script, UTF-8 with LF line ends, as the editor holds it.
    std::string script;
    /// The working folder, where the compiler's files lie and the game starts.
    std::string workingFolder;
};

/// What a compile came to.
struct CompileReport {
    bool succeeded = false;
    /// The mistakes found, in the compiler's order; empty when it succeeded.
    std::vector<ScriptError> errors;
    /// For an executable built, its full path.
    std::string builtFile;
};

/// The compiler as the studio core reaches it: the desktop binds the compiler library, the
/// browser the compiler built into its module, and tests a stand-in. The core never owns it.
class CompilerBinding {
public:
    virtual ~CompilerBinding() = default;
    /// Compiles the request's script in its working folder.
    virtual CompileReport compile(const CompileRequest& request) = 0;
};
