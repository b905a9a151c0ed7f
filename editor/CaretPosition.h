#pragma once

#include <QString>
#include <QStringView>

#include "editor/DisplayColumn.h"

class QTextCursor;

/// DisplayColumn for a line of Qt's.
int DisplayColumn(QStringView line, int position);

/// "行 N, 列 M" for a cursor: its line (from 1) and its column as DisplayColumn counts.
QString CaretPositionText(const QTextCursor& cursor);
