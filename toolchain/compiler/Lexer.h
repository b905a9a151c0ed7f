#pragma once

#include "Token.h"

#include <string>
#include <string_view>
#include <vector>

namespace hsp {

/// Splits source lines into tokens. Keeps the state of an open /* */ comment from one line of a
/// file to the next.
class Lexer {
public:
    /// Tokens of one line (without its line break), ending with a Kind::End token. False, with
    /// the message in error, when the line holds an unclosed string or a character that cannot
    /// start a token; tokens then holds what came before it.
    bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error);
    /// True while a /* comment is open at the end of the last line.
    bool InBlockComment() const { return m_bInBlockComment; }
    /// True when the last line opened a /* comment (whether or not it closed it again).
    bool OpenedComment() const { return m_bOpenedComment; }
    /// Forgets an open comment (at the start of a new file).
    void Reset() { m_bInBlockComment = false; }

    /// The line without comments and without leading and trailing blanks, for messages.
    static std::string TrimForMessage(std::string_view line);

private:
    bool m_bInBlockComment = false;
    bool m_bOpenedComment = false;
};

} // namespace hsp
