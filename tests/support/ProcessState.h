#pragma once

#include <fstream>
#include <string>

/// True while the process runs: one that has exited counts as gone even while nobody has
/// reaped it yet (a zombie). Linux only: it reads /proc.
inline bool IsAlive(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return false;
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}
