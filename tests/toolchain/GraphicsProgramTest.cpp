// Small drawing programs run without a window: the screen they leave, pixel by pixel, and what
// they print.

#include "Pictures.h"
#include "RuntimeRunner.h"

#include "support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Golden = std::vector<std::string>;

struct DrawingCase {
    const char* name;
    const char* source;
    int screen;
    Golden picture;
    const char* output;
};

void PrintTo(const DrawingCase& c, std::ostream* os)
{
    *os << c.name;
}

class InFolder {
protected:
    InFolder()
    {
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
    }
    ~InFolder() { std::filesystem::current_path(m_old); }
    TemporaryFolder m_dir;
    std::filesystem::path m_old;
};

class DrawingProgram : public testing::TestWithParam<DrawingCase>, protected InFolder {
protected:
    void SetUp() override
    {
        // Pictures the programs load, made here rather than kept as files.
        hsptest::Picture({"RR##", "RR#B"}).save("cells.png");
        hsptest::Picture({"GB", "YR"}).save("four.bmp");
    }
};

TEST_P(DrawingProgram, LeavesThisPictureAndPrintsThis)
{
    const auto& c = GetParam();
    hsptest::RuntimeRun run(c.source);
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InTestMode();
    ASSERT_FALSE(run.failed) << run.error;
    const QImage picture = run.ScreenImage(c.screen);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(hsptest::Rows(picture), c.picture);
    EXPECT_EQ(run.Output(), c.output);
}

