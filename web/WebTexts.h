#pragma once

/// The texts that only the browser's face shows: what a browser can refuse that a desktop
/// cannot (storage, files, the clipboard's permission).
namespace WebTexts {

/// The next visit finds work that the browser kept.
inline constexpr char kRestoreQuestion[] = "前回の作業を復元しますか？";
inline constexpr char kYes[] = "はい";
inline constexpr char kNo[] = "いいえ";
inline constexpr char kOk[] = "OK";
/// The browser's storage is full: the work of this visit is not kept there.
inline constexpr char kStorageFull[] =
    "ブラウザーの保存領域がいっぱいのため、作業を残せませんでした。前に残した作業はそのままです。"
    "「上書き保存」でファイルに保存してください。";
/// The browser keeps nothing (a private window, storage turned off).
inline constexpr char kStorageUnavailable[] =
    "このブラウザーでは作業を自動で残せません（プライベートウィンドウなど）。"
    "作業は「上書き保存」でファイルに保存してください。";
/// A file picked in 開く could not be read at all.
inline constexpr char kFileNotRead[] = "ファイルを読み込めません: %s";
/// The browser refused to write the file.
inline constexpr char kFileNotSaved[] = "ファイルを保存できません: %s（%s）";
/// 書出 wrote the game out as one HTML file, which runs by itself in a browser.
inline constexpr char kGameExported[] = "ゲームを1つのHTMLファイル「%s」に書き出しました。ブラウザーで開くと遊べます。";
/// The game panel: its title, its buttons and how the game is doing.
inline constexpr char kGameTitle[] = "ゲーム";
inline constexpr char kGameStop[] = "停止";
inline constexpr char kGameClose[] = "閉じる";
inline constexpr char kGameRunning[] = "実行中（キーはゲームの画面をクリックしてから）";
inline constexpr char kGameEnded[] = "ゲームが終わりました";
inline constexpr char kGameStopped[] = "停止しました";
inline constexpr char kGameFailed[] = "エラーで止まりました";
/// Another tab of the studio is open: this one keeps its work apart.
inline constexpr char kOtherTab[] = "ほかのタブでも MorsiloStudio が開いています。このタブの作業は別に残します。";
/// A tap on the step's arrows, on a device without a keyboard: the step's code goes in there.
inline constexpr char kPasteHere[] = "ここに貼り付け";
/// A tap on a blue step's arrows: its lines go.
inline constexpr char kDeleteLines[] = "この行を削除";
/// The panes' tabs where the screen is too narrow for both side by side.
inline constexpr char kTutorialTab[] = "チュートリアル";
inline constexpr char kScriptTab[] = "スクリプト";
/// The tip of a menu item the browser cannot carry out (ending the program, the desktop's
/// registration, a program file).
inline constexpr char kNotInBrowser[] = "ブラウザーではこの操作はできません。";

} // namespace WebTexts
