#include "Program.h"

#include <algorithm>

namespace hsp {

const LineInfo* Program::LineAt(std::int32_t pc) const
{
    auto it = std::upper_bound(lines.begin(), lines.end(), pc,
                               [](std::int32_t value, const LineInfo& info) { return value < info.pc; });
    if (it == lines.begin())
        return nullptr;
    return &*(it - 1);
}

} // namespace hsp
