#include "platform/qt/MessageBox.h"

#include <QMessageBox>
#include <QString>

#include <utility>

namespace MessageBox {
namespace {

// The application title, the caption of every box.
constexpr char kCaption[] = "MorsiloStudio";

Sink& TestSink()
{
    static Sink sink;
    return sink;
}

QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, QString::fromUtf8(kCaption), QString::fromStdString(text), buttons, parent);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void ShowWarning(QWidget* parent, const std::string& text)
{
    if (TestSink()) {
        TestSink()(Captured{"warning", text});
        return;
    }
    Show(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

Answer AskYesNo(QWidget* parent, const std::string& text)
{
    if (TestSink())
        return TestSink()(Captured{"question", text});
    // The questions ask before something is thrown away: a hasty Enter keeps it.
    const auto button = Show(parent, QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void ShowInformation(QWidget* parent, const std::string& text)
{
    if (TestSink()) {
        TestSink()(Captured{"information", text});
        return;
    }
    Show(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void SetSinkForTesting(Sink sink)
{
    TestSink() = std::move(sink);
}

} // namespace MessageBox
