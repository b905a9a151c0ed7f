#include "model/ScriptModel.h"

#include "model/SnippetCatalogue.h"

#include <array>
#include <cstddef>
#include <optional>
#include <unordered_map>

using StepKinds::Anchor;
using StepKinds::Blocks;
using StepKinds::Change;
using StepKinds::Group;
using StepKinds::kKindSlots;
using StepKinds::Presence;

namespace {

// What the replay asks of a kind for every entry, read once from the table.
struct KindLayout {
    bool laidOut = false;   ///< the kind's entries stand for blocks of a group
    bool perObject = false; ///< its blocks belong to objects: "same object" references can find them
    bool reAddable = false; ///< only the newest entry of an object stands for a block
};

constexpr std::array kKindLayout = [] {
    std::array<KindLayout, kKindSlots> layout{};
    for (const StepKinds::Row& row : StepKinds::kRows) {
        const StepKinds::LayoutGroup* group = StepKinds::LayoutOf(row.group);
        if (group == nullptr)
            continue;
        KindLayout& kind = layout[static_cast<std::size_t>(row.kind)];
        kind.laidOut = true;
        kind.reAddable =
            group->blocks == Blocks::NewestOfEachObject || group->blocks == Blocks::NewestOfEachObjectOnTop;
        kind.perObject = kind.reAddable || group->blocks == Blocks::EveryEntry;
    }
    return layout;
}();

const KindLayout& LayoutOfKind(std::int32_t kind)
{
    return kKindLayout[static_cast<std::size_t>(kind)];
}

// The kinds of each group of the layout, in kind order, so that the replay need not search the table.
constexpr std::size_t kMostKindsInAGroup = [] {
    std::size_t most = 0;
    for (const StepKinds::LayoutGroup& group : StepKinds::kLayout) {
        std::size_t kinds = 0;
        for (const StepKinds::Row& row : StepKinds::kRows)
            kinds += row.group == group.group ? 1 : 0;
        most = kinds > most ? kinds : most;
    }
    return most;
}();

struct GroupKinds {
    std::array<std::int32_t, kMostKindsInAGroup> kinds{};
    std::size_t count = 0;
};

constexpr std::array kKindsOfGroup = [] {
    std::array<GroupKinds, StepKinds::kLayout.size()> groups{};
    for (std::size_t g = 0; g < StepKinds::kLayout.size(); ++g) {
        for (const StepKinds::Row& row : StepKinds::kRows) {
            if (row.group == StepKinds::kLayout[g].group)
                groups[g].kinds[groups[g].count++] = row.kind;
        }
    }
    return groups;
}();

// A block is as long as the snippet that pastes it.
int BlockLines(std::int32_t kind)
{
    const StepKinds::Row* row = StepKinds::RowOf(kind);
    return row == nullptr ? 0 : SnippetCatalogue::LineCount(row->snippet.text);
}

// For each (kind, object): the history index of the entry that a "first entry of kind K,
// same object" reference finds. Object numbers are usually slot numbers, so a vector
// serves; steps that named no slot fall back to a map.
class ObjectEntryIndex {
public:
    explicit ObjectEntryIndex(int objectCount)
        : m_slots(static_cast<std::size_t>(objectCount) + 1, kNone)
    {
    }

    void Set(std::int32_t object, std::size_t entry)
    {
        if (object >= -1 && object < static_cast<std::int32_t>(m_slots.size()) - 1)
            m_slots[static_cast<std::size_t>(object + 1)] = entry;
        else
            m_others[object] = entry;
    }

    bool IsSet(std::int32_t object) const { return Find(object).has_value(); }

