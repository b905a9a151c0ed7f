#pragma once

// Every text of the application shell that the learner sees, other than the rows of the
// menu, toolbar and command tables in CommandTable.h.

/// The window title that follows the document's name.
inline constexpr char kWindowTitle[] = "MorsiloStudio for HSP 0.5";
/// Between the document's name and the window title.
inline constexpr char kTitleSeparator[] = " - ";
/// The name of a document that has never been given one.
inline constexpr char kUntitled[] = "無題";
/// The status bar's message pane when nothing else is to be said.
inline constexpr char kIdleMessage[] = "レディ";
/// The lock-key indicators of the status bar, in their order.
inline constexpr char kIndicatorCaps[] = "CAP";
inline constexpr char kIndicatorNum[] = "NUM";
inline constexpr char kIndicatorScroll[] = "SCRL";

/// Asked, with 保存 / 破棄 / キャンセル, before New, Open or closing the window lets a changed
/// script go.
inline constexpr char kSaveQuestion[] = "スクリプトが変更されています。保存しますか？";
/// Asked at start when an instance that ended without saving left its work.
inline constexpr char kRecoveryQuestion[] = "前回、保存されずに終了した作業があります。復元しますか？";
/// Shown once at start-up when the tutorial's pages cannot be written; %s is the folder.
inline constexpr char kPagesNotWritable[] =
    "チュートリアルのページを書き込めるフォルダがないため、左の画面にページを表示できません。\n"
    "書き込めなかったフォルダ: %s\n"
    "ホーム フォルダ (HOME) があり、書き込めることを確かめてから、もう一度起動してください。";

/// Shown after the document type's registration has been removed.
inline constexpr char kUnregistered[] = "レジストリを削除しました。";

/// The About dialog.
inline constexpr char kAboutCaption[] = "バージョン情報 MorsiloStudio";
inline constexpr char kAboutVersion[] = "MorsiloStudio for HSP, Version 0.5";
inline constexpr char kAboutSecondLine[] = "3D ゲームづくりのプログラミング入門ツール";
inline constexpr char kAboutOk[] = "OK";

/// The title of the program's own help window, when the page names none.
inline constexpr char kHelpCaption[] = "MorsiloStudio ヘルプ";

/// The document type as the desktop shows it.
inline constexpr char kDocumentTypeName[] = "MorsiloStudio Files";
/// What the program says of itself in desktop entries.
inline constexpr char kProgramComment[] = "プログラミング入門ツール";

/// The recovery folder is not this user's own folder (a link, or another user's); %s is it.
inline constexpr char kRecoveryFolderNotOwn[] =
    "復元用のフォルダ「%s」は、このユーザーが作ったフォルダではありません（リンクか、ほかのユーザーのフォルダです）";
/// The recovery file cannot be written there; the marks are the folder and the reason.
inline constexpr char kRecoveryFolderNotWritable[] = "復元用のフォルダ「%s」に書き込めません（%s）";
/// Said once when the work cannot be kept for recovery; %s is why.
inline constexpr char kRecoveryNotKept[] =
    "作業の控え（復元用のファイル）を書き込めません。プログラムが異常終了すると、保存していない作業は失われます。"
    "こまめに保存してください。\n%s";
/// A recovery file that cannot be read; the marks are the reason and where the file was moved.
inline constexpr char kRecoveryDamagedKept[] =
    "前回の作業を復元できませんでした（%s）。\nファイルは次の場所に移して残してあります: %s";
/// Why a recovery file that is no work file at all cannot be restored.
inline constexpr char kRecoveryReasonNotWorkFile[] = "MorsiloStudio の作業ファイルの形式ではありません";
/// The same when the file could not be moved; %s is where it stays.
inline constexpr char kRecoveryDamagedLeft[] =
    "前回の作業を復元できませんでした（%s）。\nファイルはそのまま残してあります: %s";

/// Why a save failed, in the message "ファイルを保存できません: <path>（<reason>）".
/// A script saved as HSP has a character that Shift_JIS cannot hold; %s is its line.
inline constexpr char kSaveReasonNotShiftJis[] = "%s 行目に Shift_JIS で書けない文字があります";

/// The file dialogs: their captions and the file types they offer.
inline constexpr char kOpenCaption[] = "開く";
inline constexpr char kSaveAsCaption[] = "名前を付けて保存";
inline constexpr char kWorkFileFilter[] = "MorsiloStudio Files (*.mrsd)";
inline constexpr char kHspScriptFilter[] = "HSPスクリプト (*.hsp)";
/// The status bar after a file command; %s is the file.
inline constexpr char kOpenedStatus[] = "開きました: %s";
inline constexpr char kSavedStatus[] = "保存しました: %s";
inline constexpr char kExportedStatus[] = "HSPスクリプトを書き出しました: %s";
inline constexpr char kRecoveredStatus[] = "前回の作業を復元しました";
/// The status text of an entry of the recent-file list.
inline constexpr char kRecentFileStatus[] = "この作業ファイルを開く";
