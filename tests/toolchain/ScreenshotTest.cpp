// The pictures that drawing programs leave on screen 0, saved by test mode's --screenshot and
// compared pixel by pixel with pictures the runtime drew before its screens left Qt: the same
// program must give the same pixels in every build of the runtime.

#include "ProcessRunner.h"
#include "ScriptRunner.h"

#include "Compiler.h"
#include "ObjectFile.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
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
                         testing::Values("shapes", "copies", "zoom", "rotate", "square", "cells", "colours"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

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
