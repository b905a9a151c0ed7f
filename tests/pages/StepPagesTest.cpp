// The step pages whose shape departs from the usual one, and what they show of the snippet.

#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace PageTest;

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    if (from < text.size())
        lines.push_back(text.substr(from));
    return lines;
}

struct ShapeCase {
    const char* name;
    std::vector<std::string_view> walk; ///< the last page of the walk is looked at
    std::string firstLine;              ///< the body's first text line
    std::string lastLine;               ///< the body's last text line: the way on
};

void PrintTo(const ShapeCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<std::string_view> kOneObject{"index", "template", "index", "add_character", "disp_character"};

std::vector<std::string_view> OneObjectThen(std::initializer_list<std::string_view> more)
{
    std::vector<std::string_view> walk = kOneObject;
    walk.insert(walk.end(), more);
    return walk;
}

const ShapeCase kShapeCases[] = {
    {"EraseHasOnlyTheNextPage", OneObjectThen({"erase_character3"}),
     "<h1>オブジェクト3を非表示にします。</h1><h3>右プログラミング画面で青矢印の行を削除してください。</h3>",
     "<h3><a href=\"delete_character3.html\">次のページ</a>でオブジェクト3を削除します。</h3>"},
    {"DeletePoseHasOnlyTheNextPage", OneObjectThen({"animation_character0", "delete_pose0"}),
     "<h1>オブジェクト0のポーズを削除します。</h1><h3>右プログラミング画面で青矢印の行を削除してください。</h3>",
     "<h3><a href=\"delete_animation0.html\">次のページ</a>でオブジェクト0のポーズを削除します。</h3>"},
    {"DeleteAnimationNumberIsAlwaysOne", OneObjectThen({"delete_animation7"}),
     "<h1>オブジェクト7のアニメーション1を削除します。</h1><h3>右プログラミング画面で青矢印の行を削除してください。</h3>",
     "<h3><a href=\"index.html\">ホーム</a>へ戻ります。</h3>"},
    {"DeleteConflictHasNoTitle", OneObjectThen({"conflict_character0", "delete_conflict0"}),
     "<h3>右プログラミング画面で青矢印の行を削除してください。</h3>",
     "<h3><a href=\"index.html\">ホーム</a>へ戻ります。</h3>"},
    {"AddCharacterLeadsToDisplay", {"index", "template", "index", "add_character"},
     "<h1>オブジェクトを追加します。</h1><h3>この左画面でクリックすれば以下の赤字のスクリプトがコピーされるので、右プログラミング画面で赤矢印の右側へ貼り付けてください。</h3>",
     "<h3><a href=\"disp_character.html\">次は</a>オブジェクトを表示します。</h3>"},
    {"AnimationLeadsToPose", OneObjectThen({"animation_character2"}),
     "<h1>オブジェクト2をアニメーションさせるためにデータを読み込みます。</h1><h3>この左画面でクリックすれば以下の赤字のスクリプトがコピーされるので、右プログラミング画面で赤矢印の右側へ貼り付けてください。</h3>",
     "<h3><a href=\"pose_character2.html\">次へ</a>進んでポーズをセットします。</h3>"},
    {"PoseLeadsToProgress", OneObjectThen({"animation_character0", "pose_character0"}),
     "<h1>オブジェクト0のポーズをとります。</h1><h3>この左画面でクリックすれば以下の赤字のスクリプトがコピーされるので、右プログラミング画面で赤矢印の右側へ貼り付けてください。</h3>",
     "<h3><a href=\"progress_character0.html\">次へ</a>進んでアニメーションを進行させます。</h3>"},
    {"DeleteDispGroundLeadsToDeleteGround", {"ground", "add_ground", "disp_ground", "delete_disp_ground"},
     "<h1>背景オブジェクトを非表示しています。</h1><h3>右プログラミング画面で青矢印の右側を削除してください。</h3>",
     "<h3><a href=\"delete_ground.html\">背景を削除</a>へ戻ってください。</h3>"},
    {"IntersectGroundGoesHome", {"ground", "add_ground", "disp_ground", "intersect_ground"},
     "<h1>背景オブジェクトをキャラクターオブジェクトにちょうど立たせます。</h1><h3>この左画面でクリックすれば以下の赤字のスクリプトがコピーされるので、右プログラミング画面で赤矢印の右側へ貼り付けてください。</h3>",
     "<h3><a href=\"index.html\">ホーム</a>へ戻ってください。</h3>"},
    {"ModifyRangeShowsTheReleasePage", {"ground", "add_ground", "disp_ground", "movable_range", "modify_movable_range"},
     "<h1>キャラクターが地面の移動できる範囲を制限解除します。</h1><h3>右プログラミング画面の青矢印の部分のプログラムを削除してください。</h3>",
     "<h3><a href=\"index.html\">ホームへ</a>戻ります。</h3>"},
    {"MissingSlotStepPageKeepsItsNumber", OneObjectThen({"operate_character42"}),
     "<h1>オブジェクト42をキーボードで操作できるようにします。</h1><h3>この左画面でクリックすれば以下の赤字のスクリプトがコピーされるので、右プログラミング画面で赤矢印の右側へ貼り付けてください。</h3>",
     "<h3><a href=\"index.html\">ホーム</a>へ戻ります。</h3>"},
};

class StepPageShape : public ModelFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(StepPageShape, FirstAndLastLines)
{
    std::string last;
    for (const std::string_view page : GetParam().walk) {
        last = m_folder.File(std::string(page) + ".html");
        DispatchPage(m_model, last);
    }
    const std::vector<std::string> lines = SplitLines(Body(ReadPage(last)));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), GetParam().firstLine);
    EXPECT_EQ(lines.back(), GetParam().lastLine);
}

