// The verifier's proof that the value stack stays balanced on every path, calls included, on
// objects crafted here instruction by instruction; and the interpreter's refusal to run any
// code that the proof does not pass.

#include "CodeBuilder.h"
#include "ScriptRunner.h"

#include "Interpreter.h"
#include "Messages.h"
#include "ObjectFile.h"

#include <gtest/gtest.h>

namespace {

using hsp::Op;
using hsptest::CodeBuilder;
using hsptest::CraftedFunction;
using hsptest::CraftedProgram;

constexpr std::int32_t kMes = static_cast<std::int32_t>(hsp::BuiltinCommand::Mes);
constexpr std::int32_t kStat = static_cast<std::int32_t>(hsp::SysVar::Stat);

struct CraftedCase {
    const char* name;
    hsp::Program (*make)();
    /// What "mes" printed when the program is sound; null when the verifier must refuse it.
    const char* output;
};

void PrintTo(const CraftedCase& c, std::ostream* os)
{
    *os << c.name;
}

// Prints a, then stops: the end of most main programs below.
void PrintAAndStop(CodeBuilder& c)
{
    c(Op::LoadVar, {0})(Op::Cmd, {kMes, 1})(Op::Stop);
}

const CraftedCase kCases[] = {
    // Sound programs.
    {"value_call_inside_an_expression", [] {
         CodeBuilder c;
         c(Op::PushInt, {1})(Op::CallUser, {0, 0})(Op::Add)(Op::Store, {0});
         PrintAAndStop(c);
         c.Mark("f")(Op::PushInt, {41})(Op::Return, {1});
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), true)});
     }, "42\n"},
    {"value_function_that_returns_nothing_gives_zero", [] {
         CodeBuilder c;
         c(Op::PushInt, {5})(Op::CallUser, {0, 0})(Op::Add)(Op::Store, {0});
         PrintAAndStop(c);
         c.Mark("f")(Op::Return, {0});
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), true)});
     }, "5\n"},
    {"command_returning_a_value_sets_stat", [] {
         CodeBuilder c;
         c(Op::CallCmd, {0, 0})(Op::LoadSys, {kStat})(Op::Cmd, {kMes, 1})(Op::Stop);
         c.Mark("f")(Op::PushInt, {7})(Op::Return, {1});
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), false)});
     }, "7\n"},
    {"arguments_are_taken_by_the_call", [] {
         CodeBuilder c;
         c(Op::PushInt, {1})(Op::PushInt, {2})(Op::CallUser, {0, 1})(Op::Add)(Op::Store, {0});
         PrintAAndStop(c);
         c.Mark("f")(Op::LoadParam, {0})(Op::PushInt, {10})(Op::Mul)(Op::Return, {1});
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), true, {hsp::ParamKind::Int})});
     }, "21\n"},
    {"recursion_inside_expressions", [] {
         // f(n) = n == 0 ? 0 : 1 + f(n - 1), a thousand calls deep, each with a value pending.
         CodeBuilder c;
         c(Op::PushInt, {1000})(Op::CallUser, {0, 1})(Op::Store, {0});
         PrintAAndStop(c);
         c.Mark("f")(Op::LoadParam, {0})(Op::Jz, {"zero"});
         c(Op::PushInt, {1})(Op::LoadParam, {0})(Op::PushInt, {1})(Op::Sub)(Op::CallUser, {0, 1})(Op::Add);
         c(Op::Return, {1});
         c.Mark("zero")(Op::PushInt, {0})(Op::Return, {1});
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), true, {hsp::ParamKind::Int})});
     }, "1000\n"},
    {"many_calls_in_a_loop", [] {
         CodeBuilder c;
         c(Op::PushInt, {100000})(Op::PushDefault)(Op::RepeatBegin, {0, "done"});
         c(Op::LoadVar, {0})(Op::CallUser, {0, 0})(Op::Add)(Op::Store, {0})(Op::CallCmd, {1, 0})(Op::Loop, {0});
         c.Mark("done");
         PrintAAndStop(c);
         c.Mark("f")(Op::PushInt, {1})(Op::Return, {1});
         c.Mark("g")(Op::PushInt, {9})(Op::Return, {1});
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), true), CraftedFunction("g", c.At("g"), false)});
     }, "100000\n"},
    {"gosub_and_return", [] {
         CodeBuilder c;
         c(Op::Gosub, {"sub"});
         PrintAAndStop(c);
         c.Mark("sub")(Op::PushInt, {3})(Op::Store, {0})(Op::Return, {0});
         return CraftedProgram(c);
     }, "3\n"},

    // Programs that would run the stack below its bottom, leave values behind or read what
    // is not theirs.
    {"value_call_to_a_function_that_returns_none", [] {
         CodeBuilder c;
         c(Op::PushInt, {1})(Op::CallUser, {0, 0})(Op::Add)(Op::Store, {0})(Op::Stop);
         c.Mark("f")(Op::Return, {0});
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), false)});
     }, nullptr},
    {"command_call_to_a_function_that_returns_a_value", [] {
         CodeBuilder c;
         c.Mark("top")(Op::CallCmd, {0, 0})(Op::Jmp, {"top"});
         c.Mark("f")(Op::PushInt, {1})(Op::Return, {1});
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), true)});
     }, nullptr},
    {"function_takes_what_its_caller_pushed", [] {
         CodeBuilder c;
         c(Op::PushInt, {1})(Op::PushInt, {2})(Op::CallUser, {0, 0})(Op::Add)(Op::Add)(Op::Store, {0})(Op::Stop);
         c.Mark("f")(Op::Add)(Op::Return, {1});
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), true)});
     }, nullptr},
    {"return_leaves_a_value_behind", [] {
         CodeBuilder c;
         c(Op::CallUser, {0, 0})(Op::Store, {0})(Op::Stop);
         c.Mark("f")(Op::PushInt, {1})(Op::PushInt, {2})(Op::Return, {1});
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), true)});
     }, nullptr},
    {"return_of_a_value_that_is_not_there", [] {
         CodeBuilder c;
         c(Op::CallUser, {0, 0})(Op::Store, {0})(Op::Stop);
         c.Mark("f")(Op::Return, {1});
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), true)});
     }, nullptr},
    {"paths_meet_with_different_depths", [] {
         CodeBuilder c;
         c(Op::PushInt, {0})(Op::Jz, {"join"})(Op::PushInt, {5});
         c.Mark("join")(Op::PushInt, {1})(Op::Store, {0})(Op::Stop);
         return CraftedProgram(c);
     }, nullptr},
    {"function_entry_inside_an_expression", [] {
         CodeBuilder c;
         c(Op::PushInt, {1});
         c.Mark("f")(Op::PushInt, {2})(Op::Add)(Op::Store, {0})(Op::Stop);
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), false)});
     }, nullptr},
    {"function_entry_inside_an_instruction", [] {
         CodeBuilder c;
         c(Op::PushInt, {1})(Op::Store, {0})(Op::Stop);
         return CraftedProgram(c, {CraftedFunction("f", 1, false)});
     }, nullptr},
    {"jump_with_a_value_left", [] {
         CodeBuilder c;
         c(Op::PushInt, {1})(Op::Jmp, {"on"});
         c.Mark("on")(Op::Stop);
         return CraftedProgram(c);
     }, nullptr},
    {"gosub_with_a_value_left", [] {
         CodeBuilder c;
         c(Op::PushInt, {1})(Op::Gosub, {"sub"})(Op::Store, {0})(Op::Stop);
         c.Mark("sub")(Op::Return, {0});
         return CraftedProgram(c);
     }, nullptr},
    {"loop_with_a_value_left", [] {
         CodeBuilder c;
         c(Op::PushInt, {3})(Op::PushDefault)(Op::RepeatBegin, {0, "done"})(Op::PushInt, {1})(Op::Loop, {0});
         c.Mark("done")(Op::Stop);
         return CraftedProgram(c);
     }, nullptr},
    {"branch_runs_off_the_end", [] {
         CodeBuilder c;
         c(Op::PushInt, {0})(Op::Jz, {"tail"})(Op::Stop);
         c.Mark("tail")(Op::PushInt, {1})(Op::Store, {0});
         return CraftedProgram(c);
     }, nullptr},
    {"function_runs_off_the_end", [] {
         CodeBuilder c;
         c(Op::CallCmd, {0, 0})(Op::Stop);
         c.Mark("f")(Op::PushInt, {1})(Op::Store, {0});
         return CraftedProgram(c, {CraftedFunction("f", c.At("f"), false)});
     }, nullptr},
    {"deeper_than_the_stack", [] {
         CodeBuilder c;
         for (int i = 0; i <= hsp::ObjectFile::kMaxStack; ++i)
             c(Op::PushInt, {i});
         for (int i = 0; i < hsp::ObjectFile::kMaxStack; ++i)
             c(Op::Add);
         c(Op::Store, {0})(Op::Stop);
         return CraftedProgram(c);
     }, nullptr},
    {"bad_operand_in_code_never_reached", [] {
         CodeBuilder c;
         c(Op::Stop)(Op::LoadVar, {5})(Op::Store, {0})(Op::Stop);
         return CraftedProgram(c);
     }, nullptr},
};

