// The studio core driven as a face drives it: a table of what the learner does, and what the
// listeners hear of it. The state after each row is read back from the core.

#include "studio/StudioCore.h"

#include "model/StepKinds.h"
#include "studio/StudioTexts.h"

#include "support/TemporaryFolder.h"
#include "support/TestRowName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every call a listener hears, by name, in order.
class HeardCalls : public StudioListener {
public:
    void stepsChanged() override { m_calls.push_back("steps"); }
    void textChanged(const TextChange& change) override
    {
        m_calls.push_back(change.byFace ? "text" : "whole text");
        m_lastChange = change;
    }
    void checkChanged() override { m_calls.push_back("check"); }
    void errorsChanged() override { m_calls.push_back("errors"); }
    void pageChanged() override { m_calls.push_back("page"); }
    void documentChanged() override { m_calls.push_back("document"); }

    std::vector<std::string> take() { return std::exchange(m_calls, {}); }
    const TextChange& lastChange() const { return m_lastChange; }

private:
    std::vector<std::string> m_calls;
    TextChange m_lastChange;
};

// A compiler that finds the mistakes it is told to find.
class StandInCompiler : public CompilerBinding {
public:
    CompileReport compile(const CompileRequest& request) override
    {
        requests.push_back(request);
        CompileReport report{mistakes.empty() ? CompileOutcome::Compiled : CompileOutcome::CompileFailed};
        report.errors = mistakes;
        return report;
    }

    std::vector<ScriptError> mistakes;
    std::vector<CompileRequest> requests;
};

std::string WithoutCr(std::string text)
{
    std::erase(text, '\r');
    return text;
}

// The rows of the tables below act on it, so its parts are public.
class StudioCoreTest : public ::testing::Test {
public:
    StudioCoreTest()
        : core(pages.Path().string(), "/work/folder")
    {
        core.setCompiler(&compiler);
        core.newDocument();
        core.addListener(&heard);
    }

    std::string Page(const char* name) const { return pages.File(std::string(name) + ".html"); }
    bool Go(const char* name) { return core.navigate(Page(name)); }

    // What the learner does at the arrows: the step's code pasted over its lines (LF line
    // ends, as the editor holds it), or the lines deleted.
    void DoStepAtArrows()
    {
        const std::optional<TextRange> lines = core.stepSelection();
        ASSERT_TRUE(lines);
        const std::optional<std::string> code = core.copyStepCode();
        const std::string pasted = core.model().LastStep().mode == kModeDelete ? std::string() : WithoutCr(code.value_or(""));
        ASSERT_TRUE(core.replaceText(lines->from, lines->to - lines->from, pasted));
        core.checkScript();
    }

    void Walk(std::initializer_list<const char*> road)
    {
        for (const char* page : road) {
            ASSERT_TRUE(Go(page)) << page;
            if (core.arrowLines())
                DoStepAtArrows();
        }
    }

    TemporaryFolder pages;
    StandInCompiler compiler;
    StudioCore core;
    HeardCalls heard;
};

using Calls = std::vector<std::string>;

