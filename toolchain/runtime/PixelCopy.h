#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSizeF>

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
    QRgb key = 0xFF000000;
};

/// The pixel work of the copy and fill commands on 24-bit screens (QImage::Format_RGB32). Every
/// function clips to both images and never reads or writes outside them.
class PixelCopy {
public:
    /// gcopy/celput: rect of from at at of to.
    static void Copy(QImage& to, QPoint at, const QImage& from, QRect rect, const CopyStyle& style);
    /// gzoom: rect of from scaled to size at at; a negative width or height mirrors the picture
    /// into the pixels left of or above at. Smooth samples between pixels.
    static void Zoom(QImage& to, QPoint at, QSize size, const QImage& from, QRect rect, bool smooth, const CopyStyle& style);
    /// grotate/celput: rect of from scaled to size and turned by angle (radians, clockwise on the
    /// screen) about its centre, placed with that centre at centre.
    static void Rotate(QImage& to, QPointF centre, double angle, QSizeF size, const QImage& from, QRect rect,
                       const CopyStyle& style);
    /// gsquare: the quadrilateral with corners (in order round it) filled from the source
    /// quadrilateral of from, or with colour when from is null.
    static void Quad(QImage& to, const std::array<QPointF, 4>& corners, const QImage* from,
                     const std::array<QPointF, 4>& source, QRgb colour, const CopyStyle& style);
    /// gsquare's gradient: the quadrilateral shaded between the colours of its corners.
    static void ShadedQuad(QImage& to, const std::array<QPointF, 4>& corners, const std::array<QRgb, 4>& colours,
                           const CopyStyle& style);
    /// grect: a size rectangle turned by angle about centre, filled with colour.
    static void RotatedFill(QImage& to, QPointF centre, double angle, QSizeF size, QRgb colour, const CopyStyle& style);
    /// gradf: rect filled from first to last colour, left to right or top to bottom.
    static void Gradient(QImage& to, QRect rect, bool vertical, QRgb first, QRgb last);
    /// One source pixel over dst; alphaPixel is the source's own alpha (mode 7), 0 to 255.
    static QRgb Blend(QRgb dst, QRgb src, const CopyStyle& style, int alphaPixel = 255);
    /// True when the style draws nothing at all (a blend rate of 0).
    static bool DrawsNothing(const CopyStyle& style);
};

} // namespace hsp
