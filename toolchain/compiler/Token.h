#pragma once

#include <cstdint>
#include <string>

namespace hsp {

/// One lexical token of a source line.
struct Token {
    enum class Kind { Identifier, Integer, Double, String, Punct, End };
    Kind kind = Kind::End;
    /// Identifier (lower-cased), punctuation text, or the string literal's value.
    std::string text;
    std::int32_t intValue = 0;
    double doubleValue = 0;
    /// Byte offset of the token in its line.
    int column = 0;

    /// True when this is the punctuation mark p.
    bool Is(const char* p) const { return kind == Kind::Punct && text == p; }
    /// True when this is the identifier (already lower-cased) name.
    bool IsWord(const char* name) const { return kind == Kind::Identifier && text == name; }
};

} // namespace hsp
