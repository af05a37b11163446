#include "PrintPainter.h"

#include "FontMap.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr double TwipsPerInch = 1440.0;
// Dash lengths are counted in units of at least one screen pixel (15 twips), so that thin
// styled lines stay visible as dashes rather than a grey blur.
constexpr double MinimumDashUnit = 15.0;

QList<qreal> dashPattern(int style)
{
    switch (style) {
    case PenStyles::Dash: return {8, 4};
    case PenStyles::Dot: return {1.5, 3};
    case PenStyles::DashDot: return {8, 3, 1.5, 3};
    case PenStyles::DashDotDot: return {8, 3, 1.5, 3, 1.5, 3};
    default: return {};
    }
}

QPen makePen(const PrintPen &pen)
{
    if (pen.style == PenStyles::Invisible)
        return Qt::NoPen;
    QPen qpen(PrintPainter::toQColor(pen.color));
    const double width = std::isfinite(pen.width) ? std::max(0.0, pen.width) : 0.0;
    qpen.setWidthF(width);  // 0: a cosmetic one-dot line
    // Square ends close the corners where a frame's rules meet.
    qpen.setCapStyle(Qt::SquareCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    QList<qreal> pattern = dashPattern(pen.style);
    if (!pattern.isEmpty()) {
        // Qt counts a dash pattern in pen widths.
        const double unit = width > 0 ? std::max(width, MinimumDashUnit) / width : 4.0;
        for (qreal &len : pattern)
            len *= unit;
        qpen.setDashPattern(pattern);
    }
    return qpen;
}

QRectF cornersRect(double x1, double y1, double x2, double y2)
{
    return QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
}

void paintItem(QPainter &painter, const PrintLineItem &line)
{
    painter.setPen(makePen(line.pen));
    painter.drawLine(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2));
}

void paintItem(QPainter &painter, const PrintBoxItem &box)
{
    const QRectF rect = cornersRect(box.x1, box.y1, box.x2, box.y2);
    if (box.brushStyle != BrushStyles::Transparent)
        painter.fillRect(rect, PrintPainter::toQColor(box.fillColor));
    const QPen pen = makePen(box.pen);
    if (pen.style() == Qt::NoPen)
        return;
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
}

// Page fonts are sized in twips (a 10.5-point font is 210 pixels) and the painter's scale
// brings them down to the device. Qt's FreeType engine gives a face without a bold style its
// synthetic bold only for fonts under 64 pixels, and on the glyphs it caches it emboldens by the
// font's own size after the painter's scale: a twip-sized font is drawn regular, and lifting
// that limit would smear it. So a device that rasterises the glyphs gets the font at the size
// it shows (at most 63 pixels), and the painter scales the rest: glyphs that small are cached
// and emboldened for the size they have, larger ones are filled as outlines, whose emboldening
// grows with the scale. The text keeps its place and extents, which scale evenly without
// hinting. A vector device (PDF, printer) takes the page font as it is and makes its own bold.
constexpr int LargestEmboldenedPixels = 63;

// How a page font is drawn on the painter's device: the font and the page units per pixel of
// that font.
struct DrawFont {
    QFont font;
    double unitsPerPixel = 1;
};

// Device pixels per page unit down the text, or 0 when the page font is drawn as it is.
double glyphScaleOf(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return 0;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxRotate)
        return 0;
    const double scale = std::hypot(t.m21(), t.m22());
    return std::isfinite(scale) && scale > 0 ? scale : 0;
}

DrawFont drawFontFor(const PrintFont &font, double glyphScale)
{
    DrawFont draw{FontMap::pageFont(font), 1};
    const int pagePixels = draw.font.pixelSize();
    if (glyphScale <= 0 || pagePixels <= 0)
        return draw;
    const double shown = pagePixels * glyphScale;
    const int pixels = int(std::clamp(std::lround(shown), 1L, long(LargestEmboldenedPixels)));
    draw.font.setPixelSize(pixels);
    draw.unitsPerPixel = double(pagePixels) / pixels;
    return draw;
}

// The painter's font is already the item's font drawn at `unitsPerPixel` (PagePainter).
void paintText(QPainter &painter, const PrintTextItem &text, double unitsPerPixel)
{
    painter.setPen(PrintPainter::toQColor(text.color));
    // The measured extents place the line box; the text is never clipped to it.
    const QRectF box(text.x, text.y, std::max(1.0, text.width), std::max(1.0, text.height));
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    if (unitsPerPixel == 1) {
        painter.drawText(box, flags, text.text);
        return;
    }
    const QTransform page = painter.transform();
    painter.translate(box.topLeft());
    painter.scale(unitsPerPixel, unitsPerPixel);
    painter.drawText(QRectF(QPointF(0, 0), box.size() / unitsPerPixel), flags, text.text);
    painter.setTransform(page);
}

void paintItem(QPainter &painter, const PrintPictureItem &picture)
{
    if (picture.image.isNull())
        return;
    painter.drawImage(cornersRect(picture.x1, picture.y1, picture.x2, picture.y2), picture.image);
}

// Draws the items of one page. Runs of text in one font are common (a column of amounts), so
// the font is resolved and set only when it changes.
class PagePainter {
public:
    explicit PagePainter(QPainter &painter) : m_painter(painter), m_glyphScale(glyphScaleOf(painter)) {}

    void operator()(const PrintTextItem &text)
    {
        if (!m_fontSet || !(text.font == m_font)) {
            const DrawFont draw = drawFontFor(text.font, m_glyphScale);
            m_painter.setFont(draw.font);
            m_unitsPerPixel = draw.unitsPerPixel;
            m_font = text.font;
            m_fontSet = true;
        }
        paintText(m_painter, text, m_unitsPerPixel);
    }
    template <typename Item>
    void operator()(const Item &item)
    {
        paintItem(m_painter, item);
    }

private:
    QPainter &m_painter;
    const double m_glyphScale;
    PrintFont m_font;
    double m_unitsPerPixel = 1;
    bool m_fontSet = false;
};

} // namespace

namespace PrintPainter {

QColor toQColor(VbColor color)
{
    const auto value = std::uint32_t(color);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void paintPage(QPainter &painter, const PrintPageData &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    PagePainter pagePainter(painter);
    for (const PrintItem &item : page.items)
        std::visit(pagePainter, item);
    painter.restore();
}

void scaleToTwips(QPainter &painter, double dotsPerInchX, double dotsPerInchY)
{
    painter.scale(dotsPerInchX / TwipsPerInch, dotsPerInchY / TwipsPerInch);
}

QImage renderPage(const PrintPageData &page, double dotsPerInch)
{
    const QSize pixels(std::max(1, int(std::lround(page.sizeTwips.width() * dotsPerInch / TwipsPerInch))),
                       std::max(1, int(std::lround(page.sizeTwips.height() * dotsPerInch / TwipsPerInch))));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = int(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    scaleToTwips(painter, dotsPerInch, dotsPerInch);
    paintPage(painter, page);
    painter.end();
    return image;
}

} // namespace PrintPainter
