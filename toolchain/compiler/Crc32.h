#pragma once

#include <cstdint>
#include <string_view>

namespace hsp {

/// The CRC-32 (IEEE 802.3) that guards object files and attached data.
class Crc32 {
public:
    /// The CRC of bytes; given the CRC of the bytes before them, the CRC of the whole.
    static std::uint32_t Of(std::string_view bytes, std::uint32_t before = 0);
};

} // namespace hsp
