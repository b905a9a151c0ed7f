#pragma once

#include <cstdint>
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
    /// The largest file that is attached: a game carries models, motions and sounds, and a
    /// larger file is a mistake that would only make the build slow and the game huge.
    static constexpr std::uint64_t kMaxAttachedFileBytes = 256ull * 1024 * 1024;

    /// Writes runtime's own bytes (without any trailer it may carry) followed by the files to
    /// out, atomically, and marks it executable. False, with a reason in error, on failure.
    static bool Build(const std::filesystem::path& runtime, const std::vector<File>& files,
                      const std::filesystem::path& out, std::string& error);
    /// The same with the files of packed attached after files, read piece by piece as they
    /// are written (never whole in memory), each under its own name. Only regular files are
    /// taken, never through a link, and none over kMaxAttachedFileBytes; the reason names the
    /// file. out replaces whatever has its name, a link included.
    static bool Build(const std::filesystem::path& runtime, const std::vector<File>& files,
                      const std::vector<std::filesystem::path>& packed, const std::filesystem::path& out,
                      std::string& error);
    /// Reads the files attached to exe. present says whether a trailer was there at all; false
    /// is returned when it cannot be read or is damaged.
    static bool Read(const std::filesystem::path& exe, std::vector<File>& files, bool& present);
};

} // namespace hsp
