// The line a mistake was found on: selected, in view, with the focus, and marked in the gutter
// by a red cross until the text changes.

#include "editor/ArrowGutter.h"
#include "editor/ScriptEditor.h"
#include "editor/ScriptHighlighter.h"
#include "model/ScriptModel.h"
#include "tests/editor/Steps.h"
#include "tests/editor/ViewFixture.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>

#include <set>

namespace {

const QColor kMark(220, 0, 0);

using ErrorLineTest = ViewFixture;

// The rows of the gutter (by editor line) that hold pixels of the cross.
std::set<int> MarkedRows(const QImage& gutter, int lineHeight, int topY)
{
    std::set<int> rows;
    for (int y = 0; y < gutter.height(); ++y)
        for (int x = 0; x < gutter.width(); ++x)
            if (gutter.pixelColor(x, y) == kMark)
                rows.insert((y - topY) / lineHeight);
    return rows;
}

TEST_F(ErrorLineTest, TheLineIsSelectedShownFocusedAndMarked)
{
    struct Row {
        const char* name;
        int lines;
        int errorLine;  // counted from 1
    };
    const Row rows[] = {
        {"the first line", 10, 1},
        {"a line in the middle", 10, 6},
        {"a bad line far down a long script", 400, 350},
        {"the last line", 400, 400},
    };
    QApplication::setActiveWindow(m_view.get());
    for (const Row& row : rows) {
        m_view->setPlainText(NumberedLines(row.lines));
        m_view->clearFocus();
        ReportErrorAt(row.errorLine);
        Flush();
        const QTextCursor cursor = m_view->textCursor();
        EXPECT_EQ(cursor.selectedText(), QStringLiteral("line %1").arg(row.errorLine - 1)) << row.name;
        EXPECT_EQ(cursor.block().blockNumber(), row.errorLine - 1) << row.name;
        const int first = m_view->firstVisibleLine();
        const int visible = m_view->viewport()->height() / m_view->lineHeight();
        EXPECT_LE(first, row.errorLine - 1) << row.name;
        EXPECT_LT(row.errorLine - 1, first + visible) << row.name;
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_view->hasFocus(); })) << row.name;
        EXPECT_EQ(m_view->errorLine(), row.errorLine) << row.name;
        EXPECT_EQ(MarkedRows(GrabGutter(), m_view->lineHeight(), 0), (std::set<int>{row.errorLine - 1 - first}))
            << row.name;
    }
}

TEST_F(ErrorLineTest, TheMarkStaysWhileTheLearnerLooksAndGoesWithTheFirstChangeOfText)
{
    m_view->setPlainText(NumberedLines(60));
    ReportErrorAt(3);
    Flush();
    // Moving the caret, selecting, scrolling and colouring the text anew leave the mark.
    m_view->highlighter()->rehighlight();
    m_view->selectAll();
    ScrollTo(20);
    ScrollTo(0);
    Flush();
    EXPECT_EQ(m_view->errorLine(), 3);
    EXPECT_EQ(MarkedRows(GrabGutter(), m_view->lineHeight(), 0), (std::set<int>{2}));

    QTextCursor cursor(m_view->document()->findBlockByNumber(2));
    m_view->setTextCursor(cursor);
    QTest::keyClicks(m_view.get(), QStringLiteral("x"));
    Flush();
    EXPECT_EQ(m_view->errorLine(), 0);
    EXPECT_TRUE(MarkedRows(GrabGutter(), m_view->lineHeight(), 0).empty());

    // A new script is a change of text too.
    ReportErrorAt(5);
    m_view->setPlainText(QStringLiteral("stop"));
    EXPECT_EQ(m_view->errorLine(), 0);
}

TEST_F(ErrorLineTest, ALineTheTextNoLongerHasIsNeitherShownNorMarked)
{
    m_view->setPlainText(NumberedLines(5));
    QTextCursor caret(m_view->document());
    caret.setPosition(LineStart(1));
    m_view->setTextCursor(caret);
    for (const int line : {0, -3, 6, 1000}) {
        ReportErrorAt(line);
        EXPECT_EQ(m_view->errorLine(), 0) << line;
        EXPECT_EQ(m_view->textCursor().position(), LineStart(1)) << line;
    }
}

// The cross shows even where the step's red arrow points at the same line (beside the arrow),
// and beside a number too wide to leave room after it.
TEST_F(ErrorLineTest, TheMarkShowsBesideTheArrowAndBesideAWideNumber)
{
    m_view->setPlainText(NumberedLines(150));
    Record({kTemplateStep});
    m_view->showLastStep();
    const int arrowLine = static_cast<int>(m_model.LastStep().line);
    ReportErrorAt(arrowLine + 1);
    Flush();
    const int first = m_view->firstVisibleLine();
    EXPECT_EQ(MarkedRows(GrabGutter(), m_view->lineHeight(), 0), (std::set<int>{arrowLine - first}));

    ReportErrorAt(120);
    Flush();
    const QImage gutter = GrabGutter();
    const std::set<int> rows = MarkedRows(gutter, m_view->lineHeight(), 0);
    EXPECT_EQ(rows, (std::set<int>{119 - m_view->firstVisibleLine()}));
    for (int y = 0; y < gutter.height(); ++y)
        EXPECT_NE(gutter.pixelColor(ArrowGutter::kWidth + m_gutter->extraWidth() - 1, y), kMark)
            << "the cross stays inside the strip, y " << y;
}

} // namespace
