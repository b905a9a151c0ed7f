// A run that hands control back at each wait, as a browser page needs it: the interpreter
// pauses after the waiting command and the next Run goes on from there, with every loop, call
// and variable as they were.
#include "Compiler.h"
#include "E3DScene.h"
#include "HeadlessWindowLayer.h"
#include "Interpreter.h"
#include "Messages.h"
#include "Program.h"
#include "RunPacer.h"
#include "RuntimeHost.h"
#include "ScriptRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Screens shown as a window would show them, so that waits wait (test mode's headless layer
// skips them); keys reach the host as a window's would.
class ShownWindows : public hsp::HeadlessWindowLayer {
public:
    void SetInput(Input input) override { m_input = std::move(input); }
    bool ShowsWindows() const override { return true; }
    void PressKey(int vk)
    {
        m_input.key(0, vk, true);
        m_input.key(0, vk, false);
    }

private:
    Input m_input;
};

// Pauses at every wait and counts what it was asked; fails the program after polls looks at
// the host without a wait, as the page's pacer fails one that keeps control.
class CountingPacer : public hsp::RunPacer {
public:
    void WaitUntil(Clock::time_point, hsp::Interpreter& vm) override
    {
        ++timedWaits;
        polls = 0;
        vm.RequestPause();
    }
    void WaitForInput(hsp::Interpreter& vm) override
    {
        ++inputWaits;
        vm.RequestPause();
    }
    void Polled(hsp::Interpreter& vm) override
    {
        if (++polls > pollLimit)
            vm.Fail("never waits");
    }
    int timedWaits = 0;
    int inputWaits = 0;
    int polls = 0;
    int pollLimit = 1000;
};

// The runtime's host, keeping what mes prints.
class PrintingHost : public hsp::RuntimeHost {
public:
    using RuntimeHost::RuntimeHost;
    void Command(hsp::BuiltinCommand id, std::span<hsp::Value> args, hsp::Interpreter& vm) override
    {
        if (id == hsp::BuiltinCommand::Mes)
            output += vm.StringArg(args, 0, "") + ";";
        RuntimeHost::Command(id, args, vm);
    }
    std::string output;
};

struct PausedRun {
    explicit PausedRun(const std::string& source)
    {
        hsp::Compiler compiler(hsptest::SourceCommonFolder());
        compiled = compiler.CompileText(source, "test.hsp", std::filesystem::current_path(), program);
        messages = compiler.MessageText();
        host = std::make_unique<PrintingHost>(scene, hsp::RuntimeHost::Platform{windows, nullptr, nullptr, nullptr, &pacer},
                                              nullptr);
        vm = std::make_unique<hsp::Interpreter>(program, *host);
    }
    // Runs slice after slice until the program ends (at most slices of them); how many it took.
    int RunToEnd(int slices)
    {
        int taken = 0;
        do {
            vm->Run();
            ++taken;
        } while (vm->Paused() && taken < slices);
        return taken;
    }

    bool compiled = false;
    std::string messages;
    hsp::Program program;
    e3d::Scene scene;
    ShownWindows windows;
    CountingPacer pacer;
    std::unique_ptr<PrintingHost> host;
    std::unique_ptr<hsp::Interpreter> vm;
};

// Each script ends with end: one that runs off its end stops there and waits, as a window stays.
struct SliceCase {
    const char* name;
    const char* source;
    /// The slices the run takes: one more than the waits it passes.
    int slices;
    const char* output;
};

const SliceCase kSliceCases[] = {
    {"await_in_a_repeat_loop", "repeat 3\nmes cnt\nawait 10\nloop\nmes \"end\"\nend\n", 4, "0;1;2;end;"},
    {"wait_and_await_in_a_for_loop", "for i, 0, 4, 2\nmes i\nwait 1\nnext\nawait 0\nmes \"end\"\nend\n", 4, "0;2;end;"},
    {"await_inside_a_command_of_the_script",
     "#module\n#deffunc tick int n\nmes \"a\" + n\nawait 1\nmes \"b\" + n\nreturn\n#global\ntick 1\ntick 2\nmes \"c\"\nend\n", 3,
     "a1;b1;a2;b2;c;"},
    {"await_inside_a_function_called_in_an_expression",
     "#module\n#defcfunc twice int n\nawait 1\nreturn n * 2\n#global\nmes \"x\" + (twice(3) + twice(4))\nend\n", 3, "x14;"},
    {"await_inside_gosub_inside_foreach", "dim a, 3\na = 5, 6, 7\nforeach a\ngosub *show\nloop\nend\n*show\nmes a(cnt)\nawait 1\nreturn\n", 4,
     "5;6;7;"},
    {"e3d_wait_by_fps_pauses_too", "#include \"e3dhsp3.as\"\nrepeat 2\nE3DWaitbyFPS 60, fps\nmes cnt\nloop\nend\n", 3, "0;1;"},
};

