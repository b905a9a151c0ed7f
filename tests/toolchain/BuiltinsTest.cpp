// The registry of the language's names, as the compiler and an editor that colours known
// words read it.

#include "Builtins.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using Category = hsp::BuiltinName::Category;

struct NameCase {
    const char* name;
    bool known;
    Category category;
    bool available;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class BuiltinNames : public testing::TestWithParam<NameCase> {};

TEST_P(BuiltinNames, TellAvailableFromNotYetAndUnknown)
{
    const auto& c = GetParam();
    const hsp::BuiltinName* found = hsp::Builtins::Find(c.name);
    ASSERT_EQ(found != nullptr, c.known);
    if (!found)
        return;
    EXPECT_EQ(found->category, c.category);
    EXPECT_EQ(found->available, c.available);
}

const NameCase kNames[] = {
    {"mes", true, Category::Command, true},
    {"print", true, Category::Command, true},
    {"gsel", true, Category::Command, true},
    {"syscolor", true, Category::Command, true},
    {"sendmsg", true, Category::Command, false},
    {"strf", true, Category::Function, true},
    {"ginfo", true, Category::Function, true},
    {"varptr", true, Category::Function, false},
    {"cnt", true, Category::SysVar, true},
    {"hspver", true, Category::SysVar, false},
    {"repeat", true, Category::Keyword, true},
    {"thismod", true, Category::Keyword, true},
    {"gselx", false, Category::Command, false},
    {"", false, Category::Command, false},
    {"MES", false, Category::Command, false},   // the lexer lower-cases names before they are looked up
};

INSTANTIATE_TEST_SUITE_P(Table, BuiltinNames, testing::ValuesIn(kNames),
                         [](const auto& info) { return *info.param.name ? std::string(info.param.name) : std::string("empty"); });

TEST(BuiltinRegistry, EveryNameIsListedOnceAndFoundAsListed)
{
    std::set<std::string> seen;
    for (const hsp::BuiltinName& n : hsp::Builtins::All()) {
        EXPECT_TRUE(seen.insert(std::string(n.name)).second) << n.name << " is listed twice";
        const hsp::BuiltinName* found = hsp::Builtins::Find(n.name);
        ASSERT_NE(found, nullptr) << n.name;
        EXPECT_EQ(found->category, n.category) << n.name;
        EXPECT_EQ(found->available, n.available) << n.name;
    }
}

TEST(BuiltinRegistry, AvailableCommandsAndFunctionsHaveTheirSignatures)
{
    for (const hsp::BuiltinName& n : hsp::Builtins::All()) {
        // newmod, delmod, dup and mref the compiler turns into code of its own, with no row of parameters.
        if (!n.available || n.name == "newmod" || n.name == "delmod" || n.name == "dup" || n.name == "mref")
            continue;
        if (n.category == Category::Command) {
            EXPECT_NE(hsp::Builtins::FindCommand(n.name), nullptr) << n.name;
        } else if (n.category == Category::Function) {
            EXPECT_NE(hsp::Builtins::FindFunction(n.name), nullptr) << n.name;
        } else if (n.category == Category::SysVar) {
            EXPECT_GE(hsp::Builtins::FindSysVar(n.name), 0) << n.name;
        }
    }
}

} // namespace
