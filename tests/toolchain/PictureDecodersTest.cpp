// The runtime's own picture decoder (test mode, and the runtime without Qt) and Qt's (window
// mode) give a picture the same pixels, so that a game looks the same in every build. (Ours also
// reads bitmaps stored top row first with a palette, which Qt refuses.)

#include "FilePictureDecoder.h"
#include "ProcessRunner.h"
#include "QtPictureDecoder.h"
#include "support/TestRowName.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class PictureDecoders : public testing::TestWithParam<const char*> {};

TEST_P(PictureDecoders, GiveTheSamePixels)
{
    const std::string bytes = hsptest::ReadFile(std::filesystem::path(HSP_TOOLCHAIN_TEST_DATA) / "pictures" / GetParam());
    hsp::FilePictureDecoder own;
    hsp::QtPictureDecoder qt;
    hsp::PixelImage ours, theirs;
    hsp::Size ownSize, qtSize;
    ASSERT_TRUE(own.ReadSize(bytes, ownSize));
    ASSERT_TRUE(qt.ReadSize(bytes, qtSize));
    EXPECT_EQ(ownSize, qtSize);
    ASSERT_TRUE(own.Decode(bytes, ours));
    ASSERT_TRUE(qt.Decode(bytes, theirs));
    ASSERT_EQ(ours.size(), theirs.size());
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x)
            ASSERT_EQ(ours.Pixel(x, y), theirs.Pixel(x, y)) << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Files, PictureDecoders,
                         testing::Values("rgb24.bmp", "palette4.bmp", "palette8.bmp", "mono1.bmp", "rgb.png",
                                         "rgba.png", "palette.png", "photo.jpg"),
                         [](const testing::TestParamInfo<const char*>& info) { return TestRowName(info.param); });

} // namespace
