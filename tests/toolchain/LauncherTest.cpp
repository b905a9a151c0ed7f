// How hsc3_run's launcher reads a command line into the program and its arguments.

#include "DetachedLauncher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

TEST(DetachedLauncher, SplitsACommandLineAsWindowsProgramsDo)
{
    struct Row {
        const char* name;
        const char* line;
        Words words;
    };
    const Row rows[] = {
        {"the system's run line", R"("/p/hsp3" obj)", {"/p/hsp3", "obj"}},
        {"blanks and tabs between words", "a \t b\r\nc", {"a", "b", "c"}},
        {"quotes group blanks", R"("a b" c)", {"a b", "c"}},
        {"quotes inside a word", R"(a"b c"d)", {"ab cd"}},
        {"an empty quoted word", R"("" x)", {"", "x"}},
        {"an escaped quote", R"("x\" y\"/hsp3" obj)", {"x\" y\"/hsp3", "obj"}},
        {"an escaped quote outside quotes", R"(a\"b)", {"a\"b"}},
        {"backslashes alone stay", R"(C:\p\hsp3.exe obj)", {R"(C:\p\hsp3.exe)", "obj"}},
        {"a doubled backslash before a closing quote", R"("C:\p\\" obj)", {R"(C:\p\)", "obj"}},
        {"three backslashes and a quote", R"("a\\\"b")", {R"(a\"b)"}},
        {"backslashes at the end", R"(a\\)", {R"(a\\)"}},
        {"an unclosed quote runs to the end", R"("a b)", {"a b"}},
        {"nothing", "", {}},
        {"only blanks", "   ", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(hsp::DetachedLauncher::Split(row.line), row.words) << row.name;
}

} // namespace
