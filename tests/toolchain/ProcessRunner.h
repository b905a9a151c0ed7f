#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hsptest {

/// The result of running a program to its end.
struct ProcessResult {
    int status = -1;      // exit status, or -1 when it did not exit normally
    std::string output;   // standard output and error together
    long peakMemoryKb = 0; // the most resident memory it held
};

/// Runs program with args in folder cwd (no shell), waiting at most timeoutSeconds, with the
/// extra NAME=VALUE environment entries given. A non-zero addressSpaceLimit caps the memory the
/// program may map, so that a runaway cannot take the machine's.
ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd, int timeoutSeconds = 60,
                         const std::vector<std::string>& environment = {}, std::size_t addressSpaceLimit = 0);

/// The result of a run whose two output streams are kept apart.
struct SplitProcessResult {
    int status = -1;          // exit status, or -1 when it did not exit normally
    std::string output;       // standard output
    std::string errorOutput;  // standard error
};

/// Runs program like RunProcess, keeping standard output and standard error apart.
SplitProcessResult RunProcessSplit(const std::filesystem::path& program, const std::vector<std::string>& args,
                                   const std::filesystem::path& cwd, int timeoutSeconds = 60);

/// A fresh empty folder under the system's temporary folder, removed by its destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// Writes bytes to a file, creating its folder.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

} // namespace hsptest
