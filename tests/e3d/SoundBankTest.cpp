#include "SoundBank.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace e3d {
namespace {

using test::AssetFile;
using test::DataFile;

TEST(SoundBank, MissingFileIsRefusedWithItsPath)
{
    SoundBank bank;
    EXPECT_FALSE(bank.Load(1, DataFile("no-such-sound.mp3"), 1));
    EXPECT_EQ(bank.LastError(), "ファイル「" + DataFile("no-such-sound.mp3") + "」が見つかりません");
    EXPECT_FALSE(bank.Play(1));
    EXPECT_EQ(bank.LastError(), "番号 1 のバッファには何も読み込まれていません（先に mmload を使ってください）");
}

TEST(SoundBank, RefusesFilesThatAreNotSounds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string fake = dir.filePath("fake.wav").toStdString();
    std::ofstream(fake) << "this is not a wave file";
    const std::string empty = dir.filePath("empty.mp3").toStdString();
    std::ofstream{empty};

    SoundBank bank;
    EXPECT_FALSE(bank.Load(2, fake, 0));
    EXPECT_EQ(bank.LastError(), "ファイル「" + fake + "」は名前が .wav ですが、WAV（RIFF WAVE）のファイルではありません");
    EXPECT_FALSE(bank.Load(2, empty, 0));
    EXPECT_EQ(bank.LastError(), "ファイル「" + empty + "」は空です");
    EXPECT_FALSE(bank.Load(2, dir.path().toStdString(), 0));
}

TEST(SoundBank, RefusesBadBuffersAndModes)
{
    SoundBank bank;
    EXPECT_FALSE(bank.Load(-1, AssetFile("Catch.wav"), 0));
    EXPECT_FALSE(bank.Load(1024, AssetFile("Catch.wav"), 0));
    EXPECT_FALSE(bank.Load(1, AssetFile("Catch.wav"), 3));
}

// Whether or not this machine has a sound device, loading and playing succeed and return
// at once, again and again, as a game loop calls them.
TEST(SoundBank, SampleSoundsLoadAndPlayWithoutBlocking)
{
    SoundBank bank;
    ASSERT_TRUE(bank.Load(1, AssetFile("Bgm.mp3"), 1)) << bank.LastError();
    ASSERT_TRUE(bank.Load(2, AssetFile("Catch.wav"), 2)) << bank.LastError();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(bank.Play(1));
        EXPECT_TRUE(bank.Play(2));
    }
    // Loading into a buffer again replaces its sound.
    EXPECT_TRUE(bank.Load(2, AssetFile("Catch.wav"), 0));
    EXPECT_TRUE(bank.Play(2));
    bank.Stop();
    EXPECT_TRUE(bank.Play(1));
}

} // namespace
} // namespace e3d