const DrawingCase kDrawing[] = {
    {"boxf_line_pset_on_a_small_screen",
     "screen 0, 6, 4\ncolor 255, 0, 0 : boxf 1, 1, 2, 2\ncolor 0, 0, 255 : line 5, 0, 3, 0\ncolor 0, 255, 0 : pset 5, 3", 0,
     {"...BBB", ".RR...", ".RR...", ".....G"}, ""},
    {"circle_stays_off_the_right_and_bottom_edges", "screen 0, 6, 6\ncolor 255, 0, 0\ncircle 0, 0, 5, 5\ncolor 0, 0, 255\ncircle 5, 0, 6, 1",
     0, {".RRR.B", "RRRRR.", "RRRRR.", "RRRRR.", ".RRR..", "......"}, ""},
    {"circle_outline", "screen 0, 6, 6\ncolor 0, 255, 0\ncircle 0, 0, 5, 5, 0", 0,
     {".GGG..", "G...G.", "G...G.", "G...G.", ".GGG..", "......"}, ""},
    {"each_screen_keeps_its_own_colour_and_pos",
     "screen 0, 4, 2\ncolor 255, 0, 0\npos 1, 1\nbuffer 1, 4, 2\ncolor 0, 0, 255\npos 3, 0\ngsel 0\npset\ngsel 1\npset\n"
     "mes ginfo(3)\ngsel 0\nmes \"\" + ginfo(16) + ginfo(22)",
     0, {"....", ".R.."}, "1\n2551\n"},
    {"gcopy_in_mode_two_leaves_black_out",
     "screen 0, 4, 2\nbuffer 1, 4, 2\ncolor 0, 0, 0 : boxf\ncolor 255, 0, 0 : boxf 0, 0, 1, 1\ngsel 0\n"
     "color 0, 255, 0 : boxf\ngmode 2, 4, 2\ngcopy 1, 0, 0",
     0, {"RRGG", "RRGG"}, ""},
    {"gcopy_takes_gmodes_size", "screen 0, 4, 2\nbuffer 1, 4, 2\ncolor 0, 0, 255 : boxf\ngsel 0\ngmode 0, 1, 2\npos 2, 0\ngcopy 1", 0,
     {"..B.", "..B."}, ""},
    {"gmode_three_blends_by_half",
     "screen 0, 2, 1\nbuffer 1, 2, 1\ncolor 255, 0, 0 : boxf\ngsel 0\ncolor 0, 0, 255 : boxf\ngmode 3, 2, 1, 128\ngcopy 1\n"
     "pget 0, 0\nmes \"\" + ginfo(16) + \",\" + ginfo(17) + \",\" + ginfo(18)",
     0, {"??"}, "127,0,127\n"},
    {"celput_centres_each_cell_on_pos",
     "screen 0, 6, 3\ncelload \"cells.png\", 3\nceldiv 3, 2, 2, 1, 1\ngmode 2\npos 2, 2\ncelput 3, 1\nmes ginfo(22)\npos 4, 1\n"
     "celput 3, 0",
     0, {"...RR.", "...RR.", "..B..."}, "4\n"},
    {"celput_of_a_missing_cell_draws_nothing", "screen 0, 2, 2\ncelload \"cells.png\", 1\nceldiv 1, 2, 2\ncelput 1, 2\ncelput 1, -1", 0,
     {"..", ".."}, ""},
    {"celput_zoomed_doubles_the_cell", "screen 0, 4, 4\ncelload \"four.bmp\", 2\npos 0, 0\ncelput 2, 0, 2.0, 2.0\nmes ginfo(22)", 0,
     {"GGBB", "GGBB", "YYRR", "YYRR"}, "4\n"},
    {"celload_without_an_id_takes_an_unused_one",
     "celload \"four.bmp\"\nmes stat\nbuffer 2, 1, 1\ncelload \"four.bmp\"\nmes stat\nmes ginfo(3)\nmes ginfo(25)", 0,
     std::vector<std::string>(480, std::string(640, '.')), "1\n3\n2\n4\n"},
    {"picload_resizes_the_screen", "screen 0, 8, 8\npicload \"four.bmp\"\nmes \"\" + ginfo(26) + \"x\" + ginfo(27)", 0, {"GB", "YR"},
     "2x2\n"},
    {"bmpsave_writes_what_picload_reads_back",
     "screen 0, 3, 2\ncolor 255, 0, 0 : pset 0, 0\ncolor 0, 0, 255 : pset 2, 1\nmkdir \"shots\"\nbmpsave \"shots\\\\a.bmp\"\n"
     "buffer 2, 8, 8\npicload \"shots/a.bmp\"\nmes \"\" + ginfo(26) + \"x\" + ginfo(27)",
     2, {"R..", "..B"}, "3x2\n"},
    {"palette_entries_become_the_drawing_colour",
     "screen 0, 3, 1\npalette 5, 255, 0, 0\npalette 6, 0, 0, 255, 1\npalcolor 5 : pset 0, 0\npalcolor 6 : pset 2, 0\n"
     "color 0, 255, 0\ngetpal 5\nmes \"\" + ginfo(16) + \",\" + ginfo(17) + \",\" + ginfo(18) + \",\" + ginfo(19)",
     0, {"R.B"}, "255,0,0,0\n"},
    {"palette_clamps_levels_and_starts_black", "screen 0, 2, 1\npalette 1, 300, -5, 0\npalcolor 1 : pset 0, 0\npalcolor 2 : pset 1, 0",
     0, {"R#"}, ""},
    {"each_screen_keeps_its_own_palette", "screen 0, 1, 1\nbuffer 1, 1, 1\npalette 3, 0, 0, 255\ngsel 0\npalcolor 3 : pset 0, 0", 0, {"#"}, ""},
    {"picload_mode_one_draws_at_pos", "screen 0, 3, 3\npos 1, 1\npicload \"four.bmp\", 1", 0, {"...", ".GB", ".YR"}, ""},
    {"gzoom_scales_a_rect", "screen 0, 4, 2\ncelload \"four.bmp\", 1\ngsel 0\ngzoom 4, 2, 1, 0, 0, 2, 1", 0, {"GGBB", "GGBB"}, ""},
    {"grotate_turns_about_pos",
     "screen 0, 4, 4\nbuffer 1, 4, 2\ncolor 255, 0, 0 : boxf\ngsel 0\ngmode 0, 4, 2\npos 2, 2\n"
     "grotate 1, 0, 0, 1.5707963, 4, 2",
     0, {".RR.", ".RR.", ".RR.", ".RR."}, ""},
    {"gsquare_fills_a_quadrilateral", "screen 0, 4, 4\nx = 0, 3, 3, 0\ny = 0, 0, 3, 3\ncolor 0, 0, 255\ngsquare -1, x, y", 0,
     {"BBB.", "BBB.", "BBB.", "...."}, ""},
    {"gsquare_shades_between_corner_colours",
     "screen 0, 3, 3\nx = 0, 3, 3, 0\ny = 0, 0, 3, 3\nc = $ff0000, $ff0000, $0000ff, $0000ff\ngsquare -257, x, y, c\n"
     "pget 1, 0\na = ginfo(16) > 150 & ginfo(18) < 100\npget 1, 2\nb = ginfo(18) > 150 & ginfo(16) < 100\nbuffer 1\nmes \"\" + a + b",
     0, {"???", "???", "???"}, "11\n"},
    {"grect_fills_about_its_centre", "screen 0, 4, 4\ncolor 0, 255, 0\ngmode 0, 2, 2\ngrect 2, 2, 0", 0,
     {"....", ".GG.", ".GG.", "...."}, ""},
    {"gradf_from_black_to_white", "screen 0, 5, 1\ngradf 0, 0, 5, 1, 0, 0, $ffffff\npget 2, 0\nmes ginfo(16)", 0, {"#???."}, "127\n"},
    {"hsvcolor_and_rgbcolor",
     "screen 0, 1, 1\nhsvcolor 64, 255, 255\nmes \"\" + ginfo(16) + \",\" + ginfo(17) + \",\" + ginfo(18)\nrgbcolor $102030\n"
     "mes \"\" + ginfo(16) + \",\" + ginfo(17) + \",\" + ginfo(18)",
     0, {"."}, "0,255,0\n16,32,48\n"},
    // Without a desktop to ask, the palette's fixed colours: window white, window text black,
    // selection Windows' blue.
    {"syscolor_sets_the_drawing_colour_from_the_palette",
     "screen 0, 3, 1\ncls 4\nsyscolor 5 : pset 0, 0\nsyscolor 8 : pset 1, 0\nsyscolor 13\n"
     "mes \"\" + ginfo(16) + \",\" + ginfo(17) + \",\" + ginfo(18)\nsyscolor\nmes ginfo(16)",
     0, {".##"}, "0,120,215\n200\n"},
    {"cls_clears_and_resets_the_colour", "screen 0, 2, 1\ncolor 255, 0, 0\ncls 4\nmes ginfo(16)\npset 0, 0", 0, {"##"}, "0\n"},
    {"width_sets_what_the_window_shows", "screen 0, 64, 48\nwidth 32, 16\nmes \"\" + ginfo(12) + \",\" + ginfo(13) + \",\" + ginfo(26)",
     0, std::vector<std::string>(48, std::string(64, '.')), "32,16,64\n"},
};
INSTANTIATE_TEST_SUITE_P(Table, DrawingProgram, testing::ValuesIn(kDrawing),
                         [](const auto& info) { return std::string(info.param.name); });

