// The studio's runtime: the window mode lives in a module loaded when a program first needs a
// window, so that test mode and the console runtime start without Qt and everything it loads
// (about seventy libraries for an empty program).
#include "RuntimePlatform.h"

#include "Messages.h"
#include "StudioReport.h"
#include "WindowModule.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace hsp {

namespace {

int Refuse(const std::string& message, StudioReport& report)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    report.AddError("", 0, message);
    return 1;
}

} // namespace

int RuntimePlatform::RunInWindow(int argc, char** argv, const Program& program, const RuntimeOptions& options,
                                 const std::filesystem::path& programFolder, StudioReport& report)
{
    // Only the module beside this executable (its folder comes from /proc/self/exe): never one
    // the loader would look for elsewhere, in the current directory (a script's folder) or on a
    // search path. A name without a folder would send dlopen searching, so none is tried.
    const std::filesystem::path module = programFolder / WindowModule::kFileName;
    const auto missing = [&module, &report](std::string_view why) {
        return Refuse(Messages::Fill(Messages::kRtWindowModuleMissing, {module.string(), why}), report);
    };
    if (!module.is_absolute())
        return missing(Messages::kRtProgramFolderUnknown);
    // The module stays loaded to the end: Qt leaves handlers behind that run at the process's exit.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return missing(why ? why : "");
    }
    const auto version = reinterpret_cast<WindowModule::VersionFunction>(dlsym(handle, WindowModule::kVersionName));
    const auto entry = reinterpret_cast<WindowModule::Entry>(dlsym(handle, WindowModule::kEntryName));
    if (!version || !entry)
        return missing(!version ? WindowModule::kVersionName : WindowModule::kEntryName);
    if (version() != WindowModule::kInterfaceVersion)
        return Refuse(Messages::Fill(Messages::kRtWindowModuleVersion, {module.string()}), report);
    WindowModule::WindowCall call;
    call.argc = argc;
    call.argv = argv;
    call.program = &program;
    call.options = &options;
    call.programFolder = &programFolder;
    call.report = &report;
    return entry(&call);
}

} // namespace hsp
