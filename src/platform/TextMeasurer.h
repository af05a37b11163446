#pragma once
// Text extents for the print document, in twips. The program measures with the real fonts;
// tests use a fixed metric so that every position the print code computes can be checked
// to the twip.
#include <QSizeF>

#include <memory>

class QString;
struct PrintFont;

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width and height of one line of text in the font, in twips. The height of an empty
    // text is the height of a line.
    virtual QSizeF measure(const PrintFont &font, const QString &text) const = 0;
};

// The installed fonts (after the mapping of the print forms' font names), measured at the
// resolution of the page: a font of p points is 20·p twips high in design units, so the
// extents agree with what the painter draws on the preview, a printer or a PDF file.
//
// A page asks for thousands of extents in a handful of fonts, most of them more than once,
// so the metrics of each font are resolved once and every width measured is kept.
class FontMetricsMeasurer : public TextMeasurer {
public:
    FontMetricsMeasurer();
    ~FontMetricsMeasurer() override;
    QSizeF measure(const PrintFont &font, const QString &text) const override;

private:
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};

// A fixed metric: a character of a font of p points is 10·p twips wide when it is a
// half-width (single-byte) character and 20·p twips when it is full-width; a line is
// 20·p twips high.
class FixedTextMeasurer : public TextMeasurer {
public:
    QSizeF measure(const PrintFont &font, const QString &text) const override;
    static bool isHalfWidth(char32_t ch);
};