    std::optional<std::size_t> Find(std::int32_t object) const
    {
        if (object >= -1 && object < static_cast<std::int32_t>(m_slots.size()) - 1) {
            const std::size_t entry = m_slots[static_cast<std::size_t>(object + 1)];
            return entry == kNone ? std::nullopt : std::optional<std::size_t>(entry);
        }
        const auto it = m_others.find(object);
        return it == m_others.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> m_slots;
    std::unordered_map<std::int32_t, std::size_t> m_others;
};

} // namespace

ScriptModel::ScriptModel()
{
    Reset();
}

void ScriptModel::Reset()
{
    m_history.clear();
    m_objectExists.clear();
    m_hasAnimation.clear();
    m_hasOperate.clear();
    m_hasConflict.clear();
    m_hasRandomMove.clear();
    m_currentObject = 0;
    m_cameraType = kCameraFixed;
    m_soundState = kKindDeleteSoundFile;
    m_ground = false;
    m_intersectGround = false;
    m_movableRange = false;
    m_answer.Reset();
}

bool ScriptModel::IsMenuStep() const
{
    if (m_history.empty())
        return false;
    const StepKinds::Row* row = StepKinds::RowOf(m_history.back().kind);
    return row != nullptr && row->isMenu;
}

bool ScriptModel::ReadBit(const std::vector<bool>& bits, int object)
{
    return object >= 0 && object < static_cast<int>(bits.size()) && bits[static_cast<std::size_t>(object)];
}

void ScriptModel::WriteBit(std::vector<bool>& bits, int object, bool value)
{
    // A page name can carry any number; a step naming no slot is recorded but changes no bit.
    if (object >= 0 && object < static_cast<int>(bits.size()))
        bits[static_cast<std::size_t>(object)] = value;
}

int ScriptModel::CameraBlockLines(std::int32_t cameraType)
{
    // The camera type is the kind of the step that put the camera block in.
    return BlockLines(cameraType);
}

void ScriptModel::RecordEdit(std::int32_t object, std::int32_t kind, std::int32_t mode, std::int32_t lineCount)
{
    AppendStep(object, kind, mode, 0, lineCount);
    Replay();
    m_answer.Apply(m_history.back(), SnippetCatalogue::SnippetFor(kind, m_history.back().object));
}

void ScriptModel::Restore(std::span<const RecordedStep> steps)
{
    Reset();
    // Reset keeps the camera a model had before; a restored model is one that started fresh.
    m_prevCameraType = kCameraFixed;
    m_history.reserve(steps.size());
    // The state after a step depends only on the steps before it, never on a line, so the
    // steps can be appended first and laid out once. Every reference points at a kind that is
    // laid out and has no reference itself, so the one replay reads, for a block it does not
    // place, the line the step-by-step replays had left, which is the step's own.
    for (const RecordedStep& step : steps)
        AppendStep(step.object, step.kind, step.mode, step.line, step.lineCount);
    if (!m_history.empty())
        Replay();
}

void ScriptModel::AppendStep(std::int32_t object, std::int32_t kind, std::int32_t mode, std::int32_t line,
                             std::int32_t lineCount)
{
    const StepKinds::Row* row = StepKinds::RowOf(kind);
    const Change change = row == nullptr ? Change::None : row->change;
    if (change == Change::NewObject) {
        m_objectExists.push_back(true);
        m_hasAnimation.push_back(false);
        m_hasOperate.push_back(false);
        m_hasConflict.push_back(false);
        m_hasRandomMove.push_back(false);
    }
    if (object < 0)
        object = ObjectCount() - 1;
    m_currentObject = object;

    ApplyStateChange(object, kind, change);

    // A camera step replaces the whole camera block that was there.
    if (row != nullptr && row->group == Group::Camera)
        lineCount = CameraBlockLines(m_prevCameraType);

    m_history.push_back(RecordedStep{kind, object, mode, line, lineCount});
}

void ScriptModel::ApplyStateChange(std::int32_t object, std::int32_t kind, StepKinds::Change change)
{
    switch (change) {
    case Change::None:
    case Change::NewObject:
        break;
    case Change::DeleteObject:
        WriteBit(m_objectExists, object, false);
        break;
    case Change::AddAnimation:
        WriteBit(m_hasAnimation, object, true);
        break;
    case Change::DeleteAnimation:
        WriteBit(m_hasAnimation, object, false);
        break;
    case Change::AddKeyboard:
        WriteBit(m_hasOperate, object, true);
        break;
    case Change::DeleteKeyboard:
        WriteBit(m_hasOperate, object, false);
        break;
    case Change::AddRandomWalk:
        WriteBit(m_hasRandomMove, object, true);
        break;
    case Change::DeleteRandomWalk:
        WriteBit(m_hasRandomMove, object, false);
        break;
    case Change::AddCollision:
        WriteBit(m_hasConflict, object, true);
        break;
    case Change::DeleteCollision:
        WriteBit(m_hasConflict, object, false);
        break;
    case Change::SwitchCamera:
        m_prevCameraType = m_cameraType;
        m_cameraType = kind;
        break;
    case Change::SetMusic:
        m_soundState = kind;
        break;
    case Change::AddGround:
        m_ground = true;
        break;
    case Change::DeleteGround:
        m_ground = false;
        break;
    case Change::AddStandOnGround:
        m_intersectGround = true;
        break;
    case Change::DeleteStandOnGround:
        m_intersectGround = false;
        break;
    case Change::AddRange:
        m_movableRange = true;
        break;
    case Change::DeleteRange:
        m_movableRange = false;
        break;
    }
}

bool ScriptModel::IsInScript(StepKinds::Presence presence) const
{
    switch (presence) {
    case Presence::Ground:
        return m_ground;
    case Presence::Music:
        return m_soundState != kKindDeleteSoundFile;
    case Presence::Range:
        return m_movableRange;
    default:
        return true;
    }
}

const std::vector<bool>* ScriptModel::FeatureBits(StepKinds::Presence presence) const
{
    switch (presence) {
    case Presence::ObjectAnimated:
        return &m_hasAnimation;
    case Presence::ObjectColliding:
        return &m_hasConflict;
    case Presence::ObjectWalking:
        return &m_hasRandomMove;
    case Presence::ObjectKeyboard:
        return &m_hasOperate;
    default:
        return nullptr;
    }
}

void ScriptModel::Replay()
{
    const std::size_t count = m_history.size();

    // One pass gathers everything the layout and the references look up.
    std::array<std::vector<std::size_t>, kKindSlots> entriesOfKind;
    std::array<std::optional<std::size_t>, kKindSlots> mostRecent;
    // Only the kinds that "same object" references can point at need a per-object index.
    std::array<std::optional<ObjectEntryIndex>, kKindSlots> firstOfKind;
    for (std::size_t kind = 0; kind < kKindSlots; ++kind) {
        if (kKindLayout[kind].perObject)
            firstOfKind[kind].emplace(ObjectCount());
    }
    std::vector<bool> superseded(count, false);

    for (std::size_t i = 0; i < count; ++i) {
        const RecordedStep& entry = m_history[i];
        if (entry.kind < 0 || static_cast<std::size_t>(entry.kind) >= kKindSlots)
            continue;
        const auto kind = static_cast<std::size_t>(entry.kind);
        mostRecent[kind] = i;
        const KindLayout& layout = LayoutOfKind(entry.kind);
        if (!layout.laidOut)
            continue;
        entriesOfKind[kind].push_back(i);
        if (!firstOfKind[kind])
            continue;
        ObjectEntryIndex& first = *firstOfKind[kind];
        if (layout.reAddable) {
            // A newer add entry of the same feature supersedes the older one, so the first
            // entry that is not superseded is always the newest.
            if (const auto older = first.Find(entry.object))
                superseded[*older] = true;
            first.Set(entry.object, i);
        } else if (!first.IsSet(entry.object)) {
            first.Set(entry.object, i);
        }
    }

    // Gives the blocks of one group's kind their lines, from line on, in the given order.
    const auto layOut = [&](const std::vector<std::size_t>& entries, bool onTop, int blockLines, int& line,
                            const std::vector<bool>* feature) {
        const auto place = [&](std::size_t i) {
            RecordedStep& entry = m_history[i];
            if (superseded[i] || !ObjectExists(entry.object) ||
                (feature != nullptr && !ReadBit(*feature, entry.object)))
                return;
            entry.line = line;
            line += blockLines;
        };
        if (onTop) {
            for (auto it = entries.rbegin(); it != entries.rend(); ++it)
                place(*it);
        } else {
            for (const std::size_t i : entries)
                place(i);
        }
    };

    RecordedStep& recorded = m_history.back();
    int line = 0;
    int cameraEnd = 0;
    for (std::size_t g = 0; g < StepKinds::kLayout.size(); ++g) {
        const StepKinds::LayoutGroup& group = StepKinds::kLayout[g];
        line += group.linesBefore;
        if (group.blocks == Blocks::Replaced) {
            if (StepKinds::GroupOf(recorded.kind) == group.group)
                recorded.line = line;
            line += CameraBlockLines(m_cameraType);
            cameraEnd = line;
            continue;
        }
        const GroupKinds& kinds = kKindsOfGroup[g];
        for (std::size_t k = 0; k < kinds.count; ++k) {
            const auto kind = static_cast<std::size_t>(kinds.kinds[k]);
            const int blockLines = BlockLines(kinds.kinds[k]);
            if (group.blocks == Blocks::MostRecent) {
                if (IsInScript(group.presence) && mostRecent[kind]) {
                    m_history[*mostRecent[kind]].line = line;
                    line += blockLines;
                }
            } else {
                layOut(entriesOfKind[kind], group.blocks == Blocks::NewestOfEachObjectOnTop, blockLines, line,
                       FeatureBits(group.presence));
            }
        }
    }

    for (RecordedStep& entry : m_history) {
        const StepKinds::Row* row = StepKinds::RowOf(entry.kind);
        if (row == nullptr || row->reference.anchor == Anchor::None)
            continue;
        const StepKinds::Reference& reference = row->reference;
        std::optional<std::size_t> target;
        switch (reference.anchor) {
        case Anchor::None:
            continue;
        case Anchor::CameraEnd:
            entry.line = cameraEnd + reference.offset;
            continue;
        case Anchor::FirstOfObject:
            if (const auto& first = firstOfKind[static_cast<std::size_t>(reference.kind)])
                target = first->Find(entry.object);
            break;
        case Anchor::MostRecentWhileGround:
            if (m_ground)
                target = mostRecent[static_cast<std::size_t>(reference.kind)];
            break;
        case Anchor::MostRecent:
            target = mostRecent[static_cast<std::size_t>(reference.kind)];
            break;
        }
        if (target)
            entry.line = m_history[*target].line + reference.offset;
    }
}
