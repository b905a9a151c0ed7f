#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hsp {

/// The runtime's command line: the object file, the test mode's settings and the memory limit.
struct RuntimeOptions {
    /// The memory a script may make the runtime hold unless --memory-limit says otherwise.
    static constexpr std::size_t kDefaultMemoryLimit = std::size_t{1} << 30;
    /// The --memory-limit values accepted, in megabytes.
    static constexpr std::size_t kMinMemoryMegabytes = 16;
    static constexpr std::size_t kMaxMemoryMegabytes = std::size_t{1} << 20;

    std::string object;
    int frames = -1;
    std::string keys;
    std::string dump;
    /// Test mode saves screen 0 as it is after the last frame to this PNG file (--screenshot).
    std::string screenshot;
    /// Test mode prints the text of mes (--mes); off, a busy loop cannot flood the output.
    bool printMes = false;
    /// Seconds one frame of test mode may take (--timeout).
    int frameTimeout = 20;
    /// The file through which the studio that started the game learns how it ended.
    std::string report;
    std::size_t memoryLimit = kDefaultMemoryLimit;
    /// The words after the object file (after the program's name for a built game), joined by
    /// spaces: what the script reads as dir_cmdline.
    std::string scriptArguments;

    /// Reads the arguments after the program's name. False on an unknown option, a missing or
    /// bad value, or (when needObject) no object file.
    bool Parse(const std::vector<std::string>& args, bool needObject);
    /// The usage text, for a bad command line.
    static const char* Usage();
};

} // namespace hsp
