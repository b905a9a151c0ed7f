#pragma once

#include <array>

// The commands of the main window and the rows of its menu and toolbar. No Qt: the browser's
// page builds its menus from these tables too.

/// The commands of the main window; they name the rows of the tables below.
enum class MenuCommand {
    None,
    CompileRun,
    MakeExecutable,
    CompareWithAnswer,
    HelpContents,
    Back,
    Forward,
    Unregister,
    NewFile,
    OpenFile,
    SaveFile,
    SaveFileAs,
    Copy,
    Cut,
    Paste,
    CopyStepCode,
    Undo,
    Redo,
    SelectAll,
    About,
    Exit,
    NextPane,
    PreviousPane,
    ToggleToolBar,
    ToggleStatusBar,
    Find,
    ToggleColouring,
    CommandHelp,
};

/// One command: its menu label and key text, its keys ("Ctrl+Shift+S", "F5", "Shift+Del" as
/// Qt's portable key text writes them; "" for none), and its prompt (status text, a line
/// break, tool tip).
struct CommandRow {
    MenuCommand id;
    const char* label;
    const char* keyText;
    std::array<const char*, 2> keys;
    const char* prompt;
};

inline constexpr const char* kNoKey = "";

inline constexpr std::array<CommandRow, 27> kCommandTable{{
    {MenuCommand::NewFile, "新規作成", "Ctrl+N(&N)", {"Ctrl+N", kNoKey}, "新規にファイルを作成\n新規ファイル"},
    {MenuCommand::OpenFile, "開く(&O)...", "Ctrl+O", {"Ctrl+O", kNoKey}, "保存した作業ファイルを開く\n開く"},
    {MenuCommand::SaveFile, "上書き保存(&S)", "Ctrl+S", {"Ctrl+S", kNoKey},
     "作業中のスクリプトと手順を作業ファイルに保存\n上書き保存"},
    {MenuCommand::SaveFileAs, "名前を付けて保存(&A)...", "Ctrl+Shift+S", {"Ctrl+Shift+S", kNoKey},
     "作業ファイルに名前を付けて保存、またはスクリプトだけを HSP スクリプトとして保存\n名前を付けて保存"},
    {MenuCommand::Exit, "アプリケーションの終了(&X)", "", {kNoKey, kNoKey},
     "アプリケーションを終了し、ファイルの保存を指示\n終了"},
    {MenuCommand::Undo, "元に戻す(&U)", "Ctrl+Z", {"Ctrl+Z", kNoKey}, "直前の操作を元に戻す\n元に戻す"},
    {MenuCommand::Redo, "やり直し(&R)", "Ctrl+Y", {"Ctrl+Y", kNoKey}, "元に戻した操作をやり直す\nやり直し"},
    {MenuCommand::Cut, "切り取り", "Ctrl+X(&T)", {"Ctrl+X", "Shift+Del"},
     "選択範囲を切り取ってクリップボードに保存\n切り取り"},
    {MenuCommand::Copy, "コピー", "Ctrl+C(&C)", {"Ctrl+C", "Ctrl+Ins"},
     "選択範囲をコピーしてクリップボードに保存\nコピー"},
    {MenuCommand::Paste, "貼り付け", "Ctrl+V(&P)", {"Ctrl+V", "Shift+Ins"},
     "クリップボードの内容を貼り付け\n貼り付け"},
    {MenuCommand::CopyStepCode, "この手順のコードをコピー", "", {kNoKey, kNoKey},
     "いま開いているページの手順のコードを、もう一度クリップボードにコピー\nこの手順のコードをコピー"},
    {MenuCommand::SelectAll, "すべて選択(&A)", "Ctrl+A", {"Ctrl+A", kNoKey}, "すべてを選択\nすべて選択"},
    {MenuCommand::Find, "検索", "Ctrl+F(&F)", {"Ctrl+F", kNoKey}, "スクリプトの中の文字列を探す\n検索"},
    {MenuCommand::CompileRun, "コンパイル・実行", "F5", {"F5", kNoKey}, "コンパイルして実行\nコンパイル・実行"},
    {MenuCommand::MakeExecutable, "実行ファイル自動作成", "", {kNoKey, kNoKey}, "現在のソースから実行ファイル作成"},
    {MenuCommand::CompareWithAnswer, "お手本と比べる", "", {kNoKey, kNoKey},
     "スクリプトとお手本を並べて、ちがう行を見る\nお手本と比べる"},
    {MenuCommand::ToggleToolBar, "ツール バー(&T)", "", {kNoKey, kNoKey},
     "ツール バーの 表示/非表示\nツール バーの表示切り替え"},
    {MenuCommand::ToggleStatusBar, "ステータス バー(&S)", "", {kNoKey, kNoKey},
     "ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
    {MenuCommand::ToggleColouring, "色分け表示", "", {kNoKey, kNoKey},
     "命令や文字列などを色分けしてスクリプトを表示\n色分け表示"},
    {MenuCommand::HelpContents, "目次(&H)", "", {kNoKey, kNoKey}, "ヘルプファイルを開きます\nヘルプファイル"},
    {MenuCommand::Unregister, "レジストリの削除(&U)", "", {kNoKey, kNoKey}, "レジストリの削除\nレジストリの削除"},
    {MenuCommand::About, "バージョン情報 MorsiloStudio(&A)...", "", {kNoKey, kNoKey},
     "プログラム情報、バージョン、著作権を表示\nバージョン情報"},
    {MenuCommand::NextPane, "", "", {"F6", kNoKey}, "次のウィンドウに切り替える\n次のペイン"},
    {MenuCommand::PreviousPane, "", "", {"Shift+F6", kNoKey}, "前のウィンドウに切り替える\n前のペイン"},
    // The help of the name at the editor's caret; the editor's menu offers it too.
    {MenuCommand::CommandHelp, "", "", {"F1", kNoKey}, "カーソル位置の命令のヘルプを表示\nこの命令のヘルプ"},
    // Taken so that they reach neither pane; nothing handles them.
    {MenuCommand::Back, "", "", {"Alt+Left", kNoKey}, ""},
    {MenuCommand::Forward, "", "", {"Alt+Right", kNoKey}, ""},
}};

/// True when no two rows of the table name the same command: each command has one action.
constexpr bool HasUniqueCommands(const std::array<CommandRow, kCommandTable.size()>& table)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            if (table[i].id == table[j].id)
                return false;
    return true;
}
static_assert(HasUniqueCommands(kCommandTable), "two rows of the command table name the same command");