// One thing the learner does, what the listeners hear of it, and what holds afterwards.
struct Row {
    const char* name;
    std::function<void(StudioCoreTest&)> before;
    std::function<void(StudioCoreTest&)> act;
    Calls heard;
    std::function<void(const StudioCore&)> holds;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// The test body runs every row on a fresh core; see below.
class StudioCoreRows : public StudioCoreTest, public ::testing::WithParamInterface<Row> {};

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows{
        {"a new document starts on the home page",
         [](StudioCoreTest&) {},
         [](StudioCoreTest& t) { t.core.newDocument(); },
         {"whole text", "steps", "page", "document"},
         [](const StudioCore& core) {
             EXPECT_EQ(core.model().StepCount(), 1);
             EXPECT_EQ(core.model().LastStep().kind, kKindIndex);
             EXPECT_TRUE(core.page().address.ends_with(StudioTexts::kHomePage));
             EXPECT_EQ(core.page().write, PageWrite::Written);
             EXPECT_FALSE(core.isModified());
             EXPECT_TRUE(core.documentPath().empty());
         }},
        {"the template step records, writes nothing and changes the document",
         [](StudioCoreTest&) {},
         [](StudioCoreTest& t) { t.Go("template"); },
         {"steps", "page", "document"},
         [](const StudioCore& core) {
             EXPECT_EQ(core.model().LastStep().kind, kKindTemplate);
             EXPECT_EQ(core.page().write, PageWrite::None);
             EXPECT_TRUE(core.isModified());
             EXPECT_FALSE(core.hasUnsavedWork()) << "an empty script is no work to lose";
             EXPECT_EQ(core.arrowLines(), (ArrowLines{0, 1}));
         }},
        {"a menu is a change of the document too: the file brings the learner back to its page",
         [](StudioCoreTest& t) { t.core.newDocument(); },
         [](StudioCoreTest& t) { t.Go("index"); },
         {"steps", "page", "document"},
         [](const StudioCore& core) {
             EXPECT_TRUE(core.isModified());
             EXPECT_FALSE(core.hasUnsavedWork()) << "no script to lose";
             EXPECT_TRUE(core.hasWorkToRecover()) << "the pages clicked through are kept";
             EXPECT_EQ(core.arrowLines(), std::nullopt);
             EXPECT_EQ(core.stepSelection(), std::nullopt);
         }},
        {"pasting the template's code and checking: the step is done",
         [](StudioCoreTest& t) { t.Go("template"); },
         [](StudioCoreTest& t) { t.DoStepAtArrows(); },
         {"text", "check"},
         [](const StudioCore& core) {
             EXPECT_EQ(core.check().outcome, ScriptCheck::Outcome::Done);
             EXPECT_FALSE(core.isCheckPending());
             EXPECT_TRUE(core.hasUnsavedWork());
         }},
        {"a road of add and delete steps done at the arrows",
         [](StudioCoreTest& t) { t.Walk({"template", "index", "add_character", "disp_character", "index"}); },
         [](StudioCoreTest& t) {
             t.Walk({"delete_character0"});
         },
         {"steps", "page", "text", "check"},
         [](const StudioCore& core) {
             EXPECT_EQ(core.model().LastStep().kind, kKindDeleteCharacter);
             EXPECT_EQ(core.check().outcome, ScriptCheck::Outcome::Done);
             ASSERT_TRUE(core.arrowLines());
             EXPECT_EQ(core.arrowLines()->count, 1) << "a delete done leaves one outline where its lines were";
             EXPECT_EQ(core.arrowLines()->first, core.model().Answer().LastChange().line);
             EXPECT_EQ(core.text().utf8(), core.model().Answer().Text("\n"));
         }},
        {"a slip: a line too many drifts from the arrows",
         [](StudioCoreTest& t) { t.Walk({"template"}); },
         [](StudioCoreTest& t) {
             ASSERT_TRUE(t.core.replaceText(0, 0, "extra line\n"));
             EXPECT_TRUE(t.core.isCheckPending()) << "typing waits for a pause before the check";
             t.core.checkScript();
         },
         {"text", "check"},
         [](const StudioCore& core) {
             EXPECT_EQ(core.check().outcome, ScriptCheck::Outcome::Drift);
             EXPECT_EQ(core.check().line, 0);
         }},
        {"a line an editor replaced by itself (a recolouring) is no change",
         [](StudioCoreTest& t) {
             ASSERT_TRUE(t.core.replaceText(0, 0, "mes\nstop"));
             t.core.markSaved("/home/learner/a.mrsd");
             t.core.checkScript();
         },
         [](StudioCoreTest& t) { EXPECT_TRUE(t.core.replaceText(0, 4, "mes\n")); },
         {},
         [](const StudioCore& core) {
             EXPECT_FALSE(core.isModified());
             EXPECT_FALSE(core.isCheckPending());
         }},
        {"restarting the tutorial forgets the steps and keeps the script",
         [](StudioCoreTest& t) { t.Walk({"template"}); },
         [](StudioCoreTest& t) { t.core.restartTutorial(); },
         {"steps", "page", "check"},
         [](const StudioCore& core) {
             EXPECT_EQ(core.model().StepCount(), 1);
             EXPECT_FALSE(core.text().isEmpty());
             EXPECT_EQ(core.check().outcome, ScriptCheck::Outcome::Nothing);
             EXPECT_TRUE(core.isModified()) << "the typed script is still unsaved";
         }},
        {"a step recorded quietly places the arrows and leaves the check waiting",
         [](StudioCoreTest& t) {
             ASSERT_TRUE(t.core.replaceText(0, 0, "a\nb\nc\n"));
             t.core.checkScript();
         },
         [](StudioCoreTest& t) { t.core.recordStepQuietly(-1, kKindTemplate, kModeAdd, 45); },
         {},
         [](const StudioCore& core) {
             EXPECT_EQ(core.arrowLines(), (ArrowLines{0, 1}));
             EXPECT_TRUE(core.isCheckPending());
             EXPECT_TRUE(core.isModified());
             EXPECT_EQ(core.page().address.ends_with(StudioTexts::kHomePage), true) << "the page stays";
         }},
        {"a change beyond the end of the text is refused and unheard",
         [](StudioCoreTest& t) { ASSERT_TRUE(t.core.replaceText(0, 0, "ab")); },
         [](StudioCoreTest& t) { EXPECT_FALSE(t.core.replaceText(3, 0, "x")); },
         {},
         [](const StudioCore& core) { EXPECT_EQ(core.text().utf8(), "ab"); }},
        {"a change past the text limit is refused; one that shortens is taken",
         [](StudioCoreTest& t) { ASSERT_TRUE(t.core.replaceText(0, 0, std::string(StudioCore::kTextLimit - 1, 'a'))); },
         [](StudioCoreTest& t) {
             EXPECT_FALSE(t.core.replaceText(0, 0, "bb"));
             EXPECT_TRUE(t.core.replaceText(0, 0, "b"));
             EXPECT_TRUE(t.core.replaceText(0, 3, "cc"));
         },
         {"text", "text"},
         [](const StudioCore& core) { EXPECT_EQ(core.text().length(), StudioCore::kTextLimit - 1); }},
        {"a web address is neither recorded nor shown",
         [](StudioCoreTest&) {},
         [](StudioCoreTest& t) { EXPECT_FALSE(t.core.navigate("http://example.com/index.html")); },
         {},
         [](const StudioCore& core) { EXPECT_EQ(core.model().StepCount(), 1); }},
        {"a compile error marks its line until the text changes",
         [](StudioCoreTest& t) {
             ASSERT_TRUE(t.core.replaceText(0, 0, "mes\nmes \"x\nstop\n"));
             t.compiler.mistakes = {ScriptError{"hsptmp", 2, "文字列が閉じていません", true}};
         },
         [](StudioCoreTest& t) {
             const CompileReport report = t.core.compile(CompileGoal::CompileRun);
             EXPECT_FALSE(report.succeeded());
             EXPECT_EQ(t.core.errorLine(), 1);
             ASSERT_TRUE(t.core.replaceText(4, 0, " "));
         },
         {"errors", "text", "errors"},
         [](const StudioCore& core) {
             EXPECT_EQ(core.errorLine(), -1);
             EXPECT_EQ(core.errors().size(), 1U) << "the report stays; only the mark goes";
         }},
        {"a compile run by the face that failed marks its first line of the script",
         [](StudioCoreTest& t) { ASSERT_TRUE(t.core.replaceText(0, 0, "mes\nmes \"x\nstop\n")); },
         [](StudioCoreTest& t) {
             CompileReport report;
             report.errors = {ScriptError{"e3dhsp3.as", 1, "x", false}, ScriptError{"hsptmp", 3, "y", true}};
             t.core.compileEnded(report);
         },
         {"errors"},
         [](const StudioCore& core) {
             EXPECT_EQ(core.errorLine(), 2);
             EXPECT_EQ(core.errors().size(), 2U);
         }},
        {"a compile run by the face that succeeded changes nothing",
         [](StudioCoreTest& t) { ASSERT_TRUE(t.core.replaceText(0, 0, "mes\n")); },
         [](StudioCoreTest& t) {
             CompileReport report{CompileOutcome::Built};
             report.builtFile = "/work/folder/hsptmp.exe";
             t.core.compileEnded(report);
         },
         {},
         [](const StudioCore& core) {
             EXPECT_EQ(core.errorLine(), -1);
             EXPECT_TRUE(core.errors().empty());
         }},
        {"an error on a line the script no longer has is not marked",
         [](StudioCoreTest& t) { ASSERT_TRUE(t.core.replaceText(0, 0, "mes")); },
         [](StudioCoreTest& t) { t.core.showErrors({ScriptError{"hsptmp", 9, "x", true}}); },
         {"errors"},
         [](const StudioCore& core) { EXPECT_EQ(core.errorLine(), -1); }},
        {"an error in another file marks no line of the script",
         [](StudioCoreTest& t) { ASSERT_TRUE(t.core.replaceText(0, 0, "a\nb\n")); },
         [](StudioCoreTest& t) { t.core.showErrors({ScriptError{"e3dhsp3.as", 1, "x", false}}); },
         {"errors"},
         [](const StudioCore& core) { EXPECT_EQ(core.errorLine(), -1); }},
        {"undo back to the saved text makes the document unchanged",
         [](StudioCoreTest& t) { ASSERT_TRUE(t.core.replaceText(0, 0, "x")); },
         [](StudioCoreTest& t) { t.core.setTextModified(false); },
         {"document"},
         [](const StudioCore& core) { EXPECT_FALSE(core.isModified()); }},
        {"a save makes the document that file, unchanged",
         [](StudioCoreTest& t) { t.Walk({"template"}); },
         [](StudioCoreTest& t) { t.core.markSaved("/home/learner/game.mrsd"); },
         {"document"},
         [](const StudioCore& core) {
             EXPECT_EQ(core.documentPath(), "/home/learner/game.mrsd");
             EXPECT_FALSE(core.isModified());
             EXPECT_EQ(core.recoverySnapshot(), std::nullopt) << "saved work needs no recovery";
         }},
    };
    return rows;
}

