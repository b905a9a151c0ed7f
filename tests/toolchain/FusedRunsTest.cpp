// The runs of instructions that the interpreter carries out in one step (a value pushed and
// used at once, a comparison and its jump, a for loop's variable and its next): what they give
// is what the instructions one at a time give, for ints and for every other kind of value,
// and an error in one names the line it is on.

#include "CodeBuilder.h"
#include "Messages.h"
#include "ScriptRunner.h"

#include "CodeFusion.h"
#include "Interpreter.h"
#include "ObjectFile.h"

#include <gtest/gtest.h>

namespace {

using hsptest::ProgramCase;

class FusedRuns : public testing::TestWithParam<ProgramCase> {};

TEST_P(FusedRuns, PrintWhatTheLanguageMeans)
{
    hsptest::ExpectPrints(GetParam());
}

const ProgramCase kOperators[] = {
    {"int_and_constant", "a = 7\nmes a - 2\nmes a * 3\nmes a \\ 4\nmes a / 2\nmes a << 2", "5\n21\n3\n3\n28\n"},
    {"int_and_variable", "a = 7\nb = 3\nmes a - b\nmes a & b\nmes a ^ b", "4\n3\n4\n"},
    {"int_and_cnt", "repeat 3\nmes 10 - cnt\nloop", "10\n9\n8\n"},
    {"cnt_outside_any_loop", "a = 5\nmes a + cnt", "5\n"},
    {"int_and_a_double_variable", "d = 0.5\nmes 2 + d", "2\n"},
    {"double_and_constant", "d = 1.5\nmes d + 1\nmes d * 2", "2.500000\n3.000000\n"},
    {"text_and_constant", "s = \"n\"\nmes s + 1\nt = \"5\"\nmes t + 2", "n1\n52\n"},
    {"int_and_a_text_variable", "s = \"40\"\nmes 2 + s", "42\n"},
    {"int_wraps_around", "a = 2147483647\nmes a + 1", "-2147483648\n"},
    {"division_by_minus_one", "a = -2147483648\nmes a / -1\nmes a \\ -1", "-2147483648\n0\n"},
    {"comparison_as_a_value", "a = 3\nmes a < 5\nmes a = 4", "1\n0\n"},
    {"int_parameter", "f 9\nend\n#deffunc f int n\nmes n - 1\nmes 20 - n\nreturn", "8\n11\n"},
    {"double_parameter", "f 1.5\nend\n#deffunc f double x\nmes x + 1\nreturn", "2.500000\n"},
    {"text_parameter", "f \"ab\"\nend\n#deffunc f str s\nmes s + 1\nreturn", "ab1\n"},
    {"var_parameter_naming_an_array_element",
     "dim a, 3\na(2) = 40\nf a(2)\nend\n#deffunc f var v\nmes v + 2\nmes 1 - v\nreturn", "42\n-39\n"},
    {"variable_seeing_another_through_dup", "dim a, 3\na(1) = 5\ndup b, a(1)\nmes b + 1\nmes 10 - b", "6\n5\n"},
};
const ProgramCase kPairs[] = {
    {"two_variables_and_constants", "a = 7\nb = 2\nmes a - b\nmes a / b\nmes 9 - a\nc = a * b\nmes c", "5\n3\n2\n14\n"},
    {"a_double_and_an_int", "a = 1.5\nb = 2\nc = a + b\nmes c", "3.500000\n"},
    {"a_text_and_an_int", "s = \"q\"\nb = 2\nt = s + b\nmes t", "q2\n"},
    {"two_parameters", "f 3, 4\nend\n#deffunc f int a, int b\nif a < b : mes a * b\nmes a - b\nreturn", "12\n-1\n"},
    {"compared", "a = 3\nb = 4\nif a < b : mes \"lt\"\nif a > b : mes \"gt\"\nif a = 3 : mes \"eq\"", "lt\neq\n"},
    {"texts_compared", "x = \"a\"\ny = \"b\"\nif x < y : mes \"text lt\"", "text lt\n"},
};
INSTANTIATE_TEST_SUITE_P(Pairs, FusedRuns, testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.name); });

