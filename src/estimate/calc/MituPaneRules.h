#pragma once
// Rules of the estimate window's material pane decided from plain values: how high the pane is
// and which pictures its level buttons take, where a splitter drag leaves it, how wide the window
// stays for it, and what a transfer of material rows into an estimate writes and where it leaves
// the cursor.
#include "platform/Currency.h"

#include <cstdint>
#include <optional>
#include <vector>

// Pane heights in twips: the least height, and the heights of the two icon-size commands (from
// the large one on the level buttons take the large pictures).
inline constexpr double BuzaiPaneLeastHeight = 2150;
inline constexpr double BuzaiPaneSmallHeight = 2175;
inline constexpr double BuzaiPaneLargeHeight = 2775;

// Where the pane grid starts, right of the level buttons, in twips.
inline constexpr double BuzaiPaneGridLeft = 960;

// The outer width of the estimate window after a resize while the pane shows materials (部材),
// all in twips: a window narrower than the level buttons, the pane grid's frozen split and the
// first shown column of its scrolling split (with a margin) is widened to that width, so that
// the scrolling split can still be reached; the rest of it scrolls. It is never widened past the
// screen's available width, and never made narrower than it is. `scrollingColumns` holds the
// widths of the scrolling split's shown columns in the order they are shown.
double MaterialPaneWindowWidth(double width, double frozenSplit, const std::vector<double> &scrollingColumns,
                               double available);

struct BuzaiPaneLook {
    double height = 0;          // the pane's height, at least the least height
    bool largePictures = false;
    bool smallChecked = false;  // 小さいｱｲｺﾝ, only at exactly its height
    bool largeChecked = false;  // 大きいｱｲｺﾝ, likewise
    double buttonHeight = 0;    // a level button's height, twips

    bool operator==(const BuzaiPaneLook &) const = default;
};
BuzaiPaneLook BuzaiPaneLookOf(double height);

// The pane's height when a splitter drag ends: the height it had when the drag began plus the
// distance the mouse moved upward since its first move (Y grows downward).
double SplitterDragHeight(double startHeight, double firstMoveY, double releaseY);

// Where the cursor goes after a transfer, by 転写後の移動位置 (TensyaMove): 0 the next row,
// 1 onto 数量 and then the next row, 2 nowhere, 3 onto 数量 of the same row.
struct TensyaCursorMove {
    bool toKazu = false;
    bool nextRow = false;

    bool operator==(const TensyaCursorMove &) const = default;
};
TensyaCursorMove TensyaCursorMoveOf(int16_t tensyaMove);

// The split of the estimate grid that holds 数量, from 数量's display place (ColOrder, negative
// when hidden) and the place of the last frozen column: 0 the frozen split when 数量 stands at or
// before it, 1 the scrolling split after it; none when 数量 is hidden (the cursor keeps its column).
std::optional<int> TensyaKazuSplit(int16_t kazuPlace, int16_t frozenBoundaryPlace);

// 数量 of a material row just transferred, by its calculation kind (KeisanKbn): a 消費税 row takes
// the tax rate in force at the estimate's date, any other calculation row 0, an ordinary row keeps
// the quantity the target row had (1 when it had none).
Currency TensyaKazu(int16_t keisanKbn, Currency kazuBefore, Currency zeiRitu);

// Whether a transfer may write into a sheet: only the detail sheet. The cover (-1) has no rows,
// and the summary sheets are rebuilt by the summary run, which would throw the rows away.
bool TensyaSheetTakesRows(int16_t sheet);
