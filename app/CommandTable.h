#pragma once

#include <QKeyCombination>

#include <array>

// The commands of the main window and the rows of its menu and toolbar.

/// Command numbers; they name the commands in the tables below.
enum CommandId : int {
    kCmdNone = 0,
    kCmdHspCompileRun = 32779,
    kCmdHspMakeExecutable = 32780,
    kCmdHelpFinder = 32788,
    kCmdBack = 32789,
    kCmdForward = 32790,
    kCmdUnregister = 32796,
    kCmdFileNew = 57600,
    kCmdEditCopy = 57634,
    kCmdEditCut = 57635,
    kCmdEditPaste = 57637,
    kCmdAppAbout = 57664,
    kCmdAppExit = 57665,
    kCmdNextPane = 57680,
    kCmdPrevPane = 57681,
    kCmdViewToolbar = 59392,
    kCmdViewStatusBar = 59393,
};

/// One command: its menu label and key text, its keys, and its prompt (status text, a line
/// break, tool tip).
struct CommandRow {
    CommandId id;
    const char* label;
    const char* keyText;
    std::array<QKeyCombination, 2> keys;
    const char* prompt;
};

inline constexpr QKeyCombination kNoKey{};

inline constexpr std::array<CommandRow, 16> kCommandTable{{
    {kCmdFileNew, "新規作成", "Ctrl+N(&N)", {Qt::CTRL | Qt::Key_N, kNoKey}, "新規にファイルを作成\n新規ファイル"},
    {kCmdAppExit, "アプリケーションの終了(&X)", "", {kNoKey, kNoKey},
     "アプリケーションを終了し、ファイルの保存を指示\n終了"},
    {kCmdEditCut, "切り取り", "Ctrl+X(&T)", {Qt::CTRL | Qt::Key_X, Qt::SHIFT | Qt::Key_Delete},
     "選択範囲を切り取ってクリップボードに保存\n切り取り"},
    {kCmdEditCopy, "コピー", "Ctrl+C(&C)", {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert},
     "選択範囲をコピーしてクリップボードに保存\n保存"},
    {kCmdEditPaste, "貼り付け", "Ctrl+V(&P)", {Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert},
     "クリップボードの内容を貼り付け\n貼り付け"},
    {kCmdHspCompileRun, "コンパイル・実行", "", {kNoKey, kNoKey}, "コンパイルして実行\nコンパイル・実行"},
    {kCmdHspMakeExecutable, "実行ファイル自動作成", "", {kNoKey, kNoKey}, "現在のソースから実行ファイル作成"},
    {kCmdViewToolbar, "ツール バー(&T)", "", {kNoKey, kNoKey},
     "ツール バーの 表示/非表示\nツール バーの表示切り替え"},
    {kCmdViewStatusBar, "ステータス バー(&S)", "", {kNoKey, kNoKey},
     "ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
    {kCmdHelpFinder, "目次(&H)", "", {kNoKey, kNoKey}, "ヘルプファイルを開きます\nヘルプファイル"},
    {kCmdUnregister, "レジストリの削除(&U)", "", {kNoKey, kNoKey}, "レジストリの削除\nレジストリの削除"},
    {kCmdAppAbout, "バージョン情報 MorsiloStudio(&A)...", "", {kNoKey, kNoKey},
     "プログラム情報、バージョン、著作権を表示\nバージョン情報"},
    {kCmdNextPane, "", "", {Qt::Key_F6, kNoKey}, "次のウィンドウに切り替える\n次のペイン"},
    {kCmdPrevPane, "", "", {Qt::SHIFT | Qt::Key_F6, kNoKey}, "前のウィンドウに切り替える\n前のペイン"},
    // Taken so that they reach neither pane; nothing handles them.
    {kCmdBack, "", "", {Qt::ALT | Qt::Key_Left, kNoKey}, ""},
    {kCmdForward, "", "", {Qt::ALT | Qt::Key_Right, kNoKey}, ""},
}};

/// One row of the main menu: the menu it belongs to and its command (none: a separator).
struct MenuRow {
    const char* menu;
    CommandId id;
};

inline constexpr std::array<MenuRow, 15> kMenuTable{{
    {"ファイル(&F)", kCmdFileNew},
    {"ファイル(&F)", kCmdNone},
    {"ファイル(&F)", kCmdAppExit},
    {"編集(&E)", kCmdEditCut},
    {"編集(&E)", kCmdEditCopy},
    {"編集(&E)", kCmdEditPaste},
    {"HSP(&S)", kCmdHspCompileRun},
    {"HSP(&S)", kCmdHspMakeExecutable},
    {"表示(&V)", kCmdViewToolbar},
    {"表示(&V)", kCmdViewStatusBar},
    {"ヘルプ(&H)", kCmdHelpFinder},
    {"ヘルプ(&H)", kCmdNone},
    {"ヘルプ(&H)", kCmdUnregister},
    {"ヘルプ(&H)", kCmdNone},
    {"ヘルプ(&H)", kCmdAppAbout},
}};

/// One place of the toolbar: its command (none: a separator), the label under its image and
/// the image.
struct ToolbarRow {
    CommandId id;
    const char* label;
    const char* image;
};

inline constexpr std::array<ToolbarRow, 6> kToolbarTable{{
    {kCmdEditCut, "切取", ":/toolbar/cut.png"},
    {kCmdEditCopy, "ｺﾋﾟｰ", ":/toolbar/copy.png"},
    {kCmdEditPaste, "貼付", ":/toolbar/paste.png"},
    {kCmdNone, "", ""},
    {kCmdHspCompileRun, "実行", ":/toolbar/run.png"},
    {kCmdHspMakeExecutable, "書出", ":/toolbar/build.png"},
}};
