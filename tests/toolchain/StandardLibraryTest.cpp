// Small programs for the standard commands that need no window: the memory notepad and strings,
// memory and files, the bounds of the memory commands, and onerror. Each row is a program, run
// to its end, and what it printed.

#include "ScriptRunner.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using hsptest::ProgramCase;

// Every program runs in a fresh current folder, where its file names point.
class StandardProgram : public testing::TestWithParam<ProgramCase> {
protected:
    void SetUp() override
    {
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
    }
    void TearDown() override { std::filesystem::current_path(m_old); }

    void Check()
    {
        hsptest::ExpectPrints(GetParam());
    }

    TemporaryFolder m_dir;
    std::filesystem::path m_old;
};

class NotesAndStrings : public StandardProgram {};
TEST_P(NotesAndStrings, PrintWhatTheCommandsMean)
{
    Check();
}

const ProgramCase kNotesAndStrings[] = {
    {"noteadd_builds_lines", "sdim b, 64\nnotesel b\nnoteadd \"one\"\nnoteadd \"two\"\nnoteadd \"zero\", 0\nmes notemax\nmes b",
     "3\nzero\none\ntwo\n\n"},
    {"noteadd_overwrites_with_mode_1", "notesel b\nb = \"a\\nb\\nc\\n\"\nnoteadd \"B\", 1, 1\nnoteget s, 1\nmes s\nmes notemax",
     "B\n3\n"},
    {"noteget_past_the_end_is_empty", "notesel b\nb = \"x\"\nnoteget s, 5\nmes \"[\" + s + \"]\"", "[]\n"},
    {"notedel_and_noteinfo", "notesel b\nb = \"a\\nbb\\nc\"\nnotedel 1\nmes noteinfo(0)\nmes noteinfo(1)\nmes notesize", "2\n4\n4\n"},
    {"notesel_turns_a_number_into_text", "n = 5\nnotesel n\nnoteadd \"t\"\nmes n", "t\n\n"},
    {"noteunsel_goes_back", "notesel a\nnoteadd \"A\"\nnotesel b\nnoteadd \"B\"\nnoteunsel\nnoteadd \"A2\"\nmes a + b",
     "A\nA2\nB\n\n"},
    {"noteget_reads_every_line", "notesel t\nt = \"x\\ny\\nz\\n\"\nrepeat notemax\nnoteget s, cnt\nmes s\nloop", "x\ny\nz\n"},
    {"split_into_variables", "s = \"a,b,c\"\nsplit s, \",\", x, y, z\nmes x + y + z + stat", "abc3\n"},
    {"split_rest_goes_into_the_last_as_array", "split \"1/2/3/4\", \"/\", p, q\nmes p + \" \" + q + q(1) + q(2) + \" \" + stat",
     "1 234 4\n"},
    {"split_one_variable_makes_an_array", "split \"a b c\", \" \", w\nmes length(w)\nmes w(2)", "3\nc\n"},
    {"strrep_counts_in_stat", "s = \"one two one\"\nstrrep s, \"one\", \"1\"\nmes s\nmes stat", "1 two 1\n2\n"},
    {"getstr_walks_a_buffer", "s = \"ab,cd,ef\"\ni = 0\nrepeat 3\ngetstr t, s, i, ','\ni += strsize\nmes t\nloop", "ab\ncd\nef\n"},
    {"strtrim_modes", "s = \" a b \"\nmes \"[\" + strtrim(s) + \"][\" + strtrim(s, 1) + \"][\" + strtrim(s, 2) + \"][\" + strtrim(s, 3) + \"]\"",
     "[a b][a b ][ a b][ab]\n"},
    {"strtrim_other_character", "mes strtrim(\"**x**\", 0, '*')", "x\n"},
    {"cnvstow_and_back", "cnvstow w, \"AあB\"\nmes wpeek(w, 0)\nmes wpeek(w, 2)\nmes cnvwtos(w)", "65\n12354\nAあB\n"},
};
INSTANTIATE_TEST_SUITE_P(Table, NotesAndStrings, testing::ValuesIn(kNotesAndStrings),
                         [](const auto& info) { return std::string(info.param.name); });

