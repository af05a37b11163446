#pragma once
// The estimate windows keep their layout in twips, as their forms were drawn; these convert at
// the nominal 96 dots per inch the layout was made for (15 twips a pixel).
#include "core/shared/MdlGenral.h"

namespace WindowTwips {

inline int px(double twips)
{
    return TwipsToPixels(twips);
}

inline double twips(int pixels)
{
    return PixelsToTwips(pixels, 96.0);
}

} // namespace WindowTwips
