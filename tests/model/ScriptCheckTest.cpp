// The check of the learner's script against the model answer: the slips a learner makes, what
// each must give, and the line it names.

#include "model/ScriptCheck.h"
#include "model/ScriptModel.h"
#include "model/StepKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ScriptCheck::Outcome;

struct Step {
    std::int32_t kind;
    std::int32_t object = -1;
};

void Record(ScriptModel& model, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        const StepKinds::Row* row = StepKinds::RowOf(step.kind);
        ASSERT_NE(row, nullptr) << step.kind;
        model.RecordEdit(step.object, step.kind, row->mode, row->lineCount);
    }
}

// What the learner's script is made from: the answer before and after the newest step.
struct Scene {
    std::string before;
    std::string after;
    int line;            ///< the newest step's line
    std::string snippet; ///< the newest step's code
};

std::string TextBefore(const ModelAnswer& answer)
{
    std::string text;
    for (int i = 0; i < answer.LineCountBefore(); ++i) {
        text += answer.LineBefore(i);
        text += "\r\n";
    }
    return text;
}

std::size_t LineStart(const std::string& text, int line)
{
    std::size_t at = 0;
    for (int i = 0; i < line; ++i)
        at = text.find("\r\n", at) + 2;
    return at;
}

// Pastes what at a column of a line (-1: the line's end), as a paste without selection does.
std::string Insert(std::string text, int line, int column, std::string_view what)
{
    const std::size_t start = LineStart(text, line);
    const std::size_t at = column < 0 ? text.find("\r\n", start) : start + static_cast<std::size_t>(column);
    text.insert(at, what);
    return text;
}

std::string EraseLines(std::string text, int line, int count)
{
    const std::size_t start = LineStart(text, line);
    text.erase(start, LineStart(text, line + count) - start);
    return text;
}

