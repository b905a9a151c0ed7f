#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

/// How a step changes the script: the colour of the arrow the gutter draws.
enum EditMode : std::int32_t {
    kModeAdd = 0,    ///< red arrow: paste new code before the line
    kModeModify = 1, ///< green arrow: replace lines
    kModeDelete = 2, ///< blue arrow: remove lines
};

// The step kinds of the tutorial, one row each, in kind order. A row gives the kind's name and
// its number (the number is what a record stores), then, as fields of StepKinds::Row in their
// order, everything that the kind means; a field left out keeps the default that Row gives it.
// Kind 23 was never given a page and has no row.
//
// The dispatcher matches a page name against the keywords, the replay lays out the groups and
// follows the references, the snippet catalogue builds the snippets, the pages library resolves
// the page names to their writers, and the tests walk the rows: this list is the only place that
// says what a kind is.
#define MORSILO_STEP_KINDS(KIND) \
    KIND(Index, 0, .keyword = "index", .isMenu = true, .page = "index") \
    KIND(Template, 1, .keyword = "template", .lineCount = 45, .lineCountReason = kKeptInWorkFiles, \
         .snippet = {Text::Template}) \
    KIND(AddCharacter, 2, .keyword = "add_character", .lineCount = 8, \
         .snippet = {Text::AddCharacter, Fill::Object}, .group = Group::Objects, .change = Change::NewObject, \
         .page = "add_character") \
    KIND(DispCharacter, 3, .keyword = "disp_character", .lineCount = 4, \
         .snippet = {Text::DispCharacter, Fill::Object}, .group = Group::Draws, .page = "disp_character") \
    KIND(DeleteCharacter, 4, .keyword = "delete_character", .takesObject = true, .mode = kModeDelete, \
         .lineCount = 8, .reference = {Anchor::FirstOfObject, kKindAddCharacter, 0}, \
         .change = Change::DeleteObject, .page = "delete_character") \
    KIND(EraseCharacter, 5, .keyword = "erase_character", .takesObject = true, .mode = kModeDelete, \
         .lineCount = 4, .reference = {Anchor::FirstOfObject, kKindDispCharacter, 0}, .page = "erase_character") \
    KIND(DeleteAnimation, 6, .keyword = "delete_animation", .takesObject = true, .mode = kModeDelete, \
         .lineCount = 6, .reference = {Anchor::FirstOfObject, kKindAnimationCharacter, 0}, \
         .page = "delete_animation") \
    KIND(DeletePose, 7, .keyword = "delete_pose", .takesObject = true, .mode = kModeDelete, .lineCount = 2, \
         .reference = {Anchor::FirstOfObject, kKindPoseCharacter, 0}, .change = Change::DeleteAnimation, \
         .page = "delete_pose") \
    KIND(ModifyCharacterPos, 8, .keyword = "modify_character_pos", .takesObject = true, .mode = kModeModify, \
         .lineCount = 3, .reference = {Anchor::FirstOfObject, kKindAddCharacter, 5}, \
         .page = "modify_character_pos") \
    KIND(ModifyCameraPos, 9, .keyword = "modify_camera_pos", .takesObject = true, .mode = kModeModify, \
         .lineCount = 1, .reference = {Anchor::CameraEnd, -1, -3}, .page = "modify_camera_pos") \
    KIND(ModifyCameraDeg, 10, .keyword = "modify_camera_deg", .takesObject = true, .mode = kModeModify, \
         .lineCount = 1, .reference = {Anchor::CameraEnd, -1, -1}, .page = "modify_camera_deg") \
    KIND(ModifyCharacterFile, 11, .keyword = "modify_character_file", .takesObject = true, .mode = kModeModify, \
         .lineCount = 1, .reference = {Anchor::FirstOfObject, kKindAddCharacter, 1}, \
         .page = "modify_character_file") \
    KIND(ModifyQuaFile, 12, .keyword = "modify_qua_file", .takesObject = true, .mode = kModeModify, \
         .lineCount = 1, .reference = {Anchor::FirstOfObject, kKindAnimationCharacter, 1}, \
         .page = "modify_qua_file") \
    KIND(AnimationCharacter, 13, .keyword = "animation_character", .takesObject = true, .lineCount = 6, \
         .snippet = {Text::AnimationCharacter, Fill::Object}, .group = Group::Animations, \
         .change = Change::AddAnimation, .page = "animation_character") \
    KIND(PoseCharacter, 14, .keyword = "pose_character", .takesObject = true, .lineCount = 2, \
         .snippet = {Text::PoseCharacter, Fill::ObjectAndFrame}, .group = Group::Poses, \
         .page = "pose_character") \
    KIND(ProgressCharacter, 15, .keyword = "progress_character", .takesObject = true, .mode = kModeModify, \
         .lineCount = 1, .snippet = {Text::ProgressCharacter, Fill::ObjectAndFrame}, \
         .reference = {Anchor::FirstOfObject, kKindDispCharacter, 3}, .page = "progress_character") \
    KIND(OperateCharacter, 16, .keyword = "operate_character", .takesObject = true, .lineCount = 8, \
         .snippet = {Text::OperateCharacter, Fill::Object}, .group = Group::Keyboards, \
         .change = Change::AddKeyboard, .page = "operate_character") \
    KIND(DeleteOperate, 17, .keyword = "delete_operate", .takesObject = true, .mode = kModeDelete, \
         .lineCount = 8, .reference = {Anchor::FirstOfObject, kKindOperateCharacter, 0}, \
         .change = Change::DeleteKeyboard, .page = "delete_operate") \
    KIND(Addition, 18, .keyword = "addition", .takesObject = true, .isMenu = true, .page = "addition") \
    KIND(Modification, 19, .keyword = "modification", .takesObject = true, .isMenu = true, \
         .page = "modification") \
    KIND(Deletion, 20, .keyword = "deletion", .takesObject = true, .isMenu = true, .page = "deletion") \
    KIND(ChangeCamera, 21, .keyword = "change_camera", .isMenu = true, .page = "change_camera") \
    KIND(ChangeNormalCamera, 22, .keyword = "change_normal_camera", .takesObject = true, .mode = kModeModify, \
         .lineCount = 4, .snippet = {Text::ChangeNormalCamera}, .group = Group::Camera, \
         .change = Change::SwitchCamera, .page = "change_normal_camera") \
    KIND(ChangeMoveCamera, 24, .keyword = "change_move_camera", .takesObject = true, .mode = kModeModify, \
         .lineCount = 6, .snippet = {Text::ChangeMoveCamera, Fill::Object}, .group = Group::Camera, \
         .change = Change::SwitchCamera, .page = "change_move_camera") \
    KIND(RandomMove, 25, .keyword = "random_move", .takesObject = true, .lineCount = 4, \
         .snippet = {Text::RandomMove, Fill::Object}, .group = Group::RandomWalks, \
         .change = Change::AddRandomWalk, .page = "random_move") \
    KIND(DeleteRandomMove, 26, .keyword = "delete_random_move", .takesObject = true, .mode = kModeDelete, \
         .lineCount = 4, .reference = {Anchor::FirstOfObject, kKindRandomMove, 0}, \
         .change = Change::DeleteRandomWalk, .page = "delete_random_move") \
    KIND(Sound, 27, .keyword = "sound", .takesObject = true, .isMenu = true, .page = "sound") \
    KIND(PlaySoundFile, 28, .keyword = "play_sound_file", .takesObject = true, .lineCount = 4, \
         .snippet = {Text::PlaySoundFile}, .group = Group::Music, .change = Change::SetMusic, \
         .page = "play_sound_file") \
    KIND(ModifySoundFile, 29, .keyword = "modify_sound_file", .takesObject = true, .mode = kModeModify, \
         .lineCount = 4, .reference = {Anchor::MostRecent, kKindPlaySoundFile, 0}, .change = Change::SetMusic, \
         .page = "modify_sound_file") \
    KIND(DeleteSoundFile, 30, .keyword = "delete_sound_file", .takesObject = true, .mode = kModeDelete, \
         .lineCount = 4, .reference = {Anchor::MostRecent, kKindPlaySoundFile, 0}, .change = Change::SetMusic, \
         .page = "delete_sound_file") \
    KIND(ModifyOperate, 31, .keyword = "modify_operate", .takesObject = true, .mode = kModeModify, \
         .lineCount = 8, .reference = {Anchor::FirstOfObject, kKindOperateCharacter, 0}, \
         .page = "modify_operate") \
    KIND(Ground, 32, .keyword = "ground", .isMenu = true, .page = "ground") \
    KIND(AddGround, 33, .keyword = "add_ground", .lineCount = 2, .snippet = {Text::AddGround}, \
         .group = Group::Ground, .change = Change::AddGround, .page = "add_ground") \
    KIND(DispGround, 34, .keyword = "disp_ground", .lineCount = 4, .snippet = {Text::DispCharacter, Fill::Ground}, \
         .group = Group::GroundDraw, .page = "disp_character") \
    KIND(IntersectGround, 35, .keyword = "intersect_ground", .lineCount = 10, .snippet = {Text::IntersectGround}, \
         .group = Group::StandOnGround, .change = Change::AddStandOnGround, .page = "intersect_ground") \
    KIND(ModifyGroundFile, 36, .keyword = "modify_ground_file", .mode = kModeModify, .lineCount = 1, \
         .reference = {Anchor::MostRecentWhileGround, kKindAddGround, 1}, .page = "modify_ground_file") \
    KIND(DeleteGround, 37, .keyword = "delete_ground", .mode = kModeDelete, .lineCount = 2, \
         .reference = {Anchor::MostRecent, kKindAddGround, 0}, .change = Change::DeleteGround, \
         .page = "delete_ground") \
    KIND(DeleteDispGround, 38, .keyword = "delete_disp_ground", .mode = kModeDelete, .lineCount = 4, \
         .reference = {Anchor::MostRecent, kKindDispGround, 0}, .page = "delete_disp_ground") \
    KIND(DeleteIntersectGround, 39, .keyword = "delete_intersect_ground", .mode = kModeDelete, .lineCount = 10, \
         .reference = {Anchor::MostRecent, kKindIntersectGround, 0}, .change = Change::DeleteStandOnGround, \
         .page = "delete_intersect_ground") \
    KIND(MovableRange, 40, .keyword = "movable_range", .lineCount = 18, .snippet = {Text::MovableRange}, \
         .group = Group::Range, .change = Change::AddRange, .page = "movable_range") \
    KIND(DeleteMovableRange, 41, .keyword = "delete_movable_range", .mode = kModeDelete, .lineCount = 18, \
         .reference = {Anchor::MostRecent, kKindMovableRange, 0}, .change = Change::DeleteRange, \
         .page = "delete_movable_range") \
    /* Changing the range has the learner delete the range block first, so the range is gone */ \
    /* exactly as after deleting it, and the ground menu offers a new one. */ \
    KIND(ModifyMovableRange, 42, .keyword = "modify_movable_range", .mode = kModeDelete, .lineCount = 18, \
         .reference = {Anchor::MostRecent, kKindMovableRange, 0}, .change = Change::DeleteRange, \
         .page = "delete_movable_range") \
    KIND(ConflictCharacter, 43, .keyword = "conflict_character", .takesObject = true, .lineCount = 1, \
         .lineCountReason = kKeptInWorkFiles, \
         .snippet = {Text::ConflictCharacter, Fill::Object}, .group = Group::Collisions, \
         .change = Change::AddCollision, .page = "conflict_character") \
    KIND(DeleteConflict, 44, .keyword = "delete_conflict", .takesObject = true, .mode = kModeDelete, \
         .lineCount = 18, .reference = {Anchor::FirstOfObject, kKindConflictCharacter, 0}, \
         .change = Change::DeleteCollision, .page = "delete_conflict") \
    KIND(ModifyConflict, 45, .keyword = "modify_conflict", .takesObject = true, .mode = kModeModify, \
         .lineCount = 18, .reference = {Anchor::FirstOfObject, kKindConflictCharacter, 0}, \
         .page = "modify_conflict") \
    KIND(ModifyRandomMove, 46, .keyword = "modify_random_move", .takesObject = true, .mode = kModeModify, \
         .lineCount = 4, .reference = {Anchor::FirstOfObject, kKindRandomMove, 0}, .page = "modify_random_move")

