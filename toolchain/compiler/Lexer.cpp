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
bool ReadTextBody(std::string_view line, std::size_t& i, std::string& out, bool braced)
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

// Each reader below starts at line[i], the first byte of its token, fills t and leaves i after
// what it read. A reader that can fail answers the message, or an empty text when it read its
// token.

// A name, lower-cased: the lexer's answer to case-blind names. marked: the name's first byte is
// an "@" that belongs to it ("*@b", "#module @name").
void ReadName(std::string_view line, std::size_t& i, Token& t, bool marked)
{
    const std::size_t n = line.size();
    const std::size_t start = i;
    if (marked)
        ++i;
    while (i < n && IsIdentChar(static_cast<unsigned char>(line[i])) && !IsWideSpace(line, i))
        ++i;
    t.kind = Token::Kind::Identifier;
    // The new token's text is empty: appending to it is cheaper than assigning, which must
    // allow for a source that overlaps the string.
    t.text.append(line.data() + start, i - start);
    for (char& ch : t.text)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
}

// True when the "@" at line[i] begins a name: "*@", "*@b", "*@f" (an anonymous label and the
// nearest one back or forward, the "*" right before it), or "#module @name" (shared programs
// mark the module's name with an "@"; the module takes the name after it). t is the token
// begun at i, the last in tokens.
bool IsMarkedName(std::string_view line, std::size_t i, const std::vector<Token>& tokens, const Token& t)
{
    if (line[i] != '@')
        return false;
    const bool anonymousLabel = tokens.size() >= 2 && tokens[tokens.size() - 2].Is("*") &&
                                tokens[tokens.size() - 2].column + 1 == t.column;
    const bool markedModuleName = tokens.size() == 3 && tokens[0].Is("#") && tokens[1].IsWord("module") &&
                                  i + 1 < line.size() && IsIdentStart(static_cast<unsigned char>(line[i + 1]));
    return anonymousLabel || markedModuleName;
}

// "%1", "%2", ...: a parameter of the macro being defined.
void ReadMacroParameter(std::string_view line, std::size_t& i, Token& t)
{
    const std::size_t n = line.size();
    ++i;
    std::int32_t number = 0;
    while (i < n && IsDigit(line[i]) && number < 1000)
        number = number * 10 + (line[i++] - '0');
    t.kind = Token::Kind::MacroParam;
    t.intValue = number;
}

// A code of the macro being defined (%t, %i, %o, ...): its letter and the digits after it; %t
// takes the whole name after it, the tag. intValue 0 tells it from %1.
void ReadMacroCode(std::string_view line, std::size_t& i, Token& t)
{
    const std::size_t n = line.size();
    ++i;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i++])));
    t.kind = Token::Kind::MacroParam;
    t.intValue = 0;
    t.text.assign(1, letter);
    while (i < n && (letter == 't' ? IsIdentChar(static_cast<unsigned char>(line[i])) && !IsWideSpace(line, i)
                                   : IsDigit(line[i])))
        t.text += static_cast<char>(std::tolower(static_cast<unsigned char>(line[i++])));
}

// "'a'", "'\n'": the character's byte as an integer.
std::string_view ReadCharacter(std::string_view line, std::size_t& i, Token& t)
{
    const std::size_t n = line.size();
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
    if (i >= n || value.empty())
        return Messages::kBadCharLiteral;
    ++i;
    t.kind = Token::Kind::Integer;
    t.intValue = static_cast<unsigned char>(value[0]);
    return {};
}

