#pragma once

/// The tutorial pane's own texts, shared by every face of the studio (no Qt).
namespace TutorialTexts {

/// Status text shown after a click has copied the step's code.
inline constexpr char kCopiedStatus[] = "左のスクリプトをクリップボードにコピーしました";
/// Message shown when the clipboard cannot take the code.
inline constexpr char kClipboardUnavailable[] = "クリップボードが開けません";
/// Message shown, followed by the page file's full path, when a page cannot be written.
inline constexpr char kPageNotWritten[] = "ページを書き込めません: ";
/// The context menu's item that copies the selected text of the page.
inline constexpr char kMenuCopy[] = "コピー";
/// The context menu's item that copies the step's code at any time.
inline constexpr char kMenuCopyStepCode[] = "この手順のコードをコピー";
/// Status text when the page shown has no code to copy.
inline constexpr char kNoStepCode[] = "このページにはコピーするコードがありません";
/// Written on the standard error, followed by the loader's reason, when the click sound's
/// module cannot be loaded (the copy goes on without the sound).
inline constexpr char kClickSoundSilent[] = "MorsiloStudio: クリック音のモジュールを読み込めないため、音を鳴らしません: ";

} // namespace TutorialTexts
