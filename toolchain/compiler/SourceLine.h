#pragma once

#include "Token.h"

#include <string>
#include <string_view>
#include <vector>

namespace hsp {

/// One line of the program after #include has been resolved, with its tokens. Its texts are
/// views into the loader, which holds every file's text for as long as the lines are used: a
/// long script is one list of small records, not a copy of each of its lines.
struct SourceLine {
    /// The line as written (UTF-8), for messages.
    std::string_view text;
    /// The tokens the loader kept, or null (see lexLater).
    const std::vector<Token>* tokens = nullptr;
    /// Why the line could not be split into tokens, or null.
    const std::string* lexError = nullptr;
    /// Index into the loader's file names.
    int file = 0;
    /// 1-based line number in that file.
    int line = 0;
    /// True when the loader kept no tokens: the parser reads the text again when it comes to
    /// the line (only directives and faulty lines keep theirs, so that a long script's tokens
    /// are never all held at once).
    bool lexLater = false;
    /// For such a line: whether a /* comment was open where it starts.
    bool commentAtStart = false;
    /// For an #include inside an #if: the loader's request for the file, read only when the
    /// parser reaches the line with the #if holding; -1 for every other line.
    int include = -1;

    /// The kept tokens, or none.
    const std::vector<Token>& Tokens() const
    {
        static const std::vector<Token> none;
        return tokens ? *tokens : none;
    }
};

} // namespace hsp
