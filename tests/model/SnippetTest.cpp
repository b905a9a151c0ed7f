#include "model/StepKinds.h"
#include "model/ScriptModel.h"
#include "model/SnippetCatalogue.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <string>

namespace {

std::string SnippetAfter(std::int32_t object, std::int32_t kind)
{
    ScriptModel model;
    for (int i = 0; i <= std::max(object, 0); ++i)
        model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    model.RecordEdit(object, kind, kModeAdd, 0);
    return model.GetSnippet(false);
}

int CountLineEnds(const std::string& text)
{
    int count = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++count;
    return count;
}

struct ShapeCase {
    const char* name;
    std::int32_t kind;
    int lines;

    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class SnippetShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SnippetShapeTest, LinesEndWithCrLfAndAreIndentedByTabsOnly)
{
    const ShapeCase& c = GetParam();
    const std::string text = SnippetAfter(0, c.kind);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(CountLineEnds(text), c.lines);
    EXPECT_TRUE(text.ends_with("\r\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines) << "no LF without CR";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), c.lines) << "no CR without LF";
    EXPECT_EQ(text.find(" \r\n"), std::string::npos) << "no trailing blanks";
    EXPECT_EQ(text.find("\t\r\n"), std::string::npos) << "no trailing tabs";
    EXPECT_EQ(text.find("\n "), std::string::npos) << "indented by tabs only";
    EXPECT_EQ(text.find('#'), c.kind == kKindTemplate ? 0U : std::string::npos) << "placeholders filled";
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));
    // Add snippets open with an empty line, the template and the replacement draw line do not.
    const bool opensEmpty = c.kind != kKindTemplate && c.kind != kKindProgressCharacter;
    EXPECT_EQ(text.starts_with("\r\n"), opensEmpty);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, SnippetShapeTest,
    ::testing::Values(ShapeCase{"template", kKindTemplate, 49}, ShapeCase{"add_character", kKindAddCharacter, 8},
                      ShapeCase{"disp_character", kKindDispCharacter, 4},
                      ShapeCase{"animation_character", kKindAnimationCharacter, 6},
                      ShapeCase{"pose_character", kKindPoseCharacter, 2},
                      ShapeCase{"progress_character", kKindProgressCharacter, 1},
                      ShapeCase{"operate_character", kKindOperateCharacter, 8},
                      ShapeCase{"conflict_character", kKindConflictCharacter, 18},
                      ShapeCase{"change_move_camera", kKindChangeMoveCamera, 6},
                      ShapeCase{"change_normal_camera", kKindChangeNormalCamera, 4},
                      ShapeCase{"random_move", kKindRandomMove, 4}, ShapeCase{"play_sound_file", kKindPlaySoundFile, 4},
                      ShapeCase{"add_ground", kKindAddGround, 2}, ShapeCase{"disp_ground", kKindDispGround, 4},
                      ShapeCase{"intersect_ground", kKindIntersectGround, 10},
                      ShapeCase{"movable_range", kKindMovableRange, 18}),
    [](const auto& info) { return std::string(info.param.name); });

struct BytesCase {
    const char* name;
    std::int32_t object;
    std::int32_t kind;
    const char* bytes;

    friend void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }
};

class SnippetBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(SnippetBytesTest, IsByteExact)
{
    const BytesCase& c = GetParam();
    EXPECT_EQ(SnippetAfter(c.object, c.kind), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, SnippetBytesTest,
    ::testing::Values(
        BytesCase{"add_character_0", 0, kKindAddCharacter,
                  "\r\n\tpathbuf.0 = dir_cur+\"\\\\Jersey.sig\"\r\n\r\n\tE3DSigLoad pathbuf.0, hsid(0)\r\n\r\n"
                  "\tE3DSetPos hsid(0), 0, 0, 0\r\n\r\n\tE3DRotateY hsid(0), 0\r\n"},
        BytesCase{"disp_ground_ignores_the_object", 2, kKindDispGround,
                  "\r\n\t\tE3DChkInView scid1, ghsid(0)\r\n\r\n\t\tE3DRender scid1, ghsid(0), 0, 0, 0\r\n"},
        BytesCase{"pose_two_digit_object", 12, kKindPoseCharacter, "\r\n\tE3DSetNewPose hsid(12), frameno12\r\n"},
        BytesCase{"progress_has_no_empty_line", 3, kKindProgressCharacter,
                  "\t\tE3DRender scid1, hsid(3), 0, frameno3, 0\r\n"},
        BytesCase{"animation", 1, kKindAnimationCharacter,
                  "\r\n\tpathbuf.0 = dir_cur + \"\\\\Walk.qua\"\r\n\r\n\tE3DAddMotion hsid(1), pathbuf.0, motid1, "
                  "framemax1\r\n\r\n\tE3DSetMotionKind hsid(1), motid1\r\n"},
        BytesCase{"operate", 0, kKindOperateCharacter,
                  "\r\n\tif keybuf.VK_UP = 1 : E3DPosForward hsid(0), 10\r\n\r\n\tif keybuf.VK_DOWN = 1 : "
                  "E3DPosForward hsid(0), -10\r\n\r\n\tif keybuf.VK_LEFT = 1 : E3DRotateY hsid(0), -5\r\n\r\n\tif "
                  "keybuf.VK_RIGHT = 1 : E3DRotateY hsid(0), 5\r\n"},
        BytesCase{"conflict", 1, kKindConflictCharacter,
                  "\r\n\tforeach hsid\r\n\r\n\t\tif ( hsid(cnt) == null || hsid(1) == hsid(cnt) ) : continue\r\n\r\n"
                  "\t\tE3DChkConflict2 hsid(1), -1, hsid(cnt), -1, confflag, confstat\r\n\r\n\t\tif (confflag != "
                  "0){\r\n\r\n\t\t\tmmload dir_cur+\"\\\\Catch.wav\", 2, 2\r\n\r\n\t\t\tmmplay 2\r\n\r\n\t\t\tE3DSetPos "
                  "hsid(cnt), rnd(4000)-rnd(4000),0,rnd(4000)-rnd(4000)\r\n\r\n\t\t}\r\n\r\n\tloop\r\n"},
        BytesCase{"follow_camera", 0, kKindChangeMoveCamera,
                  "\r\n\tE3DGetPos hsid(0),posX,posY,posZ\r\n\r\n\tE3DSetCameraPos posX+2000, posY + 1000, posZ - "
                  "2000\r\n\r\n\tE3DSetCameraDeg 225.0, -10.0\r\n"},
        BytesCase{"fixed_camera", 0, kKindChangeNormalCamera,
                  "\r\n\tE3DSetCameraPos 0.0, 800.0, -2000.0\r\n\r\n\tE3DSetCameraDeg 180.0, -10.0\r\n"},
        BytesCase{"random_move", 0, kKindRandomMove,
                  "\r\n\tE3DPosForward hsid(0), 12\r\n\r\n\tE3DRotateY hsid(0), rnd(10)-rnd(10)\r\n"},
        BytesCase{"music", 0, kKindPlaySoundFile, "\r\n\tmmload dir_cur+\"\\\\Bgm.mp3\", 1, 1\r\n\r\n\tmmplay 1\r\n"},
        BytesCase{"ground_two_blanks", 0, kKindAddGround,
                  "\r\n\tE3DLoadMQOFileAsGround  dir_cur+\"\\\\Ground.mqo\",1,ghsid(0)\r\n"},
        BytesCase{"intersect_ground", 0, kKindIntersectGround,
                  "\r\n\tforeach hsid\r\n\r\n\t\tif ( hsid(cnt) == null ):continue\r\n\r\n\t\tE3DChkConfGround "
                  "hsid(cnt), ghsid(0), 1, 1000.0, -5000.0, result1, adjustx1, adjusty1, adjustz1, nx1, ny1, "
                  "nz1\r\n\r\n\t\tif ( result1 != 0 ) : E3DSetPos hsid(cnt), adjustx1, adjusty1, adjustz1\r\n\r\n"
                  "\tloop\r\n"},
        BytesCase{"range", 0, kKindMovableRange,
                  "\r\n\tforeach hsid\r\n\r\n\t\tif ( hsid(cnt) == null ):continue\r\n\r\n\t\tE3DGetPos "
                  "hsid(cnt),posX,posY,posZ\r\n\r\n\t\tif ( posX < -5000 ) : posX = -4900 : E3DRotateY hsid(cnt), "
                  "rnd(60)+150\r\n\r\n\t\tif ( posX > 5000 ) : posX = 4900 : E3DRotateY hsid(cnt), "
                  "rnd(60)+150\r\n\r\n\t\tif ( posZ < -5000 ) : posZ = -4900 : E3DRotateY hsid(cnt), "
                  "rnd(60)+150\r\n\r\n\t\tif ( posZ > 5000 ) : posZ = 4900 : E3DRotateY hsid(cnt), "
                  "rnd(60)+150\r\n\r\n\t\tE3DSetPos hsid(cnt), posX, posY, posZ\r\n\r\n\tloop\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SnippetTest, TemplateIsTheWholeStartingProgram)
{
    const std::string text = SnippetAfter(0, kKindTemplate);
    EXPECT_TRUE(text.starts_with("#include \"e3dhsp3.as\"\r\n\r\n#module\r\n\r\n#deffunc waitbyfps int p1, var fps\r\n"
                                 "\r\n\tE3DWaitbyFPS@ p1, fps\r\n"));
    EXPECT_TRUE(text.ends_with("\r\n\tgoto *main\r\n\r\n*bye\r\n\r\n\tE3DBye\r\n\r\n\tend\r\n"));
    // Line 22 (0-based) is the last set-up line: blocks are pasted from line 23 on.
    std::size_t at = 0;
    for (int line = 0; line < 22; ++line)
        at = text.find("\r\n", at) + 2;
    EXPECT_EQ(text.substr(at, text.find("\r\n", at) - at), "\tE3DInit 0, -1, 0, 16, 0, scid1");
    EXPECT_NE(text.find("\r\n\ttitle \"Morsilo Studio for HSP3\"\r\n"), std::string::npos);
    EXPECT_EQ(text, SnippetCatalogue::Text(0));
}

TEST(SnippetTest, RemoveCrLeavesLfEndsOnly)
{
    ScriptModel model;
    model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    const std::string withCr = model.GetSnippet(false);
    const std::string withoutCr = model.GetSnippet(true);
    EXPECT_EQ(withoutCr.size() + 8, withCr.size());
    EXPECT_EQ(withoutCr.find('\r'), std::string::npos);
    EXPECT_TRUE(withoutCr.starts_with("\n\tpathbuf.0 = dir_cur+\"\\\\Jersey.sig\"\n"));
}

TEST(SnippetTest, StepsWithoutCodeGiveNothing)
{
    ScriptModel model;
    EXPECT_EQ(model.GetSnippet(false), "");
    EXPECT_EQ(model.GetSnippet(true), "");
    model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    for (std::int32_t kind : {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 18, 19, 20, 21, 23, 26, 27, 29, 30, 31, 32, 36, 37,
                              38, 39, 41, 42, 44, 45, 46, 47, -1, 1000}) {
        model.RecordEdit(0, kind, kModeAdd, 0);
        EXPECT_EQ(model.GetSnippet(false), "") << "kind " << kind;
    }
}

TEST(SnippetTest, AStepThatNamedNoObjectUsesTheNewestObject)
{
    ScriptModel model;
    model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    model.RecordEdit(-1, kKindAddCharacter, kModeAdd, 8);
    model.RecordEdit(-1, kKindDispCharacter, kModeAdd, 4);
    EXPECT_EQ(model.GetSnippet(true), "\n\t\tE3DChkInView scid1, hsid(1)\n\n\t\tE3DRender scid1, hsid(1), 0, 0, 0\n");
}

} // namespace
