#pragma once

#include <string>

namespace hsptest {

/// The fuzzers' entry: compiles source; when it compiles, checks the object round trip and runs
/// it for a little while with no window. True when it compiled.
bool CompileAndRun(const std::string& source);

} // namespace hsptest
