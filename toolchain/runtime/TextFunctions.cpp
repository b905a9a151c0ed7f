#include "TextFunctions.h"

namespace hsp {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at i; invalid bytes are read one at a time as U+FFFD.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    std::uint32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

} // namespace

std::string TextFunctions::Utf8Of(std::uint32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string TextFunctions::Trim(std::string_view text, TrimWhere where, std::int32_t code, const ProgramText& texts)
{
    std::string unit;
    if (texts.EncodingUsed() == TextEncoding::Cp932) {
        if (code > 0xFF && code <= 0xFFFF)
            unit = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        else if (code >= 0 && code <= 0xFF)
            unit.assign(1, static_cast<char>(code));
    } else {
        unit = code == 0x8140 ? Utf8Of(0x3000) : Utf8Of(static_cast<std::uint32_t>(code < 0 ? 0xFFFD : code));
    }
    if (unit.empty())
        return std::string(text);
    std::string_view rest = text;
    if (where == TrimWhere::Ends || where == TrimWhere::Left)
        while (rest.substr(0, unit.size()) == unit)
            rest.remove_prefix(unit.size());
    if (where == TrimWhere::Ends || where == TrimWhere::Right)
        while (rest.size() >= unit.size() && rest.substr(rest.size() - unit.size()) == unit)
            rest.remove_suffix(unit.size());
    if (where != TrimWhere::All)
        return std::string(rest);
    std::string out;
    for (std::size_t i = 0; i < rest.size();) {
        // Step by characters, so that a byte inside another character is never taken for it.
        const std::size_t start = i;
        i += texts.CharLength(rest, i);
        const std::string_view ch = rest.substr(start, i - start);
        if (ch != unit)
            out.append(ch);
    }
    return out;
}

std::int32_t TextFunctions::Replace(std::string& text, std::string_view what, std::string_view with,
                                   const ProgramText& texts)
{
    if (what.empty())
        return 0;
    std::string out;
    std::int32_t count = 0;
    std::size_t at = 0;
    for (;;) {
        const std::size_t found = texts.Find(text, what, at);
        if (found == std::string::npos)
            break;
        out.append(text, at, found - at);
        out.append(with);
        at = found + what.size();
        ++count;
    }
    if (count == 0)
        return 0;
    out.append(text, at, std::string::npos);
    text = std::move(out);
    return count;
}

std::vector<std::string> TextFunctions::Split(std::string_view text, std::string_view separator,
                                              const ProgramText& texts)
{
    std::vector<std::string> parts;
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    std::size_t at = 0;
    for (;;) {
        const std::size_t found = texts.Find(text, separator, at);
        if (found == std::string_view::npos) {
            parts.emplace_back(text.substr(at));
            return parts;
        }
        parts.emplace_back(text.substr(at, found - at));
        at = found + separator.size();
    }
}

std::string TextFunctions::GetStr(std::span<const std::uint8_t> block, std::int64_t offset, std::int32_t separator,
                                  std::int32_t maxBytes, std::int32_t& consumed)
{
    consumed = 0;
    std::string out;
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= block.size() || maxBytes <= 0)
        return out;
    std::size_t i = static_cast<std::size_t>(offset);
    const std::size_t start = i;
    while (i < block.size() && out.size() < static_cast<std::size_t>(maxBytes)) {
        const std::uint8_t b = block[i];
        if (b == 0)
            break;
        if (separator < 0) {
            if (b == '\n') {
                ++i;
                break;
            }
            if (b == '\r' && i + 1 < block.size() && block[i + 1] == '\n') {
                i += 2;
                break;
            }
        } else if (b == static_cast<std::uint8_t>(separator)) {
            ++i;
            break;
        }
        out += static_cast<char>(b);
        ++i;
    }
    consumed = static_cast<std::int32_t>(i - start);
    return out;
}

std::vector<std::uint8_t> TextFunctions::ToUtf16(std::string_view text)
{
    std::vector<std::uint8_t> out;
    auto unit = [&](std::uint32_t u) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = NextCodePoint(text, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(0xD800 | (cp >> 10));
            unit(0xDC00 | (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    unit(0);
    return out;
}

std::string TextFunctions::FromUtf16(std::span<const std::uint8_t> block)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
        std::uint32_t u = block[i] | (static_cast<std::uint32_t>(block[i + 1]) << 8);
        if (u == 0)
            break;
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < block.size()) {
            const std::uint32_t low = block[i + 2] | (static_cast<std::uint32_t>(block[i + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        out += Utf8Of(u);
    }
    return out;
}

std::string TextFunctions::PathPart(std::string_view path, std::int32_t mode, const ProgramText& texts)
{
    // Walked by characters: the second byte of a CP932 character may be a backslash.
    std::size_t nameStart = 0;
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); i += texts.CharLength(path, i)) {
        if (path[i] == '\\' || path[i] == '/')
            nameStart = i + 1;
        else if (path[i] == '.')
            dot = i;
    }
    // The extension is the last dot's part of the name; a dot in a folder's name is no extension.
    const std::size_t extStart = dot != std::string_view::npos && dot >= nameStart ? dot : path.size();
    std::string_view part = path;
    if (mode & 32) {
        part = path.substr(0, nameStart);
    } else {
        const std::size_t from = (mode & 8) ? nameStart : 0;
        if (mode & 2)
            part = path.substr(extStart);
        else if (mode & 1)
            part = path.substr(from, extStart - from);
        else
            part = path.substr(from);
    }
    std::string result(part);
    if (mode & 16)
        for (char& c : result)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
    return result;
}

} // namespace hsp