// The note commands remember where the line they used starts and how many lines the note has,
// so that a loop over a note's lines never searches from the top: whatever changes the note
// in between, the next command reads the note as it is then. Each program reads line 2 ("c")
// first.
class NoteReadAgain : public StandardProgram {};
TEST_P(NoteReadAgain, SeesEveryChangeInBetween)
{
    Check();
}

#define HSP_NOTE_READ "sdim buf, 64\nbuf = \"a\\nb\\nc\\nd\\n\"\nnotesel buf\nnoteget l, 2\nmes l\nmes notemax\n"
const ProgramCase kNoteReadAgain[] = {
    {"assigned", HSP_NOTE_READ "buf = \"abcd\\nx\\ny\\nz\\nw\\n\"\nnoteget l, 3\nmes l\nmes notemax", "c\n4\nz\n5\n"},
    {"assigned_with_a_line_before", HSP_NOTE_READ "buf = \"x\\n\" + buf\nnoteget l, 3\nmes l", "c\n4\nc\n"},
    {"appended", HSP_NOTE_READ "buf += \"e\\n\"\nnoteget l, 4\nmes l\nmes notemax", "c\n4\ne\n5\n"},
    {"made_again_by_sdim", HSP_NOTE_READ "sdim buf, 64\nnoteget l, 2\nmes \"[\" + l + \"]\"\nmes notemax", "c\n4\n[]\n0\n"},
    {"poked_inside_the_line", HSP_NOTE_READ "poke buf, 6, 'Q'\nnoteget l, 2\nmes l\nmes notemax", "c\n4\nQ\n4\n"},
    {"poked_a_break", HSP_NOTE_READ "poke buf, 6, 10\nnoteget l, 3\nmes \"[\" + l + \"]\"\nmes notemax", "c\n4\n[]\n5\n"},
    {"poked_a_zero_byte", HSP_NOTE_READ "poke buf, 1, 0\nnoteget l, 0\nmes l\nmes notemax", "c\n4\na\n1\n"},
    {"memset_over_two_lines", HSP_NOTE_READ "memset buf, 'A', 3, 2\nnoteget l, 2\nmes l\nmes notemax", "c\n4\nd\n3\n"},
    {"strrep_adding_a_line", HSP_NOTE_READ "strrep buf, \"c\", \"e\\nf\"\nnoteget l, 3\nmes l\nmes notemax", "c\n4\nf\n5\n"},
    {"line_read_into_the_note_itself", HSP_NOTE_READ "noteget buf, 2\nnoteget l, 0\nmes l\nmes notemax", "c\n4\nc\n1\n"},
    {"line_inserted_above", HSP_NOTE_READ "noteadd \"new\", 0\nnoteget l, 2\nmes l\nmes notemax", "c\n4\nb\n5\n"},
    {"line_deleted_above", HSP_NOTE_READ "notedel 0\nnoteget l, 2\nmes l\nmes notemax", "c\n4\nd\n3\n"},
    {"sorted", HSP_NOTE_READ "sortnote buf, 1\nnoteget l, 3\nmes l", "c\n4\na\n"},
    {"line_of_two_lines_inserted", HSP_NOTE_READ "mes notemax\nnoteadd \"x\\ny\", 1\nmes notemax\nnoteget l, 3\nmes l",
     "c\n4\n4\n6\nb\n"},
    {"lines_counted_through_adds_and_deletes",
     HSP_NOTE_READ "mes notemax\nnoteadd \"z\", 9\nmes notemax\nnoteadd \"w\", 2, 1\nmes notemax\nnotedel 20\nmes notemax\n"
                   "notedel 9\nmes notemax\nnoteadd \"v\"\nmes notemax\nnoteget l, 2\nmes l",
     "c\n4\n4\n10\n10\n10\n9\n10\nw\n"},
    {"another_note_selected_and_back",
     HSP_NOTE_READ "sdim other, 64\nother = \"1\\n2\\n3\\n4\\n\"\nnotesel other\nnoteget l, 3\nmes l\nnoteunsel\nnoteget l, 3\nmes l",
     "c\n4\n4\nd\n"},
    {"another_element_of_an_array",
     "sdim t, 64, 2\nt(0) = \"a\\nb\\nc\\n\"\nt(1) = \"d\\ne\\nf\\ng\\n\"\nnotesel t(0)\nnoteget l, 2\nmes l\nnotesel t(1)\n"
     "noteget l, 2\nmes l\nmes notemax",
     "c\nf\n4\n"},
    {"saved_changed_and_loaded",
     HSP_NOTE_READ "notesave \"n.txt\"\nbuf = \"\"\nnoteadd \"z\"\nnoteget l, 0\nmes l\nnoteload \"n.txt\"\nnoteget l, 3\nmes l\nmes notemax",
     "c\n4\nz\nd\n4\n"},
    {"read_going_up", HSP_NOTE_READ "repeat 3\nnoteget l, 3 - cnt\nmes l\nloop", "c\n4\nd\nc\nb\n"},
};
#undef HSP_NOTE_READ
INSTANTIATE_TEST_SUITE_P(Table, NoteReadAgain, testing::ValuesIn(kNoteReadAgain),
                         [](const auto& info) { return std::string(info.param.name); });

