#pragma once

#include <cstdint>

/// How a step changes the script: the colour of the arrow the gutter draws.
enum EditMode : std::int32_t {
    kModeAdd = 0,    ///< red arrow: paste new code before the line
    kModeModify = 1, ///< green arrow: replace lines
    kModeDelete = 2, ///< blue arrow: remove lines
};

/// The steps of the tutorial; each is recorded by one page keyword.
enum EditKind : std::int32_t {
    kKindIndex = 0,
    kKindTemplate = 1,
    kKindAddCharacter = 2,
    kKindDispCharacter = 3,
    kKindDeleteCharacter = 4,
    kKindEraseCharacter = 5,
    kKindDeleteAnimation = 6,
    kKindDeletePose = 7,
    kKindModifyCharacterPos = 8,
    kKindModifyCameraPos = 9,
    kKindModifyCameraDeg = 10,
    kKindModifyCharacterFile = 11,
    kKindModifyQuaFile = 12,
    kKindAnimationCharacter = 13,
    kKindPoseCharacter = 14,
    kKindProgressCharacter = 15,
    kKindOperateCharacter = 16,
    kKindDeleteOperate = 17,
    kKindAddition = 18,
    kKindModification = 19,
    kKindDeletion = 20,
    kKindChangeCamera = 21,
    kKindChangeNormalCamera = 22,
    kKindChangeMoveCamera = 24,
    kKindRandomMove = 25,
    kKindDeleteRandomMove = 26,
    kKindSound = 27,
    kKindPlaySoundFile = 28,
    kKindModifySoundFile = 29,
    kKindDeleteSoundFile = 30,
    kKindModifyOperate = 31,
    kKindGround = 32,
    kKindAddGround = 33,
    kKindDispGround = 34,
    kKindIntersectGround = 35,
    kKindModifyGroundFile = 36,
    kKindDeleteGround = 37,
    kKindDeleteDispGround = 38,
    kKindDeleteIntersectGround = 39,
    kKindMovableRange = 40,
    kKindDeleteMovableRange = 41,
    kKindModifyMovableRange = 42,
    kKindConflictCharacter = 43,
    kKindDeleteConflict = 44,
    kKindModifyConflict = 45,
    kKindModifyRandomMove = 46,
};

/// Camera kinds of the script.
enum CameraType : std::int32_t {
    kCameraFixed = 22,
    kCameraFollow = 24,
};