TEST_P(StudioCoreRows, ListenersHearWhatChanged)
{
    const Row& row = GetParam();
    row.before(*this);
    heard.take();
    row.act(*this);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(heard.take(), row.heard);
    row.holds(core);
}

INSTANTIATE_TEST_SUITE_P(Verbs, StudioCoreRows, ::testing::ValuesIn(Rows()), [](const auto& info) { return TestRowName(info.param.name); });

TEST_F(StudioCoreTest, OpeningWorkBringsBackTheScriptTheStepsAndThePage)
{
    Walk({"template", "index", "add_character"});
    const std::string bytes = core.saveBytes();
    const std::string script = core.text().utf8();
    const std::vector<RecordedStep> steps = core.model().History();

    StudioCore other(pages.Path().string(), "/work/folder");
    other.newDocument();
    HeardCalls otherHeard;
    other.addListener(&otherHeard);
    WorkFile::Error error;
    ASSERT_TRUE(other.openBytes(bytes, "/home/learner/game.mrsd", error)) << error.reason;
    EXPECT_EQ(otherHeard.take(), (Calls{"whole text", "steps", "page", "check", "document"}));
    EXPECT_EQ(otherHeard.lastChange(), (TextChange{0, 0, ScriptText::lengthOf(script), false}));
    EXPECT_EQ(other.text().utf8(), script);
    EXPECT_EQ(other.model().History(), steps);
    EXPECT_TRUE(other.page().restored) << "showing the page must not record its step again";
    EXPECT_TRUE(other.page().address.ends_with("add_character.html"));
    EXPECT_TRUE(std::filesystem::exists(other.page().address));
    EXPECT_EQ(other.check().outcome, ScriptCheck::Outcome::Done);
    EXPECT_FALSE(other.isModified());
    EXPECT_EQ(other.documentPath(), "/home/learner/game.mrsd");
}

