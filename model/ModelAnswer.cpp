#include "model/ModelAnswer.h"

#include "model/StepKinds.h"

#include <algorithm>
#include <iterator>

namespace {

// A snippet's lines without their line ends; every line of a snippet ends with one.
std::vector<std::string> LinesOf(std::string_view snippet)
{
    std::vector<std::string> lines;
    while (!snippet.empty()) {
        const std::size_t end = snippet.find('\n');
        std::string_view line = snippet.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        snippet.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace

void ModelAnswer::Reset()
{
    m_lines.clear();
    m_removed.clear();
    m_change = {};
    m_characters = 0;
    m_hasTemplate = false;
    m_givenUp = false;
}

void ModelAnswer::Apply(const RecordedStep& step, std::string_view snippet)
{
    m_change = {};
    m_removed.clear();
    const StepKinds::Row* row = StepKinds::RowOf(step.kind);
    if (row == nullptr || row->isMenu)
        return;
    if (step.kind == kKindTemplate) {
        // The template is the whole program the learner starts from, whatever was there.
        m_hasTemplate = true;
        m_givenUp = false;
        Replace(0, LineCount(), LinesOf(snippet));
        return;
    }
    // Before the template, and once given up, the steps have no script to change.
    if (!IsKnown())
        return;
    switch (step.mode) {
    case kModeAdd:
        if (!snippet.empty())
            Replace(step.line, 0, LinesOf(snippet));
        break;
    case kModeModify:
        // A rewrite that brings code is pasted over its lines; any other is typed in place by
        // the learner, in words the answer cannot know, so its lines stay as they were.
        if (!snippet.empty())
            Replace(step.line, step.lineCount, LinesOf(snippet));
        break;
    case kModeDelete:
        Replace(step.line, step.lineCount, {});
        break;
    default:
        break;
    }
}

void ModelAnswer::Replace(int line, int count, std::vector<std::string> lines)
{
    // A step's line comes from the replay, which never reads the script; keep within the answer
    // whatever it says.
    const int size = LineCount();
    line = std::clamp(line, 0, size);
    count = std::clamp(count, 0, size - line);
    // A block replaced by the same lines (the fixed camera put in for the fixed camera) changes
    // nothing: the step is one the learner cannot be seen to do.
    const auto first = m_lines.begin() + line;
    if (static_cast<int>(lines.size()) == count && std::equal(lines.begin(), lines.end(), first))
        return;

    std::size_t removedCharacters = 0;
    for (auto it = first; it != first + count; ++it)
        removedCharacters += it->size() + 1;
    std::size_t insertedCharacters = 0;
    for (const std::string& text : lines)
        insertedCharacters += text.size() + 1;
    if (m_characters - removedCharacters + insertedCharacters > kMaxCharacters) {
        m_lines.clear();
        m_lines.shrink_to_fit();
        m_characters = 0;
        m_givenUp = true;
        return;
    }
    m_characters = m_characters - removedCharacters + insertedCharacters;

    m_removed.assign(std::make_move_iterator(first), std::make_move_iterator(first + count));
    // One pass over the lines behind the change at most: the overlap is assigned in place and
    // only the difference in length shifts the rest.
    const int common = std::min(count, static_cast<int>(lines.size()));
    std::move(lines.begin(), lines.begin() + common, first);
    if (count > common)
        m_lines.erase(first + common, first + count);
    else
        m_lines.insert(first + common, std::make_move_iterator(lines.begin() + common),
                       std::make_move_iterator(lines.end()));
    m_change = Change{line, count, static_cast<int>(lines.size())};
}

std::string ModelAnswer::Text(std::string_view lineEnd) const
{
    std::size_t size = 0;
    for (const std::string& line : m_lines)
        size += line.size() + lineEnd.size();
    std::string text;
    text.reserve(size);
    for (const std::string& line : m_lines) {
        text += line;
        text += lineEnd;
    }
    return text;
}

std::string_view ModelAnswer::LineBefore(int index) const
{
    if (index < 0 || index >= LineCountBefore())
        return {};
    if (index < m_change.line)
        return m_lines[static_cast<std::size_t>(index)];
    if (index < m_change.line + m_change.removed)
        return m_removed[static_cast<std::size_t>(index - m_change.line)];
    return m_lines[static_cast<std::size_t>(index - m_change.removed + m_change.inserted)];
}
