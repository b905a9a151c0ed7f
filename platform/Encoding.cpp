#include "platform/Encoding.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>
#include <algorithm>

namespace {

// U+FFFD in UTF-8.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 character at the start of text, or 0 when none starts
// there: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t WellFormedUtf8Length(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return 1;
    const std::size_t length = Encoding::Utf8CharLength(lead);
    if (lead < 0xC2 || lead > 0xF4 || length > text.size())
        return 0;
    // The second byte's range depends on the lead; the others are plain continuation bytes.
    const auto second = static_cast<unsigned char>(text[1]);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
    if (second < low || second > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}


struct Cp932Pair {
    std::uint16_t from;
    std::uint16_t to;
};

#include "Cp932Table.inc"

// The other half of a pair whose first half is key, in a table sorted by first halves.
template <std::size_t N>
std::optional<std::uint16_t> LookUp(const Cp932Pair (&table)[N], std::uint32_t key)
{
    const auto it = std::lower_bound(std::begin(table), std::end(table), key,
                                     [](const Cp932Pair& pair, std::uint32_t k) { return pair.from < k; });
    if (it == std::end(table) || it->from != key)
        return std::nullopt;
    return it->to;
}

// Whether both tables map the first 128 codes to themselves, as glibc's CP932 does: then ASCII
// needs no search, which keeps long scripts fast to convert.
constexpr bool AsciiIsItself()
{
    for (std::uint16_t c = 0; c < 0x80; ++c) {
        if (kCp932Decode[c].from != c || kCp932Decode[c].to != c || kCp932Encode[c].from != c || kCp932Encode[c].to != c)
            return false;
    }
    return true;
}
constexpr bool kAsciiIsItself = AsciiIsItself();

void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point of the CP932 character at the start of text and its length in bytes, or a
// length of 0 when no character starts there (a byte CP932 leaves unused, a lead byte without
// its trail byte or with one that makes no character).
std::pair<std::uint32_t, std::size_t> ReadCp932(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (kAsciiIsItself && lead < 0x80)
        return {lead, 1};
    std::uint32_t code = lead;
    std::size_t length = 1;
    if (Encoding::Cp932CharLength(lead) == 2) {
        if (text.size() < 2)
            return {0, 0};
        code = code * 256 + static_cast<unsigned char>(text[1]);
        length = 2;
    }
    const auto c = LookUp(kCp932Decode, code);
    if (!c)
        return {0, 0};
    return {*c, length};
}

} // namespace

namespace Encoding {

bool Utf8ToCp932(std::string_view utf8, std::string& out)
{
    out.clear();
    std::string result;
    result.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (kAsciiIsItself && static_cast<unsigned char>(utf8[i]) < 0x80) {
            // A run of ASCII goes over whole: a character at a time is a call each.
            std::size_t end = i + 1;
            while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80)
                ++end;
            result.append(utf8.substr(i, end - i));
            i = end;
            continue;
        }
        const std::size_t length = WellFormedUtf8Length(utf8.substr(i));
        if (length == 0 || length > 3)
            return false;
        const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[i + k])); };
        std::uint32_t c = b(0);
        if (length == 2)
            c = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        else if (length == 3)
            c = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        const auto code = LookUp(kCp932Encode, c);
        if (!code)
            return false;
        if (*code > 0xFF)
            result += static_cast<char>(*code >> 8);
        result += static_cast<char>(*code & 0xFF);
        i += length;
    }
    out = std::move(result);
    return true;
}

bool Cp932ToUtf8(std::string_view cp932, std::string& out)
{
    out.clear();
    std::string result;
    result.reserve(cp932.size() * 3 / 2 + 16);
    for (std::size_t i = 0; i < cp932.size();) {
        const auto [c, length] = ReadCp932(cp932.substr(i));
        if (length == 0)
            return false;
        AppendUtf8(result, c);
        i += length;
    }
    out = std::move(result);
    return true;
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        // Scripts and pages are mostly ASCII: eight bytes with no high bit set are eight whole
        // characters.
        if (text.size() - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const std::size_t length = WellFormedUtf8Length(text.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string Cp932ToUtf8WithReplacement(std::string_view cp932)
{
    std::string out;
    out.reserve(cp932.size() * 3 / 2 + 16);
    for (std::size_t i = 0; i < cp932.size();) {
        const auto [c, length] = ReadCp932(cp932.substr(i));
        if (length == 0) {
            // An invalid or truncated sequence: replace one byte and go on.
            out += kReplacementCharacter;
            ++i;
            continue;
        }
        AppendUtf8(out, c);
        i += length;
    }
    return out;
}

std::string Utf8ToCp932WithReplacement(std::string_view utf8)
{
    std::string out;
    if (Utf8ToCp932(utf8, out))
        return out;
    // Rare: only a text with a character CP932 lacks comes here, so one character at a time.
    out.clear();
    std::string one;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = WellFormedUtf8Length(utf8.substr(i));
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        if (Utf8ToCp932(utf8.substr(i, length), one))
            out += one;
        else
            out += '?';
        i += length;
    }
    return out;
}

std::string ReplaceInvalidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = WellFormedUtf8Length(text.substr(i));
        if (length == 0) {
            out += kReplacementCharacter;
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

bool IsMostlyUtf8(std::string_view bytes)
{
    // Japanese text in CP932 forms a well-formed UTF-8 sequence now and then by chance, but
    // far more often it breaks one: the ratio stays below one in four in real pages. UTF-8
    // with a few stray bytes has many sequences to each stray byte.
    std::size_t sequences = 0;
    std::size_t strays = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = WellFormedUtf8Length(bytes.substr(i));
        if (length == 0) {
            ++strays;
            ++i;
            continue;
        }
        sequences += length > 1 ? 1 : 0;
        i += length;
    }
    return sequences > 0 && sequences >= 2 * strays;
}

std::string SourceToUtf8(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    if (IsMostlyUtf8(bytes))
        return ReplaceInvalidUtf8(bytes);
    return Cp932ToUtf8WithReplacement(bytes);
}

std::string SourceToUtf8(std::string&& bytes)
{
    const std::string_view view = std::string_view(bytes).substr(bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0);
    if (!IsValidUtf8(view))
        return SourceToUtf8(view);
    if (view.size() < bytes.size())
        bytes.erase(0, bytes.size() - view.size());
    return std::move(bytes);
}

std::size_t Cp932CharLength(unsigned char leadByte)
{
    const bool lead = (leadByte >= 0x81 && leadByte <= 0x9F) || (leadByte >= 0xE0 && leadByte <= 0xFC);
    return lead ? 2 : 1;
}

std::size_t Utf8CharLength(unsigned char leadByte)
{
    if (leadByte < 0xC0)
        return 1;
    if (leadByte < 0xE0)
        return 2;
    if (leadByte < 0xF0)
        return 3;
    return 4;
}

} // namespace Encoding
