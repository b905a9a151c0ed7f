#include "FilePictureDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <jpeglib.h>

namespace hsp {

namespace {

// Pictures larger than this on a side are refused before their pixels are taken.
constexpr std::int64_t kMaxSide = 1 << 16;

std::uint32_t LittleEndian(std::string_view b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

bool IsPng(std::string_view b)
{
    return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

bool IsJpeg(std::string_view b)
{
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
           static_cast<unsigned char>(b[2]) == 0xFF;
}

bool IsBmp(std::string_view b)
{
    return b.size() >= 26 && b[0] == 'B' && b[1] == 'M';
}

// A bitmap's header: what this reader needs of it.
struct BmpHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool bottomUp = true;
    int bits = 0;
    std::uint32_t pixelsAt = 0;
    std::uint32_t paletteAt = 0;
    std::uint32_t paletteSize = 0;
    int paletteEntryBytes = 4;
};

bool ReadBmpHeader(std::string_view b, BmpHeader& h)
{
    if (!IsBmp(b))
        return false;
    h.pixelsAt = LittleEndian(b, 10, 4);
    const std::uint32_t infoSize = LittleEndian(b, 14, 4);
    if (infoSize == 12) {
        // The old OS/2 header: 16-bit sizes, three-byte palette entries.
        h.width = LittleEndian(b, 18, 2);
        h.height = LittleEndian(b, 20, 2);
        h.bits = static_cast<int>(LittleEndian(b, 24, 2));
        h.paletteEntryBytes = 3;
        h.paletteSize = h.bits <= 8 ? 1u << h.bits : 0;
    } else if (infoSize >= 40 && b.size() >= 14 + 40) {
        h.width = static_cast<std::int32_t>(LittleEndian(b, 18, 4));
        const std::int32_t height = static_cast<std::int32_t>(LittleEndian(b, 22, 4));
        h.bottomUp = height > 0;
        h.height = height < 0 ? -static_cast<std::int64_t>(height) : height;
        h.bits = static_cast<int>(LittleEndian(b, 28, 2));
        const std::uint32_t compression = LittleEndian(b, 30, 4);
        // Only uncompressed pixels (and 32-bit ones with the usual masks).
        if (compression != 0 && !(compression == 3 && h.bits == 32))
            return false;
        const std::uint32_t used = LittleEndian(b, 46, 4);
        h.paletteSize = h.bits <= 8 ? (used != 0 ? used : 1u << h.bits) : 0;
    } else {
        return false;
    }
    h.paletteAt = 14 + infoSize;
    return h.width > 0 && h.height > 0 && h.width <= kMaxSide && h.height <= kMaxSide &&
           (h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 24 || h.bits == 32) && h.paletteSize <= 256;
}

bool DecodeBmp(std::string_view b, PixelImage& out)
{
    BmpHeader h;
    if (!ReadBmpHeader(b, h))
        return false;
    const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.bits) + 31) / 32) * 4;
    if (h.pixelsAt > b.size() || rowBytes * static_cast<std::uint64_t>(h.height) > b.size() - h.pixelsAt)
        return false;
    std::vector<Rgb> palette(h.paletteSize, MakeRgb(0, 0, 0));
    if (static_cast<std::uint64_t>(h.paletteAt) + std::uint64_t{h.paletteSize} * static_cast<std::uint64_t>(h.paletteEntryBytes) > b.size())
        return false;
    for (std::uint32_t i = 0; i < h.paletteSize; ++i) {
        const std::size_t at = h.paletteAt + static_cast<std::size_t>(i) * static_cast<std::size_t>(h.paletteEntryBytes);
        palette[i] = MakeRgb(static_cast<unsigned char>(b[at + 2]), static_cast<unsigned char>(b[at + 1]),
                             static_cast<unsigned char>(b[at]));
    }
    PixelImage image(Size(static_cast<int>(h.width), static_cast<int>(h.height)));
    for (int y = 0; y < image.height(); ++y) {
        const int fileRow = h.bottomUp ? image.height() - 1 - y : y;
        const auto* row = reinterpret_cast<const unsigned char*>(b.data() + h.pixelsAt + static_cast<std::size_t>(fileRow) * rowBytes);
        Rgb* to = image.Row(y);
        for (int x = 0; x < image.width(); ++x) {
            if (h.bits >= 24) {
                const unsigned char* p = row + static_cast<std::size_t>(x) * static_cast<std::size_t>(h.bits / 8);
                to[x] = MakeRgb(p[2], p[1], p[0]);
                continue;
            }
            const int perByte = 8 / h.bits;
            const unsigned byte = row[x / perByte];
            const int shift = 8 - h.bits * (x % perByte + 1);
            const unsigned index = (byte >> shift) & ((1u << h.bits) - 1);
            to[x] = index < palette.size() ? palette[index] : MakeRgb(0, 0, 0);
        }
    }
    out = std::move(image);
    return true;
}

