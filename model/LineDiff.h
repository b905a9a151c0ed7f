#pragma once

#include <string_view>
#include <vector>

/// A line-by-line diff of two texts with bounded work, for comparing the learner's script with
/// the model answer while the learner types.
namespace LineDiff {

/// The lines of a text as they are compared: split at LF, CR LF or a lone CR, each without its
/// line end and without trailing blanks and tabs. A text that ends with a line end has no empty
/// line after it. The views point into text.
std::vector<std::string_view> ComparableLines(std::string_view text);

/// A line without its trailing blanks, tabs and CRs.
std::string_view Comparable(std::string_view line);

/// Leaves out the empty lines at the end: they move nothing, so they are not compared.
void DropTrailingEmptyLines(std::vector<std::string_view>& lines);

/// Lines that differ between the left and the right text: left lines [left, left + leftCount)
/// stand where the right text has [right, right + rightCount). Runs are in text order.
struct Hunk {
    int left = 0;
    int leftCount = 0;
    int right = 0;
    int rightCount = 0;
    /// False when the texts differ too widely to be compared within the work allowed: the run
    /// then reaches from where they start to differ to where they agree again at the end.
    bool exact = true;

    /// Lines changed one for one: none added or missing.
    bool IsInPlace() const { return exact && leftCount == rightCount; }
    friend bool operator==(const Hunk&, const Hunk&) = default;
};

/// The differing runs of two line sequences, from a shortest edit script. Texts that would take
/// more than a fixed amount of work give one inexact run instead.
std::vector<Hunk> Diff(const std::vector<std::string_view>& left, const std::vector<std::string_view>& right);

} // namespace LineDiff
