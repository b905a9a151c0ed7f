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

// What the program knows of the clipboard beyond its content. It belongs to the application's
// clipboard object and goes with it, so no state outlives the application or is shared by two
// of them (a test that makes its own), and there is no static to reset between tests.
class ClipboardState : public QObject {
public:
    explicit ClipboardState(QClipboard* clipboard)
        : QObject(clipboard)
    {
        setObjectName(QString::fromLatin1(kStateName));
        // Whatever is put on the clipboard later is new text, whoever puts it there.
        QObject::connect(clipboard, &QClipboard::dataChanged, this, [this] { setAside.reset(); });
    }

    static constexpr char kStateName[] = "morsilo-clipboard-state";

    bool available = true;
    // The data of the last snippet put on the clipboard. The clipboard owns it and deletes it
    // as soon as anything else takes its place, which leaves the pointer null.
    QPointer<QMimeData> snippet;
    // The learner's own text that was on the clipboard when a snippet was last withdrawn.
    std::optional<QString> setAside;
};

// The state of the application's clipboard, made the first time it is asked for; null
// without an application.
ClipboardState* StateOf()
{
    if (QGuiApplication::instance() == nullptr)
        return nullptr;
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* state = clipboard->findChild<ClipboardState*>(QString::fromLatin1(ClipboardState::kStateName),
                                                        Qt::FindDirectChildrenOnly);
    return state != nullptr ? state : new ClipboardState(clipboard);
}

// The system clipboard, or null when there is none to use.
QClipboard* SystemClipboard()
{
    const ClipboardState* state = StateOf();
    if (state == nullptr || !state->available)
        return nullptr;
    return QGuiApplication::clipboard();
}

bool HoldsSnippet(const QClipboard& clipboard)
{
    // Checked first: while another program owns the clipboard our data is gone, and nothing
    // needs to ask that program what it holds.
    const ClipboardState* state = StateOf();
    if (state == nullptr || state->snippet.isNull())
        return false;
    const QMimeData* data = clipboard.mimeData();
    return data == state->snippet.data() || (data != nullptr && data->hasFormat(QString::fromLatin1(kSnippetFormat)));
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
    StateOf()->snippet = data;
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
    StateOf()->setAside = clipboard->text();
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
    const std::optional<QString>& setAside = StateOf()->setAside;
    return !setAside || *setAside != text || HoldsSnippet(*clipboard);
}

void SetClipboardAvailableForTesting(bool available)
{
    if (ClipboardState* state = StateOf())
        state->available = available;
}

} // namespace Clipboard
