#pragma once

#include "PictureDecoder.h"

namespace hsp {

/// Decodes pictures with Qt's image readers (BMP, PNG, JPEG by their contents).
class QtPictureDecoder : public PictureDecoder {
public:
    bool ReadSize(std::string_view bytes, Size& size) override;
    bool Decode(std::string_view bytes, PixelImage& picture) override;
};

} // namespace hsp
