#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// A position or a length in the script as editors count them: UTF-16 code units, which is
/// what QTextDocument and a JavaScript string both count, so that either face can hand over
/// its own numbers unchanged.
using TextPosition = std::size_t;

/// A span of the script, from and to as TextPosition (to is one past the last unit).
struct TextRange {
    TextPosition from = 0;
    TextPosition to = 0;

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

/// The learner's script as plain text: UTF-8 inside, every line ended by LF as the editor
/// holds it, changed only by "replace this range with this text". No widget behind it.
class ScriptText {
public:
    /// The whole text, UTF-8.
    const std::string& utf8() const { return m_text; }
    bool isEmpty() const { return m_text.empty(); }
    /// Length in UTF-16 units.
    TextPosition length() const { return m_length; }
    /// Number of lines; an empty text has one, as an editor shows it.
    int lineCount() const { return m_lineCount; }

    /// Replaces the whole text; false (and nothing changes) for text that is not UTF-8.
    bool assign(std::string text);
    /// Replaces removed units from from on with inserted (UTF-8). False, and nothing changes,
    /// for a range beyond the end, one that splits a character, or text that is not UTF-8.
    bool replace(TextPosition from, TextPosition removed, std::string_view inserted);

    /// The text of a range (UTF-8); none for a range the text does not have.
    std::optional<std::string_view> slice(TextPosition from, TextPosition length) const;
    /// Where a line (0-based) begins; null for a line the text does not have.
    std::optional<TextPosition> lineStart(int line) const;
    /// The length in UTF-16 units of a UTF-8 text.
    static TextPosition lengthOf(std::string_view utf8);

private:
    /// The byte offset of a position; null beyond the end or inside a character.
    std::optional<std::size_t> byteOffset(TextPosition position) const;
    /// The byte offset of a position at or after a known one.
    std::optional<std::size_t> byteOffsetFrom(TextPosition position, TextPosition knownUnits, std::size_t knownByte) const;

    std::string m_text;
    /// A position whose byte offset is known: the last one looked up. Edits come one after
    /// another near the same place, so a lookup walks from here rather than from the start.
    mutable TextPosition m_markUnits = 0;
    mutable std::size_t m_markByte = 0;
    TextPosition m_length = 0;
    int m_lineCount = 1;
};
