#pragma once

#include "ShownToModules.h"

#include "ExeTrailer.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace hsp {

/// The one way the runtime reads a file that a script names: from the disk, or, when it is not
/// there, from the files packed into the built executable, found by the last part of the path
/// (letter case ignored). So a built game runs in any folder, started from any current folder,
/// without its models and sounds beside it.
class FileSource {
public:
    enum class Status { Ok, Missing, Unreadable, TooLarge };

    /// The files packed into this executable; set once at start, before the script runs.
    static void SetPacked(std::vector<ExeTrailer::File> files);
    /// Reads the whole file at path ('\' or '/' between folders). TooLarge, with nothing read,
    /// when it holds more than maxBytes.
    static Status Read(const std::string& path, std::string& bytes,
                       std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());
    /// True when the path names a file on the disk or a packed one.
    static bool Exists(const std::string& path);
    /// The size of that file in bytes, or -1 when there is none.
    static std::int64_t Size(const std::string& path);
    /// The packed file that stands for a path that is not on the disk; null when the file is on
    /// the disk or nothing packed has its name.
    HSP_SHOWN_TO_MODULES static const ExeTrailer::File* Packed(const std::string& path);
};

} // namespace hsp
