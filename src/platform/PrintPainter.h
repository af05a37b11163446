#pragma once
// The one routine that draws a built page. The preview, the printer and the PDF file all go
// through paintPage, so what the preview shows is what prints.
#include "PrintDisplayList.h"

#include <QColor>
#include <QImage>

class QPainter;

namespace PrintPainter {
// &HBBGGRR → a colour (the high byte is ignored).
QColor toQColor(VbColor color);

// Draws the page's items in order onto a painter whose units are twips with the origin at
// the paper's top-left corner (see scaleToTwips).
void paintPage(QPainter &painter, const PrintPageData &page);

// Makes one painter unit one twip on a device of the given resolution.
void scaleToTwips(QPainter &painter, double dotsPerInchX, double dotsPerInchY);

// The page drawn on white paper at the given resolution (dots per inch).
QImage renderPage(const PrintPageData &page, double dotsPerInch);
}
