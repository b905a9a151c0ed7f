#include "ScriptSimulator.h"

#include "model/StepKinds.h"

#include <algorithm>
#include <sstream>

namespace {

using StepKinds::Anchor;
using StepKinds::Group;

// Ranks of the lines in the script's layout: each group's blocks at twice the group's place in
// the replay order, the template's own lines at the odd ranks between the groups around them.
constexpr int RankOfGroup(Group group)
{
    return 2 * StepKinds::PlaceOf(group);
}

constexpr int kRankHead = 0;
constexpr int kRankAfterMusic = RankOfGroup(Group::Music) + 1;
constexpr int kRankCamera = RankOfGroup(Group::Camera);
constexpr int kRankBeforeScene = RankOfGroup(Group::Keyboards) + 1;
constexpr int kRankAfterScene = RankOfGroup(Group::GroundDraw) + 1;
constexpr int kRankTail = RankOfGroup(Group::StandOnGround) + 2;

int RankOfKind(std::int32_t kind)
{
    const Group group = StepKinds::GroupOf(kind);
    return group == Group::None ? -1 : RankOfGroup(group);
}

int RankOfTemplateLine(int line)
{
    if (line <= 22)
        return kRankHead;
    if (line <= 28)
        return kRankAfterMusic;
    if (line <= 32)
        return kRankCamera;
    if (line <= 34)
        return kRankBeforeScene;
    if (line <= 38)
        return kRankAfterScene;
    return kRankTail;
}

std::vector<std::string> SplitLines(const std::string& snippet)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = snippet.find("\r\n"); at != std::string::npos; at = snippet.find("\r\n", from)) {
        lines.push_back(snippet.substr(from, at - from));
        from = at + 2;
    }
    return lines;
}

// The block that a modify or delete step works on, and whether it takes the block whole.
struct Target {
    std::int32_t blockKind;
    bool sameObject;
    bool wholeBlock;
};

// A step that points into a block at an offset rewrites single lines; at offset 0 it covers
// the whole block.
bool FindTarget(std::int32_t kind, Target& target)
{
    const StepKinds::Row* row = StepKinds::RowOf(kind);
    if (row == nullptr || row->reference.anchor == Anchor::None || row->reference.anchor == Anchor::CameraEnd)
        return false;
    target = Target{row->reference.kind, row->reference.anchor == Anchor::FirstOfObject, row->reference.offset == 0};
    return true;
}

// The words a rewritten line must contain, for the steps that change single lines.
const char* ExpectedWords(std::int32_t kind, int indexInRange)
{
    switch (kind) {
    case kKindModifyCharacterPos:
        return indexInRange == 0 ? "E3DSetPos" : indexInRange == 2 ? "E3DRotateY" : "";
    case kKindModifyCharacterFile:
        return "Jersey.sig";
    case kKindModifyQuaFile:
        return "Walk.qua";
    case kKindProgressCharacter:
        return "E3DRender";
    case kKindModifyGroundFile:
        return "Ground.mqo";
    case kKindModifyCameraPos:
        return "E3DSetCameraPos";
    case kKindModifyCameraDeg:
        return "E3DSetCameraDeg";
    default:
        return "";
    }
}

std::string Describe(const RecordedStep& step)
{
    std::ostringstream out;
    out << "kind " << step.kind << " object " << step.object << " line " << step.line << " count "
        << step.lineCount << ": ";
    return out.str();
}

} // namespace

std::string ScriptSimulator::Apply(const ScriptModel& model)
{
    if (model.StepCount() == 0 || model.IsMenuStep())
        return {};
    const RecordedStep& step = model.LastStep();
    const std::string snippet = model.GetSnippet(false);

    if (step.kind == kKindTemplate) {
        if (!m_lines.empty())
            return Describe(step) + "the template goes into an empty editor";
        const std::vector<std::string> lines = SplitLines(snippet);
        for (std::size_t i = 0; i < lines.size(); ++i)
            m_lines.push_back(Line{RankOfTemplateLine(static_cast<int>(i)), -1, kKindTemplate, -1, lines[i]});
        return {};
    }
    switch (step.mode) {
    case kModeAdd:
        return Paste(step, snippet, model.StepCount());
    case kModeModify:
        return Replace(step, snippet);
    case kModeDelete:
        return Remove(step);
    default:
        return Describe(step) + "unknown mode";
    }
}

std::string ScriptSimulator::Text() const
{
    std::string text;
    for (const Line& line : m_lines) {
        text += line.text;
        text += "\r\n";
    }
    return text;
}

std::string ScriptSimulator::Paste(const RecordedStep& step, const std::string& snippet, int serial)
{
    const int rank = RankOfKind(step.kind);
    if (rank < 0 || snippet.empty())
        return Describe(step) + "an add step without a block";
    if (step.line < 0 || step.line >= LineCount())
        return Describe(step) + "the red arrow is outside the script";
    if (!m_lines[static_cast<std::size_t>(step.line)].text.empty())
        return Describe(step) + "the red arrow is not at an empty line";
    std::vector<Line> block;
    for (const std::string& text : SplitLines(snippet))
        block.push_back(Line{rank, serial, step.kind, step.object, text});
    m_lines.insert(m_lines.begin() + step.line, block.begin(), block.end());
    return CheckOrder().empty() ? std::string() : Describe(step) + CheckOrder();
}

