#pragma once

#include "platform/MessageFill.h"

#include <string>
#include <string_view>

/// The texts that the compile and build commands show, and the one helper that fills them in.
namespace HspTexts {

/// The compiler library is missing or incomplete; %s is its full path.
inline constexpr std::string_view kLibraryNotFound = "%s not found.";
/// The caption of the box that lists the mistakes the compiler or the running game found.
inline constexpr std::string_view kScriptErrorTitle = "スクリプトにエラーがあります";
/// Follows the line number of a mistake, before its message: "40行目: ...".
inline constexpr std::string_view kLineLabel = "行目: ";
/// The last line of a long list of mistakes; %d is how many are not shown.
inline constexpr std::string_view kMoreErrors = "ほかに %d 件のエラーがあります";
/// The compiler failed and gave no reason.
inline constexpr std::string_view kCompileFailedWithoutReason =
    "コンパイルできませんでした（コンパイラーから理由が返りませんでした）。";
/// The first line of the box when the executable could not be built; the library's reasons follow.
inline constexpr std::string_view kBuildFailed = "実行ファイルを作成できませんでした。";
/// The list of the files to pack could be written neither beside the program nor in the
/// working folder (a full disk, folders that take no file).
inline constexpr std::string_view kPackListNotWritten =
    "実行ファイルに入れるファイルの一覧「hsptmp.dpm」を書き込めなかったため、実行ファイルを作成しませんでした。"
    "ディスクの空きと、フォルダに書き込めることを確かめてください。";
/// The runtime could not be started.
inline constexpr std::string_view kRuntimeMissing = "Runtime executable file missing.";
/// The executable was built; its full path follows on a second line.
inline constexpr std::string_view kExecutableBuilt = "実行ファイル「hsptmp.exe」を作成しました";
/// The button of that box that shows the executable's folder on the desktop.
inline constexpr std::string_view kOpenFolder = "フォルダを開く";
/// The desktop could not show that folder; the folder follows on the next line.
inline constexpr std::string_view kFolderNotOpened =
    "フォルダを開けませんでした。ファイル マネージャーが見つからないか、起動できませんでした。\n"
    "作成した実行ファイルは次のフォルダにあります:";
/// The script holds a character that Shift_JIS lacks; %d is its line, counted from 1.
inline constexpr std::string_view kCharacterNotCp932 =
    "%d 行目に Shift_JIS で表せない文字があるため、コンパイルしませんでした。"
    "その文字を消すか書き換えてから、もう一度実行してください。";
/// The temporary source file could not be written.
inline constexpr std::string_view kSourceNotSaved =
    "ソースファイル「hsptmp」を書き込めなかったため、コンパイルしませんでした。";

/// The script names a runtime with #runtime that is not one of ours; %s is the name. The
/// game runs, or is built, on the default runtime instead.
inline constexpr std::string_view kRuntimeNotOursRun =
    "#runtime で指定された「%s」は MorsiloStudio のランタイムではないため、代わりに hsp3 で実行します。";
inline constexpr std::string_view kRuntimeNotOursBuild =
    "#runtime で指定された「%s」は MorsiloStudio のランタイムではないため、代わりに hsp3 で実行ファイルを作成しました。";

/// A command failed on something unforeseen (the memory ran out); the script is kept.
inline constexpr std::string_view kCommandFailedUnexpectedly =
    "メモリが足りないなどの理由でコマンドを続けられませんでした。スクリプトはそのままです。";

/// The box shown while a command takes long, and its button.
inline constexpr std::string_view kCompiling = "コンパイルしています。しばらくお待ちください。";
inline constexpr std::string_view kCancelCompile = "キャンセル";
/// The status text after the learner cancelled a command.
inline constexpr std::string_view kCompileCancelled = "コンパイルを取り消しました。スクリプトはそのままです。";

/// The text with its "%s" or "%d" replaced by value (MessageFill::Fill's rule).
inline std::string FillIn(std::string_view text, std::string_view value)
{
    return MessageFill::Fill(text, {value});
}

} // namespace HspTexts
