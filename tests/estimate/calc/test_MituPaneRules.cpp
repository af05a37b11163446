/*
 * Checks the pure layout and row-copy rules of the material pane. These cover the look chosen for
 * a requested pane height, the window width needed to show the frozen split plus the first
 * scrolling column, and the height a splitter drag gives. They also cover how the Tensya settings
 * map to cursor moves and column splits, what quantity each calculation kind copies, and which
 * sheet takes rows. Each test feeds literal values to one free function and compares its result,
 * so no test shares state or depends on another's order.
 */
#include "estimate/calc/MituPaneRules.h"

#include <gtest/gtest.h>

TEST(BuzaiPaneLookOf, HeightsGivePicturesAndChecks)
{
    // Heights below 2150 are raised to 2150. Only 2175 sets the third field, and only exactly 2775
    // sets the fourth. From 2775 up, the second field is true and the last value changes from
    // 410.23 to 659.9.
    const struct {
        double asked;
        BuzaiPaneLook look;
    } cases[] = {
        {2000, {2150, false, false, false, 410.23}},
        {2150, {2150, false, false, false, 410.23}},
        {2175, {2175, false, true, false, 410.23}},
        {2400, {2400, false, false, false, 410.23}},
        {2774, {2774, false, false, false, 410.23}},
        {2775, {2775, true, false, true, 659.9}},
        {3000, {3000, true, false, false, 659.9}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuzaiPaneLookOf(c.asked), c.look) << c.asked;
}

// Widths in twips; the screen is 1,280 px (19,200 twips) wide. Level buttons 960 and a margin of
// 300 come with every least width.
TEST(MaterialPaneWindowWidth, WidenedForTheFrozenSplitAndTheFirstScrollingColumnWithinTheScreen)
{
    // Least width = frozen split + first shown scrolling column + 960 + 300. For example, 7000 +
    // 1800 + 1260 = 10060 and 7000 + 2160 + 1260 = 10420; with no scrolling column it is 7000 +
    // 1260 = 8260. The result is capped at the available 19200, but a window already wider keeps
    // its width.
    const struct {
        const char *label;
        double width;
        double frozen;
        std::vector<double> scrolling;
        double available;
        double result;
    } cases[] = {
        {"narrowed: the rest of the scrolling split scrolls", 4500, 7000, {1800, 1500, 1200, 1200, 2400, 3000}, 19200,
         10060},
        {"the code column shown first in the scrolling split", 4500, 7000, {2160, 1800, 1500, 1200}, 19200, 10420},
        {"wide enough already", 12000, 7000, {1800, 1500}, 19200, 12000},
        {"exactly wide enough", 10060, 7000, {1800, 1500}, 19200, 10060},
        {"no shown column in the scrolling split", 4500, 7000, {}, 19200, 8260},
        {"never past the screen", 4500, 17000, {2400, 1500}, 19200, 19200},
        {"a window wider than the screen is not narrowed", 19500, 17000, {2400}, 19200, 19500},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaterialPaneWindowWidth(c.width, c.frozen, c.scrolling, c.available), c.result) << c.label;
}

TEST(SplitterDragHeight, MovingUpMakesThePaneTaller)
{
    // The height grows by the distance from the first y to the second: 2175 + (900 − 300) = 2775,
    // and the reverse drag gives 2175 back.
    EXPECT_EQ(SplitterDragHeight(2175, 900, 300), 2775);
    EXPECT_EQ(SplitterDragHeight(2775, 300, 900), 2175);
    EXPECT_EQ(SplitterDragHeight(2400, 450, 450), 2400);
}

TEST(TensyaCursorMoveOf, EachSetting)
{
    // Setting bit 0 gives the first field, and bit 1 clears the second.
    EXPECT_EQ(TensyaCursorMoveOf(0), (TensyaCursorMove{false, true}));
    EXPECT_EQ(TensyaCursorMoveOf(1), (TensyaCursorMove{true, true}));
    EXPECT_EQ(TensyaCursorMoveOf(2), (TensyaCursorMove{false, false}));
    EXPECT_EQ(TensyaCursorMoveOf(3), (TensyaCursorMove{true, false}));
}

TEST(TensyaKazuSplit, FrozenUpToTheBoundaryHiddenNowhere)
{
    // A negative first argument gives no value at all. Otherwise the results here are 1 past the
    // boundary and 0 at or before it, while a boundary of 0 still gives 1.
    EXPECT_EQ(TensyaKazuSplit(4, 3), 1);
    EXPECT_EQ(TensyaKazuSplit(3, 3), 0);   // 数量 itself the last frozen column
    EXPECT_EQ(TensyaKazuSplit(2, 3), 0);
    EXPECT_EQ(TensyaKazuSplit(-4, 3), std::nullopt);
    EXPECT_EQ(TensyaKazuSplit(4, 0), 1);
}

TEST(TensyaKazu, ByCalculationKind)
{
    const Currency tax = Currency::fromDouble(10);
    // Kind 0 copies the quantity but turns 0 into 1, kind 3 copies the tax value, and every other
    // kind listed copies 0.
    EXPECT_EQ(TensyaKazu(0, Currency::fromDouble(25), tax), Currency::fromDouble(25));
    EXPECT_EQ(TensyaKazu(0, Currency(0), tax), Currency(1));
    EXPECT_EQ(TensyaKazu(3, Currency::fromDouble(25), tax), tax);
    for (int16_t kind : {1, 2, 4, 5, 6})
        EXPECT_EQ(TensyaKazu(kind, Currency::fromDouble(25), tax), Currency(0)) << kind;
}

TEST(TensyaSheetTakesRows, OnlyTheDetailSheet)
{
    // Only sheet 0 takes rows; −1 and sheets 1 to 3 do not.
    EXPECT_TRUE(TensyaSheetTakesRows(0));
    for (int16_t sheet : {-1, 1, 2, 3})
        EXPECT_FALSE(TensyaSheetTakesRows(sheet)) << sheet;
}