bool PngSize(std::string_view b, Size& size)
{
    // The first chunk is IHDR: width and height, big-endian, after its length and type.
    if (!IsPng(b) || b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return false;
    auto big = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    const std::uint32_t w = big(16), h = big(20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
        return false;
    size = Size(static_cast<int>(w), static_cast<int>(h));
    return true;
}

bool DecodePng(std::string_view b, PixelImage& out)
{
    Size size;
    if (!PngSize(b, size))
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, b.data(), b.size()))
        return false;
    // A screen has no alpha: the colours are kept as stored and the alpha dropped, as the
    // platform's decoder does, so that a picture looks the same in every build.
    image.format = PNG_FORMAT_BGRA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    PixelImage picture(Size(static_cast<int>(image.width), static_cast<int>(image.height)));
    for (int y = 0; y < picture.height(); ++y) {
        const png_byte* row = pixels.data() + static_cast<std::size_t>(y) * image.width * 4;
        Rgb* to = picture.Row(y);
        for (int x = 0; x < picture.width(); ++x) {
            const png_byte* p = row + static_cast<std::size_t>(x) * 4;
            to[x] = MakeRgb(p[2], p[1], p[0]);
        }
    }
    out = std::move(picture);
    return true;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

void JpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->escape, 1);
}

void JpegQuiet(j_common_ptr, int) {}

// Reads the header (and, with out, the pixels). Everything that needs unwinding lives outside
// the setjmp frame, so that libjpeg's escape skips no destructor.
bool ReadJpeg(std::string_view b, Size& size, PixelImage* out, std::vector<unsigned char>& line)
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFailed;
    error.manager.emit_message = JpegQuiet;
    if (setjmp(error.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(b.data()), static_cast<unsigned long>(b.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide || info.image_height > kMaxSide) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    size = Size(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    if (out) {
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        line.resize(static_cast<std::size_t>(info.output_width) * 3);
        for (int y = 0; info.output_scanline < info.output_height; ++y) {
            JSAMPROW rows[1] = {line.data()};
            jpeg_read_scanlines(&info, rows, 1);
            Rgb* to = out->Row(y);
            for (int x = 0; x < out->width(); ++x)
                to[x] = MakeRgb(line[3 * static_cast<std::size_t>(x)], line[3 * static_cast<std::size_t>(x) + 1],
                                line[3 * static_cast<std::size_t>(x) + 2]);
        }
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool FilePictureDecoder::ReadSize(std::string_view bytes, Size& size)
{
    if (IsPng(bytes))
        return PngSize(bytes, size);
    if (IsBmp(bytes)) {
        BmpHeader h;
        if (!ReadBmpHeader(bytes, h))
            return false;
        size = Size(static_cast<int>(h.width), static_cast<int>(h.height));
        return true;
    }
    std::vector<unsigned char> line;
    return IsJpeg(bytes) && ReadJpeg(bytes, size, nullptr, line);
}

bool FilePictureDecoder::Decode(std::string_view bytes, PixelImage& picture)
{
    if (IsPng(bytes))
        return DecodePng(bytes, picture);
    if (IsBmp(bytes))
        return DecodeBmp(bytes, picture);
    if (!IsJpeg(bytes))
        return false;
    Size size;
    std::vector<unsigned char> line;
    if (!ReadJpeg(bytes, size, nullptr, line))
        return false;
    PixelImage image(size);
    if (!ReadJpeg(bytes, size, &image, line))
        return false;
    picture = std::move(image);
    return true;
}

} // namespace hsp
