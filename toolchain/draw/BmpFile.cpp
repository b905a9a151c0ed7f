#include "BmpFile.h"

#include <cstdint>

namespace hsp {

namespace {

void PutLittleEndian(std::string& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

std::string BmpFile::Encode(const PixelImage& image)
{
    if (image.isNull())
        return {};
    constexpr std::uint32_t kHeaders = 14 + 40;
    // Rows run bottom to top, blue green red, each padded to four bytes.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(image.width()) * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(image.height());
    // 72 dots an inch, as pictures without a resolution usually say.
    constexpr std::uint32_t kDotsPerMetre = 2835;
    std::string out;
    out.reserve(kHeaders + pixelBytes);
    out += "BM";
    PutLittleEndian(out, kHeaders + pixelBytes, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, kHeaders, 4);
    PutLittleEndian(out, 40, 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(image.width()), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(image.height()), 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 24, 2);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, pixelBytes, 4);
    PutLittleEndian(out, kDotsPerMetre, 4);
    PutLittleEndian(out, kDotsPerMetre, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 0, 4);
    for (int y = image.height() - 1; y >= 0; --y) {
        const Rgb* row = image.Row(y);
        for (int x = 0; x < image.width(); ++x) {
            out.push_back(static_cast<char>(Blue(row[x])));
            out.push_back(static_cast<char>(Green(row[x])));
            out.push_back(static_cast<char>(Red(row[x])));
        }
        out.append(rowBytes - static_cast<std::uint32_t>(image.width()) * 3, '\0');
    }
    return out;
}

} // namespace hsp
