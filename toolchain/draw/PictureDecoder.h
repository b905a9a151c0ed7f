#pragma once

#include "PixelImage.h"

#include <string_view>

namespace hsp {

/// Turns the bytes of a picture file (BMP, PNG, JPEG, known by their contents whatever the
/// file is called) into pixels: picload and celload reach the platform's decoders through this.
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    /// The picture's size from its header alone, so that a huge one is refused before it is
    /// decoded; false when the bytes are no picture this decoder knows.
    virtual bool ReadSize(std::string_view bytes, Size& size) = 0;
    /// The picture as opaque pixels (colours as stored, alpha dropped); false when it cannot.
    virtual bool Decode(std::string_view bytes, PixelImage& picture) = 0;
};

} // namespace hsp
