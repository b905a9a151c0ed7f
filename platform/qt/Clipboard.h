#pragma once

#include <string>

class QWidget;

/// Clipboard text as the program uses it: UTF-8 inside, CR LF line ends kept as they are.
namespace Clipboard {

/// The clipboard's text, empty when there is none or the clipboard cannot be used.
std::string GetClipboardText(QWidget* owner);
/// Puts text on the clipboard; false when the clipboard cannot be used.
bool SetClipboardText(QWidget* owner, const std::string& text);
/// Empties the clipboard; false when the clipboard cannot be used.
bool EmptyClipboard(QWidget* owner);

/// Tests can make the clipboard unusable to see how callers cope.
void SetClipboardAvailableForTesting(bool available);

} // namespace Clipboard

using Clipboard::GetClipboardText;
