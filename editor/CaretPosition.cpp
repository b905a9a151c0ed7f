#include "editor/CaretPosition.h"

#include "editor/EditorTexts.h"
#include "platform/qt/FilledText.h"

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
    return FilledText(kCaretPosition, {QString::number(block.blockNumber() + 1),
                                        QString::number(DisplayColumn(block.text(), cursor.positionInBlock()))});
}
