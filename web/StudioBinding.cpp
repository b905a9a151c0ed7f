// The one door between the page's script and the C++ studio. Only plain data goes through it:
// texts, numbers, and bytes as JavaScript Uint8Arrays; the studio itself stays on this side.

#include "web/WebStudio.h"
#include "web/WebTexts.h"

#include "app/AppTexts.h"
#include "editor/CommandHelp.h"
#include "editor/EditorTexts.h"
#include "tutorial/TutorialTexts.h"
#include "editor/GutterShapes.h"
#include "editor/HspVocabulary.h"
#include "model/ScriptModel.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <utility>

namespace {

using emscripten::val;

// The studio of this page. The module is the application: one studio for its lifetime.
WebStudio& Studio()
{
    static WebStudio studio("/morsilo/pages/", "/morsilo/work/", "/morsilo");
    return studio;
}

val Bytes(const std::string& bytes)
{
    const val view(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
    // A copy: the view points into the module's memory, which the next call may move.
    return val::global("Uint8Array").new_(view);
}

std::string FromBytes(const val& array)
{
    const auto bytes = emscripten::convertJSArrayToNumberVector<unsigned char>(array);
    return std::string(bytes.begin(), bytes.end());
}

val NavigationValue(const WebStudio::Navigation& navigation)
{
    val result = val::object();
    result.set("followed", navigation.followed);
    result.set("pageWritten", navigation.pageWritten);
    result.set("pageName", navigation.pageName);
    result.set("pageBytes", Bytes(navigation.pageBytes));
    return result;
}

val Navigate(const std::string& href)
{
    return NavigationValue(Studio().Navigate(href));
}

val Restart()
{
    return NavigationValue(Studio().Restart());
}

std::string SnippetToCopy()
{
    return Studio().SnippetToCopy();
}

void NotePasted()
{
    Studio().NotePasted();
}

val StepArrows()
{
    const WebStudio::Arrows arrows = Studio().StepArrows();
    val result = val::object();
    result.set("shown", arrows.shown);
    result.set("mode", arrows.mode);
    result.set("first", arrows.first);
    result.set("count", arrows.count);
    return result;
}

val Check(const std::string& script)
{
    const WebStudio::CheckResult check = Studio().Check(script);
    val result = val::object();
    result.set("outcome", check.outcome);
    result.set("line", check.line);
    return result;
}

val Compile(const std::string& script)
{
    const WebStudio::Compilation compilation = Studio().Compile(script);
    val result = val::object();
    result.set("ok", compilation.ok);
    result.set("title", compilation.title);
    result.set("message", compilation.message);
    result.set("errorLine", compilation.errorLine);
    result.set("objectBytes", Bytes(compilation.objectBytes));
    return result;
}

val Save(const std::string& script)
{
    return Bytes(Studio().Save(script));
}

val Open(const val& bytes, const std::string& fileName)
{
    const WebStudio::Opening opening = Studio().Open(FromBytes(bytes), fileName);
    val result = val::object();
    result.set("ok", opening.ok);
    result.set("message", opening.message);
    result.set("script", opening.script);
    result.set("page", NavigationValue(opening.page));
    return result;
}

int StepCount()
{
    return Studio().StepCount();
}

std::string ModelAnswerText()
{
    return Studio().ModelAnswerText();
}

// The word kinds as the editor's colours know them.
int ClassifyWord(const std::string& word)
{
    return static_cast<int>(ClassifyHspWord(word));
}

val CommandHelp(const std::string& word)
{
    const CommandHelpEntry* entry = FindCommandHelp(word);
    if (entry == nullptr)
        return val::null();
    val result = val::object();
    result.set("name", std::string(entry->name));
    result.set("usage", std::string(entry->usage));
    result.set("parameters", std::string(entry->parameters));
    result.set("summary", std::string(entry->summary));
    return result;
}

val ColourValue(GutterShapes::Colour colour)
{
    return val(std::string("rgb(") + std::to_string(colour.r) + "," + std::to_string(colour.g) + ","
               + std::to_string(colour.b) + ")");
}

template <class Points>
val PointsValue(const Points& points)
{
    val list = val::array();
    for (const GutterShapes::Point& p : points) {
        val point = val::array();
        point.call<void>("push", p.x);
        point.call<void>("push", p.y);
        list.call<void>("push", point);
    }
    return list;
}

// The gutter's marks for lines of height h, in CSS colours.
val GutterMarks(int h)
{
    val marks = val::object();
    marks.set("width", GutterShapes::kWidth);
    marks.set("background", ColourValue(GutterShapes::kBackground));
    val arrowColours = val::array();
    for (const GutterShapes::Colour& colour : GutterShapes::kArrowColours)
        arrowColours.call<void>("push", ColourValue(colour));
    marks.set("arrowColours", arrowColours);
    marks.set("arrow", PointsValue(GutterShapes::Arrow(h)));
    const GutterShapes::Warning warning = GutterShapes::WideWarning(0, h);
    marks.set("warning", PointsValue(warning.triangle));
    val sign = val::array();
    for (const GutterShapes::Rect& r : warning.sign) {
        val rect = val::object();
        rect.set("x", r.x);
        rect.set("y", r.y);
        rect.set("width", r.width);
        rect.set("height", r.height);
        sign.call<void>("push", rect);
    }
    marks.set("warningSign", sign);
    marks.set("warningFill", ColourValue(GutterShapes::kWarningFill));
    marks.set("warningEdge", ColourValue(GutterShapes::kWarningEdge));
    marks.set("warningSignColour", ColourValue(GutterShapes::kWarningSign));
    marks.set("errorMark", ColourValue(GutterShapes::kErrorMark));
    marks.set("errorMarkSize", GutterShapes::kErrorMarkSize);
    return marks;
}

// The texts the page shows, from the tables the desktop shows them from; "%1" and "%2" are
// filled in by the page.
val Texts()
{
    const std::pair<const char*, const char*> rows[] = {
        {"windowTitle", kWindowTitle},
        {"titleSeparator", kTitleSeparator},
        {"untitled", kUntitled},
        {"idle", kIdleMessage},
        {"caretPosition", kCaretPosition},
        {"stepDone", kStatusStepDone},
        {"drift", kStatusDrift},
        {"copied", TutorialTexts::kCopiedStatus},
        {"clipboardUnavailable", TutorialTexts::kClipboardUnavailable},
        {"pageNotWritten", TutorialTexts::kPageNotWritten},
        {"openedStatus", kOpenedStatus},
        {"savedStatus", kSavedStatus},
        {"recoveredStatus", kRecoveredStatus},
        {"saveQuestion", kSaveQuestion},
        {"helpWindowTitle", kHelpWindowTitle},
        {"helpClose", kHelpClose},
        {"helpParameters", kHelpParameters},
        {"helpNoParameters", kHelpNoParameters},
        {"helpNoWord", kHelpNoWord},
        {"helpNotWritten", kHelpNotWritten},
        {"helpNotYetAvailable", kHelpNotYetAvailable},
        {"helpUnknownName", kHelpUnknownName},
        {"helpKindKeyword", kHelpKindKeyword},
        {"helpKindCommand", kHelpKindCommand},
        {"helpKindFunction", kHelpKindFunction},
        {"helpKindSystemVariable", kHelpKindSystemVariable},
        {"helpKindCommand3D", kHelpKindCommand3D},
        {"helpCaption", kHelpCaption},
        {"findPlaceholder", kFindPlaceholder},
        {"findNext", kFindNext},
        {"findPrevious", kFindPrevious},
        {"findMatchCase", kFindMatchCase},
        {"findClose", kFindClose},
        {"restoreQuestion", WebTexts::kRestoreQuestion},
        {"yes", WebTexts::kYes},
        {"no", WebTexts::kNo},
        {"ok", WebTexts::kOk},
        {"storageFull", WebTexts::kStorageFull},
        {"storageUnavailable", WebTexts::kStorageUnavailable},
        {"fileNotRead", WebTexts::kFileNotRead},
        {"fileNotSaved", WebTexts::kFileNotSaved},
        {"compiledNoRun", WebTexts::kCompiledNoRun},
        {"otherTab", WebTexts::kOtherTab},
    };
    val texts = val::object();
    for (const auto& [key, text] : rows)
        texts.set(key, std::string(text));
    return texts;
}

} // namespace

EMSCRIPTEN_BINDINGS(morsilo_studio)
{
    emscripten::function("navigate", &Navigate);
    emscripten::function("restart", &Restart);
    emscripten::function("snippetToCopy", &SnippetToCopy);
    emscripten::function("notePasted", &NotePasted);
    emscripten::function("stepArrows", &StepArrows);
    emscripten::function("check", &Check);
    emscripten::function("compile", &Compile);
    emscripten::function("save", &Save);
    emscripten::function("open", &Open);
    emscripten::function("stepCount", &StepCount);
    emscripten::function("modelAnswer", &ModelAnswerText);
    emscripten::function("classifyWord", &ClassifyWord);
    emscripten::function("commandHelp", &CommandHelp);
    emscripten::function("gutterMarks", &GutterMarks);
    emscripten::function("texts", &Texts);
}
