#include "editor/DisplayColumn.h"

#include <algorithm>

namespace {

// East Asian wide and full-width characters, which a CJK fixed-pitch face draws two columns
// wide (and which Shift_JIS stores in two bytes). Half-width katakana stay narrow.
bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
           || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
           || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
           || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
           || (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

int DisplayColumn(std::u16string_view line, int position)
{
    const std::size_t end = static_cast<std::size_t>(std::clamp<int>(position, 0, static_cast<int>(line.size())));
    int column = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const char16_t c = line[i];
        if (c == u'\t') {
            column = (column / kTabColumns + 1) * kTabColumns;
        } else if (IsHighSurrogate(c) && i + 1 < end && IsLowSurrogate(line[i + 1])) {
            const char32_t code = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(line[i + 1]) - 0xDC00);
            column += IsWide(code) ? 2 : 1;
            ++i;
        } else {
            column += IsWide(c) ? 2 : 1;
        }
    }
    return column + 1;
}
