#pragma once

#include <functional>

class QObject;
class QUrl;

/// Hands files to the desktop's own programs, with a hook that lets tests stand in for the
/// desktop.
namespace Shell {

/// Opens a file or an address with the desktop's program for it. When the desktop has no such
/// program or the program cannot start, onFailure runs: at once, or once the desktop's opener
/// has said so (on Linux, when xdg-open ends with an error). It never runs after context is
/// gone.
void OpenWithDesktop(const QUrl& url, QObject* context, std::function<void()> onFailure);

/// Takes what would go to the desktop and answers whether it could open it.
using Opener = std::function<bool(const QUrl& url)>;
/// While an opener is set the desktop is never asked; null sets the desktop back.
void SetOpenerForTesting(Opener opener);

} // namespace Shell
