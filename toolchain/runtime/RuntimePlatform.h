#pragma once

#include <filesystem>
#include <string>

namespace hsp {

class Program;
class StudioReport;
struct RuntimeOptions;

/// What the runtime takes from the platform it was built for: the window mode. A runtime built
/// without a GUI toolkit has none and says so.
class RuntimePlatform {
public:
    /// The window mode: runs program in a window until it ends or the user closes it; returns
    /// the process's exit status. Errors go to the standard error and to report.
    static int RunInWindow(int argc, char** argv, const Program& program, const RuntimeOptions& options,
                           const std::filesystem::path& programFolder, StudioReport& report);
};

} // namespace hsp
