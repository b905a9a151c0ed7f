#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Conversions between UTF-8 text and code page 932 (Shift_JIS as Windows writes it), the
/// encoding of page files and of the script handed to the compiler. The one place of the code
/// that converts them: the program and the toolchain's compiler both use it, and it needs no Qt.
/// The tables are made at build time from glibc's iconv, so that a build whose C library has no
/// CP932 (WebAssembly's) converts exactly as the desktop does.
namespace Encoding {

/// UTF-8 to CP932; false (and out left empty) when a character has no CP932 form.
bool Utf8ToCp932(std::string_view utf8, std::string& out);
/// CP932 to UTF-8; false (and out left empty) on a byte sequence that is not CP932.
bool Cp932ToUtf8(std::string_view cp932, std::string& out);
/// CP932 to UTF-8 that never fails: every byte that starts no CP932 character becomes U+FFFD.
std::string Cp932ToUtf8WithReplacement(std::string_view cp932);

/// UTF-8 to CP932 that never fails: each character with no CP932 form, and each byte that
/// starts no UTF-8 character, becomes "?".
std::string Utf8ToCp932WithReplacement(std::string_view utf8);

/// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);
/// The text with every byte that starts no well-formed UTF-8 character replaced by U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view text);
/// True when the bytes read as UTF-8 with only a few stray bytes among many characters beyond
/// ASCII: a UTF-8 file that something damaged, not a CP932 one.
bool IsMostlyUtf8(std::string_view bytes);
/// A text file's bytes as UTF-8: valid UTF-8 is kept (without a byte-order mark), UTF-8 with a
/// few stray bytes keeps its text with U+FFFD for each of them, anything else is read as CP932,
/// the code page the editor saves scripts in.
std::string SourceToUtf8(std::string_view bytes);
/// The same for bytes the caller gives up: valid UTF-8 is handed back without a copy.
std::string SourceToUtf8(std::string&& bytes);

/// Length in bytes of the CP932 character that starts with this byte (1 or 2).
std::size_t Cp932CharLength(unsigned char leadByte);
/// Length in bytes of the UTF-8 character that starts with this byte (1 to 4).
std::size_t Utf8CharLength(unsigned char leadByte);

} // namespace Encoding
