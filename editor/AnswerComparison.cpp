#include "editor/AnswerComparison.h"

#include "model/LineDiff.h"
#include "model/ModelAnswer.h"

#include <algorithm>

AnswerComparison::AnswerComparison(std::string script, const ModelAnswer& answer)
    : m_script(std::move(script))
    , m_answerLines(answer.Lines())
{
    m_scriptLines = LineDiff::ComparableLines(m_script);
    m_rows = ScriptCheck::Compare(m_script, answer);
    const auto first = std::find_if(m_rows.begin(), m_rows.end(),
                                    [](const ScriptCheck::Row& row) { return row.kind != ScriptCheck::Row::Kind::Same; });
    m_firstDifference = first == m_rows.end() ? -1 : static_cast<int>(first - m_rows.begin());
}

std::string_view AnswerComparison::scriptText(const ScriptCheck::Row& row) const
{
    if (row.scriptLine < 0 || row.scriptLine >= static_cast<int>(m_scriptLines.size()))
        return {};
    return m_scriptLines[static_cast<std::size_t>(row.scriptLine)];
}

std::string_view AnswerComparison::answerText(const ScriptCheck::Row& row) const
{
    if (row.answerLine < 0 || row.answerLine >= static_cast<int>(m_answerLines.size()))
        return {};
    return m_answerLines[static_cast<std::size_t>(row.answerLine)];
}

int AnswerComparison::firstDifferentScriptLine() const
{
    if (m_firstDifference < 0)
        return -1;
    int scriptLine = 0;
    for (int i = 0; i < m_firstDifference; ++i)
        scriptLine += m_rows[static_cast<std::size_t>(i)].scriptLine >= 0 ? 1 : 0;
    return scriptLine;
}
