// The one door between the page's script and the C++ studio. Only plain data goes through it:
// texts, numbers, and bytes as JavaScript Uint8Arrays; the studio itself stays on this side.

#include "web/WebStudio.h"
#include "web/WebTexts.h"

#include "app/AppTexts.h"
#include "app/CommandTable.h"
#include "editor/AnswerComparison.h"
#include "editor/ColourScanner.h"
#include "editor/CommandHelp.h"
#include "editor/DisplayColumn.h"
#include "editor/EditorTexts.h"
#include "tutorial/TutorialTexts.h"
#include "editor/GutterShapes.h"
#include "editor/HspVocabulary.h"
#include "platform/MessageFill.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using emscripten::val;

// The studio of this page. The module is the application: one studio for its lifetime.
WebStudio& Studio()
{
    static WebStudio studio("/morsilo/pages/", "/morsilo/work/", "/morsilo");
    return studio;
}

// A text of the tables with its marks filled in by the one rule every layer uses.
std::string FillMessage(const std::string& text, const val& values)
{
    const std::vector<std::string> words = emscripten::vecFromJSArray<std::string>(values);
    const std::vector<std::string_view> views(words.begin(), words.end());
    return MessageFill::Fill(text, views);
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

val PageValue(const WebStudio::Page& page)
{
    val result = val::object();
    result.set("shown", page.shown);
    result.set("pageWritten", page.pageWritten);
    result.set("pageName", page.pageName);
    result.set("pageBytes", Bytes(page.pageBytes));
    return result;
}

val NewDocument()
{
    return PageValue(Studio().NewDocument());
}

// Follows a link; the page to show, or null for a link that is not followed.
val Navigate(const std::string& href)
{
    if (!Studio().Navigate(href))
        return val::null();
    return PageValue(Studio().CurrentPage());
}

val CurrentPage()
{
    return PageValue(Studio().CurrentPage());
}

bool ReplaceText(double from, double removed, const std::string& inserted)
{
    return Studio().ReplaceText(static_cast<std::size_t>(from), static_cast<std::size_t>(removed), inserted);
}

bool SetText(const std::string& text)
{
    return Studio().SetText(text);
}

std::string Text()
{
    return Studio().Text();
}

void CheckScript()
{
    Studio().CheckScript();
}

std::string CopyStepCode()
{
    return Studio().CopyStepCode();
}

void EditorClicked(bool clipboardHasText)
{
    Studio().EditorClicked(clipboardHasText);
}

// A click on the gutter's line: the range to select ({from, to} in UTF-16 units) or null.
val GutterClicked(int line, bool clipboardHasText)
{
    const std::optional<TextRange> range = Studio().GutterClicked(line, clipboardHasText);
    if (!range)
        return val::null();
    val result = val::object();
    result.set("from", static_cast<double>(range->from));
    result.set("to", static_cast<double>(range->to));
    return result;
}

val StepPaste()
{
    const WebStudio::StepEdit edit = Studio().StepPaste();
    val result = val::object();
    result.set("shown", edit.shown);
    result.set("deletes", edit.deletes);
    result.set("from", edit.from);
    result.set("to", edit.to);
    result.set("text", edit.text);
    return result;
}

val Marks()
{
    const WebStudio::Marks marks = Studio().GutterMarks();
    val result = val::object();
    result.set("arrows", marks.arrows);
    result.set("mode", marks.mode);
    result.set("first", marks.first);
    result.set("count", marks.count);
    result.set("outcome", marks.outcome);
    result.set("driftLine", marks.driftLine);
    result.set("errorLine", marks.errorLine);
    return result;
}

val Compile()
{
    const WebStudio::Compilation compilation = Studio().Compile();
    val result = val::object();
    result.set("ok", compilation.ok);
    result.set("title", compilation.title);
    result.set("message", compilation.message);
    result.set("objectBytes", Bytes(compilation.objectBytes));
    return result;
}

// [{name, bytes}]: the files of the working folder that the script names.
val PackedFiles()
{
    val files = val::array();
    for (const WebStudio::PackedFile& file : Studio().PackedFiles()) {
        val entry = val::object();
        entry.set("name", file.name);
        entry.set("bytes", Bytes(file.bytes));
        files.call<void>("push", entry);
    }
    return files;
}

// A game stopped on a runtime error: its report's errors are marked; the box to show.
val GameFailed(const std::string& report)
{
    const WebStudio::Compilation box = Studio().GameFailed(report);
    val result = val::object();
    result.set("ok", false);
    result.set("title", box.title);
    result.set("message", box.message);
    return result;
}

val SaveBytes()
{
    return Bytes(Studio().SaveBytes());
}

void MarkSaved(const std::string& name)
{
    Studio().MarkSaved(name);
}

// Opens a work file; the reason it was not opened, empty when it was.
std::string Open(const val& bytes, const std::string& fileName)
{
    return Studio().Open(FromBytes(bytes), fileName);
}

val RecoverySnapshot()
{
    const std::string snapshot = Studio().RecoverySnapshot();
    if (snapshot.empty())
        return val::null();
    return Bytes(snapshot);
}

std::string OpenRecovery(const val& bytes)
{
    return Studio().OpenRecovery(FromBytes(bytes));
}

bool IsModified()
{
    return Studio().IsModified();
}

std::string DocumentName()
{
    return Studio().DocumentName();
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

// The colours of the lines of the text that meet from to to: [start, length, role] three
// numbers a span, starts from the text's start (UTF-16 units, as CodeMirror counts).
val ColourSpans(const std::u16string& text, double from, double to)
{
    std::vector<std::int32_t> flat;
    for (const ColourSpan& span : ScanColourText(text, static_cast<std::size_t>(from), static_cast<std::size_t>(to))) {
        flat.push_back(span.start);
        flat.push_back(span.length);
        flat.push_back(static_cast<std::int32_t>(span.role));
    }
    const val view(emscripten::typed_memory_view(flat.size(), flat.data()));
    return val::global("Int32Array").new_(view);
}

// The roles in their order: the name the page's class takes and the colour.
val ColourRoles()
{
    val roles = val::array();
    for (const ColourRoleStyle& style : kColourRoleStyles) {
        val role = val::object();
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(style.argb & 0xffffff));
        role.set("name", std::string(style.name));
        role.set("colour", std::string(colour));
        roles.call<void>("push", role);
    }
    return roles;
}

// The name F1 asks help for at a column (UTF-16 units) of a line.
std::u16string NameAtColumn(const std::u16string& line, int column)
{
    return std::u16string(ScanNameAt(line, column));
}

// The column the status bar shows for a position in a line (tabs and wide characters).
int DisplayColumnAt(const std::u16string& line, int position)
{
    return DisplayColumn(line, position);
}

// The name the page's script knows a command by.
const char* CommandName(MenuCommand id)
{
    switch (id) {
    case MenuCommand::None: return "";
    case MenuCommand::CompileRun: return "compileRun";
    case MenuCommand::MakeExecutable: return "makeExecutable";
    case MenuCommand::CompareWithAnswer: return "compareWithAnswer";
    case MenuCommand::HelpContents: return "helpContents";
    case MenuCommand::Back: return "back";
    case MenuCommand::Forward: return "forward";
    case MenuCommand::Unregister: return "unregister";
    case MenuCommand::NewFile: return "newFile";
    case MenuCommand::OpenFile: return "openFile";
    case MenuCommand::SaveFile: return "saveFile";
    case MenuCommand::SaveFileAs: return "saveFileAs";
    case MenuCommand::Copy: return "copy";
    case MenuCommand::Cut: return "cut";
    case MenuCommand::Paste: return "paste";
    case MenuCommand::CopyStepCode: return "copyStepCode";
    case MenuCommand::Undo: return "undo";
    case MenuCommand::Redo: return "redo";
    case MenuCommand::SelectAll: return "selectAll";
    case MenuCommand::About: return "about";
    case MenuCommand::Exit: return "exit";
    case MenuCommand::NextPane: return "nextPane";
    case MenuCommand::PreviousPane: return "previousPane";
    case MenuCommand::ToggleToolBar: return "toggleToolBar";
    case MenuCommand::ToggleStatusBar: return "toggleStatusBar";
    case MenuCommand::Find: return "find";
    case MenuCommand::ToggleColouring: return "toggleColouring";
    case MenuCommand::CommandHelp: return "commandHelp";
    }
    return "";
}

// The desktop's commands: name, menu label, key text, keys and prompt, in the table's order.
val Commands()
{
    val commands = val::array();
    for (const CommandRow& row : kCommandTable) {
        val command = val::object();
        command.set("name", std::string(CommandName(row.id)));
        command.set("label", std::string(row.label));
        command.set("keyText", std::string(row.keyText));
        val keys = val::array();
        for (const char* key : row.keys) {
            if (key[0] != '\0')
                keys.call<void>("push", std::string(key));
        }
        command.set("keys", keys);
        command.set("prompt", std::string(row.prompt));
        commands.call<void>("push", command);
    }
    return commands;
}

// The desktop's menu bar: each row's menu and its command's name ("" for a separator).
val Menus()
{
    val rows = val::array();
    for (const MenuRow& row : kMenuTable) {
        val entry = val::object();
        entry.set("menu", std::string(row.menu));
        entry.set("command", std::string(CommandName(row.id)));
        rows.call<void>("push", entry);
    }
    return rows;
}

const char* KindName(ScriptCheck::Row::Kind kind)
{
    switch (kind) {
    case ScriptCheck::Row::Kind::Same: return "same";
    case ScriptCheck::Row::Kind::Changed: return "changed";
    case ScriptCheck::Row::Kind::Added: return "added";
    case ScriptCheck::Row::Kind::Missing: return "missing";
    }
    return "";
}

std::string StepCode()
{
    return Studio().StepCode();
}

// The script beside the model answer, as the desktop's お手本と比べる shows it.
val CompareWithAnswer()
{
    const AnswerComparison comparison(Studio().Text(), Studio().Answer());
    val rows = val::array();
    for (const ScriptCheck::Row& row : comparison.rows()) {
        val entry = val::object();
        entry.set("kind", std::string(KindName(row.kind)));
        entry.set("scriptLine", row.scriptLine);
        entry.set("answerLine", row.answerLine);
        entry.set("scriptText", std::string(comparison.scriptText(row)));
        entry.set("answerText", std::string(comparison.answerText(row)));
        rows.call<void>("push", entry);
    }
    val colours = val::object();
    for (const AnswerRowColour& colour : kAnswerRowColours)
        colours.set(KindName(colour.kind), std::string("rgb(") + std::to_string(colour.r) + "," + std::to_string(colour.g) + ","
                                               + std::to_string(colour.b) + ")");
    val result = val::object();
    result.set("rows", rows);
    result.set("colours", colours);
    result.set("firstDifference", comparison.firstDifference());
    result.set("firstDifferentScriptLine", comparison.firstDifferentScriptLine());
    result.set("answer", Studio().ModelAnswerText());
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

val WarningValue(const GutterShapes::Warning& warning)
{
    val value = val::object();
    value.set("triangle", PointsValue(warning.triangle));
    val sign = val::array();
    for (const GutterShapes::Rect& r : warning.sign) {
        val rect = val::object();
        rect.set("x", r.x);
        rect.set("y", r.y);
        rect.set("width", r.width);
        rect.set("height", r.height);
        sign.call<void>("push", rect);
    }
    value.set("sign", sign);
    return value;
}

// The gutter's marks for lines of height h in a script of lineCount lines whose widest digit
// is that many pixels wide in the gutter's font, in CSS colours. The strip widens past two
// digits, as the desktop's does, and the arrow and the marks move right with it.
val GutterMarks(int h, double lineCount, int widestDigit)
{
    const int extra = GutterShapes::ExtraWidth(static_cast<long long>(lineCount), widestDigit);
    val marks = val::object();
    marks.set("width", GutterShapes::kWidth + extra);
    marks.set("extraWidth", extra);
    marks.set("laneX", GutterShapes::MarkLaneX(extra));
    marks.set("laneWidth", GutterShapes::kMarkLaneWidth);
    marks.set("background", ColourValue(GutterShapes::kBackground));
    val arrowColours = val::array();
    for (const GutterShapes::Colour& colour : GutterShapes::kArrowColours)
        arrowColours.call<void>("push", ColourValue(colour));
    marks.set("arrowColours", arrowColours);
    std::array<GutterShapes::Point, 7> arrow = GutterShapes::Arrow(h);
    for (GutterShapes::Point& point : arrow)
        point.x += extra;
    marks.set("arrow", PointsValue(arrow));
    marks.set("warning", WarningValue(GutterShapes::WideWarning(extra, h)));
    marks.set("laneWarning", WarningValue(GutterShapes::NarrowWarning(GutterShapes::MarkLaneX(extra), h)));
    marks.set("warningFill", ColourValue(GutterShapes::kWarningFill));
    marks.set("warningEdge", ColourValue(GutterShapes::kWarningEdge));
    marks.set("warningSignColour", ColourValue(GutterShapes::kWarningSign));
    marks.set("errorMark", ColourValue(GutterShapes::kErrorMark));
    marks.set("errorMarkSize", GutterShapes::kErrorMarkSize);
    marks.set("errorRimWidth", GutterShapes::kErrorRimWidth);
    return marks;
}

// The texts the page shows, from the tables the desktop shows them from; the page fills their
// marks in through FillMessage.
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
        {"gameExported", WebTexts::kGameExported},
        {"gameTitle", WebTexts::kGameTitle},
        {"gameStop", WebTexts::kGameStop},
        {"gameClose", WebTexts::kGameClose},
        {"gameRunning", WebTexts::kGameRunning},
        {"gameEnded", WebTexts::kGameEnded},
        {"gameStopped", WebTexts::kGameStopped},
        {"gameFailed", WebTexts::kGameFailed},
        {"otherTab", WebTexts::kOtherTab},
        {"pasteHere", WebTexts::kPasteHere},
        {"deleteLines", WebTexts::kDeleteLines},
        {"tutorialTab", WebTexts::kTutorialTab},
        {"scriptTab", WebTexts::kScriptTab},
        {"compareTitle", kCompareTitle},
        {"compareScriptColumn", kCompareScriptColumn},
        {"compareAnswerColumn", kCompareAnswerColumn},
        {"compareNumberColumn", kCompareNumberColumn},
        {"compareLegend", kCompareLegend},
        {"compareSame", kCompareSame},
        {"compareFirstDifference", kCompareFirstDifference},
        {"compareCopy", kCompareCopy},
        {"compareClose", kCompareClose},
        {"compareCopied", kCompareCopied},
        {"answerOnClipboard", kStatusAnswerOnClipboard},
        {"aboutCaption", kAboutCaption},
        {"aboutVersion", kAboutVersion},
        {"aboutSecondLine", kAboutSecondLine},
        {"aboutOk", kAboutOk},
        {"notInBrowser", WebTexts::kNotInBrowser},
        {"noStepCode", TutorialTexts::kNoStepCode},
    };
    val texts = val::object();
    for (const auto& [key, text] : rows)
        texts.set(key, std::string(text));
    return texts;
}

} // namespace

