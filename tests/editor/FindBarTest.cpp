#include "editor/ScriptEditor.h"
#include "editor/EditorTexts.h"
#include "editor/FindBar.h"
#include "editor/ScriptColumn.h"
#include "model/ScriptModel.h"
#include "studio/StudioCore.h"
#include "support/TemporaryFolder.h"
#include "platform/qt/FilledText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Three lines, each with "hello" in another letter case.
const QString kScript = QStringLiteral("mes \"Hello\"\nMES hello ; hello\nmes HELLO");

struct Match {
    int line;
    int column;
    friend bool operator==(const Match&, const Match&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Match& m)
    {
        return out << "line " << m.line << " column " << m.column;
    }
};

class FindBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_column = std::make_unique<ScriptColumn>(m_core);
        m_column->resize(500, 300);
        m_column->show();
        QApplication::setActiveWindow(m_column.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_column.get()));
        Editor()->setPlainText(kScript);
        Editor()->setFocus();
    }

    ScriptEditor* Editor() const { return m_column->editor(); }
    FindBar* Bar() const { return m_column->findBar(); }

    // Where the editor's selection starts, or nothing when it selects nothing.
    std::optional<Match> Selected() const
    {
        const QTextCursor cursor = Editor()->textCursor();
        if (!cursor.hasSelection())
            return std::nullopt;
        const QTextBlock block = Editor()->document()->findBlock(cursor.selectionStart());
        return Match{block.blockNumber(), cursor.selectionStart() - block.position()};
    }

    void Search(const char* text, bool matchCase)
    {
        Bar()->open();
        Bar()->matchCaseBox()->setChecked(matchCase);
        Bar()->textField()->setText(QString::fromUtf8(text));
        Editor()->moveCursor(QTextCursor::Start);
    }

    TemporaryFolder m_pages;
    StudioCore m_core{m_pages.Path().string(), m_pages.Path().string()};
    std::unique_ptr<ScriptColumn> m_column;
};

struct FindCase {
    const char* name;
    const char* text;
    bool matchCase;
    bool forwards;
    std::vector<Match> matches; // the selections of successive finds from the script's start
    bool wraps;                 // the last find went round past the end
};

void PrintTo(const FindCase& row, std::ostream* out)
{
    *out << row.name;
}

class FindDirectionTest : public FindBarTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindDirectionTest, FindsEachMatchInTurnAndGoesOnFromTheOtherEnd)
{
    const FindCase& row = GetParam();
    Search(row.text, row.matchCase);
    for (std::size_t i = 0; i < row.matches.size(); ++i) {
        EXPECT_TRUE(row.forwards ? Bar()->findNext() : Bar()->findPrevious()) << "find " << i;
        EXPECT_EQ(Selected(), row.matches[i]) << "find " << i;
    }
    const char* wrapped = row.forwards ? kFindWrappedToTop : kFindWrappedToBottom;
    EXPECT_EQ(Bar()->message() == QString::fromUtf8(wrapped), row.wraps) << Bar()->message().toStdString();
    EXPECT_EQ(Editor()->toPlainText(), kScript) << "finding changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Rows, FindDirectionTest, ::testing::Values(
    FindCase{"forwards_any_case", "hello", false, true, {{0, 5}, {1, 4}, {1, 12}, {2, 4}}, false},
    FindCase{"forwards_any_case_round_the_end", "hello", false, true, {{0, 5}, {1, 4}, {1, 12}, {2, 4}, {0, 5}}, true},
    FindCase{"forwards_matching_case", "hello", true, true, {{1, 4}, {1, 12}, {1, 4}}, true},
    FindCase{"forwards_matching_upper_case", "HELLO", true, true, {{2, 4}}, false},
    FindCase{"backwards_any_case_from_the_start_goes_round", "hello", false, false, {{2, 4}, {1, 12}, {1, 4}, {0, 5}}, false},
    FindCase{"backwards_matching_case", "Hello", true, false, {{0, 5}, {0, 5}}, true}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST_F(FindBarTest, BackwardsRoundTheStartSaysSo)
{
    Search("hello", false);
    EXPECT_TRUE(Bar()->findPrevious());
    EXPECT_EQ(Bar()->message(), QString::fromUtf8(kFindWrappedToBottom)) << "from the start, backwards goes round";
    EXPECT_EQ(Selected(), (Match{2, 4}));
    EXPECT_TRUE(Bar()->findPrevious());
    EXPECT_TRUE(Bar()->message().isEmpty());
}

TEST_F(FindBarTest, ATextNotThereIsSaidAndTheSelectionStays)
{
    Search("hello", false);
    ASSERT_TRUE(Bar()->findNext());
    Bar()->textField()->setText(QStringLiteral("goodbye"));
    EXPECT_FALSE(Bar()->findNext());
    EXPECT_FALSE(Bar()->findPrevious());
    EXPECT_EQ(Bar()->message(), FilledText(kFindNotFound, {QStringLiteral("goodbye")}));
    EXPECT_EQ(Selected(), (Match{0, 5}));
}

// Every message is read whole, at the column's narrowest width and at a usual one: it wraps on
// a line of its own under the controls instead of being cut.
TEST_F(FindBarTest, MessagesAreShownWholeAtTheColumnsWidths)
{
    const std::vector<std::pair<const char*, QString>> searches{
        {"wrapped forward", QStringLiteral("HELLO")},
        {"not found, long text", QStringLiteral("E3DLoadMQOFileAsGroundAndSomethingLonger")},
    };
    for (const int width : {Editor()->widthForColumns(40), 500}) {
        m_column->resize(width, 300);
        for (const auto& [name, text] : searches) {
            Bar()->open();
            Bar()->textField()->setText(text);
            Editor()->moveCursor(QTextCursor::End);
            Bar()->findNext();
            QApplication::processEvents();
            const QString message = Bar()->message();
            ASSERT_FALSE(message.isEmpty()) << name;
            auto* label = Bar()->findChild<QLabel*>(QStringLiteral("findMessage"));
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->isVisible()) << name;
            EXPECT_LE(label->geometry().right(), Bar()->width()) << name << " at " << width;
            // The label's area holds the whole text, broken into lines where it must be.
            const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->contentsRect().width(), 10000),
                                                                   Qt::TextWordWrap, message);
            EXPECT_LE(needed.height(), label->contentsRect().height()) << name << " at " << width;
            EXPECT_LE(needed.width(), label->contentsRect().width()) << name << " at " << width;
        }
    }
    // Nothing to say: the message's line goes.
    Bar()->textField()->setText(QStringLiteral("hello"));
    Editor()->moveCursor(QTextCursor::Start);
    Bar()->findNext();
    EXPECT_TRUE(Bar()->message().isEmpty());
    EXPECT_FALSE(Bar()->findChild<QLabel*>(QStringLiteral("findMessage"))->isVisible());
}

