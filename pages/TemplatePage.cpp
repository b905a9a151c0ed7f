#include "pages/TemplatePage.h"

#include "model/SnippetCatalogue.h"
#include "pages/PageFile.h"

using namespace Pages;

std::string ComposeTemplatePage()
{
    std::string block(kRedBlockTag);
    block += SnippetCatalogue::Text(StepKinds::Text::Template);
    block += kBlockEnd;
    const PageBody body{
        "<h1>スクリプトの型となるテンプレートを書きます。</h1>",
        "<h3>この左画面でクリックすれば以下の赤字のスクリプトがコピーされるので、右プログラミング画面の1行目の赤矢印の右側へ貼り付けてください。</h3>\n",
        Piece::Verbatim(block),
        kBlankLine,
        "<p>どのゲームもこの型から始まります。これから追加する機能のスクリプトは、すべてこの型の中に貼り付けていきます。</p>\n",
        "<p>「#include \"e3dhsp3.as\"」で、「E3D」で始まる3Dの命令を使えるようにします。</p>\n",
        "<p>「#module」～「#global」の間では、1秒間に決まった回数だけ画面を描き直すための命令「waitbyfps」を作っています。</p>\n",
        "<p>「screen 0, 640, 480, 1」で横640、縦480の大きさのウィンドウを作り、「E3DInit」で3Dの描画を始める準備をします。</p>\n",
        "<p>「*main」から「goto *main」までが、ゲームの画面を1コマ描くたびに繰り返されるメインループです。<br>「E3DGetKeyboardState」でキーボードの状態を読み、「E3DSetCameraPos」と「E3DSetCameraDeg」でカメラの位置と向きを決め、「E3DBeginScene」～「E3DEndScene」の間で3Dのオブジェクトを描き、「E3DPresent」で画面に映します。</p>\n",
        "<p>「*bye」の「E3DBye」で3Dの後片付けをして、「end」でプログラムを終わります。</p>\n",
        kRunLine,
        "<p>何もない3Dの画面のウィンドウが開けば、テンプレートは正しく書けています。</p>\n",
        kBlankLine,
        "<h3>貼り付けて実行できたら<a href=\"index.html\">ホーム</a>へ戻って、オブジェクトを追加しましょう。</h3>\n",
    };
    std::string bytes;
    EncodePage(ComposePage(body), bytes);
    return bytes;
}