class SortsAndSearches : public StandardProgram {};
TEST_P(SortsAndSearches, PrintWhatTheCommandsMean)
{
    Check();
}

// sortget's rows show where each element came from; equal values keep their order both ways.
const ProgramCase kSortsAndSearches[] = {
    {"sortval_ascending_ints", "a = 5, -2, 9, 0\nsortval a\nmes \"\" + a(0) + \",\" + a(1) + \",\" + a(2) + \",\" + a(3)",
     "-2,0,5,9\n"},
    {"sortval_descending_doubles", "ddim d, 3\nd = 0.5, 2.25, -1.0\nsortval d, 1\nmes \"\" + d(0) + \" \" + d(1) + \" \" + d(2)",
     "2.250000 0.500000 -1.000000\n"},
    {"sortget_after_sortval_keeps_ties_in_order", "a = 3, 1, 3, 1\nsortval a\nrepeat 4\nsortget k, cnt\nmes k\nloop",
     "1\n3\n0\n2\n"},
    {"sortget_after_descending_keeps_ties_in_order", "a = 3, 1, 3, 1\nsortval a, 1\nrepeat 4\nsortget k, cnt\nmes k\nloop",
     "0\n2\n1\n3\n"},
    {"sortstr_by_character_code", "s = \"pear\", \"Apple\", \"apple\", \"あ\", \"\"\nsortstr s\nrepeat 5\nmes \"[\" + s(cnt) + \"]\"\nloop",
     "[]\n[Apple]\n[apple]\n[pear]\n[あ]\n"},
    {"sortstr_descending_and_sortget", "s = \"b\", \"c\", \"a\"\nsortstr s, 1\nsortget k, 0\nmes s(0) + s(1) + s(2) + k", "cba1\n"},
    {"sortstr_keeps_each_buffer", "sdim s, 200, 2\ns = \"z\", \"y\"\nsortstr s\npoke s(1), 150, 7\nmes s(0) + s(1) + peek(s(1), 150)",
     "yz7\n"},
    {"sortnote_sorts_lines", "t = \"cherry\\nbanana\\napple\"\nsortnote t\nmes t\nsortget k, 0\nmes k", "apple\nbanana\ncherry\n\n2\n"},
    {"sortnote_descending_keeps_its_line_count", "notesel t\nnoteadd \"1\"\nnoteadd \"3\"\nnoteadd \"2\"\nsortnote t, 1\nmes notemax\nnoteget l, 0\nmes l",
     "3\n3\n"},
    {"sortnote_of_an_empty_text", "t = \"\"\nsortnote t\nmes \"[\" + t + \"]\"", "[]\n"},
    {"notefind_modes", "notesel t\nt = \"apple pie\\napple\\npineapple\"\nmes notefind(\"apple\")\nmes notefind(\"apple\", notefind_first)\n"
                       "mes notefind(\"neap\", notefind_instr)\nmes notefind(\"pie\", notefind_match)",
     "1\n0\n2\n-1\n"},
    {"notefind_ignores_the_line_break", "notesel t\nt = \"a\\r\\nb\\r\\n\"\nmes notefind(\"b\")", "1\n"},
    {"getpath_in_a_program", "f = \"save\\\\Slot1.DAT\"\nmes getpath(f, 8 + 1 + 16) + \" \" + getpath(f, 2) + \" \" + getpath(f, 32)",
     "slot1 .DAT save\\\n"},
};
INSTANTIATE_TEST_SUITE_P(Table, SortsAndSearches, testing::ValuesIn(kSortsAndSearches),
                         [](const auto& info) { return std::string(info.param.name); });

