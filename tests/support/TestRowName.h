#pragma once

#include <cctype>
#include <string>
#include <string_view>

/// The name GoogleTest can give a row of a table: its words with every character that is not
/// a letter or a digit (blanks, punctuation, bytes of Japanese) made '_'.
inline std::string TestRowName(std::string_view words)
{
    std::string name(words);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}
