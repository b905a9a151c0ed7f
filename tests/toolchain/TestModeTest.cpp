// The runtime's test mode with 2D programs: where a frame ends, keys reaching stick and getkey,
// mes kept off the standard output unless asked for, and the time limit of one frame.

#include "ProcessRunner.h"
#include "ScriptRunner.h"

#include "Compiler.h"
#include "ObjectFile.h"

#include <gtest/gtest.h>

#include <chrono>

#ifdef HSP3_RUNTIME

namespace {

struct FrameCase {
    const char* name;
    const char* source;
    int frames;
    const char* keys;
    const char* output;   // with --mes
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

hsptest::ProcessResult RunInTestMode(const std::string& source, std::vector<std::string> options,
                                     const std::vector<std::string>& scriptWords = {})
{
    hsptest::TempFolder dir;
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    if (!compiler.CompileText(source, "test.hsp", dir.Path(), program)) {
        ADD_FAILURE() << compiler.MessageText();
        return {};
    }
    EXPECT_TRUE(hsp::ObjectFile::Write(dir.Path() / "obj", program));
    options.push_back((dir.Path() / "obj").string());
    options.insert(options.end(), scriptWords.begin(), scriptWords.end());
    return hsptest::RunProcess(HSP3_RUNTIME, options, dir.Path());
}

class TestModeFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(TestModeFrames, EndWhereTheProgramShowsAFrame)
{
    const auto& c = GetParam();
    std::vector<std::string> options{"--frames", std::to_string(c.frames), "--mes"};
    if (*c.keys) {
        options.push_back("--keys");
        options.push_back(c.keys);
    }
    const auto r = RunInTestMode(c.source, options);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, c.output);
}

// A 2D game loop: draw, show, wait; the arrow keys move x, Esc ends the game.
constexpr const char* kGameLoop = "x = 0\n"
                                  "*main\n"
                                  "\tredraw 0\n"
                                  "\tstick k, 15\n"
                                  "\tif k & 4 : x += 1\n"
                                  "\tif k & 1 : x -= 1\n"
                                  "\tgetkey esc, 27\n"
                                  "\tif esc : mes \"bye \" + x : end\n"
                                  "\tmes x\n"
                                  "\tredraw 1\n"
                                  "\tawait 16\n"
                                  "\tgoto *main\n";

const FrameCase kFrames[] = {
    {"redraw_and_await_make_one_frame", kGameLoop, 3, "", "0\n0\n0\n"},
    {"held_arrow_moves_each_frame", kGameLoop, 5, "1:VK_RIGHT,3:-VK_RIGHT", "0\n1\n2\n2\n2\n"},
    {"left_arrow_and_esc_by_short_name", kGameLoop, 10, "0:VK_LEFT,2:-VK_LEFT,3:ESC", "-1\n-2\n-2\nbye -2\n"},
    {"wait_alone_ends_frames", "repeat\nmes cnt\nwait 100\nloop\n", 3, "", "0\n1\n2\n"},
    {"await_alone_ends_frames", "*l\nmes \"f\"\nawait 1000\ngoto *l\n", 2, "", "f\nf\n"},
    {"redraw_without_showing_is_no_frame", "repeat\nredraw 2\nmes cnt\nredraw 1\nloop\n", 2, "", "0\n1\n"},
    // A title screen that waits, then a game loop that shows with redraw: the loop takes over.
    {"second_loop_takes_over",
     "repeat 2\nmes \"title\"\nwait 1\nloop\nrepeat\nmes \"game\" + cnt\nredraw 1\nawait 16\nloop\n", 5, "",
     "title\ntitle\ngame0\ngame1\ngame2\ngame3\n"},
    {"stick_trigger_once_per_press", "repeat\nstick k\nif k : mes \"press \" + k\nwait 1\nloop\n", 6,
     "1:VK_SPACE,3:-VK_SPACE,4:VK_RETURN", "press 16\npress 32\n"},
    {"mes_option_one_stays_on_the_line", "mes \"a\", 1\nmes \"b\"\nwait 1\n", 1, "", "ab\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, TestModeFrames, testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TestMode, MesIsDroppedUnlessAskedFor)
{
    const auto r = RunInTestMode("repeat\nmes \"busy\"\nloop\n", {"--frames", "1", "--timeout", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output.find("busy"), std::string::npos) << r.output.substr(0, 200);
}

// The words after the object are the script's command line; the runtime's options are not.
TEST(TestMode, WordsAfterTheObjectAreTheCommandLine)
{
    const auto r = RunInTestMode("mes \"[\" + dir_cmdline + \"]\"\n", {"--frames", "1", "--mes"}, {"save1.dat", "fast"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "[save1.dat fast]\n");
    const auto none = RunInTestMode("mes \"[\" + dir_cmdline + \"]\"\n", {"--frames", "1", "--mes"});
    EXPECT_EQ(none.output, "[]\n");
}

// #runtime "hsp3cl" (hsp3cl.as): no window, mes on standard output, input from standard input.
hsptest::SplitProcessResult RunOnConsole(const std::string& source, const std::string& input)
{
    hsptest::TempFolder dir;
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    if (!compiler.CompileText(source, "test.hsp", dir.Path(), program)) {
        ADD_FAILURE() << compiler.MessageText();
        return {};
    }
    EXPECT_TRUE(hsp::ObjectFile::Write(dir.Path() / "obj", program));
    hsptest::WriteFile(dir.Path() / "input.txt", input);
    // The shell only feeds the file to standard input; the runtime's path comes in as $0.
    return hsptest::RunProcessSplit("/bin/sh", {"-c", "exec \"$0\" obj words here < input.txt", HSP3_RUNTIME}, dir.Path());
}

TEST(ConsoleRuntime, MesWritesAndInputReadsLines)
{
    const auto r = RunOnConsole("#include \"hsp3cl.as\"\nmes \"名前は?\"\ninput n, 64\nmes \"こんにちは、\" + n + \" \" + strlen(n)\n"
                                "input k\nmes int(k) * 2\nmes \"[\" + dir_cmdline + \"]\"\ninput e\nmes \"<\" + e + \">\" + strsize\n",
                                "太郎\r\n21\n");
    EXPECT_EQ(r.status, 0) << r.errorOutput;
    // "太郎" is four bytes in a Shift_JIS program; the end of the input gives an empty line.
    EXPECT_EQ(r.output, "名前は?\nこんにちは、太郎 4\n42\n[words here]\n<>0\n");
}

TEST(ConsoleRuntime, AnErrorGoesToStandardErrorWithItsLine)
{
    const auto r = RunOnConsole("#include \"hsp3cl.as\"\nmes \"x\"\na = 0\nb = 1 / a\n", "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "x\n");
    EXPECT_NE(r.errorOutput.find("test.hsp(4) : 実行時エラー : 0 で割り算をしました"), std::string::npos) << r.errorOutput;
}

TEST(TestMode, AFrameThatNeverEndsStopsAtTheTimeLimit)
{
    const auto r = RunInTestMode("a = 0\nrepeat\na++\nloop\n", {"--frames", "3", "--timeout", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("test.hsp(4) : 実行時エラー : テストモードで 1 秒たってもフレームが終わりません"), std::string::npos)
        << r.output;
}

// The limit holds within a second whatever the frame is busy with, even when no single
// command ends in time for the interpreter to look at the clock (a screen made again and
// again, a large picture zoomed). The bound is far below what the commands alone would take.
TEST(TestMode, TheTimeLimitHoldsWhateverTheCommandsDo)
{
    const struct {
        const char* name;
        const char* source;
    } rows[] = {
        {"buffer made again and again", "*top\nbuffer 1, 4000, 4000\ngoto *top\n"},
        {"large picture zoomed", "buffer 1, 4000, 4000\ngsel 0\n*top\ngzoom 640, 480, 1, 0, 0, 4000, 4000, 1\ngoto *top\n"},
    };
    for (const auto& row : rows) {
        const auto started = std::chrono::steady_clock::now();
        const auto r = RunInTestMode(row.source, {"--frames", "1", "--timeout", "1"});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(r.status, 1) << row.name;
        EXPECT_NE(r.output.find("テストモードで 1 秒たってもフレームが終わりません"), std::string::npos) << row.name << r.output;
        EXPECT_LT(seconds, 4.0) << row.name;
    }
}

TEST(TestMode, BadTimeoutIsRefused)
{
    const auto r = RunInTestMode("wait 1\n", {"--frames", "1", "--timeout", "0"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--timeout"), std::string::npos) << r.output;
}

} // namespace

#endif
