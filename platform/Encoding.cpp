#include "platform/Encoding.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace {

// U+FFFD in UTF-8.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Converts the whole input or nothing: a page half written in the wrong encoding is worse
// than no page.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out)
{
    out.clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string result(in.size() * 2 + 16, '\0');
    // iconv's interface takes non-const input pointers although it never writes through them.
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::size_t done = 0;
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = result.data() + done;
        std::size_t outLeft = result.size() - done;
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        done = result.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG) {
            result.resize(result.size() * 2);
            continue;
        }
        ok = false;
        break;
    }
    iconv_close(cd);
    if (!ok)
        return false;
    result.resize(done);
    out = std::move(result);
    return true;
}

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

} // namespace

namespace Encoding {

bool Utf8ToCp932(std::string_view utf8, std::string& out)
{
    return Convert("CP932", "UTF-8", utf8, out);
}

bool Cp932ToUtf8(std::string_view cp932, std::string& out)
{
    return Convert("UTF-8", "CP932", cp932, out);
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
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // Without a converter keep the ASCII part readable and mark the rest.
        for (const char ch : cp932)
            out += static_cast<unsigned char>(ch) < 0x80 ? std::string(1, ch) : std::string(kReplacementCharacter);
        return out;
    }
    out.reserve(cp932.size() * 3 / 2 + 16);
    std::vector<char> buffer(4096);
    std::size_t pos = 0;
    while (pos < cp932.size()) {
        // iconv's interface takes non-const input pointers although it never writes through them.
        char* in = const_cast<char*>(cp932.data() + pos);
        std::size_t inLeft = cp932.size() - pos;
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        pos = cp932.size() - inLeft;
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // An invalid or truncated sequence: replace one byte and go on.
            out += kReplacementCharacter;
            ++pos;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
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
