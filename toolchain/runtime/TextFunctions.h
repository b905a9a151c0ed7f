#pragma once

#include "ProgramText.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hsp {

/// The string commands and functions that work on a program's text bytes. Those that search
/// are told the program's encoding, so that a match never starts inside a character.
class TextFunctions {
public:
    /// Where strtrim removes the character: both ends, the left end, the right end, everywhere.
    enum class TrimWhere : std::int32_t { Ends, Left, Right, All };

    /// strtrim: removes the character code from the given places. In a CP932 program a code
    /// above 255 is a two-byte character (0x8140 the full-width space); in a UTF-8 one a code
    /// above 127 is a Unicode code point, and 0x8140, as older programs write it, is U+3000.
    static std::string Trim(std::string_view text, TrimWhere where, std::int32_t code, const ProgramText& texts);
    /// strrep: replaces every occurrence of what (not empty) by with; returns how many.
    static std::int32_t Replace(std::string& text, std::string_view what, std::string_view with,
                                const ProgramText& texts);
    /// split: the parts of text between separators (an empty separator gives the whole text).
    static std::vector<std::string> Split(std::string_view text, std::string_view separator, const ProgramText& texts);
    /// getstr: the text from offset up to the separator byte, a zero byte or the end, at most
    /// maxBytes long; consumed is how many bytes were read, the separator included. Without a
    /// separator (-1) a line ends at "\n" ("\r\n" counts as one break).
    static std::string GetStr(std::span<const std::uint8_t> block, std::int64_t offset, std::int32_t separator,
                              std::int32_t maxBytes, std::int32_t& consumed);
    /// cnvstow: UTF-16 (little-endian) of text with a closing zero unit.
    static std::vector<std::uint8_t> ToUtf16(std::string_view text);
    /// cnvwtos: the UTF-8 of UTF-16 units up to the first zero unit or the end of the block.
    static std::string FromUtf16(std::span<const std::uint8_t> block);
    /// getpath: a part of a file path, by the mode's bits: 32 the folder (with its closing
    /// separator), 8 the name without the folder, 1 without the extension, 2 the extension only
    /// (with its dot), 16 in lower case (ASCII letters); 0 the path as it is. A backslash and "/"
    /// both separate folders.
    static std::string PathPart(std::string_view path, std::int32_t mode, const ProgramText& texts);
    /// The UTF-8 bytes of a code point (invalid ones give U+FFFD).
    static std::string Utf8Of(std::uint32_t codePoint);
};

} // namespace hsp
