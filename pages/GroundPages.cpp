#include "pages/PageFile.h"
#include "pages/PageWriters.h"
#include "pages/Paragraphs.h"

using namespace Pages;

namespace {

constexpr std::string_view kGoHomeLink = "<h3><a href=\"index.html\">ホーム</a>へ戻ってください。</h3>\n";
constexpr std::string_view kHomeToLink = "<h3><a href=\"index.html\">ホームへ</a>戻ります。</h3>\n";
constexpr std::string_view kDrawingParagraph = "<p>「E3DChkInView」でオブジェクトが視野内にあるかどうかを判定し、「E3DRender」でオブジェクトを表示。</p>\n";
constexpr std::string_view kGetPositionParagraph = "<p>「E3DGetPos hsid(cnt),x,y,z」で変数「hsid(cnt)」のポジション(x,y,z)を取得します。</p>\n";
// No line break: the next line continues the same text line.
constexpr std::string_view kSetPositionParagraph = "<p>「E3DSetPos hsid(cnt),x,y,z」で変数配列「hsid(cnt)」の位置を(x,y,z)座標にします。</p>";
constexpr std::string_view kGroundLoadingParagraph =
    "<p>「E3DLoadMQOFileAsGround p1,p2,p3,p4,p5」でmqoファイルを地面データとして、読み込みます。<br>[p1]読み込む、mqoファイル名。<br>[p2]形状データの座標に掛ける数値。<br>[p3]作成した地面を識別するhsidが代入されます。<br>[p4]UV座標を正規化したいときは１を、そうでないときは、０を指定してください。<br>[p5]mqoにボーンが含まれている場合はボーンのタイプを指定します。</p>\n";
constexpr std::string_view kGroundCollisionParagraph =
    "<p>「E3DChkConfGround p1,p2,p3,p4,p5,p6,p7,p8,p9,p10,p11,p12」でオブジェクトと地面の当たり判定を調べしました。<br>[p1]移動する形状データを識別するid<br>[p2]E3DLoadGroundBMP、または、E3DLoadMQOFileAsGroundで作成した形状データを識別するid<br>[p3]０を指定すると、飛ぶモード１を指定すると、地面を這うモード<br>[p4]一度の移動で登ることが出来る高さの最大値を指定してください。<br>[p5]groundhsidで識別されるデータの一番低いＹ座標の値<br>[p6]あたり判定の結果が代入されます。<br>[p7][p8][p9]result != 0 のときに、mode == 0のときは、ぶつかった座標mode == 1のときは、地面の座標が(adjustx, adjusty, adjustz)に代入されます。<br>[p10][p11][p12]result != 0 のときに、mode == 0のときは、ぶつかったポリゴン。mode == 1のときは、地面のポリゴンの法線ベクトルが、(nx ny, nz)に代入されます。</p>\n";

} // namespace

// Without a ground only adding one is offered; the ground can be removed only while the
// code that keeps objects on it is out; the range is offered only with a ground.
bool WriteGroundPage(const ScriptModel& model, const std::string& targetPath)
{
    PageBody body{"<h1>地面オブジェクトのどの機能を追加・削除・修正しますか？</h1>\n"};
    if (!model.HasGround()) {
        body.Add("<h3><a href=\"add_ground.html\">地面オブジェクトを追加</a></h3>\n");
    } else {
        if (!model.HasIntersectGround()) {
            body.Add("<h3><a href=\"intersect_ground.html\">地面オブジェクトとキャラクターオブジェクトとの当たり判定で地面にぴったり立たせる</a></h3>\n");
            body.Add("<h3><a href=\"delete_disp_ground.html\">地面オブジェクトを削除</a></h3>\n");
        } else {
            body.Add("<h3><a href=\"delete_intersect_ground.html\">地面オブジェクトとキャラクターオブジェクトとの当たり判定削除</a></h3>\n");
        }
        body.Add("<h3><a href=\"modify_ground_file.html\">地面オブジェクトのファイル変更</a></h3>\n");
        if (!model.HasMovableRange()) {
            body.Add("<h3><a href=\"movable_range.html\">キャラクターの移動範囲</a></h3>\n");
        } else {
            body.Add("<h3><a href=\"modify_movable_range.html\">キャラクターの移動範囲変更</a></h3>\n");
            body.Add("<h3><a href=\"delete_movable_range.html\">キャラクターの移動範囲制限解除</a></h3>\n");
        }
    }
    body.Add(kHomeLine);
    return WritePage(targetPath, body);
}

