#include "ProgramText.h"

#include "Encoding.h"  // platform/Encoding.h

#include <algorithm>

namespace hsp {

namespace {

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string WithBreaks(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::string ProgramText::ToPlatform(std::string_view bytes) const
{
    if (IsAscii(bytes))
        return std::string(bytes);
    if (m_encoding == TextEncoding::Utf8)
        return Encoding::ReplaceInvalidUtf8(bytes);
    return Encoding::Cp932ToUtf8WithReplacement(bytes);
}

std::string ProgramText::ToShown(std::string_view bytes) const
{
    return WithBreaks(ToPlatform(bytes), "\r\n", "\n");
}

std::string ProgramText::FromPlatform(std::string_view utf8) const
{
    if (IsAscii(utf8) || m_encoding == TextEncoding::Utf8)
        return std::string(utf8);
    return Encoding::Utf8ToCp932WithReplacement(utf8);
}

std::string ProgramText::FromTyped(std::string_view utf8) const
{
    // A "\r\n" already there stays one break.
    return WithBreaks(WithBreaks(FromPlatform(utf8), "\r\n", "\n"), "\n", "\r\n");
}

std::size_t ProgramText::CharLength(std::string_view text, std::size_t at) const
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length =
        m_encoding == TextEncoding::Utf8 ? Encoding::Utf8CharLength(lead) : Encoding::Cp932CharLength(lead);
    return std::min(length, text.size() - at);
}

std::size_t ProgramText::Find(std::string_view text, std::string_view what, std::size_t start) const
{
    if (start > text.size())
        return std::string_view::npos;
    // In UTF-8 no character's bytes match inside another one, so a plain search is right. In
    // CP932 the second byte of a character may be an ASCII one ("表" ends in "\"): walk the
    // characters so that a match never starts inside one.
    if (m_encoding == TextEncoding::Utf8 || IsAscii(text))
        return text.find(what, start);
    std::size_t at = 0;
    while (at < start)
        at += CharLength(text, at);
    for (; at <= text.size(); at += at < text.size() ? CharLength(text, at) : 1) {
        if (text.size() - at < what.size())
            return std::string_view::npos;
        if (text.compare(at, what.size(), what) == 0)
            return at;
    }
    return std::string_view::npos;
}

} // namespace hsp