std::string Rewrite(std::string text, std::string_view from, std::string_view to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string WithLf(std::string text)
{
    std::erase(text, '\r');
    return text;
}

const std::vector<Step> kTemplate{{kKindIndex}, {kKindTemplate}};
const std::vector<Step> kAddCharacter{{kKindIndex}, {kKindTemplate}, {kKindIndex}, {kKindAddCharacter}};

std::vector<Step> OneObjectThen(std::vector<Step> more)
{
    std::vector<Step> steps{{kKindIndex},       {kKindTemplate},         {kKindIndex},
                            {kKindAddCharacter}, {kKindDispCharacter}, {kKindIndex}};
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

const std::vector<Step> kCamera = OneObjectThen({{kKindChangeCamera}, {kKindChangeMoveCamera, 0}});
const std::vector<Step> kErase = OneObjectThen({{kKindDeletion, 0}, {kKindEraseCharacter, 0}});
const std::vector<Step> kModifyPosition = OneObjectThen({{kKindModification, 0}, {kKindModifyCharacterPos, 0}});
const std::vector<Step> kProgress = OneObjectThen(
    {{kKindAddition, 0}, {kKindAnimationCharacter, 0}, {kKindPoseCharacter, 0}, {kKindProgressCharacter, 0}});
const std::vector<Step> kAnimationAfterNewNumbers =
    OneObjectThen({{kKindModification, 0}, {kKindModifyCharacterPos, 0}, {kKindIndex}, {kKindAddition, 0},
                   {kKindAnimationCharacter, 0}});

constexpr std::string_view kPosition = "E3DSetPos hsid(0), 0, 0, 0";
constexpr std::string_view kNewPosition = "E3DSetPos hsid(0), 300, 0, -150";

struct Slip {
    const char* name;
    std::vector<Step> steps;
    std::function<std::string(const Scene&)> script;
    Outcome outcome;
    int line = 0; ///< for a drift, the line named as the gutter numbers it (from 1)
};

TEST(ScriptCheckTest, SlipsAndTheirOutcomes)
{
    using S = const Scene&;
    const Slip slips[] = {
        // The template.
        {"template: the editor still empty", kTemplate, [](S) { return std::string(); }, Outcome::Nothing},
        {"template: pasted", kTemplate, [](S s) { return s.after; }, Outcome::Done},
        {"template: pasted, with LF ends and trailing blanks",
         kTemplate, [](S s) { return Rewrite(WithLf(s.after), "\tend\n", "\tend \t\n"); }, Outcome::Done},
        {"template: pasted twice", kTemplate, [](S s) { return s.after + s.after; }, Outcome::Drift, 50},
        {"before the template nothing is asked", {{kKindIndex}}, [](S) { return std::string("anything\n"); },
         Outcome::Nothing},

        // A red arrow: add_character at line 23.
        {"red: not pasted yet", kAddCharacter, [](S s) { return s.before; }, Outcome::Nothing},
        {"red: pasted at the arrow", kAddCharacter, [](S s) { return s.after; }, Outcome::Done},
        {"red: an Enter above the arrow", kAddCharacter, [](S s) { return Insert(s.before, 2, 0, "\r\n"); },
         Outcome::Drift, 3},
        {"red: an Enter above the arrow, then pasted at the arrow", kAddCharacter,
         [](S s) { return Insert(Insert(s.before, 2, 0, "\r\n"), s.line, 0, s.snippet); }, Outcome::Drift, 3},
        {"red: pasted at the end of the line above the arrow", kAddCharacter,
         [](S s) { return Insert(s.before, s.line - 1, -1, s.snippet); }, Outcome::Drift, 24},
        {"red: pasted twice", kAddCharacter, [](S s) { return Insert(s.after, s.line, 0, s.snippet); },
         Outcome::Drift, 33},
        {"red: pasted, and a line of the learner's own", kAddCharacter,
         [](S s) { return Insert(s.after, 40, 0, "\t; my own note\r\n"); }, Outcome::Drift, 41},
        {"red: not pasted, and a line of the learner's own far below", kAddCharacter,
         [](S s) { return Insert(s.before, 40, 0, "\t; my own note\r\n"); }, Outcome::Drift, 41},
        {"red: a template line deleted", kAddCharacter, [](S s) { return EraseLines(s.before, 20, 1); },
         Outcome::Drift, 21},

        // A green arrow that replaces a block: the fixed camera's 4 lines by the following camera's 6.
        {"green block: not replaced yet", kCamera, [](S s) { return s.before; }, Outcome::Nothing},
        {"green block: selected and pasted over", kCamera, [](S s) { return s.after; }, Outcome::Done},
        {"green block: clicked into a line and pasted, the selection lost", kCamera,
         [](S s) { return Insert(s.before, s.line + 1, 14, s.snippet); }, Outcome::Drift, 39},
        {"green block: pasted above the old lines, which stayed", kCamera,
         [](S s) { return Insert(s.before, s.line, 0, s.snippet); }, Outcome::Drift, 45},

        // A green arrow that replaces one line with code.
        {"green line: not replaced yet", kProgress, [](S s) { return s.before; }, Outcome::Nothing},
        {"green line: replaced", kProgress, [](S s) { return s.after; }, Outcome::Done},
        {"green line: something else typed there", kProgress,
         [](S s) { return Rewrite(s.before, "E3DRender scid1, hsid(0), 0, 0, 0", "E3DRender scid1, hsid(0)"); },
         Outcome::Nothing},
        {"green line: pasted without selecting, the old line kept", kProgress,
         [](S s) { return Insert(s.before, s.line, 0, s.snippet); }, Outcome::Drift, 56},

        // A green arrow without code: the learner types new numbers in place.
        {"green numbers: not changed yet", kModifyPosition, [](S s) { return s.before; }, Outcome::Nothing},
        {"green numbers: new numbers typed", kModifyPosition, [](S s) { return Rewrite(s.before, kPosition, kNewPosition); },
         Outcome::Nothing},
        {"green numbers: new numbers and an Enter after them", kModifyPosition,
         [](S s) { return Insert(Rewrite(s.before, kPosition, kNewPosition), s.line + 1, 0, "\r\n"); },
         Outcome::Drift, 29},
        {"a later step is done although the numbers are the learner's own", kAnimationAfterNewNumbers,
         [](S s) { return Rewrite(s.after, kPosition, kNewPosition); }, Outcome::Done},
        {"a later step not done yet, with the learner's own numbers", kAnimationAfterNewNumbers,
         [](S s) { return Rewrite(s.before, kPosition, kNewPosition); }, Outcome::Nothing},

        // A blue arrow: erase_character's four lines.
        {"blue: not deleted yet", kErase, [](S s) { return s.before; }, Outcome::Nothing},
        {"blue: deleted", kErase, [](S s) { return s.after; }, Outcome::Done},
        {"blue: half deleted", kErase, [](S s) { return EraseLines(s.before, s.line, 2); }, Outcome::Drift, 45},
        {"blue: deleted twice as many lines", kErase, [](S s) { return EraseLines(s.before, s.line, 8); },
         Outcome::Drift, 45},
        // The block starts with an empty line and an empty line follows it: one line lower gives
        // the same script.
        {"blue: deleted one line lower", kErase, [](S s) { return EraseLines(s.before, s.line + 1, 4); },
         Outcome::Done},

        // A menu asks for nothing: never done, but a drift is still shown.
        {"menu: after the template", {{kKindIndex}, {kKindTemplate}, {kKindIndex}}, [](S s) { return s.after; },
         Outcome::Nothing},
        {"menu: an Enter at the top", {{kKindIndex}, {kKindTemplate}, {kKindIndex}},
         [](S s) { return "\r\n" + s.after; }, Outcome::Drift, 1},
    };
    for (const Slip& slip : slips) {
        ScriptModel model;
        Record(model, slip.steps);
        const Scene scene{TextBefore(model.Answer()), model.Answer().Text(), model.LastStep().line,
                          model.GetSnippet(false)};
        const std::string script = slip.script(scene);
        const ScriptCheck::Result result = ScriptCheck::Check(script, model.Answer());
        const ScriptCheck::Result expected{slip.outcome, slip.outcome == Outcome::Drift ? slip.line - 1 : -1};
        EXPECT_EQ(result, expected) << slip.name << ": got " << static_cast<int>(result.outcome) << " at line "
                                    << result.line + 1;
    }
}

// Whatever the editor holds, the check answers, and names a line the editor has.
TEST(ScriptCheckTest, AnyTextIsChecked)
{
    using namespace std::string_literals;
    ScriptModel model;
    Record(model, kAddCharacter);
    const std::string after = model.Answer().Text();
    struct Row {
        const char* name;
        std::string script;
        Outcome outcome;
        int line; ///< the drift's line, from 1
    };
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) & 0xFF);
    std::string withoutLineEnds = after;
    std::erase(withoutLineEnds, '\r');
    std::erase(withoutLineEnds, '\n');
    std::string loneCrs = WithLf(after);
    std::replace(loneCrs.begin(), loneCrs.end(), '\n', '\r');
    const Row rows[] = {
        {"binary", binary, Outcome::Drift, 1},
        {"NUL bytes in a line changed in place", Rewrite(after, "E3DInit", "E3D\0Init"s), Outcome::Done, 0},
        {"a line of NUL bytes added", Insert(after, 10, 0, std::string(300, '\0') + "\r\n"), Outcome::Drift, 11},
        {"a megabyte on one line", std::string(1 << 20, 'x'), Outcome::Drift, 1},
        {"a megabyte on one line after the answer", after + std::string(1 << 20, 'x'), Outcome::Drift, 58},
        {"the answer without its line ends", withoutLineEnds, Outcome::Drift, 1},
        {"lone CRs for line ends", loneCrs, Outcome::Done, 0},
        {"only line ends", std::string(100000, '\n') + "x", Outcome::Drift, 1},
        {"invalid UTF-8 and a cut character", "\xFF\xFE\x80\r\n\xE3\x81", Outcome::Drift, 1},
        {"empty lines at the very end move no arrow", after + "\r\n\r\n  \r\n", Outcome::Done, 0},
        // "end" is gone; the tab left of it counts as an empty line.
        {"the answer cut short in its last line", after.substr(0, after.size() - 5), Outcome::Drift, 56},
    };
    for (const Row& row : rows) {
        const ScriptCheck::Result result = ScriptCheck::Check(row.script, model.Answer());
        EXPECT_EQ(result, (ScriptCheck::Result{row.outcome, row.outcome == Outcome::Drift ? row.line - 1 : -1}))
            << row.name << ": got " << static_cast<int>(result.outcome) << " at line " << result.line + 1;
    }
}

