#include "platform/qt/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <optional>

namespace Clipboard {
namespace {

// Marks the data of a snippet, for platforms that hand back a copy of our own data.
constexpr char kSnippetFormat[] = "application/x-morsilostudio-snippet";

bool g_bAvailable = true;
// The data of the last snippet put on the clipboard. The clipboard owns it and deletes it as
// soon as anything else takes its place, which leaves the pointer null.
QPointer<QMimeData> g_pSnippet;
// The learner's own text that was on the clipboard when a snippet was last withdrawn.
std::optional<QString> g_setAside;

// The system clipboard, or null when there is none to use.
QClipboard* SystemClipboard()
{
    if (!g_bAvailable || QGuiApplication::instance() == nullptr)
        return nullptr;
    QClipboard* clipboard = QGuiApplication::clipboard();
    static bool watching = false;
    if (!watching) {
        // Whatever is put on the clipboard later is new text, whoever puts it there.
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] { g_setAside.reset(); });
        watching = true;
    }
    return clipboard;
}

bool HoldsSnippet(const QClipboard& clipboard)
{
    // Checked first: while another program owns the clipboard our data is gone, and nothing
    // needs to ask that program what it holds.
    if (g_pSnippet.isNull())
        return false;
    const QMimeData* data = clipboard.mimeData();
    return data == g_pSnippet.data() || (data != nullptr && data->hasFormat(QString::fromLatin1(kSnippetFormat)));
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

bool SetSnippetText(QWidget* /*owner*/, const std::string& text)
{
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr)
        return false;
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    data->setData(QString::fromLatin1(kSnippetFormat), QByteArray());
    clipboard->setMimeData(data);
    g_pSnippet = data;
    return true;
}

bool WithdrawSnippet(QWidget* /*owner*/)
{
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr)
        return false;
    if (HoldsSnippet(*clipboard)) {
        clipboard->clear();
        return true;
    }
    // The learner may have kept a copy of the script there; it is theirs and stays. But it was
    // there before this step's code was offered, so it does not mean they came over to paste.
    g_setAside = clipboard->text();
    return true;
}

bool HasTextToPaste(QWidget* /*owner*/)
{
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr)
        return false;
    const QString text = clipboard->text();
    if (text.isEmpty())
        return false;
    return !g_setAside || *g_setAside != text || HoldsSnippet(*clipboard);
}

void SetClipboardAvailableForTesting(bool available)
{
    g_bAvailable = available;
}

} // namespace Clipboard