std::string ScriptSimulator::Replace(const RecordedStep& step, const std::string& snippet)
{
    const int begin = step.line;
    const int end = step.line + step.lineCount;
    if (begin < 0 || end > LineCount() || step.lineCount <= 0)
        return Describe(step) + "the green arrows are outside the script";

    const StepKinds::Row* row = StepKinds::RowOf(step.kind);
    if (row != nullptr && row->group == Group::Camera) {
        for (int i = begin; i < end; ++i) {
            if (m_lines[static_cast<std::size_t>(i)].rank != kRankCamera)
                return Describe(step) + "a replaced line is not part of the camera block";
        }
        if ((begin > 0 && m_lines[static_cast<std::size_t>(begin - 1)].rank == kRankCamera) ||
            (end < LineCount() && m_lines[static_cast<std::size_t>(end)].rank == kRankCamera))
            return Describe(step) + "the camera block is not replaced whole";
        std::vector<Line> block;
        for (const std::string& text : SplitLines(snippet))
            block.push_back(Line{kRankCamera, -2, step.kind, step.object, text});
        m_lines.erase(m_lines.begin() + begin, m_lines.begin() + end);
        m_lines.insert(m_lines.begin() + begin, block.begin(), block.end());
        return {};
    }
    if (row != nullptr && row->reference.anchor == Anchor::CameraEnd) {
        const Line& line = m_lines[static_cast<std::size_t>(begin)];
        if (line.rank != kRankCamera || line.text.find(ExpectedWords(step.kind, 0)) == std::string::npos)
            return Describe(step) + "the green arrow is not at the camera line: \"" + line.text + "\"";
        return {};
    }

    Target target{};
    if (!FindTarget(step.kind, target))
        return Describe(step) + "a modify step without a block";
    const std::string wrong = CheckBlock(step, target.blockKind, target.wholeBlock);
    if (!wrong.empty())
        return wrong;
    for (int i = begin; i < end; ++i) {
        Line& line = m_lines[static_cast<std::size_t>(i)];
        if (line.text.find(ExpectedWords(step.kind, i - begin)) == std::string::npos)
            return Describe(step) + "the green arrow is not at the line to change: \"" + line.text + "\"";
    }
    // A rewrite that brings code is pasted over the old lines; the others are typed in place.
    if (!snippet.empty()) {
        const std::vector<std::string> lines = SplitLines(snippet);
        if (static_cast<int>(lines.size()) != step.lineCount)
            return Describe(step) + "the replacement does not cover the green arrows";
        for (int i = begin; i < end; ++i)
            m_lines[static_cast<std::size_t>(i)].text = lines[static_cast<std::size_t>(i - begin)];
    }
    return {};
}

std::string ScriptSimulator::Remove(const RecordedStep& step)
{
    Target target{};
    if (!FindTarget(step.kind, target))
        return Describe(step) + "a delete step without a block";
    const std::string wrong = CheckBlock(step, target.blockKind, true);
    if (!wrong.empty())
        return wrong;
    m_lines.erase(m_lines.begin() + step.line, m_lines.begin() + step.line + step.lineCount);
    return {};
}

std::string ScriptSimulator::CheckBlock(const RecordedStep& step, std::int32_t blockKind, bool wholeBlock) const
{
    const int begin = step.line;
    const int end = step.line + step.lineCount;
    if (begin < 0 || end > LineCount() || step.lineCount <= 0)
        return Describe(step) + "the arrows are outside the script";
    const Line& first = m_lines[static_cast<std::size_t>(begin)];
    Target target{};
    FindTarget(step.kind, target);
    for (int i = begin; i < end; ++i) {
        const Line& line = m_lines[static_cast<std::size_t>(i)];
        if (line.block != first.block || line.kind != blockKind ||
            (target.sameObject && line.object != step.object))
            return Describe(step) + "the arrows cover a line of another block: \"" + line.text + "\"";
    }
    if (wholeBlock) {
        const bool before = begin > 0 && m_lines[static_cast<std::size_t>(begin - 1)].block == first.block;
        const bool after = end < LineCount() && m_lines[static_cast<std::size_t>(end)].block == first.block;
        if (before || after)
            return Describe(step) + "the arrows cover only part of the block";
    }
    return {};
}

std::string ScriptSimulator::CheckOrder() const
{
    for (std::size_t i = 1; i < m_lines.size(); ++i) {
        const Line& a = m_lines[i - 1];
        const Line& b = m_lines[i];
        if (a.rank > b.rank)
            return "a block was pasted outside its group, before \"" + b.text + "\"";
        if (a.rank != b.rank || a.block == b.block || a.block < 0 || b.block < 0)
            continue;
        // Some groups take each new block at their top; all others at their end.
        const StepKinds::LayoutGroup* group = StepKinds::LayoutOf(StepKinds::GroupOf(a.kind));
        const bool newestFirst = group != nullptr && group->blocks == StepKinds::Blocks::NewestOfEachObjectOnTop;
        if (newestFirst ? a.block < b.block : a.block > b.block)
            return "blocks of one group are out of order at \"" + b.text + "\"";
    }
    return {};
}
