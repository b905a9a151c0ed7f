// Every way control can go back to an earlier place lets the host handle window events and
// its guards: no loop, whichever instruction closes it, runs on without the host being asked.

#include "CodeBuilder.h"
#include "ProcessRunner.h"
#include "ScriptRunner.h"

#include "Interpreter.h"
#include "ObjectFile.h"

#include <gtest/gtest.h>

namespace {

using hsp::Op;
using hsptest::CodeBuilder;
using hsptest::CraftedFunction;
using hsptest::CraftedProgram;

// A host whose window was closed: the first poll ends the program.
class ClosedWindowHost : public hsptest::RecordingHost {
public:
    bool Poll(hsp::Interpreter&) override
    {
        ++polls;
        return false;
    }
    int polls = 0;
};

struct RunawayCase {
    const char* name;
    hsp::Program (*make)();
};

void PrintTo(const RunawayCase& c, std::ostream* os)
{
    *os << c.name;
}

const RunawayCase kRunaways[] = {
    {"conditional_jump_back", [] {
         CodeBuilder c;
         c.Mark("top")(Op::PushInt, {0})(Op::Jz, {"top"})(Op::Stop);
         return CraftedProgram(c);
     }},
    {"goto_back", [] {
         CodeBuilder c;
         c.Mark("top")(Op::Jmp, {"top"});
         return CraftedProgram(c);
     }},
    {"endless_repeat", [] {
         CodeBuilder c;
         c(Op::PushDefault)(Op::PushDefault)(Op::RepeatBegin, {0, "done"})(Op::Loop, {0});
         c.Mark("done")(Op::Stop);
         return CraftedProgram(c);
     }},
    {"break_out_to_above_the_loop", [] {
         CodeBuilder c;
         c.Mark("top")(Op::PushDefault)(Op::PushDefault)(Op::RepeatBegin, {0, "done"})(Op::Break, {0, "top"});
         c.Mark("done")(Op::Stop);
         return CraftedProgram(c);
     }},
    {"empty_repeat_that_exits_above_itself", [] {
         CodeBuilder c;
         c.Mark("top")(Op::PushInt, {0})(Op::PushDefault)(Op::RepeatBegin, {0, "top"})(Op::Loop, {0})(Op::Stop);
         return CraftedProgram(c);
     }},
    {"call_tree_without_a_loop", [] {
         // f(n): if n, f(n - 1) twice. Two to the sixtieth calls, and not one jump back.
         CodeBuilder c;
         c(Op::PushInt, {60})(Op::CallCmd, {0, 1})(Op::Stop);
         c.Mark("f")(Op::LoadParam, {0})(Op::Jz, {"leaf"});
         c(Op::LoadParam, {0})(Op::PushInt, {1})(Op::Sub)(Op::CallCmd, {0, 1});
         c(Op::LoadParam, {0})(Op::PushInt, {1})(Op::Sub)(Op::CallCmd, {0, 1});
         c.Mark("leaf")(Op::Return, {0});
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), false, {hsp::ParamKind::Int})});
     }},
};

class BackwardTransfer : public testing::TestWithParam<RunawayCase> {};

TEST_P(BackwardTransfer, AsksTheHostSoThatTheRunCanBeStopped)
{
    const hsp::Program program = GetParam().make();
    ASSERT_TRUE(hsp::ObjectFile::Verify(program));
    ClosedWindowHost host;
    hsp::Interpreter vm(program, host);
    vm.SetStepLimit(50'000'000);
    EXPECT_EQ(vm.Run(), 0);
    EXPECT_FALSE(vm.Failed()) << vm.ErrorText();
    EXPECT_FALSE(vm.StepLimitReached()) << "the host was never asked";
    EXPECT_EQ(host.polls, 1);
}

INSTANTIATE_TEST_SUITE_P(Crafted, BackwardTransfer, testing::ValuesIn(kRunaways),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackwardTransfer, ForwardCodeRunsWithoutAskingTheHost)
{
    CodeBuilder c;
    for (int i = 0; i < 20000; ++i)
        c(Op::PushInt, {0})(Op::Jz, {"next" + std::to_string(i)}).Mark("next" + std::to_string(i));
    c(Op::Stop);
    const hsp::Program program = CraftedProgram(c);
    ClosedWindowHost host;
    hsp::Interpreter vm(program, host);
    vm.Run();
    EXPECT_EQ(host.polls, 0);
    EXPECT_FALSE(vm.Failed()) << vm.ErrorText();
}

#ifdef HSP3_RUNTIME
TEST(BackwardTransfer, TestModeGivesUpOnALoopOfConditionalJumps)
{
    CodeBuilder c;
    c.Mark("top")(Op::PushInt, {0})(Op::Jz, {"top"})(Op::Stop);
    hsptest::TempFolder dir;
    hsptest::WriteFile(dir.Path() / "obj", hsp::ObjectFile::Serialize(CraftedProgram(c)));
    const auto r = hsptest::RunProcess(HSP3_RUNTIME, {"--frames", "1", "obj"}, dir.Path(), 120);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.output.rfind("crafted.hsp(1) : 実行時エラー : ", 0), 0u) << r.output;
}
#endif

} // namespace