class StackBalance : public testing::TestWithParam<CraftedCase> {};

TEST_P(StackBalance, VerifierPassesExactlyTheSoundPrograms)
{
    const CraftedCase& c = GetParam();
    const hsp::Program program = c.make();
    EXPECT_EQ(hsp::ObjectFile::Verify(program), c.output != nullptr);
    hsp::Program back;
    EXPECT_EQ(hsp::ObjectFile::Parse(hsp::ObjectFile::Serialize(program), back) == hsp::ObjectFile::Status::Ok,
              c.output != nullptr);
}

TEST_P(StackBalance, InterpreterRunsOnlyWhatTheVerifierPasses)
{
    const CraftedCase& c = GetParam();
    const hsp::Program program = c.make();
    hsptest::RecordingHost host;
    hsp::Interpreter vm(program, host);
    vm.SetStepLimit(10'000'000);
    vm.Run();
    EXPECT_FALSE(vm.StepLimitReached());
    if (c.output) {
        EXPECT_FALSE(vm.Failed()) << vm.ErrorText();
        EXPECT_EQ(host.output, c.output);
    } else {
        EXPECT_TRUE(vm.Failed());
        EXPECT_EQ(vm.ErrorMessage(), hsp::Messages::kRtCodeDamaged);
        EXPECT_EQ(host.output, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Crafted, StackBalance, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StackBalance, FaultIsPlacedAtTheInstructionThatBreaksTheBalance)
{
    CodeBuilder c;
    c(Op::PushInt, {1})(Op::Store, {0}).Mark("bad")(Op::PushInt, {2})(Op::Jmp, {"end"});
    c.Mark("end")(Op::Stop);
    std::int32_t at = -1;
    EXPECT_FALSE(hsp::ObjectFile::Verify(CraftedProgram(c), &at));
    EXPECT_EQ(at, c.At("bad") + 2);
}

} // namespace
