#include "platform/Encoding.h"

#include <cerrno>
#include <iconv.h>

namespace {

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
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = Utf8CharLength(lead);
        if (lead >= 0x80 && length == 1)
            return false;
        if (lead == 0xC0 || lead == 0xC1 || lead > 0xF4)
            return false;
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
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