class MemoryAndFiles : public StandardProgram {};
TEST_P(MemoryAndFiles, PrintWhatTheCommandsMean)
{
    Check();
}

const ProgramCase kMemoryAndFiles[] = {
    {"poke_and_peek_an_int", "a = 0\npoke a, 0, 65\npoke a, 1, 1\nmes a\nmes peek(a, 1)", "321\n1\n"},
    {"wpoke_and_lpoke_are_little_endian", "lpoke a, 0, $11223344\nmes peek(a, 0)\nmes wpeek(a, 2)\nwpoke a, 0, $ABCD\nmes lpeek(a, 0)",
     "68\n4386\n287484877\n"},
    {"peek_reaches_later_elements_of_an_array", "dim a, 2\na(1) = 258\nmes \"\" + peek(a, 4) + \",\" + peek(a, 5)", "2,1\n"},
    {"poke_a_string_writes_its_bytes", "sdim s, 16\npoke s, 0, \"hello\"\nmes s\nmes strsize", "hello\n5\n"},
    {"zero_byte_ends_the_text_but_not_the_buffer", "sdim s, 8\ns = \"abcdef\"\npoke s, 3, 0\nmes s\nmes peek(s, 4)", "abc\n101\n"},
    {"memset_and_memcpy", "sdim s, 8\nmemset s, 'x', 3\nmes s\nsdim t, 8\nmemcpy t, s, 2, 1\nmes \"[\" + peek(t, 0) + \"]\" + peek(t, 1)",
     "xxx\n[0]120\n"},
    {"memcpy_within_one_variable_overlaps_safely", "s = \"abcdef\"\nmemcpy s, s, 4, 2, 0\nmes s", "ababcd\n"},
    {"memexpand_makes_room", "sdim s, 4\nmemexpand s, 100\npoke s, 99, 1\nmes peek(s, 99)", "1\n"},
    {"bsave_and_bload_round_trip", "dim a, 4\na(0) = 1, 2, 3, 4\nbsave \"d.bin\", a\ndim b, 4\nbload \"d.bin\", b\nmes b(3)\nmes strsize",
     "4\n16\n"},
    {"bload_with_size_and_offset", "sdim s, 10\ns = \"0123456789\"\nbsave \"t.bin\", s, 10\nsdim r, 10\nbload \"t.bin\", r, 3, 4\nmes r",
     "456\n"},
    {"bload_without_size_fills_only_the_buffer", "sdim s, 40\ns = \"abcdefghij\"\nbsave \"t.bin\", s, 10\nsdim r, 4\nbload \"t.bin\", r\nmes strsize",
     "4\n"},
    {"bsave_with_offset_patches_the_file", "s = \"abcdef\"\nbsave \"p.bin\", s, 6\nt = \"XY\"\nbsave \"p.bin\", t, 2, 1\nsdim r, 8\nbload \"p.bin\", r\nmes r",
     "aXYdef\n"},
    {"notesave_and_noteload", "notesel t\nnoteadd \"line1\"\nnoteadd \"行2\"\nnotesave \"n.txt\"\nnotesel u\nnoteload \"N.TXT\"\nmes notemax\nnoteget s, 1\nmes s",
     "2\n行2\n"},
    {"folders_and_backslashes", "mkdir \"sub\"\ns = \"x\"\nbsave \"sub\\\\f.bin\", s, 1\nchdir \"sub\"\nexist \"f.bin\"\nmes strsize\nchdir \"..\"\n"
                                 "bcopy \"sub\\\\f.bin\", \"g.bin\"\nexist \"g.bin\"\nmes strsize\ndelete \"g.bin\"\nexist \"g.bin\"\nmes strsize",
     "1\n1\n-1\n"},
    {"dirlist_gives_a_note", "s = \"\"\nbsave \"b.dat\", s, 1\nbsave \"a.dat\", s, 1\nbsave \"c.txt\", s, 1\ndirlist l, \"*.dat\"\nmes stat\nmes l",
     "2\na.dat\nb.dat\n\n"},
};
INSTANTIATE_TEST_SUITE_P(Table, MemoryAndFiles, testing::ValuesIn(kMemoryAndFiles),
                         [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    const char* source;
    const char* error;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class StandardErrors : public testing::TestWithParam<ErrorCase> {
protected:
    void SetUp() override
    {
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
    }
    void TearDown() override { std::filesystem::current_path(m_old); }
    TemporaryFolder m_dir;
    std::filesystem::path m_old;
};

// The memory commands never reach outside the variable: they stop on the line that asked.
TEST_P(StandardErrors, StopOnTheLineWithAJapaneseMessage)
{
    const auto& c = GetParam();
    const auto r = hsptest::RunScript(c.source);
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.error, c.error);
}

const ErrorCase kStandardErrors[] = {
    {"peek_past_an_int", "a = 1\nb = peek(a, 4)\n",
     "test.hsp(2) : 実行時エラー : 変数「a」のメモリの外です（4 バイト目から 1 バイト。変数は 4 バイトです） : b = peek(a, 4)"},
    {"negative_offset", "a = 1\nmes 0\npoke a, -1, 0\n",
     "test.hsp(3) : 実行時エラー : 変数「a」のメモリの外です（-1 バイト目から 1 バイト。変数は 4 バイトです） : poke a, -1, 0"},
    {"lpoke_straddling_the_end", "sdim s, 6\nlpoke s, 4, 1\n",
     "test.hsp(2) : 実行時エラー : 変数「s」のメモリの外です（4 バイト目から 4 バイト。変数は 6 バイトです） : lpoke s, 4, 1"},
    {"poke_a_string_too_long", "sdim s, 4\npoke s, 1, \"abcd\"\n",
     "test.hsp(2) : 実行時エラー : 変数「s」のメモリの外です（1 バイト目から 4 バイト。変数は 4 バイトです） : poke s, 1, \"abcd\""},
    {"memset_past_the_end", "dim a, 2\nmemset a, 0, 9\n",
     "test.hsp(2) : 実行時エラー : 変数「a」のメモリの外です（0 バイト目から 9 バイト。変数は 8 バイトです） : memset a, 0, 9"},
    {"memcpy_from_too_far", "sdim s, 8\nsdim t, 8\nmemcpy t, s, 4, 0, 6\n",
     "test.hsp(3) : 実行時エラー : 変数「s」のメモリの外です（6 バイト目から 4 バイト。変数は 8 バイトです） : memcpy t, s, 4, 0, 6"},
    {"memcpy_into_too_little", "sdim s, 8\nt = 0\nmemcpy t, s, 8\n",
     "test.hsp(3) : 実行時エラー : 変数「t」のメモリの外です（0 バイト目から 8 バイト。変数は 4 バイトです） : memcpy t, s, 8"},
    {"bload_bigger_than_the_buffer", "sdim s, 4\nbload \"x.bin\", s, 10\n",
     "test.hsp(2) : 実行時エラー : 変数「s」のメモリの外です（0 バイト目から 10 バイト。変数は 4 バイトです） : bload \"x.bin\", s, 10"},
    {"bload_of_a_missing_file", "sdim s, 4\nbload \"none.bin\", s\n",
     "test.hsp(2) : 実行時エラー : ファイル「none.bin」が見つかりません : bload \"none.bin\", s"},
    {"memexpand_of_a_number", "a = 0\nmemexpand a, 64\n",
     "test.hsp(2) : 実行時エラー : 「memexpand」で大きさを変えられるのは文字列型の変数だけです : memexpand a, 64"},
    {"note_command_without_notesel", "noteadd \"x\"\n",
     "test.hsp(1) : 実行時エラー : 「noteadd」の前に、notesel で変数を選んでください : noteadd \"x\""},
    {"strrep_on_a_number_array", "dim a, 3\nstrrep a, \"1\", \"2\"\n",
     "test.hsp(2) : 実行時エラー : 変数「a」は文字列型ではありません : strrep a, \"1\", \"2\""},
    {"delete_of_a_missing_file", "delete \"none.txt\"\n",
     "test.hsp(1) : 実行時エラー : ファイル「none.txt」を削除できません : delete \"none.txt\""},
    {"chdir_nowhere", "chdir \"nowhere\"\n", "test.hsp(1) : 実行時エラー : フォルダ「nowhere」に移動できません : chdir \"nowhere\""},
    {"sortval_of_strings", "s = \"b\", \"a\"\nsortval s\n", "test.hsp(2) : 実行時エラー : 変数「s」は数値型ではありません : sortval s"},
    {"sortstr_of_numbers", "a = 2, 1\nmes a\nsortstr a\n", "test.hsp(3) : 実行時エラー : 変数「a」は文字列型ではありません : sortstr a"},
    {"sort_with_another_direction", "a = 2, 1\nsortval a, 2\n",
     "test.hsp(2) : 実行時エラー : 「sortval」の並べ替えの向き 2 は使えません（0 から 1 までです） : sortval a, 2"},
    {"sort_of_a_two_dimensional_array", "dim a, 2, 2\nsortval a\n",
     "test.hsp(2) : 実行時エラー : 変数「a」は 2 次元以上の配列なので「sortval」で並べ替えられません : sortval a"},
    {"sortget_before_any_sort", "sortget k, 0\n",
     "test.hsp(1) : 実行時エラー : 「sortget」の前に、sortval、sortstr か sortnote で並べ替えてください : sortget k, 0"},
    {"sortget_past_the_sorted", "a = 2, 1\nsortval a\nsortget k, 2\n",
     "test.hsp(3) : 実行時エラー : sortget の番号 2 は範囲外です（並べ替えたのは 2 個です） : sortget k, 2"},
    {"notefind_with_an_unknown_mode", "notesel t\nn = notefind(\"x\", 3)\n",
     "test.hsp(2) : 実行時エラー : 「notefind」のモード 3 は使えません（0 から 2 までです） : n = notefind(\"x\", 3)"},
    {"notefind_without_notesel", "n = notefind(\"x\")\n",
     "test.hsp(1) : 実行時エラー : 「notefind」の前に、notesel で変数を選んでください : n = notefind(\"x\")"},
};
INSTANTIATE_TEST_SUITE_P(Table, StandardErrors, testing::ValuesIn(kStandardErrors),
                         [](const auto& info) { return std::string(info.param.name); });

class Onerror : public StandardProgram {};
TEST_P(Onerror, HandsTheErrorToTheLabel)
{
    Check();
}

const ProgramCase kOnerror[] = {
    {"goto_form_gets_number_and_line", "onerror goto *err\nmes \"start\"\na = 0\nb = 1 / a\nmes \"never\"\nend\n*err\nmes \"" "error \" + wparam + \" line \" + lparam\nend",
     "start\nerror 19 line 4\n"},
    {"gosub_form_is_taken_too", "onerror gosub *err\ndim a, 2\na(5) = peek(a, 10)\nend\n*err\nmes wparam\nend", "20\n"},
    {"turned_off_handler_is_not_taken", "onerror *err\nonerror 0\nonerror 1\nonerror 0\nmes \"x\"\nend\n*err\nmes \"y\"\nend", "x\n"},
};
INSTANTIATE_TEST_SUITE_P(Table, Onerror, testing::ValuesIn(kOnerror),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OnerrorLimits, AnErrorInsideTheHandlerEndsTheProgram)
{
    const auto r = hsptest::RunScript("onerror goto *err\na = 1 / 0\nend\n*err\nmes \"in handler\"\nb = peek(c, 9)\nend\n");
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.output, "in handler\n");
    EXPECT_NE(r.error.find("test.hsp(6)"), std::string::npos) << r.error;
}

