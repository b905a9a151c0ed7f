// What keeps compiling within bounds and honest: the budget on macro work, memory running
// out, deep #if nesting, the runtime's limits on objects, and the smaller faults of reading
// sources (#enum at its end, #include inside #if, damaged UTF-8, an unclosed comment, an
// #include of a file that is no script).

#include "ProcessRunner.h"
#include "ScriptRunner.h"

#include "Compiler.h"
#include "Messages.h"
#include "ObjectFile.h"
#include "SourceLoader.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Files = std::map<std::string, std::string>;

struct Compiled {
    bool ok = false;
    std::string messages;
    std::string output;
};

// Writes the files into a fresh folder, compiles "main.hsp" there and, when it compiled, runs it.
Compiled CompileAndRunFiles(const Files& files)
{
    hsptest::TempFolder dir;
    for (const auto& [name, text] : files)
        hsptest::WriteFile(dir.Path() / name, text);
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    Compiled c;
    c.ok = compiler.CompileFile(dir.Path() / "main.hsp", "main.hsp", program);
    c.messages = compiler.MessageText();
    if (c.ok) {
        hsptest::RecordingHost host;
        hsp::Interpreter vm(program, host);
        vm.Run();
        c.output = host.output + vm.ErrorText();
    }
    return c;
}

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// #define d0 (empty) ... #define dN dN-1 dN-1: each level doubles the work, the output stays empty.
std::string DoublingMacros(int levels, const std::string& leaf)
{
    std::string s = "#define d0 " + leaf + "\n";
    for (int i = 1; i <= levels; ++i)
        s += "#define d" + std::to_string(i) + " d" + std::to_string(i - 1) + " d" + std::to_string(i - 1) + "\n";
    return s;
}

// ---------------------------------------------------------------------------------------------
// Macro work, memory, #if depth

TEST(MacroBudget, MacrosThatDoubleIntoNothingStopWithAnError)
{
    const std::string source = DoublingMacros(32, "") + "mes 1\nd32\nmes 2\n";
    bool compiled = true;
    const std::string messages = hsptest::CompileErrors(source, &compiled);
    EXPECT_FALSE(compiled);
    EXPECT_EQ(messages, "test.hsp(35) : error : " + std::string(hsp::Messages::kMacroTooMuch) + " : d32\n");
}

TEST(MacroBudget, WorkCountsOverTheWholeScriptNotOneLine)
{
    // Each line stays under the limit of tokens on one line; together they are far too much.
    const std::string source = DoublingMacros(14, "a +") + "a = 0\n" + Repeat("a = d14 0\n", 200);
    bool compiled = true;
    const std::string messages = hsptest::CompileErrors(source, &compiled);
    EXPECT_FALSE(compiled);
    ASSERT_EQ(messages.rfind("test.hsp(", 0), 0u) << messages.substr(0, 200);
    const int line = std::stoi(messages.substr(9));
    EXPECT_GT(line, 17);
    EXPECT_LT(line, 17 + 200);
    EXPECT_NE(messages.find(hsp::Messages::kMacroTooMuch), std::string::npos) << messages.substr(0, 200);
    EXPECT_EQ(messages.find('\n'), messages.size() - 1) << "one error, then the compiler gives up";
}

TEST(MacroBudget, OrdinaryMacroUseIsFarWithinIt)
{
    const std::string source = "#define SCREEN_W 640\n#define SCREEN_H (SCREEN_W * 3 / 4)\n" +
                               Repeat("a = SCREEN_W + SCREEN_H + SCREEN_W * SCREEN_H\n", 20000) + "mes a\n";
    const auto r = hsptest::RunScript(source);
    ASSERT_TRUE(r.compiled) << r.messages.substr(0, 200);
    EXPECT_EQ(r.output, "308320\n");
}

TEST(CompilerMemory, RunningOutIsACompileErrorNotACrash)
{
    // Sixteen megabytes of tiny statements, whose program and line table take more memory than
    // the cap allows (the lines' tokens are not all held at once).
    hsptest::TempFolder dir;
    hsptest::WriteFile(dir.Path() / "big.hsp", Repeat(Repeat("a=1:", 60) + "\n", 16 * 1024 * 1024 / 241 - 10));
    const auto r = hsptest::RunProcess(HSPCMP_CLI, {"big.hsp", "obj"}, dir.Path(), 120, {}, 200u << 20);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.output, "big.hsp : error : メモリが足りません\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "obj"));
}

// A source over the limit is refused by its file's name and size, at the #include that
// brought it in when it is not the main file; never as "line 0" of anything.
struct OversizeCase {
    const char* name;
    Files files;
    std::string messages;
};

