#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hsp {

/// The memory notepad: a text seen as lines. A line ends at "\n" (a "\r" before it belongs to the
/// break); a last line without a break still counts, an empty text has no lines.
class NoteBuffer {
public:
    /// Where a line of a text starts: line (0-based) begins at byte offset. A search for a
    /// line at or after it starts there instead of at the top, so that going through a note
    /// line by line takes a time in proportion to its length.
    struct Place {
        std::int32_t line = 0;
        std::size_t offset = 0;
    };

    /// The number of lines.
    static std::int32_t LineCount(std::string_view text);
    /// Line index (0-based) without its break, or "" when there is no such line.
    static std::string Line(std::string_view text, std::int32_t index);
    /// The same, starting from known, a place in text; known then names line index when
    /// there is one.
    static std::string Line(std::string_view text, std::int32_t index, Place& known);
    /// Puts line at index (-1: after the last line). Inserts before the line that is there, or,
    /// with overwrite, replaces it; an index past the end adds empty lines up to it.
    static void Add(std::string& text, std::string_view line, std::int32_t index, bool overwrite);
    /// The same, starting from known; known is still a place in the changed text after it.
    static void Add(std::string& text, std::string_view line, std::int32_t index, bool overwrite, Place& known);
    /// Removes line index; nothing happens when there is no such line.
    static void Delete(std::string& text, std::int32_t index);
    /// The same, starting from known; known is still a place in the changed text after it.
    static void Delete(std::string& text, std::int32_t index, Place& known);
    /// Every line, without its break.
    static std::vector<std::string> Lines(std::string_view text);
    /// How notefind compares a line with the text it looks for.
    enum class Match : std::int32_t { Whole, Start, Anywhere };
    /// The first line that matches what, or -1.
    static std::int32_t FindLine(std::string_view text, std::string_view what, Match how);

private:
    /// Where line index starts and where its break begins; false when the text has fewer
    /// lines. The search starts at known when that is not past the line, and known then names
    /// the line found.
    static bool Find(std::string_view text, std::int32_t index, std::size_t& start, std::size_t& end, Place& known);
    /// Hands each line, without its break, to visit in one pass over the text, until visit
    /// returns false.
    template <typename Visit>
    static void ForEachLine(std::string_view text, Visit visit)
    {
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t br = text.find('\n', at);
            const std::size_t next = br == std::string_view::npos ? text.size() : br + 1;
            if (br == std::string_view::npos)
                br = text.size();
            if (br > at && text[br - 1] == '\r')
                --br;
            if (!visit(text.substr(at, br - at)))
                return;
            at = next;
        }
    }
};

} // namespace hsp