/// The step kinds, by the names of the table above.
enum EditKind : std::int32_t {
#define MORSILO_KIND_NAME(name, number, ...) kKind##name = number,
    MORSILO_STEP_KINDS(MORSILO_KIND_NAME)
#undef MORSILO_KIND_NAME
};

/// Camera kinds of the script: the kind of the step that put the camera block in.
enum CameraType : std::int32_t {
    kCameraFixed = kKindChangeNormalCamera,
    kCameraFollow = kKindChangeMoveCamera,
};

namespace StepKinds {

/// The texts of the snippet catalogue, in catalogue order.
enum class Text : std::int8_t {
    None = -1, ///< the step brings no code
    Template,
    AddCharacter,
    DispCharacter,
    AnimationCharacter,
    PoseCharacter,
    ProgressCharacter,
    OperateCharacter,
    ConflictCharacter,
    ChangeMoveCamera,
    ChangeNormalCamera,
    RandomMove,
    PlaySoundFile,
    AddGround,
    IntersectGround,
    MovableRange,
};

/// Number of texts in the catalogue.
inline constexpr int kTextCount = static_cast<int>(Text::MovableRange) + 1;

/// What the placeholders of a text become: "#c#" the object's model, "#f#" its frame counter.
enum class Fill : std::uint8_t {
    Nothing,        ///< the text has no placeholder
    Object,         ///< "#c#" is the object's model, hsid(N)
    ObjectAndFrame, ///< as Object, and "#f#" is the object's frame counter, frameno N
    Ground,         ///< "#c#" is the ground's model, ghsid(0)
};

/// How the snippet of a step is built: a catalogue text with its placeholders filled.
struct Snippet {
    Text text = Text::None;
    Fill fill = Fill::Nothing;
};

/// The groups of blocks of the script; kLayout gives the order in which they follow each other.
enum class Group : std::uint8_t {
    None, ///< the step pastes no block of the layout
    Objects,
    Animations,
    Ground,
    Music,
    Camera,
    Poses,
    Collisions,
    RandomWalks,
    Range,
    Keyboards,
    Draws,
    GroundDraw,
    StandOnGround,
};

/// Which entries of a group's kind stand for a block of the script.
enum class Blocks : std::uint8_t {
    EveryEntry,              ///< one block per entry; each new block goes below the others
    NewestOfEachObject,      ///< one block per object, its newest entry's (the feature can be deleted
                             ///< and added again); each new block goes below the others
    NewestOfEachObjectOnTop, ///< as NewestOfEachObject, but each new block goes above the others
    MostRecent,              ///< one block, the most recent entry's
    Replaced,                ///< one block that is always there and is replaced whole; only the step
                             ///< being recorded is given its line
};

/// When the blocks of a group are in the script.
enum class Presence : std::uint8_t {
    Always,
    ObjectExists,    ///< the entry's object exists
    ObjectAnimated,  ///< the entry's object exists and has an animation
    ObjectColliding, ///< the entry's object exists and has collision handling
    ObjectWalking,   ///< the entry's object exists and walks at random
    ObjectKeyboard,  ///< the entry's object exists and is moved by the keyboard
    Ground,          ///< the ground is in the script
    Music,           ///< the music is in the script
    Range,           ///< the movement range is in the script
};

/// One group of the layout: where its blocks go and which of them are there.
struct LayoutGroup {
    Group group;
    int linesBefore;   ///< template lines between the previous group and this one
    Blocks blocks;
    Presence presence;
};

/// The layout of the script, in replay order: the template with each group of blocks at its
/// place. A block is as long as its kind's snippet; the camera's as the current camera's.
inline constexpr std::array kLayout{
    // The template's head, up to and including "E3DInit ...".
    LayoutGroup{Group::Objects, 23, Blocks::EveryEntry, Presence::ObjectExists},
    LayoutGroup{Group::Animations, 0, Blocks::NewestOfEachObject, Presence::ObjectAnimated},
    LayoutGroup{Group::Ground, 0, Blocks::MostRecent, Presence::Ground},
    LayoutGroup{Group::Music, 0, Blocks::MostRecent, Presence::Music},
    // "chkfps1 = 0", "*main" and "E3DGetKeyboardState keybuf", each after an empty line.
    LayoutGroup{Group::Camera, 6, Blocks::Replaced, Presence::Always},
    LayoutGroup{Group::Poses, 0, Blocks::NewestOfEachObject, Presence::ObjectAnimated},
    LayoutGroup{Group::Collisions, 0, Blocks::NewestOfEachObject, Presence::ObjectColliding},
    LayoutGroup{Group::RandomWalks, 0, Blocks::NewestOfEachObject, Presence::ObjectWalking},
    LayoutGroup{Group::Range, 0, Blocks::MostRecent, Presence::Range},
    LayoutGroup{Group::Keyboards, 0, Blocks::NewestOfEachObjectOnTop, Presence::ObjectKeyboard},
    // An empty line and "E3DBeginScene scid1".
    LayoutGroup{Group::Draws, 2, Blocks::EveryEntry, Presence::ObjectExists},
    LayoutGroup{Group::GroundDraw, 0, Blocks::MostRecent, Presence::Ground},
    // "E3DEndScene" and "E3DPresent scid1", each after an empty line.
    LayoutGroup{Group::StandOnGround, 4, Blocks::MostRecent, Presence::Ground},
};

/// The layout row of a group, or null for None.
constexpr const LayoutGroup* LayoutOf(Group group)
{
    for (const LayoutGroup& layout : kLayout) {
        if (layout.group == group)
            return &layout;
    }
    return nullptr;
}

/// The group's place in the replay order, from 1; 0 for a group that is not laid out.
constexpr int PlaceOf(Group group)
{
    const LayoutGroup* layout = LayoutOf(group);
    return layout == nullptr ? 0 : static_cast<int>(layout - kLayout.data()) + 1;
}

/// Which earlier entry a modify or delete step points at.
enum class Anchor : std::uint8_t {
    None,                  ///< the step points at no block
    FirstOfObject,         ///< the first entry of the kind with the step's object; for a kind whose
                           ///< feature can be added again, the newest one
    MostRecent,            ///< the most recent entry of the kind
    MostRecentWhileGround, ///< the most recent entry of the kind, only while the ground is there
    CameraEnd,             ///< no entry: the end of the camera block
};

/// Where a modify or delete step's lines start: the referenced entry's line plus the offset.
struct Reference {
    Anchor anchor = Anchor::None;
    std::int32_t kind = -1;
    std::int32_t offset = 0;
};

/// What a step changes in the model's state, for the step's object N.
enum class Change : std::uint8_t {
    None,
    NewObject,      ///< a new object slot is appended: it exists and has no feature
    DeleteObject,   ///< object N no longer exists
    AddAnimation,
    DeleteAnimation,
    AddKeyboard,
    DeleteKeyboard,
    AddRandomWalk,
    DeleteRandomWalk,
    AddCollision,
    DeleteCollision,
    SwitchCamera,   ///< the camera becomes the step's kind; the one before is kept as the previous
    SetMusic,       ///< the music state becomes the step's kind
    AddGround,
    DeleteGround,
    AddStandOnGround,
    DeleteStandOnGround,
    AddRange,
    DeleteRange,
};

/// Everything that one step kind means.
/// The reason of the add steps whose recorded line count is not their snippet's: an add step's
/// count places nothing (its arrow stands beside one line, and the replay lays out the snippet
/// itself), but every work file holds the count the step has always recorded, and the reader
/// refuses a step whose count is not its row's, so a "corrected" count would refuse them all.
inline constexpr std::string_view kKeptInWorkFiles =
    "the count every saved work file holds; an add step's count places nothing";

struct Row {
    EditKind kind;
    std::string_view keyword;  ///< the page name begins with it; empty: no page records the kind
    bool takesObject = false;  ///< the object number follows the keyword; otherwise the step names none
    EditMode mode = kModeAdd;
    std::int32_t lineCount = 0; ///< recorded with the step: the lines a modify or delete step covers
    /// Why an add step records a line count other than its snippet's lines; empty when it
    /// records exactly those.
    std::string_view lineCountReason{};
    bool isMenu = false;        ///< a menu: nothing to paste, no arrow
    Snippet snippet{};
    Group group = Group::None;  ///< the group of the block that an add step pastes
    Reference reference{};
    Change change = Change::None;
    std::string_view page{};    ///< the page written for the step; empty: a fixed page, never written
};

/// The table.
inline constexpr std::array kRows{
#define MORSILO_KIND_ROW(name, number, ...) Row{.kind = kKind##name, __VA_ARGS__},
    MORSILO_STEP_KINDS(MORSILO_KIND_ROW)
#undef MORSILO_KIND_ROW
};

/// One more than the greatest kind: the size of a table indexed by kind.
inline constexpr std::size_t kKindSlots = [] {
    std::size_t limit = 0;
    for (const Row& row : kRows) {
        if (static_cast<std::size_t>(row.kind) >= limit)
            limit = static_cast<std::size_t>(row.kind) + 1;
    }
    return limit;
}();

namespace Detail {
inline constexpr std::array kRowIndexOfKind = [] {
    std::array<int, kKindSlots> rowOfKind{};
    rowOfKind.fill(-1);
    for (std::size_t i = 0; i < kRows.size(); ++i)
        rowOfKind[static_cast<std::size_t>(kRows[i].kind)] = static_cast<int>(i);
    return rowOfKind;
}();
} // namespace Detail

/// The row of a kind, or null for a number that is no kind.
constexpr const Row* RowOf(std::int32_t kind)
{
    if (kind < 0 || static_cast<std::size_t>(kind) >= kKindSlots)
        return nullptr;
    const int index = Detail::kRowIndexOfKind[static_cast<std::size_t>(kind)];
    return index < 0 ? nullptr : &kRows[static_cast<std::size_t>(index)];
}

/// The group of a kind's blocks; None for a number that is no kind.
constexpr Group GroupOf(std::int32_t kind)
{
    const Row* row = RowOf(kind);
    return row == nullptr ? Group::None : row->group;
}

} // namespace StepKinds