TEST(OnerrorLimits, WithoutAHandlerTheErrorStopsAsBefore)
{
    const auto r = hsptest::RunScript("onerror 1\na = 0\nb = 1 / a\n");
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.error, "test.hsp(3) : 実行時エラー : 0 で割り算をしました : b = 1 / a");
}

} // namespace

namespace {

// The fuzzers run random programs: with file changes off none of them touches the folder.
TEST(FileChanges, CanBeTurnedOffForAProgram)
{
    TemporaryFolder dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const char* programs[] = {"a = 1\nbsave \"x.bin\", a\n", "mkdir \"x\"\n", "notesel t\nnotesave \"x.txt\"\n",
                              "delete \"keep.txt\"\n", "bcopy \"keep.txt\", \"x\"\n", "chdir \"..\"\n"};
    std::ofstream("keep.txt") << "keep";
    for (const char* source : programs) {
        hsp::Compiler compiler(hsptest::SourceCommonFolder());
        hsp::Program program;
        ASSERT_TRUE(compiler.CompileText(source, "test.hsp", dir.Path(), program)) << compiler.MessageText();
        hsptest::RecordingHost host;
        hsp::Interpreter vm(program, host);
        vm.Library().changesFiles = false;
        vm.Run();
        EXPECT_TRUE(vm.Failed()) << source;
        EXPECT_NE(vm.ErrorMessage().find("ここではファイルを変えられません"), std::string::npos) << vm.ErrorMessage();
    }
    const bool unchanged = std::filesystem::current_path() == dir.Path() && !std::filesystem::exists("x") &&
                           !std::filesystem::exists("x.bin") && !std::filesystem::exists("x.txt") &&
                           std::filesystem::exists("keep.txt");
    std::filesystem::current_path(old);
    EXPECT_TRUE(unchanged);
}

} // namespace

namespace {

// Buffers that the memory commands widen count against the program's memory limit before
// they are made, so a huge sdim cannot take the machine's memory by a poke.
TEST(MemoryCommands, WideningStaysWithinTheMemoryLimit)
{
    const char* programs[] = {"sdim s, 200000000\npoke s, 0, 1\n", "sdim s, 8\nmemexpand s, 200000000\n",
                              "sdim s, 200000000\ncnvstow s, \"a\"\n"};
    for (const char* source : programs) {
        hsp::Compiler compiler(hsptest::SourceCommonFolder());
        hsp::Program program;
        ASSERT_TRUE(compiler.CompileText(source, "test.hsp", hsptest::SourceCommonFolder(), program)) << compiler.MessageText();
        hsptest::RecordingHost host;
        hsp::Interpreter vm(program, host);
        vm.SetMemoryLimit(16u << 20, [] { return std::size_t{0}; });
        vm.Run();
        EXPECT_TRUE(vm.Failed()) << source;
        EXPECT_EQ(vm.ErrorText().rfind("test.hsp(2) : 実行時エラー : メモリが足りません", 0), 0u) << vm.ErrorText();
    }
}

} // namespace
