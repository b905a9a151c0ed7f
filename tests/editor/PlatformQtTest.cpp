#include "platform/qt/Clipboard.h"
#include "platform/qt/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clipboard::SetClipboardAvailableForTesting(true);
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(ClipboardTest, TextKeepsItsCrLfAndItsJapanese)
{
    const std::string snippet = "E3DInit\r\n; キャラクター\r\nstop\r\n";
    ASSERT_TRUE(Clipboard::SetClipboardText(nullptr, snippet));
    EXPECT_EQ(GetClipboardText(nullptr), snippet);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), snippet);
}

TEST_F(ClipboardTest, EmptiedOrTextlessClipboardGivesEmptyText)
{
    EXPECT_EQ(GetClipboardText(nullptr), "");
    ASSERT_TRUE(Clipboard::SetClipboardText(nullptr, "x"));
    ASSERT_TRUE(Clipboard::EmptyClipboard(nullptr));
    EXPECT_EQ(GetClipboardText(nullptr), "");
}

TEST_F(ClipboardTest, UnavailableClipboardFailsEveryOperation)
{
    ASSERT_TRUE(Clipboard::SetClipboardText(nullptr, "kept"));
    Clipboard::SetClipboardAvailableForTesting(false);
    EXPECT_EQ(GetClipboardText(nullptr), "");
    EXPECT_FALSE(Clipboard::SetClipboardText(nullptr, "new"));
    EXPECT_FALSE(Clipboard::EmptyClipboard(nullptr));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

class MessageBoxTest : public ::testing::Test {
protected:
    void TearDown() override { MessageBox::SetSinkForTesting(nullptr); }
};

TEST_F(MessageBoxTest, SinkReceivesEveryKindAndAnswersQuestions)
{
    std::vector<MessageBox::Captured> boxes;
    MessageBox::SetSinkForTesting([&](const MessageBox::Captured& box) {
        boxes.push_back(box);
        return MessageBox::Answer::No;
    });
    MessageBox::ShowWarning(nullptr, "hspcmp not found.");
    EXPECT_EQ(MessageBox::AskYesNo(nullptr, "続けますか"), MessageBox::Answer::No);
    MessageBox::ShowInformation(nullptr, "done");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].kind, "warning");
    EXPECT_EQ(boxes[0].text, "hspcmp not found.");
    EXPECT_EQ(boxes[1].kind, "question");
    EXPECT_EQ(boxes[1].text, "続けますか");
    EXPECT_EQ(boxes[2].kind, "information");
}

// Watches for the next modal message box, notes how it looked and presses a button on it.
class BoxAnswerer {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            m_caption = box->windowTitle();
            m_text = box->text();
            m_icon = box->icon();
            m_buttons = box->standardButtons();
            m_default = box->standardButton(box->defaultButton());
            box->button(answer)->click();
        });
        m_timer.start(0);
    }

    QString m_caption;
    QString m_text;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons m_buttons;
    QMessageBox::StandardButton m_default = QMessageBox::NoButton;

private:
    QTimer m_timer;
};

TEST_F(MessageBoxTest, WarningIsCaptionedWithTheApplicationAndHasOkOnly)
{
    BoxAnswerer shown(QMessageBox::Ok);
    MessageBox::ShowWarning(nullptr, "クリップボードが開けません");
    EXPECT_EQ(shown.m_caption, QStringLiteral("MorsiloStudio"));
    EXPECT_EQ(shown.m_text, QStringLiteral("クリップボードが開けません"));
    EXPECT_EQ(shown.m_icon, QMessageBox::Warning);
    EXPECT_EQ(shown.m_buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST_F(MessageBoxTest, QuestionReturnsTheButtonPressed)
{
    for (const auto& [button, answer] : {std::pair{QMessageBox::Yes, MessageBox::Answer::Yes},
                                         std::pair{QMessageBox::No, MessageBox::Answer::No}}) {
        BoxAnswerer shown(button);
        EXPECT_EQ(MessageBox::AskYesNo(nullptr, "?"), answer);
        EXPECT_EQ(shown.m_caption, QStringLiteral("MorsiloStudio"));
        EXPECT_EQ(shown.m_icon, QMessageBox::Warning);
        EXPECT_EQ(shown.m_buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(shown.m_default, QMessageBox::No) << "a hasty Enter must not throw work away";
    }
}

TEST_F(MessageBoxTest, InformationHasOkOnly)
{
    BoxAnswerer shown(QMessageBox::Ok);
    MessageBox::ShowInformation(nullptr, "done");
    EXPECT_EQ(shown.m_caption, QStringLiteral("MorsiloStudio"));
    EXPECT_EQ(shown.m_icon, QMessageBox::Information);
    EXPECT_EQ(shown.m_buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

} // namespace
