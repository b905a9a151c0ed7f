#pragma once

#include <filesystem>

namespace hsp {

class Program;
class StudioReport;
struct RuntimeOptions;

/// What the runtime and its window module agree on. The module holds the window mode on Qt and
/// everything Qt brings (widgets, the window system, multimedia); the runtime loads it when a
/// program first needs a window, so that test mode and the console runtime load none of it.
/// The module takes the interpreter, the host and the rest of the runtime from the executable
/// that loads it: there is one of each (the packed files, the allocation meter, the messages).
namespace WindowModule {

/// The module's file, beside the runtime.
inline constexpr const char* kFileName = "libhsp3window.so";

/// The module's two functions, with C linkage so that their names are the same in every build:
/// the interface version it was built with (VersionFunction), and the window mode (Entry).
inline constexpr const char* kVersionName = "hsp3_window_module_version";
inline constexpr const char* kEntryName = "hsp3_window_module_run";

/// Changes whenever WindowCall or the types it points at change shape, so that a module left
/// from another build refuses to run instead of reading the wrong bytes.
inline constexpr int kInterfaceVersion = 1;

/// Everything the window mode is given.
struct WindowCall {
    int argc = 0;
    char** argv = nullptr;
    const Program* program = nullptr;
    const RuntimeOptions* options = nullptr;
    const std::filesystem::path* programFolder = nullptr;
    StudioReport* report = nullptr;
};

using VersionFunction = int (*)();
/// Runs the call's program in a window; returns the process's exit status.
using Entry = int (*)(const WindowCall*);

} // namespace WindowModule

} // namespace hsp
