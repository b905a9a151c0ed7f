// The pictures that drawing programs leave on screen 0, saved by test mode's --screenshot and
// compared pixel by pixel with pictures the runtime drew before its screens left Qt (the 3D one
// with the first test mode that rendered 3D frames): the same program must give the same pixels
// in every build of the runtime.

#include "ProcessRunner.h"
#include "ScriptRunner.h"

#include "Compiler.h"
#include "ObjectFile.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#ifdef HSP3_RUNTIME

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xRRGGBB
};

// Reads a PNG through libpng, which knows nothing of our writer: a file that only our own
// reader could take would pass unnoticed.
bool ReadPng(const std::filesystem::path& path, Picture& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return false;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (std::size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = (std::uint32_t{bytes[3 * i]} << 16) | (std::uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
    return true;
}

std::filesystem::path DrawingFolder()
{
    return std::filesystem::path(HSP_TOOLCHAIN_TEST_DATA) / "drawing";
}

class DrawingPicture : public testing::TestWithParam<const char*> {};

TEST_P(DrawingPicture, MatchesThePictureDrawnBefore)
{
    const std::string name = GetParam();
    hsptest::TempFolder dir;
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    ASSERT_TRUE(compiler.CompileText(hsptest::ReadFile(DrawingFolder() / (name + ".hsp")), name + ".hsp", dir.Path(), program))
        << compiler.MessageText();
    ASSERT_TRUE(hsp::ObjectFile::Write(dir.Path() / "obj", program));
    // The 3D program's models and motion, beside it as in a learner's folder.
    for (const char* asset : {"Jersey.sig", "Ground.mqo", "Walk.qua"})
        std::filesystem::copy_file(std::filesystem::path(HSP_ASSETS_DIR) / asset, dir.Path() / asset);
    const auto shot = dir.Path() / "shot.png";
    const auto r = hsptest::RunProcess(HSP3_RUNTIME, {"--frames", "1", "--screenshot", shot.string(), (dir.Path() / "obj").string()},
                                       dir.Path());
    ASSERT_EQ(r.status, 0) << r.output;

    Picture got, expected;
    ASSERT_TRUE(ReadPng(shot, got)) << "not a PNG: " << shot;
    ASSERT_TRUE(ReadPng(DrawingFolder() / (name + ".png"), expected));
    ASSERT_EQ(got.width, expected.width);
    ASSERT_EQ(got.height, expected.height);
    int differing = 0;
    std::string first;
    for (std::size_t i = 0; i < got.pixels.size(); ++i) {
        if (got.pixels[i] == expected.pixels[i])
            continue;
        if (differing++ == 0) {
            char text[96];
            std::snprintf(text, sizeof text, "first at (%d, %d): %06X instead of %06X", static_cast<int>(i) % got.width,
                          static_cast<int>(i) / got.width, got.pixels[i], expected.pixels[i]);
            first = text;
        }
    }
    EXPECT_EQ(differing, 0) << first;
}

INSTANTIATE_TEST_SUITE_P(Programs, DrawingPicture,
                         testing::Values("shapes", "copies", "zoom", "rotate", "square", "cells", "colours", "three_d"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Angles, zooms and sizes that are no number or infinite draw nothing and move pos by nothing
// (every float-to-int conversion of the drawing is defined: a sanitized build checks that too).
struct NonFiniteCase {
    const char* name;
    const char* command;
    const char* pos;   // ginfo(22) after the command
};

void PrintTo(const NonFiniteCase& c, std::ostream* os)
{
    *os << c.name;
}

const NonFiniteCase kNonFinite[] = {
    {"grotate_by_nan", "grotate 1, 0, 0, nan, 8, 8", "10"},
    {"grotate_by_infinity", "grotate 1, 0, 0, inf, 8, 8", "10"},
    {"grotate_by_minus_infinity", "grotate 1, 0, 0, -inf, 8, 8", "10"},
    {"celput_zoomed_by_nan", "celput 1, 0, nan, 1.0", "10"},
    {"celput_zoomed_by_infinity", "celput 1, 0, inf, inf", "10"},
    {"celput_turned_by_nan", "celput 1, 0, 1.0, 1.0, nan", "18"},
    {"grect_turned_by_nan", "grect 20, 20, nan, 10, 10", "10"},
    {"grect_turned_by_infinity", "grect 20, 20, inf, 10, 10", "10"},
};

class NonFiniteDrawing : public testing::TestWithParam<NonFiniteCase> {};

TEST_P(NonFiniteDrawing, DrawsNothing)
{
    const NonFiniteCase& c = GetParam();
    const std::string source = std::string("nan = sqrt(-1.0)\ninf = 1e308 * 10.0\nscreen 0, 32, 32\n"
                                           "buffer 1, 8, 8 : color 255, 0, 0 : boxf\ngsel 0\ngmode 0, 8, 8\npos 10, 10\n") +
                               c.command + "\nmes ginfo(22)\n";
    hsptest::TempFolder dir;
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    ASSERT_TRUE(compiler.CompileText(source, "t.hsp", dir.Path(), program)) << compiler.MessageText();
    ASSERT_TRUE(hsp::ObjectFile::Write(dir.Path() / "obj", program));
    const auto shot = dir.Path() / "shot.png";
    const auto r = hsptest::RunProcess(HSP3_RUNTIME, {"--frames", "1", "--mes", "--screenshot", shot.string(),
                                                      (dir.Path() / "obj").string()},
                                       dir.Path());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, std::string(c.pos) + "\n");
    Picture got;
    ASSERT_TRUE(ReadPng(shot, got));
    for (std::size_t i = 0; i < got.pixels.size(); ++i)
        ASSERT_EQ(got.pixels[i], 0xFFFFFFu) << "drawn at " << i % 32 << ", " << i / 32;
}

INSTANTIATE_TEST_SUITE_P(Table, NonFiniteDrawing, testing::ValuesIn(kNonFinite),
                         [](const testing::TestParamInfo<NonFiniteCase>& info) { return std::string(info.param.name); });

TEST(Screenshot, UnwritableFileFailsTheRun)
{
    hsptest::TempFolder dir;
    hsp::Compiler compiler(hsptest::SourceCommonFolder());
    hsp::Program program;
    ASSERT_TRUE(compiler.CompileText("boxf\n", "t.hsp", dir.Path(), program));
    ASSERT_TRUE(hsp::ObjectFile::Write(dir.Path() / "obj", program));
    const auto r = hsptest::RunProcess(HSP3_RUNTIME, {"--frames", "1", "--screenshot", (dir.Path() / "no" / "such" / "shot.png").string(),
                                                      (dir.Path() / "obj").string()},
                                       dir.Path());
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("shot.png"), std::string::npos) << r.output;
}

} // namespace

#endif