const std::string kOverLimit(hsp::SourceLoader::kMaxTotalBytes + 1, ';');
const std::string kSizeNote = "バイトあり、大きすぎます（ソースは合わせて " + std::to_string(hsp::SourceLoader::kMaxTotalBytes) + " バイトまでです）";

const OversizeCase kOversizes[] = {
    {"main_file", {{"main.hsp", kOverLimit}},
     "main.hsp : error : ソースファイル「main.hsp」は " + std::to_string(kOverLimit.size()) + " " + kSizeNote + "\n"},
    {"included_file", {{"main.hsp", "mes 1\n#include \"big.as\"\n"}, {"big.as", kOverLimit}},
     "main.hsp(2) : error : ソースファイル「big.as」は " + std::to_string(kOverLimit.size()) + " " + kSizeNote +
         " : #include \"big.as\"\n"},
};

class OversizeSource : public testing::TestWithParam<OversizeCase> {};

TEST_P(OversizeSource, SaysWhichFileAndHowLarge)
{
    const OversizeCase& c = GetParam();
    const Compiled r = CompileAndRunFiles(c.files);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages, c.messages);
}

INSTANTIATE_TEST_SUITE_P(Table, OversizeSource, testing::ValuesIn(kOversizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConditionNesting, DeepNestingSelectsTheRightBranch)
{
    // 200,000 levels; within each, an #else that is never taken.
    const int depth = 200000;
    std::string source;
    for (int i = 0; i < depth; ++i)
        source += "#if 1\n";
    source += "mes \"inside\"\n";
    for (int i = 0; i < depth; ++i)
        source += "#else\nmes \"wrong\"\n#endif\n";
    source += "#if 0\n" + Repeat("#if 1\n", 1000) + "mes \"skipped\"\n" + Repeat("#endif\n", 1000) + "#endif\nmes \"after\"\n";
    const auto r = hsptest::RunScript(source);
    ASSERT_TRUE(r.compiled) << r.messages.substr(0, 200);
    EXPECT_EQ(r.output, "inside\nafter\n");
}

// ---------------------------------------------------------------------------------------------
// The runtime's limits, applied by the compiler

TEST(ObjectLimits, ObjectTooLargeNamesTheLineThatMadeIt)
{
    const std::string source = "a = 1\nmes a\n\na = " + Repeat("1 + ", 20000) + "1\nmes a\n";
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    EXPECT_TRUE(compiler.CompileText(source, "test.hsp", hsptest::SourceCommonFolder(), program));
    compiler.SetObjectLimit(64 * 1024);
    EXPECT_FALSE(compiler.CompileText(source, "test.hsp", hsptest::SourceCommonFolder(), program));
    const std::string messages = compiler.MessageText();
    EXPECT_EQ(messages.substr(0, messages.find(" : a = 1 + 1")),
              "test.hsp(4) : error : " + std::string(hsp::Messages::kProgramTooLarge));
    EXPECT_EQ(messages.find('\n'), messages.size() - 1) << messages.substr(0, 300);
}

TEST(ObjectLimits, StackTooDeepForTheRuntimeNamesItsLine)
{
    // Every call keeps nineteen arguments waiting while the next one is worked out: thirty
    // deep, more than the runtime's stack holds.
    std::string call = "0";
    for (int i = 0; i < 30; ++i)
        call = "f(" + Repeat("1, ", 19) + call + ")";
    const std::string source = "#module\n#defcfunc f " + Repeat("int a, ", 19) +
                               "int b\nreturn b\n#global\nmes 1\n\nx = " + call + "\nmes x\n";
    bool compiled = true;
    const std::string messages = hsptest::CompileErrors(source, &compiled);
    EXPECT_FALSE(compiled);
    EXPECT_EQ(messages.rfind("test.hsp(7) : error : " + std::string(hsp::Messages::kTooComplex) + " : x = f(", 0), 0u)
        << messages.substr(0, 200);
}

TEST(ObjectLimits, EveryObjectTheCompilerWritesIsOneTheRuntimeReads)
{
    // The kind of script that once made an object hundreds of megabytes large: macros that
    // fill each line to its limit, line after line.
    hsptest::TempFolder dir;
    hsptest::WriteFile(dir.Path() / "huge.hsp", DoublingMacros(15, "1 +") + Repeat("a = d15 1\n", 4000));
    const auto r = hsptest::RunProcess(HSPCMP_CLI, {"huge.hsp", "obj"}, dir.Path(), 120, {}, 4096u << 20);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output.rfind("huge.hsp(", 0), 0u) << r.output.substr(0, 200);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "obj"));
}

