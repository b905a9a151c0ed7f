// The functions of the window module (libhsp3window.so), which the runtime loads from its own folder.
#include "QtWindowMode.h"
#include "WindowModule.h"

extern "C" __attribute__((visibility("default"))) int hsp3_window_module_version()
{
    return hsp::WindowModule::kInterfaceVersion;
}

extern "C" __attribute__((visibility("default"))) int hsp3_window_module_run(const hsp::WindowModule::WindowCall* call)
{
    return hsp::QtWindowMode::Run(call->argc, call->argv, *call->program, *call->options, *call->programFolder,
                                  *call->report);
}
