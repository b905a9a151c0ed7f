#include "ProcessRunner.h"
#include "ScriptRunner.h"

#include "Compiler.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct ErrorCase {
    const char* name;
    const char* source;
    int line;
    const char* message;   // a part of the message
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompileErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(CompileErrors, NameTheLineAndTheFault)
{
    const auto& c = GetParam();
    bool compiled = true;
    const std::string messages = hsptest::CompileErrors(c.source, &compiled);
    ASSERT_FALSE(compiled);
    const std::string first = messages.substr(0, messages.find('\n'));
    EXPECT_EQ(first.rfind("test.hsp(" + std::to_string(c.line) + ") : error : ", 0), 0u) << first;
    EXPECT_NE(first.find(c.message), std::string::npos) << first;
}

const ErrorCase kErrors[] = {
    {"unknown_command_keeps_its_spelling", "mes 1\n\tE3DSetPoss hsid(0), 0, 0, 0\n", 2, "命令「E3DSetPoss」が見つかりません"},
    {"unknown_command_after_a_statement_keeps_its_spelling", "a = 1 : E3DSigLod 0\n", 1, "命令「E3DSigLod」が見つかりません"},
    {"unknown_command_with_a_module_keeps_its_spelling", "FooBar@Mine 1\n", 1, "命令「FooBar」が見つかりません"},
    {"unknown_command_followed_by_an_index_keeps_its_spelling", "NoSuch(1) 2\n", 1, "命令「NoSuch」が見つかりません"},
    {"unknown_command_from_a_macro_is_named_lower_case", "#define Run FooBar 1\nRun\n", 2, "命令「foobar」が見つかりません"},
    {"unknown_command_no_args", "a = 1\nfoo\n", 2, "命令「foo」が見つかりません"},
    {"newlab_mode_out_of_range", "mes 1\nnewlab a, 2\n", 2, "「newlab」のモード 2 は使えません（0 から 1 までです）"},
    {"anonymous_label_back_without_one", "mes 1\ngoto *@b\n*@\n", 2, "ラベル「*@b」が見つかりません"},
    {"anonymous_label_forward_without_one", "*@\nmes 1\ngoto *@f\n", 3, "ラベル「*@f」が見つかりません"},
    {"local_function_outside_its_module", "#module moda\n#deffunc local helper\nreturn\n#global\nhelper\n", 5,
     "「helper」はモジュール「moda」の中でしか使えません"},
    {"new_name_with_a_bare_operator_is_no_assignment", "mes 1\nundefinedcmd - 1\n", 2, "命令「undefinedcmd」が見つかりません"},
    // A function reads its arguments as a command does: an omitted variable is refused here.
    {"function_variable_omitted", "mes 1\nmes lpeek(, 0)\n", 2, "関数「lpeek」の 1 番目のパラメータは省略できません"},
    {"function_variable_omitted_among_others", "a = 1\nb = peek(a, 0) + peek(, 1)\n", 2, "関数「peek」の 1 番目のパラメータは省略できません"},
    {"function_variable_not_a_variable", "mes peek(\"ab\", 0)\n", 1, "関数「peek」の 1 番目のパラメータには変数を書いてください"},
    {"command_variable_omitted", "mes 1\npoke , 0, 1\n", 2, "命令「poke」の 1 番目のパラメータは省略できません"},
    {"function_argument_count", "mes strmid(\"a\")\n", 1, "関数「strmid」のパラメータは 3 個です"},
    {"function_defined_only_in_a_branch_not_taken", "#ifdef NOT_DEFINED\n#deffunc onlyhere\nreturn\n#endif\nmes 1\nonlyhere\n", 6,
     "命令「onlyhere」が見つかりません"},
    {"function_defined_twice_outside_any_branch", "#deffunc twice\nreturn\n#deffunc twice int a\nreturn\n", 3,
     "「twice」は予約語かすでに使われている名前です"},
    {"mref_of_a_window_s_pixels", "mes 1\nmref vram, 66\n", 2, "「mref」の番号 66 は使えません"},
    {"mref_of_the_window_record", "mref info, 67\n", 1, "「mref」の番号 67 は使えません"},
    {"mref_of_a_negative_number", "mref v, -1\n", 1, "「mref」の番号 -1 は使えません（使えるのは 0 から 7 の関数のパラメータ"},
    {"mref_past_the_eighth_parameter", "#deffunc f int a, int b, int c, int d, int e, int g, int h, int i, int j\nmref v, 8\nreturn\n", 2,
     "「mref」の番号 8 は使えません（使えるのは 0 から 7 の関数のパラメータ"},
    {"mref_of_the_runtime_s_state", "mref ctx, 68\n", 1, "画面や処理系のメモリをじかに変数にする形は、この処理系にはありません"},
    {"mref_of_a_parameter_outside_a_function", "mes 1\nmref v, 0\n", 2, "#deffunc や #defcfunc の中で使ってください"},
    {"mref_beyond_the_parameters", "#deffunc f int a\nmref v, 1\nreturn\n", 2, "「mref」の番号 1 のパラメータがありません（この関数のパラメータは 1 個です）"},
    {"mref_number_not_written_as_a_number", "n = 64\nmref v, n\n", 2, "2 番目のパラメータには番号を数で書いてください"},
    {"mref_of_an_element", "mref v(1), 64\n", 1, "命令「mref」の 1 番目のパラメータには、添字のない変数を書いてください"},
    {"mref_stat_name_passed_as_a_variable", "mref st, 64\ngetkey st, 1\n", 2, "命令「getkey」の 1 番目のパラメータには変数を書いてください"},
    {"unclosed_brace", "a = 1\nif a {\nmes 1\n", 2, "「{」に対応する「}」がありません"},
    {"stray_brace", "mes 1\n}\n", 2, "「}」に対応する「{」がありません"},
    {"text_left_open_in_a_define", "mes 1\n#define MSG \"abc\nmes MSG + \"d\"\n", 2, "文字列が「\"」で閉じられていません"},
    {"missing_label", "mes 1\n\n\tgoto *mian\n*main\n", 3, "ラベル「*mian」が見つかりません"},
    {"missing_gosub_label", "gosub *nothing\n", 1, "ラベル「*nothing」が見つかりません"},
    {"loop_without_repeat", "mes 1\nloop\n", 2, "「loop」に対応する「repeat」がありません"},
    {"repeat_without_loop", "mes 1\nrepeat 3\nmes cnt\n", 2, "「repeat」に対応する「loop」がありません"},
    {"foreach_without_loop", "foreach a\n", 1, "「foreach」に対応する「loop」がありません"},
    {"too_many_arguments", "\n\n#include \"e3dhsp3.as\"\nE3DSetPos hsid(0), 0, 0, 0, 0\n", 4, "パラメータは 4 個です"},
    {"too_few_arguments", "#include \"e3dhsp3.as\"\nE3DRotateY hsid(0)\n", 2, "パラメータは 2 個です"},
    {"builtin_argument_count", "pos 1, 2, 3\n", 1, "命令「pos」のパラメータは 0 個から 2 個までです"},
    {"out_parameter_needs_variable", "#include \"e3dhsp3.as\"\nE3DGetPos hsid(0), 1, y, z\n", 2, "変数を書いてください"},
    {"deffunc_argument_count", "#module\n#deffunc f int a\nreturn\n#global\nf 1, 2\n", 5, "パラメータは 1 個です"},
    {"deffunc_var_needs_variable", "#module\n#deffunc f var a\nreturn\n#global\nf 1 + 2\n", 5, "変数を書いてください"},
    {"else_without_if", "mes 1\nelse\n", 2, "「else」に対応する「if」がありません"},
    {"break_outside_loop", "break\n", 1, "ループの中でしか使えません"},
    {"duplicate_label", "*a\n*a\n", 2, "ラベル「*a」が二つあります"},
    {"switch_without_swend", "switch 1\ncase 1\n", 1, "「switch」に対応する「swend」がありません"},
    {"case_without_switch", "mes 1\ncase 2\n", 2, "「case」に対応する「switch」がありません"},
    {"wend_without_while", "wend\n", 1, "「wend」に対応する「while」がありません"},
    // The closing word in another spelling is still that word (it crashed the compiler).
    {"wend_at_hsp_without_while", "mes 1\nwend@hsp\n", 2, "「wend」に対応する「while」がありません"},
    {"until_in_capitals_without_do", "UNTIL 1\n", 1, "「until」に対応する「do」がありません"},
    {"missing_include", "#include \"nothing_here.as\"\n", 1, "ファイル「nothing_here.as」が見つかりません"},
    {"unknown_directive", "#foo 1\n", 1, "プリプロセッサ命令「#foo」は使えません"},
    {"dll_not_available", "#uselib \"user32.dll\"\n", 1, "外部 DLL の呼び出しはできません"},
    {"function_without_paren", "a = rnd\n", 1, "関数「rnd」の後に「(」がありません"},
    {"missing_close_paren", "a = (1 + 2\n", 1, "「)」が足りません"},
    {"expression_missing", "a =\n", 1, "式がありません"},
    {"assign_to_sysvar", "cnt = 3\n", 1, "システム変数「cnt」には代入できません"},
    {"runtime_name_with_folder", "#runtime \"../evil\"\n", 1, "#runtime"},
    {"unknown_cmd_number", "#cmd E3DFly 999\n", 1, "#cmd の番号 999"},
    {"not_yet_command", "mes 1\nchgdisp 0\n", 2, "命令「chgdisp」はまだ使えません"},
    {"not_yet_command_with_assignment_look", "chgdisp = 640\n", 1, "命令「chgdisp」はまだ使えません"},
    {"not_yet_function", "a = varptr(b)\n", 1, "関数「varptr」はまだ使えません"},
    {"starting_another_program_stays_unsupported", "exec \"notepad\"\n", 1, "命令「exec」はまだ使えません"},
    {"not_yet_sysvar", "mes hspver\n", 1, "システム変数「hspver」はまだ使えません"},
    {"not_yet_command_in_expression", "a = pget\n", 1, "「pget」は命令なので式の中では使えません"},
    {"modfunc_outside_module", "#modfunc f\nreturn\n", 1, "「#modfunc」は #module の中で使ってください"},
    {"newmod_unknown_module", "newmod a, nomodule\n", 1, "モジュール「nomodule」が見つかりません"},
    {"thismod_outside_module_function", "#module m\n#deffunc f\nmes thismod\nreturn\n#global\n", 3, "「thismod」はモジュールの命令"},
    {"newmod_arguments_without_modinit", "#module m v\n#global\nnewmod a, m, 1\n", 3, "命令「newmod」のパラメータは 2 個です"},
    {"modfunc_needs_a_variable", "#module m v\n#modfunc f\nreturn\n#global\nf 1\n", 5, "変数を書いてください"},
    {"const_division_by_zero", "#const A 10 / (3 - 3)\n", 1, "0 で割り算をしています"},
    {"backslash_on_the_last_line", "mes 1\nmes 2 + \\", 2, "行の最後の「\\」の次に、つなぐ行がありません"},
    {"text_over_lines_never_closed", "mes 1\nmes {\"abc\nmes 2\n", 2, "複数行の文字列が「\"}」で閉じられていません"},
    {"error_after_joined_lines", "a = 1 + \\\n 2\nmes {\"x\ny\"}\nfoo\n", 5, "命令「foo」が見つかりません"},
    {"define_parameters_out_of_order", "#define f(%1, %3) mes 1\n", 1, "マクロ「f」のパラメータは %1、%2 … の順に"},
    {"define_body_uses_a_missing_parameter", "#define f(%1) mes %2\n", 1, "マクロ「f」にパラメータ %2 はありません"},
    {"define_ctype_used_without_parens", "#define ctype f(%1) %1\nmes f 1\n", 2, "マクロ「f」は関数のように「(」と「)」で"},
    {"define_ctype_unclosed", "#define ctype f(%1) %1\nmes f(1\n", 2, "マクロ「f」の「(」に対応する「)」がありません"},
    {"define_too_many_arguments", "#define f(%1) mes %1\nf 1, 2\n", 2, "マクロ「f」のパラメータは 1 個までです"},
    {"error_in_macro_names_the_macro", "#define f(%1) mes \"a\" +\nf 1\n", 2, "式がありません（マクロ「f」を展開したところ）"},
    {"define_a_keyword", "#define repeat 1\n", 1, "「repeat」は予約語かすでに使われている名前です"},
    {"bad_character_in_a_plain_line", "mes 1\na = 1 ` 2\n", 2, "使えない文字があります"},
    {"comment_opened_in_a_line_hides_the_next", "a = 1 /* open\nfoo\n*/ mes a\nbar\n", 4, "命令「bar」が見つかりません"},
    {"on_without_goto", "on 1 *a\n*a\n", 1, "「on」の後の式の次に「goto」か「gosub」を書いてください"},
    {"on_without_a_value", "mes 1\non goto *a\n*a\n", 2, "式がありません"},
    {"on_with_a_plain_name", "on 1 goto a, *b\n*b\n", 1, "「*」で始まるラベル名を書いてください"},
    {"on_with_a_missing_label", "on 1 gosub *a, *nowhere\n*a\n", 1, "ラベル「*nowhere」が見つかりません"},
    {"goto_without_a_target", "mes 1\ngoto\n", 2, "「*」で始まるラベル名を書いてください"},
    {"label_value_missing", "a = *nowhere\n", 1, "ラベル「*nowhere」が見つかりません"},
    {"button_with_a_number", "button \"ok\", 3\n", 1, "「*」で始まるラベル名を書いてください"},
    {"vartype_of_an_unknown_type_name", "mes 1\nmes vartype(\"float\")\n", 2, "型の名前「float」はありません"},
    {"vartype_of_a_value", "mes vartype(1 + 2)\n", 1, "変数を書いてください"},
    {"dup_onto_an_element", "dim a, 3\ndup b(1), a\n", 2, "命令「dup」の 1 番目のパラメータには、添字のない変数を書いてください"},
    {"dup_onto_a_parameter", "#module\n#deffunc f var v\ndup v, a\nreturn\n#global\n", 3, "命令「dup」の 1 番目のパラメータには"},
    {"dup_of_a_value", "dup p, 1 + 2\n", 1, "命令「dup」の 2 番目のパラメータには変数を書いてください"},
    {"dup_without_a_source", "dup p\n", 1, "命令「dup」の 1 番目のパラメータには"},
    {"local_command_called_outside_its_module", "#module m\n#deffunc local hid\nreturn\n#global\nmes 1\nhid\n", 6,
     "「hid」はモジュール「m」の中でしか使えません（local で定義されています）"},
    {"local_function_called_from_another_module",
     "#module m\n#defcfunc local f\nreturn 1\n#global\n#module other\n#deffunc g\nmes f()\nreturn\n#global\n", 7,
     "「f」はモジュール「m」の中でしか使えません"},
    {"macro_unknown_code", "#define f mes %x\n", 1, "マクロ「f」の「%x」は使えません"},
    {"macro_pops_an_empty_tag", "#define closer %tblock *%o\nmes 1\ncloser\n", 3,
     "マクロ「closer」の「%o」で取り出すものがありません（タグ「block」に %i か %s で積まれていません）"},
    {"macro_opened_and_never_closed", "#define opener %tblock *%i\nmes 1\nopener\nmes 2\n", 3,
     "マクロのタグ「block」に積んだものが取り出されないまま終わりました"},
    {"macro_pushes_a_missing_argument", "#define f %s1\n", 1, "マクロ「f」にパラメータ %1 はありません"},
    {"goto_a_name_without_its_star", "mes 1\ngoto main\n*main\n", 2, "「main」はラベルではありません（ラベルなら「*main」と書いてください）"},
    {"gosub_a_name_without_its_star_in_a_module", "#module m\n#deffunc f\ngosub sub\nreturn\n*sub\nreturn\n#global\n", 3,
     "「sub」はラベルではありません（ラベルなら「*sub」と書いてください）"},
    {"deep_nesting", "a = ((((((((((((((((((((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))))))))))))))))))))\n", 1, "式が複雑すぎます"},
};

