#pragma once

#include "PixelImage.h"

#include <vector>

namespace e3d {

/// Fills flat-coloured triangles into an image behind a depth buffer, over a sky that
/// fades toward the horizon.
class Rasterizer {
public:
    /// A corner on the screen: pixel position and 1 / distance (larger is nearer).
    struct Vertex {
        double x = 0;
        double y = 0;
        double invDepth = 0;
    };

    static constexpr hsp::Rgb kSkyTop = 0xFF4F8FD6;
    static constexpr hsp::Rgb kSkyHorizon = 0xFFCFE4F2;

    /// Starts a picture: paints the sky with the horizon at row horizonY and clears depth.
    void Begin(hsp::PixelImage& image, double horizonY);
    /// Fills one triangle where it is nearer than what is already drawn; either winding.
    void Fill(const Vertex& a, const Vertex& b, const Vertex& c, hsp::Rgb colour);

private:
    hsp::PixelImage* m_image = nullptr;
    std::vector<float> m_depth;
    int m_width = 0;
    int m_height = 0;
};

} // namespace e3d
