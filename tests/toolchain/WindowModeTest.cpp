#include "ProcessRunner.h"
#include "ScriptRunner.h"

#include "Compiler.h"
#include "ObjectFile.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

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

// The shared objects a run of the runtime loaded, as the dynamic loader reports them (its own
// report covers the libraries the executable needs and those loaded later by dlopen alike).
std::vector<std::string> LoadedLibraries(const std::string& source, const std::vector<std::string>& options)
{
    hsptest::TempFolder dir;
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    if (!compiler.CompileText(source, "Default.hsp", HSP_ASSETS_DIR, program)) {
        ADD_FAILURE() << compiler.MessageText();
        return {};
    }
    EXPECT_TRUE(hsp::ObjectFile::Write(dir.Path() / "obj", program));
    std::vector<std::string> args = options;
    args.push_back((dir.Path() / "obj").string());
    const auto r = hsptest::RunProcess(HSP3_RUNTIME, args, HSP_ASSETS_DIR, 60,
                                       {"QT_QPA_PLATFORM=offscreen", "LD_DEBUG=files"});
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> libraries;
    constexpr std::string_view kInit = "calling init: ";
    std::size_t at = 0;
    while ((at = r.output.find(kInit, at)) != std::string::npos) {
        at += kInit.size();
        libraries.push_back(r.output.substr(at, r.output.find('\n', at) - at));
    }
    EXPECT_FALSE(libraries.empty()) << "the loader reported nothing: " << r.output;
    return libraries;
}

bool AnyNamed(const std::vector<std::string>& libraries, std::string_view part)
{
    for (const auto& library : libraries)
        if (library.find(part) != std::string::npos)
            return true;
    return false;
}

struct LoadingCase {
    const char* name;
    const char* source;
    std::vector<std::string> options;
    bool loadsQt;
};

class RuntimeLoading : public ::testing::TestWithParam<LoadingCase> {};

// Test mode and the console runtime start without Qt, its widgets, multimedia and window-system
// libraries: the window module comes only with a window.
TEST_P(RuntimeLoading, QtComesOnlyWithAWindow)
{
    const LoadingCase& c = GetParam();
    const auto libraries = LoadedLibraries(c.source, c.options);
    for (const char* qt : {"libQt6Core", "libQt6Widgets", "libQt6Multimedia", "libhsp3window"})
        EXPECT_EQ(AnyNamed(libraries, qt), c.loadsQt) << qt;
}

INSTANTIATE_TEST_SUITE_P(
    WindowMode, RuntimeLoading,
    ::testing::Values(
        LoadingCase{"TestMode", "screen 0, 320, 240\nmes \"x\"\nboxf\nmmload \"Catch.wav\", 0\nredraw 1\nend\n",
                    {"--frames", "2"}, false},
        LoadingCase{"ConsoleRuntime", "#runtime \"hsp3cl\"\nmes \"x\"\nend\n", {}, false},
        LoadingCase{"Window", "screen 0, 320, 240\nmes \"x\"\nend\n", {}, true}),
    [](const ::testing::TestParamInfo<LoadingCase>& info) { return std::string(info.param.name); });

// The window module is loaded from the runtime's own folder only: not from the folder a script
// runs in, even when a working module lies there. A runtime without its module says so by name.
TEST(WindowMode, TheModuleComesFromTheRuntimesFolderOnly)
{
    hsptest::TempFolder runtimeFolder;
    hsptest::TempFolder scriptFolder;
    const auto runtime = runtimeFolder.Path() / "hsp3";
    std::filesystem::copy_file(HSP3_RUNTIME, runtime);
    const auto module = std::filesystem::path(HSP3_RUNTIME).parent_path() / "libhsp3window.so";
    ASSERT_TRUE(std::filesystem::exists(module));
    std::filesystem::copy_file(module, scriptFolder.Path() / "libhsp3window.so");
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    ASSERT_TRUE(compiler.CompileText("screen 0, 320, 240\nend 3\n", "Default.hsp", scriptFolder.Path(), program));
    ASSERT_TRUE(hsp::ObjectFile::Write(scriptFolder.Path() / "obj", program));

    const auto alone = hsptest::RunProcess(runtime, {"obj"}, scriptFolder.Path(), 60,
                                           {"QT_QPA_PLATFORM=offscreen", "LD_LIBRARY_PATH=" + scriptFolder.Path().string()});
    EXPECT_EQ(alone.status, 1);
    EXPECT_NE(alone.output.find("ウィンドウを開けません（ランタイムのフォルダにある「" +
                                (runtimeFolder.Path() / "libhsp3window.so").string() + "」を読み込めません"),
              std::string::npos)
        << alone.output;

    // With the module beside it, the same copy runs the program in its window.
    std::filesystem::copy_file(module, runtimeFolder.Path() / "libhsp3window.so");
    const auto beside = hsptest::RunProcess(runtime, {"obj"}, scriptFolder.Path(), 60, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(beside.status, 3) << beside.output;
}

struct RefusedModuleCase {
    const char* name;
    const char* module;       // the file that lies beside the runtime as its window module
    const char* messagePart;  // what the refusal says besides the module's path
};

class RefusedModule : public ::testing::TestWithParam<RefusedModuleCase> {};

// A module that is not this runtime's window module is refused with a message naming it, and
// nothing of it runs: one without the module's functions, and one of another build.
TEST_P(RefusedModule, TheRuntimeSaysSoAndEnds)
{
    const RefusedModuleCase& c = GetParam();
    hsptest::TempFolder folder;
    const auto runtime = folder.Path() / "hsp3";
    std::filesystem::copy_file(HSP3_RUNTIME, runtime);
    const auto module = folder.Path() / "libhsp3window.so";
    std::filesystem::copy_file(c.module, module);
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    ASSERT_TRUE(compiler.CompileText("screen 0, 320, 240\nend 3\n", "Default.hsp", folder.Path(), program));
    ASSERT_TRUE(hsp::ObjectFile::Write(folder.Path() / "obj", program));
    const auto r = hsptest::RunProcess(runtime, {"obj"}, folder.Path(), 60, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("ウィンドウを開けません（"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("「" + module.string() + "」"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.messagePart), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    WindowMode, RefusedModule,
    ::testing::Values(RefusedModuleCase{"WithoutTheFunctions", HSP3_CLICK_MODULE, "hsp3_window_module_version"},
                      RefusedModuleCase{"OfAnotherBuild", HSP3_OTHER_BUILD_MODULE, "別の版です"}),
    [](const ::testing::TestParamInfo<RefusedModuleCase>& info) { return std::string(info.param.name); });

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
