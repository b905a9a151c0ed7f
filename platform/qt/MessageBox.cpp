#include "platform/qt/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <utility>

namespace MessageBox {
namespace {

// The application title, the caption of every box.
constexpr char kCaption[] = "MorsiloStudio";
// The buttons of the question before unsaved work goes, whatever Qt's translations say.
constexpr char kSaveButton[] = "保存";
constexpr char kDiscardButton[] = "破棄";
constexpr char kCancelButton[] = "キャンセル";

Sink& TestSink()
{
    static Sink sink;
    return sink;
}

QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                 const std::string& title = kCaption)
{
    QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(text), buttons, parent);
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
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kCaption), QString::fromStdString(text), QMessageBox::Ok,
                    parent);
    QPushButton* actionButton = box.addButton(QString::fromStdString(action), QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == actionButton;
}

Answer AskYesNo(QWidget* parent, const std::string& text, Answer defaultAnswer)
{
    if (TestSink())
        return TestSink()(Captured{"question", text, kCaption, {}});
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kCaption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, parent);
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
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kCaption), QString::fromStdString(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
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
