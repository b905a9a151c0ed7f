#pragma once

#include <string_view>

namespace hsp {

/// The runtimes of our own that a script may name with #runtime, and that the studio starts and
/// a build copies. Any other name would start, or pack, whatever program of the program folder
/// has that name (the studio itself, say): such a script runs on the default runtime instead.
/// Read by the compiler library and the studio alike (header only).
inline constexpr std::string_view kOwnRuntimes[] = {"hsp3"};
inline constexpr std::string_view kDefaultOwnRuntime = kOwnRuntimes[0];

/// The entry of kOwnRuntimes that name stands for, letter case ignored and with or without
/// ".exe" (as a script written for Windows names it); empty for any other name.
inline std::string_view OwnRuntimeOf(std::string_view name)
{
    constexpr std::string_view kExe = ".exe";
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto same = [&lower](std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (lower(a[i]) != lower(b[i]))
                return false;
        return true;
    };
    if (name.size() > kExe.size() && same(name.substr(name.size() - kExe.size()), kExe))
        name.remove_suffix(kExe.size());
    for (const std::string_view own : kOwnRuntimes)
        if (same(name, own))
            return own;
    return {};
}

} // namespace hsp