struct FramedCase {
    const char* name;
    const char* source;
    int frames;
    const char* keys;
    Golden picture;
    const char* output;
};

void PrintTo(const FramedCase& c, std::ostream* os)
{
    *os << c.name;
}

class FramedProgram : public testing::TestWithParam<FramedCase>, protected InFolder {};

// Test mode ends a frame at redraw 1, await or wait, and presses its keys at a frame's start.
TEST_P(FramedProgram, RunsItsFramesAndLeavesThisPicture)
{
    const auto& c = GetParam();
    hsptest::RuntimeRun run(c.source);
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InTestMode(c.frames, c.keys);
    ASSERT_FALSE(run.failed) << run.error;
    if (!c.picture.empty()) {
        EXPECT_EQ(hsptest::Rows(run.ScreenImage(0)), c.picture);
    }
    EXPECT_EQ(run.Output(), c.output);
}

// Rows without a picture check only what the program printed.
const FramedCase kFramed[] = {
    {"a_sprite_moves_one_pixel_a_frame",
     "screen 0, 5, 1\nbuffer 1, 1, 1\ncolor 255, 0, 0 : boxf\ngsel 0\n*frame\nredraw 0\ncolor 255, 255, 255 : boxf\n"
     "gmode 2, 1, 1\npos x, 0 : gcopy 1\nx++\nredraw 1\nawait 16\ngoto *frame",
     3, "", {"..R.."}, ""},
    {"stick_counts_a_held_key_once", "*l\nstick k\nmes k\nawait 16\ngoto *l", 3, "0:VK_LEFT", {}, "1\n0\n0\n"},
    {"stick_mask_keeps_counting", "*l\nstick k, 1 + 16\nmes k\nawait 16\ngoto *l", 3, "0:VK_LEFT,1:VK_SPACE,2:-VK_LEFT",
     {}, "1\n17\n16\n"},
    {"stick_knows_the_letter_keys", "*l\nstick k, $3f800\nmes k\nwait 1\ngoto *l", 1, "0:VK_Z,0:VK_S", {},
     "133120\n"},
    {"getkey_reads_a_mouse_button", "*l\ngetkey a, 1\ngetkey b, 2\nmes \"\" + a + b\nawait 16\ngoto *l", 3, "1:VK_LBUTTON",
     {}, "00\n10\n10\n"},
    {"ginfo_names_and_mes_options_from_hspdef",
     "screen 0, 4, 2\ncolor 1, 2, 3\npos 2, 0\nmes \"a\", mesopt_nocr\nmes \"\" + ginfo_r + ginfo_g + ginfo_b + ginfo_sel + ginfo_cx\n"
     "redraw 1",
     1, "", {"....", "...."}, "a\n12302\n"},
};
INSTANTIATE_TEST_SUITE_P(Table, FramedProgram, testing::ValuesIn(kFramed),
                         [](const auto& info) { return std::string(info.param.name); });

