#include "PngFile.h"

#include <zlib.h>

#include <array>
#include <limits>
#include <vector>

namespace hsp {

namespace {

void PutBigEndian(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A chunk: its length, type and data, and the CRC of type and data.
void PutChunk(std::string& out, const char (&type)[5], const std::string& data)
{
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t crcFrom = out.size();
    out.append(type, 4);
    out += data;
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + crcFrom);
    PutBigEndian(out, static_cast<std::uint32_t>(crc32(0L, bytes, static_cast<uInt>(out.size() - crcFrom))));
}

} // namespace

std::string PngFile::Encode(int width, int height, const std::uint32_t* pixels, std::size_t stride)
{
    if (width <= 0 || height <= 0 || pixels == nullptr || stride < static_cast<std::size_t>(width))
        return {};
    // Each row: filter byte 0 (none), then red, green and blue.
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
    if (rowBytes * static_cast<std::size_t>(height) > std::numeric_limits<uLong>::max() / 2)
        return {};
    std::vector<Bytef> raw(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        Bytef* row = raw.data() + static_cast<std::size_t>(y) * rowBytes;
        const std::uint32_t* from = pixels + static_cast<std::size_t>(y) * stride;
        row[0] = 0;
        for (int x = 0; x < width; ++x) {
            row[1 + 3 * x] = static_cast<Bytef>((from[x] >> 16) & 0xFF);
            row[2 + 3 * x] = static_cast<Bytef>((from[x] >> 8) & 0xFF);
            row[3 + 3 * x] = static_cast<Bytef>(from[x] & 0xFF);
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<Bytef> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
        return {};

    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits a channel, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
    PutChunk(out, "IEND", std::string());
    return out;
}

} // namespace hsp
