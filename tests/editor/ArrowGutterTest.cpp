#include "editor/ArrowGutter.h"
#include "editor/ScriptEditor.h"
#include "model/ScriptModel.h"
#include "tests/editor/Steps.h"
#include "tests/editor/ViewFixture.h"

#include <QScrollBar>
#include <QTextCursor>

#include <array>
#include <optional>
#include <ostream>
#include <set>
#include <string>

namespace {

const QColor kGrey(200, 200, 200);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 160, 0);
const QColor kBlue(0, 0, 255);

using ArrowGutterTest = ViewFixture;

// The arrow beside a line 16 pixels high drawn at y 0, columns 12 to 29: the outline of
// (12,4) (19,4) (19,1) (27,8) (19,15) (19,12) (12,12) and everything inside it, mirrored
// exactly about its middle row.
constexpr std::array<const char*, 16> kArrow16{
    "..................", //  0
    ".......#..........", //  1
    ".......##.........", //  2
    ".......###........", //  3
    "############......", //  4
    "#############.....", //  5
    "##############....", //  6
    "###############...", //  7
    "################..", //  8
    "###############...", //  9
    "##############....", // 10
    "#############.....", // 11
    "############......", // 12
    ".......###........", // 13
    ".......##.........", // 14
    ".......#..........", // 15
};

TEST_F(ArrowGutterTest, ArrowCoversExactlyItsOutlineAndInterior)
{
    m_view->setPlainText(NumberedLines(5));
    Record({kTemplateStep});
    m_gutter->setLineHeight(16);
    m_view->repaintGutter();
    const QImage image = GrabGutter();
    for (int y = 0; y < 16; ++y)
        for (int x = 12; x < 30; ++x)
            EXPECT_EQ(image.pixelColor(x, y), kArrow16[static_cast<std::size_t>(y)][x - 12] == '#' ? kRed : kGrey)
                << "pixel " << x << ", " << y;
    // The next line has its number only.
    for (int y = 16; y < 32; ++y)
        for (int x = 12; x < 30; ++x)
            EXPECT_EQ(image.pixelColor(x, y), kGrey) << "pixel " << x << ", " << y;
}

TEST_F(ArrowGutterTest, EmptyHistoryShowsTheGreyStripOnly)
{
    m_view->setPlainText(NumberedLines(50));
    m_view->repaintGutter();
    const QImage image = GrabGutter();
    // The grey strip, then the editor's black up to the text, where the marks would stand.
    ASSERT_EQ(image.width(), 35);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), x < 30 ? kGrey : QColor(Qt::black)) << "pixel " << x << ", " << y;
}

struct WidthCase {
    const char* name;
    int lines;
    int digitsBeyondTwo;
};

void PrintTo(const WidthCase& row, std::ostream* out)
{
    *out << row.name;
}

class GutterWidthTest : public ViewFixture, public ::testing::WithParamInterface<WidthCase> {};

