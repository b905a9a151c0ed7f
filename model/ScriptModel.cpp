#include "model/ScriptModel.h"

#include "model/SnippetCatalogue.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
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

// Blocks of every entry are taken in or out only when their object comes or goes: the lines as
// recorded below look at them only then.
static_assert([] {
    for (const StepKinds::LayoutGroup& group : StepKinds::kLayout) {
        if (group.blocks == Blocks::EveryEntry && group.presence != Presence::ObjectExists &&
            group.presence != Presence::Always)
            return false;
    }
    return true;
}());

// The line each step had when it was recorded, for a history that is appended at once. The
// replay that recording runs after each step walks the whole history; this keeps the layout's
// running totals instead (a sum of block lengths per group, kept in a Fenwick tree over the
// group's entries in layout order), so that a whole history costs n log n. It places exactly
// what the replay places: the same table, the same IsPlaced, the same references, and for a
// block that is no longer placed the line the replay last gave it.
class RecordingTimeLines {
public:
    RecordingTimeLines(const ScriptModel& model, std::span<const RecordedStep> steps)
        : m_model(model)
    {
        // Every laid-out kind has its run of places in its group, in kind order, as the replay
        // lays the kinds of a group out one after the other.
        std::array<std::size_t, kKindSlots> entries{};
        for (const RecordedStep& step : steps) {
            if (step.kind >= 0 && static_cast<std::size_t>(step.kind) < kKindSlots)
                ++entries[static_cast<std::size_t>(step.kind)];
        }
        m_groups.resize(StepKinds::kLayout.size());
        for (std::size_t g = 0; g < StepKinds::kLayout.size(); ++g) {
            std::size_t places = 0;
            for (std::size_t k = 0; k < kKindsOfGroup[g].count; ++k) {
                const auto kind = static_cast<std::size_t>(kKindsOfGroup[g].kinds[k]);
                m_kindBase[kind] = places;
                m_kindPlaces[kind] = entries[kind];
                m_groupOfKind[kind] = static_cast<int>(g);
                places += entries[kind];
            }
            m_groups[g].sums.assign(places + 1, 0);
        }
        m_entries.reserve(steps.size());
        for (const StepKinds::Row& row : StepKinds::kRows) {
            const auto kind = static_cast<std::size_t>(row.kind);
            if (LayoutOfKind(row.kind).reAddable)
                m_featureKinds.push_back(kind);
            else if (m_groupOfKind[kind] >= 0 &&
                     StepKinds::kLayout[static_cast<std::size_t>(m_groupOfKind[kind])].blocks == Blocks::MostRecent)
                m_singleBlockKinds.push_back(kind);
        }
    }

