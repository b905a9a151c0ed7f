#pragma once

#include "editor/ColourScanner.h"

#include <QColor>
#include <QString>
#include <QStringView>

#include <vector>

// The desktop's face of the colour scanner: Qt's strings in, Qt's colours out. The rules and
// the colours live in ColourScanner, which the browser's editor uses too.

/// The colour of a role.
QColor ColourOf(ColourRole role);

/// The coloured stretches of one line of a script, in order; characters in none of them keep
/// the editor's own colour. state comes in as the previous line left it and goes out as this
/// one leaves it.
std::vector<ColourSpan> ColourLine(QStringView line, LineState& state);

/// The name at a position of a line: the word the position stands in or just after, without
/// a name space after '@'; empty when it stands beside no name.
QString NameAt(QStringView line, int position);