TEST_F(StudioCoreTest, RecoveredWorkIsUnsavedWorkOfTheFileItBelongedTo)
{
    Walk({"template"});
    core.markSaved("/home/learner/mine.mrsd");
    EXPECT_EQ(core.recoverySnapshot(), std::nullopt) << "saved work needs no recovery";
    ASSERT_TRUE(core.replaceText(0, 0, "; typed after the save\n"));
    const std::optional<std::string> snapshot = core.recoverySnapshot();
    ASSERT_TRUE(snapshot) << "typed work is kept for recovery";

    StudioCore restored(pages.Path().string(), "/work/folder");
    restored.newDocument();
    HeardCalls restoredHeard;
    restored.addListener(&restoredHeard);
    WorkFile::Error error;
    ASSERT_TRUE(restored.openRecoveryBytes(*snapshot, error)) << error.reason;
    EXPECT_EQ(restoredHeard.take(), (Calls{"whole text", "steps", "page", "check", "document"}));
    EXPECT_TRUE(restored.isModified());
    EXPECT_TRUE(restored.hasUnsavedWork());
    EXPECT_EQ(restored.documentPath(), "/home/learner/mine.mrsd");
    EXPECT_EQ(restored.text().utf8(), core.text().utf8());
    EXPECT_EQ(restored.model().History(), core.model().History());

    WorkFile::Error damaged;
    EXPECT_FALSE(restored.openRecoveryBytes(snapshot->substr(0, 20), damaged));
    EXPECT_EQ(restoredHeard.take(), Calls{}) << "a damaged snapshot changes nothing";
    EXPECT_EQ(restored.documentPath(), "/home/learner/mine.mrsd");
}

