// libFuzzer entry for the HSP3 compiler: any bytes go through the compiler; a script that
// compiles is written to the object format, read back, verified and run for a moment.

#include "CompileAndRun.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    hsptest::CompileAndRun(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
