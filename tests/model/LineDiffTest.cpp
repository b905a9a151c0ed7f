// The line diff under the script check: how texts are cut into lines, and the runs it finds.

#include "model/LineDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using LineDiff::Hunk;
using Lines = std::vector<std::string_view>;

TEST(LineDiffTest, LinesAreComparedWithoutTheirEndsAndTrailingBlanks)
{
    using namespace std::string_view_literals;
    struct Row {
        const char* name;
        std::string_view text;
        Lines lines;
    };
    const Row rows[] = {
        {"empty", "", {}},
        {"one line without a line end", "end", {"end"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"a lone CR ends a line", "a\rb", {"a", "b"}},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"empty lines count", "\n\na\n", {"", "", "a"}},
        {"a CR LF at the very end", "a\r\n", {"a"}},
        {"a lone CR at the very end", "a\r", {"a"}},
        {"CR CR LF is an empty line in between", "a\r\r\nb", {"a", "", "b"}},
        {"trailing blanks and tabs", "\tE3DInit 0 \t \r\n  \t\n", {"\tE3DInit 0", ""}},
        {"leading blanks stay", "  a", {"  a"}},
        {"a NUL byte is part of a line", "a\0b\nc"sv, {"a\0b"sv, "c"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LineDiff::ComparableLines(row.text), row.lines) << row.name;

    Lines trailing{"a", "", "b", "", ""};
    LineDiff::DropTrailingEmptyLines(trailing);
    EXPECT_EQ(trailing, (Lines{"a", "", "b"}));
}

TEST(LineDiffTest, RunsOfDifferingLines)
{
    struct Row {
        const char* name;
        Lines left;
        Lines right;
        std::vector<Hunk> hunks;
    };
    const Row rows[] = {
        {"equal", {"a", "b"}, {"a", "b"}, {}},
        {"both empty", {}, {}, {}},
        {"all added", {"a", "b"}, {}, {{0, 2, 0, 0}}},
        {"all missing", {}, {"a"}, {{0, 0, 0, 1}}},
        {"a line added in the middle", {"a", "x", "b"}, {"a", "b"}, {{1, 1, 1, 0}}},
        {"a line missing at the start", {"b", "c"}, {"a", "b", "c"}, {{0, 0, 0, 1}}},
        {"a line changed in place", {"a", "x", "c"}, {"a", "b", "c"}, {{1, 1, 1, 1}}},
        {"a change and an addition far apart",
         {"a", "B", "c", "d", "e", "f", "new", "g"},
         {"a", "b", "c", "d", "e", "f", "g"},
         {{1, 1, 1, 1}, {6, 1, 6, 0}}},
        {"a block moved down by one line", {"a", "b", "x", "y", "c"}, {"a", "x", "y", "b", "c"},
         {{1, 1, 1, 0}, {4, 0, 3, 1}}},
    };
    for (const Row& row : rows) {
        const std::vector<Hunk> hunks = LineDiff::Diff(row.left, row.right);
        EXPECT_EQ(hunks, row.hunks) << row.name;
    }
}

// Texts with nothing in common would take the diff time in the square of their length: the
// work is bounded, and the run then covers everything between the ends that agree.
TEST(LineDiffTest, UnrelatedLongTextsGiveOneInexactRun)
{
    std::vector<std::string> leftText;
    std::vector<std::string> rightText;
    for (int i = 0; i < 5000; ++i) {
        leftText.push_back("left " + std::to_string(i));
        rightText.push_back("right " + std::to_string(i));
    }
    Lines left{"same head"};
    Lines right{"same head"};
    left.insert(left.end(), leftText.begin(), leftText.end());
    right.insert(right.end(), rightText.begin(), rightText.end());
    right.pop_back();
    left.push_back("same tail");
    right.push_back("same tail");

    const std::vector<Hunk> hunks = LineDiff::Diff(left, right);
    ASSERT_EQ(hunks.size(), 1u);
    EXPECT_FALSE(hunks[0].exact);
    EXPECT_FALSE(hunks[0].IsInPlace());
    EXPECT_EQ(hunks[0], (Hunk{1, 5000, 1, 4999, false}));

    // Short unrelated texts are still diffed exactly.
    const Lines shortLeft(left.begin(), left.begin() + 200);
    const Lines shortRight(right.begin(), right.begin() + 200);
    const std::vector<Hunk> exact = LineDiff::Diff(shortLeft, shortRight);
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_TRUE(exact[0].exact);
    EXPECT_EQ(exact[0], (Hunk{1, 199, 1, 199}));
}

} // namespace
