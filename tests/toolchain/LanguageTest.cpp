#include "ScriptRunner.h"

#include <gtest/gtest.h>

namespace {

struct SemanticsCase {
    const char* name;
    const char* source;
    const char* output;
};

void PrintTo(const SemanticsCase& c, std::ostream* os)
{
    *os << c.name;
}

class LanguageSemantics : public testing::TestWithParam<SemanticsCase> {};

TEST_P(LanguageSemantics, PrintsWhatTheLanguageMeans)
{
    const auto& c = GetParam();
    const auto r = hsptest::RunScript(c.source);
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_FALSE(r.failed) << r.error;
    EXPECT_EQ(r.output, c.output);
}

const SemanticsCase kSemantics[] = {
    {"precedence_mul_before_add", "mes 1 + 2 * 3\nmes (1 + 2) * 3\nmes 7 - 2 - 1", "7\n9\n4\n"},
    {"remainder_and_division", "mes 17 \\ 5\nmes 17 / 5\nmes -7 / 2", "2\n3\n-3\n"},
    {"comparison_below_arithmetic", "mes 1 + 1 = 2\nmes 2 * 3 > 5\nmes 3 != 3", "1\n1\n0\n"},
    {"logic_lowest", "mes 1 = 1 & 2 = 3\nmes 1 = 1 | 2 = 3\nmes 1 = 1 || 0\nmes 6 ^ 3", "0\n1\n1\n5\n"},
    {"logical_words", "mes 1 and 0\nmes 1 or 0\nmes 1 xor 1", "0\n1\n0\n"},
    {"bang_as_not_equal", "a = 3\nif a ! 4 : mes \"ne\"", "ne\n"},
    {"equals_compares_in_condition", "a = 5\nif a = 5 : mes \"yes\"\nif a = 6 : mes \"no\"", "yes\n"},
    {"assignment_of_comparison", "b = 2\na = b = 2\nmes a", "1\n"},
    {"literals", "mes $FF\nmes 0x10\nmes %101\nmes 'A'\nmes 1.5", "255\n16\n5\n65\n1.500000\n"},
    {"escapes", "mes \"a\\tb\"\nmes \"q\\\"q\"\nmes \"back\\\\slash\"", "a\tb\nq\"q\nback\\slash\n"},
    {"left_type_wins", "mes 1 + 2.7\nmes 2.5 + 1\nmes 7 / 2.0", "3\n3.500000\n3\n"},
    {"string_join", "a = \"x\" + 1 + 2\nmes a\nmes \"n=\" + 1.5\nb = 1 + \"2\"\nmes b", "x12\nn=1.500000\n3\n"},
    {"string_compare", "s = \"abc\"\nif s = \"abc\" : mes \"same\"\nif s != \"abd\" : mes \"diff\"", "same\ndiff\n"},
    {"variables_start_at_zero", "mes undefined + 1", "1\n"},
    {"array_grows_on_write", "a(3) = 7\nmes length(a)\nmes a(3)\nmes a(1)", "4\n7\n0\n"},
    {"dot_index", "dim k, 4\nk.2 = 9\nmes k(2)\ni = 2\nmes k.i", "9\n9\n"},
    {"dim_two_dimensions", "dim m, 3, 2\nm(2, 1) = 5\nmes m(2, 1)\nmes length(m)\nmes length2(m)", "5\n3\n2\n"},
    {"sdim_and_ddim", "sdim s, 64, 2\ns.1 = \"hi\"\nmes s.1\nddim d, 2\nd.1 = 2\nmes d.1", "hi\n2.000000\n"},
    {"variable_takes_new_type", "a = 1\na = \"t\"\nmes a\na = 2.5\nmes a", "t\n2.500000\n"},
    {"sequence_assignment", "a = 1, 2, 3\nmes a(0) + a(1) + a(2)\nb(2) = 8, 9\nmes b(3)", "6\n9\n"},
    {"compound_assignment", "a = 5\na += 3\na -= 1\na *= 2\na \\= 5\na++\nmes a", "5\n"},
    {"if_rest_of_line", "a = 0\nif a = 1 : mes \"one\" : mes \"still\"\nmes \"after\"", "after\n"},
    {"if_else_same_line", "a = 2\nif a = 1 : mes \"one\" : else : mes \"other\"", "other\n"},
    {"if_block_else", "a = 1\nif a = 1 {\n mes \"A\"\n} else {\n mes \"B\"\n}\nif a = 2 {\n mes \"C\"\n} else {\n mes \"D\"\n}", "A\nD\n"},
    {"else_if_chain", "repeat 3\nif cnt = 0 {\n mes \"zero\"\n} else : if cnt = 1 {\n mes \"one\"\n} else {\n mes \"many\"\n}\nloop", "zero\none\nmany\n"},
    {"nested_block_ifs", "a = 1 : b = 0\nif a {\n if b {\n  mes \"ab\"\n } else {\n  mes \"a\"\n }\n mes \"end\"\n}", "a\nend\n"},
    {"repeat_counts", "repeat 3\nmes cnt\nloop", "0\n1\n2\n"},
    {"repeat_with_start", "repeat 2, 5\nmes cnt\nloop", "5\n6\n"},
    {"repeat_zero_skips", "repeat 0\nmes \"never\"\nloop\nmes \"done\"", "done\n"},
    {"break_and_continue", "repeat\nif cnt = 1 : continue\nif cnt = 3 : break\nmes cnt\nloop\nmes \"out\"", "0\n2\nout\n"},
    {"nested_cnt", "repeat 2\nrepeat 2\nmes cnt\nloop\nmes \"o\" + cnt\nloop", "0\n1\no0\n0\n1\no1\n"},
    {"foreach_with_continue", "a = 4, 0, 6\nforeach a\nif a(cnt) = 0 : continue\nmes a(cnt)\nloop", "4\n6\n"},
    {"foreach_break", "a = 1, 2, 3\nforeach a\nif a(cnt) = 2 : break\nmes a(cnt)\nloop", "1\n"},
    {"while_wend", "i = 0\nwhile i < 3\nmes i\ni++\nwend", "0\n1\n2\n"},
    {"do_until", "i = 0\ndo\ni += 2\nuntil i >= 5\nmes i", "6\n"},
    {"for_next", "for i, 0, 3\nmes i\nnext\nfor j, 3, 0, -2\nmes j\nnext", "0\n1\n2\n3\n1\n"},
    {"switch_case", "repeat 4\nswitch cnt\ncase 0\nmes \"zero\"\nswbreak\ncase 1\ncase 2\nmes \"small\"\nswbreak\ndefault\nmes \"big\"\nswend\nloop", "zero\nsmall\nsmall\nbig\n"},
    {"switch_falls_through", "a = 1\nswitch a\ncase 1\nmes \"one\"\ncase 2\nmes \"two\"\nswbreak\ncase 3\nmes \"three\"\nswend", "one\ntwo\n"},
    {"switch_on_text", "s = \"b\"\nswitch s\ncase \"a\"\nmes 1\nswbreak\ncase \"b\"\nmes 2\nswend", "2\n"},
    {"gosub_return", "gosub *sub\nmes \"back\"\nend\n*sub\nmes \"in\"\nreturn", "in\nback\n"},
    {"goto_loop", "i = 0\n*top\ni++\nif i < 3 : goto *top\nmes i", "3\n"},
    {"deffunc_with_var", "#module\n#deffunc twice int x, var out\nout = x * 2\nreturn\n#global\ntwice 21, r\nmes r", "42\n"},
    {"deffunc_var_element", "#module\n#deffunc put var v\nv = 5\nreturn\n#global\nput a(2)\nmes a(2)\nmes length(a)", "5\n3\n"},
    {"deffunc_str_double_local", "#module\n#deffunc show str s, double d, local l\nl = s + d\nmes l\nreturn\n#global\nshow \"v\", 2", "v2.000000\n"},
    {"defcfunc_returns_value", "#module\n#defcfunc sq int x\nreturn x * x\n#global\nmes sq(7) + 1", "50\n"},
    {"module_variables_are_separate", "a = 1\n#module m\n#deffunc setm\na = 99\nreturn\n#deffunc showm\nmes a\nreturn\n#global\nsetm\nshowm\nmes a", "99\n1\n"},
    {"deffunc_defined_later", "hello 3\nend\n#deffunc hello int n\nmes \"n\" + n\nreturn", "n3\n"},
    {"recursive_function", "#module\n#defcfunc fact int n\nif n <= 1 : return 1\nreturn n * fact(n - 1)\n#global\nmes fact(10)", "3628800\n"},
    {"cnt_of_caller_loop_inside_function", "#module\n#deffunc show\nmes cnt\nreturn\n#global\nrepeat 2\nshow\nloop", "0\n1\n"},
    {"integer_wraps", "a = 2147483647\na++\nmes a\nmes -2147483648 / -1", "-2147483648\n-2147483648\n"},
    {"global_name_from_module", "g = 7\n#module\n#deffunc showg\nmes g@\nreturn\n#global\nshowg", "7\n"},
    // A folded constant must mean what the same expression means when the script runs.
    {"folded_constants_match_the_runtime",
     "#const BIGAND 3000000000.0 & 255\n#const int BIGINT -1e20\n#const WRAP 2147483647 + 1\n"
     "d = 3000000000.0 : mes BIGAND : mes d & 255\nmes BIGINT\nmes WRAP",
     "255\n255\n-2147483648\n-2147483648\n"},
    {"const_and_define", "#const MAXV 10 * 2\n#define GREETING \"hi\"\nmes MAXV\nmes GREETING\n#enum A0 = 3\n#enum A1\nmes A1", "20\nhi\n4\n"},
    {"case_insensitive", "ABC = 3\nMES abc\nRePeat 1\nmes Cnt\nLOOP", "3\n0\n"},
    {"comments", "mes 1 ; c1\nmes 2 // c2\n/* block\nmes 99\n*/ mes 3", "1\n2\n3\n"},
    {"statements_on_one_line", "a = 1 : b = 2 : mes a + b", "3\n"},
    {"functions", "mes abs(-3)\nmes int(3.9)\nmes str(12) + \"!\"\nmes strlen(\"abcd\")\nmes limit(15, 0, 10)\nmes int(sqrt(16))\nmes strmid(\"hello\", 1, 3)\nmes instr(\"hello\", 0, \"ll\")", "3\n3\n12!\n4\n10\n4\nell\n2\n"},
    {"rnd_in_range", "ok = 1\nrepeat 200\nr = rnd(5)\nif r < 0 | r > 4 : ok = 0\nloop\nmes ok", "1\n"},
    {"strf_formats", "mes strf(\"%03d|%s|%.2f\", 7, \"x\", 1.5)", "007|x|1.50\n"},
    {"return_value_in_stat", "gosub *s\nmes stat\nend\n*s\nreturn 5", "5\n"},
    {"end_stops_program", "mes \"a\"\nend\nmes \"b\"", "a\n"},
    {"e3d_header_constants", "#include \"e3dhsp3.as\"\nmes VK_UP\nmes null\nmes VK_SPACE", "38\n0\n32\n"},
    {"keyboard_block_condition", "#include \"e3dhsp3.as\"\ndim keybuf, 256\nkeybuf.VK_UP = 1\nif keybuf.VK_UP = 1 : mes \"up\"\nif keybuf.VK_DOWN = 1 : mes \"down\"", "up\n"},
    {"null_or_self_skip", "#include \"e3dhsp3.as\"\nhsid(1) = 5 : hsid(2) = 6\nforeach hsid\nif ( hsid(cnt) == null || hsid(1) == hsid(cnt) ) : continue\nmes hsid(cnt)\nloop", "6\n"},
    {"windows_path_join", "pathbuf = \"C:\\\\data\" + \"\\\\Jersey.sig\"\nmes pathbuf", "C:\\data\\Jersey.sig\n"},
    {"japanese_text_utf8", "mes \"こんにちは\"", "こんにちは\n"},
    {"japanese_text_cp932", "mes \"\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\"", "こんにちは\n"},
    {"crlf_source", "a = 1\r\nif a {\r\n mes \"crlf\"\r\n}\r\n", "crlf\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, LanguageSemantics, testing::ValuesIn(kSemantics),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
