/*
 * Builds the designer's preview of a detail-table block from the same printed columns and heading
 * fill that printing uses. The columns are shifted so that x counts from the block's Left, and the
 * results are then placed at the caller's (left, top). Rules get a pixel pen from
 * PreviewPenPixels, and rules of 0 pixels are dropped.
 */
#include "printform/PrnTablePreview.h"

#include "printform/PrnFormItems.h"
#include "printform/PrnText.h"
#include "printform/mdlPrnForm.h"

#include "platform/TextMeasurer.h"
#include "platform/VbRuntime.h"

namespace {

// The printed columns with x measured from the table's left edge.
std::vector<PrintedColumn> columnsFromEdge(const PrnFormData &form, int HCnt)
{
    // PrintedColumns measures from the block's Left; subtracting it makes x relative to the
    // table's own edge.
    std::vector<PrintedColumn> columns = PrintedColumns(form, HCnt);
    const double blockLeft = form.Meisai[std::size_t(HCnt)].Left;
    for (PrintedColumn &col : columns) {
        col.x1 -= blockLeft;
        col.x2 -= blockLeft;
    }
    return columns;
}

void addRule(std::vector<PreviewRule> &rules, double x1, double y1, double x2, double y2, int v, int a, float z)
{
    const int pixels = PreviewPenPixels(v, a, z);
    if (pixels > 0)
        rules.push_back(PreviewRule{x1, y1, x2, y2, pixels});
}

} // namespace

int PreviewPenPixels(int v, int a, float z)
{
    if (v == 0)
        return 0;
    // v 10, a 0, z 1 gives 10/20 + 1 = 1.5, which rounds to 2. v 10, a 50 (an outer edge) gives 4.
    return int(roundHalfEven((v + a) / 20.0 * z + 1));
}

std::vector<PreviewRule> MeisaiPreviewRules(const PrnFormData &form, int HCnt, double left, double top, float z)
{
    const PrnMeisai &b = form.Meisai[std::size_t(HCnt)];
    const std::vector<PrintedColumn> columns = columnsFromEdge(form, HCnt);
    // The table's width is the right end of its last printed column, or 0 with no column.
    const double width = columns.empty() ? 0 : columns.back().x2;
    const double heading = TwipsPerMm * b.MidasiHeight;
    const double row = TwipsPerMm * b.RowHeight;
    const int rows = form.MeisaiRows;
    const double bottom = heading + rows * row;
    std::vector<PreviewRule> rules;
    auto across = [&](double y, int v, int a) { addRule(rules, left, top + y, left + width, top + y, v, a, z); };
    auto down = [&](double x, int v, int a) { addRule(rules, left + x, top, left + x, top + bottom, v, a, z); };
    // The outer rules add 50 at the top and bottom, 40 on the left and 60 on the right to Sen[0].
    across(0, b.Sen[0], 50);
    for (int j = 1; j <= rows; ++j) {
        // The first row line sits under the heading. Without a heading it would lie on the top
        // edge, so its width is set to 0 and it is dropped.
        if (j == 1)
            across(heading, b.MidasiHeight != 0 ? b.Sen[2] : 0, 0);
        else
            across(heading + (j - 1) * row, b.Sen[3], 0);
    }
    across(bottom, b.Sen[0], 50);
    down(0, b.Sen[0], 40);
    // Inner column lines are drawn at the right end of every column except the last, which the
    // right edge covers.
    for (std::size_t j = 0; j + 1 < columns.size(); ++j)
        down(columns[j].x2, b.Sen[1], 0);
    down(width, b.Sen[0], 60);
    return rules;
}

std::optional<PrintBoxItem> MeisaiPreviewFill(const PrnFormData &form, int HCnt, double left, double top)
{
    std::optional<PrintBoxItem> fill = MeisaiHeadingFillItem(form, HCnt);
    if (!fill)
        return fill;
    const PrnMeisai &b = form.Meisai[std::size_t(HCnt)];
    // The printed heading fill is moved by the distance from the block's stored corner to the
    // preview corner.
    const double dx = left - b.Left;
    const double dy = top - b.Top;
    fill->x1 += dx;
    fill->x2 += dx;
    fill->y1 += dy;
    fill->y2 += dy;
    return fill;
}

std::vector<PrintTextItem> MeisaiPreviewCaptions(const PrnFormData &form, int HCnt, double left, double top,
                                                 const TextMeasurer &measurer)
{
    std::vector<PrintTextItem> captions;
    const PrnMeisai &b = form.Meisai[std::size_t(HCnt)];
    if (b.MidasiHeight == 0)
        return captions;
    // The heading font is never bold, italic or underlined.
    const PrintFont font{RTrim(b.FontName).trimmed(), double(b.FontSize), false, false, false};
    const double heading = TwipsPerMm * b.MidasiHeight;
    for (const PrintedColumn &col : columnsFromEdge(form, HCnt)) {
        const QString text = RTrim(b.ColPrnName[std::size_t(col.c)]);
        const QSizeF extent = measurer.measure(font, text);
        // Each caption is centred on its measured extent and may overhang narrow cells.
        const double x = col.x1 + (col.x2 - col.x1) / 2 - extent.width() / 2;
        const double y = heading / 2 - extent.height() / 2;
        captions.push_back(PrintTextItem{left + x, top + y, extent.width(), extent.height(), text, font, b.ForeColor});
    }
    return captions;
}
