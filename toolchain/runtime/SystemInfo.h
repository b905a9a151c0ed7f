#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hsp {

/// What sysinfo tells a program about the machine it runs on, by the documented numbers.
class SystemInfo {
public:
    /// The text of a number that gives one (0 the system's name, 1 the user's name, 2 the
    /// machine's name), in the platform's UTF-8; none for a number that gives an int.
    static std::optional<std::string> Text(std::int32_t which);
    /// The int of any other number: 3 the language (1 Japanese, 0 other), 16 the processor
    /// type, 17 the processors, 33 the percentage of memory in use, 34/35 the physical memory
    /// and what is free, 36/37 the swap and what is free, 38/39 the two together, all in MB;
    /// 0 for a number with no meaning here.
    static std::int32_t Number(std::int32_t which);
};

} // namespace hsp
