#pragma once

#include "ShownToModules.h"

#include <initializer_list>
#include <string>
#include <string_view>

/// Every text that the compiler and the runtime show to the learner, in one place. "%s" and "%d"
/// stand for the values that Messages::Fill puts in, in order; "%%" is a "%".
namespace hsp::Messages {

// Compile errors.
inline constexpr std::string_view kUnclosedString = "文字列が「\"」で閉じられていません";
inline constexpr std::string_view kUnclosedMultilineString = "複数行の文字列が「\"}」で閉じられていません";
inline constexpr std::string_view kContinuationAtEnd = "行の最後の「\\」の次に、つなぐ行がありません";
inline constexpr std::string_view kBadCharLiteral = "文字の定数「'」が正しくありません";
inline constexpr std::string_view kBadCharacter = "使えない文字があります";
inline constexpr std::string_view kUnknownCommand = "命令「%s」が見つかりません";
inline constexpr std::string_view kNotYetCommand = "命令「%s」はまだ使えません";
inline constexpr std::string_view kNotYetFunction = "関数「%s」はまだ使えません";
inline constexpr std::string_view kNotYetSysVar = "システム変数「%s」はまだ使えません";
inline constexpr std::string_view kNotAValue = "「%s」は命令なので式の中では使えません";
inline constexpr std::string_view kFunctionNeedsParen = "関数「%s」の後に「(」がありません";
inline constexpr std::string_view kTooManyIndexes = "配列の次元は 4 つまでです";
inline constexpr std::string_view kTooManyTokens = "行が長すぎます（マクロを展開しすぎています）";
inline constexpr std::string_view kNotACommand = "「%s」は命令として使えません";
inline constexpr std::string_view kSyntax = "文法が間違っています";
inline constexpr std::string_view kUnexpected = "「%s」がここにあるのは間違いです";
inline constexpr std::string_view kExpressionExpected = "式がありません";
inline constexpr std::string_view kCloseParenExpected = "「)」が足りません";
inline constexpr std::string_view kTooComplex = "式が複雑すぎます";
inline constexpr std::string_view kArgCountExact = "命令「%s」のパラメータは %d 個です";
inline constexpr std::string_view kArgCountRange = "命令「%s」のパラメータは %d 個から %d 個までです";
inline constexpr std::string_view kFuncArgCountExact = "関数「%s」のパラメータは %d 個です";
inline constexpr std::string_view kFuncArgCountRange = "関数「%s」のパラメータは %d 個から %d 個までです";
inline constexpr std::string_view kVariableExpected = "命令「%s」の %d 番目のパラメータには変数を書いてください";
inline constexpr std::string_view kArgumentMissing = "命令「%s」の %d 番目のパラメータは省略できません";
inline constexpr std::string_view kFuncVariableExpected = "関数「%s」の %d 番目のパラメータには変数を書いてください";
inline constexpr std::string_view kFuncArgumentMissing = "関数「%s」の %d 番目のパラメータは省略できません";
inline constexpr std::string_view kLabelExpected = "「*」で始まるラベル名を書いてください";
inline constexpr std::string_view kLabelMissing = "ラベル「*%s」が見つかりません";
inline constexpr std::string_view kLabelDuplicate = "ラベル「*%s」が二つあります";
inline constexpr std::string_view kUnknownTypeName = "型の名前「%s」はありません（label、str、double、int、struct、comobj のどれかです）";
inline constexpr std::string_view kMrefTarget = "命令「mref」の 1 番目のパラメータには、添字のない変数を書いてください（関数のパラメータはできません）";
inline constexpr std::string_view kMrefNumber = "命令「mref」の 2 番目のパラメータには番号を数で書いてください（0 から 7 は関数のパラメータ、64 は stat、65 は refstr）";
inline constexpr std::string_view kMrefRawMemory = "「mref」の番号 %s は使えません。画面や処理系のメモリをじかに変数にする形は、この処理系にはありません（使えるのは 0 から 7 の関数のパラメータ、64 の stat、65 の refstr です）";
inline constexpr std::string_view kMrefUnknownNumber = "「mref」の番号 %s は使えません（使えるのは 0 から 7 の関数のパラメータ、64 の stat、65 の refstr です）";
inline constexpr std::string_view kMrefNoParameter = "「mref」の番号 %s のパラメータがありません（この関数のパラメータは %s 個です）";
inline constexpr std::string_view kMrefOutsideFunction = "「mref」の番号 %s は関数のパラメータの番号です。#deffunc や #defcfunc の中で使ってください";
inline constexpr std::string_view kDupTarget = "命令「dup」の 1 番目のパラメータには、添字のない変数を書いてください（関数のパラメータはできません）";
inline constexpr std::string_view kLocalFunction = "「%s」はモジュール「%s」の中でしか使えません（local で定義されています）";
inline constexpr std::string_view kJumpToPlainName = "「%s」はラベルではありません（ラベルなら「*%s」と書いてください）";
inline constexpr std::string_view kOnNeedsJump = "「on」の後の式の次に「goto」か「gosub」を書いてください";
inline constexpr std::string_view kUnclosedBrace = "「{」に対応する「}」がありません";
inline constexpr std::string_view kStrayBrace = "「}」に対応する「{」がありません";
inline constexpr std::string_view kElseWithoutIf = "「else」に対応する「if」がありません";
inline constexpr std::string_view kRepeatWithoutLoop = "「%s」に対応する「%s」がありません";
inline constexpr std::string_view kEndWithoutStart = "「%s」に対応する「%s」がありません";
inline constexpr std::string_view kOutsideLoop = "「%s」はループの中でしか使えません";
inline constexpr std::string_view kBraceBeforeLoop = "「%s」の前に、開いた「{」を「}」で閉じてください";
inline constexpr std::string_view kAssignExpected = "「=」がありません";
inline constexpr std::string_view kSystemVariable = "システム変数「%s」には代入できません";
inline constexpr std::string_view kIncludeMissing = "ファイル「%s」が見つかりません";
inline constexpr std::string_view kIncludeTooDeep = "#include の入れ子が深すぎます";
inline constexpr std::string_view kUnknownDirective = "プリプロセッサ命令「#%s」は使えません";
inline constexpr std::string_view kNoDll = "「#%s」による外部 DLL の呼び出しはできません";
inline constexpr std::string_view kBadDirective = "「#%s」の書き方が間違っています";
inline constexpr std::string_view kMacroParamOrder = "マクロ「%s」のパラメータは %%1、%%2 … の順に「,」で区切って書いてください";
inline constexpr std::string_view kMacroNoSuchParam = "マクロ「%s」にパラメータ %%%s はありません";
inline constexpr std::string_view kMacroNeedsParen = "マクロ「%s」は関数のように「(」と「)」でパラメータを囲んでください";
inline constexpr std::string_view kMacroUnclosed = "マクロ「%s」の「(」に対応する「)」がありません";
inline constexpr std::string_view kMacroTooManyArgs = "マクロ「%s」のパラメータは %s 個までです";
inline constexpr std::string_view kMacroUnknownCode = "マクロ「%s」の「%%%s」は使えません（%%t %%i %%n %%s %%o %%p %%c が使えます）";
inline constexpr std::string_view kMacroStackEmpty = "マクロ「%s」の「%%%s」で取り出すものがありません（タグ「%s」に %%i か %%s で積まれていません）";
inline constexpr std::string_view kMacroStackLeft = "マクロのタグ「%s」に積んだものが取り出されないまま終わりました（対になるマクロがありません）";
inline constexpr std::string_view kInMacro = "（マクロ「%s」を展開したところ）";
inline constexpr std::string_view kMacroTooDeep = "マクロ「%s」の展開が深すぎます";
inline constexpr std::string_view kNameInUse = "「%s」は予約語かすでに使われている名前です";
inline constexpr std::string_view kConstExpression = "#const の値は定数の式にしてください";
inline constexpr std::string_view kBadCmdId = "#cmd の番号 %d の 3D 命令はありません";
inline constexpr std::string_view kBadRuntimeName = "#runtime にはフォルダを含まないファイル名を書いてください";
inline constexpr std::string_view kBadParamType = "パラメータの型「%s」は使えません";
inline constexpr std::string_view kFunctionUndefined = "関数「%s」の中身が定義されていません";
inline constexpr std::string_view kNestedFunction = "#deffunc の中では #module を使えません";
inline constexpr std::string_view kModuleOnly = "「#%s」は #module の中で使ってください";
inline constexpr std::string_view kModuleMissing = "モジュール「%s」が見つかりません";
inline constexpr std::string_view kThismodOutside = "「thismod」はモジュールの命令（#modfunc など）の中でしか使えません";
inline constexpr std::string_view kGlobalWithoutModule = "#global に対応する #module がありません";
inline constexpr std::string_view kIfdefUnbalanced = "#if と #endif の数が合いません";
inline constexpr std::string_view kSourceNotText = "ソースファイルがテキストではありません";
inline constexpr std::string_view kSourceTooLarge = "ソースファイル「%s」は %s バイトあり、大きすぎます（ソースは合わせて %s バイトまでです）";
inline constexpr std::string_view kSourceMissing = "ソースファイル「%s」を読み込めません";
inline constexpr std::string_view kTooManyErrors = "エラーが多すぎるため、コンパイルを中止しました";
inline constexpr std::string_view kObjectNotWritten = "オブジェクトファイル「%s」を書き込めません";
inline constexpr std::string_view kDivisionByZero = "0 で割り算をしています";
inline constexpr std::string_view kStringOperator = "この演算子は文字列には使えません";
inline constexpr std::string_view kIncludeNotScript = "「%s」はスクリプトのファイルではありません";
inline constexpr std::string_view kUnclosedComment = "コメント「/*」が「*/」で閉じられていません";
inline constexpr std::string_view kMacroTooMuch = "マクロの展開が多すぎます（#define の中身が何倍にも増えていませんか）";
inline constexpr std::string_view kOutOfMemory = "メモリが足りません";
inline constexpr std::string_view kProgramTooLarge = "プログラムが大きすぎます（この行で、実行できる大きさを超えました）";
inline constexpr std::string_view kTextNotCp932 = "文字列に Shift_JIS で表せない文字があります（UTF-8 の文字列を使うには #include \"hsp3utf.as\" を書いてください）";
inline constexpr std::string_view kEnumOverflow = "#enum の値が 2147483647 を超えます";

// Runtime errors.
inline constexpr std::string_view kRtArrayRange = "配列の要素「%s」が範囲外です（要素数を超えています）";
inline constexpr std::string_view kRtNegativeIndex = "配列の要素番号「%s」がマイナスです";
inline constexpr std::string_view kRtArrayTooLarge = "配列「%s」の要素が多すぎます";
inline constexpr std::string_view kRtDivisionByZero = "0 で割り算をしました";
inline constexpr std::string_view kRtStringOperator = "この演算子は文字列には使えません";
inline constexpr std::string_view kRtFileMissing = "ファイル「%s」が見つかりません";
inline constexpr std::string_view kRtStackOverflow = "サブルーチンの呼び出しが深すぎます（gosub か命令の呼び出しが戻っていません）";
inline constexpr std::string_view kRtLoopOverflow = "ループの入れ子が深すぎます";
inline constexpr std::string_view kRtReturnWithoutGosub = "「return」に対応する「gosub」がありません";
inline constexpr std::string_view kRtLoopNotRunning = "ループの外で「%s」が実行されました（goto でループの中に入っていませんか）";
inline constexpr std::string_view kRtBadParameter = "パラメータの値が正しくありません";
inline constexpr std::string_view kRtParamOmitted = "変数のパラメータが省略されています";
inline constexpr std::string_view kRtTooManyLoops = "式の計算が深すぎます";
inline constexpr std::string_view kRtE3dFailed = "3D 命令「%s」が失敗しました : %s";
inline constexpr std::string_view kRtE3dUnavailable = "3D 命令「%s」はこの実行環境では使えません";
inline constexpr std::string_view kRtNotAnInstance = "モジュール型変数ではありません（newmod で作った要素を渡してください）";
inline constexpr std::string_view kRtModuleMismatch = "モジュール型変数とほかの型の値は混ぜられません";
inline constexpr std::string_view kRtLabelMismatch = "ラベル型変数とほかの型の値は混ぜられません";
inline constexpr std::string_view kRtNotALabel = "ラベルではない値へは飛べません（「*」で始まるラベルかラベル型変数を書いてください）";
inline constexpr std::string_view kRtBadTypeCode = "型の番号 %s の変数は作れません（1 ラベル、2 文字列、3 実数、4 整数、5 モジュール型です）";
inline constexpr std::string_view kRtAssertion = "assert の式が 0 になりました（成り立つはずの条件が成り立っていません）";
inline constexpr std::string_view kRtDupSource = "dup の元にできるのはプログラムの変数と関数の local だけです（モジュールのメンバ変数はできません）";
inline constexpr std::string_view kRtEmptyLabel = "ラベルが入っていないラベル型変数へ飛ぼうとしました";
inline constexpr std::string_view kRtTestFrameTimeout = "テストモードで %s 秒たってもフレームが終わりません（redraw 1、await、wait か E3DPresent を通っていますか）";
inline constexpr std::string_view kRtNeverWaits = "%s 秒のあいだ await、wait、E3DWaitbyFPS、stop のどれも通らなかったので、ページが固まらないよう止めました（くり返しの中に await 16 などを入れてください）";
inline constexpr std::string_view kRtNoWindow = "ウィンドウを開けません（画面がありません）";
inline constexpr std::string_view kRtWindowModuleMissing = "ウィンドウを開けません（ランタイムのフォルダにある「%s」を読み込めません：%s）";
inline constexpr std::string_view kRtWindowModuleVersion = "ウィンドウを開けません（「%s」がこのランタイムと別の版です。インストールし直してください）";
inline constexpr std::string_view kRtProgramFolderUnknown = "ランタイムのフォルダが分かりません";
inline constexpr std::string_view kRtObjectMissing = "オブジェクトファイル「%s」を読み込めません";
inline constexpr std::string_view kRtObjectForeign = "「%s」はこのランタイムのオブジェクトファイルではありません";
inline constexpr std::string_view kRtObjectVersion = "オブジェクトファイル「%s」の版が違います（コンパイルし直してください）";
inline constexpr std::string_view kRtObjectDamaged = "オブジェクトファイル「%s」が壊れています（コンパイルし直してください）";
inline constexpr std::string_view kRtAttachmentDamaged = "実行ファイルに付いたデータが壊れています";
inline constexpr std::string_view kRtErrorTitle = "エラー";
/// The labels of a runtime message, between the script's line and the message.
inline constexpr std::string_view kRtErrorLabel = "実行時エラー";
inline constexpr std::string_view kRtWarningLabel = "警告";
inline constexpr std::string_view kRtOutOfMemory = "メモリが足りません";
inline constexpr std::string_view kRtCodeDamaged = "プログラムのコードが壊れています（コンパイルし直してください）";

// Runtime errors of the standard commands (windows, objects, notes, memory, files).
inline constexpr std::string_view kRtMemoryRange = "変数「%s」のメモリの外です（%s バイト目から %s バイト。変数は %s バイトです）";
inline constexpr std::string_view kRtNotString = "変数「%s」は文字列型ではありません";
inline constexpr std::string_view kRtMemoryNotString = "「%s」で大きさを変えられるのは文字列型の変数だけです";
inline constexpr std::string_view kRtNoteNotSelected = "「%s」の前に、notesel で変数を選んでください";
inline constexpr std::string_view kRtFileNotWritten = "ファイル「%s」に書き込めません";
inline constexpr std::string_view kRtFolderNotChanged = "フォルダ「%s」に移動できません";
inline constexpr std::string_view kRtFolderNotMade = "フォルダ「%s」を作れません";
inline constexpr std::string_view kRtFileNotDeleted = "ファイル「%s」を削除できません";
inline constexpr std::string_view kRtFileNotCopied = "ファイル「%s」を「%s」にコピーできません";
inline constexpr std::string_view kRtImageNotRead = "画像ファイル「%s」を読み込めません（BMP、PNG、JPEG が使えます）";
inline constexpr std::string_view kRtScreenMissing = "ウィンドウ ID %s の画面はまだ作られていません";
inline constexpr std::string_view kRtScreenId = "ウィンドウ ID %s は使えません（0 から %s までです）";
inline constexpr std::string_view kRtScreenSize = "画面の大きさ %s × %s は使えません（1 から %s までです）";
inline constexpr std::string_view kRtNotAWindow = "ウィンドウ ID %s はウィンドウではないので「%s」は使えません";
inline constexpr std::string_view kRtObjectId = "オブジェクト ID %s はありません";
inline constexpr std::string_view kRtTooManyObjects = "オブジェクトが多すぎます（1 つのウィンドウに %s 個までです）";
inline constexpr std::string_view kRtFilesLocked = "命令「%s」はここではファイルを変えられません";
inline constexpr std::string_view kRtNoFileChooser = "ファイルを選ぶ画面は、ウィンドウを出さない実行では開きません（選ばれなかったものとして stat は 0 です）";
inline constexpr std::string_view kRtNotYet = "命令「%s」の%s はまだ使えません";
/// A command the interpreter carries out itself, handed to the host all the same.
inline constexpr std::string_view kRtNotOnTheHost = "命令「%s」はこのランタイムのホストでは動きません";
inline constexpr std::string_view kRtPaletteCode = "パレット番号 %s は使えません（0 から 255 までです）";
inline constexpr std::string_view kRtModeRange = "「%s」の%s %s は使えません（%s から %s までです）";
inline constexpr std::string_view kRtNotNumber = "変数「%s」は数値型ではありません";
inline constexpr std::string_view kRtSortDimensions = "変数「%s」は 2 次元以上の配列なので「%s」で並べ替えられません";
inline constexpr std::string_view kRtSortgetBeforeSort = "「sortget」の前に、sortval、sortstr か sortnote で並べ替えてください";
inline constexpr std::string_view kRtSortgetIndex = "sortget の番号 %s は範囲外です（並べ替えたのは %s 個です）";

/// The text with each "%s" / "%d" replaced by the next value (MessageFill::Fill's rule).
HSP_SHOWN_TO_MODULES std::string Fill(std::string_view text, std::initializer_list<std::string_view> values);

} // namespace hsp::Messages
