#pragma once

#include "TextTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hsp {

/// How a #deffunc parameter is passed. ModVar is the instance a #modfunc works on (thismod).
enum class ParamKind : std::int32_t { Int, Double, Str, Var, Array, Local, ModVar, Label };

/// A user command (#deffunc, #modfunc, #modinit, #modterm) or function (#defcfunc, #modcfunc).
struct FunctionInfo {
    std::string name;
    std::int32_t entry = -1;
    bool returnsValue = false;
    std::vector<ParamKind> params;
    /// For a module's own functions: the module whose members the function sees, else -1. Its
    /// first parameter is then the instance (ModVar), followed by the members, then the rest.
    std::int32_t module = -1;
};

/// A module that makes instances (#module name member, ...).
struct ModuleInfo {
    std::string name;
    /// The names of the members each instance has.
    std::vector<std::string> members;
    /// The functions that #modinit and #modterm define, or -1.
    std::int32_t init = -1;
    std::int32_t term = -1;
};

/// The encoding of a program's texts: the bytes that strlen counts and strmid cuts. A program
/// that includes hsp3utf.as has UTF-8 texts, every other one code page 932 (Shift_JIS).
enum class TextEncoding : std::uint32_t { Cp932 = 0, Utf8 = 1 };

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
    std::vector<ModuleInfo> modules;
    std::vector<std::string> files;
    /// Source line texts referred to by LineInfo::text.
    TextTable lineTexts;
    /// Sorted by pc.
    std::vector<LineInfo> lines;
    /// The runtime named by #runtime, or empty.
    std::string runtime;
    /// What the bytes of the program's texts mean.
    TextEncoding textEncoding = TextEncoding::Cp932;

    /// The line of the instruction at pc, or null when none is known.
    const LineInfo* LineAt(std::int32_t pc) const;
};

} // namespace hsp
