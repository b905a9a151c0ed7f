#include "Pictures.h"

#include <array>
#include <utility>

namespace hsptest {

namespace {

constexpr std::array<std::pair<char, QRgb>, 9> kLetters{{
    {'.', 0xFFFFFFFFu}, {'#', 0xFF000000u}, {'R', 0xFFFF0000u}, {'G', 0xFF00FF00u}, {'B', 0xFF0000FFu},
    {'Y', 0xFFFFFF00u}, {'C', 0xFF00FFFFu}, {'M', 0xFFFF00FFu}, {'o', 0xFF808080u},
}};

} // namespace

QImage Picture(std::initializer_list<const char*> rows)
{
    const int height = static_cast<int>(rows.size());
    const int width = height ? static_cast<int>(std::string(*rows.begin()).size()) : 0;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width && row[x]; ++x) {
            QRgb c = 0xFF123456u;
            for (const auto& [letter, colour] : kLetters)
                if (letter == row[x])
                    c = colour;
            image.setPixel(x, y, c);
        }
        ++y;
    }
    return image;
}

std::vector<std::string> Rows(const QImage& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) | 0xFF000000u;
            char c = '?';
            for (const auto& [letter, colour] : kLetters)
                if (colour == p)
                    c = letter;
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

unsigned PixelAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

hsp::PixelImage Pixels(std::initializer_list<const char*> rows)
{
    const QImage picture = Picture(rows);
    hsp::PixelImage image(hsp::Size(picture.width(), picture.height()));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            image.SetPixel(x, y, picture.pixel(x, y));
    return image;
}

std::vector<std::string> Rows(const hsp::PixelImage& image)
{
    QImage picture(image.width(), image.height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            picture.setPixel(x, y, image.Pixel(x, y));
    return Rows(picture);
}

unsigned PixelAt(const hsp::PixelImage& image, int x, int y)
{
    return image.Pixel(x, y) & 0xFFFFFFu;
}

} // namespace hsptest
