#pragma once

#include <string>
#include <string_view>

namespace hsp {

/// Conversions between the script's code page 932 and the UTF-8 that the toolchain uses inside.
class Encoding {
public:
    /// True when the bytes are strictly valid UTF-8 (no overlong forms, no surrogates).
    static bool IsValidUtf8(std::string_view bytes);
    /// True when the bytes read as UTF-8 with only a few stray bytes among many characters
    /// beyond ASCII: a UTF-8 file that something damaged, not a CP932 one.
    static bool IsMostlyUtf8(std::string_view bytes);
    /// The bytes as UTF-8 with each stray byte replaced by U+FFFD.
    static std::string Utf8WithReplacement(std::string_view bytes);
    /// CP932 bytes as UTF-8; a byte sequence CP932 lacks becomes U+FFFD.
    static std::string Cp932ToUtf8(std::string_view bytes);
    /// Source bytes as UTF-8: valid UTF-8 is kept (without a byte-order mark), UTF-8 with a few
    /// stray bytes keeps its text with U+FFFD for each of them, anything else is read as CP932,
    /// the code page the editor saves in.
    static std::string SourceToUtf8(std::string_view bytes);
};

} // namespace hsp
