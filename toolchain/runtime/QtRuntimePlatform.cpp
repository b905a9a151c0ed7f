// The runtime with Qt linked in: what built games carry, so that one file runs from any folder.
#include "RuntimePlatform.h"

#include "QtWindowMode.h"

namespace hsp {

int RuntimePlatform::RunInWindow(int argc, char** argv, const Program& program, const RuntimeOptions& options,
                                 const std::filesystem::path& programFolder, StudioReport& report)
{
    return QtWindowMode::Run(argc, argv, program, options, programFolder, report);
}

} // namespace hsp