INSTANTIATE_TEST_SUITE_P(Table, CompileErrors, testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompileMessages, EveryErrorIsReportedInLineOrder)
{
    const std::string messages = hsptest::CompileErrors("foo\nmes 1\nif a {\ngoto *x\nbar 2\n");
    std::vector<std::string> lines;
    for (std::size_t at = 0, next; (next = messages.find('\n', at)) != std::string::npos; at = next + 1)
        lines.push_back(messages.substr(at, next - at));
    ASSERT_EQ(lines.size(), 4u) << messages;
    EXPECT_EQ(lines[0], "test.hsp(1) : error : 命令「foo」が見つかりません : foo");
    EXPECT_EQ(lines[1].rfind("test.hsp(3) :", 0), 0u);
    EXPECT_EQ(lines[2].rfind("test.hsp(4) :", 0), 0u);
    EXPECT_EQ(lines[3].rfind("test.hsp(5) :", 0), 0u);
}

// One mistake, one message: the lines after it read as the learner meant them.
struct SingleErrorCase {
    const char* name;
    const char* source;
    int line;
};

void PrintTo(const SingleErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class OneMistake : public testing::TestWithParam<SingleErrorCase> {};

TEST_P(OneMistake, GivesOneMessage)
{
    const auto& c = GetParam();
    bool compiled = true;
    const std::string messages = hsptest::CompileErrors(c.source, &compiled);
    EXPECT_FALSE(compiled);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
    EXPECT_EQ(messages.rfind("test.hsp(" + std::to_string(c.line) + ") : error : ", 0), 0u) << messages;
}

const SingleErrorCase kOneMistake[] = {
    {"block_if_with_a_bad_condition", "a = 1\nif a = ( {\n mes 1\n} else {\n mes 2\n}\nmes 3\n", 2},
    // The end of the line closes the text, brace and all: the "}" below has nothing to close.
    {"block_if_with_an_open_string", "if a = \"x {\n mes 1\n}\nmes 2\n", 3},
    {"repeat_with_a_bad_count", "repeat 3 4\n mes cnt\nloop\nmes 1\n", 1},
    {"while_with_a_bad_condition", "while a = )\n a++\nwend\n", 1},
    {"for_with_too_few_parts", "for i, 0\n mes i\nnext\n", 1},
    {"switch_with_no_value", "switch\ncase 1\n mes 1\nswend\n", 1},
    {"else_with_a_bad_statement", "if a {\n mes 1\n} else bar {\n mes 2\n}\nmes 3\n", 3},
    {"function_with_a_bad_parameter_type", "#deffunc f int a, bad b\nmes a\nreturn\nf 1\n", 1},
    {"module_function_with_a_bad_parameter_type",
     "#module m v\n#modfunc f int a, bad b\nmes a + v\nreturn\n#global\nnewmod x, m\nf x, 1\n", 2},
    {"constant_with_a_bad_expression", "#const A 1 +\n#const B A + 1\nmes B\n", 1},
    {"macro_with_a_wrong_definition_and_its_uses", "#define f(%2) mes 1\nf 1\nf 2\nmes 3\n", 1},
    {"unknown_command_inside_a_loop", "repeat 2\n foo 1\nloop\nmes 1\n", 2},
};

INSTANTIATE_TEST_SUITE_P(Table, OneMistake, testing::ValuesIn(kOneMistake),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompileMessages, ErrorInAnIncludedFileNamesThatFile)
{
    hsptest::TempFolder dir;
    hsptest::WriteFile(dir.Path() / "part.as", "mes 1\nnonsense 2\n");
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    ASSERT_FALSE(compiler.CompileText("#include \"part.as\"\nmes 2\n", "main.hsp", dir.Path(), program));
    EXPECT_EQ(compiler.MessageText(), "part.as(2) : error : 命令「nonsense」が見つかりません : nonsense 2\n");
}

TEST(CompileInput, Cp932SourceWithCrLfShowsItsLineInUtf8)
{
    // "表" is 0x95 0x5C in CP932: its trail byte must not end the string.
    const std::string source = "mes \"\x95\x5C\"\r\nfoo \"\x82\xa0\"\r\n";
    const std::string messages = hsptest::CompileErrors(source);
    EXPECT_EQ(messages, "test.hsp(2) : error : 命令「foo」が見つかりません : foo \"あ\"\n");
}

TEST(CompileInput, IncludeIsFoundBesideTheSourceBeforeCommon)
{
    hsptest::TempFolder dir;
    hsptest::WriteFile(dir.Path() / "e3dhsp3.as", "#const global null 77\n");
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    ASSERT_TRUE(compiler.CompileText("#include \"e3dhsp3.as\"\nmes null\n", "t.hsp", dir.Path(), program))
        << compiler.MessageText();
    hsptest::TempFolder empty;
    ASSERT_TRUE(compiler.CompileText("#include \"e3dhsp3.as\"\nE3DBye\n", "t.hsp", empty.Path(), program))
        << compiler.MessageText();
}

TEST(CompileInput, IncludeNamesMatchFilesInAnyLetterCase)
{
    // Written on Windows: the folder and the file are named in other letter cases than on disk.
    hsptest::TempFolder dir;
    hsptest::WriteFile(dir.Path() / "Lib" / "MyTools.as", "#const global TOOLS 5\n");
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    EXPECT_TRUE(compiler.CompileText("#include \"lib\\\\MYTOOLS.AS\"\n#include \"HspDef.as\"\nmes TOOLS\n", "t.hsp",
                                     dir.Path(), program))
        << compiler.MessageText();
    EXPECT_FALSE(compiler.CompileText("#include \"lib\\\\MYTOOL.AS\"\n", "t.hsp", dir.Path(), program));
    EXPECT_NE(compiler.MessageText().find("ファイル「lib\\MYTOOL.AS」が見つかりません"), std::string::npos)
        << compiler.MessageText();
}

TEST(CompileInput, BinaryGarbageIsRefusedWithAMessage)
{
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) & 0xFF);
    bool compiled = true;
    const std::string messages = hsptest::CompileErrors(garbage, &compiled);
    EXPECT_FALSE(compiled);
    EXPECT_NE(messages.find("ソースファイルがテキストではありません"), std::string::npos) << messages;
}

