// Where the unit picker opens over the material grid.
#include "masters/TaniPickerPlace.h"

#include <gtest/gtest.h>

namespace {

TaniPickerGeometry grid(float rowTop, float gridHeight = 3000)
{
    TaniPickerGeometry g;
    g.gridLeft = 960;
    g.gridTop = 0;
    g.gridWidth = 12000;
    g.gridHeight = gridHeight;
    g.rowTop = rowTop;
    g.rowHeight = 240;
    g.columnLeft = 3000;
    g.columnWidth = 800;
    return g;
}

TEST(TaniPickerPlace, OnTheSideWithMoreRows)
{
    struct {
        const char *what;
        TaniPickerGeometry geometry;
        TaniPickerPlace place;
    } const cases[] = {
        {"room below", grid(300), {5, false, 540, 3960, 1620}},
        {"room above", grid(2400), {5, true, 780, 3960, 1620}},
        // Three rows fit above and three below: ties go below.
        {"equal room", grid(1021, 2281), {3, false, 1261, 3960, 1020}},
        // Not even one row fits: one row on the side with more room.
        {"no room, more below", grid(100, 600), {1, false, 340, 3960, 420}},
        {"no room, more above", grid(300, 600), {1, true, -120, 3960, 420}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlaceTaniPicker(c.geometry), c.place) << c.what;
}

TEST(TaniPickerPlace, AtTheGridsRightEdgeLinesUpWithTheColumn)
{
    TaniPickerGeometry g = grid(300);
    g.columnLeft = 10000;
    const TaniPickerPlace place = PlaceTaniPicker(g);
    EXPECT_EQ(place.left + g.pickerWidth, g.gridLeft + g.columnLeft + g.columnWidth);
}

} // namespace
