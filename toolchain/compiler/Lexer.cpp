#include "Lexer.h"

#include "Messages.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace hsp {

namespace {

// What each byte may be in a name, looked up once per byte: 1 starts a name, 2 goes on one.
constexpr auto kNameBytes = [] {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t c = 0; c < 256; ++c) {
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
        if (start)
            table[c] = 1 | 2;
        else if ((c >= '0' && c <= '9') || c == '@')
            table[c] = 2;
    }
    return table;
}();

bool IsIdentStart(unsigned char c)
{
    return (kNameBytes[c] & 1) != 0;
}

bool IsIdentChar(unsigned char c)
{
    return (kNameBytes[c] & 2) != 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The ideographic space that Japanese input methods type: a blank, as the learner means it.
bool IsWideSpace(std::string_view s, std::size_t i)
{
    return s[i] == '\xE3' && i + 2 < s.size() && s[i + 1] == '\x80' && s[i + 2] == '\x80';
}

// The length of the punctuation mark at the start of s (the longest that matches: "<<=" before
// "<<" before "<"), or 0 when none starts there.
std::size_t PunctLength(std::string_view s)
{
    const char c = s[0];
    const char next = s.size() > 1 ? s[1] : '\0';
    switch (c) {
    case '(': case ')': case ',': case '.': case ':': case '{': case '}': case '#':
        return 1;
    case '<': case '>':
        if (next == c)
            return s.size() > 2 && s[2] == '=' ? 3 : 2;
        return next == '=' ? 2 : 1;
    case '+': case '-':
        return next == c || next == '=' ? 2 : 1;
    case '&': case '|':
        return next == c || next == '=' ? 2 : 1;
    case '=': case '!': case '*': case '/': case '\\': case '^':
        return next == '=' ? 2 : 1;
    default:
        return 0;
    }
}

// The line break inside texts: programs count and split their texts by it, and files written
// with it open as text on Windows.
constexpr std::string_view kTextLineBreak = "\r\n";

// Reads one escape after a backslash inside a literal. "\n" is a whole line break in a text,
// the one byte 10 in a character literal.
void ReadEscape(std::string_view line, std::size_t& i, std::string& out, bool inText)
{
    const char e = line[i];
    switch (e) {
    case 'n':
        if (inText)
            out += kTextLineBreak;
        else
            out += '\n';
        break;
    case 't': out += '\t'; break;
    case 'r':
        // "\r\n" written out means the one line break that "\n" alone gives.
        if (inText && i + 2 < line.size() && line[i + 1] == '\\' && line[i + 2] == 'n') {
            out += kTextLineBreak;
            i += 2;
        } else {
            out += '\r';
        }
        break;
    case '"': out += '"'; break;
    case '\'': out += '\''; break;
    case '\\': out += '\\'; break;
    default:
        // Unknown escapes keep their backslash, so Windows paths typed with one survive.
        out += '\\';
        out += e;
        break;
    }
    ++i;
}

// Reads a text's characters after its opening quote up to its closing one ("}" after the
// quote for a text in braces), escapes included. True when the text closes on this line.
bool ReadText(std::string_view line, std::size_t& i, std::string& out, bool braced)
{
    const std::size_t n = line.size();
    while (i < n) {
        if (line[i] == '"' && (!braced || (i + 1 < n && line[i + 1] == '}'))) {
            i += braced ? 2 : 1;
            return true;
        }
        if (line[i] == '\\' && i + 1 < n) {
            ++i;
            ReadEscape(line, i, out, true);
            continue;
        }
        // The loader joins the lines of a text in braces with a bare "\n".
        if (line[i] == '\n') {
            out += kTextLineBreak;
            ++i;
            continue;
        }
        out += line[i++];
    }
    return false;
}

} // namespace

bool Lexer::Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error)
{
    tokens.clear();
    // Room for about one token for every two bytes: a line then needs no second buffer.
    tokens.reserve(line.size() / 2 + 2);
    m_openedComment = false;
    return Scan(line, 0, tokens, error);
}

bool Lexer::TokenizeMore(std::string_view piece, int columnBase, std::vector<Token>& tokens, std::string& error)
{
    if (!tokens.empty() && tokens.back().kind == Token::Kind::End)
        tokens.pop_back();
    return Scan(piece, columnBase, tokens, error);
}

