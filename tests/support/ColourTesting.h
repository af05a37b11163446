#pragma once
// For tests of what a grid paints: how well a text reads on its background, as the contrast
// ratio of the two colours' relative luminances (1 : 1 for equal colours, 21 : 1 for black on
// white; 4.5 : 1 is the least a normal text needs to be read).
#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

inline double relativeLuminance(const QColor &colour)
{
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text painted in an area of an image against the area's background: the
// pixel that stands out most from the background (the middle of a stroke has the text's own
// colour; the edges are blended).
inline double textContrast(const QImage &image, const QRect &area, const QColor &background)
{
    double best = 1;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
    return best;
}
