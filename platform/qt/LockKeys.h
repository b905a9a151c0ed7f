#pragma once

#include <optional>

/// Whether Caps Lock, Num Lock and Scroll Lock are on.
struct LockKeyState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

/// The lock keys as the display server reports them; nothing where it cannot tell (the
/// offscreen platform, a display that is not X11).
std::optional<LockKeyState> ReadLockKeyState();
