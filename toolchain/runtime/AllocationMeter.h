#pragma once

#include <cstddef>

namespace hsp::AllocationMeter {

/// Bytes that the process holds through operator new right now. The runtime executable counts
/// them in its own operator new and delete, so that the interpreter can hold a script to its
/// memory limit; 0 where the platform cannot tell an allocation's size.
std::size_t BytesInUse();

} // namespace hsp::AllocationMeter
