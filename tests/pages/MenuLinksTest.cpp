// Which links each menu offers, in order, for the states the tutorial can reach.

#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace PageTest;

struct MenuCase {
    const char* name;
    std::vector<std::string_view> walk; ///< steps taken before the menu is visited
    std::string_view menu;
    std::vector<std::string> links;
};

void PrintTo(const MenuCase& c, std::ostream* out)
{
    *out << c.name;
}

// One object added and shown, then more steps.
std::vector<std::string_view> OneObjectThen(std::initializer_list<std::string_view> more)
{
    std::vector<std::string_view> walk{"index", "template", "index", "add_character", "disp_character"};
    walk.insert(walk.end(), more);
    return walk;
}

const MenuCase kMenuCases[] = {
    // Home page.
    {"HomeWelcome", {}, "index", {"template.html"}},
    {"HomeFeatureStart", {"index", "template"}, "index", {"add_character.html"}},
    {"HomeTwoStepsNoObject", {"template"}, "index",
     {"add_character.html", "ground.html", "change_camera.html", "sound.html"}},
    {"HomeGroupsLinksByKindAndSkipsDeletedSlot",
     OneObjectThen({"add_character", "disp_character", "add_character", "disp_character", "erase_character1",
      "delete_character1"}),
     "index",
     {"add_character.html", "addition0.html", "addition2.html", "modification0.html", "modification2.html",
      "deletion0.html", "deletion2.html", "ground.html", "change_camera.html", "sound.html"}},

    // Feature menu: what the object lacks, in a fixed order.
    {"AdditionNewObject", OneObjectThen({}), "addition0",
     {"animation_character0.html", "operate_character0.html", "conflict_character0.html", "random_move0.html",
      "index.html"}},
    {"AdditionAfterAnimation", OneObjectThen({"animation_character0"}), "addition0",
     {"operate_character0.html", "conflict_character0.html", "random_move0.html", "index.html"}},
    {"AdditionOrderIgnoresOrderOfAdding", OneObjectThen({"random_move0", "operate_character0"}), "addition0",
     {"animation_character0.html", "conflict_character0.html", "index.html"}},
    {"AdditionAllFeatures",
     OneObjectThen({"animation_character0", "operate_character0", "conflict_character0", "random_move0"}),
     "addition0", {"index.html"}},
    {"AdditionDeletedSlot", OneObjectThen({"erase_character0", "delete_character0"}), "addition0", {"index.html"}},
    {"AdditionSlotThatDoesNotExist", OneObjectThen({}), "addition7", {"index.html"}},
    {"AdditionNegativeNumber", OneObjectThen({}), "addition-1", {"index.html"}},

    // Modification menu: exactly what the object has, position and file always.
    {"ModificationNoFeatures", OneObjectThen({}), "modification0",
     {"modify_character_pos0.html", "modify_character_file0.html", "index.html"}},
    {"ModificationKeyboardOnly", OneObjectThen({"operate_character0"}), "modification0",
     {"modify_character_pos0.html", "modify_character_file0.html", "modify_operate0.html", "index.html"}},
    {"ModificationAllFeatures",
     OneObjectThen({"random_move0", "conflict_character0", "operate_character0", "animation_character0"}),
     "modification0",
     {"modify_character_pos0.html", "modify_character_file0.html", "modify_qua_file0.html", "modify_operate0.html",
      "modify_conflict0.html", "modify_random_move0.html", "index.html"}},
    {"ModificationDeletedSlot", OneObjectThen({"erase_character0", "delete_character0"}), "modification0",
     {"index.html"}},
    {"ModificationSlotThatDoesNotExist", {}, "modification3", {"index.html"}},

    // Deletion menu: the object itself only once its features are gone.
    {"DeletionNoFeatures", OneObjectThen({}), "deletion0", {"erase_character0.html", "index.html"}},
    {"DeletionAnimationAndKeyboard", OneObjectThen({"animation_character0", "operate_character0"}), "deletion0",
     {"delete_operate0.html", "delete_pose0.html", "index.html"}},
    {"DeletionAllFeatures",
     OneObjectThen({"animation_character0", "operate_character0", "conflict_character0", "random_move0"}),
     "deletion0",
     {"delete_operate0.html", "delete_pose0.html", "delete_conflict0.html", "delete_random_move0.html",
      "index.html"}},
    {"DeletionAfterFeaturesRemoved",
     OneObjectThen({"operate_character0", "random_move0", "delete_operate0", "delete_random_move0"}), "deletion0",
     {"erase_character0.html", "index.html"}},
    {"DeletionDeletedSlot", OneObjectThen({"erase_character0", "delete_character0"}), "deletion0", {"index.html"}},
    {"DeletionSlotThatDoesNotExist", OneObjectThen({}), "deletion5", {"index.html"}},

    // Camera menu: every link whatever the camera kind; follow links for existing objects.
    {"CameraNoObject", {"index", "template"}, "change_camera",
     {"modify_camera_pos.html", "modify_camera_deg.html", "change_normal_camera.html", "index.html"}},
    {"CameraFollowLinksSkipDeletedSlot",
     OneObjectThen({"add_character", "disp_character", "add_character", "disp_character", "erase_character1",
      "delete_character1", "change_move_camera2"}),
     "change_camera",
     {"modify_camera_pos.html", "modify_camera_deg.html", "change_normal_camera.html", "change_move_camera0.html",
      "change_move_camera2.html", "index.html"}},

    // Ground menu.
    {"GroundNew", {}, "ground", {"add_ground.html", "index.html"}},
    {"GroundAdded", {"ground", "add_ground", "disp_ground"}, "ground",
     {"intersect_ground.html", "delete_disp_ground.html", "modify_ground_file.html", "movable_range.html",
      "index.html"}},
    {"GroundWithStandingCode", {"ground", "add_ground", "disp_ground", "intersect_ground"}, "ground",
     {"delete_intersect_ground.html", "modify_ground_file.html", "movable_range.html", "index.html"}},
    {"GroundWithRange", {"ground", "add_ground", "disp_ground", "movable_range"}, "ground",
     {"intersect_ground.html", "delete_disp_ground.html", "modify_ground_file.html", "modify_movable_range.html",
      "delete_movable_range.html", "index.html"}},
    {"GroundRangeReleased", {"ground", "add_ground", "disp_ground", "movable_range", "delete_movable_range"},
     "ground",
     {"intersect_ground.html", "delete_disp_ground.html", "modify_ground_file.html", "movable_range.html",
      "index.html"}},
    {"GroundRemovedWhileRangeSet",
     {"ground", "add_ground", "disp_ground", "movable_range", "delete_disp_ground", "delete_ground"}, "ground",
     {"add_ground.html", "index.html"}},

    // Sound menu.
    {"SoundNew", {}, "sound", {"play_sound_file.html", "index.html"}},
    {"SoundAdded", {"sound", "play_sound_file"}, "sound",
     {"modify_sound_file.html", "delete_sound_file.html", "index.html"}},
    {"SoundChanged", {"sound", "play_sound_file", "modify_sound_file"}, "sound",
     {"modify_sound_file.html", "delete_sound_file.html", "index.html"}},
    {"SoundRemoved", {"sound", "play_sound_file", "delete_sound_file"}, "sound", {"play_sound_file.html", "index.html"}},
};

