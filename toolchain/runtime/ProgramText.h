#pragma once

#include "Program.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace hsp {

/// The bytes of a program's texts and the UTF-8 of the platform, converted where the two meet:
/// drawing, window titles, objects, dialogs, file names, the clipboard and standard output.
/// Inside the program a text stays the bytes of its encoding, as strlen and strmid count them.
class ProgramText {
public:
    explicit ProgramText(TextEncoding encoding) : m_encoding(encoding) {}

    TextEncoding EncodingUsed() const { return m_encoding; }
    /// The UTF-8 of a program's text, for a file name or a dialog; bytes that make no character
    /// become U+FFFD.
    std::string ToPlatform(std::string_view bytes) const;
    /// The same for text shown on a screen or printed: a line break "\r\n" becomes "\n".
    std::string ToShown(std::string_view bytes) const;
    /// A platform text (UTF-8) as the program's bytes; a character the encoding lacks becomes "?".
    std::string FromPlatform(std::string_view utf8) const;
    /// The same for text a user typed or a list the platform made: "\n" becomes "\r\n".
    std::string FromTyped(std::string_view utf8) const;
    /// Length of the character that starts at text[at] (1 or 2 in CP932, 1 to 4 in UTF-8, never
    /// past the end).
    std::size_t CharLength(std::string_view text, std::size_t at) const;
    /// The first place at or after start where what begins at a character's start (never
    /// inside a two-byte CP932 character), or npos.
    std::size_t Find(std::string_view text, std::string_view what, std::size_t start = 0) const;

private:
    TextEncoding m_encoding;
};

} // namespace hsp
