/*
 * Builds display-list items for one print-form object, line or detail-table heading, in the form's
 * twips at 100 %. Text, frame and background items derive their rectangle from boxOf, and text
 * placement depends on the TextMeasurer passed in. PrintedColumns turns a block's sort numbers and
 * millimetre widths into x ranges, which the heading fill uses here and the table preview reuses.
 * PrnMojiDesignItems combines the background and text builders for the designer canvas.
 */
#include "printform/PrnFormItems.h"

#include "printform/mdlPrnForm.h"

#include "platform/TextMeasurer.h"
#include "platform/VbRuntime.h"

#include <algorithm>

namespace {

constexpr VbColor Black = 0;

// The far edges are summed in double rather than in the record's field type.
PrintBoxItem boxOf(const PrnMoji &m)
{
    PrintBoxItem box;
    box.x1 = m.Left;
    box.y1 = m.Top;
    box.x2 = double(m.Left) + m.Width;
    box.y2 = double(m.Top) + m.Height;
    return box;
}

// Text extents are taken in whole twips.
double wholeTwips(double twips)
{
    // Halves go to the even neighbour, e.g. 12.5 → 12 and 13.5 → 14.
    return roundHalfEven(twips);
}

} // namespace

PrintBoxItem PrnMojiBackItem(const PrnMoji &m)
{
    PrintBoxItem box = boxOf(m);
    // The pen is invisible, so only the solid fill in BackColor shows.
    box.pen = PrintPen{Black, PenStyles::Invisible, 0};
    box.fillColor = m.BackColor;
    box.brushStyle = BrushStyles::Solid;
    return box;
}

std::optional<PrintBoxItem> PrnMojiFrameItem(const PrnMoji &m)
{
    if (m.Kakomi == 0)
        return std::nullopt;
    // Drawn with the brush of the background, so the frame's fill repeats it.
    PrintBoxItem box = PrnMojiBackItem(m);
    box.pen = PrintPen{Black, PenStyles::Solid, double(m.Kakomi)};
    return box;
}

PrintFont PrnMojiFont(const PrnMoji &m)
{
    return PrintFont{RTrim(m.FontName).trimmed(), double(m.FontSize), m.Bold != 0, m.Italic != 0, m.Underline != 0};
}

std::vector<PrintTextItem> PrnMojiTextItems(const PrnMoji &m, const QString &text, const TextMeasurer &measurer)
{
    const PrintFont font = PrnMojiFont(m);
    const QStringList lines = PrintTextLines(text);
    std::vector<QSizeF> extents;
    extents.reserve(std::size_t(lines.size()));
    double widest = 0;
    double total = 0;
    for (const QString &line : lines) {
        extents.push_back(measurer.measure(font, line));
        widest = std::max(widest, extents.back().width());
        total += extents.back().height();
    }
    // The block is centred on its rounded total height and aligned by its rounded widest line.
    // Each line's own item keeps its unrounded extent.
    const double h = wholeTwips(total);
    const double w = wholeTwips(widest);
    double x = 0;
    // x is an offset from m.Left. With Width 1000 and w 400, Align 1 gives 300 and Align 2 gives
    // 600; any other value gives 0.
    if (m.Align == 1)
        x = m.Width / 2.0 - w / 2;
    else if (m.Align == 2)
        x = m.Width - w;
    std::vector<PrintTextItem> items;
    // This y is absolute. With Top 0, Height 600 and h 200, the first line starts at 200.
    double y = m.Top + (m.Height / 2.0 - h / 2);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QSizeF &extent = extents[std::size_t(i)];
        // Every line shares one left edge, set by the widest line, so lines within the block are
        // not aligned individually.
        items.push_back(PrintTextItem{m.Left + x, y, extent.width(), extent.height(), lines.at(i), font, m.ForeColor});
        y += extent.height();
    }
    return items;
}

PrintPictureItem PrnBmpItem(const PrnMoji &m)
{
    const PrintBoxItem box = boxOf(m);
    return PrintPictureItem{box.x1, box.y1, box.x2, box.y2, RTrim(m.DispMoji), QImage()};
}

PrintLineItem PrnLineItem(const PrnLine &l)
{
    PrintLineItem line{l.Left, l.Top, double(l.Left) + l.Width, double(l.Top) + l.Height,
                       PrintPen{l.PenStyle, PenStyles::Solid, double(l.Futosa)}};
    // A box as high as it is wide is drawn as a vertical line.
    if (l.Width > l.Height)
        line.y2 = line.y1;
    else
        line.x2 = line.x1;
    return line;
}

std::vector<PrintedColumn> PrintedColumns(const PrnFormData &form, int HCnt)
{
    std::vector<PrintedColumn> columns;
    const PrnMeisai &b = form.Meisai[std::size_t(HCnt)];
    const double left = b.Left;
    double sum = 0;
    // Sort numbers 1, 2, 3 … are looked up until one has no column, so a gap in the numbering ends
    // the table there.
    for (int j = 1; j <= PrnColCount; ++j) {
        const int c = GetColBySortNo(form, float(j), HCnt);
        if (c < 0)
            break;
        PrintedColumn col;
        col.c = c;
        // A sub-column is the one sorted at j + 0.1.
        col.sub = GetColBySortNo(form, float(j) + 0.1f, HCnt);
        // x is the running sum of the widths in mm. With ColHaba 10 and 15, the second column
        // spans left + 10 mm to left + 25 mm in twips.
        col.x1 = left + TwipsPerMm * sum;
        sum += b.ColHaba[std::size_t(c)];
        col.x2 = left + TwipsPerMm * sum;
        columns.push_back(col);
    }
    return columns;
}

std::optional<PrintBoxItem> MeisaiHeadingFillItem(const PrnFormData &form, int HCnt)
{
    const PrnMeisai &b = form.Meisai[std::size_t(HCnt)];
    if (b.MidasiHeight == 0)
        return std::nullopt;
    const std::vector<PrintedColumn> columns = PrintedColumns(form, HCnt);
    PrintBoxItem box;
    box.x1 = b.Left;
    box.y1 = b.Top;
    // With no printed column, the fill has zero width.
    box.x2 = columns.empty() ? double(b.Left) : columns.back().x2;
    box.y2 = b.Top + TwipsPerMm * b.MidasiHeight;
    box.pen = PrintPen{Black, PenStyles::Invisible, 0};
    box.fillColor = b.BackColor;
    box.brushStyle = BrushStyles::Solid;
    return box;
}

std::vector<PrintItem> PrnMojiDesignItems(const PrnMoji &m, float z, const TextMeasurer &measurer)
{
    std::vector<PrintItem> items{PrnMojiBackItem(m)};
    // Only the first line of DispMoji is shown, right-trimmed.
    const QString line = RTrim(PrintTextLines(m.DispMoji).constFirst());
    for (PrintTextItem &text : PrnMojiTextItems(m, line, measurer))
        items.emplace_back(std::move(text));
    if (m.Kakomi != 0) {
        // 20 canvas twips in the form's twips at this scale.
        const double inset = 20 / double(z);
        PrintBoxItem frame = boxOf(m);
        frame.x2 -= inset;
        frame.y2 -= inset;
        // A pen width of 0 is the thinnest pen, whatever the printed Kakomi width.
        frame.pen = PrintPen{Black, PenStyles::Solid, 0};
        frame.brushStyle = BrushStyles::Transparent;
        items.emplace_back(frame);
    }
    return items;
}
