// The model answer: the script of a learner who did every step at its arrows, kept step by step.

#include "model/ScriptModel.h"
#include "model/SnippetCatalogue.h"
#include "model/StepKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records a step as its page does: mode and line count from the kind's row.
void Record(ScriptModel& model, std::int32_t kind, std::int32_t object = -1)
{
    const StepKinds::Row* row = StepKinds::RowOf(kind);
    ASSERT_NE(row, nullptr) << kind;
    model.RecordEdit(object, kind, row->mode, row->lineCount);
}

std::vector<std::string> Lines(const std::string& crlfText)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = crlfText.find("\r\n"); at != std::string::npos; at = crlfText.find("\r\n", from)) {
        lines.push_back(crlfText.substr(from, at - from));
        from = at + 2;
    }
    return lines;
}

// The answer before the newest step, read through the answer's view of it.
std::string TextBefore(const ModelAnswer& answer)
{
    std::string text;
    for (int i = 0; i < answer.LineCountBefore(); ++i) {
        text += answer.LineBefore(i);
        text += "\r\n";
    }
    return text;
}

const std::string& Template()
{
    return SnippetCatalogue::Text(StepKinds::Text::Template);
}

TEST(ModelAnswerTest, NothingBeforeTheTemplateThenTheTemplateWhole)
{
    ScriptModel model;
    EXPECT_FALSE(model.Answer().IsKnown());
    Record(model, kKindIndex);
    EXPECT_FALSE(model.Answer().IsKnown());
    EXPECT_EQ(model.Answer().Text(), "");

    Record(model, kKindTemplate);
    EXPECT_TRUE(model.Answer().IsKnown());
    // As pasted from the clipboard: CR LF line ends, the last line's included.
    EXPECT_EQ(model.Answer().Text(), Template());
    EXPECT_EQ(model.Answer().LineCount(), 49);
    EXPECT_EQ(model.Answer().LastChange(), (ModelAnswer::Change{0, 0, 49}));
    EXPECT_EQ(model.Answer().Text("\n").find('\r'), std::string::npos);

    model.Reset();
    EXPECT_FALSE(model.Answer().IsKnown());
    EXPECT_EQ(model.Answer().LineCount(), 0);
}

// Each kind of step does its own thing to the answer; the rows give the step before it.
TEST(ModelAnswerTest, EachStepChangesItsLinesOnly)
{
    struct Row {
        const char* name;
        std::vector<std::pair<std::int32_t, std::int32_t>> before; ///< kind, object
        std::int32_t kind;
        std::int32_t object;
        ModelAnswer::Change change; ///< what the step must do to the answer
    };
    const std::vector<std::pair<std::int32_t, std::int32_t>> oneObject{
        {kKindIndex, -1}, {kKindTemplate, -1}, {kKindIndex, -1}, {kKindAddCharacter, -1}, {kKindDispCharacter, -1},
        {kKindIndex, -1}};
    const Row rows[] = {
        {"an add step pastes its block before its line", {{kKindIndex, -1}, {kKindTemplate, -1}}, kKindAddCharacter,
         -1, {23, 0, 8}},
        {"a menu leaves the answer", oneObject, kKindAddition, 0, {}},
        {"a rewrite without code is the learner's own", oneObject, kKindModifyCharacterPos, 0, {}},
        {"a rewrite with code replaces one line by one", oneObject, kKindProgressCharacter, 0, {46, 1, 1}},
        {"the following camera replaces the fixed camera's four lines by six", oneObject, kKindChangeMoveCamera, 0,
         {37, 4, 6}},
        {"a delete step removes its lines", oneObject, kKindEraseCharacter, 0, {43, 4, 0}},
        {"the fixed camera for the fixed camera changes nothing", oneObject, kKindChangeNormalCamera, 0, {}},
    };
    for (const Row& row : rows) {
        ScriptModel model;
        for (const auto& [kind, object] : row.before)
            Record(model, kind, object);
        const std::vector<std::string> before = model.Answer().Lines();
        Record(model, row.kind, row.object);
        const ModelAnswer& answer = model.Answer();
        EXPECT_EQ(answer.LastChange(), row.change) << row.name;
        const ModelAnswer::Change& change = row.change;
        ASSERT_EQ(answer.LineCount(), static_cast<int>(before.size()) - change.removed + change.inserted) << row.name;
        // Above and below the change the answer is what it was.
        for (int i = 0; i < change.line; ++i)
            EXPECT_EQ(answer.Lines()[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]) << row.name;
        for (int i = change.line + change.inserted; i < answer.LineCount(); ++i)
            EXPECT_EQ(answer.Lines()[static_cast<std::size_t>(i)],
                      before[static_cast<std::size_t>(i - change.inserted + change.removed)])
                << row.name;
        // The inserted lines are the step's snippet.
        const std::vector<std::string> snippet = Lines(model.GetSnippet(false));
        if (change.inserted > 0) {
            ASSERT_EQ(static_cast<int>(snippet.size()), change.inserted) << row.name;
            for (int i = 0; i < change.inserted; ++i)
                EXPECT_EQ(answer.Lines()[static_cast<std::size_t>(change.line + i)],
                          snippet[static_cast<std::size_t>(i)])
                    << row.name;
        }
        EXPECT_EQ(TextBefore(answer), [&] {
            std::string text;
            for (const std::string& line : before)
                text += line + "\r\n";
            return text;
        }()) << row.name;
    }
}

