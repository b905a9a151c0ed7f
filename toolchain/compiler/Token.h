#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hsp {

/// One lexical token of a source line.
struct Token {
    /// MacroParam is "%1", "%2", ... in the body of a #define (intValue the number), or one of
    /// its codes "%t", "%i", "%o", ... (intValue 0, text the letter and what follows it).
    enum class Kind : std::uint8_t { Identifier, Integer, Double, String, Punct, MacroParam, End };
    /// Identifier (lower-cased), punctuation text, or the string literal's value.
    std::string text;
    double doubleValue = 0;
    std::int32_t intValue = 0;
    /// Byte offset of the token in its line.
    std::int32_t column = 0;
    /// For a token a macro made: which macro (the parser's number of its name), for messages
    /// about the line; -1 for a token as written.
    std::int32_t macro = -1;
    Kind kind = Kind::End;

    /// True when this is the punctuation mark p (a literal: its length is known when compiled).
    template <std::size_t N>
    bool Is(const char (&p)[N]) const
    {
        return kind == Kind::Punct && text.size() == N - 1 && text.compare(0, N - 1, p, N - 1) == 0;
    }
    /// True when this is the identifier (already lower-cased) name.
    template <std::size_t N>
    bool IsWord(const char (&name)[N]) const
    {
        return kind == Kind::Identifier && text.size() == N - 1 && text.compare(0, N - 1, name, N - 1) == 0;
    }
    /// The same, also when written in the language's own name space ("gosub@hsp" is "gosub"):
    /// for a statement that reads again the word it was chosen by.
    template <std::size_t N>
    bool IsKeyword(const char (&name)[N]) const
    {
        constexpr std::string_view kOwnSpace = "@hsp";
        return kind == Kind::Identifier && text.compare(0, N - 1, name, N - 1) == 0 &&
               (text.size() == N - 1 || std::string_view(text).substr(N - 1) == kOwnSpace);
    }
    bool Is(std::string_view p) const { return kind == Kind::Punct && text == p; }
    /// The same for a mark given as a C string, compared without first measuring it: a mark's
    /// text holds no NUL, so a shorter p stops the loop at its terminator.
    bool IsMark(const char* p) const
    {
        if (kind != Kind::Punct)
            return false;
        const std::size_t n = text.size();
        for (std::size_t k = 0; k < n; ++k)
            if (text[k] != p[k])
                return false;
        return p[n] == '\0';
    }
};

} // namespace hsp
