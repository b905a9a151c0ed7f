#pragma once

#include "Token.h"

#include <string>
#include <vector>

namespace hsp {

/// One line of the program after #include has been resolved, with its tokens.
struct SourceLine {
    /// Index into the loader's file names.
    int file = 0;
    /// 1-based line number in that file.
    int line = 0;
    /// The line as written (UTF-8), for messages.
    std::string text;
    std::vector<Token> tokens;
    /// Non-empty when the line could not be split into tokens.
    std::string lexError;
    /// For an #include inside an #if: the loader's request for the file, read only when the
    /// parser reaches the line with the #if holding; -1 for every other line.
    int include = -1;
};

} // namespace hsp
