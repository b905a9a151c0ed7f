// A window module as another build of the runtime would leave it: both functions are there, but
// its interface version is not the runtime's. The runtime must refuse it before calling it.
#include "WindowModule.h"

extern "C" __attribute__((visibility("default"))) int hsp3_window_module_version()
{
    return hsp::WindowModule::kInterfaceVersion + 1;
}

extern "C" __attribute__((visibility("default"))) int hsp3_window_module_run(const hsp::WindowModule::WindowCall*)
{
    // Never reached when the runtime checks the version; a distinct status shows that it was.
    return 77;
}