TEST(CompileInput, LargestEditorTextCompiles)
{
    // The editor holds at most 1,048,575 characters.
    std::string source;
    const std::string line = "a = a + 1 : mes \"0123456789012345678901234567890123456789\"\r\n";
    while (source.size() + line.size() <= 1048575)
        source += line;
    bool compiled = false;
    const std::string messages = hsptest::CompileErrors(source, &compiled);
    EXPECT_TRUE(compiled) << messages.substr(0, 300);
}

TEST(CompileInput, OverlongSourceIsRefused)
{
    const std::string huge(17u * 1024u * 1024u, 'a');
    bool compiled = true;
    const std::string messages = hsptest::CompileErrors(huge, &compiled);
    EXPECT_FALSE(compiled);
    // The whole file is at fault: its name and size, and no line 0.
    EXPECT_EQ(messages, "test.hsp : error : ソースファイル「test.hsp」は 17825792 バイトあり、大きすぎます（ソースは合わせて "
                        "16777216 バイトまでです）\n");
}

TEST(CompileInput, OverlongFilesAreNamedWithTheirSize)
{
    hsptest::TempFolder dir;
    const std::string huge(17u * 1024u * 1024u, 'a');
    hsptest::WriteFile(dir.Path() / "big.hsp", huge);
    hsptest::WriteFile(dir.Path() / "main.hsp", "mes 1\n#include \"huge.as\"\n");
    hsptest::WriteFile(dir.Path() / "huge.as", huge);
    const auto direct = hsptest::RunProcess(HSPCMP_CLI, {"big.hsp", "obj"}, dir.Path(), 120);
    EXPECT_EQ(direct.status, 1);
    EXPECT_EQ(direct.output,
              "big.hsp : error : ソースファイル「big.hsp」は 17825792 バイトあり、大きすぎます（ソースは合わせて 16777216 バイトまでです）\n");
    const auto included = hsptest::RunProcess(HSPCMP_CLI, {"main.hsp", "obj"}, dir.Path(), 120);
    EXPECT_EQ(included.status, 1);
    EXPECT_NE(included.output.find("main.hsp(2) : error : ソースファイル「huge.as」は 17825792 バイトあり"), std::string::npos)
        << included.output;
}

