#pragma once

#include <cstdint>
#include <string_view>

namespace hsp {

/// The CRC-32 (IEEE 802.3) that guards object files and attached data.
class Crc32 {
public:
    static std::uint32_t Of(std::string_view bytes);
};

} // namespace hsp
