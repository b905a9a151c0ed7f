#pragma once

#include <filesystem>

namespace hsp {

class Program;
class StudioReport;
struct RuntimeOptions;

/// The window mode on Qt: one application, the main window, and the platform's parts that the
/// host reaches through its interfaces (windows, text, pictures, sound). Linked into the runtime
/// that built games carry, and into the window module the studio's runtime loads on demand.
class QtWindowMode {
public:
    /// Runs program in a window until it ends or the user closes it; returns the process's exit
    /// status. Errors go to the standard error and to report.
    static int Run(int argc, char** argv, const Program& program, const RuntimeOptions& options,
                   const std::filesystem::path& programFolder, StudioReport& report);
};

} // namespace hsp