// A history can hold steps the pages never lead to (a page typed by hand, a crafted work
// file): whatever lines the replay gives them, the answer never reaches outside itself.
TEST(ModelAnswerTest, StepsOutsideTheAnswerStayInsideIt)
{
    ScriptModel model;
    Record(model, kKindAddCharacter);
    EXPECT_EQ(model.Answer().LineCount(), 0) << "before the template there is no script to change";
    EXPECT_EQ(model.Answer().LastChange(), ModelAnswer::Change{});

    Record(model, kKindTemplate);
    // erase_character finds no draw block of object 0 to point at: line 0, and its count is
    // whatever the page said.
    model.RecordEdit(0, kKindEraseCharacter, kModeDelete, -5);
    EXPECT_EQ(model.Answer().LineCount(), 49);
    model.RecordEdit(0, kKindEraseCharacter, kModeDelete, 1000);
    EXPECT_EQ(model.Answer().LastChange(), (ModelAnswer::Change{0, 49, 0}));
    EXPECT_EQ(model.Answer().LineCount(), 0);
    EXPECT_EQ(model.Answer().LineBefore(-1), "");
    EXPECT_EQ(model.Answer().LineBefore(48), "\tend");
    EXPECT_EQ(model.Answer().LineBefore(49), "");
    // Line 31 of an empty answer: the block goes at its end.
    Record(model, kKindAddCharacter);
    EXPECT_EQ(model.Answer().LastChange(), (ModelAnswer::Change{0, 0, 8}));
    Record(model, kKindDeleteCharacter, 1); // eight lines from line 31 of an eight-line answer
    EXPECT_EQ(model.Answer().LastChange(), ModelAnswer::Change{}) << "nothing there to remove";
    EXPECT_EQ(model.Answer().LineCount(), 8);
    model.RecordEdit(0, 23, kModeDelete, 4); // no such kind
    EXPECT_EQ(model.Answer().LastChange(), ModelAnswer::Change{});
}

// No script is longer than the editor takes: an answer that grows far beyond it is given up,
// which keeps each step's work and the memory bounded, until a template starts it over.
TEST(ModelAnswerTest, AnAnswerBeyondAnyScriptIsGivenUp)
{
    ModelAnswer answer;
    const RecordedStep templateStep{kKindTemplate, -1, kModeAdd, 0, 45};
    answer.Apply(templateStep, Template());
    ASSERT_TRUE(answer.IsKnown());
    const std::string line(1000, 'x');
    std::string block;
    for (int i = 0; i < 500; ++i)
        block += line + "\r\n";
    const RecordedStep add{kKindAddCharacter, 0, kModeAdd, 23, 8};
    int steps = 0;
    while (answer.IsKnown() && steps < 100) {
        answer.Apply(add, block);
        ++steps;
    }
    EXPECT_FALSE(answer.IsKnown());
    EXPECT_EQ(steps, static_cast<int>(ModelAnswer::kMaxCharacters / (1001 * 500)) + 1);
    EXPECT_EQ(answer.LineCount(), 0);
    answer.Apply(add, block);
    EXPECT_EQ(answer.LineCount(), 0) << "no step changes an answer given up";

    answer.Apply(templateStep, Template());
    EXPECT_TRUE(answer.IsKnown());
    EXPECT_EQ(answer.Text(), Template());
}

// A second template starts the program over.
TEST(ModelAnswerTest, ATemplateAgainStartsOver)
{
    ScriptModel model;
    Record(model, kKindTemplate);
    Record(model, kKindAddCharacter);
    const std::string withObject = model.Answer().Text();
    Record(model, kKindTemplate);
    EXPECT_EQ(model.Answer().Text(), Template());
    EXPECT_EQ(TextBefore(model.Answer()), withObject);
}

} // namespace
