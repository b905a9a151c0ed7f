#pragma once

#include <QString>
#include <QStringView>

class QTextCursor;

/// Columns between tab stops in the editor.
inline constexpr int kTabColumns = 8;

/// The 1-based column at which a character of a line is seen: a tab reaches the next tab
/// stop and a wide (Japanese) character takes two columns, as the editor's fixed-pitch font
/// draws them. position counts the characters before it (0 for the line's start).
int DisplayColumn(QStringView line, int position);

/// "行 N, 列 M" for a cursor: its line (from 1) and its column as DisplayColumn counts.
QString CaretPositionText(const QTextCursor& cursor);
