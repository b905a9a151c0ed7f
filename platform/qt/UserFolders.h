#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The user's own folders of the desktop, where the program keeps its per-user files. There
/// are none when the user has no home to put them in: the program then creates nothing at all
/// rather than a home of its own making.
namespace UserFolders {

/// The user's data folder ($XDG_DATA_HOME, else ~/.local/share), or nothing.
std::optional<std::string> DataHome();
/// The user's settings folder ($XDG_CONFIG_HOME, else ~/.config), or nothing.
std::optional<std::string> ConfigHome();

/// The rule behind both, for the values of the XDG variable and of HOME (null when unset): a
/// folder that exists and can be written is used; one that is missing only while the home
/// exists and can be written, so that it is made inside or beside a real home.
std::optional<std::string> Resolve(const char* xdgFolder, const char* home, std::string_view belowHome);

} // namespace UserFolders
