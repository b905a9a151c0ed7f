// Whole page files, byte for byte: head, body, tail, CP932 and CR LF together.

#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace PageTest;

struct GoldenCase {
    const char* name;
    std::vector<std::string_view> walk; ///< the last page of the walk is compared
    const char* golden;
};

void PrintTo(const GoldenCase& c, std::ostream* out)
{
    *out << c.name;
}

const GoldenCase kGoldenCases[] = {
    {"WelcomeHomePage", {"index"}, "index_welcome.html"},
    {"FeatureStartHomePage", {"index", "template", "index"}, "index_feature_start.html"},
    {"MainMenuSkipsDeletedSlot",
     {"index", "template", "index", "add_character", "disp_character", "add_character", "disp_character",
      "add_character", "disp_character", "erase_character1", "delete_character1", "index"},
     "index_main_menu.html"},
    {"AdditionMenuWithEveryLink",
     {"index", "template", "index", "add_character", "disp_character", "index", "addition0"},
     "addition0.html"},
    {"ModificationMenuWithEveryLink",
     {"index", "template", "index", "add_character", "disp_character", "index", "animation_character0",
      "pose_character0", "progress_character0", "operate_character0", "conflict_character0", "random_move0",
      "modification0"},
     "modification0.html"},
    {"RedBlockStepPage", {"index", "template", "index", "add_character"}, "add_character.html"},
    {"GreenBlockStepPage",
     {"index", "template", "index", "add_character", "disp_character", "animation_character0", "pose_character0",
      "progress_character0"},
     "progress_character0.html"},
    {"StepPageWithoutHomeLine",
     {"index", "template", "index", "add_character", "disp_character", "erase_character0"},
     "erase_character0.html"},
    {"RedBlockWithoutRunOrHomeLine",
     {"index", "template", "index", "add_character", "disp_character", "ground", "add_ground"},
     "add_ground.html"},
};

class GoldenPages : public ModelFixture, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenPages, WrittenPageEqualsGoldenFile)
{
    const GoldenCase& c = GetParam();
    std::string last;
    for (const std::string_view page : c.walk) {
        last = m_folder.File(std::string(page) + ".html");
        DispatchPage(m_model, last);
    }
    const auto written = ReadBytes(last);
    const auto golden = ReadBytes(std::filesystem::path(MORSILO_PAGES_GOLDEN_DIR) / c.golden);
    ASSERT_TRUE(written.has_value()) << last;
    ASSERT_TRUE(golden.has_value()) << c.golden;
    EXPECT_EQ(*written, *golden) << "page as written:\n" << DecodePage(*written);
}

INSTANTIATE_TEST_SUITE_P(Pages, GoldenPages, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
