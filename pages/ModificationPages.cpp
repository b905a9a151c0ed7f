#include "pages/PageFile.h"
#include "pages/PageWriters.h"
#include "pages/Paragraphs.h"

using namespace Pages;

namespace {

// Exactly the features the object has; position and model file can always be changed.
constexpr ObjectLink kModificationLinks[] = {
    {Exists, "<h3><a href=\"modify_character_pos%d.html\">オブジェクト%dの位置と回転角度を変更</a></h3>\n"},
    {Exists, "<h3><a href=\"modify_character_file%d.html\">オブジェクト%dのファイルを変更</a></h3>\n"},
    {Has<&ScriptModel::HasAnimation>, "<h3><a href=\"modify_qua_file%d.html\">オブジェクト%dのアニメーションを変更</a></h3>\n"},
    {Has<&ScriptModel::HasOperate>, "<h3><a href=\"modify_operate%d.html\">オブジェクト%dのキーボード操作を変更</a></h3>\n"},
    {Has<&ScriptModel::HasConflict>, "<h3><a href=\"modify_conflict%d.html\">オブジェクト%dと他のオブジェクトとの衝突時のイベントの変更</a></h3>\n"},
    {Has<&ScriptModel::HasRandomMove>, "<h3><a href=\"modify_random_move%d.html\">オブジェクト%dがランダム前進する際の速度や回転の変更</a></h3>\n"},
};

// The model-file page and the motion-file page share their title.
constexpr std::string_view kChangeFileTitle = "<h1>オブジェクト%dのファイルを変更します。</h1>";

} // namespace

bool WriteModificationPage(const ScriptModel& model, const std::string& targetPath, int object)
{
    PageBody body(object, {"<h1>オブジェクト%dの機能を変更しますか？</h1>\n"});
    AddObjectLinks(model, body, kModificationLinks, object);
    body.Add(kHomeLine);
    return WritePage(targetPath, body);
}

bool WriteModifyCharacterPosPage(const ScriptModel& /*model*/, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dの位置と回転角度を変更します。</h1>",
        kRewriteLine,
        kBlankLine,
        "<p>右のプログラミング画面で「E3DSetPos hsid%d, p1, p2, p3」でオブジェクト%dで、後ろの「p1, p2, p3」の部分が座標(x,y,z)を表わしているので、任意の座標に変更してください。</p>\n",
        "<p>右のプログラミング画面で「E3DRotateY hsid%d, rotate」でオブジェクト%dで、rotateを任意の回転角度に変更してください。</p>\n",
        kRunLine,
        "<p>オブジェクトの初期化位置を変更しました。</p>\n",
        kBlankLine,
        kHomeLine,
    });
}

// The E3DSigLoad paragraph is split over two text lines.
bool WriteModifyCharacterFilePage(const ScriptModel& /*model*/, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        kChangeFileTitle,
        kRewriteLine,
        kBlankLine,
        "<p>矢印から2行下に「E3DSigLoad p1,p2,p3,p4」で、形状データ（*.sig）を読み込んで、hsidを得ます。<br>\n",
        "[p1]*.sig のパス文字列。<br>[p2]読み込んだ形状データを識別するhsid<br>[p3]ＵＶ値を正規化するかどうかのフラグ<br>[p4]読み込み倍率を指定してください。</p>\n",
        "<p>右のプログラミング画面で[p1]に使われる「pathbuf.0」で、存在するsigファイル名に変更してください。</p>\n",
        kRunLine,
        "<p>オブジェクトのファイルを変更しました。</p>\n",
        kBlankLine,
        kHomeLine,
    });
}

