#include "studio/ScriptText.h"

#include "platform/Encoding.h"

#include <algorithm>

namespace {

// A character of four UTF-8 bytes lies outside the basic plane: two UTF-16 units.
TextPosition UnitsOf(std::size_t utf8Length)
{
    return utf8Length == 4 ? 2 : 1;
}

int LinesOf(std::string_view text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TextPosition ScriptText::lengthOf(std::string_view utf8)
{
    TextPosition units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = Encoding::Utf8CharLength(static_cast<unsigned char>(utf8[i]));
        units += UnitsOf(length);
        i += length;
    }
    return units;
}

bool ScriptText::assign(std::string text)
{
    if (!Encoding::IsValidUtf8(text))
        return false;
    m_length = lengthOf(text);
    m_lineCount = LinesOf(text) + 1;
    m_text = std::move(text);
    m_markUnits = 0;
    m_markByte = 0;
    return true;
}

std::optional<std::size_t> ScriptText::byteOffset(TextPosition position) const
{
    if (position > m_length)
        return std::nullopt;
    const bool fromMark = position >= m_markUnits;
    const std::optional<std::size_t> byte =
        byteOffsetFrom(position, fromMark ? m_markUnits : 0, fromMark ? m_markByte : 0);
    if (byte) {
        m_markUnits = position;
        m_markByte = *byte;
    }
    return byte;
}

std::optional<std::size_t> ScriptText::byteOffsetFrom(TextPosition position, TextPosition knownUnits,
                                                      std::size_t knownByte) const
{
    std::size_t i = knownByte;
    TextPosition units = knownUnits;
    while (units < position && i < m_text.size()) {
        const std::size_t length = Encoding::Utf8CharLength(static_cast<unsigned char>(m_text[i]));
        units += UnitsOf(length);
        i += length;
    }
    // Half of a surrogate pair is no place to cut.
    if (units != position)
        return std::nullopt;
    return i;
}

bool ScriptText::replace(TextPosition from, TextPosition removed, std::string_view inserted)
{
    if (removed > m_length || from > m_length - removed || !Encoding::IsValidUtf8(inserted))
        return false;
    const std::optional<std::size_t> start = byteOffset(from);
    const std::optional<std::size_t> end = start ? byteOffsetFrom(from + removed, from, *start) : std::nullopt;
    if (!start || !end)
        return false;
    const std::string_view gone = std::string_view(m_text).substr(*start, *end - *start);
    m_lineCount += LinesOf(inserted) - LinesOf(gone);
    m_length = m_length - removed + lengthOf(inserted);
    m_text.replace(*start, *end - *start, inserted);
    // Everything before the change is where it was; the mark stays at its start.
    m_markUnits = from;
    m_markByte = *start;
    return true;
}

std::optional<std::string_view> ScriptText::slice(TextPosition from, TextPosition length) const
{
    if (length > m_length || from > m_length - length)
        return std::nullopt;
    const std::optional<std::size_t> start = byteOffset(from);
    const std::optional<std::size_t> end = start ? byteOffsetFrom(from + length, from, *start) : std::nullopt;
    if (!start || !end)
        return std::nullopt;
    return std::string_view(m_text).substr(*start, *end - *start);
}

std::optional<TextPosition> ScriptText::lineStart(int line) const
{
    if (line < 0 || line >= m_lineCount)
        return std::nullopt;
    TextPosition units = 0;
    int seen = 0;
    for (std::size_t i = 0; i < m_text.size() && seen < line;) {
        const std::size_t length = Encoding::Utf8CharLength(static_cast<unsigned char>(m_text[i]));
        units += UnitsOf(length);
        if (m_text[i] == '\n')
            ++seen;
        i += length;
    }
    return units;
}
