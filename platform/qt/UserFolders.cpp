#include "platform/qt/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <QStandardPaths>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace UserFolders {
namespace {

bool IsAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

bool IsWritableFolder(const fs::path& folder)
{
    std::error_code error;
#ifdef _WIN32
    return fs::is_directory(folder, error);
#else
    return fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK) == 0;
#endif
}

} // namespace

std::optional<std::string> Resolve(const char* xdgFolder, const char* home, std::string_view belowHome)
{
    // A relative value means nothing on its own (it would depend on the current folder), so
    // it counts as unset, as the desktop's own rules say.
    fs::path folder;
    if (IsAbsolute(xdgFolder))
        folder = xdgFolder;
    else if (IsAbsolute(home))
        folder = fs::path(home) / belowHome;
    else
        return std::nullopt;
    if (IsWritableFolder(folder))
        return folder.string();
    if (IsAbsolute(home) && IsWritableFolder(home))
        return folder.string();
    return std::nullopt;
}

#ifdef _WIN32

// Windows always gives a user profile; Qt knows where its folders are.
std::optional<std::string> DataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
}

std::optional<std::string> ConfigHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
}

#else

std::optional<std::string> DataHome()
{
    return Resolve(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), ".local/share");
}

std::optional<std::string> ConfigHome()
{
    return Resolve(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ".config");
}

#endif

} // namespace UserFolders