class MenuLinks : public ModelFixture, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuLinks, OffersTheseLinksInOrder)
{
    const MenuCase& c = GetParam();
    for (const std::string_view page : c.walk)
        DispatchPage(m_model, m_folder.File(std::string(page) + ".html"));
    const std::string menu = m_folder.File(std::string(c.menu) + ".html");
    DispatchPage(m_model, menu);
    EXPECT_EQ(Links(ReadPage(menu)), c.links);
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuLinks, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The labels carry the same number as the links, also for numbers of more than one digit.
class DeletionMenu : public ModelFixture {};

TEST_F(DeletionMenu, ObjectTwelveNumbersLinkAndLabel)
{
    Walk(m_model, m_folder, {"index", "template", "index"});
    for (int i = 0; i < 13; ++i)
        Walk(m_model, m_folder, {"add_character", "disp_character"});
    Walk(m_model, m_folder, {"animation_character12", "pose_character12", "deletion12"});
    const std::string body = Body(ReadPage(m_folder.Path() / "deletion12.html"));
    EXPECT_NE(body.find("<a href=\"delete_pose12.html\">オブジェクト12のアニメーションのポーズを削除します。</a>"),
              std::string::npos)
        << body;
    EXPECT_EQ(Links(body), (std::vector<std::string>{"delete_pose12.html", "index.html"}));
}

// A menu for a slot that names no object shows what a deleted slot's menu shows: the title
// with the number, the fixed lines and the way home.
TEST_F(DeletionMenu, MissingSlotKeepsTitleAdviceAndHome)
{
    Walk(m_model, m_folder, {"deletion4"});
    EXPECT_EQ(Body(ReadPage(m_folder.Path() / "deletion4.html")),
              "<h1>オブジェクト4のどの機能を削除しますか？</h1>\n"
              "<h3>オブジェクトを削除するにはそのオブジェクトが使ってる機能をすべて削除する必要があります。</h3>\n"
              "<h3><a href=\"index.html\">ホーム</a>へ戻ります。</h3>\n");
}

} // namespace