    // The line of the step the model appended last, as the replay gave it when it was recorded.
    std::int32_t Next()
    {
        const std::vector<RecordedStep>& history = m_model.m_history;
        const std::size_t index = history.size() - 1;
        const RecordedStep& step = history.back();
        const bool knownKind = step.kind >= 0 && static_cast<std::size_t>(step.kind) < kKindSlots;
        const auto kind = knownKind ? static_cast<std::size_t>(step.kind) : 0;

        m_entries.push_back(Entry{});
        std::vector<std::size_t>& candidates = m_candidates;
        candidates.assign(1, index);
        if (knownKind) {
            if (m_mostRecent[kind])
                candidates.push_back(*m_mostRecent[kind]);
            m_mostRecent[kind] = index;
            const KindLayout& layout = LayoutOfKind(step.kind);
            if (layout.laidOut && m_groupOfKind[kind] >= 0) {
                Entry& entry = m_entries.back();
                entry.group = static_cast<std::int8_t>(m_groupOfKind[kind]);
                entry.place = static_cast<std::uint32_t>(m_kindBase[kind] + m_nextPlace[kind]++);
                entry.length = static_cast<std::int16_t>(BlockLines(step.kind));
            }
            if (layout.perObject) {
                const std::int64_t key = Key(step.kind, step.object);
                if (layout.reAddable) {
                    // A newer add entry of the feature takes the older one's place for good.
                    if (const auto older = m_firstOfObject.find(key); older != m_firstOfObject.end()) {
                        m_entries[older->second].superseded = true;
                        candidates.push_back(older->second);
                    }
                    m_firstOfObject[key] = index;
                } else {
                    m_firstOfObject.try_emplace(key, index);
                }
                if (!layout.reAddable)
                    m_everyEntryOfObject[step.object].push_back(index);
            }
        }
        // What the step changed can take blocks in or out: the single blocks when the ground,
        // the music or the range came or went, and the blocks of an object whose state changed
        // (the step's own, or a slot it made, whatever object it named): its newest feature
        // blocks, and all its blocks when it came or went.
        if (const std::uint32_t globals = PresenceBits(-1); globals != m_globals) {
            m_globals = globals;
            for (const std::size_t kindOfSingle : m_singleBlockKinds) {
                if (m_mostRecent[kindOfSingle])
                    candidates.push_back(*m_mostRecent[kindOfSingle]);
            }
        }
        std::vector<std::int32_t>& touched = m_touched;
        touched.assign(1, step.object);
        for (auto slot = static_cast<std::int32_t>(m_objectBits.size()); slot < m_model.ObjectCount(); ++slot) {
            m_objectBits.push_back(kUnseen);
            touched.push_back(slot);
        }
        for (const std::int32_t object : touched) {
            // A number that names no slot has nothing placed.
            if (object < 0 || object >= static_cast<std::int32_t>(m_objectBits.size()))
                continue;
            const std::uint32_t bits = PresenceBits(object);
            std::uint32_t& known = m_objectBits[static_cast<std::size_t>(object)];
            if (bits == known)
                continue;
            const bool cameOrWent = known == kUnseen || ((bits ^ known) & kExists) != 0;
            known = bits;
            for (const std::size_t kindOfFeature : m_featureKinds) {
                const auto it = m_firstOfObject.find(Key(static_cast<std::int32_t>(kindOfFeature), object));
                if (it != m_firstOfObject.end())
                    candidates.push_back(it->second);
            }
            if (const auto it = m_everyEntryOfObject.find(object); cameOrWent && it != m_everyEntryOfObject.end())
                candidates.insert(candidates.end(), it->second.begin(), it->second.end());
        }

        // Blocks that leave keep the line the replay before this step gave them; only then do
        // the totals change.
        std::vector<std::pair<std::size_t, bool>>& changes = m_changes;
        changes.clear();
        for (const std::size_t candidate : candidates) {
            const bool placed = IsPlaced(candidate);
            if (placed != m_entries[candidate].placed)
                changes.emplace_back(candidate, placed);
        }
        std::sort(changes.begin(), changes.end());
        changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
        for (const auto& [candidate, placed] : changes) {
            if (!placed)
                m_entries[candidate].line = static_cast<std::int32_t>(LineOf(candidate));
        }
        for (const auto& [candidate, placed] : changes) {
            Entry& entry = m_entries[candidate];
            entry.placed = placed;
            Add(entry, placed ? entry.length : -entry.length);
        }

        // The step's own line: its block's place, or the camera block's start, or where its
        // reference points.
        std::int32_t line = 0;
        const int group = knownKind ? m_groupOfKind[kind] : -1;
        if (group >= 0 && StepKinds::kLayout[static_cast<std::size_t>(group)].blocks == Blocks::Replaced)
            line = static_cast<std::int32_t>(GroupStart(static_cast<std::size_t>(group)));
        else if (m_entries[index].placed)
            line = static_cast<std::int32_t>(LineOf(index));
        const StepKinds::Row* row = StepKinds::RowOf(step.kind);
        if (row == nullptr || row->reference.anchor == Anchor::None)
            return line;
        const StepKinds::Reference& reference = row->reference;
        std::optional<std::size_t> target;
        switch (reference.anchor) {
        case Anchor::None:
            break;
        case Anchor::CameraEnd:
            return static_cast<std::int32_t>(CameraEnd() + reference.offset);
        case Anchor::FirstOfObject:
            if (LayoutOfKind(reference.kind).perObject) {
                if (const auto it = m_firstOfObject.find(Key(reference.kind, step.object)); it != m_firstOfObject.end())
                    target = it->second;
            }
            break;
        case Anchor::MostRecentWhileGround:
            if (m_model.HasGround())
                target = m_mostRecent[static_cast<std::size_t>(reference.kind)];
            break;
        case Anchor::MostRecent:
            target = m_mostRecent[static_cast<std::size_t>(reference.kind)];
            break;
        }
        return target ? static_cast<std::int32_t>(LineOf(*target) + reference.offset) : line;
    }

private:
    // One per step, kept small: a history can hold millions.
    struct Entry {
        std::int32_t line = 0;   ///< the line the replay last gave it, while it is not placed
        std::uint32_t place = 0; ///< its place in the group's layout order
        std::int16_t length = 0;
        std::int8_t group = -1;  ///< the layout group of its block; -1 for a step that places none
        bool placed = false;
        bool superseded = false;
    };

