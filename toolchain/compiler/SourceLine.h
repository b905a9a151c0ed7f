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
    /// True when the loader kept no tokens: the parser reads the text again when it comes to
    /// the line (only directives and faulty lines keep theirs, so that a long script's tokens
    /// are never all held at once).
    bool lexLater = false;
    /// For such a line: whether a /* comment was open where it starts.
    bool commentAtStart = false;
    /// Non-empty when the line could not be split into tokens.
    std::string lexError;
    /// For an #include inside an #if: the loader's request for the file, read only when the
    /// parser reaches the line with the #if holding; -1 for every other line.
    int include = -1;
};

} // namespace hsp
