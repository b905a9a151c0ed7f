#pragma once

#include "PixelImage.h"

#include <array>

namespace hsp {

/// How a copy puts its pixels over what is there: gmode's mode, blend rate and, for mode 4, the
/// colour that is left out.
struct CopyStyle {
    /// 0 and 1 copy, 2 leaves out black, 3 blends by alpha, 4 blends and leaves out key, 5 adds,
    /// 6 subtracts, 7 blends by the alpha image to the right of the source.
    int mode = 0;
    /// 0 to 256 (256: the source as it is).
    int alpha = 256;
    Rgb key = 0xFF000000;
};

/// The pixel work of the copy and fill commands on 24-bit screens (PixelImage::Format_RGB32). Every
/// function clips to both images and never reads or writes outside them.
class PixelCopy {
public:
    /// gcopy/celput: rect of from at at of to.
    static void Copy(PixelImage& to, Point at, const PixelImage& from, Rect rect, const CopyStyle& style);
    /// gzoom: rect of from scaled to size at at; a negative width or height mirrors the picture
    /// into the pixels left of or above at. Smooth samples between pixels.
    static void Zoom(PixelImage& to, Point at, Size size, const PixelImage& from, Rect rect, bool smooth, const CopyStyle& style);
    /// grotate/celput: rect of from scaled to size and turned by angle (radians, clockwise on the
    /// screen) about its centre, placed with that centre at centre.
    static void Rotate(PixelImage& to, PointF centre, double angle, SizeF size, const PixelImage& from, Rect rect,
                       const CopyStyle& style);
    /// gsquare: the quadrilateral with corners (in order round it) filled from the source
    /// quadrilateral of from, or with colour when from is null.
    static void Quad(PixelImage& to, const std::array<PointF, 4>& corners, const PixelImage* from,
                     const std::array<PointF, 4>& source, Rgb colour, const CopyStyle& style);
    /// gsquare's gradient: the quadrilateral shaded between the colours of its corners.
    static void ShadedQuad(PixelImage& to, const std::array<PointF, 4>& corners, const std::array<Rgb, 4>& colours,
                           const CopyStyle& style);
    /// grect: a size rectangle turned by angle about centre, filled with colour.
    static void RotatedFill(PixelImage& to, PointF centre, double angle, SizeF size, Rgb colour, const CopyStyle& style);
    /// gradf: rect filled from first to last colour, left to right or top to bottom.
    static void Gradient(PixelImage& to, Rect rect, bool vertical, Rgb first, Rgb last);
    /// One source pixel over dst; alphaPixel is the source's own alpha (mode 7), 0 to 255.
    static Rgb Blend(Rgb dst, Rgb src, const CopyStyle& style, int alphaPixel = 255);
    /// True when the style draws nothing at all (a blend rate of 0).
    static bool DrawsNothing(const CopyStyle& style);
};

} // namespace hsp
