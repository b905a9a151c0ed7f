#include "model/StepKinds.h"
#include "pages/PageFile.h"
#include "pages/PageWriters.h"
#include "pages/Paragraphs.h"

using namespace Pages;

// Music that was removed (or never added) can be added; music in the script can be changed
// or removed.
bool WriteSoundPage(const ScriptModel& model, const std::string& targetPath)
{
    PageBody body{"<h1>サウンドの機能を追加・変更しますか？</h1>\n"};
    if (model.SoundState() == kKindDeleteSoundFile) {
        body.Add("<h3><a href=\"play_sound_file.html\">サウンドのBGM曲を追加</a></h3>\n");
    } else {
        body.Add("<h3><a href=\"modify_sound_file.html\">サウンドのBGM曲を変える</a></h3>\n");
        body.Add("<h3><a href=\"delete_sound_file.html\">サウンドのBGM曲を削除</a></h3>\n");
    }
    body.Add(kHomeLine);
    return WritePage(targetPath, body);
}

bool WritePlaySoundFilePage(const ScriptModel& model, const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>BGMを追加します。</h1>",
        kPasteLine,
        RedBlock(model),
        kBlankLine,
        kRunLine,
        kLoadSoundParagraph,
        kPlaySoundParagraph,
        kBlankLine,
        kHomeLine,
    });
}

bool WriteModifySoundFilePage(const ScriptModel& /*model*/, const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>BGMを変更します。</h1>",
        "<h3>右プログラミング画面で緑矢印の右側を変更してください。</h3>\n",
        kBlankLine,
        kRunLine,
        "<p>BGMの曲を変更しました。</p>\n",
        kLoadSoundParagraph,
        kPlaySoundParagraph,
        kBlankLine,
        kHomeLine,
    });
}

bool WriteDeleteSoundFilePage(const ScriptModel& /*model*/, const std::string& targetPath)
{
    return WritePage(targetPath, {
        "<h1>BGMを削除します。</h1>",
        "<h3>右プログラミング画面で青矢印の右側を選択して削除してください。</h3>\n",
        kBlankLine,
        kRunLine,
        "<p>BGM再生を辞めました。</p>\n",
        kLoadSoundParagraph,
        kPlaySoundParagraph,
        kBlankLine,
        kHomeLine,
    });
}
