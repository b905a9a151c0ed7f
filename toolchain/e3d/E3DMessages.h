#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

/// Every text that the 3D layer and the sound bank give the learner, in one place. A message
/// names the file (with the line of the file where one is at fault) or the model it is about;
/// the runtime adds the script's line and the command.
namespace e3d::Messages {

// Files named by the script.
inline constexpr std::string_view kFileMissing = "ファイル「%s」が見つかりません";
inline constexpr std::string_view kFileUnreadable = "ファイル「%s」を読み込めません";
inline constexpr std::string_view kFileEmpty = "ファイル「%s」は空です";
/// What is wrong inside a file, and the line of the file where it is.
inline constexpr std::string_view kInFileAtLine = "ファイル「%s」の %s 行目 : %s";
/// What is wrong with a file as a whole.
inline constexpr std::string_view kInFile = "ファイル「%s」 : %s";
inline constexpr std::string_view kBadScale = "倍率は正の数にしてください";

// Models (.mqo, .sig).
inline constexpr std::string_view kModelTooLarge = "モデルのファイルとしては大きすぎます";
inline constexpr std::string_view kNotMqo = "Metasequoia のファイルではありません（1 行目は「Metasequoia Document」です）";
inline constexpr std::string_view kBadFormatLine = "2 行目は「Format Text Ver 1.0」にしてください";
inline constexpr std::string_view kNotText = "Metasequoia のテキスト形式のファイルしか読めません";
inline constexpr std::string_view kBadVersion = "この版の形式には対応していません";
inline constexpr std::string_view kStrayBrace = "開いていないチャンクを「}」で閉じています";
inline constexpr std::string_view kBadCount = "チャンクの数は整数で書き、その後に「{」を書いてください";
inline constexpr std::string_view kBadMaterial = "材質の行は、名前を「\"」で囲んで始めてください";
inline constexpr std::string_view kBadColour = "col( ) には数を 4 つ書いてください";
inline constexpr std::string_view kBadObject = "Object のチャンクは「Object \"名前\" {」の形で書いてください";
inline constexpr std::string_view kBadVertex = "頂点の行には数を 3 つ書いてください";
inline constexpr std::string_view kBadFace = "面の行には角の数と、その数だけの頂点番号を V( ) に書いてください";
inline constexpr std::string_view kBadIndex = "面が、オブジェクトにない頂点を使っています";
inline constexpr std::string_view kBadMaterialIndex = "M( ) には整数を 1 つ書いてください";
inline constexpr std::string_view kBinary = "バイナリの頂点データには対応していません";
inline constexpr std::string_view kMissingEnd = "チャンクが、数のとおりの所で「}」で閉じられていません";
inline constexpr std::string_view kEarlyEnd = "チャンクが、書かれた数より早く終わっています";
inline constexpr std::string_view kEndOfFile = "チャンクの途中でファイルが終わっています";
inline constexpr std::string_view kNoFaces = "モデルに面がひとつもありません";

// Motions (.qua).
inline constexpr std::string_view kMotionTooLarge = "モーションのファイルとしては大きすぎます";
inline constexpr std::string_view kNotMotion = "モーションのファイルではありません（1 行目は「Qua Motion 1.0」です）";
inline constexpr std::string_view kBadFrames = "frames には 1 から 100000 までの整数を、パーツより前に 1 度だけ書いてください";
inline constexpr std::string_view kNoFrames = "frames の行は、最初の part の行より前に書いてください";
inline constexpr std::string_view kBadPart = "part の行は「part 名前 [parent 名前] [pivot X Y Z]」の形で書いてください";
inline constexpr std::string_view kDuplicatePart = "パーツ「%s」はすでにあります";
inline constexpr std::string_view kUnknownParent = "parent のパーツ「%s」は、この行より上の part の行にありません";
inline constexpr std::string_view kKeyOutsidePart = "key の行は part の行の後に書いてください";
inline constexpr std::string_view kBadKey = "key の行は「key フレーム [rot X Y Z] [move X Y Z]」の形で書いてください";
inline constexpr std::string_view kKeyOrder = "key のフレーム番号は小さい順に、フレーム数より小さく書いてください";
inline constexpr std::string_view kUnknownKeyword = "「%s」はモーションのファイルでは使えない言葉です";
inline constexpr std::string_view kNoParts = "モーションがどのパーツも動かしていません";

// The scene.
inline constexpr std::string_view kUnknownScene = "番号 %s のシーンはありません（E3DInit で受け取った番号を使ってください）";
inline constexpr std::string_view kUnknownModel = "番号 %s のモデルはありません（E3DSigLoad で受け取った番号を使ってください）";
inline constexpr std::string_view kNotGround =
    "番号 %s のモデルは地面ではありません（地面は E3DLoadMQOFileAsGround で読み込んでください）";
inline constexpr std::string_view kUnknownMotion = "番号 %s のモデルに、番号 %s のモーションはありません";
inline constexpr std::string_view kUnknownPart = "番号 %s のモデルに、番号 %s のパーツはありません";
inline constexpr std::string_view kBadNumber = "番号 %s のモデルに渡した数が正しくありません（無限大か非数です）";
inline constexpr std::string_view kBadCameraNumber = "カメラに渡した数が正しくありません（無限大か非数です）";
inline constexpr std::string_view kBadMode = "モードは 0（飛ぶ）か 1（地面を歩く）にしてください（%s になっています）";
inline constexpr std::string_view kRenderOutsideScene = "E3DRender は E3DBeginScene と E3DEndScene の間に書いてください";
inline constexpr std::string_view kEndWithoutBegin = "E3DEndScene の前に E3DBeginScene がありません";

// Sounds.
inline constexpr std::string_view kNotWave = "ファイル「%s」は名前が .wav ですが、WAV（RIFF WAVE）のファイルではありません";
inline constexpr std::string_view kBadBuffer = "バッファの番号は 0 から 1023 までにしてください（%s になっています）";
inline constexpr std::string_view kBadSoundMode = "モードは 0（1 回）、1（くり返し）、2（最初から 1 回）のどれかにしてください（%s になっています）";
inline constexpr std::string_view kNothingLoaded = "番号 %s のバッファには何も読み込まれていません（先に mmload を使ってください）";

/// The text with each "%s" replaced by the next value, left to right (MessageFill::Fill's rule).
std::string Fill(std::string_view text, std::initializer_list<std::string_view> values);
/// Fill with a number for each "%s".
std::string FillNumbers(std::string_view text, std::initializer_list<long long> numbers);

} // namespace e3d::Messages
