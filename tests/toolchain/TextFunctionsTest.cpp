#include "TextFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Where = hsp::TextFunctions::TrimWhere;
using hsp::TextEncoding;

const hsp::ProgramText kUtf8Texts(TextEncoding::Utf8);
const hsp::ProgramText kCp932Texts(TextEncoding::Cp932);

const hsp::ProgramText& TextsOf(TextEncoding e)
{
    return e == TextEncoding::Utf8 ? kUtf8Texts : kCp932Texts;
}

struct TrimCase {
    const char* name;
    const char* text;
    Where where;
    int code;
    const char* result;
    TextEncoding encoding = TextEncoding::Utf8;
};

void PrintTo(const TrimCase& c, std::ostream* os)
{
    *os << c.name;
}

class Strtrim : public testing::TestWithParam<TrimCase> {};

TEST_P(Strtrim, RemovesTheCharacterWhereAsked)
{
    const auto& c = GetParam();
    EXPECT_EQ(hsp::TextFunctions::Trim(c.text, c.where, c.code, TextsOf(c.encoding)), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Strtrim,
    testing::Values(TrimCase{"both_ends", "  a b  ", Where::Ends, ' ', "a b"},
                    TrimCase{"left_only", "  a  ", Where::Left, ' ', "a  "},
                    TrimCase{"right_only", "  a  ", Where::Right, ' ', "  a"},
                    TrimCase{"everywhere", " a b c ", Where::All, ' ', "abc"},
                    TrimCase{"other_character", "--x--", Where::Ends, '-', "x"},
                    TrimCase{"full_width_space_by_old_code", "\u3000あ\u3000", Where::Ends, 0x8140, "あ"},
                    TrimCase{"code_point_everywhere", "あいあ", Where::All, 0x3042, "い"},
                    // "う" (E3 81 86) shares its lead byte with "あ": only whole characters go.
                    TrimCase{"byte_inside_a_character_stays", "うあう", Where::All, 0x3042, "うう"},
                    TrimCase{"only_that_character_gives_empty", "   ", Where::Ends, ' ', ""},
                    // In a Shift_JIS program 0x8140 is the two bytes of the full-width space.
                    TrimCase{"cp932_full_width_space", "\x81\x40\x82\xA0\x81\x40", Where::Ends, 0x8140, "\x82\xA0",
                             TextEncoding::Cp932},
                    // "表" is 95 5C: its second byte is no backslash of its own.
                    TrimCase{"cp932_second_byte_stays", "\x95\x5C\\", Where::All, '\\', "\x95\x5C", TextEncoding::Cp932}),
    [](const auto& info) { return std::string(info.param.name); });

struct PathCase {
    const char* name;
    const char* path;
    int mode;
    const char* result;
    TextEncoding encoding = TextEncoding::Utf8;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class Getpath : public testing::TestWithParam<PathCase> {};

TEST_P(Getpath, CutsThePartTheModeAsksFor)
{
    const auto& c = GetParam();
    EXPECT_EQ(hsp::TextFunctions::PathPart(c.path, c.mode, TextsOf(c.encoding)), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Getpath,
    testing::Values(PathCase{"zero_copies", "C:\\Game\\Data.TXT", 0, "C:\\Game\\Data.TXT"},
                    PathCase{"one_drops_the_extension", "C:\\Game\\Data.TXT", 1, "C:\\Game\\Data"},
                    PathCase{"two_is_the_extension_with_its_dot", "C:\\Game\\Data.TXT", 2, ".TXT"},
                    PathCase{"eight_drops_the_folder", "C:\\Game\\Data.TXT", 8, "Data.TXT"},
                    PathCase{"nine_is_the_bare_name", "C:\\Game\\Data.TXT", 9, "Data"},
                    PathCase{"sixteen_lowers_ascii_only", "C:\\ゲーム\\Data.TXT", 16, "c:\\ゲーム\\data.txt"},
                    PathCase{"thirty_two_is_the_folder_with_its_separator", "C:\\Game\\Data.TXT", 32, "C:\\Game\\"},
                    PathCase{"slashes_separate_too", "img/chara/hero.png", 8 + 1, "hero"},
                    PathCase{"mixed_separators", "img\\chara/hero.png", 32, "img\\chara/"},
                    PathCase{"a_dot_in_a_folder_is_no_extension", "v1.2\\readme", 2, ""},
                    PathCase{"a_dot_in_a_folder_stays_without_extension", "v1.2\\readme", 1, "v1.2\\readme"},
                    PathCase{"no_folder_gives_an_empty_folder", "hero.png", 32, ""},
                    PathCase{"last_dot_starts_the_extension", "a.tar.gz", 2, ".gz"},
                    PathCase{"empty_path", "", 9, ""},
                    PathCase{"cp932_name_ending_in_5c_is_one_name", "C:\\\x95\x5C.txt", 8, "\x95\x5C.txt", TextEncoding::Cp932},
                    PathCase{"cp932_folder_ending_in_5c", "\x95\x5C\\a.txt", 32, "\x95\x5C\\", TextEncoding::Cp932}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Strrep, ReplacesEveryOccurrenceAndCountsThem)
{
    std::string s = "a.b.c";
    EXPECT_EQ(hsp::TextFunctions::Replace(s, ".", "::", kUtf8Texts), 2);
    EXPECT_EQ(s, "a::b::c");
    // What is put in is not searched again.
    std::string t = "aa";
    EXPECT_EQ(hsp::TextFunctions::Replace(t, "a", "aa", kUtf8Texts), 2);
    EXPECT_EQ(t, "aaaa");
    std::string u = "abc";
    EXPECT_EQ(hsp::TextFunctions::Replace(u, "", "x", kUtf8Texts), 0);
    EXPECT_EQ(u, "abc");
}

TEST(Strrep, NeverMatchesInsideACp932Character)
{
    // "表\" is 95 5C 5C: only the last byte is a backslash.
    std::string s = "\x95\x5C\\";
    EXPECT_EQ(hsp::TextFunctions::Replace(s, "\\", "/", kCp932Texts), 1);
    EXPECT_EQ(s, "\x95\x5C/");
}

TEST(Split, KeepsEmptyPartsBetweenSeparators)
{
    EXPECT_EQ(hsp::TextFunctions::Split("a,,b,", ",", kUtf8Texts), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(hsp::TextFunctions::Split("a--b", "--", kUtf8Texts), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(hsp::TextFunctions::Split("abc", "", kUtf8Texts), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(hsp::TextFunctions::Split("", ",", kUtf8Texts), (std::vector<std::string>{""}));
    // "ソ" is 83 5C: a backslash separator splits only at a backslash of its own.
    EXPECT_EQ(hsp::TextFunctions::Split("\x83\x5C\\b", "\\", kCp932Texts),
              (std::vector<std::string>{"\x83\x5C", "b"}));
}

struct GetstrCase {
    const char* name;
    std::string block;
    int offset;
    int separator;
    int maxBytes;
    const char* text;
    int consumed;
};

void PrintTo(const GetstrCase& c, std::ostream* os)
{
    *os << c.name;
}

class Getstr : public testing::TestWithParam<GetstrCase> {};

TEST_P(Getstr, ReadsUpToTheSeparatorAndCountsIt)
{
    const auto& c = GetParam();
    std::int32_t consumed = -1;
    const std::string text = hsp::TextFunctions::GetStr(
        {reinterpret_cast<const std::uint8_t*>(c.block.data()), c.block.size()}, c.offset, c.separator, c.maxBytes, consumed);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(consumed, c.consumed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Getstr,
    testing::Values(GetstrCase{"up_to_the_separator", "ABCXDEF", 0, 'X', 1024, "ABC", 4},
                    GetstrCase{"from_an_offset", "ABCXDEXFG", 4, 'X', 1024, "DE", 3},
                    GetstrCase{"line_break_by_default", "one\ntwo", 0, -1, 1024, "one", 4},
                    GetstrCase{"crlf_counts_two_bytes", "one\r\ntwo", 0, -1, 1024, "one", 5},
                    GetstrCase{"zero_byte_ends_it", std::string("ab\0cd", 5), 0, -1, 1024, "ab", 2},
                    GetstrCase{"at_most_max_bytes", "abcdef", 0, -1, 3, "abc", 3},
                    GetstrCase{"offset_at_the_end_reads_nothing", "abc", 3, -1, 1024, "", 0},
                    GetstrCase{"offset_before_start_reads_nothing", "abc", -2, -1, 1024, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16, GoesThereAndBackWithSurrogatesAndAClosingZero)
{
    const std::string text = "aあ\U0001F600";
    const std::vector<std::uint8_t> wide = hsp::TextFunctions::ToUtf16(text);
    const std::vector<std::uint8_t> expected = {'a', 0, 0x42, 0x30, 0x3D, 0xD8, 0x00, 0xDE, 0, 0};
    EXPECT_EQ(wide, expected);
    EXPECT_EQ(hsp::TextFunctions::FromUtf16(wide), text);
    // Without a closing zero the block's end stops it; an odd last byte is ignored.
    const std::vector<std::uint8_t> open = {'h', 0, 'i', 0, 'x'};
    EXPECT_EQ(hsp::TextFunctions::FromUtf16(open), "hi");
}

} // namespace
