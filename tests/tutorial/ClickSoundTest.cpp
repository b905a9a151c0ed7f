#include "support/TemporaryFolder.h"

#include "tutorial/ClickSound.h"

#include <QObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string OwnMaps()
{
    std::ifstream maps("/proc/self/maps");
    return std::string(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>());
}

// The first click loads the module from the folder given, and with it the audio libraries.
TEST(ClickSound, TheFirstClickLoadsTheModuleFromTheProgramFolder)
{
    EXPECT_EQ(OwnMaps().find("libQt6Multimedia"), std::string::npos) << "loaded before any click";
    QObject owner;
    ClickSound sound(&owner, MORSILO_PROGRAM_DIR, QStringLiteral("qrc:/sounds/click.wav"));
    EXPECT_FALSE(sound.hasPlayer());
    sound.play();
    EXPECT_TRUE(sound.hasPlayer());
    sound.play();
    const std::string maps = OwnMaps();
    EXPECT_NE(maps.find(std::string(MORSILO_PROGRAM_DIR) + "/" + ClickSound::kModuleFile), std::string::npos) << maps;
    EXPECT_NE(maps.find("libQt6Multimedia"), std::string::npos);
}

struct SilentCase {
    const char* name;
    bool unknownFolder; // the folder is "" (unknown), else a folder without the module
};

class SilentClick : public ::testing::TestWithParam<SilentCase> {};

// Without the module in the folder given, the click is silent and nothing is loaded: not the
// working module that lies in the current directory (a learner's folder, say).
TEST_P(SilentClick, NothingIsLoaded)
{
    TemporaryFolder programFolder;
    TemporaryFolder current;
    const std::filesystem::path planted = current.Path() / ClickSound::kModuleFile;
    std::filesystem::copy_file(std::filesystem::path(MORSILO_PROGRAM_DIR) / ClickSound::kModuleFile, planted);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(current.Path());
    QObject owner;
    ClickSound sound(&owner, GetParam().unknownFolder ? std::string() : programFolder.Path().string(),
                     QStringLiteral("qrc:/sounds/click.wav"));
    sound.play();
    sound.play();
    std::filesystem::current_path(before);
    EXPECT_FALSE(sound.hasPlayer());
    EXPECT_EQ(OwnMaps().find(planted.string()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ClickSound, SilentClick,
                         ::testing::Values(SilentCase{"UnknownFolder", true}, SilentCase{"FolderWithoutModule", false}),
                         [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

} // namespace
