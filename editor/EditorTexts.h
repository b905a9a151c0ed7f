#pragma once

// Every text of the programming pane that the learner sees.

/// Context menu item that cuts the selection.
inline constexpr char kMenuCut[] = "切り取り";
/// Context menu item that pastes the clipboard.
inline constexpr char kMenuPaste[] = "貼り付け";