// Up to 99 lines the strip and the text keep their places; each digit more widens the strip by
// what the digit needs, the text moves right by as much and the arrow with it, so that the last
// line's number is never cut and the arrow covers no more of it than of a two-digit number.
TEST_P(GutterWidthTest, TheStripGrowsWithTheDigitsOfTheLastLine)
{
    const WidthCase& row = GetParam();
    m_view->setPlainText(NumberedLines(row.lines));
    Record({kTemplateStep});
    Flush();
    const QFontMetrics metrics(m_gutter->font());
    int widest = 0;
    for (const QChar digit : QStringLiteral("0123456789"))
        widest = std::max(widest, metrics.horizontalAdvance(digit));
    const int extra = row.digitsBeyondTwo * widest;
    EXPECT_EQ(m_gutter->extraWidth(), extra);
    const QRect client = m_view->contentsRect();
    EXPECT_EQ(m_gutter->geometry(), QRect(client.left(), client.top(), 35 + extra, m_view->viewport()->height()));
    EXPECT_EQ(m_view->viewport()->x() - client.left(), 35 + extra);

    const QString last = QString::number(row.lines);
    const int numberEnd = 1 + metrics.horizontalAdvance(last);
    const int arrowLeft = 12 + extra;
    EXPECT_LE(numberEnd, 30 + extra) << "the number fits the strip";
    EXPECT_LE(numberEnd - arrowLeft, 1 + 2 * widest - 12) << "no more hidden than of two digits";

    // The arrow (at the top line) has moved with the strip: its left column and its tip.
    m_view->repaintGutter();
    const QImage image = GrabGutter();
    const int h = m_gutter->lineHeight();
    EXPECT_EQ(image.pixelColor(arrowLeft, h / 2), kRed);
    EXPECT_NE(image.pixelColor(arrowLeft - 1, h / 2), kRed);
    EXPECT_EQ(image.pixelColor(27 + extra, h / 2), kRed);
    EXPECT_NE(image.pixelColor(28 + extra, h / 2), kRed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GutterWidthTest,
    ::testing::Values(WidthCase{"one_line", 1, 0}, WidthCase{"ninety_nine_lines", 99, 0},
                      WidthCase{"a_hundred_lines", 100, 1}, WidthCase{"nine_hundred_and_ninety_nine_lines", 999, 1},
                      WidthCase{"thirty_thousand_lines", 29881, 3}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

// Lines going and coming move the text only when the digits of the last line change.
TEST_F(ArrowGutterTest, TheStripNarrowsAgainWhenTheScriptShrinks)
{
    m_view->setPlainText(NumberedLines(100));
    Flush();
    const int wide = m_gutter->extraWidth();
    ASSERT_GT(wide, 0);
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    Flush();
    ASSERT_EQ(m_view->lineCount(), 99);
    EXPECT_EQ(m_gutter->extraWidth(), 0);
    EXPECT_EQ(m_view->viewport()->x() - m_view->contentsRect().left(), 35);
    EXPECT_EQ(m_gutter->width(), 35);
}

TEST_F(ArrowGutterTest, NumbersStartAtTheFirstVisibleLinePlusOne)
{
    // Tall enough that line 20 is also visible without scrolling.
    m_view->resize(400, 30 * m_gutter->lineHeight());
    m_view->setPlainText(NumberedLines(100));
    Record({kHomePage});
    const int h = m_gutter->lineHeight();
    const auto band = [h](const QImage& image, int line) { return image.copy(0, line * h, 12, h); };

    m_view->repaintGutter();
    const QImage unscrolled = GrabGutter();
    ScrollTo(20);
    ASSERT_EQ(m_view->firstVisibleLine(), 20);
    const QImage scrolled = GrabGutter();

    EXPECT_EQ(band(scrolled, 0), band(unscrolled, 20)) << "number 21 at the top";
    EXPECT_EQ(band(scrolled, 1), band(unscrolled, 21)) << "number 22 below it";
    EXPECT_NE(band(scrolled, 0), band(unscrolled, 0)) << "not the number 1";
}

// Number of lines whose band holds a white text cell.
int NumbersShown(const QImage& image, int h)
{
    int shown = 0;
    for (int top = 0; top < image.height(); top += h) {
        bool white = false;
        for (int y = top; y < std::min(top + h, image.height()) && !white; ++y)
            for (int x = 0; x < image.width() && !white; ++x)
                white = image.pixelColor(x, y) == QColor(Qt::white);
        shown += white ? 1 : 0;
    }
    return shown;
}

struct StripCase {
    const char* name;
    int halfLines; // strip height in half line heights
    int numbers;
};

void PrintTo(const StripCase& row, std::ostream* out)
{
    *out << row.name;
}

class StripHeightTest : public ViewFixture, public ::testing::WithParamInterface<StripCase> {};

TEST_P(StripHeightTest, OnlyLinesThatFitWhollyAreNumbered)
{
    const StripCase& row = GetParam();
    m_view->setPlainText(NumberedLines(50));
    Record({kHomePage});
    const int h = m_gutter->lineHeight();
    const int frames = m_view->height() - m_view->viewport()->height();
    m_view->resize(400, row.halfLines * h / 2 + frames);
    Flush();
    ASSERT_EQ(m_gutter->height(), row.halfLines * h / 2);
    m_view->repaintGutter();
    EXPECT_EQ(NumbersShown(GrabGutter(), h), row.numbers);
}

INSTANTIATE_TEST_SUITE_P(Rows, StripHeightTest,
    ::testing::Values(
        StripCase{"half a line still shows the first", 1, 1},
        StripCase{"two and a half lines show two", 5, 2},
        StripCase{"exactly three lines show three", 6, 3}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return "halves_" + std::to_string(info.param.halfLines); });

struct ArrowCase {
    const char* name;
    std::vector<Edit> edits;
    int textLines;
    int firstVisible;
    std::optional<QColor> colour;
    std::set<int> bands; // visible rows, counted from the top of the strip, that carry an arrow
};

void PrintTo(const ArrowCase& row, std::ostream* out)
{
    *out << row.name;
}

class ArrowPlacementTest : public ViewFixture, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowPlacementTest, ArrowsBesideTheStepsLinesOnly)
{
    const ArrowCase& row = GetParam();
    m_view->setPlainText(NumberedLines(row.textLines));
    Record(row.edits);
    ScrollTo(row.firstVisible);
    ASSERT_EQ(m_view->firstVisibleLine(), row.firstVisible);
    m_view->repaintGutter();
    const QImage image = GrabGutter();
    const int h = m_gutter->lineHeight();
    for (int band = 0; (band + 1) * h <= image.height(); ++band) {
        const int top = band * h;
        if (row.bands.count(band) != 0) {
            EXPECT_EQ(image.pixelColor(21, top + h / 2), *row.colour) << "band " << band;
            continue;
        }
        for (int y = top; y < top + h; ++y)
            for (int x = 12; x < 28; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                ASSERT_TRUE(pixel != kRed && pixel != kGreen && pixel != kBlue) << "band " << band << " pixel " << x << ", " << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ArrowPlacementTest,
    ::testing::Values(
        ArrowCase{"add_red_beside_its_line", {kAddCharacter}, 100, 20, kRed, {3}},
        ArrowCase{"add_at_the_top", {kTemplateStep}, 100, 0, kRed, {0}},
        ArrowCase{"modify_green_beside_both_lines", {kAddCharacter, ModifyPosition(2)}, 100, 20, kGreen, {8, 9}},
        ArrowCase{"delete_starting_above_the_first_visible_line", {kAddCharacter, DeleteCharacter(8)}, 100, 25, kBlue, {0, 1, 2, 3, 4, 5}},
        ArrowCase{"menu_step_numbers_only", {kAddCharacter, kAdditionMenu}, 100, 20, std::nullopt, {}},
        ArrowCase{"step_line_past_the_text", {kAddCharacter}, 10, 0, std::nullopt, {}},
        ArrowCase{"modify_of_no_lines", {kAddCharacter, ModifyPosition(0)}, 100, 20, std::nullopt, {}}),
    [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

TEST_F(ArrowGutterTest, PaintingLeavesTheModelAndTheEditorAlone)
{
    m_view->setPlainText(NumberedLines(60));
    Record({kAddCharacter, DeleteCharacter(3)});
    ScrollTo(10);
    const auto history = m_model.History();
    const int caret = m_view->textCursor().position();
    m_view->repaintGutter();
    [[maybe_unused]] const QImage painted = GrabGutter();
    EXPECT_EQ(m_model.History(), history);
    EXPECT_EQ(m_view->firstVisibleLine(), 10);
    EXPECT_EQ(m_view->textCursor().position(), caret);
}

} // namespace
