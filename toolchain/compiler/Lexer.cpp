#include "Lexer.h"

#include "Messages.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace hsp {

namespace {

bool IsIdentStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool IsIdentChar(unsigned char c)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '@';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The ideographic space that Japanese input methods type: a blank, as the learner means it.
bool IsWideSpace(std::string_view s, std::size_t i)
{
    return i + 2 < s.size() + 0 && s.compare(i, 3, "\xE3\x80\x80") == 0;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

const char* const kPuncts[] = {
    "<<=", ">>=", "==", "!=", "<=", ">=", "&&", "||", "<<", ">>", "+=", "-=", "*=", "/=", "\\=", "&=",
    "|=",  "^=",  "++", "--", "+",  "-",  "*",  "/",  "\\", "=",  "!",  "<",  ">",  "&",  "|",  "^",
    "(",   ")",   ",",  ".",  ":",  "{",  "}",  "#",
};

// Reads one escape after a backslash inside a literal; returns false for an unknown one.
void ReadEscape(std::string_view line, std::size_t& i, std::string& out)
{
    const char e = line[i];
    switch (e) {
    case 'n': out += '\n'; break;
    case 't': out += '\t'; break;
    case 'r': out += '\r'; break;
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

} // namespace

bool Lexer::Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error)
{
    tokens.clear();
    m_bOpenedComment = false;
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto finish = [&](bool ok) {
        Token end;
        end.kind = Token::Kind::End;
        tokens.push_back(end);
        return ok;
    };
    while (i < n) {
        if (m_bInBlockComment) {
            const std::size_t close = line.find("*/", i);
            if (close == std::string_view::npos)
                return finish(true);
            m_bInBlockComment = false;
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
            m_bInBlockComment = true;
            m_bOpenedComment = true;
            i += 2;
            continue;
        }
        Token t;
        t.column = static_cast<int>(i);
        if (c == '"') {
            t.kind = Token::Kind::String;
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (line[i] == '\\' && i + 1 < n) {
                    ++i;
                    ReadEscape(line, i, t.text);
                    continue;
                }
                t.text += line[i++];
            }
            if (!closed) {
                error = std::string(Messages::kUnclosedString);
                return finish(false);
            }
            tokens.push_back(std::move(t));
            continue;
        }
        if (c == '\'') {
            ++i;
            std::string value;
            while (i < n && line[i] != '\'') {
                if (line[i] == '\\' && i + 1 < n) {
                    ++i;
                    ReadEscape(line, i, value);
                    continue;
                }
                value += line[i++];
            }
            if (i >= n || value.empty()) {
                error = std::string(Messages::kBadCharLiteral);
                return finish(false);
            }
            ++i;
            t.kind = Token::Kind::Integer;
            t.intValue = static_cast<unsigned char>(value[0]);
            tokens.push_back(std::move(t));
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
            tokens.push_back(std::move(t));
            continue;
        }
        if (IsDigit(c)) {
            std::size_t start = i;
            while (i < n && IsDigit(line[i]))
                ++i;
            bool isDouble = false;
            if (i + 1 < n && line[i] == '.' && IsDigit(line[i + 1])) {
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
            tokens.push_back(std::move(t));
            continue;
        }
        if (IsIdentStart(uc)) {
            std::size_t start = i;
            while (i < n && IsIdentChar(static_cast<unsigned char>(line[i])) && !IsWideSpace(line, i))
                ++i;
            t.kind = Token::Kind::Identifier;
            t.text = Lower(line.substr(start, i - start));
            tokens.push_back(std::move(t));
            continue;
        }
        bool matched = false;
        for (const char* p : kPuncts) {
            const std::string_view sp(p);
            if (line.substr(i, sp.size()) == sp) {
                t.kind = Token::Kind::Punct;
                t.text = std::string(sp);
                i += sp.size();
                tokens.push_back(std::move(t));
                matched = true;
                break;
            }
        }
        if (!matched) {
            error = std::string(Messages::kBadCharacter);
            return finish(false);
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
    return std::string(line.substr(b, e - b));
}

} // namespace hsp
