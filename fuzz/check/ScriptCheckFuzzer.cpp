// libFuzzer entry for the check of the learner's script: the first bytes pick the steps that
// the model records, the rest is the script in the editor. The check and the comparison rows
// must stay within the texts and name lines that exist; the answer itself never drifts, and a
// model restored from the steps has the same answer.

#include "model/ScriptCheck.h"
#include "model/ScriptModel.h"
#include "model/StepKinds.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The steps: a count, then a kind and an object for each; most walks start at the template.
    std::size_t at = 0;
    const std::size_t steps = data[at++] % 24;
    ScriptModel model;
    if (steps % 2 == 0)
        model.RecordEdit(-1, kKindTemplate, kModeAdd, 45);
    for (std::size_t i = 0; i < steps && at + 1 < size; ++i, at += 2) {
        const StepKinds::Row& row = StepKinds::kRows[data[at] % StepKinds::kRows.size()];
        const std::int32_t object = static_cast<std::int32_t>(data[at + 1] % 5) - 1;
        model.RecordEdit(object, row.kind, row.mode, row.lineCount);
    }
    const std::string_view script(reinterpret_cast<const char*>(data) + at, size - at);

    const ScriptCheck::Result result = ScriptCheck::Check(script, model.Answer());
    Require((result.outcome == ScriptCheck::Outcome::Drift) == (result.line >= 0));
    Require(result.line <= static_cast<int>(script.size()));

    for (const ScriptCheck::Row& row : ScriptCheck::Compare(script, model.Answer())) {
        Require(row.answerLine < model.Answer().LineCount());
        Require(row.scriptLine <= static_cast<int>(script.size()));
    }

    // A work file opened again restores the steps at once; its answer is the one built step by step.
    ScriptModel restored;
    restored.Restore(model.History());
    Require(restored.Answer().Lines() == model.Answer().Lines());
    Require(restored.Answer().LastChange() == model.Answer().LastChange());

    // The answer after the step, in either line-end style, is never a drift.
    Require(ScriptCheck::Check(model.Answer().Text(), model.Answer()).outcome != ScriptCheck::Outcome::Drift);
    Require(ScriptCheck::Check(model.Answer().Text("\n"), model.Answer()).outcome != ScriptCheck::Outcome::Drift);
    return 0;
}