struct SoundStringCase {
    const char* name;
    const char* source;
    const char* output;
};

void PrintTo(const SoundStringCase& c, std::ostream* os)
{
    *os << c.name;
}

class SoundStrings : public testing::TestWithParam<SoundStringCase>, protected InFolder {};

// mci's open/play/stop/close strings leave stat 0; any other string, or a name not open, leaves -1.
TEST_P(SoundStrings, LeaveThisStat)
{
    std::ofstream("bgm.wav") << "RIFF";
    std::ofstream("my song.wav") << "RIFF";
    const auto& c = GetParam();
    hsptest::RuntimeRun run(c.source);
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InTestMode();
    ASSERT_FALSE(run.failed) << run.error;
    EXPECT_EQ(run.Output(), c.output);
}

const SoundStringCase kSoundStrings[] = {
    {"open_play_stop_close",
     "mci \"open bgm.wav alias bgm\"\nmes stat\nmci \"play bgm\"\nmes stat\nmci \"STOP Bgm\"\nmes stat\n"
     "mci \"close bgm\"\nmes stat\nmci \"play bgm\"\nmes stat",
     "0\n0\n0\n0\n-1\n"},
    {"a_quoted_file_name_keeps_its_blanks", "mci \"open \\\"my song.wav\\\" alias song\"\nmes stat\nmci \"play song\"\nmes stat",
     "0\n0\n"},
    {"a_missing_file", "mci \"open none.wav alias x\"\nmes stat\nmci \"play x\"\nmes stat", "-1\n-1\n"},
    {"a_name_opened_twice", "mci \"open bgm.wav alias a\"\nmes stat\nmci \"open bgm.wav alias A\"\nmes stat", "0\n-1\n"},
    {"a_name_never_opened", "mci \"stop nothing\"\nmes stat\nmci \"close nothing\"\nmes stat", "-1\n-1\n"},
    {"other_strings_do_nothing",
     "mci \"set cdaudio door open\"\nmes stat\nmci \"open bgm.wav\"\nmes stat\nmci \"open bgm.wav alias a b\"\nmes stat\n"
     "mci \"open \\\"bgm.wav alias a\"\nmes stat\nmci \"\"\nmes stat",
     "-1\n-1\n-1\n-1\n-1\n"},
};
INSTANTIATE_TEST_SUITE_P(Table, SoundStrings, testing::ValuesIn(kSoundStrings),
                         [](const auto& info) { return std::string(info.param.name); });

struct WindowErrorCase {
    const char* name;
    const char* source;
    const char* error;
};