    // A group's block lengths by place, summed in a Fenwick tree (sums[1..places]).
    struct GroupSums {
        std::vector<long long> sums;
        long long total = 0;

        void Add(std::size_t place, long long delta)
        {
            total += delta;
            for (std::size_t i = place + 1; i < sums.size(); i += i & (~i + 1))
                sums[i] += delta;
        }
        // The lengths of places before the given one.
        long long Before(std::size_t place) const
        {
            long long sum = 0;
            for (std::size_t i = place; i > 0; i -= i & (~i + 1))
                sum += sums[i];
            return sum;
        }
    };

    static constexpr std::uint32_t kExists = 1;
    static constexpr std::uint32_t kUnseen = ~std::uint32_t{0};

    // What placing a block can depend on: for an object, whether it exists and its feature
    // bits; for -1, which of the single blocks' conditions (ground, music, range) hold.
    std::uint32_t PresenceBits(std::int32_t object) const
    {
        std::uint32_t bits = 0;
        for (std::uint32_t p = 0; p <= static_cast<std::uint32_t>(Presence::Range); ++p) {
            const auto presence = static_cast<Presence>(p);
            if (object < 0) {
                bits |= m_model.IsInScript(presence) ? 1U << p : 0U;
            } else if (const std::vector<bool>* feature = m_model.FeatureBits(presence)) {
                bits |= ScriptModel::ReadBit(*feature, object) ? 1U << p : 0U;
            }
        }
        return object < 0 ? bits : (bits << 1) | (m_model.ObjectExists(object) ? kExists : 0U);
    }

    static std::int64_t Key(std::int32_t kind, std::int32_t object)
    {
        return (static_cast<std::int64_t>(kind) << 32) | static_cast<std::uint32_t>(object);
    }

    bool IsPlaced(std::size_t index) const
    {
        const Entry& entry = m_entries[index];
        if (entry.group < 0)
            return false;
        const StepKinds::LayoutGroup& group = StepKinds::kLayout[static_cast<std::size_t>(entry.group)];
        if (group.blocks == Blocks::Replaced)
            return false; // the camera's length is the camera type's, not an entry's
        const RecordedStep& step = m_model.m_history[index];
        const bool newest = m_mostRecent[static_cast<std::size_t>(step.kind)] == index;
        return m_model.IsPlaced(group, step.object, entry.superseded, newest);
    }

    void Add(const Entry& entry, long long delta)
    {
        m_groups[static_cast<std::size_t>(entry.group)].Add(entry.place, delta);
    }

    long long GroupLines(std::size_t group) const
    {
        if (StepKinds::kLayout[group].blocks == Blocks::Replaced)
            return ScriptModel::CameraBlockLines(m_model.m_cameraType);
        return m_groups[group].total;
    }

    long long GroupStart(std::size_t group) const
    {
        long long line = 0;
        for (std::size_t g = 0; g < group; ++g)
            line += StepKinds::kLayout[g].linesBefore + GroupLines(g);
        return line + StepKinds::kLayout[group].linesBefore;
    }

    long long CameraEnd() const
    {
        for (std::size_t g = 0; g < StepKinds::kLayout.size(); ++g) {
            if (StepKinds::kLayout[g].blocks == Blocks::Replaced)
                return GroupStart(g) + GroupLines(g);
        }
        return 0;
    }

