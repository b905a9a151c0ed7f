#include "editor/HspVocabulary.h"

#include "toolchain/compiler/Builtins.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Longer than every name of the language; a longer word is none of them.
constexpr std::size_t kLongestName = 63;

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

HspWordKind Classify3D(std::string_view word)
{
    for (std::int32_t id = 1; id < static_cast<std::int32_t>(hsp::E3DCommand::Count_); ++id) {
        const hsp::Signature* command = hsp::Builtins::FindE3D(id);
        if (command != nullptr && EqualIgnoringCase(command->name, word))
            return HspWordKind::Command3D;
    }
    return HspWordKind::Unknown;
}

} // namespace

HspWordKind ClassifyHspWord(std::string_view word)
{
    if (word.empty() || word.size() > kLongestName)
        return HspWordKind::Unknown;
    // The registry keeps its names in lower case; the language ignores the case.
    std::array<char, kLongestName> buffer{};
    std::transform(word.begin(), word.end(), buffer.begin(), AsciiLower);
    const std::string_view lower(buffer.data(), word.size());

    if (const hsp::BuiltinName* name = hsp::Builtins::Find(lower)) {
        if (!name->available)
            return HspWordKind::NotYetAvailable;
        switch (name->category) {
        case hsp::BuiltinName::Category::Keyword: return HspWordKind::Keyword;
        case hsp::BuiltinName::Category::Command: return HspWordKind::Command;
        case hsp::BuiltinName::Category::Function: return HspWordKind::Function;
        case hsp::BuiltinName::Category::SysVar: return HspWordKind::SystemVariable;
        }
    }
    return Classify3D(word);
}
