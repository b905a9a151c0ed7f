#pragma once

#include <functional>

class QUrl;

/// Hands files to the desktop's own programs, with a hook that lets tests stand in for the
/// desktop.
namespace Shell {

/// Opens a file or an address with the desktop's program for it. False when the desktop has
/// no such program or could not start it.
bool OpenWithDesktop(const QUrl& url);

/// Takes what would go to the desktop and answers for it.
using Opener = std::function<bool(const QUrl& url)>;
/// While an opener is set the desktop is never asked; null sets the desktop back.
void SetOpenerForTesting(Opener opener);

} // namespace Shell
