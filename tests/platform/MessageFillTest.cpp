#include "platform/MessageFill.h"

#include "support/TestRowName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FillCase {
    const char* name;
    const char* text;
    std::vector<std::string> values;
    const char* filled;
};

void PrintTo(const FillCase& c, std::ostream* os)
{
    *os << c.name;
}

const FillCase kCases[] = {
    {"values in order", "ファイル「%s」を「%s」にコピーできません", {"a.txt", "b.txt"}, "ファイル「a.txt」を「b.txt」にコピーできません"},
    {"number mark", "%d行目あたりがずれています", {"12"}, "12行目あたりがずれています"},
    {"marks of both kinds", "%s は %d 個です", {"x", "3"}, "x は 3 個です"},
    {"the last value serves further marks", "オブジェクト%dのアニメーション%dと%d", {"2", "5"}, "オブジェクト2のアニメーション5と5"},
    {"one value for every mark", "<a href=\"m%d.html\">%d</a>", {"7"}, "<a href=\"m7.html\">7</a>"},
    {"a percent written twice is one", "%%s は %s", {"v"}, "%s は v"},
    {"another percent stays", "100% の %1 と %", {"v"}, "100% の %1 と %"},
    {"no values leaves the marks", "「%s」と %d", {}, "「%s」と %d"},
    {"a mark inside a value is not filled", "%s と %s", {"%s", "b"}, "%s と b"},
    {"a mark at the very end", "終わり%s", {"!"}, "終わり!"},
    {"a lone percent at the end", "終わり%", {"!"}, "終わり%"},
    {"empty text", "", {"x"}, ""},
    {"an empty value", "[%s]", {""}, "[]"},
};

class MessageFillTable : public testing::TestWithParam<FillCase> {};

TEST_P(MessageFillTable, FillsByTheOneRule)
{
    const FillCase& c = GetParam();
    std::vector<std::string_view> views(c.values.begin(), c.values.end());
    std::string filled;
    switch (views.size()) {
    case 0: filled = MessageFill::Fill(c.text, {}); break;
    case 1: filled = MessageFill::Fill(c.text, {views[0]}); break;
    default: filled = MessageFill::Fill(c.text, {views[0], views[1]}); break;
    }
    EXPECT_EQ(filled, c.filled);
}

INSTANTIATE_TEST_SUITE_P(Rows, MessageFillTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return TestRowName(info.param.name); });

} // namespace
