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

/// Puts a step's code on the clipboard as the program's own snippet; false when the clipboard
/// cannot be used.
bool SetSnippetText(QWidget* owner, const std::string& text);
/// Empties the clipboard while it holds the snippet that SetSnippetText put there. Anything
/// else on it (a copy that the learner keeps) stays where it is, set aside: it no longer counts
/// as text to paste until the clipboard changes. False when the clipboard cannot be used.
bool WithdrawSnippet(QWidget* owner);
/// True when the clipboard holds text that was not set aside by the last WithdrawSnippet.
bool HasTextToPaste(QWidget* owner);

/// Tests can make the clipboard unusable to see how callers cope.
void SetClipboardAvailableForTesting(bool available);

} // namespace Clipboard

using Clipboard::GetClipboardText;
