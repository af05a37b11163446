#include "TextMeasurer.h"

#include "FontMap.h"
#include "PrintDisplayList.h"

#include <QFontMetricsF>
#include <QString>

QSizeF FontMetricsMeasurer::measure(const PrintFont &font, const QString &text) const
{
    // Pixel-sized fonts measure the same on every device: one pixel here is one twip.
    const QFontMetricsF metrics(FontMap::pageFont(font));
    return {metrics.horizontalAdvance(text), metrics.height()};
}

bool FixedTextMeasurer::isHalfWidth(char32_t ch)
{
    // The characters that take one byte in the Japanese Windows code page: ASCII and the
    // half-width katakana.
    return ch < 0x80 || (ch >= 0xFF61 && ch <= 0xFF9F);
}

QSizeF FixedTextMeasurer::measure(const PrintFont &font, const QString &text) const
{
    double width = 0;
    for (char32_t ch : text.toUcs4())
        width += font.size * (isHalfWidth(ch) ? 10.0 : 20.0);
    return {width, font.size * 20.0};
}
