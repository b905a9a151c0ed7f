#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hsp {

/// The file commands' view of the file system: names are relative to the current folder, '\'
/// and '/' both separate folders, and a name that does not exist as written is looked up again
/// without regard to letter case (programs written on Windows).
class ScriptFolder {
public:
    /// The path a script's file name stands for.
    static std::filesystem::path Resolve(std::string_view name);

    /// bload: up to maxBytes (-1: all) from byte offset of the file, or of the file packed into a
    /// built game when the disk has none. False when it cannot be read.
    static bool Read(std::string_view name, std::int64_t offset, std::int64_t maxBytes, std::string& bytes);
    /// bsave: writes bytes; with an offset (>= 0) over the existing file from there, without
    /// shortening it. False when it cannot be written.
    static bool Write(std::string_view name, std::string_view bytes, std::int64_t offset);
    /// dirlist: the names in the current folder that match mask ('*', '?'; letter case ignored),
    /// sorted, chosen by mode as the command documents (1: no folders, 2: no hidden entries,
    /// 3: plain files only, 5: folders only, 6: hidden entries only, 7: folders and hidden files).
    static std::vector<std::string> List(std::string_view mask, int mode);
    /// True when name matches the wildcard mask ("*.*" matches names without a dot too).
    static bool Matches(std::string_view mask, std::string_view name);

    static bool ChangeTo(std::string_view name);
    static bool MakeFolder(std::string_view name);
    /// Deletes a file (never a folder).
    static bool DeleteFile(std::string_view name);
    /// Copies a file over to (replacing it).
    static bool CopyFile(std::string_view from, std::string_view to);
};

} // namespace hsp
