#pragma once

#include <cstdint>
#include <span>

namespace hsp {

/// Reads and writes a variable's memory as bytes, little-endian as the memory commands define
/// it. Every function refuses (returns false, touching nothing) a range that does not lie wholly
/// inside the block.
class ByteBlock {
public:
    /// True when count bytes from offset lie inside a block of size bytes.
    static bool Fits(std::size_t size, std::int64_t offset, std::int64_t count);
    /// The width-byte (1, 2 or 4) unsigned value at offset.
    static bool Read(std::span<const std::uint8_t> block, std::int64_t offset, int width, std::uint32_t& value);
    /// Writes the low width bytes of value at offset.
    static bool Write(std::span<std::uint8_t> block, std::int64_t offset, int width, std::uint32_t value);
    /// Sets count bytes from offset to value.
    static bool Fill(std::span<std::uint8_t> block, std::int64_t offset, std::int64_t count, std::uint8_t value);
    /// Copies count bytes; the two ranges may overlap (both may be the same block).
    static bool Copy(std::span<std::uint8_t> to, std::int64_t toOffset, std::span<const std::uint8_t> from,
                     std::int64_t fromOffset, std::int64_t count);
};

} // namespace hsp