// ---------------------------------------------------------------------------------------------
// #enum

TEST(Enum, CountsUpToTheLargestIntegerAndNoFurther)
{
    const auto fits = hsptest::RunScript("#enum a = 2147483646\n#enum b\nmes b\n");
    ASSERT_TRUE(fits.compiled) << fits.messages;
    EXPECT_EQ(fits.output, "2147483647\n");
    bool compiled = true;
    const std::string messages = hsptest::CompileErrors("#enum a = 2147483647\n#enum b\nmes b\n", &compiled);
    EXPECT_FALSE(compiled);
    EXPECT_EQ(messages, "test.hsp(2) : error : " + std::string(hsp::Messages::kEnumOverflow) + " : #enum b\n");
}

// A value that wraps into the int range on its way is past the largest integer too.
TEST(Enum, ValueThatOverflowsIsTheSameError)
{
    for (const char* source : {"#enum a = 0x7fffffff + 1\nmes a\n", "#enum a = $7fffffff * 2\nmes a\n",
                               "#enum a = -2147483647 - 2\nmes a\n"}) {
        bool compiled = true;
        const std::string messages = hsptest::CompileErrors(source, &compiled);
        EXPECT_FALSE(compiled) << source;
        EXPECT_EQ(messages.substr(0, messages.rfind(" : #enum")),
                  "test.hsp(1) : error : " + std::string(hsp::Messages::kEnumOverflow))
            << source;
    }
    // The running program's int arithmetic still wraps, as a #const's does.
    const auto wraps = hsptest::RunScript("#const c 0x7fffffff + 1\nmes c\na = 0x7fffffff\nmes a + 1\n");
    ASSERT_TRUE(wraps.compiled) << wraps.messages;
    EXPECT_EQ(wraps.output, "-2147483648\n-2147483648\n");
}

// ---------------------------------------------------------------------------------------------
// #include inside #if

struct ConditionalIncludeCase {
    const char* name;
    Files files;
    bool compiles;
    const char* result;   // what it printed, or its messages
};

void PrintTo(const ConditionalIncludeCase& c, std::ostream* os)
{
    *os << c.name;
}

const ConditionalIncludeCase kConditionalIncludes[] = {
    {"missing_file_inside_if_0", {{"main.hsp", "#if 0\n#include \"missing.as\"\n#endif\nmes 1\n"}}, true, "1\n"},
    {"missing_file_inside_ifdef_of_an_unknown_name",
     {{"main.hsp", "#ifdef NOPE\n#include \"missing.as\"\n#endif\nmes 1\n"}}, true, "1\n"},
    {"missing_file_in_the_else_not_taken",
     {{"main.hsp", "#if 1\nmes 1\n#else\n#include \"missing.as\"\n#endif\n"}}, true, "1\n"},
    {"missing_file_in_a_skipped_nested_if",
     {{"main.hsp", "#if 0\n#if 1\n#include \"missing.as\"\n#endif\n#endif\nmes 1\n"}}, true, "1\n"},
    {"file_in_the_branch_taken",
     {{"main.hsp", "#define USE_PART\n#ifdef USE_PART\n#include \"part.as\"\n#endif\nmes part\n"},
      {"part.as", "#const part 5\n"}},
     true, "5\n"},
    {"functions_of_a_file_in_the_branch_taken",
     {{"main.hsp", "#if 1\n#include \"part.as\"\n#endif\ngreet 3\n"},
      {"part.as", "#module\n#deffunc greet int n\nmes \"hello \" + n\nreturn\n#global\n"}},
     true, "hello 3\n"},
    {"includes_of_an_included_file",
     {{"main.hsp", "#if 1\n#include \"a.as\"\n#endif\nmes x + y\n"},
      {"a.as", "#include \"b.as\"\n#const x 1\n#if 1\n#include \"c.as\"\n#endif\n"},
      {"b.as", "#const y 2\n"},
      {"c.as", "mes \"c\"\n"}},
     true, "c\n3\n"},
    {"missing_file_in_the_branch_taken",
     {{"main.hsp", "mes 1\n#if 1\n#include \"missing.as\"\n#endif\n"}}, false,
     "main.hsp(3) : error : ファイル「missing.as」が見つかりません : #include \"missing.as\"\n"},
    {"lines_after_it_keep_their_numbers",
     {{"main.hsp", "#if 1\n#include \"part.as\"\n#endif\nmes 1\nfoo\n"}, {"part.as", "a = 1\nb = 2\n"}}, false,
     "main.hsp(5) : error : 命令「foo」が見つかりません : foo\n"},
    {"errors_inside_it_name_its_file",
     {{"main.hsp", "#if 1\n#include \"part.as\"\n#endif\nmes 1\n"}, {"part.as", "a = 1\nbar\n"}}, false,
     "part.as(2) : error : 命令「bar」が見つかりません : bar\n"},
};

