/*
 * Places the unit picker over the grid. It counts how many button rows, up to five, fit below and
 * above the current row, takes the side with more, and keeps the picker's right edge inside the
 * grid.
 */
#include "masters/TaniPickerPlace.h"

#include "masters/CtrTaniData.h"

namespace {

constexpr int16_t MaxPickerRows = 5;

float heightOf(int16_t rows)
{
    return float(CtrTaniData::TaniHeight(rows));
}

struct RowsThatFit {
    int16_t below = 0;
    int16_t above = 0;
};

RowsThatFit rowsThatFit(float rowTopEdge, float rowBottomEdge, float gridBottom)
{
    RowsThatFit fit;
    for (int16_t n = 1; n <= MaxPickerRows; ++n) {
        // Heights grow with n, so each side keeps the last n that fits; above must leave a top
        // edge over 0.
        if (rowBottomEdge + heightOf(n) <= gridBottom)
            fit.below = n;
        if (rowTopEdge - heightOf(n) > 0)
            fit.above = n;
    }
    return fit;
}

} // namespace

TaniPickerPlace PlaceTaniPicker(const TaniPickerGeometry &g, TaniPickerFallback fallback)
{
    const float rowTopEdge = g.gridTop + g.rowTop;
    const float rowBottomEdge = rowTopEdge + g.rowHeight;
    const float gridBottom = g.gridTop + g.gridHeight;
    const RowsThatFit fit = rowsThatFit(rowTopEdge, rowBottomEdge, gridBottom);

    TaniPickerPlace place;
    if (fit.above == 0 && fit.below == 0) {
        place.rows = 1;
        // With fallback Below, or when above has no more room, the single row opens below.
        place.above = fallback == TaniPickerFallback::RoomierSide && rowTopEdge > gridBottom - rowBottomEdge;
    } else {
        place.above = fit.above > fit.below;
        place.rows = place.above ? fit.above : fit.below;
    }
    place.height = heightOf(place.rows);
    place.top = place.above ? rowTopEdge - place.height : rowBottomEdge;

    place.left = g.gridLeft + g.columnLeft;
    if (place.left + g.pickerWidth > g.gridLeft + g.gridWidth)
        place.left = g.gridLeft + g.columnLeft + g.columnWidth - g.pickerWidth;
    return place;
}
