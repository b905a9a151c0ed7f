#pragma once

#include <string>

namespace hsptest {

/// What compiling and running a source showed.
struct CompileAndRunReport {
    bool compiled = false;  ///< the source compiled (and then ran)
    std::string fault;      ///< empty, or a fault of the compiler or the object format
};

/// Compiles source; when it compiles, checks the object round trip and runs it for a little
/// while with no window. A refused source is no fault; a refusal without a message is.
CompileAndRunReport CheckCompileAndRun(const std::string& source);

/// The fuzzers' entry: CheckCompileAndRun, ending the process on a fault (after saying what
/// it was) so that the fuzzer keeps the input. True when the source compiled.
bool CompileAndRun(const std::string& source);

} // namespace hsptest
