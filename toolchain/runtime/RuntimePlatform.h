#pragma once

#include "PictureDecoder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace hsp {

class Program;
class StudioReport;
struct RuntimeOptions;

/// What the runtime takes from the platform it was built for: the window mode, and the picture
/// decoder that test mode reads picload's files with. A runtime built without a GUI toolkit has
/// no window mode (it says so) and, for now, no picture decoder.
class RuntimePlatform {
public:
    /// The window mode: runs program in a window until it ends or the user closes it; returns
    /// the process's exit status. Errors go to the standard error and to report.
    static int RunInWindow(int argc, char** argv, const Program& program, const RuntimeOptions& options,
                   const std::filesystem::path& programFolder, StudioReport& report);
    /// A decoder for test mode (which has no GUI application), or null.
    static std::unique_ptr<PictureDecoder> MakePictureDecoder();
};

} // namespace hsp
