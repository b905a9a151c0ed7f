#include "platform/qt/MessageBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <utility>

namespace MessageBox {
namespace {

// The application title, the caption of every box.
constexpr char kCaption[] = "MorsiloStudio";
// The buttons of the question before unsaved work goes, whatever Qt's translations say.
constexpr char kSaveButton[] = "保存";
constexpr char kDiscardButton[] = "破棄";
constexpr char kCancelButton[] = "キャンセル";

// A box shows at most this much of its text; the whole of a longer one is in its details,
// where it can be read, selected and copied. A box as wide as its longest line would otherwise
// outgrow the screen (a runtime message can be hundreds of kilobytes).
constexpr qsizetype kMaxShownCharacters = 1500;
constexpr qsizetype kMaxShownLines = 25;
constexpr qsizetype kMaxShownLineLength = 80;
constexpr char kCutNote[] = "（長いので一部だけを表示しています。全文は「詳細を表示...」で見られます）";
// Room the window frame takes beside the caption: its icon and buttons.
constexpr int kCaptionFrameRoom = 120;
// Room left of the text in the box: its icon and margins.
constexpr int kCaptionIconRoom = 60;

Sink& TestSink()
{
    static Sink sink;
    return sink;
}

// The part of a long text that the box shows: its first lines, each cut to a length; empty
// when the text fits as it is.
QString ShownPart(const QString& text)
{
    const QStringList lines = text.split(u'\n');
    if (text.size() <= kMaxShownCharacters && lines.size() <= kMaxShownLines
        && std::all_of(lines.begin(), lines.end(), [](const QString& line) { return line.size() <= kMaxShownLineLength; }))
        return {};
    QStringList shown;
    qsizetype characters = 0;
    for (const QString& line : lines) {
        if (shown.size() >= kMaxShownLines || characters >= kMaxShownCharacters)
            break;
        QString part = line.size() > kMaxShownLineLength ? line.left(kMaxShownLineLength) + QStringLiteral("…") : line;
        characters += part.size() + 1;
        shown.append(part);
    }
    shown.append(QString::fromUtf8(kCutNote));
    return shown.join(u'\n');
}

// Every box: its text as plain text (a message holding "<b>" is no markup), a long text cut
// with the whole in the details, and wide enough for its caption, which the window manager
// would otherwise cut.
void Prepare(QMessageBox& box, const std::string& text, const std::string& title)
{
    const QString whole = QString::fromStdString(text);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(QString::fromStdString(title));
    const QString shown = ShownPart(whole);
    if (shown.isEmpty()) {
        box.setText(whole);
    } else {
        box.setText(shown);
        box.setDetailedText(whole);
    }
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The box takes the width its layout needs, and the label is most of it.
    const int captionWidth = QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + kCaptionFrameRoom;
    // Only ever wider: a minimum below the text's own width would clip the text.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label != nullptr && captionWidth - kCaptionIconRoom > label->sizeHint().width())
        label->setMinimumWidth(captionWidth - kCaptionIconRoom);
}

QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                 const std::string& title = kCaption)
{
    QMessageBox box(icon, QString(), QString(), buttons, parent);
    Prepare(box, text, title);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void ShowWarning(QWidget* parent, const std::string& text)
{
    if (TestSink()) {
        TestSink()(Captured{"warning", text, kCaption, {}});
        return;
    }
    Show(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowWarning(QWidget* parent, const std::string& text, const std::string& title)
{
    if (TestSink()) {
        TestSink()(Captured{"warning", text, title, {}});
        return;
    }
    Show(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok, title);
}

bool ShowWarningWithAction(QWidget* parent, const std::string& text, const std::string& action)
{
    if (TestSink())
        return TestSink()(Captured{"warning", text, kCaption, action}) == Answer::Yes;
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok, parent);
    Prepare(box, text, kCaption);
    QPushButton* actionButton = box.addButton(QString::fromStdString(action), QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == actionButton;
}

Answer AskYesNo(QWidget* parent, const std::string& text, Answer defaultAnswer)
{
    if (TestSink())
        return TestSink()(Captured{"question", text, kCaption, {}});
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::Yes | QMessageBox::No, parent);
    Prepare(box, text, kCaption);
    // Most questions ask before something is thrown away: a hasty Enter keeps it.
    box.setDefaultButton(defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    box.exec();
    // A box that the program's end closed was answered by nobody.
    if (box.clickedButton() == nullptr)
        return Answer::Cancel;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

Answer AskSaveDiscardCancel(QWidget* parent, const std::string& text)
{
    if (TestSink())
        return TestSink()(Captured{"save question", text, kCaption, {}});
    QMessageBox box(QMessageBox::Warning, QString(), QString(),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    Prepare(box, text, kCaption);
    box.button(QMessageBox::Save)->setText(QString::fromUtf8(kSaveButton));
    box.button(QMessageBox::Discard)->setText(QString::fromUtf8(kDiscardButton));
    box.button(QMessageBox::Cancel)->setText(QString::fromUtf8(kCancelButton));
    // A hasty Enter keeps the work.
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // A box that the program's end closed was answered by nobody: nothing goes.
    if (box.clickedButton() == nullptr)
        return Answer::Cancel;
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::Discard;
    default:
        return Answer::Cancel;
    }
}

void ShowInformation(QWidget* parent, const std::string& text)
{
    if (TestSink()) {
        TestSink()(Captured{"information", text, kCaption, {}});
        return;
    }
    Show(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void SetSinkForTesting(Sink sink)
{
    TestSink() = std::move(sink);
}

} // namespace MessageBox
