#pragma once

#include <cstddef>

namespace hsp::AllocationMeter {

/// Bytes that the process holds through operator new right now. The runtime executable counts
/// them in its own operator new and delete, so that the interpreter can hold a script to its
/// memory limit; 0 where the platform cannot tell an allocation's size.
std::size_t BytesInUse();

/// Allocations of at least this many bytes are held to the limit the moment they are made.
inline constexpr std::size_t kLargeAllocation = std::size_t{64} << 10;

/// From now on a large allocation that would make the process hold more than bytes fails with
/// std::bad_alloc before anything is taken (a screen, a note, a model, a file's bytes), so that a
/// script stops with the memory message however few instructions it runs. Smaller allocations
/// always go through, so that reporting the failure cannot fail; the interpreter's own checks
/// hold them to the limit. Has no effect where BytesInUse is 0.
void SetLimit(std::size_t bytes);

} // namespace hsp::AllocationMeter