// A failed open changes nothing and nobody hears anything.
struct BadFile {
    const char* name;
    std::function<std::string(std::string)> damage;
    WorkFile::Problem problem;
};

void PrintTo(const BadFile& file, std::ostream* out)
{
    *out << file.name;
}

class FailedOpenTest : public StudioCoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(FailedOpenTest, ChangesNothing)
{
    Walk({"template", "index", "add_character"});
    core.markSaved("/home/learner/kept.mrsd");
    ASSERT_TRUE(core.replaceText(0, 0, "; typed since\n"));
    const std::string good = core.saveBytes();
    const std::string text = core.text().utf8();
    const std::vector<RecordedStep> steps = core.model().History();
    const std::string page = core.page().address;
    heard.take();

    WorkFile::Error error;
    EXPECT_FALSE(core.openBytes(GetParam().damage(good), "/home/learner/bad.mrsd", error));
    EXPECT_EQ(error.problem, GetParam().problem);
    EXPECT_EQ(heard.take(), Calls{});
    EXPECT_EQ(core.text().utf8(), text);
    EXPECT_EQ(core.model().History(), steps);
    EXPECT_EQ(core.page().address, page);
    EXPECT_EQ(core.documentPath(), "/home/learner/kept.mrsd");
    EXPECT_TRUE(core.isModified());
}

// A work file made by hand whose script no editor takes.
std::string TooLongScript(std::string)
{
    return WorkFile::MakeBytes(std::string(StudioCore::kTextLimit + 1, 'a'), {});
}

const BadFile kBadFiles[] = {
    {"not a work file", [](std::string) { return std::string("#include \"hsp3dish.as\"\n"); }, WorkFile::Problem::NotWorkFile},
    {"cut short", [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); }, WorkFile::Problem::CutShort},
    {"wrong checksum", [](std::string bytes) { bytes[bytes.size() - 1] ^= 1; return bytes; }, WorkFile::Problem::WrongChecksum},
    {"empty", [](std::string) { return std::string(); }, WorkFile::Problem::Empty},
    {"script too long for the editor", TooLongScript, WorkFile::Problem::AbsurdCount},
};

INSTANTIATE_TEST_SUITE_P(Files, FailedOpenTest, ::testing::ValuesIn(kBadFiles), [](const auto& info) { return TestRowName(info.param.name); });

TEST_F(StudioCoreTest, TheCopyInterlockHoldsUntilTheNextStep)
{
    ASSERT_TRUE(Go("template"));
    ASSERT_TRUE(Go("index"));
    ASSERT_TRUE(Go("add_character"));
    const std::optional<std::string> code = core.copyStepCode();
    ASSERT_TRUE(code);
    EXPECT_NE(code->find("\r\n"), std::string::npos) << "the clipboard gets CR LF line ends";

    core.editorClicked(false);
    EXPECT_TRUE(core.copyStepCode()) << "a click without text to paste goes over to nothing";
    core.editorClicked(true);
    EXPECT_TRUE(core.isPasted());
    EXPECT_EQ(core.copyStepCode(), std::nullopt);

    ASSERT_TRUE(Go("disp_character"));
    EXPECT_FALSE(core.isPasted());
    EXPECT_TRUE(core.copyStepCode());
}

