#pragma once

#include <cstdint>

/// One recorded step of the tutorial: what the learner was asked to do and where.
struct CHistory {
    std::int32_t m_nKind = 0;      ///< edit kind (EditKind)
    std::int32_t m_nObject = 0;    ///< object slot of the step, -1 when none exists
    std::int32_t m_nMode = 0;      ///< edit mode (EditMode)
    std::int32_t m_nLine = 0;      ///< 0-based script line where the step's block starts
    std::int32_t m_nLineCount = 0; ///< lines a modify or delete step replaces or removes

    friend bool operator==(const CHistory&, const CHistory&) = default;
};
