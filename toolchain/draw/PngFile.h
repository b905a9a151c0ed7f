#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hsp {

/// Writes pictures as PNG with zlib alone, so that a runtime without a GUI toolkit can save
/// what it drew.
class PngFile {
public:
    /// The PNG bytes of a width x height picture of 0xAARRGGBB pixels (alpha ignored: the file
    /// is 8-bit RGB), rows stride pixels apart. Empty when the picture is empty or too large.
    static std::string Encode(int width, int height, const std::uint32_t* pixels, std::size_t stride);
};

} // namespace hsp
