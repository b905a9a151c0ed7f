#include "platform/qt/LockKeys.h"

#include <QGuiApplication>

#if defined(MORSILO_HAVE_X11)
#include <X11/XKBlib.h>
#endif

#ifdef _WIN32
#include <windows.h>
#endif

std::optional<LockKeyState> ReadLockKeyState()
{
#if defined(_WIN32)
    LockKeyState state;
    state.caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    state.num = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    state.scroll = (GetKeyState(VK_SCROLL) & 1) != 0;
    return state;
#elif defined(MORSILO_HAVE_X11)
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr)
        return std::nullopt;
    unsigned int bits = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &bits) != Success)
        return std::nullopt;
    // The core keyboard's first three indicators are Caps, Num and Scroll Lock.
    LockKeyState state;
    state.caps = (bits & 1U) != 0;
    state.num = (bits & 2U) != 0;
    state.scroll = (bits & 4U) != 0;
    return state;
#else
    return std::nullopt;
#endif
}