TEST(CompileInput, EmptyScriptCompiles)
{
    bool compiled = false;
    hsptest::CompileErrors("", &compiled);
    EXPECT_TRUE(compiled);
}

TEST(CompilerCommandLine, ExitStatusAndMessages)
{
    hsptest::TempFolder dir;
    hsptest::WriteFile(dir.Path() / "good.hsp", "#include \"e3dhsp3.as\"\r\nE3DBye\r\n");
    hsptest::WriteFile(dir.Path() / "bad.hsp", "mes 1\r\nloop\r\n");
    const auto good = hsptest::RunProcess(HSPCMP_CLI, {"good.hsp"}, dir.Path());
    EXPECT_EQ(good.status, 0) << good.output;
    const auto bad = hsptest::RunProcess(HSPCMP_CLI, {"bad.hsp"}, dir.Path());
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.output, "bad.hsp(2) : error : 「loop」に対応する「repeat」がありません : loop\n");
}

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    bool usageOnOutput;  // the usage goes to standard output (help) ...
    bool usageOnError;   // ... or to standard error (a wrong command line)
};

// Options are never taken for a file name: help is asked for, anything else is a mistake.
TEST(CompilerCommandLine, OptionsAndWrongCommandLines)
{
    hsptest::TempFolder dir;
    hsptest::WriteFile(dir.Path() / "good.hsp", "mes 1\r\n");
    hsptest::WriteFile(dir.Path() / "-dash.hsp", "mes 1\r\n");
    const std::vector<CommandLineCase> cases{
        {"long help", {"--help"}, 0, true, false},
        {"short help", {"-h"}, 0, true, false},
        {"help beside a file", {"good.hsp", "--help"}, 0, true, false},
        {"unknown long option", {"--verbose", "good.hsp"}, 2, false, true},
        {"unknown short option", {"-x"}, 2, false, true},
        {"no file", {}, 2, false, true},
        {"three files", {"good.hsp", "a.ax", "b.ax"}, 2, false, true},
        {"a file after --", {"--", "-dash.hsp"}, 0, false, false},
        {"--help after -- is a file", {"--", "--help"}, 1, false, false},
    };
    for (const CommandLineCase& c : cases) {
        const auto run = hsptest::RunProcessSplit(HSPCMP_CLI, c.args, dir.Path());
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output << run.errorOutput;
        EXPECT_EQ(run.output.rfind("usage: hspcmp", 0) == 0, c.usageOnOutput) << c.name << "\n" << run.output;
        EXPECT_EQ(run.errorOutput.rfind("usage: hspcmp", 0) == 0, c.usageOnError) << c.name << "\n" << run.errorOutput;
        if (!c.usageOnError) {
            EXPECT_EQ(run.errorOutput, "") << c.name;
        }
    }
}

TEST(CompilerCommandLine, AnObjectThatCannotBeWrittenIsReportedInJapanese)
{
    hsptest::TempFolder dir;
    hsptest::WriteFile(dir.Path() / "good.hsp", "mes 1\r\n");
    const auto run = hsptest::RunProcessSplit(HSPCMP_CLI, {"good.hsp", "no-such-folder/start.ax"}, dir.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "good.hsp(0) : error : オブジェクトファイル「no-such-folder/start.ax」を書き込めません\n");
}

} // namespace
