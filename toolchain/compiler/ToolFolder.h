#pragma once

#include <filesystem>

namespace hsp {

/// Where the toolchain's own files live: the folder of the loaded compiler library or of the
/// running executable, never the current directory.
class ToolFolder {
public:
    /// The folder of the shared object (or executable) that holds address.
    static std::filesystem::path OfAddress(const void* address);
    /// The folder of the running executable (/proc/self/exe).
    static std::filesystem::path OfExecutable();
    /// The running executable itself.
    static std::filesystem::path Executable();
};

} // namespace hsp