TEST_F(StudioCoreTest, AClickOnTheArrowsSelectsTheStepsLines)
{
    Walk({"template", "index", "add_character", "disp_character", "index"});
    ASSERT_TRUE(Go("delete_character0"));
    const std::optional<ArrowLines> arrows = core.arrowLines();
    ASSERT_TRUE(arrows);
    ASSERT_GT(arrows->count, 1);

    EXPECT_EQ(core.gutterClicked(arrows->first - 1, false), std::nullopt) << "above the arrows";
    EXPECT_EQ(core.gutterClicked(arrows->first + arrows->count, false), std::nullopt) << "below them";
    const std::optional<TextRange> selected = core.gutterClicked(arrows->first + arrows->count - 1, true);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->from, core.text().lineStart(arrows->first));
    EXPECT_EQ(selected->to, core.text().lineStart(arrows->first + arrows->count));
    EXPECT_TRUE(core.isPasted()) << "a click on the gutter with text to paste is a click in the script";
}

TEST_F(StudioCoreTest, CompilesTheScriptInTheWorkingFolderItHolds)
{
    ASSERT_TRUE(core.replaceText(0, 0, "mes \"日本\"\n"));
    EXPECT_TRUE(core.compile(CompileGoal::MakeExecutable).succeeded());
    ASSERT_EQ(compiler.requests.size(), 1U);
    EXPECT_EQ(compiler.requests[0].goal, CompileGoal::MakeExecutable);
    EXPECT_EQ(compiler.requests[0].script, "mes \"日本\"\n");
    EXPECT_EQ(compiler.requests[0].workingFolder, "/work/folder");

    core.setCompiler(nullptr);
    EXPECT_FALSE(core.compile(CompileGoal::CompileRun).succeeded()) << "no compiler, no success";
}

// Only a compile that failed on the script's mistakes marks them. Whatever else a face's compile
// came to (a build that failed with the library's reasons, a source that could not be written,
// a cancel) the learner is told by the face, and the marks and errors stay as they were.
TEST_F(StudioCoreTest, OnlyACompileThatFailedMarksMistakes)
{
    const std::vector<ScriptError> reasons{ScriptError{"hsptmp", 1, "パックできません", true}};
    const struct {
        const char* name;
        CompileOutcome outcome;
    } rows[] = {
        {"compiled", CompileOutcome::Compiled},
        {"game started", CompileOutcome::Started},
        {"executable built", CompileOutcome::Built},
        {"refused before compiling", CompileOutcome::Refused},
        {"source not saved", CompileOutcome::SourceNotSaved},
        {"runtime missing", CompileOutcome::RuntimeMissing},
        {"build failed", CompileOutcome::BuildFailed},
        {"pack list not written", CompileOutcome::PackListNotWritten},
        {"cancelled", CompileOutcome::Cancelled},
    };
    ASSERT_TRUE(core.replaceText(0, 0, "mes\nmes \"x\nstop\n"));
    core.showErrors({ScriptError{"hsptmp", 2, "文字列が閉じていません", true}});
    ASSERT_EQ(core.errorLine(), 1);
    heard.take();
    for (const auto& row : rows) {
        CompileReport report{row.outcome};
        report.errors = reasons;
        core.compileEnded(report);
        EXPECT_EQ(core.errorLine(), 1) << row.name;
        ASSERT_EQ(core.errors().size(), 1U) << row.name;
        EXPECT_EQ(core.errors()[0].line, 2) << row.name;
        EXPECT_EQ(heard.take(), Calls{}) << row.name;
    }
    CompileReport failed{CompileOutcome::CompileFailed};
    failed.errors = reasons;
    core.compileEnded(failed);
    EXPECT_EQ(core.errorLine(), 0) << "a failed compile marks its own first line";
}

TEST_F(StudioCoreTest, AListenerRemovedHearsNoMore)
{
    core.removeListener(&heard);
    ASSERT_TRUE(Go("template"));
    EXPECT_EQ(heard.take(), Calls{});
}

} // namespace
