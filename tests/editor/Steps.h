#pragma once

#include "model/StepKinds.h"
#include "tests/editor/ViewFixture.h"

// Steps whose lines the replay fixes: a first object's block starts at line 23, its position
// line at 28; the template goes in at line 0.
inline constexpr Edit kTemplateStep{-1, kKindTemplate, kModeAdd, 0};
inline constexpr Edit kAddCharacter{-1, kKindAddCharacter, kModeAdd, 8};
inline constexpr Edit kHomePage{-1, kKindIndex, kModeAdd, 0};
inline constexpr Edit kAdditionMenu{-1, kKindAddition, kModeAdd, 0};

/// Replaces lineCount lines at the first object's position line (28).
constexpr Edit ModifyPosition(int lineCount)
{
    return Edit{0, kKindModifyCharacterPos, kModeModify, lineCount};
}

/// Deletes lineCount lines at the first object's block (23).
constexpr Edit DeleteCharacter(int lineCount)
{
    return Edit{0, kKindDeleteCharacter, kModeDelete, lineCount};
}
