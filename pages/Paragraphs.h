#pragma once

#include <string_view>

// Paragraphs that explain the same HSP3 commands on pages of more than one group. A "%d"
// takes the number of the page's object.
namespace Pages {

// The keyboard block: adding it and changing it.
inline constexpr std::string_view kKeybufParagraph = "<p>keybuf は、GetKeyboardState 命令で、セットされます。</p>\n";
inline constexpr std::string_view kUpKeyParagraph =
    "<p>もし「↑」キーが押されたら、「E3DPosForward p1,p2」で、形状データを、現在向いている方向に、p2だけ移動する。<br>[p1]オブジェクト%dである形状データを識別するid<br>[p2]移動距離を指定する。</p>\n";
inline constexpr std::string_view kDownKeyParagraph =
    "<p>もし「↓」キーが押されたら、「E3DPosForward p1,p2」で、形状データを、現在向いている方向に、p2(マイナスの値)だけ後退する。</p>\n";
inline constexpr std::string_view kLeftKeyParagraph =
    "<p>もし「←」キーが押されたら、「E3DRotateY p1,p2」で、形状データを、Ｙ軸に関して、p2度だけ回転します。<br>[p1]オブジェクト%dである形状データを識別するid<br>[p2]回転角度。</p>\n";
inline constexpr std::string_view kRightKeyParagraph =
    "<p>もし「→」キーが押されたら、「E3DRotateY p1,p2」で、形状データを、Ｙ軸に関して、p2度だけ回転します。</p>\n";

// The collision block: adding it and changing it. The loop paragraph also explains the
// ground blocks, and the two sound paragraphs the music block.
inline constexpr std::string_view kLoopParagraph = "<p>「foreach hsid」～「loop」の間を、hsid配列の要素があるだけ繰り返します。</p>\n";
inline constexpr std::string_view kContinueParagraph =
    "<p>「if ( hsid(cnt) == null || hsid(%d) == hsid(cnt) ) : continue」で、hsid配列の要素がない場合と自分自身の場合は、foreach～loop間のループをやり直します。</p>\n";
inline constexpr std::string_view kChkConflict2Paragraph =
    "<p>「E3DChkConflict2 p1,p2,p3,p4,p5,p6」で、２つの形状データの指定したパーツ同士が、衝突しているかどうを判定します。<br>[p1]オブジェクト%dである形状データを識別するid<br>[p2]p1のモデル中のパーツの番号<br>[p3]形状データを識別するid<br>[p4]p3のモデル中のパーツの番号<br>[p5]p1, p3で識別される形状同士が、衝突している場合は１が、衝突していない場合は０がセットされる。<br>[p6]p1が視野外にある場合は、inviewflagに１を、p2が視野外にある場合は、inviewflagに２を、両方とも視野外の場合は、inviewflagに３を、両方とも視野内の場合は、inviewflagに０を代入します。</p>\n";
inline constexpr std::string_view kOverlapParagraph = "<p>もしp5が0でない、つまり重なっている場合。</p>\n";
inline constexpr std::string_view kLoadSoundParagraph =
    "<p>「mmload \"filename\",p1,p2」で、サウンドファイル読み込み。<br>[p1]割り当てるバッファの番号<br>[p2]割り当てるモード。</p>\n";
inline constexpr std::string_view kPlaySoundParagraph = "<p>「mmplay p1」で、サウンド再生します。<br>[p1]再生するバッファの番号</p>\n";
inline constexpr std::string_view kSetPosParagraph = "<p>「E3DSetPos hsid(%d),x,y,z」で、形状データを(x,y,z)に移動します。</p>\n";

// The random-movement block: adding, changing and deleting it.
inline constexpr std::string_view kRandomMoveAddedParagraph =
    "<p>オブジェクト%dをランダムに左右に向かせながら前進移動を追加しました。<br></p>\n";
inline constexpr std::string_view kPosForwardParagraph =
    "<p>「E3DPosForward p1,p2」で、形状データを、現在向いている方向に、p2だけ移動する。<br>[p1]オブジェクト%dである形状データを識別するid<br>[p2]移動距離を指定する。</p>\n";
inline constexpr std::string_view kRandomRotateYParagraph =
    "<p>「E3DRotateY p1,p2」で、形状データを、Ｙ軸に関して、p2度だけ回転します。<br>[p1]オブジェクト%dである形状データを識別するid<br>[p2]回転角度。<br>ここではrnd関数でランダムな-9～9までの値を生成し回転角にします。</p>\n";

} // namespace Pages
