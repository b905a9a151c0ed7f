#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hsp {

/// How a #deffunc parameter is passed.
enum class ParamKind : std::int32_t { Int, Double, Str, Var, Array, Local };

/// A user command (#deffunc) or function (#defcfunc).
struct FunctionInfo {
    std::string name;
    std::int32_t entry = -1;
    bool returnsValue = false;
    std::vector<ParamKind> params;
};

/// Where a run of code came from.
struct LineInfo {
    std::int32_t pc = 0;
    std::int32_t file = 0;
    std::int32_t line = 0;
    std::int32_t text = 0;
};

/// A compiled program: what the object file holds.
struct Program {
    std::vector<std::int32_t> code;
    std::vector<double> doubles;
    std::vector<std::string> strings;
    /// Variable names (with their name space) for messages.
    std::vector<std::string> variables;
    std::vector<FunctionInfo> functions;
    std::vector<std::string> files;
    /// Source line texts referred to by LineInfo::text.
    std::vector<std::string> lineTexts;
    /// Sorted by pc.
    std::vector<LineInfo> lines;
    /// The runtime named by #runtime, or empty.
    std::string runtime;

    /// The line of the instruction at pc, or null when none is known.
    const LineInfo* LineAt(std::int32_t pc) const;
};

} // namespace hsp
