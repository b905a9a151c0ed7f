#pragma once

#include <cstdint>

/// One recorded step of the tutorial: what the learner was asked to do and where.
struct RecordedStep {
    std::int32_t kind = 0;      ///< edit kind (EditKind)
    std::int32_t object = 0;    ///< object slot of the step, -1 when none exists
    std::int32_t mode = 0;      ///< edit mode (EditMode)
    std::int32_t line = 0;      ///< 0-based script line where the step's block starts
    std::int32_t lineCount = 0; ///< lines a modify or delete step replaces or removes

    friend bool operator==(const RecordedStep&, const RecordedStep&) = default;
};
