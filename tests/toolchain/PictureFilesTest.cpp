// Picture files without a GUI toolkit: what the runtime's own decoder reads (BMP, PNG, JPEG),
// what it refuses, and the files it writes itself (BMP for bmpsave, PNG for screenshots).

#include "BmpFile.h"
#include "FilePictureDecoder.h"
#include "PngFile.h"
#include "ProcessRunner.h"
#include "support/TestRowName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::filesystem::path PictureFolder()
{
    return std::filesystem::path(HSP_TOOLCHAIN_TEST_DATA) / "pictures";
}

hsp::PixelImage Sample()
{
    hsp::PixelImage image(hsp::Size(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.SetPixel(x, y, hsp::MakeRgb(x * 50, y * 100, (x + y) * 30));
    return image;
}

struct SizeCase {
    const char* file;
    int width;
    int height;
};

class PictureFileSize : public testing::TestWithParam<SizeCase> {};

TEST_P(PictureFileSize, IsReadFromTheHeaderAndMatchesThePixels)
{
    const auto& c = GetParam();
    const std::string bytes = hsptest::ReadFile(PictureFolder() / c.file);
    hsp::FilePictureDecoder decoder;
    hsp::Size size;
    ASSERT_TRUE(decoder.ReadSize(bytes, size));
    EXPECT_EQ(size, hsp::Size(c.width, c.height));
    hsp::PixelImage picture;
    ASSERT_TRUE(decoder.Decode(bytes, picture));
    EXPECT_EQ(picture.size(), size);
}

INSTANTIATE_TEST_SUITE_P(Files, PictureFileSize,
                         testing::Values(SizeCase{"rgb24.bmp", 7, 5}, SizeCase{"palette4.bmp", 7, 5}, SizeCase{"palette8.bmp", 6, 3},
                                         SizeCase{"palette8-topdown.bmp", 6, 3}, SizeCase{"mono1.bmp", 9, 3},
                                         SizeCase{"rgb.png", 7, 5}, SizeCase{"rgba.png", 7, 5},
                                         SizeCase{"palette.png", 7, 5}, SizeCase{"photo.jpg", 16, 8}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return TestRowName(info.param.file); });

TEST(PictureFiles, BitmapsKeepTheirPixelsWhereverTheRowsStart)
{
    hsp::FilePictureDecoder decoder;
    hsp::PixelImage picture;
    ASSERT_TRUE(decoder.Decode(hsptest::ReadFile(PictureFolder() / "rgb24.bmp"), picture));
    EXPECT_EQ(picture.Pixel(0, 0), hsp::MakeRgb(255, 0, 0));
    EXPECT_EQ(picture.Pixel(6, 0), hsp::MakeRgb(0, 255, 0));
    EXPECT_EQ(picture.Pixel(0, 4), hsp::MakeRgb(0, 0, 255));
    EXPECT_EQ(picture.Pixel(3, 2), hsp::MakeRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(picture.Pixel(6, 4), hsp::MakeRgb(0, 0, 0));
    // Stored top row first: the palette entry of (x, y) is x * 30 + y * 7.
    ASSERT_TRUE(decoder.Decode(hsptest::ReadFile(PictureFolder() / "palette8-topdown.bmp"), picture));
    const int i = 2 * 30 + 1 * 7;
    EXPECT_EQ(picture.Pixel(2, 1), hsp::MakeRgb((i * 11) % 256, (i * 5) % 256, (i * 3) % 256));
    ASSERT_TRUE(decoder.Decode(hsptest::ReadFile(PictureFolder() / "mono1.bmp"), picture));
    EXPECT_EQ(picture.Pixel(1, 1), hsp::MakeRgb(0, 0, 0));
    EXPECT_EQ(picture.Pixel(8, 2), hsp::MakeRgb(0, 0, 0));
    EXPECT_EQ(picture.Pixel(0, 0), hsp::MakeRgb(255, 255, 255));
}

TEST(PictureFiles, WhatTheRuntimeWritesItReadsBack)
{
    const hsp::PixelImage sample = Sample();
    hsp::FilePictureDecoder decoder;
    hsp::PixelImage fromBmp, fromPng;
    ASSERT_TRUE(decoder.Decode(hsp::BmpFile::Encode(sample), fromBmp));
    EXPECT_EQ(fromBmp, sample);
    ASSERT_TRUE(decoder.Decode(hsp::PngFile::Encode(sample.width(), sample.height(), sample.Bits(), 5), fromPng));
    EXPECT_EQ(fromPng, sample);
}

// Damaged or foreign bytes are refused, never read past their end: every cut of a good file. A
// bitmap cut anywhere is refused; a PNG cut after its pixels or a JPEG cut late still gives the
// whole picture (the JPEG's last rows grey), never one of another size.
TEST(PictureFiles, CutOrForeignFilesAreRefused)
{
    hsp::FilePictureDecoder decoder;
    for (const char* file : {"rgb24.bmp", "palette8-topdown.bmp", "rgb.png", "photo.jpg"}) {
        const std::string bytes = hsptest::ReadFile(PictureFolder() / file);
        hsp::PixelImage whole;
        ASSERT_TRUE(decoder.Decode(bytes, whole)) << file;
        const bool isBitmap = std::string(file).ends_with(".bmp");
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            hsp::PixelImage picture;
            if (decoder.Decode(bytes.substr(0, cut), picture)) {
                EXPECT_FALSE(isBitmap) << file << " cut at " << cut;
                EXPECT_EQ(picture.size(), whole.size()) << file << " cut at " << cut;
            }
        }
    }
    hsp::PixelImage picture;
    hsp::Size size;
    EXPECT_FALSE(decoder.Decode("GIF89a and the rest", picture));
    EXPECT_FALSE(decoder.ReadSize("", size));
    // A header that promises a huge picture over a few bytes takes no memory for it.
    std::string huge = hsp::BmpFile::Encode(Sample());
    huge[18] = '\xFF';
    huge[19] = '\x7F';
    huge[22] = '\xFF';
    huge[23] = '\x7F';
    EXPECT_FALSE(decoder.Decode(huge, picture));
}

} // namespace
