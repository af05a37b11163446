#pragma once
// The pages of a print document as plain data: every drawing call of the print code becomes
// one item of its page, in twips (1/1440 inch) with the origin at the top-left corner of the
// paper. A page is built once and then drawn, unchanged, on the preview, a printer or a PDF
// file, so the three outputs cannot differ. Tests read the items directly.
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <variant>
#include <vector>

// Colours as the print forms store them: &HBBGGRR (red in the low byte).
using VbColor = std::int32_t;

namespace PenStyles {
inline constexpr int Solid = 0;
inline constexpr int Dash = 1;
inline constexpr int Dot = 2;
inline constexpr int DashDot = 3;
inline constexpr int DashDotDot = 4;
inline constexpr int Invisible = 5;
}

namespace BrushStyles {
inline constexpr int Solid = 0;
inline constexpr int Transparent = 1;
}

struct PrintPen {
    VbColor color = 0;
    int style = PenStyles::Solid;
    double width = 0;  // twips; 0 = the thinnest line the device can draw
    bool operator==(const PrintPen &) const = default;
};

struct PrintFont {
    QString name;      // as the print form names it ("ＭＳ 明朝"); mapped to an installed font when drawn
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const PrintFont &) const = default;
};

struct PrintLineItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PrintPen pen;
};

// A rectangle between two corners, filled (unless the brush is transparent) and outlined
// with the pen (unless the pen is invisible).
struct PrintBoxItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PrintPen pen;
    VbColor fillColor = 0xFFFFFF;
    int brushStyle = BrushStyles::Solid;
};

// One line of text; (x, y) is the top-left corner of its line box, width and height are the
// extents the measurer gave when the text was output.
struct PrintTextItem {
    double x = 0, y = 0;
    double width = 0, height = 0;
    QString text;
    PrintFont font;
    VbColor color = 0;
};

// A picture stretched into the rectangle between two corners.
struct PrintPictureItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString path;
    QImage image;
};

using PrintItem = std::variant<PrintLineItem, PrintBoxItem, PrintTextItem, PrintPictureItem>;

struct PrintPageData {
    int paperSize = 9;         // paper code: 9 A4, 8 A3, 13 B5 (JIS), 12 B4 (JIS), ...
    int orientation = 0;       // 0 portrait, 1 landscape
    QSizeF sizeTwips;          // the paper as it lies (landscape: the wider side across)
    std::vector<PrintItem> items;
};

// The lines a text output writes one below the other: the text split at CR LF, CR or LF.
QStringList PrintTextLines(const QString &text);
