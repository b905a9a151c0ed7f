#pragma once

#include "model/RecordedStep.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// The script of a learner who did every recorded step exactly at its arrows. Each step is
/// applied to the answer as it is recorded, so that one step costs one pass over the script at
/// most, never a replay of the whole history.
class ModelAnswer {
public:
    /// What the newest step did to the answer: from line on, removed lines went and inserted
    /// lines came. A step that leaves the text as it was (a menu, an edit in place) has none.
    struct Change {
        int line = 0;
        int removed = 0;
        int inserted = 0;

        bool ChangesText() const { return removed > 0 || inserted > 0; }
        friend bool operator==(const Change&, const Change&) = default;
    };

    /// Back to the empty answer of a model without steps.
    void Reset();

    /// Applies a step just recorded (its line already placed) with the code it brings (the
    /// snippet, CR LF line ends; empty when it brings none).
    void Apply(const RecordedStep& step, std::string_view snippet);

    /// Most characters the answer may hold (a line end counts as one): twice what the
    /// editor takes. An answer that grows beyond it is one no script can match; it is given up
    /// until the next template, which keeps the work and the memory of a step bounded.
    static constexpr std::size_t kMaxCharacters = 2 * 1024 * 1024;

    /// True once a template has been recorded (before that the tutorial has asked for nothing),
    /// unless the answer has grown beyond kMaxCharacters since.
    bool IsKnown() const { return m_hasTemplate && !m_givenUp; }

    /// The answer after the newest step, one entry per line, without line ends.
    const std::vector<std::string>& Lines() const { return m_lines; }
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    /// The answer after the newest step, every line ended by lineEnd (as pasted: CR LF).
    std::string Text(std::string_view lineEnd = "\r\n") const;

    /// What the newest step changed.
    const Change& LastChange() const { return m_change; }
    /// The answer before the newest step, line by line, read through the change.
    int LineCountBefore() const { return LineCount() - m_change.inserted + m_change.removed; }
    std::string_view LineBefore(int index) const;

private:
    void Replace(int line, int count, std::vector<std::string> lines);

    std::vector<std::string> m_lines;
    Change m_change;
    std::vector<std::string> m_removed; ///< the lines the newest step took out, for the answer before it
    std::size_t m_characters = 0;       ///< of the lines, and one for each line end
    bool m_hasTemplate = false;
    bool m_givenUp = false;
};
