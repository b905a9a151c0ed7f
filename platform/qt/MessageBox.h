#pragma once

#include <functional>
#include <string>

class QWidget;

/// Modal message boxes captioned "MorsiloStudio", with a hook that lets tests capture the
/// text instead of showing a box.
namespace MessageBox {

/// The answer a question box returns.
enum class Answer { Yes, No, Save, Discard, Cancel };

/// A warning with an OK button.
void ShowWarning(QWidget* parent, const std::string& text);
/// A warning with an OK button, captioned title instead of the program's name.
void ShowWarning(QWidget* parent, const std::string& text, const std::string& title);
/// A warning with an OK button and a second button labelled action; true when the learner
/// chose the action.
bool ShowWarningWithAction(QWidget* parent, const std::string& text, const std::string& action);
/// A warning-icon question with Yes and No; No is the default button unless told otherwise.
/// Cancel when the box ended without an answer (the program was asked to end meanwhile).
Answer AskYesNo(QWidget* parent, const std::string& text, Answer defaultAnswer = Answer::No);
/// A question with "保存", "破棄" and "キャンセル" (Save, Discard, Cancel); Save is the default
/// button and Escape cancels, as does a box that ended without an answer.
Answer AskSaveDiscardCancel(QWidget* parent, const std::string& text);
/// An information box with an OK button.
void ShowInformation(QWidget* parent, const std::string& text);

/// What a captured box reports: its kind ("warning", "question", "save question",
/// "information"), its text, its caption and the label of its action button (empty when it has
/// none).
struct Captured {
    std::string kind;
    std::string text;
    std::string title = "MorsiloStudio";
    std::string action;
};
/// While a sink is set no box is shown: the sink receives the box and answers questions; Yes
/// to a box with an action button chooses the action.
using Sink = std::function<Answer(const Captured&)>;
void SetSinkForTesting(Sink sink);

} // namespace MessageBox