TEST_F(FindBarTest, CtrlFOpenedBarTakesTheKeyboardAndEscGivesItBack)
{
    Bar()->open();
    EXPECT_TRUE(Bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Bar()->textField());
    // Under the editor, across its whole width.
    EXPECT_GE(Bar()->y(), Editor()->geometry().bottom());
    EXPECT_EQ(Bar()->width(), Editor()->width());

    QTest::keyClicks(Bar()->textField(), QStringLiteral("HELLO"));
    EXPECT_EQ(Selected(), (Match{0, 5})) << "found as it is typed";
    QTest::keyClick(Bar()->textField(), Qt::Key_Return);
    EXPECT_EQ(Selected(), (Match{1, 4})) << "Enter finds the next";
    QTest::keyClick(Bar()->textField(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (Match{0, 5})) << "Shift+Enter the previous";

    QTest::keyClick(Bar()->textField(), Qt::Key_Escape);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Editor());
    EXPECT_EQ(Editor()->toPlainText(), kScript) << "no key typed into the bar reached the script";
    EXPECT_EQ(Selected(), (Match{0, 5})) << "the match stays selected";
}

TEST_F(FindBarTest, TheCloseButtonClosesToo)
{
    Bar()->open();
    QTest::mouseClick(Bar()->findChild<QWidget*>(QStringLiteral("findClose")), Qt::LeftButton);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Editor());
}

TEST_F(FindBarTest, ASelectedWordBecomesTheTextButSelectedLinesDoNot)
{
    QTextCursor cursor(Editor()->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    Editor()->setTextCursor(cursor);
    Bar()->open();
    EXPECT_EQ(Bar()->textField()->text(), QStringLiteral("MES hello"));
    EXPECT_TRUE(Bar()->textField()->hasSelectedText()) << "typing replaces it";
    Bar()->closeBar();

    // The lines of a step, selected whole with their line break, are no text to find.
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor);
    Editor()->setTextCursor(cursor);
    Bar()->open();
    EXPECT_EQ(Bar()->textField()->text(), QStringLiteral("MES hello"));
}

} // namespace

// The clear button is made when the bar first shows: whichever way it shows, the button is
// there and empties the text.
struct ShowingCase {
    const char* name;
    void (*show)(FindBar* bar);
};

class FindBarShowing : public FindBarTest, public ::testing::WithParamInterface<ShowingCase> {};

TEST_P(FindBarShowing, TheTextHasAWorkingClearButton)
{
    GetParam().show(Bar());
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_TRUE(Bar()->textField()->isClearButtonEnabled());
    Bar()->textField()->setText(QStringLiteral("HELLO"));
    // Qt names the clear button's action so; the button is the widget that shows it.
    auto* clear = Bar()->textField()->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"));
    ASSERT_NE(clear, nullptr);
    QWidget* button = nullptr;
    for (QObject* shown : clear->associatedObjects()) {
        if (auto* widget = qobject_cast<QWidget*>(shown); widget != nullptr && widget->parent() == Bar()->textField())
            button = widget;
    }
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(Bar()->textField()->text().isEmpty());
}

const ShowingCase kShowingCases[] = {
    {"Opened", [](FindBar* bar) { bar->open(); }},
    {"Shown", [](FindBar* bar) { bar->show(); }},
    {"OpenedClosedAndOpenedAgain",
     [](FindBar* bar) {
         bar->open();
         bar->closeBar();
         bar->open();
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, FindBarShowing, ::testing::ValuesIn(kShowingCases),
                         [](const ::testing::TestParamInfo<ShowingCase>& info) { return std::string(info.param.name); });
