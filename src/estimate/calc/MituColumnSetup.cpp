/*
 * Builds the estimate grid's column setup from the Kankyo settings. The 16 internal columns come
 * first, from InternalColumns; after them come the ColCount user columns in display order, at grid
 * column 16 + position. frozenBoundary uses KoteiCol and ColOrder to find where the view splits.
 * The frozen pane keeps the page column and the user columns before the boundary; the scrolling
 * pane resets every grid column up to the same point to one entry built from showSysCol. The
 * frozen width is summed from the finished column setups, so the columns are built before the
 * panes.
 */
#include "estimate/calc/MituColumnSetup.h"

#include "estimate/calc/MituColumns.h"

#include "core/mdlKankyo.h"

#include <algorithm>

#include <cstdlib>

namespace {

struct InternalColumn {
    const char *field;
    // When the caption is empty, MituInternalColumn shows the field name instead.
    const char *caption;   // empty: the field name
    float width;
};

// Grid columns 0-15 in their order.
const std::array<InternalColumn, MituInternalColumnCount> InternalColumns{{
    {"PageCnt0", "明細", MituPageColumnWidth},
    {"PageCnt1", "大集計", MituPageColumnWidth},
    {"PageCnt2", "中集計", MituPageColumnWidth},
    {"PageCnt3", "小集計", MituPageColumnWidth},
    {"Cnt0", "", MituInternalColumnWidth},
    {"Cnt1", "", MituInternalColumnWidth},
    {"Cnt2", "", MituInternalColumnWidth},
    {"Cnt3", "", MituInternalColumnWidth},
    {"Kubun", "", MituInternalColumnWidth},
    {"KeisanKbn", "", MituInternalColumnWidth},
    {"CompRituNo", "", MituInternalColumnWidth},
    {"CompKakariNo", "", MituInternalColumnWidth},
    {"CompAdd", "", MituInternalColumnWidth},
    {"Kijun", "", MituInternalColumnWidth},
    {"Print", "", MituInternalColumnWidth},
    {"Zero", "", MituInternalColumnWidth},
}};

float userColumnWidth(int16_t id)
{
    const std::size_t i = std::size_t(id);
    // With HabaFit on, the fitted widths replace the stored ones.
    return Kankyo.HabaFit ? Kankyo.ColFitWidth[i] : Kankyo.ColWidth[i];
}

int16_t userGridColumn(int16_t position)
{
    return int16_t(MituInternalColumnCount + position);
}

// B: the display position of the column after KoteiCol, the last one kept in view.
int16_t frozenBoundary()
{
    // When KoteiCol + 1 is not a valid column id, the boundary is 0. A hidden column stores a
    // negative ColOrder, and abs still gives its position: −5 reads as 5.
    const int id = Kankyo.KoteiCol + 1;
    if (id < 0 || id >= ColCount)
        return 0;
    return int16_t(std::abs(int(Kankyo.ColOrder[std::size_t(id)])));
}

MituPane frozenPane(int16_t boundary, float width)
{
    MituPane pane;
    pane.fixedWidth = width;
    pane.rowSelectors = true;
    pane.scrollBars = false;
    // The internal columns never take focus; only the page column is shown, locked.
    for (int16_t g = 0; g < MituInternalColumnCount; ++g)
        pane.columns[std::size_t(g)].focusable = false;
    pane.columns[MituPageColumn].visible = true;
    pane.columns[MituPageColumn].locked = true;
    for (int16_t p = 0; p < ColCount; ++p) {
        MituPaneColumn &c = pane.columns[std::size_t(userGridColumn(p))];
        c.resizable = false;
        // The first boundary positions stay visible; for example, with a boundary of 3, positions
        // 0-2 are shown.
        if (p + 1 > boundary)
            c.visible = false;
    }
    return pane;
}

MituPane scrollingPane(int16_t boundary, bool showSysCol)
{
    MituPane pane;
    pane.scrollBars = true;
    // With a boundary of 3, grid columns 0 to 18 are reset, clamped to the last grid column.
    const int lastFrozen = std::min(MituGridColumnCount - 1, boundary + MituInternalColumnCount - 1);
    for (int g = 0; g <= lastFrozen; ++g)
        pane.columns[std::size_t(g)] = {showSysCol, std::nullopt, false, false};
    return pane;
}

} // namespace

bool MituColumnShown(int16_t id)
{
    const std::size_t i = std::size_t(id);
    // A column is shown only when its visible flag is set and its display order is positive.
    return Kankyo.ColVisible[i] && Kankyo.ColOrder[i] > 0;
}

GridColumnSetup MituInternalColumn(int16_t gridColumn, bool showSysCol)
{
    const InternalColumn &c = InternalColumns.at(std::size_t(gridColumn));
    const QString field = QString::fromLatin1(c.field);
    const QString caption = *c.caption ? QString::fromUtf8(c.caption) : field;
    // The page column is always shown; the other internal columns are shown only with showSysCol.
    const bool shown = gridColumn == MituPageColumn || showSysCol;
    return SetColumn(field, caption, c.width, shown, ColumnNumberKind::Text, 0, 0, 0);
}

GridColumnSetup MituUserColumn(int16_t position)
{
    // Maps the display position to a column id before any per-column setting is read.
    const int16_t id = PosToColNo(position);
    const std::size_t i = std::size_t(id);
    return SetColumn(Kankyo.ColField[i], Kankyo.ColCaption[i], userColumnWidth(id), MituColumnShown(id),
                     Kankyo.ColNumeric[i], Kankyo.ColKeta[i], Kankyo.ColMaxLen[i], Kankyo.ColForeColor[i]);
}

MituColumnLayout MakeMituColumnLayout(bool showSysCol, float rowHeight)
{
    MituColumnLayout layout;
    for (int16_t g = 0; g < MituInternalColumnCount; ++g)
        layout.columns[std::size_t(g)] = MituInternalColumn(g, showSysCol);
    for (int16_t p = 0; p < ColCount; ++p)
        layout.columns[std::size_t(userGridColumn(p))] = MituUserColumn(p);

    layout.boundary = frozenBoundary();
    layout.frozenWidth = layout.columns[MituPageColumn].width;
    // The frozen width starts from the page column and adds each visible user column before the
    // boundary, the boundary being capped at ColCount.
    for (int16_t p = 0; p < std::min<int16_t>(layout.boundary, ColCount); ++p) {
        const GridColumnSetup &c = layout.columns[std::size_t(userGridColumn(p))];
        if (c.visible)
            layout.frozenWidth += c.width;
    }
    layout.panes[0] = frozenPane(layout.boundary, rowHeight + layout.frozenWidth);
    layout.panes[1] = scrollingPane(layout.boundary, showSysCol);
    return layout;
}