const ProgramCase kStores[] = {
    // A variable of one element takes the type of what it is given.
    {"into_a_double_and_a_text", "d = 1.5\nd = 2\nmes d\ns = \"x\"\ns = 3\nmes s + 1", "2\n4\n"},
    {"a_variable_into_another", "b = 4\na = b\nmes a", "4\n"},
    {"through_dup", "dim a, 3\ndup v, a(1)\nv = 7\nmes a(1)", "7\n"},
};
const ProgramCase kReturns[] = {
    {"a_parameter_a_double_parameter_cnt_and_a_subroutines_value",
     "mes f(4)\nmes g(2.5)\nh 3\nmes stat\ngosub *s\nmes stat\nend\n*s\nreturn 8\n#defcfunc f int n\nreturn n\n"
     "#defcfunc g double d\nreturn d\n#deffunc h int n\nrepeat 5\nif cnt = n : return cnt\nloop\nreturn 0",
     "4\n2.500000\n3\n8\n"},
    {"cnt_outside_any_loop", "mes f()\nend\n#defcfunc f\nreturn cnt", "0\n"},
};
INSTANTIATE_TEST_SUITE_P(Returns, FusedRuns, testing::ValuesIn(kReturns),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Stores, FusedRuns, testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

const ProgramCase kElements[] = {
    {"read_by_variable_and_cnt", "dim a, 4\nrepeat 4\na(cnt) = cnt * 3\nloop\ni = 2\nmes a(i)\nmes a(cnt)\nrepeat 4\nmes a(cnt)\nloop",
     "6\n0\n0\n3\n6\n9\n"},
    {"doubles_and_texts", "ddim d, 3\nd(1) = 1.5\ni = 1\nmes d(i)\nsdim s, 8, 3\ns(2) = \"t\"\nk = 2\nmes s(k)", "1.500000\nt\n"},
    {"one_index_into_two_dimensions", "dim a, 3, 2\na(2) = 5\ni = 2\nmes a(i)\nmes length(a)\nmes length2(a)", "5\n3\n2\n"},
    {"written_past_the_end_grows", "a = 0\nrepeat 5\na(cnt) = cnt\nloop\nmes length(a)\nmes a(4)", "5\n4\n"},
    {"a_double_written_into_an_int_array", "dim a, 2\nrepeat 2\nb = cnt\na(cnt) = b\nloop\nmes a(1)\nd = 0.5\na(1) = d\nmes a(1)",
     "1\n0\n"},
    {"ints_written_into_a_double_array", "ddim d, 3\nrepeat 3\nd(cnt) = cnt\nloop\nmes d(2)", "2.000000\n"},
    {"written_through_dup", "dim a, 3\ndup v, a(1)\nv(1) = 9\nmes a(2)\nmes v(0)", "9\n0\n"},
};
INSTANTIATE_TEST_SUITE_P(Elements, FusedRuns, testing::ValuesIn(kElements),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Operators, FusedRuns, testing::ValuesIn(kOperators),
                         [](const auto& info) { return std::string(info.param.name); });

const ProgramCase kBranches[] = {
    {"int_against_constant", "a = 3\nif a < 5 : mes \"below\"\nif a >= 5 : mes \"not\"\nif a ! 3 : mes \"not\"",
     "below\n"},
    {"int_against_variable", "a = 3\nb = 3\nif a = b {\nmes \"same\"\n} else {\nmes \"other\"\n}", "same\n"},
    {"two_expressions", "a = 3\nif a * 2 > a + 2 : mes \"more\"", "more\n"},
    {"double_against_constant", "d = 4.5\nif d > 4 : mes \"above\"\nif d < 4 : mes \"not\"", "above\n"},
    {"texts_compared", "s = \"abc\"\nif s = \"abc\" : mes \"same\"\nt = \"abd\"\nif s ! t : mes \"differ\"",
     "same\ndiffer\n"},
    // The left side's type decides: the number is compared as a text.
    {"text_against_constant", "s = \"12\"\nif s = 12 : mes \"same\"\nif s ! 12 : mes \"not\"", "same\n"},
    {"loop_closed_by_a_comparison", "i = 0\n*top\nmes i\ni += 1\nif i < 3 : goto *top\nmes \"end\"", "0\n1\n2\nend\n"},
    {"parameter_against_constant", "mes f(1) + f(5)\nend\n#defcfunc f int n\nif n < 2 : return 100\nreturn n", "105\n"},
    {"cnt_against_constant", "repeat 5\nif cnt = 3 : mes cnt : break\nloop", "3\n"},
};
INSTANTIATE_TEST_SUITE_P(Branches, FusedRuns, testing::ValuesIn(kBranches),
                         [](const auto& info) { return std::string(info.param.name); });

const ProgramCase kCompounds[] = {
    {"int_by_constant_variable_and_cnt", "a = 1\nb = 10\na += 4\na *= b\nrepeat 4\na -= cnt\nloop\nmes a", "44\n"},
    {"double_by_int", "d = 0.5\nd += 2\nrepeat 3\nd += cnt\nloop\nmes d", "5.500000\n"},
    {"int_by_double_variable", "a = 1\nd = 2.5\na += d\nmes a", "3\n"},
    {"text_by_int", "s = \"n\"\ns += 7\nrepeat 2\ns += cnt\nloop\nmes s", "n701\n"},
    {"a_dup_alias", "dim a, 3\ndup b, a(2)\nb += 5\nb *= 2\nmes a(2)", "10\n"},
};
INSTANTIATE_TEST_SUITE_P(Compounds, FusedRuns, testing::ValuesIn(kCompounds),
                         [](const auto& info) { return std::string(info.param.name); });

const ProgramCase kForNext[] = {
    {"int_up_and_down", "for i, 0, 3\nmes i\nnext\nfor j, 3, 0, -1\nmes j\nnext", "0\n1\n2\n3\n2\n1\n"},
    {"double_variable", "for x, 0.5, 2\nmes x\nnext", "0.500000\n1.500000\n"},
    // The variable keeps its type: the double step is added to an int as an int.
    {"double_step_up", "for i, 0, 4, 1.5\nmes i\nnext", "0\n1\n2\n3\n"},
    {"double_step_down", "for i, 10, 0, -2.5\nmes i\nnext", "10\n8\n6\n4\n2\n"},
    // A text then compares as a text: "51" is not below "3".
    {"variable_made_a_text_in_the_body", "for i, 0, 3\nmes i\ni = \"5\"\nnext\nmes i", "0\n51\n"},
    {"array_element_as_the_variable_is_not_allowed_but_dup_is",
     "dim a, 3\ndup v, a(1)\nfor v, 0, 3\nnext\nmes a(1)", "3\n"},
};
INSTANTIATE_TEST_SUITE_P(ForNext, FusedRuns, testing::ValuesIn(kForNext),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    const char* source;
    std::string_view message;
    const char* place;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class FusedRunsFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(FusedRunsFailure, StopsWithTheMessageOnItsLine)
{
    const auto& c = GetParam();
    const auto r = hsptest::RunScript(c.source);
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.failed) << r.output;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.place), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FusedRunsFailure,
    testing::Values(
        FailureCase{"division_by_a_zero_variable", "a = 6\nz = 0\nmes a / z", hsp::Messages::kRtDivisionByZero, "(3)"},
        FailureCase{"remainder_by_zero_constant_folded_away", "a = 6\nmes a \\ 0", hsp::Messages::kRtDivisionByZero, "(2)"},
        FailureCase{"compound_division_by_zero_cnt", "a = 6\nrepeat 1\na /= cnt\nloop", hsp::Messages::kRtDivisionByZero,
                    "(3)"},
        FailureCase{"return_of_a_value_without_gosub", "a = 3\nreturn a", hsp::Messages::kRtReturnWithoutGosub, "(2)"},
        FailureCase{"element_by_a_negative_variable", "dim a, 3\ni = -1\nmes a(i)", "a(-1)", "(3)"},
        FailureCase{"element_past_the_end_by_a_variable", "dim a, 3\ni = 3\nmes a(i)", "a(3)", "(3)"},
        FailureCase{"remainder_of_two_variables_by_zero", "a = 7\nz = 0\nmes a \\ z", hsp::Messages::kRtDivisionByZero, "(3)"},
        FailureCase{"compound_through_dup_past_the_end", "dim a, 2\ndup b, a(1)\nb(1) += 1", "a(2)", "(3)"},
        FailureCase{"text_minus_a_constant", "s = \"x\"\nmes s - 1", hsp::Messages::kRtStringOperator, "(2)"},
        FailureCase{"text_minus_a_variable_in_a_condition", "s = \"x\"\nt = 0\nif s - t : mes s",
                    hsp::Messages::kRtStringOperator, "(3)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Which first words fusion rewrites: a run is only taken whole, within one line, and the
// words after its first stay.
struct FuseCase {
    const char* name;
    std::vector<std::int32_t> lineStarts;
    std::vector<std::pair<std::size_t, hsp::Op>> rewritten;
};

void PrintTo(const FuseCase& c, std::ostream* os)
{
    *os << c.name;
}

class Fusion : public testing::TestWithParam<FuseCase> {};

TEST_P(Fusion, RewritesOnlyRunsWithinALine)
{
    using hsp::Op;
    const auto& c = GetParam();
    // a = 1 : if a < 2 { a = 3 }
    hsptest::CodeBuilder code;
    code(Op::PushInt, {1})(Op::Store, {0})(Op::LoadVar, {0})(Op::PushInt, {2})(Op::Lt)(Op::Jz, {"out"});
    code(Op::PushInt, {3})(Op::Store, {0}).Mark("out")(Op::Stop);
    hsp::Program program = hsptest::CraftedProgram(code);
    program.lines.clear();
    for (const std::int32_t pc : c.lineStarts)
        program.lines.push_back({pc, 0, static_cast<std::int32_t>(program.lines.size() + 1), 0});
    ASSERT_TRUE(hsp::ObjectFile::Verify(program));
    std::vector<std::int32_t> words = program.code;
    hsp::CodeFusion::Fuse(words, words.size(), program.lines);
    std::vector<std::int32_t> expected = program.code;
    for (const auto& [pc, op] : c.rewritten)
        expected[pc] = static_cast<std::int32_t>(op);
    EXPECT_EQ(words, expected);

    hsptest::RecordingHost host;
    hsp::Interpreter vm(program, host);
    EXPECT_EQ(vm.Run(), 0) << vm.ErrorText();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Fusion,
    testing::Values(
        FuseCase{"one_line", {0}, {{0, hsp::Op::SourceStore}, {4, hsp::Op::SourcePairBranch}, {11, hsp::Op::SourceStore}}},
        FuseCase{"a_line_starting_at_a_run", {0, 4}, {{0, hsp::Op::SourceStore}, {4, hsp::Op::SourcePairBranch}, {11, hsp::Op::SourceStore}}},
        FuseCase{"a_line_inside_the_pair_leaves_the_shorter_run", {0, 6},
                 {{0, hsp::Op::SourceStore}, {6, hsp::Op::SourceBranch}, {11, hsp::Op::SourceStore}}},
        FuseCase{"a_line_at_the_comparison_leaves_the_comparison", {0, 8},
                 {{0, hsp::Op::SourceStore}, {8, hsp::Op::CompareBranch}, {11, hsp::Op::SourceStore}}},
        FuseCase{"a_line_at_the_store", {0, 2}, {{4, hsp::Op::SourcePairBranch}, {11, hsp::Op::SourceStore}}},
        FuseCase{"the_last_words_of_the_code", {0, 13}, {{0, hsp::Op::SourceStore}, {4, hsp::Op::SourcePairBranch}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
