#include "SystemInfo.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace hsp {

namespace {

[[maybe_unused]] std::int32_t Megabytes(unsigned long long units, unsigned int unitBytes)
{
    const unsigned long long mb = units * unitBytes / (1024ull * 1024ull);
    return static_cast<std::int32_t>(std::min<unsigned long long>(mb, 0x7FFFFFFF));
}

bool IsJapaneseLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return std::string_view(value).starts_with("ja");
    }
    return false;
}

} // namespace

std::optional<std::string> SystemInfo::Text(std::int32_t which)
{
    switch (which) {
    case 0: {
        utsname u{};
        if (uname(&u) != 0)
            return std::string("Linux");
        return std::string(u.sysname) + " " + u.release;
    }
    case 1: {
        const char* user = std::getenv("USER");
        return std::string(user ? user : "");
    }
    case 2: {
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) != 0)
            return std::string();
        return std::string(host);
    }
    default: return std::nullopt;
    }
}

std::int32_t SystemInfo::Number(std::int32_t which)
{
    if (which == 3)
        return IsJapaneseLocale() ? 1 : 0;
    if (which == 16) {
        // The numbers Windows gives for the processor: 8664 x86-64, 586 a Pentium or later.
#if defined(__x86_64__)
        return 8664;
#elif defined(__i386__)
        return 586;
#else
        return 0;
#endif
    }
    if (which == 17)
        return static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    if (which < 33 || which > 39)
        return 0;
#if defined(__EMSCRIPTEN__)
    // The browser tells a page nothing of the machine's memory: 0, as when sysinfo fails.
    return 0;
#else
    struct sysinfo s {};
    if (::sysinfo(&s) != 0)
        return 0;
    switch (which) {
    case 33:
        return s.totalram == 0 ? 0 : static_cast<std::int32_t>(100 - s.freeram * 100 / s.totalram);
    case 34: return Megabytes(s.totalram, s.mem_unit);
    case 35: return Megabytes(s.freeram, s.mem_unit);
    case 36: return Megabytes(s.totalswap, s.mem_unit);
    case 37: return Megabytes(s.freeswap, s.mem_unit);
    case 38: return Megabytes(s.totalram + s.totalswap, s.mem_unit);
    default: return Megabytes(s.freeram + s.freeswap, s.mem_unit);
    }
#endif
}

} // namespace hsp
