// The script's text buffer counts positions in UTF-16 units, as both faces' editors do, and
// refuses a change it cannot make without changing anything.

#include "studio/ScriptText.h"
#include "support/TestRowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct ReplaceCase {
    const char* name;
    const char* before;
    TextPosition from;
    TextPosition removed;
    const char* inserted;
    bool accepted;
    const char* after; ///< the text afterwards (the one before when refused)
    int lines;
};

// 日 and 本 are one unit each; 😀 (U+1F600) is a surrogate pair of two units.
const ReplaceCase kReplaceCases[] = {
    {"insert into empty", "", 0, 0, "mes\n", true, "mes\n", 2},
    {"replace a line", "a\nb\nc", 2, 1, "xy", true, "a\nxy\nc", 3},
    {"delete lines", "a\nb\nc\n", 2, 4, "", true, "a\n", 2},
    {"after Japanese", "日本\nx", 3, 1, "y", true, "日本\ny", 2},
    {"after a surrogate pair", "😀x", 2, 1, "z", true, "😀z", 1},
    {"remove a surrogate pair whole", "a😀b", 1, 2, "", true, "ab", 1},
    {"insert at the end", "ab", 2, 0, "\n", true, "ab\n", 2},
    {"beyond the end", "ab", 3, 0, "x", false, "ab", 1},
    {"removal beyond the end", "ab", 1, 2, "", false, "ab", 1},
    {"inside a surrogate pair", "😀", 1, 0, "x", false, "😀", 1},
    {"removal ending inside a pair", "a😀", 0, 2, "", false, "a😀", 1},
    {"inserted text not UTF-8", "ab", 1, 0, "\xff", false, "ab", 1},
};

void PrintTo(const ReplaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTest, ChangesTheTextOrNothing)
{
    const ReplaceCase& c = GetParam();
    ScriptText text;
    ASSERT_TRUE(text.assign(c.before));
    EXPECT_EQ(text.replace(c.from, c.removed, c.inserted), c.accepted);
    EXPECT_EQ(text.utf8(), c.after);
    EXPECT_EQ(text.lineCount(), c.lines);
    EXPECT_EQ(text.length(), ScriptText::lengthOf(c.after)) << "the kept length follows the text";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceTest, ::testing::ValuesIn(kReplaceCases),
                         [](const auto& info) { return TestRowName(info.param.name); });

TEST(ScriptTextTest, LengthCountsUtf16Units)
{
    EXPECT_EQ(ScriptText::lengthOf(""), 0U);
    EXPECT_EQ(ScriptText::lengthOf("abc"), 3U);
    EXPECT_EQ(ScriptText::lengthOf("日本"), 2U);
    EXPECT_EQ(ScriptText::lengthOf("😀"), 2U);
}

TEST(ScriptTextTest, LineStartsAreInUnitsAndOnlyForLinesTheTextHas)
{
    ScriptText text;
    ASSERT_TRUE(text.assign("日本\n😀\n\nend"));
    EXPECT_EQ(text.lineCount(), 4);
    EXPECT_EQ(text.lineStart(0), std::optional<TextPosition>(0));
    EXPECT_EQ(text.lineStart(1), std::optional<TextPosition>(3));
    EXPECT_EQ(text.lineStart(2), std::optional<TextPosition>(6));
    EXPECT_EQ(text.lineStart(3), std::optional<TextPosition>(7));
    EXPECT_EQ(text.lineStart(4), std::nullopt);
    EXPECT_EQ(text.lineStart(-1), std::nullopt);

    ScriptText empty;
    EXPECT_EQ(empty.lineCount(), 1);
    EXPECT_EQ(empty.lineStart(0), std::optional<TextPosition>(0));
}

// The same text kept as UTF-16, as an editor keeps it, for comparison.
std::u16string Utf16Of(std::string_view utf8)
{
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return out;
}

// Edits one after another, forwards and backwards through the text, land where an editor that
// counts UTF-16 units would put them, however far the last one was.
TEST(ScriptTextTest, EditsInAnyOrderLandWhereAnEditorPutsThem)
{
    const char* const pieces[] = {"a", "日本", "😀", "\n", "mes \"x\"\n", ""};
    ScriptText text;
    ASSERT_TRUE(text.assign("line 0\n日本 line 1\n😀 line 2\n"));
    std::u16string editor = Utf16Of(text.utf8());
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525U + 1013904223U;
        return bound == 0 ? 0U : (seed >> 8) % bound;
    };
    for (int round = 0; round < 400; ++round) {
        TextPosition from = next(static_cast<std::uint32_t>(editor.size() + 1));
        // Never inside a surrogate pair: an editor never cuts there.
        if (from > 0 && from < editor.size() && editor[from] >= 0xDC00 && editor[from] <= 0xDFFF)
            --from;
        TextPosition removed = next(static_cast<std::uint32_t>(std::min<std::size_t>(editor.size() - from, 4) + 1));
        if (from + removed < editor.size() && editor[from + removed] >= 0xDC00 && editor[from + removed] <= 0xDFFF)
            ++removed;
        const char* inserted = pieces[next(std::size(pieces))];
        ASSERT_TRUE(text.replace(from, removed, inserted)) << "round " << round;
        editor.replace(from, removed, Utf16Of(inserted));
        ASSERT_EQ(Utf16Of(text.utf8()), editor) << "round " << round;
        ASSERT_EQ(text.length(), editor.size()) << "round " << round;
    }
}

TEST(ScriptTextTest, AssignRefusesTextThatIsNotUtf8)
{
    ScriptText text;
    ASSERT_TRUE(text.assign("kept"));
    EXPECT_FALSE(text.assign("\x82\xa0"));
    EXPECT_EQ(text.utf8(), "kept");
}

} // namespace
