// The runtime's memory limit: the command line that sets it, the interpreter that keeps a
// script within it, and the runtime process that stops with the message and the line.

#include "ProcessRunner.h"
#include "ScriptRunner.h"

#include "Compiler.h"
#include "Interpreter.h"
#include "Messages.h"
#include "ObjectFile.h"
#include "RuntimeOptions.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <filesystem>

namespace {

constexpr std::size_t kMB = std::size_t{1} << 20;

struct OptionsCase {
    const char* name;
    std::vector<std::string> args;
    bool accepted;
    std::size_t memoryLimit;
};

void PrintTo(const OptionsCase& c, std::ostream* os)
{
    *os << c.name;
}

const OptionsCase kOptions[] = {
    {"one_gigabyte_by_default", {"obj"}, true, 1024 * kMB},
    {"megabytes", {"--memory-limit", "64", "obj"}, true, 64 * kMB},
    {"after_the_object", {"obj", "--memory-limit", "4096"}, true, 4096 * kMB},
    {"with_the_test_mode", {"--frames", "3", "--memory-limit", "512", "--dump", "d.json", "obj"}, true, 512 * kMB},
    {"below_what_the_runtime_needs", {"--memory-limit", "8", "obj"}, false, 0},
    {"zero", {"--memory-limit", "0", "obj"}, false, 0},
    {"negative", {"--memory-limit", "-64", "obj"}, false, 0},
    {"with_a_unit", {"--memory-limit", "64M", "obj"}, false, 0},
    {"not_a_number", {"--memory-limit", "lots", "obj"}, false, 0},
    {"more_than_a_number_can_hold", {"--memory-limit", "99999999999999999999999", "obj"}, false, 0},
    {"value_missing", {"obj", "--memory-limit"}, false, 0},
    {"unknown_option", {"--memory", "64", "obj"}, false, 0},
};

class MemoryLimitOption : public testing::TestWithParam<OptionsCase> {};

TEST_P(MemoryLimitOption, IsReadFromTheCommandLine)
{
    const OptionsCase& c = GetParam();
    hsp::RuntimeOptions options;
    ASSERT_EQ(options.Parse(c.args, true), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(options.memoryLimit, c.memoryLimit);
        EXPECT_EQ(options.object, "obj");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MemoryLimitOption, testing::ValuesIn(kOptions),
                         [](const auto& info) { return std::string(info.param.name); });

// What this test process holds on the C library's heap.
std::size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct GreedyCase {
    const char* name;
    const char* source;
    const char* error;   // the whole error text
};

void PrintTo(const GreedyCase& c, std::ostream* os)
{
    *os << c.name;
}

const GreedyCase kGreedy[] = {
    {"string_doubled_in_place", "s = \"x\"\nrepeat\ns += s\nloop\n",
     "test.hsp(3) : 実行時エラー : メモリが足りません : s += s"},
    {"string_added_to_itself", "s = \"x\"\nrepeat\ns = s + s\nloop\n",
     "test.hsp(3) : 実行時エラー : メモリが足りません : s = s + s"},
    {"array_of_strings_filling_up",
     "u = \"0123456789abcdef\"\nrepeat 5 : u += u : loop\nsdim t, 16, 200000\nrepeat 200000\nt(cnt) = u + u\nloop\n",
     "test.hsp(5) : 実行時エラー : メモリが足りません : t(cnt) = u + u"},
    {"array_growing_one_element_at_a_time", "repeat\na(cnt) = cnt\nloop\n",
     "test.hsp(2) : 実行時エラー : メモリが足りません : a(cnt) = cnt"},
    {"array_made_too_large", "mes 1\nddim d, 4000000\n", "test.hsp(2) : 実行時エラー : メモリが足りません : ddim d, 4000000"},
    {"sorting_a_large_array", "dim a, 1000000\nsortval a\n", "test.hsp(2) : 実行時エラー : メモリが足りません : sortval a"},
    {"string_copied_into_each_call",
     "s = \"x\"\nrepeat 20 : s += s : loop\nf s, 1000\nend\n#deffunc f str p, int n\nif n > 0 : f p, n - 1\nreturn\n",
     "test.hsp(6) : 実行時エラー : メモリが足りません : if n > 0 : f p, n - 1"},
};

class MemoryLimit : public testing::TestWithParam<GreedyCase> {};

TEST_P(MemoryLimit, StopsTheScriptWithTheMessageAndTheLine)
{
    const GreedyCase& c = GetParam();
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    ASSERT_TRUE(compiler.CompileText(c.source, "test.hsp", hsptest::SourceCommonFolder(), program))
        << compiler.MessageText();
    hsptest::RecordingHost host;
    hsp::Interpreter vm(program, host);
    vm.SetMemoryLimit(HeapInUse() + 16 * kMB, &HeapInUse);
    vm.SetStepLimit(200'000'000);
    EXPECT_EQ(vm.Run(), 1);
    EXPECT_FALSE(vm.StepLimitReached());
    EXPECT_EQ(vm.ErrorText(), c.error);
}

INSTANTIATE_TEST_SUITE_P(Table, MemoryLimit, testing::ValuesIn(kGreedy),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryLimit, WhatTheProcessAlreadyHoldsCounts)
{
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    ASSERT_TRUE(compiler.CompileText("ddim d, 20000\nmes \"made\"\n", "test.hsp", hsptest::SourceCommonFolder(), program));
    for (const std::size_t held : {std::size_t{0}, 900 * std::size_t{1024}}) {
        hsptest::RecordingHost host;
        hsp::Interpreter vm(program, host);
        vm.SetMemoryLimit(kMB, [held] { return held; });
        vm.Run();
        EXPECT_EQ(vm.Failed(), held > 0) << held;
        EXPECT_EQ(host.output, held > 0 ? "" : "made\n");
    }
}

TEST(MemoryLimit, ScriptWithinTheLimitRunsToItsEnd)
{
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    ASSERT_TRUE(compiler.CompileText("s = \"x\"\nrepeat 16 : s += s : loop\nsdim t, 1, 100\nrepeat 100 : t(cnt) = s : loop\n"
                                     "mes strlen(t(99))\n",
                                     "test.hsp", hsptest::SourceCommonFolder(), program));
    hsptest::RecordingHost host;
    hsp::Interpreter vm(program, host);
    vm.SetMemoryLimit(HeapInUse() + 16 * kMB, &HeapInUse);
    vm.Run();
    EXPECT_FALSE(vm.Failed()) << vm.ErrorText();
    EXPECT_EQ(host.output, "65536\n");
}

#ifdef HSP3_RUNTIME
// Runs the doubling script in the runtime's test mode; the address space is capped well above
// the limits tried, so that a runtime without a limit of its own cannot take the machine's memory.
hsptest::ProcessResult RunDoubling(std::vector<std::string> options)
{
    hsptest::TempFolder dir;
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    EXPECT_TRUE(compiler.CompileText("s = \"x\"\nrepeat\ns += s\nloop\n", "Default.hsp", dir.Path(), program));
    EXPECT_TRUE(hsp::ObjectFile::Write(dir.Path() / "obj", program));
    options.insert(options.begin(), {"--frames", "1"});
    options.push_back("obj");
    return hsptest::RunProcess(HSP3_RUNTIME, options, dir.Path(), 120, {}, 4096 * kMB);
}

TEST(RuntimeMemoryLimit, CommandLineLimitStopsTheScriptInTime)
{
    const auto r = RunDoubling({"--memory-limit", "64"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "Default.hsp(3) : 実行時エラー : メモリが足りません : s += s\n");
    EXPECT_LT(r.peakMemoryKb, 200 * 1024) << "held more than the limit and the runtime itself";
}

TEST(RuntimeMemoryLimit, OneGigabyteByDefault)
{
    const auto r = RunDoubling({});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "Default.hsp(3) : 実行時エラー : メモリが足りません : s += s\n");
    EXPECT_GT(r.peakMemoryKb, 512 * 1024) << "stopped far below the default limit";
    EXPECT_LT(r.peakMemoryKb, 1200 * 1024) << "held more than the default limit";
}

// Large allocations count the moment they are made, whatever takes them and however few
// instructions the script runs between them.
struct LargeCase {
    const char* name;
    const char* source;
    const char* error;
};

void PrintTo(const LargeCase& c, std::ostream* os)
{
    *os << c.name;
}

const LargeCase kLarge[] = {
    {"sixty_large_screens", "repeat 60\nbuffer cnt + 1, 4096, 4096\nloop\n",
     "Default.hsp(2) : 実行時エラー : メモリが足りません : buffer cnt + 1, 4096, 4096"},
    {"a_window_screen_too_large_for_the_limit", "screen 0, 4096, 4096\n",
     "Default.hsp(1) : 実行時エラー : メモリが足りません : screen 0, 4096, 4096"},
    {"a_note_line_far_past_its_end", "sdim s, 64\nnotesel s\nnoteadd \"x\", 2000000000, 1\n",
     "Default.hsp(3) : 実行時エラー : メモリが足りません : noteadd \"x\", 2000000000, 1"},
    {"a_ground_model_loaded_in_a_loop",
     "#include \"e3dhsp3.as\"\nrepeat 5000\nE3DLoadMQOFileAsGround \"Ground.mqo\", 1, g\nloop\n",
     "Default.hsp(3) : 実行時エラー : メモリが足りません : E3DLoadMQOFileAsGround \"Ground.mqo\", 1, g"},
};

class RuntimeLargeAllocation : public testing::TestWithParam<LargeCase> {};

TEST_P(RuntimeLargeAllocation, StopsAtTheAllocationWithTheMessage)
{
    const LargeCase& c = GetParam();
    hsptest::TempFolder dir;
    std::filesystem::copy_file(std::filesystem::path(HSP_ASSETS_DIR) / "Ground.mqo", dir.Path() / "Ground.mqo");
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    ASSERT_TRUE(compiler.CompileText(c.source, "Default.hsp", dir.Path(), program)) << compiler.MessageText();
    ASSERT_TRUE(hsp::ObjectFile::Write(dir.Path() / "obj", program));
    const auto r = hsptest::RunProcess(HSP3_RUNTIME, {"--frames", "1", "--memory-limit", "64", "obj"}, dir.Path(), 120, {},
                                       4096 * kMB);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, std::string(c.error) + "\n");
    EXPECT_LT(r.peakMemoryKb, 200 * 1024) << "held more than the limit and the runtime itself";
}

INSTANTIATE_TEST_SUITE_P(Table, RuntimeLargeAllocation, testing::ValuesIn(kLarge),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

} // namespace
