#include "ScriptSimulator.h"

#include "model/EditKind.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

// Ranks of the groups in the script's layout, template text between them. Doubled so that
// the template's own lines fit in between.
constexpr int kRankHead = 0;
constexpr int kRankAfterMusic = 9;
constexpr int kRankCamera = 10;
constexpr int kRankBeforeScene = 21;
constexpr int kRankAfterScene = 25;
constexpr int kRankTail = 28;

int RankOfKind(std::int32_t kind)
{
    static const std::map<std::int32_t, int> ranks{
        {kKindAddCharacter, 2},     {kKindAnimationCharacter, 4}, {kKindAddGround, 6},
        {kKindPlaySoundFile, 8},    {kKindChangeNormalCamera, kRankCamera}, {kKindChangeMoveCamera, kRankCamera},
        {kKindPoseCharacter, 12},   {kKindConflictCharacter, 14}, {kKindRandomMove, 16},
        {kKindMovableRange, 18},    {kKindOperateCharacter, 20},  {kKindDispCharacter, 22},
        {kKindDispGround, 24},      {kKindIntersectGround, 26},
    };
    const auto it = ranks.find(kind);
    return it == ranks.end() ? -1 : it->second;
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

bool FindTarget(std::int32_t kind, Target& target)
{
    static const std::map<std::int32_t, Target> targets{
        {kKindDeleteCharacter, {kKindAddCharacter, true, true}},
        {kKindEraseCharacter, {kKindDispCharacter, true, true}},
        {kKindDeleteAnimation, {kKindAnimationCharacter, true, true}},
        {kKindDeletePose, {kKindPoseCharacter, true, true}},
        {kKindModifyCharacterPos, {kKindAddCharacter, true, false}},
        {kKindModifyCharacterFile, {kKindAddCharacter, true, false}},
        {kKindModifyQuaFile, {kKindAnimationCharacter, true, false}},
        {kKindProgressCharacter, {kKindDispCharacter, true, false}},
        {kKindDeleteOperate, {kKindOperateCharacter, true, true}},
        {kKindModifyOperate, {kKindOperateCharacter, true, true}},
        {kKindDeleteRandomMove, {kKindRandomMove, true, true}},
        {kKindModifyRandomMove, {kKindRandomMove, true, true}},
        {kKindDeleteConflict, {kKindConflictCharacter, true, true}},
        {kKindModifyConflict, {kKindConflictCharacter, true, true}},
        {kKindModifySoundFile, {kKindPlaySoundFile, false, true}},
        {kKindDeleteSoundFile, {kKindPlaySoundFile, false, true}},
        {kKindModifyGroundFile, {kKindAddGround, false, false}},
        {kKindDeleteGround, {kKindAddGround, false, true}},
        {kKindDeleteDispGround, {kKindDispGround, false, true}},
        {kKindDeleteIntersectGround, {kKindIntersectGround, false, true}},
        {kKindDeleteMovableRange, {kKindMovableRange, false, true}},
        {kKindModifyMovableRange, {kKindMovableRange, false, true}},
    };
    const auto it = targets.find(kind);
    if (it == targets.end())
        return false;
    target = it->second;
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

std::string Describe(const CHistory& step)
{
    std::ostringstream out;
    out << "kind " << step.m_nKind << " object " << step.m_nObject << " line " << step.m_nLine << " count "
        << step.m_nLineCount << ": ";
    return out.str();
}

} // namespace

std::string ScriptSimulator::Apply(const ScriptModel& model)
{
    if (model.StepCount() == 0 || model.IsMenuStep())
        return {};
    const CHistory& step = model.LastStep();
    const std::string snippet = model.GetSnippet(false);

    if (step.m_nKind == kKindTemplate) {
        if (!m_lines.empty())
            return Describe(step) + "the template goes into an empty editor";
        const std::vector<std::string> lines = SplitLines(snippet);
        for (std::size_t i = 0; i < lines.size(); ++i)
            m_lines.push_back(Line{RankOfTemplateLine(static_cast<int>(i)), -1, kKindTemplate, -1, lines[i]});
        return {};
    }
    switch (step.m_nMode) {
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

std::string ScriptSimulator::Paste(const CHistory& step, const std::string& snippet, int serial)
{
    const int rank = RankOfKind(step.m_nKind);
    if (rank < 0 || snippet.empty())
        return Describe(step) + "an add step without a block";
    if (step.m_nLine < 0 || step.m_nLine >= LineCount())
        return Describe(step) + "the red arrow is outside the script";
    if (!m_lines[static_cast<std::size_t>(step.m_nLine)].text.empty())
        return Describe(step) + "the red arrow is not at an empty line";
    std::vector<Line> block;
    for (const std::string& text : SplitLines(snippet))
        block.push_back(Line{rank, serial, step.m_nKind, step.m_nObject, text});
    m_lines.insert(m_lines.begin() + step.m_nLine, block.begin(), block.end());
    return CheckOrder().empty() ? std::string() : Describe(step) + CheckOrder();
}

std::string ScriptSimulator::Replace(const CHistory& step, const std::string& snippet)
{
    const int begin = step.m_nLine;
    const int end = step.m_nLine + step.m_nLineCount;
    if (begin < 0 || end > LineCount() || step.m_nLineCount <= 0)
        return Describe(step) + "the green arrows are outside the script";

    if (step.m_nKind == kKindChangeNormalCamera || step.m_nKind == kKindChangeMoveCamera) {
        for (int i = begin; i < end; ++i) {
            if (m_lines[static_cast<std::size_t>(i)].rank != kRankCamera)
                return Describe(step) + "a replaced line is not part of the camera block";
        }
        if ((begin > 0 && m_lines[static_cast<std::size_t>(begin - 1)].rank == kRankCamera) ||
            (end < LineCount() && m_lines[static_cast<std::size_t>(end)].rank == kRankCamera))
            return Describe(step) + "the camera block is not replaced whole";
        std::vector<Line> block;
        for (const std::string& text : SplitLines(snippet))
            block.push_back(Line{kRankCamera, -2, step.m_nKind, step.m_nObject, text});
        m_lines.erase(m_lines.begin() + begin, m_lines.begin() + end);
        m_lines.insert(m_lines.begin() + begin, block.begin(), block.end());
        return {};
    }
    if (step.m_nKind == kKindModifyCameraPos || step.m_nKind == kKindModifyCameraDeg) {
        const Line& line = m_lines[static_cast<std::size_t>(begin)];
        if (line.rank != kRankCamera || line.text.find(ExpectedWords(step.m_nKind, 0)) == std::string::npos)
            return Describe(step) + "the green arrow is not at the camera line: \"" + line.text + "\"";
        return {};
    }

    Target target{};
    if (!FindTarget(step.m_nKind, target))
        return Describe(step) + "a modify step without a block";
    const std::string wrong = CheckBlock(step, target.blockKind, target.wholeBlock);
    if (!wrong.empty())
        return wrong;
    for (int i = begin; i < end; ++i) {
        Line& line = m_lines[static_cast<std::size_t>(i)];
        if (line.text.find(ExpectedWords(step.m_nKind, i - begin)) == std::string::npos)
            return Describe(step) + "the green arrow is not at the line to change: \"" + line.text + "\"";
    }
    // The replacement draw line is pasted over the old one; other rewrites keep the line.
    if (step.m_nKind == kKindProgressCharacter) {
        const std::vector<std::string> lines = SplitLines(snippet);
        if (lines.size() != 1)
            return Describe(step) + "the replacement is not one line";
        m_lines[static_cast<std::size_t>(begin)].text = lines.front();
    }
    return {};
}

std::string ScriptSimulator::Remove(const CHistory& step)
{
    Target target{};
    if (!FindTarget(step.m_nKind, target))
        return Describe(step) + "a delete step without a block";
    const std::string wrong = CheckBlock(step, target.blockKind, true);
    if (!wrong.empty())
        return wrong;
    m_lines.erase(m_lines.begin() + step.m_nLine, m_lines.begin() + step.m_nLine + step.m_nLineCount);
    return {};
}

std::string ScriptSimulator::CheckBlock(const CHistory& step, std::int32_t blockKind, bool wholeBlock) const
{
    const int begin = step.m_nLine;
    const int end = step.m_nLine + step.m_nLineCount;
    if (begin < 0 || end > LineCount() || step.m_nLineCount <= 0)
        return Describe(step) + "the arrows are outside the script";
    const Line& first = m_lines[static_cast<std::size_t>(begin)];
    Target target{};
    FindTarget(step.m_nKind, target);
    for (int i = begin; i < end; ++i) {
        const Line& line = m_lines[static_cast<std::size_t>(i)];
        if (line.block != first.block || line.kind != blockKind ||
            (target.sameObject && line.object != step.m_nObject))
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
        // Keyboard blocks are pasted at the top of their group; all others at its end.
        const bool newestFirst = a.kind == kKindOperateCharacter;
        if (newestFirst ? a.block < b.block : a.block > b.block)
            return "blocks of one group are out of order at \"" + b.text + "\"";
    }
    return {};
}