EMSCRIPTEN_BINDINGS(morsilo_studio)
{
    emscripten::function("newDocument", &NewDocument);
    emscripten::function("navigate", &Navigate);
    emscripten::function("currentPage", &CurrentPage);
    emscripten::function("replaceText", &ReplaceText);
    emscripten::function("setText", &SetText);
    emscripten::function("text", &Text);
    emscripten::function("checkScript", &CheckScript);
    emscripten::function("copyStepCode", &CopyStepCode);
    emscripten::function("editorClicked", &EditorClicked);
    emscripten::function("gutterClicked", &GutterClicked);
    emscripten::function("stepPaste", &StepPaste);
    emscripten::function("marks", &Marks);
    emscripten::function("compile", &Compile);
    emscripten::function("packedFiles", &PackedFiles);
    emscripten::function("gameFailed", &GameFailed);
    emscripten::function("saveBytes", &SaveBytes);
    emscripten::function("markSaved", &MarkSaved);
    emscripten::function("open", &Open);
    emscripten::function("recoverySnapshot", &RecoverySnapshot);
    emscripten::function("openRecovery", &OpenRecovery);
    emscripten::function("isModified", &IsModified);
    emscripten::function("documentName", &DocumentName);
    emscripten::function("stepCount", &StepCount);
    emscripten::function("modelAnswer", &ModelAnswerText);
    emscripten::function("classifyWord", &ClassifyWord);
    emscripten::function("commandHelp", &CommandHelp);
    emscripten::function("colourSpans", &ColourSpans);
    emscripten::function("commands", &Commands);
    emscripten::function("menus", &Menus);
    emscripten::function("compareWithAnswer", &CompareWithAnswer);
    emscripten::function("stepCode", &StepCode);
    emscripten::function("colourRoles", &ColourRoles);
    emscripten::function("nameAt", &NameAtColumn);
    emscripten::function("displayColumn", &DisplayColumnAt);
    emscripten::function("fillMessage", &FillMessage);
    emscripten::constant("tabColumns", kTabColumns);
    emscripten::function("gutterMarks", &GutterMarks);
    emscripten::function("errorMarkX", &GutterShapes::ErrorMarkX);
    emscripten::function("laneErrorMarkSize", &GutterShapes::LaneErrorMarkSize);
    emscripten::function("texts", &Texts);
}
