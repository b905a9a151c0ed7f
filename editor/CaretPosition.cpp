#include "editor/CaretPosition.h"

#include "editor/EditorTexts.h"

#include <QTextBlock>
#include <QTextCursor>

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

} // namespace

int DisplayColumn(QStringView line, int position)
{
    const qsizetype end = std::clamp<qsizetype>(position, 0, line.size());
    int column = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = line[i];
        if (c == u'\t') {
            column = (column / kTabColumns + 1) * kTabColumns;
        } else if (c.isHighSurrogate() && i + 1 < end && line[i + 1].isLowSurrogate()) {
            column += IsWide(QChar::surrogateToUcs4(c, line[i + 1])) ? 2 : 1;
            ++i;
        } else {
            column += IsWide(c.unicode()) ? 2 : 1;
        }
    }
    return column + 1;
}

QString CaretPositionText(const QTextCursor& cursor)
{
    const QTextBlock block = cursor.block();
    return QString::fromUtf8(kCaretPosition)
        .arg(block.blockNumber() + 1)
        .arg(DisplayColumn(block.text(), cursor.positionInBlock()));
}
