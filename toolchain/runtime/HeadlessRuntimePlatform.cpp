// The runtime built without a GUI toolkit: there is no window to run in, so window mode says so
// as a runtime without a display does.
#include "RuntimePlatform.h"

#include "Messages.h"
#include "StudioReport.h"

#include <cstdio>

namespace hsp {

int RuntimePlatform::RunInWindow(int, char**, const Program&, const RuntimeOptions&, const std::filesystem::path&, StudioReport& report)
{
    std::fprintf(stderr, "%s\n", std::string(Messages::kRtNoWindow).c_str());
    report.AddError("", 0, Messages::kRtNoWindow);
    return 1;
}

} // namespace hsp
