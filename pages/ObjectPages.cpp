#include "pages/PageFile.h"
#include "pages/PageWriters.h"
#include "pages/Paragraphs.h"

using namespace Pages;

namespace {

// The features the object lacks, in a fixed order whatever order they were added in.
constexpr ObjectLink kAdditionLinks[] = {
    {Lacks<&ScriptModel::HasAnimation>, "<h3><a href=\"animation_character%d.html\">オブジェクト%dのアニメーションを追加</a></h3>\n"},
    {Lacks<&ScriptModel::HasOperate>, "<h3><a href=\"operate_character%d.html\">オブジェクト%dをキーボード操作</a></h3>\n"},
    {Lacks<&ScriptModel::HasConflict>, "<h3><a href=\"conflict_character%d.html\">オブジェクト%dが他のオブジェクトと衝突したら</a></h3>\n"},
    {Lacks<&ScriptModel::HasRandomMove>, "<h3><a href=\"random_move%d.html\">オブジェクト%dをランダムに進める</a></h3>\n"},
};

} // namespace

bool WriteAdditionPage(const ScriptModel& model, const std::string& targetPath, int object)
{
    PageBody body(object, {"<h1>オブジェクト%dのどの機能を追加しますか？</h1>\n"});
    AddObjectLinks(model, body, kAdditionLinks, object);
    body.Add(kHomeLine);
    return WritePage(targetPath, body);
}

bool WriteAddCharacterPage(const ScriptModel& model, const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>オブジェクトを追加します。</h1>",
        kPasteLine,
        RedBlock(model),
        kBlankLine,
        "<p>「E3DSigLoad」でオブジェクトを読み込み、「E3DSetPos」で(0,0,0)の位置に配置し、「E3DRotateY」で回転させました。</p>\n",
        kBlankLine,
        "<h3><a href=\"disp_character.html\">次は</a>オブジェクトを表示します。</h3>\n",
    });
}

// Also the ground's display page: the same texts with the ground's drawing code.
bool WriteDispCharacterPage(const ScriptModel& model, const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>オブジェクトを表示します。</h1>",
        kPasteLine,
        RedBlock(model),
        kBlankLine,
        kRunLine,
        "<p>「E3DChkInView」でオブジェクトが視野内にあるかどうかを判定し、「E3DRender」でオブジェクトを表示しました。</p>\n",
        kBlankLine,
        "<h3>うまくキャラが表示されたら<a href=\"index.html\">ホーム</a>へ戻ってください。</h3>\n",
    });
}

bool WriteAnimationCharacterPage(const ScriptModel& model, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dをアニメーションさせるためにデータを読み込みます。</h1>",
        kPasteLine,
        RedBlock(model),
        kBlankLine,
        "<p>オブジェクト%dにアニメーションデータを読み込みました。</p>\n",
        "<p>「E3DAddMotion p1,p2,p3,p4,p5」でアニメーションを追加します。<br>[p1]オブジェクト%d<br>[p2]アニメーションのquaファイルのパス文字列<br>[p3]は読み込んだモーションを識別する番号<br>[p4]は読み込んだモーションの最大フレーム番号<br>[p5]はモーションの移動成分に掛ける倍率です。</p>\n",
        "<p>「E3DSetMotionKind p1,p2」で、モーションの種類を決めます。<br>[p1]形状データを識別するidのオブジェクト%d<br>[p2]モーションを識別する番号です。</p>\n",
        kBlankLine,
        "<h3><a href=\"pose_character%d.html\">次へ</a>進んでポーズをセットします。</h3>\n",
    });
}

bool WritePoseCharacterPage(const ScriptModel& model, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dのポーズをとります。</h1>",
        kPasteLine,
        RedBlock(model),
        kBlankLine,
        "<p>オブジェクト%dのポーズを設定しました。</p>\n",
        "<p>「E3DSetNewPose p1,p2」で、カレントのモーションを進めます。<br>[p1]オブジェクト%dである形状データを識別するid<br>[p2]は次に再生されるフレーム番号が代入されます。</p>\n",
        kBlankLine,
        "<h3><a href=\"progress_character%d.html\">次へ</a>進んでアニメーションを進行させます。</h3>\n",
    });
}

bool WriteOperateCharacterPage(const ScriptModel& model, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dをキーボードで操作できるようにします。</h1>",
        kPasteLine,
        RedBlock(model),
        kBlankLine,
        kRunLine,
        "<p>オブジェクト%dのキーボード操作を追加しました。<br>[↑]前進、[↓]後退、[←]左旋回、[→]右旋回します。</p>\n",
        kKeybufParagraph,
        kUpKeyParagraph,
        kDownKeyParagraph,
        kLeftKeyParagraph,
        kRightKeyParagraph,
        kBlankLine,
        kHomeLine,
    });
}

bool WriteRandomMovePage(const ScriptModel& model, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dをランダムに前進させます。</h1>",
        kPasteLine,
        RedBlock(model),
        kBlankLine,
        kRunLine,
        kRandomMoveAddedParagraph,
        kPosForwardParagraph,
        kRandomRotateYParagraph,
        kBlankLine,
        kHomeLine,
    });
}

bool WriteConflictCharacterPage(const ScriptModel& model, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dとそれ以外のオブジェクトの当たり判定を。</h1>",
        kPasteLine,
        RedBlock(model),
        kBlankLine,
        kRunLine,
        kLoopParagraph,
        kContinueParagraph,
        kChkConflict2Paragraph,
        kOverlapParagraph,
        kLoadSoundParagraph,
        kPlaySoundParagraph,
        kSetPosParagraph,
        kBlankLine,
        kHomeLine,
    });
}
