#pragma once

// Every text of the programming pane that the learner sees.

/// Context menu item that cuts the selection.
inline constexpr char kMenuCut[] = "切り取り";
/// Context menu item that copies the selection.
inline constexpr char kMenuCopy[] = "コピー";
/// Context menu item that pastes the clipboard.
inline constexpr char kMenuPaste[] = "貼り付け";
/// Context menu item that explains the command under the point.
inline constexpr char kMenuCommandHelp[] = "この命令のヘルプ";

/// A paste refused because the script would grow past the editor's limit: the marks are the
/// limit, the characters pasted and those the script could still take.
inline constexpr char kPasteTooLong[] =
    "貼り付けられませんでした。スクリプトは %s 文字までです。貼り付けようとした文字は %s 文字で、"
    "いまのスクリプトにはあと %s 文字しか入りません。";

/// Where the caret is, for the status bar: the line, then the column, both from 1.
inline constexpr char kCaretPosition[] = "行 %s, 列 %s";

/// The find bar under the editor.
inline constexpr char kFindLabel[] = "検索:";
inline constexpr char kFindPlaceholder[] = "探す文字列";
inline constexpr char kFindNext[] = "次へ";
inline constexpr char kFindPrevious[] = "前へ";
inline constexpr char kFindMatchCase[] = "大文字と小文字を区別";
inline constexpr char kFindClose[] = "閉じる (Esc)";
/// %s: the text searched for.
inline constexpr char kFindNotFound[] = "「%s」は見つかりません";
inline constexpr char kFindWrappedToTop[] = "最後まで探したので、先頭から探しました";
inline constexpr char kFindWrappedToBottom[] = "先頭まで探したので、最後から探しました";

/// The help window of a command.
inline constexpr char kHelpWindowTitle[] = "命令のヘルプ";
inline constexpr char kHelpClose[] = "閉じる";
inline constexpr char kHelpParameters[] = "パラメータ";
inline constexpr char kHelpNoParameters[] = "パラメータはありません。";
/// What a name is, shown beside it.
inline constexpr char kHelpKindKeyword[] = "命令（プログラムの流れ）";
inline constexpr char kHelpKindCommand[] = "命令";
inline constexpr char kHelpKindFunction[] = "関数";
inline constexpr char kHelpKindSystemVariable[] = "システム変数";
inline constexpr char kHelpKindCommand3D[] = "3D 命令";
/// The caret stands on no name.
inline constexpr char kHelpNoWord[] =
    "命令や関数の名前の上にカーソルを置いてから、F1 キーを押してください（右クリックのメニューからも開けます）。";
/// A name the language knows but this help does not explain yet, then what it is.
inline constexpr char kHelpNotWritten[] =
    "「%s」は使える%sですが、ごめんなさい、このヘルプにはまだ説明がありません。";
/// %s: a standard name of HSP3 that our toolchain cannot run yet.
inline constexpr char kHelpNotYetAvailable[] =
    "「%s」は HSP3 にある名前ですが、このツールではまだ使えません。ほかの命令で書けないか考えてみてください。";
/// %s: a name that is none of the language's.
inline constexpr char kHelpUnknownName[] =
    "「%s」は HSP3 の命令や関数ではありません。スクリプトの中で作った変数や命令の名前か、"
    "つづりがちがう名前かもしれません。命令の名前なら、色がつくまでつづりを確かめてみてください。";

/// Context menu item (and HSP menu item) that compares the script with the model answer.
inline constexpr char kMenuCompareWithAnswer[] = "お手本と比べる";

/// Status text when the script is the answer after the step.
inline constexpr char kStatusStepDone[] = "できました。左のページのリンクで次へ進みましょう。";
/// Status text when lines were added or are missing; %s is the line, counted from 1.
inline constexpr char kStatusDrift[] =
    "%s行目あたりがお手本とずれています。矢印の位置が合わなくなります。（HSP → お手本と比べる）";

/// The comparison dialog.
inline constexpr char kCompareTitle[] = "お手本と比べる";
inline constexpr char kCompareScriptColumn[] = "あなたのスクリプト";
inline constexpr char kCompareAnswerColumn[] = "お手本";
inline constexpr char kCompareNumberColumn[] = "行";
inline constexpr char kCompareLegend[] =
    "左があなたのスクリプト、右がお手本です。色の意味：だいだい色＝お手本にない行、"
    "水色＝足りない行、黄色＝中身がちがう行。";
inline constexpr char kCompareSame[] = "お手本と同じです。";
/// %s is the first line of the script that differs, counted from 1.
inline constexpr char kCompareFirstDifference[] = "%s行目からちがいがあります。";
inline constexpr char kCompareCopy[] = "お手本をコピー";
inline constexpr char kCompareClose[] = "閉じる";
/// Status text once the answer is on the clipboard.
inline constexpr char kCompareCopied[] =
    "お手本の全体をクリップボードにコピーしました。貼り付けると、スクリプト全体がお手本になります。";
/// The status bar once the whole answer is on the clipboard: a paste at the arrow would bring
/// all of it, not the step's code.
inline constexpr char kStatusAnswerOnClipboard[] =
    "クリップボードにはお手本の全体が入っています。手順のコードは 編集 → この手順のコードをコピー でコピーし直せます";
