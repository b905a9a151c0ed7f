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
    /// Tokens of one line (without its line break), ending with a Kind::End token. A text left
    /// open ends with the line. False, with the message in error, when a #define line leaves a
    /// text open, a {"..."} text is not closed on this line, or a character cannot start a
    /// token; tokens then holds what came before it.
    bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error);
    /// The same for the next piece of a line that the last piece continued ("\\" at its end, or
    /// a {"..."} text left open): its tokens go on after those in tokens, with columns counted
    /// from columnBase.
    bool TokenizeMore(std::string_view piece, int columnBase, std::vector<Token>& tokens, std::string& error);
    /// True while a /* comment is open at the end of the last line.
    bool InBlockComment() const { return m_inBlockComment; }
    /// True when the last line opened a /* comment (whether or not it closed it again).
    bool OpenedComment() const { return m_openedComment; }
    /// Restores the comment state of the start of a line, to read it again joined with the next.
    void SetInBlockComment(bool open) { m_inBlockComment = open; }
    /// True when the last line ended inside a {"..."} text: it goes on on the next line.
    bool InMultilineString() const { return m_inMultilineString; }
    /// The column of the "{\"" that opened that text.
    int MultilineStringColumn() const { return m_multilineColumn; }
    /// The column of the "\" that ends the last line to join it with the next, or -1.
    int ContinuationColumn() const { return m_continuation; }
    /// Forgets an open comment (at the start of a new file).
    void Reset() { m_inBlockComment = false; }

    /// The line without leading and trailing blanks, on one line, for messages.
    static std::string TrimForMessage(std::string_view line);

private:
    /// Reads the tokens of line onto tokens, passing over blanks and comments, and ends them
    /// with a Kind::End token.
    bool Scan(std::string_view line, int columnBase, std::vector<Token>& tokens, std::string& error);
    /// Passes over the rest of an open /* comment; false when it does not close on this line.
    bool SkipBlockComment(std::string_view line, std::size_t& i);

    bool m_inBlockComment = false;
    bool m_openedComment = false;
    bool m_inMultilineString = false;
    int m_multilineColumn = -1;
    int m_continuation = -1;
};

} // namespace hsp