class ConditionalInclude : public testing::TestWithParam<ConditionalIncludeCase> {};

TEST_P(ConditionalInclude, IsReadOnlyWhenItsBranchIsTaken)
{
    const auto& c = GetParam();
    const Compiled r = CompileAndRunFiles(c.files);
    EXPECT_EQ(r.ok, c.compiles) << r.messages;
    EXPECT_EQ(c.compiles ? r.output : r.messages, c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, ConditionalInclude, testing::ValuesIn(kConditionalIncludes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Reading sources

TEST(SourceEncoding, Utf8WithOneStrayByteKeepsItsText)
{
    // A comment with one byte that is not UTF-8 (a Latin-1 "é") in a UTF-8 script.
    const auto r = hsptest::RunScript("; caf\xE9\ns = \"日本語のテキスト\"\nmes s\nmes \"表示\"\n");
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_EQ(r.output, "日本語のテキスト\n表示\n");
}

TEST(SourceEncoding, Cp932ScriptIsStillReadAsCp932)
{
    // "日本語のテキスト" and "表示" in CP932, whose bytes now and then look like UTF-8.
    const auto r = hsptest::RunScript("s = \"\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\"\r\n"
                                      "mes s\r\nmes \"\x95\x5c\x8e\xa6\"\r\n");
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_EQ(r.output, "日本語のテキスト\n表示\n");
}

struct CommentCase {
    const char* name;
    const char* source;
    const char* messages;
};

void PrintTo(const CommentCase& c, std::ostream* os)
{
    *os << c.name;
}

const CommentCase kComments[] = {
    {"left_open", "mes 1\n/* the rest\nmes 2\nmes 3\n",
     "test.hsp(2) : error : コメント「/*」が「*/」で閉じられていません : /* the rest\n"},
    {"closed_and_opened_again_on_one_line", "/* a */ mes 1 /* b\nmes 2\n",
     "test.hsp(1) : error : コメント「/*」が「*/」で閉じられていません : /* a */ mes 1 /* b\n"},
    {"opened_after_one_that_closed", "/* one\n*/\nmes 1\n\n/* two\nmes 2\n",
     "test.hsp(5) : error : コメント「/*」が「*/」で閉じられていません : /* two\n"},
    {"closed_over_lines", "/* one\ntwo */ mes 1\n", ""},
};

class BlockComment : public testing::TestWithParam<CommentCase> {};

TEST_P(BlockComment, LeftOpenIsAnErrorAtTheLineThatOpenedIt)
{
    EXPECT_EQ(hsptest::CompileErrors(GetParam().source), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(Table, BlockComment, testing::ValuesIn(kComments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlockComment, LeftOpenInAnIncludedFileNamesThatFile)
{
    const Compiled r = CompileAndRunFiles({{"main.hsp", "#include \"part.as\"\nmes 1\n"}, {"part.as", "a = 1\n/* open\n"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages, "part.as(2) : error : コメント「/*」が「*/」で閉じられていません : /* open\n");
}

TEST(IncludeOfAnotherFile, BinaryFileIsToldAtTheIncludeLine)
{
    const Files files{{"main.hsp", "mes 1\n#include \"blob.bin\"\n#if 1\n#include \"blob.bin\"\n#endif\n"},
                      {"blob.bin", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16)}};
    const Compiled r = CompileAndRunFiles(files);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages, "main.hsp(2) : error : 「blob.bin」はスクリプトのファイルではありません : #include \"blob.bin\"\n"
                          "main.hsp(4) : error : 「blob.bin」はスクリプトのファイルではありません : #include \"blob.bin\"\n");
}

TEST(IncludeOfAnotherFile, SystemFileThatSaysItIsEmptyShowsItsLines)
{
    // Files under /proc give their size as 0 and still hold text.
    const Compiled r = CompileAndRunFiles({{"main.hsp", "#include \"/proc/version\"\n"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages.rfind("version(1) : error : ", 0), 0u) << r.messages;
    EXPECT_NE(r.messages.find(" : Linux version "), std::string::npos) << r.messages;
}

} // namespace