INSTANTIATE_TEST_SUITE_P(Pages, StepPageShape, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

class StepPage : public ModelFixture {
protected:
    std::string Visit(std::initializer_list<std::string_view> pages)
    {
        std::string last;
        for (const std::string_view page : pages) {
            last = m_folder.File(std::string(page) + ".html");
            DispatchPage(m_model, last);
        }
        return ReadPage(last);
    }

    // The text between a block's opening tag and "</pre>".
    static std::string BlockOf(const std::string& text, std::string_view tag)
    {
        const std::size_t start = text.find(tag);
        if (start == std::string::npos)
            return "(no block)";
        const std::size_t from = start + tag.size();
        return text.substr(from, text.find("</pre>\n", from) - from);
    }
};

TEST_F(StepPage, GroundDisplayUsesObjectDisplayTextsWithGroundCode)
{
    const std::string object = Visit({"index", "template", "index", "add_character", "disp_character"});
    const std::string ground = Visit({"ground", "add_ground", "disp_ground"});
    EXPECT_EQ(BlockOf(object, "<pre>"), "\n\t\tE3DChkInView scid1, hsid(0)\n\n\t\tE3DRender scid1, hsid(0), 0, 0, 0\n");
    EXPECT_EQ(BlockOf(ground, "<pre>"), "\n\t\tE3DChkInView scid1, ghsid(0)\n\n\t\tE3DRender scid1, ghsid(0), 0, 0, 0\n");
    std::string groundAsObject = ground;
    for (std::size_t at = groundAsObject.find("ghsid(0)"); at != std::string::npos;
         at = groundAsObject.find("ghsid(0)", at))
        groundAsObject.replace(at, 8, "hsid(0)");
    EXPECT_EQ(groundAsObject, object);
}

TEST_F(StepPage, FollowCameraShowsTheObjectsCodeInGreen)
{
    const std::string text = Visit({"index", "template", "index", "change_move_camera5"});
    EXPECT_EQ(BlockOf(text, "<pre class=\"green\">"),
              "\n\tE3DGetPos hsid(5),posX,posY,posZ\n\n\tE3DSetCameraPos posX+2000, posY + 1000, posZ - 2000\n\n"
              "\tE3DSetCameraDeg 225.0, -10.0\n");
    EXPECT_EQ(text.find("<pre>"), std::string::npos);
}

TEST_F(StepPage, FixedCameraShowsTheTemplatesCameraLines)
{
    const std::string text = Visit({"index", "template", "index", "change_move_camera0", "change_normal_camera"});
    EXPECT_EQ(BlockOf(text, "<pre class=\"green\">"),
              "\n\tE3DSetCameraPos 0.0, 800.0, -2000.0\n\n\tE3DSetCameraDeg 180.0, -10.0\n");
}

TEST_F(StepPage, MusicBlockHasFourLinesEachWithOneLineBreak)
{
    Visit({"index", "template", "index", "sound", "play_sound_file"});
    const auto bytes = ReadBytes(m_folder.Path() / "play_sound_file.html");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_NE(bytes->find("<pre>\r\n\tmmload dir_cur+\"\\\\Bgm.mp3\", 1, 1\r\n\r\n\tmmplay 1\r\n</pre>\r\n"),
              std::string::npos);
}

// Among the modification pages only the animation's last step shows code, and in green.
TEST_F(StepPage, OnlyProgressPageOfModificationsShowsCode)
{
    Visit({"index", "template", "index", "add_character", "disp_character", "animation_character0",
           "pose_character0", "operate_character0", "conflict_character0", "random_move0"});
    for (const char* page : {"modify_character_pos0", "modify_character_file0", "modify_qua_file0",
                             "modify_operate0", "modify_conflict0", "modify_random_move0"}) {
        EXPECT_EQ(Visit({page}).find("<pre"), std::string::npos) << page;
    }
    const std::string progress = Visit({"progress_character0"});
    EXPECT_EQ(BlockOf(progress, "<pre class=\"green\">"), "\t\tE3DRender scid1, hsid(0), 0, frameno0, 0\n");
}

TEST_F(StepPage, BothFilePagesShareTheirTitle)
{
    Visit({"index", "template", "index", "add_character", "disp_character", "animation_character0"});
    const std::string title = "<h1>オブジェクト0のファイルを変更します。</h1>";
    EXPECT_EQ(Body(Visit({"modify_character_file0"})).rfind(title, 0), 0u);
    EXPECT_EQ(Body(Visit({"modify_qua_file0"})).rfind(title, 0), 0u);
}

// A line with two marks shows the same number twice, and numbers pass into the code text.
TEST_F(StepPage, CollisionPageNumbersEveryMention)
{
    const std::string body =
        Body(Visit({"index", "template", "index", "add_character", "disp_character", "conflict_character0"}));
    EXPECT_NE(body.find("「if ( hsid(cnt) == null || hsid(0) == hsid(cnt) ) : continue」"), std::string::npos);
    EXPECT_NE(body.find("「E3DSetPos hsid(0),x,y,z」"), std::string::npos);
    EXPECT_NE(body.find("「mmload \"filename\",p1,p2」"), std::string::npos);
}

} // namespace
