#pragma once

#include <string_view>

/// What a word of a script is to our HSP3 toolchain.
enum class HspWordKind {
    Unknown,        ///< not a name of the language: a variable, a name the script made, a slip
    Keyword,        ///< a word of the language's own flow (if, repeat, goto, ...)
    Command,        ///< a command the runtime carries out
    Function,       ///< a function the runtime computes
    SystemVariable, ///< a system variable (cnt, stat, ...)
    Command3D,      ///< a command of the 3D layer (E3DInit, ...)
    NotYetAvailable ///< a standard name of the language that the toolchain cannot run yet
};

/// What the toolchain's registry of built-in names makes of a word, letter case ignored. The
/// colours and the help of the editor both ask here, so that they always say what the
/// compiler accepts.
HspWordKind ClassifyHspWord(std::string_view word);
