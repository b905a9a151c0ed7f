#include "model/ScriptCheck.h"

#include "model/LineDiff.h"

#include <algorithm>
#include <cstdlib>

namespace ScriptCheck {

namespace {

using LineDiff::Hunk;
using Lines = std::vector<std::string_view>;

Lines AnswerAfter(const ModelAnswer& answer)
{
    Lines lines;
    lines.reserve(answer.Lines().size());
    for (const std::string& line : answer.Lines())
        lines.push_back(LineDiff::Comparable(line));
    LineDiff::DropTrailingEmptyLines(lines);
    return lines;
}

Lines AnswerBefore(const ModelAnswer& answer)
{
    Lines lines;
    const int count = answer.LineCountBefore();
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        lines.push_back(LineDiff::Comparable(answer.LineBefore(i)));
    LineDiff::DropTrailingEmptyLines(lines);
    return lines;
}

// Lines added or missing move every arrow below them; lines changed one for one do not.
bool IsDrift(const Hunk& hunk)
{
    return !hunk.IsInPlace();
}

// How far the script has moved from an answer: the lines added or missing, counting a run that
// could not be compared closely as wholly different.
long long DriftSize(const std::vector<Hunk>& hunks)
{
    long long size = 0;
    for (const Hunk& hunk : hunks) {
        if (!hunk.exact)
            size += hunk.leftCount + hunk.rightCount;
        else
            size += std::abs(hunk.leftCount - hunk.rightCount);
    }
    return size;
}

const Hunk* FirstDrift(const std::vector<Hunk>& hunks)
{
    const auto it = std::find_if(hunks.begin(), hunks.end(), IsDrift);
    return it == hunks.end() ? nullptr : &*it;
}

// The step's own lines must be the answer's: an in-place difference there means the step is
// not done (a replaced line not yet replaced), while one elsewhere is the learner's own numbers
// from an earlier step, which the answer cannot know.
bool TouchesStep(const Hunk& hunk, const ModelAnswer::Change& change)
{
    const int begin = change.line;
    const int end = change.line + change.inserted;
    return hunk.right < end && hunk.right + hunk.rightCount > begin;
}

// The last line of the editor that holds the script: a text ending in a line end has an empty
// line after it.
int LastLine(std::string_view script, const Lines& lines)
{
    const bool endsWithLineEnd = !script.empty() && (script.back() == '\n' || script.back() == '\r');
    return std::max(0, static_cast<int>(lines.size()) - (endsWithLineEnd ? 0 : 1));
}

} // namespace

Result Check(std::string_view script, const ModelAnswer& answer)
{
    if (!answer.IsKnown())
        return {};
    Lines learner = LineDiff::ComparableLines(script);
    const int lastLine = LastLine(script, learner);
    LineDiff::DropTrailingEmptyLines(learner);

    const ModelAnswer::Change& change = answer.LastChange();
    const std::vector<Hunk> afterStep = LineDiff::Diff(learner, AnswerAfter(answer));
    const Hunk* driftAfter = FirstDrift(afterStep);
    if (driftAfter == nullptr) {
        const bool done = change.ChangesText() &&
                          std::none_of(afterStep.begin(), afterStep.end(),
                                       [&](const Hunk& hunk) { return TouchesStep(hunk, change); });
        return done ? Result{Outcome::Done} : Result{};
    }
    // An answer that the step left as it was has been compared already.
    const std::vector<Hunk> beforeStep =
        change.ChangesText() ? LineDiff::Diff(learner, AnswerBefore(answer)) : afterStep;
    const Hunk* driftBefore = FirstDrift(beforeStep);
    if (driftBefore == nullptr)
        return {};
    // The learner is nearer one of the two; the drift is named against that one.
    const Hunk* drift = DriftSize(afterStep) <= DriftSize(beforeStep) ? driftAfter : driftBefore;
    return Result{Outcome::Drift, std::min(drift->left, lastLine)};
}

std::vector<Row> Compare(std::string_view script, const ModelAnswer& answer)
{
    Lines learner = LineDiff::ComparableLines(script);
    LineDiff::DropTrailingEmptyLines(learner);
    const Lines after = AnswerAfter(answer);
    std::vector<Row> rows;
    rows.reserve(std::max(learner.size(), after.size()));
    int s = 0;
    int a = 0;
    const auto same = [&](int untilScript) {
        while (s < untilScript)
            rows.push_back(Row{Row::Kind::Same, s++, a++});
    };
    for (const Hunk& hunk : LineDiff::Diff(learner, after)) {
        same(hunk.left);
        const int paired = std::min(hunk.leftCount, hunk.rightCount);
        for (int i = 0; i < paired; ++i)
            rows.push_back(Row{Row::Kind::Changed, s++, a++});
        for (int i = paired; i < hunk.leftCount; ++i)
            rows.push_back(Row{Row::Kind::Added, s++, -1});
        for (int i = paired; i < hunk.rightCount; ++i)
            rows.push_back(Row{Row::Kind::Missing, -1, a++});
    }
    same(static_cast<int>(learner.size()));
    return rows;
}

} // namespace ScriptCheck