TEST(ScriptCheckTest, CompareRowsPairChangesAndShowAddedAndMissingLines)
{
    ScriptModel model;
    Record(model, kAddCharacter);
    using Kind = ScriptCheck::Row::Kind;
    // The learner changed the title, added a line after E3DInit (line 22) and has not pasted.
    std::string script = model.Answer().Text();
    script = Rewrite(script, "title \"Morsilo Studio for HSP3\"", "title \"My game\"");
    script = EraseLines(script, 23, 8);
    script = Insert(script, 22, -1, "\r\n\t; mine");
    const std::vector<ScriptCheck::Row> rows = ScriptCheck::Compare(script, model.Answer());

    std::vector<ScriptCheck::Row> differences;
    for (const ScriptCheck::Row& row : rows) {
        if (row.kind != Kind::Same)
            differences.push_back(row);
    }
    // The learner's own line is set beside the block's first (empty) line; the rest of the
    // block is missing.
    std::vector<ScriptCheck::Row> expected{{Kind::Changed, 20, 20}, {Kind::Changed, 23, 23}};
    for (int i = 1; i < 8; ++i)
        expected.push_back({Kind::Missing, -1, 23 + i});
    EXPECT_EQ(differences, expected);
    // Every line of each side appears once, in order.
    int scriptLine = 0;
    int answer = 0;
    for (const ScriptCheck::Row& row : rows) {
        if (row.scriptLine >= 0) {
            EXPECT_EQ(row.scriptLine, scriptLine++);
        }
        if (row.answerLine >= 0) {
            EXPECT_EQ(row.answerLine, answer++);
        }
        EXPECT_EQ(row.kind == Kind::Added, row.answerLine < 0);
        EXPECT_EQ(row.kind == Kind::Missing, row.scriptLine < 0);
    }
    EXPECT_EQ(answer, model.Answer().LineCount());
    EXPECT_EQ(scriptLine, model.Answer().LineCount() - 8 + 1);

    const std::vector<ScriptCheck::Row> same = ScriptCheck::Compare(model.Answer().Text(), model.Answer());
    EXPECT_EQ(same.size(), static_cast<std::size_t>(model.Answer().LineCount()));
    EXPECT_TRUE(std::all_of(same.begin(), same.end(), [](const ScriptCheck::Row& row) { return row.kind == Kind::Same; }));
}

} // namespace
