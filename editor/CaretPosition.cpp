#include "editor/CaretPosition.h"

#include "editor/EditorTexts.h"

#include <QTextBlock>
#include <QTextCursor>

int DisplayColumn(QStringView line, int position)
{
    // QChar holds one UTF-16 code unit, as char16_t does.
    return DisplayColumn(std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()), static_cast<std::size_t>(line.size())),
                         position);
}

QString CaretPositionText(const QTextCursor& cursor)
{
    const QTextBlock block = cursor.block();
    return QString::fromUtf8(kCaretPosition)
        .arg(block.blockNumber() + 1)
        .arg(DisplayColumn(block.text(), cursor.positionInBlock()));
}
