#include "Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace hsp {

namespace {

// The length of the well-formed UTF-8 sequence at bytes[i] (no overlong forms, no surrogates),
// or 0 when there is none.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i)
{
    const std::size_t n = bytes.size();
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80)
        return 1;
    int extra = 0;
    unsigned int code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        code = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        code = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        code = c & 0x07u;
    } else {
        return 0;
    }
    if (i + static_cast<std::size_t>(extra) >= n)
        return 0;
    for (int k = 1; k <= extra; ++k) {
        const auto t = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
        if ((t & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (t & 0x3Fu);
    }
    if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
        return 0;
    if (code >= 0xD800 && code <= 0xDFFF)
        return 0;
    return static_cast<std::size_t>(extra) + 1;
}

} // namespace

bool Encoding::IsValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = Utf8SequenceAt(bytes, i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

bool Encoding::IsMostlyUtf8(std::string_view bytes)
{
    // Japanese text in CP932 forms a well-formed UTF-8 sequence now and then by chance, but
    // far more often it breaks one: the ratio stays below one in four in real pages. UTF-8
    // with a few stray bytes has many sequences to each stray byte.
    std::size_t sequences = 0, strays = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = Utf8SequenceAt(bytes, i);
        if (len == 0) {
            ++strays;
            ++i;
            continue;
        }
        sequences += len > 1 ? 1 : 0;
        i += len;
    }
    return sequences > 0 && sequences >= 2 * strays;
}

std::string Encoding::Utf8WithReplacement(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = Utf8SequenceAt(bytes, i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(bytes.substr(i, len));
        i += len;
    }
    return out;
}

std::string Encoding::Cp932ToUtf8(std::string_view bytes)
{
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // Without a converter keep the ASCII part readable and mark the rest.
        for (char ch : bytes)
            out += (static_cast<unsigned char>(ch) < 0x80) ? std::string(1, ch) : std::string("\xEF\xBF\xBD");
        return out;
    }
    out.reserve(bytes.size() * 3 / 2 + 16);
    std::vector<char> buffer(4096);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        char* in = const_cast<char*>(bytes.data() + pos);
        std::size_t inLeft = bytes.size() - pos;
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        pos = bytes.size() - inLeft;
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // An invalid or truncated sequence: replace one byte and go on.
            out += "\xEF\xBF\xBD";
            ++pos;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

std::string Encoding::SourceToUtf8(std::string_view bytes)
{
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    if (IsMostlyUtf8(bytes))
        return Utf8WithReplacement(bytes);
    return Cp932ToUtf8(bytes);
}

} // namespace hsp
