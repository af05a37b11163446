#include "TextMeasurer.h"

#include "FontMap.h"
#include "PrintDisplayList.h"

#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <mutex>
#include <vector>

// The metrics of the fonts measured so far, and the widths measured in each. A document uses
// few fonts, so a short list searched from the most recent entry is faster than hashing the
// font on every call. The print code measures most texts several times (to cut, to place and
// to output them), and shaping a text is what costs, so each width is measured once.
struct FontMetricsMeasurer::Cache {
    // More fonts or texts than these only come from unusual documents; the list then starts
    // over.
    static constexpr std::size_t MaxFonts = 64;
    static constexpr qsizetype MaxWidthsPerFont = 16384;

    struct Font {
        PrintFont font;
        QFontMetricsF metrics;
        QHash<QString, qreal> widths;
    };

    std::mutex mutex;
    std::vector<Font> fonts;

    Font &entryFor(const PrintFont &font)
    {
        for (auto it = fonts.rbegin(); it != fonts.rend(); ++it) {
            if (it->font == font)
                return *it;
        }
        if (fonts.size() >= MaxFonts)
            fonts.clear();
        // Pixel-sized fonts measure the same on every device: one pixel here is one twip.
        fonts.push_back(Font{font, QFontMetricsF(FontMap::pageFont(font)), {}});
        return fonts.back();
    }

    QSizeF measure(const PrintFont &font, const QString &text)
    {
        Font &entry = entryFor(font);
        auto known = entry.widths.constFind(text);
        if (known == entry.widths.cend()) {
            if (entry.widths.size() >= MaxWidthsPerFont)
                entry.widths.clear();
            known = entry.widths.insert(text, entry.metrics.horizontalAdvance(text));
        }
        return {*known, entry.metrics.height()};
    }
};

FontMetricsMeasurer::FontMetricsMeasurer() : m_cache(std::make_unique<Cache>()) {}

FontMetricsMeasurer::~FontMetricsMeasurer() = default;

QSizeF FontMetricsMeasurer::measure(const PrintFont &font, const QString &text) const
{
    const std::lock_guard<std::mutex> lock(m_cache->mutex);
    return m_cache->measure(font, text);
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
