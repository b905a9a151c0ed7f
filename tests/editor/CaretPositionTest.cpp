#include "editor/CaretPosition.h"
#include "editor/ScriptEditor.h"
#include "tests/editor/ViewFixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ColumnCase {
    const char* name;
    const char* line;
    int position;
    int column;
};

void PrintTo(const ColumnCase& row, std::ostream* out)
{
    *out << row.name;
}

class DisplayColumnTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(DisplayColumnTest, CountsColumnsAsTheFixedPitchFontShowsThem)
{
    const ColumnCase& row = GetParam();
    EXPECT_EQ(DisplayColumn(QString::fromUtf8(row.line), row.position), row.column);
}

INSTANTIATE_TEST_SUITE_P(Rows, DisplayColumnTest, ::testing::Values(
    ColumnCase{"empty_line", "", 0, 1},
    ColumnCase{"plain_letters", "abc", 2, 3},
    ColumnCase{"after_a_leading_tab", "\tmes", 1, 9},
    ColumnCase{"inside_a_tabbed_line", "\tmes", 4, 12},
    ColumnCase{"tab_after_two_letters_reaches_the_stop", "ab\tc", 3, 9},
    ColumnCase{"tab_right_at_a_stop_goes_a_whole_stop", "abcdefgh\tx", 9, 17},
    ColumnCase{"two_tabs", "\t\tx", 2, 17},
    ColumnCase{"japanese_is_two_columns", "日本", 1, 3},
    ColumnCase{"after_japanese", "日本", 2, 5},
    ColumnCase{"tab_after_japanese", "日\tx", 2, 9},
    ColumnCase{"half_width_katakana_is_one", "ｱｲ", 2, 3},
    ColumnCase{"full_width_letter_is_two", "ＡＢ", 1, 3},
    ColumnCase{"beyond_the_line_counts_to_its_end", "ab", 9, 3}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

using CaretTextTest = ViewFixture;

TEST_F(CaretTextTest, FollowsTheCaretThroughLinesWithTabsAndJapanese)
{
    m_view->setPlainText(QStringLiteral("*main\n\tE3DInit 0, -1\n日本語 x\n"));
    m_view->setFocus();
    const auto text = [this] { return CaretPositionText(m_view->textCursor()).toStdString(); };
    m_view->moveCursor(QTextCursor::Start);
    EXPECT_EQ(text(), "行 1, 列 1");
    QTest::keyClick(m_view.get(), Qt::Key_End);
    EXPECT_EQ(text(), "行 1, 列 6");
    QTest::keyClick(m_view.get(), Qt::Key_Down);
    QTest::keyClick(m_view.get(), Qt::Key_Home);
    EXPECT_EQ(text(), "行 2, 列 1");
    QTest::keyClick(m_view.get(), Qt::Key_Right);
    EXPECT_EQ(text(), "行 2, 列 9") << "past the tab";
    QTest::keyClick(m_view.get(), Qt::Key_End);
    EXPECT_EQ(text(), "行 2, 列 22");
    QTest::keyClick(m_view.get(), Qt::Key_Down);
    EXPECT_EQ(text(), "行 3, 列 9") << "at the end of a shorter line";
    QTest::keyClick(m_view.get(), Qt::Key_Left);
    EXPECT_EQ(text(), "行 3, 列 8");
    QTest::keyClick(m_view.get(), Qt::Key_Down);
    EXPECT_EQ(text(), "行 4, 列 1") << "the empty line after the last line break";
}

} // namespace