// The base of the number written with a prefix at line[i] ("$1F", "0x1f", "%101", "0b101"),
// and the prefix's length; 0 when no such number starts there.
int PrefixedNumberBase(std::string_view line, std::size_t i, std::size_t& prefix)
{
    const std::size_t n = line.size();
    const char c = line[i];
    if (c == '$' && i + 1 < n && std::isxdigit(static_cast<unsigned char>(line[i + 1]))) {
        prefix = 1;
        return 16;
    }
    if (c == '0' && i + 2 < n && (line[i + 1] == 'x' || line[i + 1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(line[i + 2]))) {
        prefix = 2;
        return 16;
    }
    if (c == '%' && i + 1 < n && (line[i + 1] == '0' || line[i + 1] == '1')) {
        prefix = 1;
        return 2;
    }
    if (c == '0' && i + 2 < n && (line[i + 1] == 'b' || line[i + 1] == 'B') && (line[i + 2] == '0' || line[i + 2] == '1')) {
        prefix = 2;
        return 2;
    }
    return 0;
}

// The digits of a hexadecimal or binary number after its prefix, wrapped to 32 bits.
void ReadPrefixedNumber(std::string_view line, std::size_t& i, int base, Token& t)
{
    const std::size_t n = line.size();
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
}

// A decimal integer or a double ("1.5", "1.", "2e10"). subscript: the number follows a
// subscript's dot ("a.0.1"), where the digits are one index, never a double.
void ReadDecimalNumber(std::string_view line, std::size_t& i, bool subscript, Token& t)
{
    const std::size_t n = line.size();
    const std::size_t start = i;
    while (i < n && IsDigit(line[i]))
        ++i;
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
}

// A punctuation mark, the longest that matches.
std::string_view ReadPunctuation(std::string_view line, std::size_t& i, Token& t)
{
    const std::size_t length = PunctLength(line.substr(i));
    if (length == 0)
        return Messages::kBadCharacter;
    t.kind = Token::Kind::Punct;
    t.text.append(line.data() + i, length);
    i += length;
    return {};
}

// The bytes of blank at line[i] (a space, a tab, a wide space...), or 0.
std::size_t BlankLength(std::string_view line, std::size_t i)
{
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v')
        return 1;
    return IsWideSpace(line, i) ? 3 : 0;
}

// True when a comment to the end of the line starts at line[i]: ";" or "//".
bool StartsLineComment(std::string_view line, std::size_t i)
{
    return line[i] == ';' || (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/');
}

bool StartsBlockComment(std::string_view line, std::size_t i)
{
    return line[i] == '/' && i + 1 < line.size() && line[i + 1] == '*';
}

// True when the tokens so far are those of a "#define" line, whose body has its own marks
// (%1, %t) and keeps its texts to itself.
bool IsDefineLine(const std::vector<Token>& tokens)
{
    return tokens.size() >= 2 && tokens[0].Is("#") && tokens[1].IsWord("define");
}

// A text in quotes or in {"..."}. leftOpen: a {"..."} text goes on on the next line.
std::string_view ReadText(std::string_view line, std::size_t& i, Token& t, bool defineLine, bool& leftOpen)
{
    if (line[i] == '{') {
        // {"..."}: a text over several lines, which the loader joins with line breaks.
        i += 2;
        t.kind = Token::Kind::String;
        if (!ReadTextBody(line, i, t.text, true)) {
            leftOpen = true;
            return Messages::kUnclosedMultilineString;
        }
        return {};
    }
    t.kind = Token::Kind::String;
    ++i;
    // The end of its line closes a text left open, as HSP3 reads it. Not in a #define: its body
    // is pasted into other lines, where the open text would have to swallow whatever follows
    // the macro's name.
    if (!ReadTextBody(line, i, t.text, false) && defineLine)
        return Messages::kUnclosedString;
    return {};
}

// Reads the token begun as the last of tokens at line[i] with the reader its first byte calls
// for. Called once, from the lexer's loop, into which it is inlined.
std::string_view ReadToken(std::string_view line, std::size_t& i, std::vector<Token>& tokens, bool defineLine,
                           bool& textLeftOpen)
{
    const std::size_t n = line.size();
    Token& t = tokens.back();
    const char c = line[i];
    // Names are most of a line's tokens: they are looked at first. No other token starts with
    // a letter, '_' or a byte beyond ASCII (a wide space was passed over before).
    const bool plainName = IsIdentStart(static_cast<unsigned char>(c));
    if (plainName || IsMarkedName(line, i, tokens, t)) {
        ReadName(line, i, t, !plainName);
        return {};
    }
    if (defineLine && c == '%' && i + 1 < n && IsDigit(line[i + 1])) {
        ReadMacroParameter(line, i, t);
        return {};
    }
    if (defineLine && c == '%' && i + 1 < n && std::isalpha(static_cast<unsigned char>(line[i + 1]))) {
        ReadMacroCode(line, i, t);
        return {};
    }
    if ((c == '{' && i + 1 < n && line[i + 1] == '"') || c == '"')
        return ReadText(line, i, t, defineLine, textLeftOpen);
    if (c == '\'')
        return ReadCharacter(line, i, t);
    std::size_t prefix = 0;
    if (const int base = PrefixedNumberBase(line, i, prefix)) {
        i += prefix;
        ReadPrefixedNumber(line, i, base, t);
        return {};
    }
    if (IsDigit(c)) {
        const bool subscript = tokens.size() >= 2 && tokens[tokens.size() - 2].Is(".") &&
                               tokens[tokens.size() - 2].column + 1 == t.column;
        ReadDecimalNumber(line, i, subscript, t);
        return {};
    }
    return ReadPunctuation(line, i, t);
}

} // namespace

bool Lexer::SkipBlockComment(std::string_view line, std::size_t& i)
{
    const std::size_t close = line.find("*/", i);
    if (close == std::string_view::npos) {
        i = line.size();
        return false;
    }
    m_inBlockComment = false;
    i = close + 2;
    return true;
}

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
    bool defineLine = IsDefineLine(tokens);
    std::size_t i = 0;
    const std::size_t n = line.size();
    std::string_view problem;
    while (i < n) {
        if (m_inBlockComment) {
            if (!SkipBlockComment(line, i))
                break;
            continue;
        }
        if (const std::size_t blank = BlankLength(line, i)) {
            i += blank;
            continue;
        }
        if (StartsLineComment(line, i))
            break;
        if (StartsBlockComment(line, i)) {
            m_inBlockComment = true;
            m_openedComment = true;
            i += 2;
            continue;
        }
        if (!defineLine && tokens.size() == 2)
            defineLine = IsDefineLine(tokens);
        // Each token is made where it stays; a mistake takes back the one begun.
        tokens.emplace_back().column = columnBase + static_cast<int>(i);
        bool textLeftOpen = false;
        problem = ReadToken(line, i, tokens, defineLine, textLeftOpen);
        if (textLeftOpen) {
            m_inMultilineString = true;
            m_multilineColumn = tokens.back().column;
        }
        if (!problem.empty()) {
            tokens.pop_back();
            error = std::string(problem);
            break;
        }
    }
    // A lone "\\" at the end of a line joins the next line to it.
    if (problem.empty() && !tokens.empty() && tokens.back().kind == Token::Kind::Punct && tokens.back().text == "\\") {
        m_continuation = tokens.back().column;
        tokens.pop_back();
    }
    Token end;
    end.kind = Token::Kind::End;
    tokens.push_back(end);
    return problem.empty();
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
