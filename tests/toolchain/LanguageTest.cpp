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
    {"two_dimensional_array_grows_in_its_last_dimension",
     "dim m, 3, 2\nm(2, 1) = 7\nm(1, 3) = 5\nmes length(m)\nmes length2(m)\nmes m(2, 1)\nmes m(1, 3)\nmes m(2, 2)",
     "3\n4\n7\n5\n0\n"},
    {"three_dimensional_text_array_grows_in_its_last_dimension",
     "sdim s, 8, 2, 2, 1\ns(1, 1, 0) = \"a\"\ns(0, 1, 2) = \"b\"\nmes length3(s)\nmes s(1, 1, 0) + s(0, 1, 2)", "3\nab\n"},
    {"sdim_and_ddim", "sdim s, 64, 2\ns.1 = \"hi\"\nmes s.1\nddim d, 2\nd.1 = 2\nmes d.1", "hi\n2.000000\n"},
    {"variable_takes_new_type", "a = 1\na = \"t\"\nmes a\na = 2.5\nmes a", "t\n2.500000\n"},
    {"sequence_assignment", "a = 1, 2, 3\nmes a(0) + a(1) + a(2)\nb(2) = 8, 9\nmes b(3)", "6\n9\n"},
    {"compound_assignment", "a = 5\na += 3\na -= 1\na *= 2\na \\= 5\na++\nmes a", "5\n"},
    {"if_rest_of_line", "a = 0\nif a = 1 : mes \"one\" : mes \"still\"\nmes \"after\"", "after\n"},
    {"if_else_same_line", "a = 2\nif a = 1 : mes \"one\" : else : mes \"other\"", "other\n"},
    {"if_block_else", "a = 1\nif a = 1 {\n mes \"A\"\n} else {\n mes \"B\"\n}\nif a = 2 {\n mes \"C\"\n} else {\n mes \"D\"\n}", "A\nD\n"},
    {"else_if_chain", "repeat 3\nif cnt = 0 {\n mes \"zero\"\n} else : if cnt = 1 {\n mes \"one\"\n} else {\n mes \"many\"\n}\nloop", "zero\none\nmany\n"},
    {"if_colon_brace_opens_a_block", "a = 1\nif a = 1 : {\n mes \"A\"\n mes \"B\"\n}\nif a = 2 : {\n mes \"C\"\n} else : {\n mes \"D\"\n}", "A\nB\nD\n"},
    {"else_on_the_line_after_a_chain",
     "repeat 3\nif cnt = 0 {\n mes \"zero\"\n} else : if cnt = 1 {\n mes \"one\"\n}\nelse {\n mes \"many\"\n}\nloop",
     "zero\none\nmany\n"},
    {"else_alone_on_the_line_after_brace", "a = 0\nif a {\n mes \"A\"\n}\n\n; a comment\nelse {\n mes \"B\"\n}", "B\n"},
    {"one_line_chain", "a = 2\nif a = 1 : mes \"1\" : else : if a = 2 : mes \"2\" : else : mes \"3\"\nmes \"end\"", "2\nend\n"},
    {"newer_command_parameters",
     "mes \"a\", 1\nscreen 0, 640, 480, 0, 10, 10, 320, 240\nfont msgothic, 12, font_bold, 2\nredraw 1, 0, 0, 10, 10\nmes \"b\"",
     "a\nb\n"},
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
    {"language_name_space", "mes@hsp \"own\"\nmes strlen@hsp(\"abc\") + cnt@hsp", "own\n3\n"},
    {"module_class_instances_keep_their_members",
     "#module ball x, name\n#modinit int px, str n\nx = px : name = n\nreturn\n#modfunc move int dx\nx += dx\nreturn\n"
     "#modcfunc where\nreturn name + \"@\" + x\n#global\nnewmod b, ball, 10, \"a\"\nnewmod b, ball, 20, \"b\"\nmove b(1), 5\n"
     "mes where(b(0))\nmes where(b(1))\nmes length(b)",
     "a@10\nb@25\n2\n"},
    {"module_members_are_not_the_module_variables",
     "#module counter n\n#modinit\nn = 100\nreturn\n#modfunc bump\nn++\nreturn\n#deffunc shared\nn = 7\nmes n\nreturn\n"
     "#modcfunc value\nreturn n\n#global\nnewmod c, counter\nbump c\nshared\nmes value(c)",
     "7\n101\n"},
    {"thismod_passes_the_instance_on",
     "#module box v\n#modinit int a\nv = a\nreturn\n#modfunc show\nmes \"v=\" + v\nreturn\n#modfunc twice\nshow thismod\nshow thismod\nreturn\n"
     "#global\nnewmod b, box, 3\ntwice b",
     "v=3\nv=3\n"},
    {"delmod_runs_modterm_and_foreach_skips_it",
     "#module item id\n#modinit int i\nid = i\nreturn\n#modterm\nmes \"term \" + id\nreturn\n#modcfunc getid\nreturn id\n#global\n"
     "repeat 3\nnewmod it, item, cnt\nloop\ndelmod it(1)\nmes varuse(it(1))\nforeach it\nmes getid(it(cnt))\nloop\n"
     "newmod it, item, 9\nmes getid(it(1))",
     "term 1\n0\n0\n2\n9\nterm 0\nterm 2\nterm 9\n"},
    // A command given an element past the end of an array makes it, as an assignment would.
    {"commands_make_the_element_past_the_end_they_are_given",
     "#module cell v\n#global\nnewmod m, cell\ndelmod m(3)\nmes length(m)\ndim buf, 2\npoke buf(5), 0, 65\n"
     "mes length(buf)\nmes buf(5)\nsrc = \"ab,c\"\nsdim s, 8\ngetstr s(2), src, 0, ','\nmes length(s)\nmes s(2)",
     "4\n6\n65\n3\nab\n"},
    {"closing_words_in_other_spellings", "repeat 2\nmes cnt\nloop@hsp\nx = 0\nwhile x < 2\nx++\nWEND@hsp\nmes x", "0\n1\n2\n"},
    {"statement_words_in_the_own_name_space",
     "gosub@hsp *a\nmes \"back\"\nswitch 2\ncase 1\nmes \"one\"\nswbreak\ndefault@hsp\nmes \"other\"\nswend\nend\n*a\nmes \"in\"\nreturn",
     "in\nback\nother\n"},
    {"module_instance_assigned_is_shared",
     "#module cell v\n#modfunc put int a\nv = a\nreturn\n#modcfunc get\nreturn v\n#global\nnewmod a, cell\nb = a\nput b, 5\nmes get(a)",
     "5\n"},
    {"module_defined_below_newmod", "newmod p, later, 4\nend\n#module later q\n#modinit int a\nmes \"init \" + a\nreturn\n#global", "init 4\n"},
    {"global_name_from_module", "g = 7\n#module\n#deffunc showg\nmes g@\nreturn\n#global\nshowg", "7\n"},
    // A folded constant must mean what the same expression means when the script runs.
    {"folded_constants_match_the_runtime",
     "#const BIGAND 3000000000.0 & 255\n#const int BIGINT -1e20\n#const WRAP 2147483647 + 1\n"
     "d = 3000000000.0 : mes BIGAND : mes d & 255\nmes BIGINT\nmes WRAP",
     "255\n255\n-2147483648\n-2147483648\n"},
    {"folded_texts_and_doubles_match_the_runtime",
     "#const S \"a\" + 1.5 + 2\n#const C \"abc\" < \"abd\"\n#const D 7.0 \\ 2\nx = \"a\" : y = 1.5\nmes S\nmes x + y + 2\nmes C\nmes D\nmes -(3) * 2\nmes !0 + !5",
     "a1.5000002\na1.5000002\n1\n1.000000\n-6\n1\n"},
    {"backslash_joins_lines", "a = 1 + \\\n  2 + \\\n  3\nmes a\nmes \"x\" + \\\n \"y\" ; c \\\nmes \"z\"", "6\nxy\nz\n"},
    {"text_over_lines", "s = {\"one\n  two\nthree\"}\nmes s\nmes strlen({\"a\nb\"})\nmes {\"one line\"}", "one\n  two\nthree\n4\none line\n"},
    {"lines_after_joined_lines_keep_their_numbers", "a = 1 + \\\n 2\nb = {\"x\ny\"}\nmes a\nmes b", "3\nx\ny\n"},
    // The arguments go in as written: "x" + "/" + 2 + 3 joins 2 and 3 as texts.
    {"define_with_parameters", "#define show(%1, %2) mes %1 + \"/\" + %2\nshow \"a\", \"b\" : show \"x\", 2 + 3", "a/b\nx/23\n"},
    {"define_parameter_defaults", "#define add(%1 = 1, %2 = 10) mes %1 + %2\nadd\nadd 5\nadd , 7\nadd (2 + 3), (1)", "11\n15\n8\n6\n"},
    {"define_ctype_in_expressions", "#define ctype sq(%1) ((%1) * (%1))\nmes sq(1 + 2) + sq(sq(2))\n#define ctype pick(%1, %2 = 9) %2\nmes pick(1) + pick(1, 2)", "25\n11\n"},
    {"define_global_from_a_module", "#module m\n#define global ctype twice(%1) (%1 * 2)\n#define inner 5\n#global\nmes twice(21)\nmes inner", "42\n0\n"},
    {"define_over_several_lines", "#define global box(%1, %2) \\\n  mes \"[\" + %1 + \\\n  \",\" + %2 + \"]\"\nbox 1, 2", "[1,2]\n"},
    {"define_takes_over_a_command", "#define mes(%1) mes@hsp \"> \" + %1\nmes \"a\"\nmes@hsp \"b\"", "> a\nb\n"},
    {"define_name_with_space_before_paren_is_plain", "#define v (2 + 3)\nmes v * 2", "10\n"},
    {"predefined_macros", "mes __line__\n#ifdef __hsp30__\nmes __file__\n#endif\nmes __hspver__ >= $3500", "1\ntest.hsp\n1\n"},
    {"const_and_define", "#const MAXV 10 * 2\n#define GREETING \"hi\"\nmes MAXV\nmes GREETING\n#enum A0 = 3\n#enum A1\nmes A1", "20\nhi\n4\n"},
    {"case_insensitive", "ABC = 3\nMES abc\nRePeat 1\nmes Cnt\nLOOP", "3\n0\n"},
    {"comments", "mes 1 ; c1\nmes 2 // c2\n/* block\nmes 99\n*/ mes 3", "1\n2\n3\n"},
    {"comment_marks_inside_texts", "mes \"a /* b\" : mes 1\nmes \"c // d\" + \"; e\"\nmes \"f\\\"*/\" + 2 ; \"g\nmes \"h\u3000i\"\n"
     "mes \"j\" /* open\nmes 99\n*/ mes 3",
     "a /* b\n1\nc // d; e\nf\"*/2\nh\u3000i\nj\n3\n"},
    {"statements_on_one_line", "a = 1 : b = 2 : mes a + b", "3\n"},
    {"functions", "mes abs(-3)\nmes int(3.9)\nmes str(12) + \"!\"\nmes strlen(\"abcd\")\nmes limit(15, 0, 10)\nmes int(sqrt(16))\nmes strmid(\"hello\", 1, 3)\nmes instr(\"hello\", 0, \"ll\")", "3\n3\n12!\n4\n10\n4\nell\n2\n"},
    {"rnd_in_range", "ok = 1\nrepeat 200\nr = rnd(5)\nif r < 0 | r > 4 : ok = 0\nloop\nmes ok", "1\n"},
    {"strf_formats", "mes strf(\"%03d|%s|%.2f\", 7, \"x\", 1.5)", "007|x|1.50\n"},
    {"return_value_in_stat", "gosub *s\nmes stat\nend\n*s\nreturn 5", "5\n"},
    {"end_stops_program", "mes \"a\"\nend\nmes \"b\"", "a\n"},
    {"standard_header_known_without_include", "mes font_bold + font_italic\nmes screen_hide\nmes gmode_rgb0\nmes msgothic\nmes M_PI",
     "3\n2\n2\nＭＳ ゴシック\n3.141593\n"},
    {"standard_header_included_again", "#include \"hspdef.as\"\n#include \"HSPDEF.AS\"\nmes objmode_usefont", "2\n"},
    {"math_header_constants", "#include \"hspmath.as\"\nmes INT_MIN\nmes M_SQRT2\nmes DBL_DIG", "-2147483648\n1.414214\n15\n"},
    {"math_header_functions",
     "#include \"hspmath.as\"\nmes pow(2, 10)\nmes log10(1000)\nmes asin(1.0) * 2\nmes acos(0)\nmes cosh(0)\n"
     "mes isfinite(1.0) + isfinite(DBL_MAX * 10) + isnan(0.0)\nmes sgn(-5) + sgn(0) * 10\nmes round(2.5) + round(-2.5) * 10\n"
     "mes floor(-2.5)\nmes ceil(2.1)\nmes fmod(7.5, 2)\na = 0, 0 : b = 3, 4\nmes distance2(a, b)",
     "1024.000000\n3.000000\n3.141593\n1.570796\n1.000000\n1\n-1\n-27.000000\n-3.000000\n3.000000\n1.500000\n5.000000\n"},
    {"utf8_and_dish_headers_tell_the_script",
     "#include \"hsp3utf.as\"\n#include \"hsp3dish.as\"\n#ifdef __hsp3utf__\nmes \"utf\"\n#endif\n#ifdef __hsp3dish__\nmes \"dish\"\n#endif",
     "utf\ndish\n"},
    {"int_reads_hexadecimal_and_binary_texts",
     "mes int(\"$ff\")\nmes int(\"0x10\")\nmes int(\"%101\")\nmes int(\"-$10\")\nmes int(\"12abc\")\nmes int(\"$\")\nmes 0 + \"0X1F\"",
     "255\n16\n5\n-16\n12\n0\n31\n"},
    {"shift_jis_text_counts_its_bytes", "mes strlen(\"表\")\nmes strlen(\"aあb\")\nmes strmid(\"あいう\", 2, 2)", "2\n4\nい\n"},
    {"utf8_text_counts_its_bytes", "#include \"hsp3utf.as\"\nmes strlen(\"表\")\nmes strmid(\"あいう\", 3, 3)", "3\nい\n"},
    {"instr_never_matches_inside_a_shift_jis_character", "mes instr(\"表\\\\\", 0, \"\\\\\")\nmes instr(\"ソ\", 0, \"\\\\\")", "2\n-1\n"},
    {"line_break_in_a_text_is_cr_lf",
     "mes strlen(\"a\\nb\")\nr = \"a\\nb\"\nmes peek(r, 1)\nmes strlen({\"a\nb\"})\ns = \"x\\ny\"\nnotesel s\nmes notemax\nnoteget t, 0\nmes strlen(t)",
     "4\n13\n4\n2\n1\n"},
    {"cr_lf_written_out_is_one_line_break", "r = \"a\\r\\nb\"\nmes strlen(r)\nr = \"a\\rb\"\nmes strlen(r)", "4\n3\n"},
    {"char_literal_line_break_is_one_byte", "mes '\\n'", "10\n"},
    {"deffunc_of_the_branch_taken_counts",
     "#module\n#ifdef NOT_DEFINED\n#deffunc pick\nmes \"wrong\"\nreturn\n#else\n#deffunc pick int a\nmes \"right\" + a\nreturn\n#endif\n"
     "#global\npick 5",
     "right5\n"},
    {"defcfunc_of_the_branch_taken_counts_in_a_module",
     "#module\n#ifndef __hsp3utf__\n#defcfunc bytesof str s\nreturn strlen(s)\n#else\n#defcfunc bytesof str s\nreturn -1\n#endif\n#global\nmes bytesof(\"表\")",
     "2\n"},
    {"e3d_header_constants", "#include \"e3dhsp3.as\"\nmes VK_UP\nmes null\nmes VK_SPACE", "38\n0\n32\n"},
    {"keyboard_block_condition", "#include \"e3dhsp3.as\"\ndim keybuf, 256\nkeybuf.VK_UP = 1\nif keybuf.VK_UP = 1 : mes \"up\"\nif keybuf.VK_DOWN = 1 : mes \"down\"", "up\n"},
    {"null_or_self_skip", "#include \"e3dhsp3.as\"\nhsid(1) = 5 : hsid(2) = 6\nforeach hsid\nif ( hsid(cnt) == null || hsid(1) == hsid(cnt) ) : continue\nmes hsid(cnt)\nloop", "6\n"},
    {"windows_path_join", "pathbuf = \"C:\\\\data\" + \"\\\\Jersey.sig\"\nmes pathbuf", "C:\\data\\Jersey.sig\n"},
    {"japanese_text_utf8", "mes \"こんにちは\"", "こんにちは\n"},
    {"japanese_text_cp932", "mes \"\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\"", "こんにちは\n"},
    {"utf8_byte_order_mark", "\xEF\xBB\xBFmes \"bom\"\nmes __line__", "bom\n2\n"},
    // The stray byte is read as U+FFFD, which a Shift_JIS program's text holds as "?".
    {"utf8_with_a_stray_byte", "mes \"こんにちは\xFF\"", "こんにちは?\n"},
    {"utf8_with_a_stray_byte_in_a_utf8_program", "#include \"hsp3utf.as\"\nmes \"こんにちは\xFF\"", "こんにちは\xEF\xBF\xBD\n"},
    {"crlf_source", "a = 1\r\nif a {\r\n mes \"crlf\"\r\n}\r\n", "crlf\n"},
    {"cr_and_mixed_line_breaks", "a = 1\rmes a\n\rmes __line__\r\n\r\nmes __line__\r", "1\n4\n6\n"},
    // Labels as values.
    {"label_in_an_ldim_array", "ldim a, 2\na(0) = *x : a(1) = *y\ngosub a(1)\ngosub a(0)\nend\n*x\nmes \"x\"\nreturn\n*y\nmes \"y\"\nreturn",
     "y\nx\n"},
    {"label_in_a_plain_variable", "l = *x\ngoto l\nmes \"skipped\"\n*x\nmes \"here\"", "here\n"},
    {"label_array_grows_on_write", "ldim a\na(2) = *x\nmes length(a)\ngoto a(2)\n*x\nmes \"x\"", "3\nx\n"},
    {"label_copied_between_variables", "a = *x\nb = a\ngosub b\nmes \"back\"\nend\n*x\nmes \"x\"\nreturn", "x\nback\n"},
    {"label_passed_to_a_function", "#module\n#deffunc jump int n, var l\ngosub l\nreturn\n#global\nl = *x\njump 0, l\nmes \"done\"\nend\n*x\nmes \"x\"\nreturn",
     "x\ndone\n"},
    {"label_of_a_module_reached_from_its_value", "#module m\n#deffunc go\nmes \"in\"\nreturn\n#global\nt = *z\ngosub t\nend\n*z\ngo\nreturn",
     "in\n"},
    {"label_parameter_of_a_command",
     "#module\n#deffunc callit label l, int n\nrepeat n\ngosub l\nloop\nreturn\n#global\ncallit *hi, 2\nldim k\nk = *hi\ncallit k, 1\ncallit *hi\nend\n*hi\nmes \"hi\"\nreturn",
     "hi\nhi\nhi\n"},
    {"labels_compare_by_their_place", "a = *x\nb = *x\nc = *y\nmes a = b\nmes a = c\nmes a != c\nend\n*x\nend\n*y\nend", "1\n0\n1\n"},
    {"label_variable_set_by_a_command_is_a_jump_target", "ldim l\n#module\n#deffunc setl var v\nv = *x\nreturn\n#global\nsetl l\ngoto l\nend\n*x\nmes \"x\"",
     "x\n"},
    {"on_goto_takes_the_chosen_label", "repeat 3\non cnt goto *a, *b, *c\n*a\nmes \"a\" : continue\n*b\nmes \"b\" : continue\n*c\nmes \"c\"\nloop",
     "a\nb\nc\n"},
    {"on_gosub_comes_back_after_the_statement", "on 1 gosub *a, *b\nmes \"after\"\nend\n*a\nmes \"a\"\nreturn\n*b\nmes \"b\"\nreturn",
     "b\nafter\n"},
    {"on_out_of_range_does_nothing", "on 2 gosub *a, *b\non -1 goto *a\non 1 goto *a\nmes \"fell through\"\nend\n*a\nmes \"a\"\nreturn\n*b\nreturn",
     "fell through\n"},
    {"on_with_a_double_and_a_text", "on 1.7 gosub *a, *b\non \"0\" gosub *a, *b\nend\n*a\nmes \"a\"\nreturn\n*b\nmes \"b\"\nreturn", "b\na\n"},
    {"on_in_a_one_line_if", "n = 1\nif n : on n - 1 gosub *a : mes \"then\"\nend\n*a\nmes \"a\"\nreturn", "a\nthen\n"},
    // Types of variables.
    {"vartype_of_each_kind", "a = 1\nb = 1.5\nc = \"t\"\nldim d\n#module m v\n#global\nnewmod e, m\nmes vartype(a)\nmes vartype(b)\nmes vartype(c)\nmes vartype(d)\nmes vartype(e)",
     "4\n3\n2\n1\n5\n"},
    {"vartype_of_a_type_name", "mes vartype(\"label\")\nmes vartype(\"STR\")\nmes vartype(\"double\")\nmes vartype(\"int\")\nmes vartype(\"struct\")\nmes vartype(\"comobj\")",
     "1\n2\n3\n4\n5\n6\n"},
    {"vartype_of_a_text_variable_is_its_type", "s = \"int\"\nmes vartype(s)", "2\n"},
    {"dimtype_makes_each_type", "dimtype a, vartype(\"double\"), 3\na(2) = 1\nmes a(2)\ndimtype s, 2, 2, 2\ns(1, 1) = \"x\"\nmes s(1, 1) + length2(s)\n"
     "dimtype i, 4, 2\ni(1) = 2.9\nmes i(1)\ndimtype l, 1\nl = *x\ngoto l\n*x\nmes vartype(l)",
     "1.000000\nx2\n2\n1\n"},
    // dup: one variable seen through another.
    {"dup_writes_reach_the_original", "dim a, 5\na = 1, 2, 3, 4, 5\ndup p, a(2)\nmes p\np = 30\np(1) = 40\np += 5\nmes a(2)\nmes a(3)",
     "3\n35\n40\n"},
    {"dup_again_in_a_loop", "dim a, 3\nrepeat 3\ndup q, a(cnt)\nq = cnt * 10 + 1\nloop\nmes \"\" + a(0) + a(1) + a(2)", "11121\n"},
    {"dup_of_a_text_and_a_double", "sdim s, 32, 2\ns(1) = \"hi\"\ndup t, s(1)\nt += \"!\"\nmes s(1)\nddim d, 2\ndup e, d\ne(1) = 2.5\nmes d(1)",
     "hi!\n2.500000\n"},
    {"dup_passed_as_a_var_parameter", "#module\n#deffunc twice var v\nv *= 2\nreturn\n#global\na = 1, 7\ndup p, a(1)\ntwice p\nmes a(1)", "14\n"},
    {"dup_of_a_whole_array_follows_its_new_type", "dup p, a\na = \"text\"\nmes p", "text\n"},
    // Macros that the compiler defines.
    {"predefined_version_and_runtime",
     "#ifdef __hspver__\nmes \"v\"\n#endif\n#if __hspver__ >= 0x3500\nmes \"3.5+\"\n#endif\nmes __runtime__\n#ifdef __hsp30__\nmes \"hsp3\"\n#endif",
     "v\n3.5+\nhsp3\nhsp3\n"},
    {"runtime_macro_names_the_runtime_chosen", "#runtime \"hsp3cl\"\nmes __runtime__", "hsp3cl\n"},
    {"debug_not_defined_by_default", "#ifdef _debug\nmes \"debug\"\n#else\nmes \"plain\"\n#endif", "plain\n"},
    {"cmpopt_is_accepted", "#cmpopt varinit 1\n#cmpopt optcode 1\nmes 1", "1\n"},
    // Functions private to their module, and instances let go when the program ends.
    {"local_functions_inside_their_module",
     "#module m\n#deffunc local hidden int v\nmes \"hidden \" + v\nreturn\n#defcfunc local twice int v\nreturn v * 2\n#deffunc shown\nhidden twice(4)\nreturn\n#global\nshown",
     "hidden 8\n"},
    {"modterm_runs_at_the_end_for_live_instances",
     "#module c n\n#modinit int v\nn = v\nreturn\n#modterm\nmes \"term \" + n\nreturn\n#global\nnewmod a, c, 1\nnewmod a, c, 2\nmes \"end\"",
     "end\nterm 1\nterm 2\n"},
    {"modterm_once_after_delmod_even_when_still_held",
     "#module c n\n#modinit int v\nn = v\nreturn\n#modterm\nmes \"term \" + n\nreturn\n#global\nnewmod a, c, 1\nb = a\ndelmod a(0)\nmes \"end\"",
     "term 1\nend\n"},
    {"modterm_at_the_end_statement_too",
     "#module c n\n#modinit\nreturn\n#modterm\nmes \"bye\"\nreturn\n#global\nnewmod a, c\nend\nmes \"not here\"", "bye\n"},
    {"modterm_not_run_for_a_deleted_instance_at_the_end",
     "#module c n\n#modterm\nmes \"term\"\nreturn\n#global\nnewmod a, c\nnewmod a, c\ndelmod a(1)\nmes \"end\"", "term\nend\nterm\n"},
    // The codes of #define: tags, their stacks of names, line breaks.
    {"macro_loop_with_a_label_of_its_own",
     "#define xrepeat(%1) %txrep %i0 repeat %1\n#define xcontinue %txrep goto *%p\n#define xloop %txrep *%o : loop\n"
     "xrepeat 3\nif cnt = 1 : xcontinue\nmes cnt\nxloop",
     "0\n2\n"},
    {"macro_loops_nest_by_their_stack",
     "#define xrepeat(%1) %txrep %i0 repeat %1\n#define xloop %txrep *%o : loop\nxrepeat 2\nxrepeat 2\nmes \"\" + cnt\nxloop\nxloop",
     "0\n1\n0\n1\n"},
    {"macro_do_until_with_a_unique_label",
     "#define mydo %tdo *%i\n#define myuntil(%1) %tdo if (%1) = 0 : goto *%o\ni = 0\nmydo\ni++\nmyuntil i >= 3\nmes i\nmydo\ni--\nmyuntil i = 0\nmes i",
     "3\n0\n"},
    {"macro_line_break_ends_a_one_line_if", "#define ifline(%1) if %1 : mes \"yes\" %c mes \"always\"\nifline 0\nifline 1",
     "always\nyes\nalways\n"},
    {"macro_pushes_arguments_and_pops_them_last_first",
     "#define push(%1) %tst %s1\n#define pop %tst %o\npush 42\npush 6 + 1\nmes pop\nmes pop", "7\n42\n"},
    {"macro_name_joined_to_a_code", "#define mkvar(%1) %tv %i0 v_%p = %1\n#define getvar %tv v_%o\nmkvar 5\nmes getvar", "5\n"},
    {"macro_unique_names_differ", "#define mk %tq %n = 1 %c %i0 %p = 2\n#define rd %tq %o\nmk\nmk\nmes rd + rd", "4\n"},
    {"macro_peek_below_the_top", "#define put(%1) %tk %s1\n#define under %tk %p1\nput 1\nput 2\nmes under\n#define drop %tk %o0\ndrop\ndrop",
     "1\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, LanguageSemantics, testing::ValuesIn(kSemantics),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