/// One row of the main menu: the menu it belongs to and its command (none: a separator).
struct MenuRow {
    const char* menu;
    MenuCommand id;
};

inline constexpr std::array<MenuRow, 30> kMenuTable{{
    {"ファイル(&F)", MenuCommand::NewFile},
    {"ファイル(&F)", MenuCommand::OpenFile},
    {"ファイル(&F)", MenuCommand::SaveFile},
    {"ファイル(&F)", MenuCommand::SaveFileAs},
    {"ファイル(&F)", MenuCommand::None},
    // The recent files are listed here, between two separators, when there are any.
    {"ファイル(&F)", MenuCommand::None},
    {"ファイル(&F)", MenuCommand::Exit},
    {"編集(&E)", MenuCommand::Undo},
    {"編集(&E)", MenuCommand::Redo},
    {"編集(&E)", MenuCommand::None},
    {"編集(&E)", MenuCommand::Cut},
    {"編集(&E)", MenuCommand::Copy},
    {"編集(&E)", MenuCommand::Paste},
    {"編集(&E)", MenuCommand::None},
    {"編集(&E)", MenuCommand::CopyStepCode},
    {"編集(&E)", MenuCommand::None},
    {"編集(&E)", MenuCommand::SelectAll},
    {"編集(&E)", MenuCommand::Find},
    {"HSP(&S)", MenuCommand::CompileRun},
    {"HSP(&S)", MenuCommand::MakeExecutable},
    {"HSP(&S)", MenuCommand::None},
    {"HSP(&S)", MenuCommand::CompareWithAnswer},
    {"表示(&V)", MenuCommand::ToggleToolBar},
    {"表示(&V)", MenuCommand::ToggleStatusBar},
    {"表示(&V)", MenuCommand::ToggleColouring},
    {"ヘルプ(&H)", MenuCommand::HelpContents},
    {"ヘルプ(&H)", MenuCommand::None},
    {"ヘルプ(&H)", MenuCommand::Unregister},
    {"ヘルプ(&H)", MenuCommand::None},
    {"ヘルプ(&H)", MenuCommand::About},
}};

/// One place of the toolbar: its command (none: a separator), the label under its image and
/// the image.
struct ToolbarRow {
    MenuCommand id;
    const char* label;
    const char* image;
};

inline constexpr std::array<ToolbarRow, 6> kToolbarTable{{
    {MenuCommand::Cut, "切取", ":/toolbar/cut.png"},
    {MenuCommand::Copy, "ｺﾋﾟｰ", ":/toolbar/copy.png"},
    {MenuCommand::Paste, "貼付", ":/toolbar/paste.png"},
    {MenuCommand::None, "", ""},
    {MenuCommand::CompileRun, "実行", ":/toolbar/run.png"},
    {MenuCommand::MakeExecutable, "書出", ":/toolbar/build.png"},
}};
