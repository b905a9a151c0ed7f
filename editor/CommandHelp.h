#pragma once

#include <span>
#include <string_view>

/// The explanation of one name of the language, written for a beginner.
struct CommandHelpEntry {
    /// The name as scripts usually write it.
    std::string_view name;
    /// How a line that uses it looks, parameters named p1, p2, ...
    std::string_view usage;
    /// One line per parameter, each starting with its names in brackets ("[p1]..."), the
    /// lines separated by '\n'; empty when it takes none.
    std::string_view parameters;
    /// One or two sentences of what it does.
    std::string_view summary;
};

/// The entry of a name, letter case ignored, or null when the help has none.
const CommandHelpEntry* FindCommandHelp(std::string_view name);

/// Every entry of the help.
std::span<const CommandHelpEntry> AllCommandHelp();
