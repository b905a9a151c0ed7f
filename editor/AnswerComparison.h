#pragma once

#include "model/ScriptCheck.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ModelAnswer;

/// The learner's script beside the model answer, row by row, as both faces show it: the rows of
/// the core's comparison with each side's line text, and where the first difference is. It
/// copies the script and the answer's lines, so it outlives neither.
class AnswerComparison {
public:
    AnswerComparison(std::string script, const ModelAnswer& answer);

    const std::vector<ScriptCheck::Row>& rows() const { return m_rows; }
    /// The script's line of a row (compared form: no line end, no trailing blanks); empty for
    /// a row without one.
    std::string_view scriptText(const ScriptCheck::Row& row) const;
    /// The answer's line of a row; empty for a row without one.
    std::string_view answerText(const ScriptCheck::Row& row) const;
    const std::vector<std::string_view>& scriptLines() const { return m_scriptLines; }
    const std::vector<std::string>& answerLines() const { return m_answerLines; }

    /// The first row whose lines differ; -1 when the script is the answer.
    int firstDifference() const { return m_firstDifference; }
    /// The script's line (0-based) the first difference is at: a missing line is missing
    /// before the script's next line. -1 when the script is the answer.
    int firstDifferentScriptLine() const;

private:
    std::string m_script;
    std::vector<std::string_view> m_scriptLines;
    std::vector<std::string> m_answerLines;
    std::vector<ScriptCheck::Row> m_rows;
    int m_firstDifference = -1;
};

/// The background of a row's cells by how the two sides differ (none for equal lines).
struct AnswerRowColour {
    ScriptCheck::Row::Kind kind;
    std::uint8_t r, g, b;
};
inline constexpr std::array<AnswerRowColour, 3> kAnswerRowColours{{
    {ScriptCheck::Row::Kind::Added, 255, 224, 178},   // orange: the learner's line that the answer lacks
    {ScriptCheck::Row::Kind::Missing, 204, 228, 255}, // blue: the answer's line that the script lacks
    {ScriptCheck::Row::Kind::Changed, 255, 246, 191}, // yellow: the same place, other words
}};
