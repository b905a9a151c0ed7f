#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hsp {

/// The files that a built executable carries behind the runtime's own bytes, found through a
/// 32-byte trailer at the very end: magic "MSXPACK1", payload offset and size (64-bit), CRC-32
/// of the payload and the number of files.
class ExeTrailer {
public:
    /// One attached file: its name (no folder) and its bytes.
    struct File {
        std::string name;
        std::string data;
    };
    static constexpr std::size_t kTrailerSize = 32;

    /// Writes runtime's own bytes (without any trailer it may carry) followed by the files to
    /// out, atomically, and marks it executable. False, with a reason in error, on failure.
    static bool Build(const std::filesystem::path& runtime, const std::vector<File>& files,
                      const std::filesystem::path& out, std::string& error);
    /// Reads the files attached to exe. present says whether a trailer was there at all; false
    /// is returned when it cannot be read or is damaged.
    static bool Read(const std::filesystem::path& exe, std::vector<File>& files, bool& present);
};

} // namespace hsp
