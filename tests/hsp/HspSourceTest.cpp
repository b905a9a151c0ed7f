#include "HspTestFixture.h"

#include "hsp/HspCommands.h"
#include "studio/CompilerSource.h"

#include <cstdio>

namespace {

struct SourceRow {
    const char* name;
    std::string script;
    std::string bytes;
};

TEST(ToCompilerSourceTest, EveryLineBreakBecomesCrLfAndTextBecomesCp932)
{
    const SourceRow rows[] = {
        {"empty", "", ""},
        {"no line break", "stop", "stop"},
        {"editor newline", "a\nb\n", "a\r\nb\r\n"},
        {"already CR LF", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"lone CR", "a\rb", "a\r\nb"},
        {"paragraph separator", "a\xE2\x80\xA9" "b", "a\r\nb"},
        {"line separator", "a\xE2\x80\xA8" "b", "a\r\nb"},
        {"empty lines", "\n\n", "\r\n\r\n"},
        {"CR CR LF is two breaks", "a\r\r\nb", "a\r\n\r\nb"},
        {"LF CR is two breaks", "a\n\rb", "a\r\n\r\nb"},
        {"mixed", "1\n2\r\n3\r4\xE2\x80\xA9" "5", "1\r\n2\r\n3\r\n4\r\n5"},
        {"kana and kanji", "画面 ｶﾅ", "\x89\xe6\x96\xca\x20\xb6\xc5"},
        {"wave dash as Windows writes it", "～", "\x81\x60"},
        {"backslash trail byte", "表\\", "\x95\x5c\x5c"},
        {"tabs and quotes kept", "\tmes \"x\"", "\tmes \"x\""},
        // The separators' first byte starts other characters too: those stay what they are.
        {"arrow that begins like a separator", "a\xE2\x86\x92" "b\n", "a\x81\xa8" "b\r\n"},
        {"text after the last line break", "mes 1\nmes 2", "mes 1\r\nmes 2"},
    };
    for (const SourceRow& row : rows) {
        std::string bytes = "junk";
        int badLine = 0;
        EXPECT_TRUE(ToCompilerSource(row.script, bytes, badLine)) << row.name;
        EXPECT_EQ(bytes, row.bytes) << row.name;
    }
}

TEST(ToCompilerSourceTest, NamesTheFirstLineWithACharacterOutsideCp932)
{
    struct Row {
        const char* name;
        std::string script;
        int line;
    };
    const Row rows[] = {
        {"first line", "caf\xC3\xA9", 1},
        {"after newlines", "a\nb\nmes \"\xF0\x9F\x98\x80\"\n", 3},
        {"after mixed breaks", "a\r\nb\xE2\x80\xA9" "c\r\xC3\xA9", 4},
        {"first of two", "a\n\xC3\xA9\n\xC3\xA9", 2},
        {"broken UTF-8", "ok\n\xFF", 2},
    };
    for (const Row& row : rows) {
        std::string bytes;
        int badLine = 0;
        EXPECT_FALSE(ToCompilerSource(row.script, bytes, badLine)) << row.name;
        EXPECT_EQ(badLine, row.line) << row.name;
    }
}

class SaveSourceFileTest : public HspTestFixture {};

TEST_F(SaveSourceFileTest, WritesExactlyTheBytesAndClosesTheFile)
{
    for (const std::string& bytes : {std::string(), std::string("a\r\n\0b", 5)}) {
        std::FILE* file = std::fopen("out", "wb");
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(HspCommands::SaveSourceFile(file, bytes));
        EXPECT_EQ(ReadFile("out"), bytes) << "the file is complete, so it was closed";
    }
}

TEST_F(SaveSourceFileTest, ReportsBytesThatNeverReachedTheDisk)
{
    std::FILE* file = std::fopen("/dev/full", "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(HspCommands::SaveSourceFile(file, "stop\r\n"));
}

} // namespace
