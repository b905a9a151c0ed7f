#include "ProcessRunner.h"
#include "ScriptRunner.h"

#include "Compiler.h"
#include "ObjectFile.h"

#include <gtest/gtest.h>

#if defined(HSP3_RUNTIME) && defined(HSP3_HAS_WINDOW_MODE)

namespace {

hsptest::ProcessResult RunInWindow(const std::string& source)
{
    hsptest::TempFolder dir;
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    if (!compiler.CompileText(source, "Default.hsp", dir.Path(), program)) {
        ADD_FAILURE() << compiler.MessageText();
        return {};
    }
    EXPECT_TRUE(hsp::ObjectFile::Write(dir.Path() / "obj", program));
    return hsptest::RunProcess(HSP3_RUNTIME, {(dir.Path() / "obj").string()}, HSP_ASSETS_DIR, 60,
                               {"QT_QPA_PLATFORM=offscreen"});
}

TEST(WindowMode, DrawsWaitsAndEnds)
{
    const auto r = RunInWindow("screen 0, 320, 240, 1\ntitle \"t\"\ncls 4\ncolor 255, 0, 0\npos 10, 10\nmes \"こんにちは\"\n"
                               "boxf 0, 0, 20, 20\nline 1, 1, 30, 30\ncircle 0, 0, 9, 9\nfont \"\", 20, 1\nredraw 1\n"
                               "wait 1\nawait 5\nawait 5\nend 5\n");
    EXPECT_EQ(r.status, 5) << r.output;
}

TEST(WindowMode, ThreeDFramesAreShownInTheWindow)
{
    const auto r = RunInWindow(
        "#include \"e3dhsp3.as\"\nscreen 0, 640, 480, 1\nE3DInit 0, -1, 0, 16, 0, scid1\n"
        "E3DSigLoad dir_cur + \"\\\\Jersey.sig\", hsid(0)\nrepeat 3\nE3DSetCameraPos 0.0, 800.0, -2000.0\n"
        "E3DSetCameraDeg 180.0, -10.0\nE3DBeginScene scid1\nE3DChkInView scid1, hsid(0)\n"
        "E3DRender scid1, hsid(0), 0, 0, 0\nE3DEndScene\nE3DPresent scid1\nE3DWaitbyFPS 60, fps\nloop\n"
        "if fps <= 0 : end 9\nE3DBye\nend 0\n");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(WindowMode, RuntimeErrorEndsWithTheLineAndAFailureStatus)
{
    const auto r = RunInWindow("screen 0, 320, 240\na = 0\nb = 1 / a\n");
    EXPECT_EQ(r.status, 1);
    // Qt may add its own notes; the error is a line of its own.
    EXPECT_NE(r.output.find("Default.hsp(3) : 実行時エラー : 0 で割り算をしました : b = 1 / a\n"), std::string::npos)
        << r.output;
}

} // namespace

#elif defined(HSP3_RUNTIME)

// A runtime built without a GUI toolkit runs test mode only; asked for a window, it says it has none.
TEST(WindowMode, ARuntimeWithoutGuiSaysItHasNoWindow)
{
    hsptest::TempFolder dir;
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    ASSERT_TRUE(compiler.CompileText("mes \"x\"\n", "Default.hsp", dir.Path(), program)) << compiler.MessageText();
    ASSERT_TRUE(hsp::ObjectFile::Write(dir.Path() / "obj", program));
    const auto r = hsptest::RunProcess(HSP3_RUNTIME, {(dir.Path() / "obj").string()}, dir.Path(), 60, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("ウィンドウを開けません"), std::string::npos) << r.output;
}

#endif