    long long LineOf(std::size_t index) const
    {
        const Entry& entry = m_entries[index];
        if (!entry.placed)
            return entry.line;
        const auto group = static_cast<std::size_t>(entry.group);
        const GroupSums& sums = m_groups[group];
        long long inGroup = sums.Before(entry.place);
        if (StepKinds::kLayout[group].blocks == Blocks::NewestOfEachObjectOnTop) {
            // Each new block of such a kind goes above the others of its kind.
            const auto kind = static_cast<std::size_t>(m_model.m_history[index].kind);
            const std::size_t kindEnd = m_kindBase[kind] + m_kindPlaces[kind];
            inGroup = sums.Before(m_kindBase[kind]) + sums.Before(kindEnd) - sums.Before(entry.place + 1);
        }
        return GroupStart(group) + inGroup;
    }

    const ScriptModel& m_model;
    std::vector<Entry> m_entries;
    std::vector<GroupSums> m_groups;
    std::array<int, kKindSlots> m_groupOfKind = [] {
        std::array<int, kKindSlots> groups{};
        groups.fill(-1);
        return groups;
    }();
    std::array<std::size_t, kKindSlots> m_kindBase{};
    std::array<std::size_t, kKindSlots> m_kindPlaces{};
    std::array<std::size_t, kKindSlots> m_nextPlace{};
    std::array<std::optional<std::size_t>, kKindSlots> m_mostRecent{};
    // For each (kind, object): the entry a "same object" reference finds (the newest for a
    // kind whose feature can be added again).
    std::unordered_map<std::int64_t, std::size_t> m_firstOfObject;
    std::unordered_map<std::int32_t, std::vector<std::size_t>> m_everyEntryOfObject;
    std::vector<std::uint32_t> m_objectBits; ///< PresenceBits of each slot as last seen
    std::uint32_t m_globals = 0;             ///< PresenceBits(-1) as last seen
    std::vector<std::int32_t> m_touched;                  ///< the objects a step touched
    std::vector<std::size_t> m_candidates;                ///< the entries a step can take in or out
    std::vector<std::pair<std::size_t, bool>> m_changes; ///< those it does, and which way
    std::vector<std::size_t> m_featureKinds;     ///< kinds whose newest block per object counts
    std::vector<std::size_t> m_singleBlockKinds; ///< kinds of which one block at most is placed
};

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
    // Without a template the answer stays empty, and the lines as recorded are not needed.
    const bool answered =
        std::any_of(steps.begin(), steps.end(), [](const RecordedStep& step) { return step.kind == kKindTemplate; });
    std::optional<RecordingTimeLines> linesAsRecorded;
    if (answered)
        linesAsRecorded.emplace(*this, steps);
    for (const RecordedStep& step : steps) {
        AppendStep(step.object, step.kind, step.mode, step.line, step.lineCount);
        if (!linesAsRecorded)
            continue;
        // The answer takes each step at the line it had then, as recording step by step gives it.
        RecordedStep asRecorded = m_history.back();
        asRecorded.line = linesAsRecorded->Next();
        if (m_answer.IsKnown() || asRecorded.kind == kKindTemplate)
            m_answer.Apply(asRecorded, SnippetCatalogue::SnippetFor(asRecorded.kind, asRecorded.object));
    }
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

bool ScriptModel::IsPlaced(const StepKinds::LayoutGroup& group, std::int32_t object, bool superseded,
                           bool newestOfKind) const
{
    switch (group.blocks) {
    case Blocks::Replaced:
        return true;
    case Blocks::MostRecent:
        return newestOfKind && IsInScript(group.presence);
    case Blocks::EveryEntry:
    case Blocks::NewestOfEachObject:
    case Blocks::NewestOfEachObjectOnTop:
        break;
    }
    const std::vector<bool>* feature = FeatureBits(group.presence);
    return !superseded && ObjectExists(object) && (feature == nullptr || ReadBit(*feature, object));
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
    const auto layOut = [&](const StepKinds::LayoutGroup& group, const std::vector<std::size_t>& entries, bool onTop,
                            int blockLines, int& line) {
        const auto place = [&](std::size_t i) {
            RecordedStep& entry = m_history[i];
            if (!IsPlaced(group, entry.object, superseded[i], true))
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
                if (mostRecent[kind] && IsPlaced(group, m_history[*mostRecent[kind]].object, false, true)) {
                    m_history[*mostRecent[kind]].line = line;
                    line += blockLines;
                }
            } else {
                layOut(group, entriesOfKind[kind], group.blocks == Blocks::NewestOfEachObjectOnTop, blockLines, line);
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