// No run line and no way home: the ground is shown on the next page first.
bool WriteAddGroundPage(const ScriptModel& model, const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>地面の背景である地形オブジェクトを追加します。</h1>",
        kPasteLine,
        RedBlock(model),
        kBlankLine,
        kGroundLoadingParagraph,
        kBlankLine,
        "<h3><a href=\"disp_ground.html\">次は</a>オブジェクトを表示します。</h3>\n",
    });
}

bool WriteIntersectGroundPage(const ScriptModel& model, const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>背景オブジェクトをキャラクターオブジェクトにちょうど立たせます。</h1>",
        kPasteLine,
        RedBlock(model),
        kBlankLine,
        kRunLine,
        kLoopParagraph,
        "<p>「if ( hsid(cnt) == null )」でオブジェクトの配列の要素が存在しない場合「continue」で次の要素にループします。</p>\n",
        kGroundCollisionParagraph,
        "<p>「if ( result1 != 0 )」で衝突していた場合「E3DSetPos hsid(cnt), adjustx1, adjusty1, adjustz1」でオブジェクトをちょうどいい位置に移動します。</p>\n",
        kBlankLine,
        kGoHomeLink,
    });
}

bool WriteModifyGroundFilePage(const ScriptModel& /*model*/, const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>地面の背景オブジェクトを修正します。</h1>",
        "<h3>右プログラミング画面で緑矢印の右側を書き換えてください。この際行数が変わらないように修正してください</h3>\n",
        kBlankLine,
        kGroundLoadingParagraph,
        "<p>p1のmqoファイル名を変更してください。</p>",
        kRunLine,
        kBlankLine,
        kHomeLine,
    });
}

bool WriteDeleteIntersectGroundPage(const ScriptModel& /*model*/, const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>背景オブジェクトとの当たり判定を削除します。</h1>",
        kDeleteLine,
        kBlankLine,
        kRunLine,
        kLoopParagraph,
        kGroundCollisionParagraph,
        kBlankLine,
        kGoHomeLink,
    });
}

// The first of two pages that remove the ground: its drawing lines go first.
bool WriteDeleteDispGroundPage(const ScriptModel& /*model*/, const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>背景オブジェクトを非表示しています。</h1>",
        kDeleteRightLine,
        kBlankLine,
        kRunLine,
        kDrawingParagraph,
        kBlankLine,
        "<h3><a href=\"delete_ground.html\">背景を削除</a>へ戻ってください。</h3>\n",
    });
}

bool WriteDeleteGroundPage(const ScriptModel& /*model*/, const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>背景オブジェクトを削除しています。</h1>",
        kDeleteRightLine,
        kBlankLine,
        kRunLine,
        kDrawingParagraph,
        kBlankLine,
        kGoHomeLink,
    });
}

bool WriteMovableRangePage(const ScriptModel& model, const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>キャラクターが地面の移動できる範囲を追加します。</h1>",
        kPasteLine,
        RedBlock(model),
        kBlankLine,
        kRunLine,
        kLoopParagraph,
        kGetPositionParagraph,
        kSetPositionParagraph,
        kBlankLine,
        kHomeToLink,
    });
}

// Also the page for changing the range: the learner deletes the range block either way.
bool WriteDeleteMovableRangePage(const ScriptModel& /*model*/, const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>キャラクターが地面の移動できる範囲を制限解除します。</h1>",
        "<h3>右プログラミング画面の青矢印の部分のプログラムを削除してください。</h3>\n",
        kBlankLine,
        "<h3>「実行ボタン」を押して範囲解除されていることを確認してください。</h3>\n",
        kBlankLine,
        kLoopParagraph,
        kGetPositionParagraph,
        kSetPositionParagraph,
        kBlankLine,
        kHomeToLink,
    });
}
