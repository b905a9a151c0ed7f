#include "dispatch/DispatchPage.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

namespace {

struct PageNameCase {
    const char* name;
    std::string address;
    std::optional<std::string> pageName;

    friend void PrintTo(const PageNameCase& c, std::ostream* os) { *os << c.name; }
};

class PageNameTest : public ::testing::TestWithParam<PageNameCase> {};

TEST_P(PageNameTest, TakesTheFileTitle)
{
    EXPECT_EQ(ExtractPageName(GetParam().address), GetParam().pageName);
}

// "表" is 0x95 0x5C in CP932: its trail byte is a backslash, which must not split the name.
const std::string kCp932Hyou = "\x95\x5C";
// "ソ" is 0x83 0x5C in CP932.
const std::string kCp932So = "\x83\x5C";

INSTANTIATE_TEST_SUITE_P(
    Addresses, PageNameTest,
    ::testing::Values(
        PageNameCase{"windows_path", "C:\\p\\MorsiloStudioHTML\\index.html", "index"},
        PageNameCase{"posix_path", "/opt/m/MorsiloStudioHTML/addition12.html", "addition12"},
        PageNameCase{"dotted_folder", "C:\\a.b\\disp_character.html", "disp_character"},
        PageNameCase{"dotted_folder_no_extension", "/a.b/disp_character", "disp_character"},
        PageNameCase{"two_dots", "/x/x.y.html", "x.y"}, PageNameCase{"no_folder", "sound.html", "sound"},
        PageNameCase{"no_extension", "/x/ground", "ground"},
        PageNameCase{"mixed_separators", "C:/a\\b/deletion3.html", "deletion3"},
        PageNameCase{"empty", "", std::nullopt}, PageNameCase{"dot_file", "/x/.html", std::nullopt},
        PageNameCase{"trailing_separator", "/x/", std::nullopt},
        PageNameCase{"only_a_dot", ".", std::nullopt},
        PageNameCase{"utf8_folder", "/home/u/表示/アプリ.d/index.html", "index"},
        PageNameCase{"utf8_name", "/home/u/表.html", "表"},
        PageNameCase{"cp932_trail_backslash_in_folder", "C:\\" + kCp932Hyou + "\\index.html", "index"},
        PageNameCase{"cp932_trail_backslash_in_name", "C:\\x\\" + kCp932Hyou + ".html", kCp932Hyou},
        PageNameCase{"cp932_name_ends_with_trail_backslash", "C:\\x\\a" + kCp932So, "a" + kCp932So},
        PageNameCase{"cp932_dotted_folder", "C:\\" + kCp932So + ".d\\template.html", "template"}),
    [](const auto& info) { return std::string(info.param.name); });

struct MatchCase {
    const char* name;
    std::string pageName;
    std::string keyword;
    std::optional<std::int32_t> object;

    friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

class MatchKeywordTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchKeywordTest, ReadsTheObjectNumberAsStrtolDoes)
{
    EXPECT_EQ(MatchKeyword(GetParam().pageName, GetParam().keyword), GetParam().object);
}

INSTANTIATE_TEST_SUITE_P(
    Names, MatchKeywordTest,
    ::testing::Values(MatchCase{"number", "addition12", "addition", 12}, MatchCase{"no_number", "addition", "addition", 0},
                      MatchCase{"minus_one", "addition-1", "addition", -1},
                      MatchCase{"plus_sign", "addition+7", "addition", 7},
                      MatchCase{"leading_blanks", "addition \t 4", "addition", 4},
                      MatchCase{"trailing_text", "addition3abc", "addition", 3},
                      MatchCase{"letters_only", "additionx", "addition", 0},
                      MatchCase{"sign_without_digits", "addition-", "addition", 0},
                      MatchCase{"leading_zeros", "addition007", "addition", 7},
                      MatchCase{"too_large_clamps", "addition99999999999", "addition", 2147483647},
                      MatchCase{"too_small_clamps", "addition-99999999999", "addition", -2147483647 - 1},
                      MatchCase{"prefix_only", "indexes", "index", 0},
                      MatchCase{"keyword_later_in_name", "myindex", "index", std::nullopt},
                      MatchCase{"case_matters", "Index", "index", std::nullopt},
                      MatchCase{"shorter_than_keyword", "inde", "index", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeywordTableTest, NoKeywordIsAPrefixOfAnother)
{
    for (const StepKinds::Row& a : StepKinds::kRows) {
        for (const StepKinds::Row& b : StepKinds::kRows) {
            if (&a != &b) {
                EXPECT_FALSE(b.keyword.starts_with(a.keyword)) << a.keyword << " / " << b.keyword;
            }
        }
    }
}

} // namespace