void PrintTo(const WindowErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class DrawingErrors : public testing::TestWithParam<WindowErrorCase>, protected InFolder {};

TEST_P(DrawingErrors, StopOnTheLine)
{
    std::ofstream("notapicture.png") << "text, not pixels";
    const auto& c = GetParam();
    hsptest::RuntimeRun run(c.source);
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InTestMode();
    EXPECT_TRUE(run.failed);
    EXPECT_EQ(run.error, c.error);
}

const WindowErrorCase kDrawingErrors[] = {
    {"gsel_of_a_screen_never_made", "screen 0, 4, 4\ngsel 3\n",
     "test.hsp(2) : 実行時エラー : ウィンドウ ID 3 の画面はまだ作られていません : gsel 3"},
    {"gcopy_from_a_screen_never_made", "gmode 2\ngcopy 5, 0, 0\n",
     "test.hsp(2) : 実行時エラー : ウィンドウ ID 5 の画面はまだ作られていません : gcopy 5, 0, 0"},
    {"buffer_too_large", "buffer 1, 100000, 10\n",
     "test.hsp(1) : 実行時エラー : 画面の大きさ 100000 × 10 は使えません（1 から 4096 までです） : buffer 1, 100000, 10"},
    {"screen_id_out_of_range", "buffer 9999\n", "test.hsp(1) : 実行時エラー : ウィンドウ ID 9999 は使えません（0 から 511 までです） : buffer 9999"},
    {"picload_of_a_missing_file", "picload \"none.png\"\n", "test.hsp(1) : 実行時エラー : ファイル「none.png」が見つかりません : picload \"none.png\""},
    {"picload_of_something_else", "celload \"notapicture.png\", 1\n",
     "test.hsp(1) : 実行時エラー : 画像ファイル「notapicture.png」を読み込めません（BMP、PNG、JPEG が使えます） : celload \"notapicture.png\", 1"},
    {"bmpsave_into_a_missing_folder", "bmpsave \"nowhere/a.bmp\"\n",
     "test.hsp(1) : 実行時エラー : ファイル「nowhere/a.bmp」に書き込めません : bmpsave \"nowhere/a.bmp\""},
    {"palette_code_out_of_range", "palette 256, 0, 0, 0\n",
     "test.hsp(1) : 実行時エラー : パレット番号 256 は使えません（0 から 255 までです） : palette 256, 0, 0, 0"},
    {"palcolor_code_below_zero", "mes 1\npalcolor -1\n", "test.hsp(2) : 実行時エラー : パレット番号 -1 は使えません（0 から 255 までです） : palcolor -1"},
    {"syscolor_index_past_the_palette", "syscolor 31\n",
     "test.hsp(1) : 実行時エラー : 「syscolor」の番号 31 は使えません（0 から 30 までです） : syscolor 31"},
    {"syscolor_index_below_zero", "syscolor -1\n",
     "test.hsp(1) : 実行時エラー : 「syscolor」の番号 -1 は使えません（0 から 30 までです） : syscolor -1"},
    {"dialog_beyond_message_boxes_and_file_choosers", "dialog \"\", 32\n",
     "test.hsp(1) : 実行時エラー : 命令「dialog」の種類 32 はまだ使えません : dialog \"\", 32"},
};
INSTANTIATE_TEST_SUITE_P(Table, DrawingErrors, testing::ValuesIn(kDrawingErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// Qt's readers take each format by its contents; a JPEG comes back close to what was saved.
TEST(Picload, ReadsBmpPngAndJpeg)
{
    TemporaryFolder dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(qRgb(250, 10, 10));
    ASSERT_TRUE(red.save("p.bmp"));
    ASSERT_TRUE(red.save("p.png"));
    ASSERT_TRUE(red.save("p.jpg", "JPEG", 100));
    // A picture named for another format is still read.
    ASSERT_TRUE(red.save("wrong.bmp", "PNG"));
    hsptest::RuntimeRun run("repeat 4\nname = \"p.bmp\", \"p.png\", \"p.jpg\", \"wrong.bmp\"\npicload name(cnt)\npget 3, 3\n"
                            "mes \"\" + (ginfo(16) > 240) + (ginfo(17) < 20) + (ginfo(18) < 20) + ginfo(26)\nloop\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InTestMode();
    std::filesystem::current_path(old);
    ASSERT_FALSE(run.failed) << run.error;
    EXPECT_EQ(run.Output(), "1118\n1118\n1118\n1118\n");
}

// The file is a BMP of 24 bits a pixel, the screen's size, bottom row first.
TEST(Bmpsave, WritesATwentyFourBitBmp)
{
    TemporaryFolder dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    hsptest::RuntimeRun run("screen 0, 5, 3\ncolor 0, 255, 0 : pset 0, 2\nbmpsave \"s.bmp\"\n");
    ASSERT_TRUE(run.compiled) << run.messages;
    run.InTestMode();
    std::ifstream file("s.bmp", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::current_path(old);
    ASSERT_FALSE(run.failed) << run.error;
    ASSERT_GT(bytes.size(), 54U);
    const auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8; };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(u16(18), 5);  // width
    EXPECT_EQ(u16(22), 3);  // height, positive: the bottom row comes first
    EXPECT_EQ(u16(28), 24); // bits a pixel
    // The first pixel stored is the bottom left one, green, as blue, green, red bytes.
    const std::size_t pixels = u16(10);
    ASSERT_GE(bytes.size(), pixels + 3);
    EXPECT_EQ(bytes.substr(pixels, 3), std::string("\x00\xff\x00", 3));
}

} // namespace
