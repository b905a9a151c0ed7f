#include "editor/ScriptEditor.h"
#include "platform/qt/MessageBox.h"
#include "tests/editor/ViewFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include <vector>

namespace {

constexpr int kLimit = 1048575;

// A text of the given length in lines of 64 characters, the caret at its end.
class TextLimitTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        MessageBox::SetSinkForTesting([this](const MessageBox::Captured& box) {
            m_boxes.push_back(box);
            return MessageBox::Answer::No;
        });
    }
    void TearDown() override
    {
        MessageBox::SetSinkForTesting(nullptr);
        ViewFixture::TearDown();
    }

    // The messages the editor gave, once it has had its turn to give them.
    std::vector<MessageBox::Captured> Boxes()
    {
        QApplication::processEvents();
        return m_boxes;
    }

    std::vector<MessageBox::Captured> m_boxes;

    void Fill(int length)
    {
        QString text(length, u'x');
        for (int i = 63; i < length; i += 64)
            text[i] = u'\n';
        m_view->setPlainText(text);
        m_view->moveCursor(QTextCursor::End);
    }

    int Length() const { return m_view->document()->characterCount() - 1; }

    void Paste(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        m_view->paste();
    }
};

TEST_F(TextLimitTest, TheLimitIsOneCharacterShortOfAMebibyte)
{
    EXPECT_EQ(ScriptEditor::kTextLimit, kLimit);
}

TEST_F(TextLimitTest, TypingStopsAtTheLimit)
{
    Fill(kLimit - 1);
    QTest::keyClick(m_view.get(), Qt::Key_A);
    EXPECT_EQ(Length(), kLimit) << "the last character that fits";
    QTest::keyClick(m_view.get(), Qt::Key_B);
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    QTest::keyClick(m_view.get(), Qt::Key_Tab);
    EXPECT_EQ(Length(), kLimit);
    EXPECT_TRUE(m_view->toPlainText().endsWith(u'a'));

    // Room made by deleting can be used again; keys that insert nothing still work.
    QTest::keyClick(m_view.get(), Qt::Key_Backspace);
    QTest::keyClick(m_view.get(), Qt::Key_C);
    QTest::keyClick(m_view.get(), Qt::Key_Left);
    EXPECT_EQ(Length(), kLimit);
    EXPECT_TRUE(m_view->toPlainText().endsWith(u'c'));
    EXPECT_EQ(m_view->textCursor().position(), kLimit - 1);
}

TEST_F(TextLimitTest, InputMethodTextStopsAtTheLimit)
{
    Fill(kLimit - 2);
    QInputMethodEvent tooLong;
    tooLong.setCommitString(QStringLiteral("日本語"));
    QApplication::sendEvent(m_view.get(), &tooLong);
    EXPECT_EQ(Length(), kLimit - 2);
    QInputMethodEvent fits;
    fits.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(m_view.get(), &fits);
    EXPECT_EQ(Length(), kLimit);
    EXPECT_TRUE(m_view->toPlainText().endsWith(QStringLiteral("日本")));
}

TEST_F(TextLimitTest, TypingOverASelectionReplacesIt)
{
    Fill(kLimit);
    m_view->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    QTest::keyClick(m_view.get(), Qt::Key_Z);
    EXPECT_EQ(Length(), kLimit);
    EXPECT_TRUE(m_view->toPlainText().endsWith(u'z'));
}

TEST_F(TextLimitTest, APasteThatWouldPassTheLimitIsRefusedWholeAndSaysWhy)
{
    Fill(kLimit - 4);
    const QString before = m_view->toPlainText();
    Paste(QStringLiteral("abcde"));
    EXPECT_EQ(m_view->toPlainText(), before);
    const std::vector<MessageBox::Captured> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "貼り付けられませんでした。スクリプトは 1,048,575 文字までです。貼り付けようとした文字は 5 文字で、"
                             "いまのスクリプトにはあと 4 文字しか入りません。");
    m_boxes.clear();

    // CR LF is one line break in the text: "ab\r\nc" takes four characters, which fit.
    Paste(QStringLiteral("ab\r\nc"));
    EXPECT_EQ(Length(), kLimit);
    EXPECT_TRUE(m_view->toPlainText().endsWith(QStringLiteral("ab\nc")));
}

TEST_F(TextLimitTest, APasteOverASelectionCountsWhatItReplaces)
{
    Fill(kLimit);
    m_view->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    m_view->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    Paste(QStringLiteral("pq"));
    EXPECT_EQ(Length(), kLimit);
    EXPECT_TRUE(m_view->toPlainText().endsWith(QStringLiteral("pq")));
}

TEST_F(TextLimitTest, DroppedTextObeysTheLimitToo)
{
    Fill(kLimit - 1);
    QMimeData data;
    data.setText(QStringLiteral("dropped"));
    QDragEnterEvent enter(QPoint(100, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &enter);
    QDropEvent drop(QPointF(100, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &drop);
    EXPECT_EQ(Length(), kLimit - 1);
    EXPECT_EQ(Boxes().size(), 1u) << "the drop is refused with its reason";
}

TEST_F(TextLimitTest, ALongerTextGivenToThePaneIsNotCut)
{
    Fill(kLimit + 100);
    EXPECT_EQ(Length(), kLimit + 100);
    QTest::keyClick(m_view.get(), Qt::Key_A);
    Paste(QStringLiteral("b"));
    EXPECT_EQ(Length(), kLimit + 100);
    QTest::keyClick(m_view.get(), Qt::Key_Backspace);
    EXPECT_EQ(Length(), kLimit + 99);
}

} // namespace
