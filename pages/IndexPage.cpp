#include "pages/PageFile.h"
#include "pages/PageWriters.h"

using namespace Pages;

namespace {

constexpr std::string_view kAddObjectLink = "<h3><a href=\"add_character.html\">新規オブジェクトを追加</a></h3>\n";

bool WriteFeatureStart(const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>どの機能を追加しますか？</h1>\n",
        kAddObjectLink,
    });
}

bool WriteWelcome(const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>プログラミング入門ツール「Morsilo Studio」へようこそ！</h1>\n",
        "<p>あなたが作りたいゲームを、選択肢から追加したい機能を選んでスクリプトをコピーアンドペーストしていくだけで、思い通りのゲームが作れます。</p>\n",
        "<p>左のこの画面に選択肢が現れ、選択して進んで行けば、右のプログラミング画面に追加すべきスクリプトが、左画面に色付きで表示されるので選択してコピーし、その色の矢印のところに貼り付けてください。</p>\n",
        "<p>わからないことがあったらヘルプファイルを見てください。</p>\n",
        "<p>では初期化コードなどを含んだスクリプトの型となるテンプレートから始めましょう。</p>\n",
        "<h3><a href=\"template.html\">テンプレートを書く</a></h3>\n",
    });
}

// The per-object links are grouped by kind, all additions first, not by object.
bool WriteMainMenu(const ScriptModel& model, const std::string& targetPath)
{
    PageBody body{
        "<h1>どのオブジェクトの機能を追加・変更・削除しますか？</h1>\n",
        kAddObjectLink,
    };
    AddForEachObject(model, body, "<h3><a href=\"addition%d.html\">既存のオブジェクト%dの機能を追加</a></h3>\n");
    AddForEachObject(model, body, "<h3><a href=\"modification%d.html\">既存のオブジェクト%dの機能を修正</a></h3>\n");
    AddForEachObject(model, body, "<h3><a href=\"deletion%d.html\">既存のオブジェクト%dの機能を削除</a></h3>\n");
    body.Add("<h3><a href=\"ground.html\">地面背景オブジェクトの機能</a></h3>\n");
    body.Add("<h3><a href=\"change_camera.html\">カメラの機能</a></h3>\n");
    body.Add("<h3><a href=\"sound.html\">サウンドの機能</a></h3>\n");
    return WritePage(targetPath, body);
}

} // namespace

// The first visit after a reset welcomes the learner and leads to the template; the next
// one, with the template in place and no object yet, offers only the first object.
bool WriteIndexPage(const ScriptModel& model, const std::string& targetPath)
{
    if (model.ObjectCount() == 0 && model.StepCount() >= 3)
        return WriteFeatureStart(targetPath);
    if (model.StepCount() == 1)
        return WriteWelcome(targetPath);
    return WriteMainMenu(model, targetPath);
}
