/*
 * Computes the material pane's sizes and looks, and the values a material transfer writes, each
 * from plain numbers with no state shared between the functions.
 */
#include "estimate/calc/MituPaneRules.h"

#include <algorithm>

namespace {
constexpr double LargeButtonHeight = 659.9;
constexpr double SmallButtonHeight = 410.23;
constexpr int16_t TaxKind = 3;
constexpr int16_t DetailSheet = 0;
// Room right of the scrolling split's first column: the grid's border and a little more.
constexpr double MaterialLevelSlack = 300;
}

double MaterialPaneWindowWidth(double width, double frozenSplit, const std::vector<double> &scrollingColumns,
                               double available)
{
    // With no scrolling column shown, the first one counts as zero width.
    const double firstScrolling = scrollingColumns.empty() ? 0 : scrollingColumns.front();
    // Example: width 3000, frozen split 2000, first scrolling column 1500 and 8000 available give
    // least 960+2000+1500+300 = 4760, so 4760 is returned; with only 4000 available it is 4000,
    // and a width of 5000 stays 5000.
    const double least = BuzaiPaneGridLeft + frozenSplit + firstScrolling + MaterialLevelSlack;
    if (width >= least)
        return width;
    return std::max(width, std::min(least, available));
}

BuzaiPaneLook BuzaiPaneLookOf(double height)
{
    BuzaiPaneLook look;
    // A height below the least is raised to it, and the checks read the raised height: 2000
    // becomes 2150 with small pictures and neither command checked, while 2775 gives large
    // pictures and checks the large command.
    look.height = std::max(height, BuzaiPaneLeastHeight);
    look.largePictures = look.height >= BuzaiPaneLargeHeight;
    look.largeChecked = look.height == BuzaiPaneLargeHeight;
    look.smallChecked = look.height == BuzaiPaneSmallHeight;
    look.buttonHeight = look.largePictures ? LargeButtonHeight : SmallButtonHeight;
    return look;
}

double SplitterDragHeight(double startHeight, double firstMoveY, double releaseY)
{
    // Example: started at 3000, first move at Y 1000 and release at Y 600 give 3400; a downward
    // drag gives less, and no bound is applied here.
    return firstMoveY - releaseY + startHeight;
}

TensyaCursorMove TensyaCursorMoveOf(int16_t tensyaMove)
{
    switch (tensyaMove) {
    case 0: return {false, true};
    case 1: return {true, true};
    case 3: return {true, false};
    default: return {false, false};
    }
}

std::optional<int> TensyaKazuSplit(int16_t kazuPlace, int16_t frozenBoundaryPlace)
{
    if (kazuPlace <= 0)
        return std::nullopt;
    // A place of 0 counts as hidden like a negative one. Example: 数量 at place 3 with the last
    // frozen column at 4 gives 0, and at place 5 gives 1.
    return kazuPlace <= frozenBoundaryPlace ? 0 : 1;
}

Currency TensyaKazu(int16_t keisanKbn, Currency kazuBefore, Currency zeiRitu)
{
    if (keisanKbn == TaxKind)
        return zeiRitu;
    if (keisanKbn != 0)
        return Currency(0);
    // A zero quantity counts as none, so an ordinary row always gets a nonzero 数量.
    return kazuBefore != Currency(0) ? kazuBefore : Currency(1);
}

bool TensyaSheetTakesRows(int16_t sheet)
{
    return sheet == DetailSheet;
}
