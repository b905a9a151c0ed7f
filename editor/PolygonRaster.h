#pragma once

#include <QPoint>

#include <span>
#include <vector>

/// One horizontal run of pixels, x0 to x1 inclusive, on row y.
struct PixelSpan {
    int y = 0;
    int x0 = 0;
    int x1 = 0;

    friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};

/// The pixels of a closed polygon drawn with a one-pixel outline and filled.
struct PolygonPixels {
    std::vector<QPoint> outline;    ///< the outline, consecutive points joined, each pixel once
    std::vector<PixelSpan> interior; ///< rows of the pixels whose centres lie inside, outline excluded
};

/// Rasterises a closed polygon without antialiasing. The result is the same whichever way round
/// an edge is walked and mirrors exactly when the polygon does, which the platform's own
/// polygon fill does not promise.
PolygonPixels RasterisePolygon(std::span<const QPoint> points);
