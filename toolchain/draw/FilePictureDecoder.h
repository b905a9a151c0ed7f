#pragma once

#include "PictureDecoder.h"

namespace hsp {

/// Decodes pictures without a GUI toolkit: PNG through libpng, JPEG through libjpeg, and
/// uncompressed Windows bitmaps (1, 4, 8, 24 and 32 bits a pixel) by hand. The format is known
/// by the bytes, whatever the file is called.
class FilePictureDecoder : public PictureDecoder {
public:
    bool ReadSize(std::string_view bytes, Size& size) override;
    bool Decode(std::string_view bytes, PixelImage& picture) override;
};

} // namespace hsp
