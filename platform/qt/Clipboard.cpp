#include "platform/qt/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Clipboard {
namespace {

bool g_bAvailable = true;

// The system clipboard, or null when there is none to use.
QClipboard* SystemClipboard()
{
    if (!g_bAvailable || QGuiApplication::instance() == nullptr)
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

// The owner matters only to a platform that opens the clipboard for a window; Qt's clipboard
// belongs to the application.
std::string GetClipboardText(QWidget* /*owner*/)
{
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr)
        return {};
    return clipboard->text().toStdString();
}

bool SetClipboardText(QWidget* /*owner*/, const std::string& text)
{
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr)
        return false;
    clipboard->setText(QString::fromStdString(text));
    return true;
}

bool EmptyClipboard(QWidget* /*owner*/)
{
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr)
        return false;
    clipboard->clear();
    return true;
}

void SetClipboardAvailableForTesting(bool available)
{
    g_bAvailable = available;
}

} // namespace Clipboard