bool Lexer::Scan(std::string_view line, int columnBase, std::vector<Token>& tokens, std::string& error)
{
    m_inMultilineString = false;
    m_continuation = -1;
    bool defineLine = tokens.size() >= 2 && tokens[0].Is("#") && tokens[1].IsWord("define");
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto finish = [&](bool ok) {
        // A lone "\\" at the end of a line joins the next line to it.
        if (ok && !tokens.empty() && tokens.back().kind == Token::Kind::Punct && tokens.back().text == "\\") {
            m_continuation = tokens.back().column;
            tokens.pop_back();
        }
        Token end;
        end.kind = Token::Kind::End;
        tokens.push_back(end);
        return ok;
    };
    // Takes back the token begun and ends the line with the message.
    auto fail = [&](std::string_view message) {
        tokens.pop_back();
        error = std::string(message);
        return finish(false);
    };
    while (i < n) {
        if (m_inBlockComment) {
            const std::size_t close = line.find("*/", i);
            if (close == std::string_view::npos)
                return finish(true);
            m_inBlockComment = false;
            i = close + 2;
            continue;
        }
        const char c = line[i];
        const auto uc = static_cast<unsigned char>(c);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (IsWideSpace(line, i)) {
            i += 3;
            continue;
        }
        if (c == ';')
            break;
        if (c == '/' && i + 1 < n && line[i + 1] == '/')
            break;
        if (c == '/' && i + 1 < n && line[i + 1] == '*') {
            m_inBlockComment = true;
            m_openedComment = true;
            i += 2;
            continue;
        }
        if (!defineLine && tokens.size() == 2 && tokens[0].Is("#") && tokens[1].IsWord("define"))
            defineLine = true;
        // Each token is made where it stays; a mistake takes back the one begun.
        Token& t = tokens.emplace_back();
        t.column = columnBase + static_cast<int>(i);
        // Names are most of a line's tokens: they are looked at first. No other token starts
        // with a letter, '_' or a byte beyond ASCII (a wide space was passed over above).
        // "*@", "*@b", "*@f": an anonymous label and the nearest one back or forward.
        const bool anonymousLabel = c == '@' && tokens.size() >= 2 && tokens[tokens.size() - 2].Is("*") &&
                                    tokens[tokens.size() - 2].column + 1 == t.column;
        // "#module @name": shared programs mark the module's name with an "@"; the name is read
        // with it and the module takes the name after it.
        const bool markedModuleName = c == '@' && tokens.size() == 3 && tokens[0].Is("#") && tokens[1].IsWord("module") &&
                                      i + 1 < n && IsIdentStart(static_cast<unsigned char>(line[i + 1]));
        if (IsIdentStart(uc) || anonymousLabel || markedModuleName) {
            const std::size_t start = i;
            if (anonymousLabel || markedModuleName)
                ++i;
            while (i < n && IsIdentChar(static_cast<unsigned char>(line[i])) && !IsWideSpace(line, i))
                ++i;
            t.kind = Token::Kind::Identifier;
            // The new token's text is empty: appending to it is cheaper than assigning, which
            // must allow for a source that overlaps the string.
            t.text.append(line.data() + start, i - start);
            for (char& ch : t.text)
                if (ch >= 'A' && ch <= 'Z')
                    ch = static_cast<char>(ch - 'A' + 'a');
            continue;
        }
        if (defineLine && c == '%' && i + 1 < n && IsDigit(line[i + 1])) {
            // A parameter of the macro being defined: %1, %2, ...
            ++i;
            std::int32_t number = 0;
            while (i < n && IsDigit(line[i]) && number < 1000)
                number = number * 10 + (line[i++] - '0');
            t.kind = Token::Kind::MacroParam;
            t.intValue = number;
            continue;
        }
        if (defineLine && c == '%' && i + 1 < n && std::isalpha(static_cast<unsigned char>(line[i + 1]))) {
            // A code of the macro being defined (%t, %i, %o, ...): its letter and the digits
            // after it; %t takes the whole name after it, the tag. intValue 0 tells it from %1.
            ++i;
            const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i++])));
            t.kind = Token::Kind::MacroParam;
            t.intValue = 0;
            t.text.assign(1, letter);
            while (i < n && (letter == 't' ? IsIdentChar(static_cast<unsigned char>(line[i])) && !IsWideSpace(line, i)
                                           : IsDigit(line[i])))
                t.text += static_cast<char>(std::tolower(static_cast<unsigned char>(line[i++])));
            continue;
        }
        if (c == '{' && i + 1 < n && line[i + 1] == '"') {
            // {"..."}: a text over several lines, which the loader joins with line breaks.
            i += 2;
            t.kind = Token::Kind::String;
            if (!ReadText(line, i, t.text, true)) {
                m_inMultilineString = true;
                m_multilineColumn = t.column;
                return fail(Messages::kUnclosedMultilineString);
            }
            continue;
        }
        if (c == '"') {
            t.kind = Token::Kind::String;
            ++i;
            // The end of its line closes a text left open, as HSP3 reads it. Not in a #define:
            // its body is pasted into other lines, where the open text would have to swallow
            // whatever follows the macro's name.
            if (!ReadText(line, i, t.text, false) && defineLine)
                return fail(Messages::kUnclosedString);
            continue;
        }
        if (c == '\'') {
            ++i;
            std::string value;
            while (i < n && line[i] != '\'') {
                if (line[i] == '\\' && i + 1 < n) {
                    ++i;
                    ReadEscape(line, i, value, false);
                    continue;
                }
                value += line[i++];
            }
            if (i >= n || value.empty()) {
                return fail(Messages::kBadCharLiteral);
            }
            ++i;
            t.kind = Token::Kind::Integer;
            t.intValue = static_cast<unsigned char>(value[0]);
            continue;
        }
        const bool hexDollar = c == '$' && i + 1 < n && std::isxdigit(static_cast<unsigned char>(line[i + 1]));
        const bool hexZero = c == '0' && i + 2 < n && (line[i + 1] == 'x' || line[i + 1] == 'X') &&
                             std::isxdigit(static_cast<unsigned char>(line[i + 2]));
        const bool binPercent = c == '%' && i + 1 < n && (line[i + 1] == '0' || line[i + 1] == '1');
        const bool binZero = c == '0' && i + 2 < n && (line[i + 1] == 'b' || line[i + 1] == 'B') &&
                             (line[i + 2] == '0' || line[i + 2] == '1');
        if (hexDollar || hexZero || binPercent || binZero) {
            const int base = (hexDollar || hexZero) ? 16 : 2;
            i += (hexDollar || binPercent) ? 1 : 2;
            std::uint32_t value = 0;
            while (i < n) {
                const char d = line[i];
                int digit = -1;
                if (d >= '0' && d <= '9')
                    digit = d - '0';
                else if (d >= 'a' && d <= 'f')
                    digit = d - 'a' + 10;
                else if (d >= 'A' && d <= 'F')
                    digit = d - 'A' + 10;
                if (digit < 0 || digit >= base)
                    break;
                value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
                ++i;
            }
            t.kind = Token::Kind::Integer;
            t.intValue = static_cast<std::int32_t>(value);
            continue;
        }
        if (IsDigit(c)) {
            std::size_t start = i;
            while (i < n && IsDigit(line[i]))
                ++i;
            // After a subscript's dot ("a.0.1") the digits are one index, never a double.
            const bool subscript = tokens.size() >= 2 && tokens[tokens.size() - 2].Is(".") &&
                                   tokens[tokens.size() - 2].column + 1 == t.column;
            bool isDouble = false;
            if (!subscript && i < n && line[i] == '.' && (i + 1 >= n || IsDigit(line[i + 1]) || !IsIdentChar(static_cast<unsigned char>(line[i + 1])))) {
                // "1.5", and "1." alone, which is 1.0.
                isDouble = true;
                ++i;
                while (i < n && IsDigit(line[i]))
                    ++i;
            }
            if (i < n && (line[i] == 'e' || line[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < n && (line[j] == '+' || line[j] == '-'))
                    ++j;
                if (j < n && IsDigit(line[j])) {
                    isDouble = true;
                    i = j;
                    while (i < n && IsDigit(line[i]))
                        ++i;
                }
            }
            const std::string text(line.substr(start, i - start));
            if (isDouble) {
                t.kind = Token::Kind::Double;
                t.doubleValue = std::strtod(text.c_str(), nullptr);
                if (!std::isfinite(t.doubleValue))
                    t.doubleValue = 0;
            } else {
                // Decimal literals wrap to 32 bits, as the runtime's integers do.
                std::uint32_t value = 0;
                for (char d : text)
                    value = value * 10u + static_cast<std::uint32_t>(d - '0');
                t.kind = Token::Kind::Integer;
                t.intValue = static_cast<std::int32_t>(value);
            }
            continue;
        }
        const std::size_t length = PunctLength(line.substr(i));
        if (length > 0) {
            t.kind = Token::Kind::Punct;
            t.text.append(line.data() + i, length);
            i += length;
        } else {
            return fail(Messages::kBadCharacter);
        }
    }
    return finish(true);
}

std::string Lexer::TrimForMessage(std::string_view line)
{
    std::size_t b = 0;
    while (b < line.size() && (line[b] == ' ' || line[b] == '\t'))
        ++b;
    std::size_t e = line.size();
    while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\t' || line[e - 1] == '\r' || line[e - 1] == '\n'))
        --e;
    std::string out(line.substr(b, e - b));
    // A line joined from several ({"..."} over lines) still shows as one line in a message.
    for (std::size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at + 1))
        out[at] = ' ';
    return out;
}

} // namespace hsp
