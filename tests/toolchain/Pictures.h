#pragma once

#include "PixelImage.h"

#include <QImage>

#include <initializer_list>
#include <string>
#include <vector>

namespace hsptest {

/// Small pictures written as rows of letters, one letter per pixel: '.' white, '#' black,
/// 'R' red, 'G' green, 'B' blue, 'Y' yellow, 'C' cyan, 'M' magenta, 'o' grey (128); any other
/// letter is unknown and never matches.
QImage Picture(std::initializer_list<const char*> rows);
/// A picture's pixels as such rows; a colour without a letter shows as '?'.
std::vector<std::string> Rows(const QImage& image);
/// The pixel's colour without its alpha byte, as 0xRRGGBB.
unsigned PixelAt(const QImage& image, int x, int y);
/// The same for the runtime's own pixel images.
hsp::PixelImage Pixels(std::initializer_list<const char*> rows);
std::vector<std::string> Rows(const hsp::PixelImage& image);
unsigned PixelAt(const hsp::PixelImage& image, int x, int y);

} // namespace hsptest
