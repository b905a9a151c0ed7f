#include "NoteBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CountCase {
    const char* name;
    const char* text;
    int lines;
};

void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoteLineCount : public testing::TestWithParam<CountCase> {};

TEST_P(NoteLineCount, CountsLinesAsTheNotepadDoes)
{
    EXPECT_EQ(hsp::NoteBuffer::LineCount(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Table, NoteLineCount,
                         testing::Values(CountCase{"empty_text_has_no_lines", "", 0},
                                         CountCase{"one_line_without_break", "abc", 1},
                                         CountCase{"trailing_break_adds_no_line", "a\nb\n", 2},
                                         CountCase{"last_line_without_break_counts", "a\nb", 2},
                                         CountCase{"lone_break_is_one_empty_line", "\n", 1},
                                         CountCase{"crlf_is_one_break", "a\r\nb\r\n", 2},
                                         CountCase{"empty_lines_in_between_count", "a\n\n\nb", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EditCase {
    const char* name;
    const char* before;
    const char* line;
    int index;
    bool overwrite;
    const char* after;
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoteAdd : public testing::TestWithParam<EditCase> {};

TEST_P(NoteAdd, PutsTheLineWhereTheIndexSays)
{
    const auto& c = GetParam();
    std::string text = c.before;
    hsp::NoteBuffer::Add(text, c.line, c.index, c.overwrite);
    EXPECT_EQ(text, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoteAdd,
    testing::Values(EditCase{"append_to_empty", "", "x", -1, false, "x\n"},
                    EditCase{"append_after_last", "a\nb\n", "c", -1, false, "a\nb\nc\n"},
                    EditCase{"append_mends_missing_break", "a", "b", -1, false, "a\nb\n"},
                    EditCase{"insert_before_first", "a\nb\n", "z", 0, false, "z\na\nb\n"},
                    EditCase{"insert_in_the_middle", "a\nb\n", "z", 1, false, "a\nz\nb\n"},
                    EditCase{"overwrite_keeps_other_lines", "a\nb\nc\n", "Z", 1, true, "a\nZ\nc\n"},
                    EditCase{"overwrite_keeps_crlf", "a\r\nb\r\n", "Z", 0, true, "Z\r\nb\r\n"},
                    EditCase{"index_past_end_pads_with_empty_lines", "a\n", "d", 3, false, "a\n\n\nd\n"},
                    EditCase{"overwrite_past_end_appends", "a\n", "b", 1, true, "a\nb\n"},
                    EditCase{"append_after_crlf", "a\r\n", "b", -1, false, "a\r\nb\n"},
                    EditCase{"insert_before_last_line_without_break", "a\nb", "z", 1, false, "a\nz\nb"},
                    EditCase{"index_of_the_line_count_appends", "a\nb", "z", 2, false, "a\nb\nz\n"},
                    EditCase{"index_past_end_of_empty_text", "", "z", 2, false, "\n\nz\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoteBuffer, LinesComeBackWithoutTheirBreaks)
{
    const std::string text = "one\r\ntwo\n\nfour";
    EXPECT_EQ(hsp::NoteBuffer::Line(text, 0), "one");
    EXPECT_EQ(hsp::NoteBuffer::Line(text, 1), "two");
    EXPECT_EQ(hsp::NoteBuffer::Line(text, 2), "");
    EXPECT_EQ(hsp::NoteBuffer::Line(text, 3), "four");
    EXPECT_EQ(hsp::NoteBuffer::Line(text, 4), "");
    EXPECT_EQ(hsp::NoteBuffer::Line(text, -1), "");
}

// A search from a known place gives the line the search from the top gives, and moves the
// place to it; a place that cannot start that line is not used.
struct PlaceCase {
    const char* name;
    hsp::NoteBuffer::Place known;
    std::int32_t index;
    const char* line;
    hsp::NoteBuffer::Place after;
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotePlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(NotePlace, FindsTheLineFromWhereItIs)
{
    const auto& c = GetParam();
    const std::string text = "one\r\ntwo\n\nfour";
    hsp::NoteBuffer::Place known = c.known;
    EXPECT_EQ(hsp::NoteBuffer::Line(text, c.index, known), c.line);
    EXPECT_EQ(known.line, c.after.line);
    EXPECT_EQ(known.offset, c.after.offset);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotePlace,
    testing::Values(PlaceCase{"from_the_top", {0, 0}, 3, "four", {3, 10}},
                    PlaceCase{"from_the_line_itself", {1, 5}, 1, "two", {1, 5}},
                    PlaceCase{"from_a_line_above", {1, 5}, 3, "four", {3, 10}},
                    PlaceCase{"an_empty_line", {1, 5}, 2, "", {2, 9}},
                    PlaceCase{"a_line_above_the_place_searches_from_the_top", {3, 10}, 0, "one", {0, 0}},
                    PlaceCase{"past_the_last_line_keeps_the_place", {1, 5}, 4, "", {1, 5}},
                    PlaceCase{"a_place_inside_a_line_is_not_used", {1, 6}, 1, "two", {1, 5}},
                    PlaceCase{"a_place_past_the_text_is_not_used", {2, 40}, 3, "four", {3, 10}},
                    PlaceCase{"a_place_at_the_top_for_a_later_line_is_not_used", {2, 0}, 2, "", {2, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

// Changing a line keeps the place a place of the changed text.
TEST(NoteBuffer, EditsFromAPlaceLeaveItNamingALine)
{
    std::string text = "a\nbb\nccc\n";
    hsp::NoteBuffer::Place known;
    EXPECT_EQ(hsp::NoteBuffer::Line(text, 1, known), "bb");
    hsp::NoteBuffer::Add(text, "new", 2, false, known);
    EXPECT_EQ(text, "a\nbb\nnew\nccc\n");
    EXPECT_EQ(hsp::NoteBuffer::Line(text, 3, known), "ccc");
    hsp::NoteBuffer::Delete(text, 2, known);
    EXPECT_EQ(text, "a\nbb\nccc\n");
    EXPECT_EQ(hsp::NoteBuffer::Line(text, 2, known), "ccc");
    hsp::NoteBuffer::Add(text, "C", 2, true, known);
    EXPECT_EQ(text, "a\nbb\nC\n");
    hsp::NoteBuffer::Add(text, "e", 4, false, known);
    EXPECT_EQ(text, "a\nbb\nC\n\ne\n");
    EXPECT_EQ(hsp::NoteBuffer::Line(text, 4, known), "e");
    hsp::NoteBuffer::Delete(text, 4, known);
    EXPECT_EQ(hsp::NoteBuffer::Line(text, 2, known), "C");
}

TEST(NoteBuffer, LinesListsEveryLineOnce)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(hsp::NoteBuffer::Lines(""), Lines{});
    EXPECT_EQ(hsp::NoteBuffer::Lines("\n"), Lines{""});
    EXPECT_EQ(hsp::NoteBuffer::Lines("one\r\ntwo\n\nfour"), (Lines{"one", "two", "", "four"}));
    EXPECT_EQ(hsp::NoteBuffer::Lines("a\r\n\r\n"), (Lines{"a", ""}));
}

struct FindCase {
    const char* name;
    const char* text;
    const char* what;
    hsp::NoteBuffer::Match how;
    int line;
};

void PrintTo(const FindCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoteFind : public testing::TestWithParam<FindCase> {};

TEST_P(NoteFind, GivesTheFirstLineThatMatches)
{
    const auto& c = GetParam();
    EXPECT_EQ(hsp::NoteBuffer::FindLine(c.text, c.what, c.how), c.line);
}

using Match = hsp::NoteBuffer::Match;
INSTANTIATE_TEST_SUITE_P(
    Table, NoteFind,
    testing::Values(FindCase{"whole_line", "apple\npie\napple pie\n", "apple pie", Match::Whole, 2},
                    FindCase{"whole_line_before_crlf", "x\r\npie\r\n", "pie", Match::Whole, 1},
                    FindCase{"first_of_two", "pie\npie\n", "pie", Match::Whole, 0},
                    FindCase{"start_of_a_line", "apple\npie crust\n", "pie", Match::Start, 1},
                    FindCase{"anywhere_in_a_line", "apple\nmy pie\npie\n", "pie", Match::Anywhere, 1},
                    FindCase{"last_line_without_break", "a\nb\nlast", "last", Match::Whole, 2},
                    FindCase{"empty_line", "a\n\nb", "", Match::Whole, 1},
                    FindCase{"missing", "a\nb\n", "c", Match::Anywhere, -1},
                    FindCase{"nothing_in_an_empty_text", "", "", Match::Whole, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoteBuffer, DeleteRemovesOneLineAndIgnoresMissingOnes)
{
    std::string text = "a\nb\nc";
    hsp::NoteBuffer::Delete(text, 1);
    EXPECT_EQ(text, "a\nc");
    hsp::NoteBuffer::Delete(text, 1);
    EXPECT_EQ(text, "a\n");
    hsp::NoteBuffer::Delete(text, 5);
    hsp::NoteBuffer::Delete(text, -1);
    EXPECT_EQ(text, "a\n");
}

} // namespace