class PausedRunSlices : public testing::TestWithParam<SliceCase> {};

TEST_P(PausedRunSlices, GoesOnWhereItPausedWithItsLoopsAndCalls)
{
    const SliceCase& c = GetParam();
    PausedRun run(c.source);
    ASSERT_TRUE(run.compiled) << run.messages;
    EXPECT_EQ(run.RunToEnd(20), c.slices);
    EXPECT_FALSE(run.vm->Paused());
    EXPECT_FALSE(run.vm->Failed()) << run.vm->ErrorText();
    EXPECT_EQ(run.host->output, c.output);
    EXPECT_EQ(run.pacer.timedWaits, c.slices - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PausedRunSlices, testing::ValuesIn(kSliceCases),
                         [](const testing::TestParamInfo<SliceCase>& info) { return std::string(info.param.name); });

TEST(PausedRun, EachSliceEndsRightAfterItsWait)
{
    PausedRun run("mes \"one\"\nawait 5\nmes \"two\"\nawait 5\nmes \"three\"\nend\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.vm->Run();
    EXPECT_TRUE(run.vm->Paused());
    EXPECT_EQ(run.host->output, "one;");
    run.vm->Run();
    EXPECT_TRUE(run.vm->Paused());
    EXPECT_EQ(run.host->output, "one;two;");
    run.vm->Run();
    EXPECT_FALSE(run.vm->Paused());
    EXPECT_EQ(run.host->output, "one;two;three;");
}

TEST(PausedRun, StopWaitsAgainUntilAKeyItsHandlerTakes)
{
    PausedRun run("onkey gosub *key\nmes \"ready\"\nstop\n*key\nmes \"key \" + iparam\nreturn\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.vm->Run();
    ASSERT_TRUE(run.vm->Paused());
    // Going on without input: the stop waits again and nothing runs.
    run.vm->Run();
    EXPECT_TRUE(run.vm->Paused());
    EXPECT_EQ(run.host->output, "ready;");
    EXPECT_EQ(run.pacer.inputWaits, 2);
    // A key during the pause: the handler runs first, returns to the stop, which waits once more.
    run.windows.PressKey(0x41);
    run.vm->Run();
    EXPECT_TRUE(run.vm->Paused());
    EXPECT_EQ(run.host->output, "ready;key 65;");
    EXPECT_EQ(run.pacer.inputWaits, 3);
}

TEST(PausedRun, AnErrorAfterAPauseNamesItsLine)
{
    PausedRun run("await 1\nmes \"on\"\na = 1 / 0\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    EXPECT_EQ(run.RunToEnd(5), 2);
    EXPECT_TRUE(run.vm->Failed());
    EXPECT_EQ(run.vm->CurrentPlace().second, 3);
    EXPECT_EQ(run.host->output, "on;");
}

TEST(PausedRun, OnErrorCatchesAnErrorAfterAPause)
{
    PausedRun run("onerror goto *caught\nawait 1\na = 1 / 0\nend\n*caught\nmes \"caught \" + lparam\nend\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    EXPECT_EQ(run.RunToEnd(5), 2);
    EXPECT_FALSE(run.vm->Failed()) << run.vm->ErrorText();
    EXPECT_EQ(run.host->output, "caught 3;");
}

TEST(PausedRun, APacerStopsAProgramThatNeverWaits)
{
    PausedRun run("x = 0\n*again\nx += 1\ngoto *again\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.pacer.pollLimit = 3;
    EXPECT_EQ(run.RunToEnd(5), 1);
    EXPECT_TRUE(run.vm->Failed());
    EXPECT_EQ(run.vm->ErrorMessage(), "never waits");
    EXPECT_EQ(run.vm->CurrentPlace().second, 4);
}

TEST(PausedRun, TheEndingRunsWithoutPausing)
{
    // The #modterm's await does not pause: the program has ended and nothing would resume it.
    PausedRun run("#module m x\n#modinit\nreturn\n#modterm\nawait 1\nmes \"gone\"\nreturn\n#global\nnewmod v, m\nmes \"end\"\nend\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    EXPECT_EQ(run.RunToEnd(5), 1);
    EXPECT_FALSE(run.vm->Paused());
    EXPECT_EQ(run.host->output, "end;gone;");
}

} // namespace
