#pragma once

#include <string_view>

/// Columns between tab stops in the editor.
inline constexpr int kTabColumns = 8;

/// The 1-based column at which a character of a line is seen: a tab reaches the next tab
/// stop and a wide (Japanese) character takes two columns, as the editor's fixed-pitch font
/// draws them. position counts the UTF-16 code units before it (0 for the line's start). Both
/// editors show it as 列.
int DisplayColumn(std::u16string_view line, int position);
