#pragma once

#include "PixelImage.h"

#include <string>

namespace hsp {

/// Writes a picture as a Windows bitmap of 24 bits a pixel: the format that every reader of BMP
/// knows (bmpsave).
class BmpFile {
public:
    /// The file's bytes; empty for an empty picture.
    static std::string Encode(const PixelImage& image);
};

} // namespace hsp
