#include "PixelImage.h"

#include <algorithm>
#include <cstring>

namespace hsp {

PixelImage::PixelImage(Size size)
{
    if (size.isEmpty())
        return;
    m_width = size.width();
    m_height = size.height();
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0);
}

void PixelImage::Fill(Rgb colour)
{
    std::fill(m_pixels.begin(), m_pixels.end(), colour);
}

PixelImage PixelImage::Copy(Rect rect) const
{
    PixelImage out(rect.size());
    const Rect inside = rect.intersected(this->rect());
    if (out.isNull() || inside.isEmpty())
        return out;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::memcpy(out.Row(y - rect.top()) + (inside.left() - rect.left()), Row(y) + inside.left(),
                    static_cast<std::size_t>(inside.width()) * sizeof(Rgb));
    return out;
}

} // namespace hsp
