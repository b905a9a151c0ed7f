#include "ByteBlock.h"

#include <cstring>

namespace hsp {

bool ByteBlock::Fits(std::size_t size, std::int64_t offset, std::int64_t count)
{
    return offset >= 0 && count >= 0 && static_cast<std::uint64_t>(offset) <= size &&
           static_cast<std::uint64_t>(count) <= size - static_cast<std::uint64_t>(offset);
}

bool ByteBlock::Read(std::span<const std::uint8_t> block, std::int64_t offset, int width, std::uint32_t& value)
{
    if (!Fits(block.size(), offset, width))
        return false;
    value = 0;
    for (int k = width - 1; k >= 0; --k)
        value = (value << 8) | block[static_cast<std::size_t>(offset) + static_cast<std::size_t>(k)];
    return true;
}

bool ByteBlock::Write(std::span<std::uint8_t> block, std::int64_t offset, int width, std::uint32_t value)
{
    if (!Fits(block.size(), offset, width))
        return false;
    for (int k = 0; k < width; ++k)
        block[static_cast<std::size_t>(offset) + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> (8 * k));
    return true;
}

bool ByteBlock::Fill(std::span<std::uint8_t> block, std::int64_t offset, std::int64_t count, std::uint8_t value)
{
    if (!Fits(block.size(), offset, count))
        return false;
    if (count > 0)
        std::memset(block.data() + offset, value, static_cast<std::size_t>(count));
    return true;
}

bool ByteBlock::Copy(std::span<std::uint8_t> to, std::int64_t toOffset, std::span<const std::uint8_t> from,
                     std::int64_t fromOffset, std::int64_t count)
{
    if (!Fits(to.size(), toOffset, count) || !Fits(from.size(), fromOffset, count))
        return false;
    if (count > 0)
        std::memmove(to.data() + toOffset, from.data() + fromOffset, static_cast<std::size_t>(count));
    return true;
}

} // namespace hsp
