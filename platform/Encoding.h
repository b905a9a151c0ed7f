#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Conversions between the program's UTF-8 text and code page 932 (Shift_JIS as Windows
/// writes it), the encoding of page files and of the script handed to the compiler.
namespace Encoding {

/// UTF-8 to CP932; false (and out left empty) when a character has no CP932 form.
bool Utf8ToCp932(std::string_view utf8, std::string& out);
/// CP932 to UTF-8; false (and out left empty) on a byte sequence that is not CP932.
bool Cp932ToUtf8(std::string_view cp932, std::string& out);

/// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);
/// The text with every byte that starts no well-formed UTF-8 character replaced by U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view text);

/// Length in bytes of the CP932 character that starts with this byte (1 or 2).
std::size_t Cp932CharLength(unsigned char leadByte);
/// Length in bytes of the UTF-8 character that starts with this byte (1 to 4).
std::size_t Utf8CharLength(unsigned char leadByte);

} // namespace Encoding
