#pragma once

#include "Token.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hsp {

/// What the loader keeps of the few lines that need more than their text: a directive's or a
/// faulty line's tokens, why a line could not be read, an #include left for the parser.
struct KeptLine {
    std::vector<Token> tokens;
    /// Why the line could not be split into tokens; empty when it could.
    std::string lexError;
    /// For an #include inside an #if: the loader's request for the file, read only when the
    /// parser reaches the line with the #if holding; -1 for every other line.
    int include = -1;
};

/// One line of the program after #include has been resolved. Its texts are views into the
/// loader, which holds every file's text for as long as the lines are used: a long script is
/// one list of small records (32 bytes each), not a copy of each of its lines.
struct SourceLine {
    /// The line as written (UTF-8), for messages.
    std::string_view text;
    /// What the loader kept beyond the text, or null for an ordinary line.
    const KeptLine* kept = nullptr;
    /// 1-based line number in that file.
    int line = 0;
    /// Index into the loader's file names (it reads at most a few hundred files).
    std::uint16_t file = 0;
    /// True when the loader kept no tokens: the parser reads the text again when it comes to
    /// the line (only directives and faulty lines keep theirs, so that a long script's tokens
    /// are never all held at once).
    bool lexLater = false;
    /// For such a line: whether a /* comment was open where it starts.
    bool commentAtStart = false;

    /// The kept tokens, or none.
    const std::vector<Token>& Tokens() const
    {
        static const std::vector<Token> none;
        return kept ? kept->tokens : none;
    }
    /// Why the line could not be split into tokens, or null.
    const std::string* LexError() const { return kept && !kept->lexError.empty() ? &kept->lexError : nullptr; }
    /// The #include request the parser reads when it reaches the line, or -1.
    int Include() const { return kept ? kept->include : -1; }
};

} // namespace hsp
