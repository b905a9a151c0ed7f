// The table that keeps a program's line texts in one buffer: every text comes back as it was
// put in, whichever one is replaced, and an object file carries the texts unchanged.

#include "ScriptRunner.h"

#include "Compiler.h"
#include "ObjectFile.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const hsp::TextTable& table)
{
    std::vector<std::string> out;
    for (std::size_t k = 0; k < table.size(); ++k)
        out.emplace_back(table[k]);
    return out;
}

TEST(TextTable, KeepsEachTextApartIncludingEmptyOnes)
{
    hsp::TextTable table;
    for (const char* text : {"mes \"a\"", "", "*label", "", "ボタン"})
        table.push_back(text);
    EXPECT_EQ(Texts(table), (std::vector<std::string>{"mes \"a\"", "", "*label", "", "ボタン"}));
    EXPECT_EQ(table.TextBytes(), std::string("mes \"a\"*labelボタン").size());
}

struct ReplaceCase {
    const char* name;
    std::size_t index;
    const char* text;
    std::vector<std::string> after;
};

const ReplaceCase kReplaces[] = {
    {"last_by_a_longer_text", 2, "gosub *label", {"a = 1", "", "gosub *label"}},
    {"last_by_an_empty_text", 2, "", {"a = 1", "", ""}},
    {"first_by_a_longer_text", 0, "a = 12345", {"a = 12345", "", "stop"}},
    {"first_by_a_shorter_text", 0, "a", {"a", "", "stop"}},
    {"empty_one_in_the_middle", 1, "mes", {"a = 1", "mes", "stop"}},
};

class TextTableReplace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(TextTableReplace, ChangesThatTextAndNoOther)
{
    const ReplaceCase& c = GetParam();
    hsp::TextTable table{"a = 1", "", "stop"};
    table.Replace(c.index, c.text);
    EXPECT_EQ(Texts(table), c.after);
    // What comes after the change is still where it belongs.
    table.push_back("end");
    EXPECT_EQ(table[3], "end");
}

INSTANTIATE_TEST_SUITE_P(Table, TextTableReplace, testing::ValuesIn(kReplaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextTable, ObjectFileCarriesTheLineTextsUnchanged)
{
    // Texts beyond ASCII, a label line whose place the next line takes, and a line far longer
    // than any buffer the writer holds at once.
    const std::string longLine = "a = 1 ; " + std::string(70000, 'x');
    const std::string source = "mes \"こんにちは\"\n*top\n" + longLine + "\nstop\n";
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program p;
    ASSERT_TRUE(compiler.CompileText(source, "texts.hsp", hsptest::SourceCommonFolder(), p)) << compiler.MessageText();
    const std::vector<std::string> texts = Texts(p.lineTexts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "mes \"こんにちは\""), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), longLine), texts.end());
    const std::string bytes = hsp::ObjectFile::Serialize(p);
    EXPECT_EQ(bytes.size(), hsp::ObjectFile::SizeOf(p));
    hsp::Program back;
    ASSERT_EQ(hsp::ObjectFile::Parse(bytes, back), hsp::ObjectFile::Status::Ok);
    EXPECT_EQ(Texts(back.lineTexts), texts);
}

} // namespace
