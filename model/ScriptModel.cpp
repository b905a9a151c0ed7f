#include "model/ScriptModel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <unordered_map>

namespace {

// Lines of the template up to and including "E3DInit ...": the first block goes here.
constexpr int kTemplateHeadLines = 23;
// Template lines between the music block and the camera block (chkfps1, *main, keyboard state).
constexpr int kLinesBeforeCamera = 6;
// Template lines between the keyboard blocks and the draw blocks (E3DBeginScene).
constexpr int kLinesBeforeScene = 2;
// Template lines between the ground draw block and the standing-on-ground block.
constexpr int kLinesAfterScene = 4;

constexpr int kObjectBlockLines = 8;
constexpr int kAnimationBlockLines = 6;
constexpr int kGroundBlockLines = 2;
constexpr int kMusicBlockLines = 4;
constexpr int kFixedCameraLines = 4;
constexpr int kFollowCameraLines = 6;
constexpr int kPoseLines = 2;
constexpr int kConflictBlockLines = 18;
constexpr int kRandomMoveBlockLines = 4;
constexpr int kRangeBlockLines = 18;
constexpr int kKeyboardBlockLines = 8;
constexpr int kDrawBlockLines = 4;
constexpr int kGroundDrawBlockLines = 4;

int CameraBlockLines(std::int32_t cameraType)
{
    return cameraType == kCameraFollow ? kFollowCameraLines : kFixedCameraLines;
}

bool IsMenuKind(std::int32_t kind)
{
    switch (kind) {
    case kKindIndex:
    case kKindAddition:
    case kKindModification:
    case kKindDeletion:
    case kKindChangeCamera:
    case kKindSound:
    case kKindGround:
        return true;
    default:
        return false;
    }
}

// Features that a learner can delete and add again for the same object: only the newest
// add entry of such a kind stands for a block in the script.
bool IsReAddableKind(std::int32_t kind)
{
    switch (kind) {
    case kKindAnimationCharacter:
    case kKindPoseCharacter:
    case kKindOperateCharacter:
    case kKindRandomMove:
    case kKindConflictCharacter:
        return true;
    default:
        return false;
    }
}

// Where a modify or delete step points: the block an earlier add step placed, plus an offset.
enum class Target { FirstSameObject, MostRecent, MostRecentWhileGround, CameraEnd };

struct Reference {
    std::int32_t kind;
    Target target;
    std::int32_t referencedKind;
    int offset;
};

constexpr std::array kReferences{
    Reference{kKindDeleteCharacter, Target::FirstSameObject, kKindAddCharacter, 0},
    Reference{kKindEraseCharacter, Target::FirstSameObject, kKindDispCharacter, 0},
    Reference{kKindDeleteAnimation, Target::FirstSameObject, kKindAnimationCharacter, 0},
    Reference{kKindDeletePose, Target::FirstSameObject, kKindPoseCharacter, 0},
    Reference{kKindModifyCharacterPos, Target::FirstSameObject, kKindAddCharacter, 5},
    Reference{kKindModifyCameraPos, Target::CameraEnd, 0, -3},
    Reference{kKindModifyCameraDeg, Target::CameraEnd, 0, -1},
    Reference{kKindModifyCharacterFile, Target::FirstSameObject, kKindAddCharacter, 1},
    Reference{kKindModifyQuaFile, Target::FirstSameObject, kKindAnimationCharacter, 1},
    Reference{kKindProgressCharacter, Target::FirstSameObject, kKindDispCharacter, 3},
    Reference{kKindDeleteOperate, Target::FirstSameObject, kKindOperateCharacter, 0},
    Reference{kKindDeleteRandomMove, Target::FirstSameObject, kKindRandomMove, 0},
    Reference{kKindModifySoundFile, Target::MostRecent, kKindPlaySoundFile, 0},
    Reference{kKindDeleteSoundFile, Target::MostRecent, kKindPlaySoundFile, 0},
    Reference{kKindModifyOperate, Target::FirstSameObject, kKindOperateCharacter, 0},
    Reference{kKindModifyGroundFile, Target::MostRecentWhileGround, kKindAddGround, 1},
    Reference{kKindDeleteGround, Target::MostRecent, kKindAddGround, 0},
    Reference{kKindDeleteDispGround, Target::MostRecent, kKindDispGround, 0},
    Reference{kKindDeleteIntersectGround, Target::MostRecent, kKindIntersectGround, 0},
    Reference{kKindDeleteMovableRange, Target::MostRecent, kKindMovableRange, 0},
    Reference{kKindModifyMovableRange, Target::MostRecent, kKindMovableRange, 0},
    Reference{kKindDeleteConflict, Target::FirstSameObject, kKindConflictCharacter, 0},
    Reference{kKindModifyConflict, Target::FirstSameObject, kKindConflictCharacter, 0},
    Reference{kKindModifyRandomMove, Target::FirstSameObject, kKindRandomMove, 0},
};

constexpr std::size_t kKindSlots = 47;

const Reference* FindReference(std::int32_t kind)
{
    static const auto table = [] {
        std::array<const Reference*, kKindSlots> byKind{};
        for (const Reference& reference : kReferences)
            byKind[static_cast<std::size_t>(reference.kind)] = &reference;
        return byKind;
    }();
    if (kind < 0 || static_cast<std::size_t>(kind) >= kKindSlots)
        return nullptr;
    return table[static_cast<std::size_t>(kind)];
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
    m_nCurrentObject = 0;
    m_nCameraType = kCameraFixed;
    m_nSoundState = kKindDeleteSoundFile;
    m_bGround = false;
    m_bIntersectGround = false;
    m_bMovableRange = false;
}

bool ScriptModel::IsMenuStep() const
{
    return !m_history.empty() && IsMenuKind(m_history.back().m_nKind);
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

void ScriptModel::RecordEdit(std::int32_t object, std::int32_t kind, std::int32_t mode, std::int32_t lineCount)
{
    if (kind == kKindAddCharacter) {
        m_objectExists.push_back(true);
        m_hasAnimation.push_back(false);
        m_hasOperate.push_back(false);
        m_hasConflict.push_back(false);
        m_hasRandomMove.push_back(false);
    }
    if (object < 0)
        object = ObjectCount() - 1;
    m_nCurrentObject = object;

    ApplyStateChange(object, kind);

    if (kind == kKindChangeNormalCamera || kind == kKindChangeMoveCamera)
        lineCount = CameraBlockLines(m_nPrevCameraType);

    m_history.push_back(CHistory{kind, object, mode, 0, lineCount});
    Replay();
}

void ScriptModel::ApplyStateChange(std::int32_t object, std::int32_t kind)
{
    switch (kind) {
    case kKindDeleteCharacter:
        WriteBit(m_objectExists, object, false);
        break;
    case kKindDeletePose:
        WriteBit(m_hasAnimation, object, false);
        break;
    case kKindAnimationCharacter:
        WriteBit(m_hasAnimation, object, true);
        break;
    case kKindOperateCharacter:
        WriteBit(m_hasOperate, object, true);
        break;
    case kKindDeleteOperate:
        WriteBit(m_hasOperate, object, false);
        break;
    case kKindChangeNormalCamera:
        m_nPrevCameraType = m_nCameraType;
        m_nCameraType = kCameraFixed;
        break;
    case kKindChangeMoveCamera:
        m_nPrevCameraType = m_nCameraType;
        m_nCameraType = kCameraFollow;
        break;
    case kKindRandomMove:
        WriteBit(m_hasRandomMove, object, true);
        break;
    case kKindDeleteRandomMove:
        WriteBit(m_hasRandomMove, object, false);
        break;
    case kKindPlaySoundFile:
    case kKindModifySoundFile:
    case kKindDeleteSoundFile:
        m_nSoundState = kind;
        break;
    case kKindAddGround:
        m_bGround = true;
        break;
    case kKindIntersectGround:
        m_bIntersectGround = true;
        break;
    case kKindDeleteGround:
        m_bGround = false;
        break;
    case kKindDeleteIntersectGround:
        m_bIntersectGround = false;
        break;
    case kKindMovableRange:
        m_bMovableRange = true;
        break;
    // Modifying the range has the learner delete the range block first, so it is gone
    // exactly as after deleting it; the ground menu then offers a new one.
    case kKindDeleteMovableRange:
    case kKindModifyMovableRange:
        m_bMovableRange = false;
        break;
    case kKindConflictCharacter:
        WriteBit(m_hasConflict, object, true);
        break;
    case kKindDeleteConflict:
        WriteBit(m_hasConflict, object, false);
        break;
    default:
        break;
    }
}

void ScriptModel::Replay()
{
    const std::size_t count = m_history.size();

    // One pass gathers everything the layout and the references look up.
    std::array<std::vector<std::size_t>, kKindSlots> entriesOfKind;
    std::array<std::optional<std::size_t>, kKindSlots> mostRecent;
    // Only the kinds that "same object" references point at need a per-object index.
    std::array<std::optional<ObjectEntryIndex>, kKindSlots> firstOfKind;
    for (std::int32_t kind : {kKindAddCharacter, kKindDispCharacter, kKindAnimationCharacter, kKindPoseCharacter,
                              kKindOperateCharacter, kKindRandomMove, kKindConflictCharacter})
        firstOfKind[static_cast<std::size_t>(kind)].emplace(ObjectCount());
    std::vector<bool> superseded(count, false);

    for (std::size_t i = 0; i < count; ++i) {
        const CHistory& entry = m_history[i];
        if (entry.m_nKind < 0 || static_cast<std::size_t>(entry.m_nKind) >= kKindSlots)
            continue;
        const auto kind = static_cast<std::size_t>(entry.m_nKind);
        entriesOfKind[kind].push_back(i);
        mostRecent[kind] = i;
        if (!firstOfKind[kind])
            continue;
        ObjectEntryIndex& first = *firstOfKind[kind];
        if (IsReAddableKind(entry.m_nKind)) {
            // A newer add entry of the same feature supersedes the older one, so the first
            // entry that is not superseded is always the newest.
            if (const auto older = first.Find(entry.m_nObject))
                superseded[*older] = true;
            first.Set(entry.m_nObject, i);
        } else if (!first.IsSet(entry.m_nObject)) {
            first.Set(entry.m_nObject, i);
        }
    }

    const auto entries = [&](std::int32_t kind) -> const std::vector<std::size_t>& {
        return entriesOfKind[static_cast<std::size_t>(kind)];
    };
    // Lays out the present, current blocks of one group in history order.
    const auto layOut = [&](std::int32_t kind, int& line, int blockLines, auto&& isPresent) {
        for (std::size_t i : entries(kind)) {
            CHistory& entry = m_history[i];
            if (superseded[i] || !isPresent(entry.m_nObject))
                continue;
            entry.m_nLine = line;
            line += blockLines;
        }
    };
    const auto placeMostRecent = [&](std::int32_t kind, bool present, int line) {
        const auto& found = mostRecent[static_cast<std::size_t>(kind)];
        if (present && found)
            m_history[*found].m_nLine = line;
        return present && found.has_value();
    };
    const auto exists = [this](int object) { return ObjectExists(object); };
    const auto animated = [this](int object) { return ObjectExists(object) && HasAnimation(object); };
    const auto colliding = [this](int object) { return ObjectExists(object) && HasConflict(object); };
    const auto walking = [this](int object) { return ObjectExists(object) && HasRandomMove(object); };
    const auto operated = [this](int object) { return ObjectExists(object) && HasOperate(object); };

    int line = kTemplateHeadLines;
    layOut(kKindAddCharacter, line, kObjectBlockLines, exists);
    layOut(kKindAnimationCharacter, line, kAnimationBlockLines, animated);
    if (placeMostRecent(kKindAddGround, m_bGround, line))
        line += kGroundBlockLines;
    if (placeMostRecent(kKindPlaySoundFile, m_nSoundState != kKindDeleteSoundFile, line))
        line += kMusicBlockLines;

    const int cameraLine = line + kLinesBeforeCamera;
    CHistory& recorded = m_history.back();
    if (recorded.m_nKind == kKindChangeNormalCamera || recorded.m_nKind == kKindChangeMoveCamera)
        recorded.m_nLine = cameraLine;
    const int cameraEnd = cameraLine + CameraBlockLines(m_nCameraType);
    line = cameraEnd;

    layOut(kKindPoseCharacter, line, kPoseLines, animated);
    layOut(kKindConflictCharacter, line, kConflictBlockLines, colliding);
    layOut(kKindRandomMove, line, kRandomMoveBlockLines, walking);
    if (placeMostRecent(kKindMovableRange, m_bMovableRange, line))
        line += kRangeBlockLines;

    // Each new keyboard block is pasted above the others: the newest sits first.
    int sceneLine = line + kLinesBeforeScene;
    const auto& keyboard = entries(kKindOperateCharacter);
    int keyboardLine = line;
    for (auto it = keyboard.rbegin(); it != keyboard.rend(); ++it) {
        CHistory& entry = m_history[*it];
        if (superseded[*it] || !operated(entry.m_nObject))
            continue;
        entry.m_nLine = keyboardLine;
        keyboardLine += kKeyboardBlockLines;
        sceneLine += kKeyboardBlockLines;
    }

    layOut(kKindDispCharacter, sceneLine, kDrawBlockLines, exists);
    if (placeMostRecent(kKindDispGround, m_bGround, sceneLine))
        sceneLine += kGroundDrawBlockLines;
    placeMostRecent(kKindIntersectGround, m_bGround, sceneLine + kLinesAfterScene);

    for (CHistory& entry : m_history) {
        const Reference* reference = FindReference(entry.m_nKind);
        if (reference == nullptr)
            continue;
        std::optional<std::size_t> target;
        switch (reference->target) {
        case Target::CameraEnd:
            entry.m_nLine = cameraEnd + reference->offset;
            continue;
        case Target::FirstSameObject:
            target = firstOfKind[static_cast<std::size_t>(reference->referencedKind)]->Find(entry.m_nObject);
            break;
        case Target::MostRecentWhileGround:
            if (m_bGround)
                target = mostRecent[static_cast<std::size_t>(reference->referencedKind)];
            break;
        case Target::MostRecent:
            target = mostRecent[static_cast<std::size_t>(reference->referencedKind)];
            break;
        }
        if (target)
            entry.m_nLine = m_history[*target].m_nLine + reference->offset;
    }
}

ScriptModel& GetScriptModel()
{
    static ScriptModel model;
    return model;
}
