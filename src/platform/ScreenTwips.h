#pragma once
// Screen measures: the forms are laid out in twips (1/1440 inch), the screen counts pixels.

// Twips per screen pixel at the given logical DPI: 15 at 96 dpi. A DPI that is not a
// positive number counts as 96.
double TwipsPerPixel(double logicalDpi);
double PixelsToTwips(double pixels, double logicalDpi);
// Pixels for a size written in twips (rounded to the nearest pixel).
int TwipsToPixels(double twips, double logicalDpi = 96.0);
