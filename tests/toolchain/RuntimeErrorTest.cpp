#include "ScriptRunner.h"

#include <gtest/gtest.h>

namespace {

struct RuntimeErrorCase {
    const char* name;
    const char* source;
    const char* expected;   // the whole error text
};

void PrintTo(const RuntimeErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class RuntimeErrors : public testing::TestWithParam<RuntimeErrorCase> {};

TEST_P(RuntimeErrors, StopTheScriptWithItsLine)
{
    const auto& c = GetParam();
    const auto r = hsptest::RunScript(c.source);
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.error, c.expected);
}

const RuntimeErrorCase kRuntimeErrors[] = {
    {"array_read_past_end", "dim a, 3\nmes 1\nb = a(3)\n",
     "test.hsp(3) : 実行時エラー : 配列の要素「a(3)」が範囲外です（要素数を超えています） : b = a(3)"},
    {"negative_index", "dim a, 3\na(-1) = 2\n", "test.hsp(2) : 実行時エラー : 配列の要素番号「a(-1)」がマイナスです : a(-1) = 2"},
    // Only the last dimension grows on a write past its end.
    {"two_dimensions_past_end_of_the_first", "dim m, 2, 2\nm(2, 0) = 1\n",
     "test.hsp(2) : 実行時エラー : 配列の要素「m(2,0)」が範囲外です（要素数を超えています） : m(2, 0) = 1"},
    {"two_dimensions_read_past_end", "dim m, 2, 2\nb = m(0, 2)\n",
     "test.hsp(2) : 実行時エラー : 配列の要素「m(0,2)」が範囲外です（要素数を超えています） : b = m(0, 2)"},
    {"assert_that_fails", "a = 1\nassert a = 2\nmes 1\n",
     "test.hsp(2) : 実行時エラー : assert の式が 0 になりました（成り立つはずの条件が成り立っていません） : assert a = 2"},
    {"division_by_zero", "a = 0\nb = 10 / a\n", "test.hsp(2) : 実行時エラー : 0 で割り算をしました : b = 10 / a"},
    {"remainder_by_zero", "a = 0\n\nb = 10 \\ a\n", "test.hsp(3) : 実行時エラー : 0 で割り算をしました : b = 10 \\ a"},
    {"double_division_by_zero", "d = 1.5\nd = d / 0\n", "test.hsp(2) : 実行時エラー : 0 で割り算をしました : d = d / 0"},
    {"return_without_gosub", "mes 1\nreturn\n", "test.hsp(2) : 実行時エラー : 「return」に対応する「gosub」がありません : return"},
    {"endless_recursion", "*r\ngosub *r\n",
     "test.hsp(2) : 実行時エラー : サブルーチンの呼び出しが深すぎます（gosub か命令の呼び出しが戻っていません） : gosub *r"},
    {"string_operator", "s = \"a\"\ns = s * 2\n", "test.hsp(2) : 実行時エラー : この演算子は文字列には使えません : s = s * 2"},
    {"loop_entered_by_goto", "goto *in\nrepeat 2\n*in\nloop\n",
     "test.hsp(4) : 実行時エラー : ループの外で「loop」が実行されました（goto でループの中に入っていませんか） : loop"},
    {"modfunc_on_a_plain_variable", "#module m v\n#modfunc f\nreturn\n#global\na = 1\nf a\n",
     "test.hsp(6) : 実行時エラー : モジュール型変数ではありません（newmod で作った要素を渡してください） : f a"},
    {"modfunc_on_a_deleted_instance", "#module m v\n#modfunc f\nreturn\n#global\nnewmod a, m\ndelmod a(0)\nf a(0)\n",
     "test.hsp(7) : 実行時エラー : モジュール型変数ではありません（newmod で作った要素を渡してください） : f a(0)"},
    {"number_into_a_module_array", "#module m v\n#global\nnewmod a, m\nnewmod a, m\na(1) = 5\n",
     "test.hsp(5) : 実行時エラー : モジュール型変数とほかの型の値は混ぜられません : a(1) = 5"},
    {"constant_division_by_zero_stops_when_run", "mes 1\nb = 10 / (2 - 2)\n", "test.hsp(2) : 実行時エラー : 0 で割り算をしました : b = 10 / (2 - 2)"},
    {"goto_a_number", "a = 5\ngoto a\n",
     "test.hsp(2) : 実行時エラー : ラベルではない値へは飛べません（「*」で始まるラベルかラベル型変数を書いてください） : goto a"},
    {"gosub_an_empty_label", "ldim a, 3\na(0) = *x\ngosub a(1)\n*x\nreturn\n",
     "test.hsp(3) : 実行時エラー : ラベルが入っていないラベル型変数へ飛ぼうとしました : gosub a(1)"},
    {"number_into_a_label_array", "ldim a, 2\na(1) = 5\n", "test.hsp(2) : 実行時エラー : ラベル型変数とほかの型の値は混ぜられません : a(1) = 5"},
    {"label_into_a_number_array", "dim a, 2\na(1) = *x\n*x\n", "test.hsp(2) : 実行時エラー : ラベル型変数とほかの型の値は混ぜられません : a(1) = *x"},
    {"onkey_with_an_empty_label", "ldim a\nonkey gosub a\n", "test.hsp(2) : 実行時エラー : ラベルが入っていないラベル型変数へ飛ぼうとしました : onkey gosub a"},
    {"dimtype_of_an_unknown_number", "dimtype a, 9, 2\n",
     "test.hsp(1) : 実行時エラー : 型の番号 9 の変数は作れません（1 ラベル、2 文字列、3 実数、4 整数、5 モジュール型です） : dimtype a, 9, 2"},
    // An instance's member may go away at any delmod while an alias still names it.
    {"dup_of_a_module_member", "#module c n\n#modfunc m\ndup p@, n\nreturn\n#global\nnewmod a, c\nm a\n",
     "test.hsp(3) : 実行時エラー : dup の元にできるのはプログラムの変数と関数の local だけです（モジュールのメンバ変数はできません） : dup p@, n"},
    {"dup_past_the_end_of_a_grid", "dim a, 2, 2\ndup p, a(1, 1)\nmes p(1)\n",
     "test.hsp(3) : 実行時エラー : 配列の要素「a(4)」が範囲外です（要素数を超えています） : mes p(1)"},
    {"error_in_a_modterm_run_at_the_end", "#module c n\n#modterm\nn = 1 / n\nreturn\n#global\nnewmod a, c\nmes 1\n",
     "test.hsp(3) : 実行時エラー : 0 で割り算をしました : n = 1 / n"},
    {"number_for_a_label_parameter", "#module\n#deffunc callit label l\ngosub l\nreturn\n#global\ncallit 5\n",
     "test.hsp(6) : 実行時エラー : ラベルではない値へは飛べません（「*」で始まるラベルかラベル型変数を書いてください） : callit 5"},
    {"rnd_of_zero", "a = rnd(0)\n", "test.hsp(1) : 実行時エラー : パラメータの値が正しくありません : rnd(0) : a = rnd(0)"},
};

INSTANTIATE_TEST_SUITE_P(Table, RuntimeErrors, testing::ValuesIn(kRuntimeErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RuntimeLoops, GotoOutOfALoopAgainAndAgainDoesNotOverflow)
{
    const auto r = hsptest::RunScript("n = 0\n*top\nrepeat\nn++\nif n \\ 3 = 0 : goto *top\nif n > 3000 : break\nloop\nmes looplev");
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_FALSE(r.failed) << r.error;
    EXPECT_EQ(r.output, "0\n");
}

} // namespace
