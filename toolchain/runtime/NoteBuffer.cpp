#include "NoteBuffer.h"

namespace hsp {

std::int32_t NoteBuffer::LineCount(std::string_view text)
{
    std::int32_t lines = 0;
    for (char c : text)
        if (c == '\n')
            ++lines;
    if (!text.empty() && text.back() != '\n')
        ++lines;
    return lines;
}

bool NoteBuffer::Find(std::string_view text, std::int32_t index, std::size_t& start, std::size_t& end, Place& known)
{
    if (index < 0)
        return false;
    // A place that cannot start a line (a caller's slip) is not used.
    const bool usable = known.line <= index && known.offset <= text.size() &&
                        (known.offset == 0 ? known.line == 0 : text[known.offset - 1] == '\n');
    std::size_t at = usable ? known.offset : 0;
    for (std::int32_t i = usable ? known.line : 0; i < index; ++i) {
        const std::size_t br = text.find('\n', at);
        if (br == std::string_view::npos)
            return false;
        at = br + 1;
    }
    if (at >= text.size())
        return false;
    start = at;
    end = text.find('\n', at);
    if (end == std::string_view::npos)
        end = text.size();
    if (end > start && text[end - 1] == '\r')
        --end;
    known = {index, start};
    return true;
}

std::string NoteBuffer::Line(std::string_view text, std::int32_t index)
{
    Place top;
    return Line(text, index, top);
}

std::string NoteBuffer::Line(std::string_view text, std::int32_t index, Place& known)
{
    std::size_t start = 0, end = 0;
    if (!Find(text, index, start, end, known))
        return {};
    return std::string(text.substr(start, end - start));
}

void NoteBuffer::Add(std::string& text, std::string_view line, std::int32_t index, bool overwrite)
{
    Place top;
    Add(text, line, index, overwrite, top);
}

void NoteBuffer::Add(std::string& text, std::string_view line, std::int32_t index, bool overwrite, Place& known)
{
    // The lines before the one changed stay where they were: known, which is one of them or
    // the changed line's own start, still names a line after the change.
    std::size_t start = 0, end = 0;
    if (Find(text, index, start, end, known)) {
        if (overwrite) {
            text.replace(start, end - start, line);
            return;
        }
        std::string inserted(line);
        inserted += '\n';
        text.insert(start, inserted);
        return;
    }
    // After the last line. Adding at the end (-1) never counts the lines, so that a note built
    // line by line takes a time in proportion to its length.
    const std::int32_t count = index < 0 ? 0 : LineCount(text);
    // A missing break after the last line would join the new line to it.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    for (std::int32_t i = count; i < index; ++i)
        text += '\n';
    text.append(line);
    text += '\n';
}

void NoteBuffer::Delete(std::string& text, std::int32_t index)
{
    Place top;
    Delete(text, index, top);
}

void NoteBuffer::Delete(std::string& text, std::int32_t index, Place& known)
{
    // known names a line before the one removed, or its start, where the next line now begins.
    std::size_t start = 0, end = 0;
    if (!Find(text, index, start, end, known))
        return;
    std::size_t next = text.find('\n', end);
    next = next == std::string::npos ? text.size() : next + 1;
    text.erase(start, next - start);
}

std::vector<std::string> NoteBuffer::Lines(std::string_view text)
{
    std::vector<std::string> lines;
    ForEachLine(text, [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

std::int32_t NoteBuffer::FindLine(std::string_view text, std::string_view what, Match how)
{
    std::int32_t found = -1;
    std::int32_t index = 0;
    ForEachLine(text, [&](std::string_view line) {
        const bool matches = how == Match::Whole   ? line == what
                             : how == Match::Start ? line.substr(0, what.size()) == what
                                                   : line.find(what) != std::string_view::npos;
        if (matches)
            found = index;
        ++index;
        return !matches;
    });
    return found;
}

} // namespace hsp
