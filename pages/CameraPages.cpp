#include "pages/PageFile.h"
#include "pages/PageWriters.h"

using namespace Pages;

namespace {

// Both kinds of camera replace the camera block under the same title.
constexpr std::string_view kChangeKindTitle = "<h1>カメラの種類を変更します。</h1>";

} // namespace

// Every link is offered whatever the current camera kind is.
bool WriteChangeCameraPage(const ScriptModel& model, const std::string& targetPath, int)
{
    PageBody body{
        "<h1>カメラのどの機能を追加・変更・修正しますか？</h1>\n",
        "<h3><a href=\"modify_camera_pos.html\">カメラの位置を変更</a></h3>\n",
        "<h3><a href=\"modify_camera_deg.html\">カメラの向きを変更</a></h3>\n",
        "<h3><a href=\"change_normal_camera.html\">固定カメラ</a></h3>\n",
    };
    AddForEachObject(model, body, "<h3><a href=\"change_move_camera%d.html\">カメラで既存のキャラクター%dを追尾</a></h3>\n");
    body.Add(kHomeLine);
    return WritePage(targetPath, body);
}

bool WriteChangeMoveCameraPage(const ScriptModel& model, const std::string& targetPath, int object)
{
    return WritePage(targetPath, object, {
        kChangeKindTitle,
        kReplaceLine,
        kBlankLine,
        GreenBlock(model),
        kBlankLine,
        kRunLine,
        "<p>カメラの種類を選択キャラについていくように変更しました。</p>\n",
        "<p>「E3DGetPos p1,x,y,z」で形状データp1の位置(x,y,z)を取得します。</p>\n",
        "<p>「E3DSetCameraPos x,y,z」でカメラの位置(x,y,z)を指定します。<br>ここでキャラクターの位置の座標に2000などの値を加算することで、カメラがそのキャラクターと一定の距離を保ちついてきます。</p>\n",
        "<p>「E3DSetCameraDeg p1,p2」でカメラの向きを指定します。<br>[p1]カメラのXZ平面での角度を指定する。<br>[p2]カメラの仰ぎ角度を指定する。</p>\n",
        kBlankLine,
        kHomeLine,
    });
}

bool WriteChangeNormalCameraPage(const ScriptModel& model, const std::string& targetPath, int)
{
    return WritePage(targetPath, {
        kChangeKindTitle,
        kReplaceLine,
        kBlankLine,
        GreenBlock(model),
        kBlankLine,
        kRunLine,
        "<p>カメラの種類を固定カメラに変更しました。</p>\n",
        kBlankLine,
        kHomeLine,
    });
}

bool WriteModifyCameraPosPage(const ScriptModel& /*model*/, const std::string& targetPath, int)
{
    return WritePage(targetPath, {
        "<h1>カメラの位置を変更します。</h1>",
        kRewriteLine,
        kBlankLine,
        "<p>右のプログラミング画面で「E3DSetCameraPos x,y,z」でカメラ位置を指定します。<br>(x,y,z)を任意の値に変更してください。</p>\n",
        kRunLine,
        kBlankLine,
        kHomeLine,
    });
}

bool WriteModifyCameraDegPage(const ScriptModel& /*model*/, const std::string& targetPath, int)
{
    return WritePage(targetPath, {
        "<h1>カメラの向きを変更します。</h1>",
        kRewriteLine,
        kBlankLine,
        "<p>右のプログラミング画面で「E3DSetCameraDeg p1, p2」でカメラ向きを指定します。<br>[p1]がカメラのXZ平面での角度を表わす。<br>[p2]がカメラの仰ぎ角度を表す。<br>p1,p2を任意の値に変更してください。</p>\n",
        kRunLine,
        "<p>カメラの向きを変更しました。</p>\n",
        kBlankLine,
        kHomeLine,
    });
}
