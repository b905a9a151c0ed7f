#pragma once

#include "model/ScriptModel.h"

#include <cstdint>
#include <string>
#include <vector>

/// A learner who does exactly what each step asks, exactly at the arrow: it keeps a script
/// whose every line knows which block it belongs to, and checks that each step's arrow points
/// where that block really is.
class ScriptSimulator {
public:
    /// Applies the model's newest step to the script. Returns an empty string when the step
    /// hit its place, otherwise what went wrong.
    std::string Apply(const ScriptModel& model);

    /// Number of lines of the simulated script.
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    /// The script as the learner has it now, every line ended by CR LF.
    std::string Text() const;

private:
    struct Line {
        int rank;            ///< position of the line's group in the script's fixed layout
        int block;           ///< which pasted block the line belongs to (-1: template text)
        std::int32_t kind;   ///< edit kind of the step that pasted it
        std::int32_t object; ///< object of that step
        std::string text;
    };

    std::string Paste(const RecordedStep& step, const std::string& snippet, int serial);
    std::string Replace(const RecordedStep& step, const std::string& snippet);
    std::string Remove(const RecordedStep& step);
    std::string CheckOrder() const;
    std::string CheckBlock(const RecordedStep& step, std::int32_t blockKind, bool wholeBlock) const;

    std::vector<Line> m_lines;
};
