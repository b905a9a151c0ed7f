#pragma once

#include "model/ModelAnswer.h"

#include <string_view>
#include <vector>

/// Compares the learner's script with the model answer, so that the tutor can tell the learner
/// when the step is done and when the script has moved away from the arrows. It reads the script
/// and never changes it.
namespace ScriptCheck {

enum class Outcome {
    Nothing, ///< the step is not done yet, and the arrows still fit
    Done,    ///< the script is the answer after the step
    Drift,   ///< lines were added or are missing against the answer before and after the step
};

struct Result {
    Outcome outcome = Outcome::Nothing;
    int line = -1; ///< for a drift, the 0-based line of the script near which it begins

    friend bool operator==(const Result&, const Result&) = default;
};

/// Checks the script against the answer before and after the newest step. Lines are equal when
/// they are equal without trailing blanks and tabs, whatever their line ends; a line changed in
/// place (one for one) moves no arrow and is no drift. A step that leaves the answer as it was
/// (a menu, an edit in place) is never done. Before the template there is nothing to check.
Result Check(std::string_view script, const ModelAnswer& answer);

/// One row of the side-by-side comparison of the script with the answer after the newest step.
struct Row {
    enum class Kind {
        Same,    ///< the line is in both
        Changed, ///< the script has another line where the answer has this one
        Added,   ///< a line of the script that the answer does not have
        Missing, ///< a line of the answer that the script does not have
    };
    Kind kind = Kind::Same;
    int scriptLine = -1; ///< 0-based line of the script, -1 for a missing line
    int answerLine = -1; ///< 0-based line of the answer, -1 for an added line

    friend bool operator==(const Row&, const Row&) = default;
};

/// The rows of the comparison, in order: a line of each side in every row, or of one side.
/// Empty lines at the very end of either side are left out.
std::vector<Row> Compare(std::string_view script, const ModelAnswer& answer);

} // namespace ScriptCheck
