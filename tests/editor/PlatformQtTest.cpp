#include "platform/qt/Clipboard.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/Shell.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The desktop's opener as the studio meets it: a fake xdg-open on the PATH that ends well or
// with an error, or none at all.
class DesktopOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_path = qgetenv("PATH");
        qputenv("PATH", m_folder.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("PATH", m_path); }

    void InstallOpener(int exitStatus)
    {
        QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The PATH holds this folder alone: the script names its answer file in full.
        script.write("#!/bin/sh\necho \"$1\" > '" + m_folder.filePath(QStringLiteral("asked")).toLocal8Bit() + "'\nexit "
                     + QByteArray::number(exitStatus) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Asked() const
    {
        QFile asked(m_folder.filePath(QStringLiteral("asked")));
        return asked.open(QIODevice::ReadOnly) ? QString::fromUtf8(asked.readAll()).trimmed() : QString();
    }

    QTemporaryDir m_folder;
    QByteArray m_path;
};

TEST_F(DesktopOpenerTest, AnOpenerThatEndsWithAnErrorIsAFailure)
{
    InstallOpener(3);
    QObject context;
    int failures = 0;
    Shell::OpenWithDesktop(QUrl::fromLocalFile(QStringLiteral("/tmp/help page.html")), &context, [&] { ++failures; });
    EXPECT_EQ(failures, 0) << "not before the opener has ended";
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, 5000));
    EXPECT_EQ(Asked(), QStringLiteral("/tmp/help page.html"));
}

TEST_F(DesktopOpenerTest, AnOpenerThatEndsWellIsNoFailure)
{
    InstallOpener(0);
    QObject context;
    int failures = 0;
    Shell::OpenWithDesktop(QUrl::fromLocalFile(QStringLiteral("/tmp/folder")), &context, [&] { ++failures; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Asked() == QStringLiteral("/tmp/folder"); }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(failures, 0);
}

TEST_F(DesktopOpenerTest, NoOpenerIsAFailureAtOnce)
{
    QObject context;
    int failures = 0;
    Shell::OpenWithDesktop(QUrl::fromLocalFile(QStringLiteral("/tmp/folder")), &context, [&] { ++failures; });
    EXPECT_EQ(failures, 1);
}

TEST_F(DesktopOpenerTest, AFailureAfterTheAskerHasGoneIsDropped)
{
    InstallOpener(3);
    int failures = 0;
    {
        QObject context;
        Shell::OpenWithDesktop(QUrl::fromLocalFile(QStringLiteral("/tmp/x")), &context, [&] { ++failures; });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Asked() == QStringLiteral("/tmp/x"); }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(failures, 0);
}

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
            m_details = box->detailedText();
            m_format = box->textFormat();
            m_width = box->width();
            box->button(answer)->click();
        });
        m_timer.start(0);
    }

    QString m_caption;
    QString m_text;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons m_buttons;
    QMessageBox::StandardButton m_default = QMessageBox::NoButton;
    QString m_details;
    Qt::TextFormat m_format = Qt::AutoText;
    int m_width = 0;

private:
    QTimer m_timer;
};

// A long message is cut in the box, which stays within the screen; the whole text is in the
// details, to read and copy. A message is plain text, whatever marks it holds.
TEST_F(MessageBoxTest, ALongMessageIsCutAndKeptWholeInTheDetails)
{
    struct Row {
        const char* name;
        std::string text;
    };
    const std::vector<Row> rows{
        {"one line of 200 KB", "1行目: " + std::string(200 * 1024, 'x')},
        {"many short lines", [] {
             std::string text;
             for (int i = 0; i < 5000; ++i)
                 text += "line " + std::to_string(i) + "\n";
             return text;
         }()},
    };
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    for (const Row& row : rows) {
        BoxAnswerer shown(QMessageBox::Ok);
        MessageBox::ShowWarning(nullptr, row.text, "スクリプトにエラーがあります");
        EXPECT_EQ(shown.m_details, QString::fromStdString(row.text)) << row.name;
        EXPECT_LT(shown.m_text.size(), 2000) << row.name;
        EXPECT_TRUE(shown.m_text.startsWith(QString::fromStdString(row.text.substr(0, 20)))) << row.name;
        EXPECT_TRUE(shown.m_text.endsWith(QStringLiteral("全文は「詳細を表示...」で見られます）"))) << row.name;
        EXPECT_LE(shown.m_width, screenWidth) << row.name;
    }
}

TEST_F(MessageBoxTest, AShortMessageIsShownWholeAsPlainTextInABoxWideEnoughForItsCaption)
{
    {
        BoxAnswerer shown(QMessageBox::Ok);
        const std::string title = "スクリプトにエラーがあります";
        MessageBox::ShowWarning(nullptr, "1行目: <b>x</b>", title);
        EXPECT_EQ(shown.m_text, QStringLiteral("1行目: <b>x</b>"));
        EXPECT_EQ(shown.m_details, QString());
        EXPECT_EQ(shown.m_format, Qt::PlainText);
        EXPECT_GT(shown.m_width, QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromStdString(title)) + 100);
    }

    // A text wider than the caption keeps its own width.
    const QString question = QStringLiteral("前回、保存されずに終了した作業があります。復元しますか？");
    BoxAnswerer asked(QMessageBox::No);
    MessageBox::AskYesNo(nullptr, question.toStdString());
    EXPECT_EQ(asked.m_text, question);
    EXPECT_GT(asked.m_width, QFontMetrics(QApplication::font()).horizontalAdvance(question));
}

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