// The E3DAddMotion paragraph is split over two text lines.
bool WriteModifyQuaFilePage(const ScriptModel& /*model*/, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        kChangeFileTitle,
        kRewriteLine,
        kBlankLine,
        "<p>矢印から2行下に「E3DAddMotion p1,p2,p3,p4,p5」で、モーションデータ（*.qua）を読み込みます。<br>\n",
        "[p1]どのモデルデータに対するモーションかを指定する。<br>[p2]*.quaのパス文字列。<br>[p3]読み込んだモーションを識別する番号<br>[p4]読み込んだモーションの最大フレーム番号<br>[p5]モーションの移動成分に掛ける倍率</p>\n",
        "<p>右のプログラミング画面で[p2]に使われる「pathbuf.0」で、存在するquaファイル名に変更してください。</p>\n",
        kRunLine,
        "<p>モーションのファイルを変更しました。</p>\n",
        kBlankLine,
        kHomeLine,
    });
}

// The last step of the animation: the object's drawing line is replaced, so green.
bool WriteProgressCharacterPage(const ScriptModel& model, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dをアニメーションさせます。</h1>",
        "<h3>この左画面でクリックすれば以下の緑字のスクリプトがコピーされるので、右プログラミング画面で緑矢印の右側を置換(選択して貼り付け)してください。</h3>\n",
        GreenBlock(model),
        kBlankLine,
        kRunLine,
        "<p>オブジェクト%dのポーズを進める設定にしました。</p>\n",
        "<p>「E3DRender p1,p2,p3,p4,p5,p6,p7,p8」で、レンダリングして描画します。<br>[p1]E3DInitやE3DCreateSwapChainで取得したＩＤ<br>[p2]はオブジェクト%dである形状データを識別するid<br>[p3]は０を指定すると不透明パーツのみレンダリングし１を指定すると半透明パーツのみレンダリングする。<br>[p4]E3DSetNewPose実行後のnextframeの値を指定する。<br>[p5]プロジェクションの、モードを指定する。<br>[p6]変更が生じた一番親のボーンの番号を指定します。<br>[p7]sigのライティング計算を有効にしたいときは１を、無効にしたいときは０を指定してください。<br>[p8]transskipに１をセットすると、頂点変換処理がスキップされます。</p>\n",
        kBlankLine,
        kHomeLine,
    });
}

bool WriteModifyOperatePage(const ScriptModel& /*model*/, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dのキーボード操作を変更します。</h1>",
        kRewriteLine,
        kBlankLine,
        "<p>オブジェクト%dの移動距離、回転角度を変更してください。</p>\n",
        kKeybufParagraph,
        kUpKeyParagraph,
        kDownKeyParagraph,
        kLeftKeyParagraph,
        kRightKeyParagraph,
        kRunLine,
        kBlankLine,
        kHomeLine,
    });
}

bool WriteModifyConflictPage(const ScriptModel& /*model*/, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dが他オブジェクトに接した時の移動とサウンドを変更します。</h1>",
        kRewriteLine,
        kBlankLine,
        kLoopParagraph,
        kContinueParagraph,
        kChkConflict2Paragraph,
        kOverlapParagraph,
        kLoadSoundParagraph,
        kPlaySoundParagraph,
        kSetPosParagraph,
        "<h3>変更できたら実行ボタンを押してください。</h3>\n",
        kBlankLine,
        kHomeLine,
    });
}

// Shares the title of the random-movement page; its rotation paragraph leaves out the
// sentence on the rnd function.
bool WriteModifyRandomMovePage(const ScriptModel& /*model*/, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        "<h1>オブジェクト%dをランダムに前進させます。</h1>",
        "<h3>右プログラミング画面で緑矢印のプログラムを修正してください。</h3>\n",
        kBlankLine,
        kRandomMoveAddedParagraph,
        kPosForwardParagraph,
        "<p>「E3DRotateY p1,p2」で、形状データを、Ｙ軸に関して、p2度だけ回転します。<br>[p1]オブジェクト%dである形状データを識別するid<br>[p2]回転角度。</p>\n",
        "<h3>前進速度と回転角度を変更したら実行ボタンを押してください。</h3>\n",
        kBlankLine,
        kHomeLine,
    });
}
