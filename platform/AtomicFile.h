#pragma once

#include <filesystem>
#include <string_view>

/// Writing a whole file so that a failure at any point (no room left on the disk, a file-size
/// limit, a folder that takes no new file) leaves the file that was there untouched: the bytes
/// go into a new file beside it, which replaces the old one only once every byte is written.
/// A link at the path is replaced, never written through. No Qt.
namespace AtomicFile {

/// Why a write failed.
enum class Failure {
    None,
    NoFolder,      ///< the folder of the path does not exist (or is no folder)
    NoPermission,  ///< the folder takes no new file (permissions, a read-only disk)
    ReadOnlyFile,  ///< the file at the path is there and may not be written
    CannotCreate,  ///< the new file could not be made for another reason
    DiskFull,      ///< the disk (or the user's quota) has no room for the bytes
    WriteFailed,   ///< writing the bytes failed otherwise (a file-size limit, an I/O error)
    CannotReplace, ///< the bytes are written, but the old file could not be replaced
};

/// How the new file is made.
struct Options {
    /// Readable by the owner alone (0600) instead of as the old file was or the umask allows.
    bool ownerOnly = false;
    /// The bytes reach the disk before the old file is replaced (for the learner's work; pages
    /// and lists that are written again on every use do without).
    bool durable = false;
};

/// Writes bytes as the whole new content of path. Failure::None on success; otherwise the old
/// file (if any) is as it was and nothing is left beside it.
Failure Write(const std::filesystem::path& path, std::string_view bytes, const Options& options = {});

} // namespace AtomicFile
