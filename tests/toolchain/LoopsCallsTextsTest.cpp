// What the interpreter's quick ways through for loops, calls, growing arrays and appended texts
// give: the same as the language means, on every kind of value they meet.

#include "CodeBuilder.h"
#include "Messages.h"
#include "ScriptRunner.h"

#include "Interpreter.h"
#include "ObjectFile.h"

#include <gtest/gtest.h>

namespace {

using hsptest::ProgramCase;

class LoopsCallsTexts : public testing::TestWithParam<ProgramCase> {};

TEST_P(LoopsCallsTexts, PrintWhatTheLanguageMeans)
{
    hsptest::ExpectPrints(GetParam());
}

const ProgramCase kFor[] = {
    {"up_while_below_the_end", "for i, 0, 4\nmes i\nnext\nmes \"after \" + i", "0\n1\n2\n3\nafter 4\n"},
    {"down_while_above_the_end", "for i, 5, 0, -2\nmes i\nnext\nmes \"after \" + i", "5\n3\n1\nafter -1\n"},
    {"no_round_when_up_starts_at_the_end", "for i, 5, 5\nmes \"round\"\nnext\nmes i", "5\n"},
    {"no_round_when_down_starts_below_the_end", "for i, 0, 3, -1\nmes \"round\"\nnext\nmes i", "0\n"},
    {"step_variable_changed_in_the_loop", "s = 2\nfor i, 0, 10, s\nmes i\ns = 5\nnext", "0\n2\n4\n6\n8\n"},
    {"end_variable_changed_in_the_loop", "e = 3\nfor i, 0, e\ne = 100\nmes i\nnext", "0\n1\n2\n"},
    {"variable_changed_in_the_body", "for i, 0, 10\nmes i\ni += 3\nnext", "0\n4\n8\n"},
    {"cnt_counts_the_rounds", "for i, 10, 16, 3\nmes \"\" + cnt + \":\" + i\nnext", "0:10\n1:13\n"},
    {"continue_takes_the_step", "for i, 0, 6\nif i \\ 2 = 1 : continue\nmes i\nnext", "0\n2\n4\n"},
    {"break_leaves_the_variable", "for i, 0, 10\nif i = 3 : break\nnext\nmes i\nmes looplev", "3\n0\n"},
    {"nested_loops", "for i, 0, 2\nfor j, 3, 1, -1\nmes \"\" + i + j\nnext\nnext", "03\n02\n13\n12\n"},
    {"double_variable_and_step", "for x, 0.0, 1.0, 0.25\nmes x\nnext",
     "0.000000\n0.250000\n0.500000\n0.750000\n"},
    // The variable's type decides how it compares: an int with the end made an int.
    {"int_variable_with_double_end", "for i, 0, 2.5\nmes i\nnext", "0\n1\n"},
    {"a_parameter_as_the_variable", "f 1\nend\n#deffunc f int n\nfor n, n, 4\nmes n\nnext\nreturn", "1\n2\n3\n"},
    {"a_local_as_the_variable_in_a_recursion",
     "f 2\nend\n#deffunc f int d, local k\nfor k, 0, 2\nmes \"\" + d + k\nif d > 1 : f d - 1\nnext\nreturn",
     "20\n10\n11\n21\n10\n11\n"},
    // The same for run again by a recursive call, with another end and step: each run keeps
    // its own, as the language evaluates them once when its loop starts.
    {"a_recursion_running_the_same_for_with_another_end",
     "f 2\nend\n#deffunc f int d, local k\nfor k, 0, d + 1\nmes \"\" + d + \":\" + k\nif d > 0 && k = 0 : f d - 1\nnext\nreturn",
     "2:0\n1:0\n0:0\n1:1\n2:1\n2:2\n"},
    {"a_recursion_running_the_same_for_with_another_step",
     "f 1\nend\n#deffunc f int d, local k\nfor k, 0, 6, d + 1\nmes \"\" + d + \":\" + k\nif d > 0 && k = 0 : f d - 1\nnext\nreturn",
     "1:0\n0:0\n0:1\n0:2\n0:3\n0:4\n0:5\n1:2\n1:4\n"},
    {"loop_left_by_goto_and_entered_again",
     "n = 0\n*again\nfor i, 0, 3\nif n = 0 && i = 1 : n = 1 : goto *again\nmes i\nnext\nmes looplev",
     "0\n0\n1\n2\n0\n"},
};
INSTANTIATE_TEST_SUITE_P(For, LoopsCallsTexts, testing::ValuesIn(kFor),
                         [](const auto& info) { return std::string(info.param.name); });

const ProgramCase kCalls[] = {
    {"recursion_gives_its_value",
     "#module\n#defcfunc fib int n\nif n < 2 : return n\nreturn fib(n - 1) + fib(n - 2)\n#global\nmes fib(15)\n"
     "mes 1 + fib(10) * 2",
     "610\n111\n"},
    {"recursion_a_thousand_deep",
     "mes depth(1000)\nend\n#defcfunc depth int n\nif n = 0 : return 0\nreturn depth(n - 1) + 1", "1000\n"},
    {"command_return_value_goes_to_stat_refstr_refdval",
     "f 7\nmes stat\ng\nmes refstr\nh\nmes refdval\nend\n#deffunc f int n\nreturn n * 2\n"
     "#deffunc g\nreturn \"text\"\n#deffunc h\nreturn 2.5",
     "14\ntext\n2.500000\n"},
    {"int_parameters_given_a_double_a_text_and_nothing",
     "f 2.7, \"12\"\nend\n#deffunc f int a, int b, int c\nmes a\nmes b\nmes c\nreturn", "2\n12\n0\n"},
    {"a_local_between_int_parameters", "f 5, 6\nend\n#deffunc f int a, local k, int b\nmes k\nmes b\nk = 9\nreturn", "0\n6\n"},
    {"calls_inside_a_call", "mes g(g(3))\nmes g(1) + g(2)\nend\n#defcfunc g int n\nreturn n * 10", "300\n30\n"},
    {"every_argument_left_out", "f\nend\n#deffunc f int a, int b\nmes a + b\nreturn", "0\n"},
    {"function_without_a_value_gives_zero", "mes 5 + z()\nend\n#defcfunc z\nreturn", "5\n"},
    {"parameters_and_locals_start_anew_each_call",
     "f 5, \"a long text that the first call was given\"\nf 7, \"\"\nend\n"
     "#deffunc f int n, str s, local k, local t\nmes \"\" + n + \"[\" + s + \"]\" + k + \"[\" + t + \"]\" + length(k)\n"
     "k = n\nt = s\ndim k, 4\nreturn",
     "5[a long text that the first call was given]0[0]1\n7[]0[0]1\n"},
    {"double_parameter", "f 1.5\nend\n#deffunc f double d\nd += 1\nmes d\nreturn", "2.500000\n"},
};
INSTANTIATE_TEST_SUITE_P(Calls, LoopsCallsTexts, testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

const ProgramCase kArrays[] = {
    {"grows_while_filled", "a = 0\nrepeat 10\na(cnt) = cnt * 2\nloop\nmes length(a)\nmes a(9)", "10\n18\n"},
    {"grows_while_read_back", "repeat 5\na(cnt + 1) = a(cnt) + 1\nloop\nmes a(5)\nmes length(a)", "5\n6\n"},
    {"compound_on_grown_elements", "repeat 4\na(cnt) = cnt\na(cnt) *= 3\nloop\nmes a(3)", "9\n"},
    {"doubles_grow", "ddim d, 1\nrepeat 3\nd(cnt) = 0.5 * cnt\nloop\nmes d(2)\nmes length(d)", "1.000000\n3\n"},
    {"ints_into_a_double_array", "ddim d, 2\nrepeat 2\nd(cnt) = cnt + 1\nloop\nmes d(1)", "2.000000\n"},
    {"texts_grow_with_appends", "sdim t, 8, 1\nrepeat 3\nt(cnt) = \"\"\nt(cnt) += \"v\" + cnt\nloop\nmes t(2)\nmes length(t)",
     "v2\n3\n"},
    {"sum_of_a_filled_array", "dim a, 100\nrepeat 100\na(cnt) = cnt\nloop\ns = 0\nrepeat 100\ns += a(cnt)\nloop\nmes s",
     "4950\n"},
    {"compound_keeps_the_left_type", "a = 1\na += 2.7\nmes a\nd = 1.5\nd += 1\nd *= 2\nd -= 0.5\nmes d\nd /= 2\nmes d",
     "3\n4.500000\n2.250000\n"},
};
INSTANTIATE_TEST_SUITE_P(Arrays, LoopsCallsTexts, testing::ValuesIn(kArrays),
                         [](const auto& info) { return std::string(info.param.name); });

const ProgramCase kTexts[] = {
    {"appends_build_the_text", "s = \"\"\nrepeat 5\ns += \"ab\" + cnt\nloop\nmes s\nmes strlen(s)", "ab0ab1ab2ab3ab4\n15\n"},
    {"numbers_appended_as_text", "s = \"n=\"\ns += 5\ns += 1.5\nmes s", "n=51.500000\n"},
    {"a_text_appended_to_itself", "s = \"ab\"\ns += s\ns += s\nmes s", "abababab\n"},
    {"appends_into_an_sdim_buffer", "sdim s, 1000\nrepeat 100\ns += \"x\"\nloop\nmes strlen(s)\nmes peek(s, 99)", "100\n120\n"},
    {"appends_past_the_sdim_size", "sdim s, 4\nrepeat 10\ns += \"xy\"\nloop\nmes strlen(s)\nmes s", "20\nxyxyxyxyxyxyxyxyxyxy\n"},
    {"appends_to_one_element_of_an_array", "sdim a, 16, 3\na(1) += \"p\"\na(1) += \"q\"\nmes a(1)\nmes \"[\" + a(0) + a(2) + \"]\"",
     "pq\n[]\n"},
    {"append_after_poke_goes_after_the_text",
     "sdim s, 64\ns = \"abc\"\npoke s, 5, 'z'\ns += \"d\"\nmes s\nmes strlen(s)\nmes peek(s, 5)", "abcd\n4\n0\n"},
    {"append_after_a_zero_poked_into_the_text", "s = \"abcdef\"\npoke s, 2, 0\ns += \"!\"\nmes s", "ab!\n"},
    {"memory_commands_see_the_appended_text", "s = \"\"\ns += \"AB\"\nmes peek(s, 1)\nmes peek(s, 2)", "66\n0\n"},
    {"long_text_copied_after_appends", "s = \"\"\nrepeat 1000\ns += \"0123456789\"\nloop\nt = s\nmes strlen(t)\nmes strmid(t, 9995, 5)",
     "10000\n56789\n"},
    {"text_emptied_and_built_again", "s = \"\"\nrepeat 3\ns += \"xyz\"\nloop\ns = \"\"\ns += \"q\"\nmes s\nmes strlen(s)", "q\n1\n"},
    {"note_built_by_appends_and_noteadd",
     "sdim buf, 8\nnotesel buf\nrepeat 3\nnoteadd \"line\" + cnt\nloop\nbuf += \"tail\\n\"\nnoteadd \"last\"\nmes notemax\n"
     "noteget l, 3\nmes l\nnoteget l, 4\nmes l",
     "5\ntail\nlast\n"},
};
INSTANTIATE_TEST_SUITE_P(Texts, LoopsCallsTexts, testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    const char* source;
    std::string_view message;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoopsCallsTextsFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(LoopsCallsTextsFailure, StopsWithTheMessage)
{
    const auto& c = GetParam();
    const auto r = hsptest::RunScript(c.source);
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.failed) << r.output;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoopsCallsTextsFailure,
    testing::Values(
        FailureCase{"recursion_too_deep", "mes depth(5000)\nend\n#defcfunc depth int n\nif n = 0 : return 0\nreturn depth(n - 1) + 1",
                    hsp::Messages::kRtStackOverflow},
        FailureCase{"compound_division_by_zero", "a = 1\nz = 0\na /= z", hsp::Messages::kRtDivisionByZero},
        FailureCase{"compound_remainder_by_zero_in_an_array", "dim a, 3\nz = 0\na(2) \\= z", hsp::Messages::kRtDivisionByZero},
        FailureCase{"compound_past_the_end_of_an_array", "dim a, 3\na(3) += 1", "a(3)"},
        FailureCase{"text_minus_a_number", "s = \"abc\"\ns -= 1", hsp::Messages::kRtStringOperator},
        FailureCase{"next_without_its_for_running", "goto *in\nfor i, 0, 3\n*in\nnext", "next"}),
    [](const auto& info) { return std::string(info.param.name); });

// The verifier counts values, not their kinds: a for loop's instructions handed a number where
// the loop's variable belongs stop the program with a message.
TEST(LoopsCallsTextsCrafted, ForInstructionsGivenANumberInsteadOfTheVariableStop)
{
    using hsp::Op;
    hsptest::CodeBuilder test;
    test(Op::PushInt, {0})(Op::ForTest, {0, 0, "out"}).Mark("out")(Op::Stop);
    hsptest::CodeBuilder loop;
    loop(Op::PushInt, {0})(Op::Store, {0})(Op::PushInt, {3})(Op::PushDefault)(Op::RepeatBegin, {0, "out"});
    loop(Op::PushInt, {7})(Op::ForLoop, {0, 0, 0}).Mark("out")(Op::Stop);
    for (const hsptest::CodeBuilder* code : {&test, &loop}) {
        const hsp::Program program = hsptest::CraftedProgram(*code);
        ASSERT_TRUE(hsp::ObjectFile::Verify(program));
        hsptest::RecordingHost host;
        hsp::Interpreter vm(program, host);
        vm.SetStepLimit(1000);
        EXPECT_EQ(vm.Run(), 1);
        EXPECT_EQ(vm.ErrorMessage(), hsp::Messages::kRtParamOmitted);
    }
}

} // namespace
