// The runtime's operator new and delete: the C library's allocator, with a count of the bytes
// held, which the interpreter reads to keep a script within its memory limit. Linked into the
// runtime executable only; the count is of everything C++ allocates there (the script's
// variables and strings, the scene's models), not of what Qt takes with malloc.

#include "AllocationMeter.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#define HSP_COUNTS_ALLOCATIONS 1
#define HSP_ALLOCATION_SIZE(p) malloc_usable_size(p)
#elif defined(_WIN32)
#include <malloc.h>
#define HSP_COUNTS_ALLOCATIONS 1
#define HSP_ALLOCATION_SIZE(p) _msize(p)
#endif

#ifdef HSP_COUNTS_ALLOCATIONS

namespace {

std::atomic<std::size_t> g_bytesInUse{0};
std::atomic<std::size_t> g_limit{std::numeric_limits<std::size_t>::max()};

void* Allocate(std::size_t n, bool throwing)
{
    if (n == 0)
        n = 1;
    if (n >= hsp::AllocationMeter::kLargeAllocation) {
        const std::size_t held = g_bytesInUse.load(std::memory_order_relaxed);
        const std::size_t limit = g_limit.load(std::memory_order_relaxed);
        if (n > limit || held > limit - n) {
            if (throwing)
                throw std::bad_alloc();
            return nullptr;
        }
    }
    for (;;) {
        if (void* p = std::malloc(n)) {
            g_bytesInUse.fetch_add(HSP_ALLOCATION_SIZE(p), std::memory_order_relaxed);
            return p;
        }
        std::new_handler handler = std::get_new_handler();
        if (!handler) {
            if (throwing)
                throw std::bad_alloc();
            return nullptr;
        }
        handler();
    }
}

void Release(void* p) noexcept
{
    if (!p)
        return;
    g_bytesInUse.fetch_sub(HSP_ALLOCATION_SIZE(p), std::memory_order_relaxed);
    std::free(p);
}

} // namespace

std::size_t hsp::AllocationMeter::BytesInUse()
{
    return g_bytesInUse.load(std::memory_order_relaxed);
}

void hsp::AllocationMeter::SetLimit(std::size_t bytes)
{
    g_limit.store(bytes, std::memory_order_relaxed);
}

void* operator new(std::size_t n)
{
    return Allocate(n, true);
}

void* operator new[](std::size_t n)
{
    return Allocate(n, true);
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(n, false);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(n, false);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept
{
    Release(p);
}

void operator delete[](void* p) noexcept
{
    Release(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Release(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Release(p);
}

#else

std::size_t hsp::AllocationMeter::BytesInUse()
{
    return 0;
}

void hsp::AllocationMeter::SetLimit(std::size_t)
{
}

#endif
