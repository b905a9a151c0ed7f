#include "pages/PageFile.h"
#include "pages/PageWriters.h"
#include "pages/Paragraphs.h"

using namespace Pages;

namespace {

bool HasNoFeature(const ScriptModel& model, int object)
{
    return model.ObjectExists(object) && !model.HasAnimation(object) && !model.HasOperate(object) &&
           !model.HasConflict(object) && !model.HasRandomMove(object);
}

// An object can be removed only once it has no features left; an animation is always
// removed starting with its pose. A slot whose object is gone offers nothing, whatever
// feature bits it kept, so every link asks for the object first.
constexpr ObjectLink kDeletionLinks[] = {
    {HasNoFeature, "<h3><a href=\"erase_character%d.html\">オブジェクト%dを削除</a></h3>\n"},
    {Has<&ScriptModel::HasOperate>, "<h3><a href=\"delete_operate%d.html\">オブジェクト%dのキーボード操作削除</a></h3>\n"},
    {Has<&ScriptModel::HasAnimation>, "<h3><a href=\"delete_pose%d.html\">オブジェクト%dのアニメーションのポーズを削除します。</a></h3>\n"},
    {Has<&ScriptModel::HasConflict>, "<h3><a href=\"delete_conflict%d.html\">オブジェクト%dの当たり判定を削除</a></h3>\n"},
    {Has<&ScriptModel::HasRandomMove>, "<h3><a href=\"delete_random_move%d.html\">オブジェクト%dをランダムに前進を削除</a></h3>\n"},
};

// The animation that the tutorial loads is always the object's first.
constexpr int kAnimationNumber = 1;

} // namespace

bool WriteDeletionPage(const ScriptModel& model, const std::string& targetPath, int object)
{
    PageBody body(object, {"<h1>オブジェクト%dのどの機能を削除しますか？</h1>\n"});
    AddObjectLinks(model, body, kDeletionLinks, object);
    body.Add("<h3>オブジェクトを削除するにはそのオブジェクトが使ってる機能をすべて削除する必要があります。</h3>\n");
    body.Add(kHomeLine);
    return WritePage(targetPath, body);
}

// The first of two pages: its only way on is the next page.
bool WriteEraseCharacterPage(const ScriptModel& /*model*/, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dを非表示にします。</h1>",
        kDeleteLine,
        kBlankLine,
        "<h3><a href=\"delete_character%d.html\">次のページ</a>でオブジェクト%dを削除します。</h3>\n",
    });
}

bool WriteDeleteCharacterPage(const ScriptModel& /*model*/, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dを削除します。</h1>",
        kDeleteLine,
        kBlankLine,
        kRunLine,
        "<p>オブジェクトを一つ削除しました。</p>\n",
        kBlankLine,
        kHomeLine,
    });
}

// The first of two pages: its only way on is the next page.
bool WriteDeletePosePage(const ScriptModel& /*model*/, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dのポーズを削除します。</h1>",
        kDeleteLine,
        kBlankLine,
        kRunLine,
        "<p>オブジェクト%dのポーズを削除しました。</p>\n",
        kBlankLine,
        "<h3><a href=\"delete_animation%d.html\">次のページ</a>でオブジェクト%dのポーズを削除します。</h3>\n",
    });
}

bool WriteDeleteAnimationPage(const ScriptModel& /*model*/, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        Numbered("<h1>オブジェクト%dのアニメーション%dを削除します。</h1>", object, kAnimationNumber),
        kDeleteLine,
        kBlankLine,
        kRunLine,
        kBlankLine,
        kHomeLine,
    });
}

bool WriteDeleteOperatePage(const ScriptModel& /*model*/, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>キャラ%dのキーボード操作を削除します。</h1>",
        kDeleteLine,
        kRunLine,
        "<p>オブジェクト%dのキーボード操作を削除しました。</p>\n",
        kBlankLine,
        kHomeLine,
    });
}

bool WriteDeleteRandomMovePage(const ScriptModel& /*model*/, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dをランダムに前進を削除します。</h1>",
        kDeleteLine,
        kBlankLine,
        kRunLine,
        "<p>オブジェクト%dをランダムに左右に向かせながら前進移動を削除しました。<br></p>\n",
        kPosForwardParagraph,
        kRandomRotateYParagraph,
        kBlankLine,
        kHomeLine,
    });
}

// This page has no title: it opens with the instruction.
bool WriteDeleteConflictPage(const ScriptModel& /*model*/, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        kDeleteLine,
        kBlankLine,
        kRunLine,
        "<p>オブジェクト%dの当たり判定を削除しました。</p>\n",
        kBlankLine,
        kHomeLine,
    });
}
