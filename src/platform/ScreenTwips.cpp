/*
 * Converts via twips per pixel = 1440 / dpi; 96 dpi gives 15.
 */
#include "ScreenTwips.h"

#include <cmath>

double TwipsPerPixel(double logicalDpi)
{
    constexpr double TwipsPerInch = 1440.0;
    if (!(logicalDpi > 0.0) || !std::isfinite(logicalDpi))
        logicalDpi = 96.0;
    return TwipsPerInch / logicalDpi;
}

double PixelsToTwips(double pixels, double logicalDpi)
{
    return pixels * TwipsPerPixel(logicalDpi);
}

int TwipsToPixels(double twips, double logicalDpi)
{
    // Halves round away from zero: 22.5 twips at 96 dpi gives 2 pixels.
    return int(std::lround(twips / TwipsPerPixel(logicalDpi)));
}
