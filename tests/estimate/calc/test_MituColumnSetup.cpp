/*
 * Checks how MakeMituColumnLayout turns the Kankyo column settings into grid columns and two
 * panes. Grid columns 0 to 15 hold the detail-page column and the internal fields. Each user
 * column id lands at grid column |ColOrder[id]| + 15, and a negative order hides it. The frozen
 * pane ends at layout.boundary, which is taken from the column after KoteiCol. The scrolling pane
 * hides the frozen columns unless the diagnostic view is on. The tests change the global Kankyo,
 * so SetUp and TearDown reset it to its defaults.
 */
#include "estimate/calc/MituColumnSetup.h"

#include "core/mdlKankyo.h"
#include "platform/VbRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Logical columns of the default table.
enum : int16_t { Code = 0, Number = 1, Name = 2, Kikaku = 3, Kingaku = 10 };
// The grid's row height in twips: the room of the frozen pane's row selectors.
constexpr float RowHeight = 270;

class MituColumnSetupTest : public ::testing::Test {
protected:
    void SetUp() override { SetKankyoDefault(); }
    void TearDown() override { SetKankyoDefault(); }

    // The default order of Code is -1, which maps to grid column 16, the DirectCode column the
    // first test finds there.
    static int16_t gridColumnOf(int16_t id) { return int16_t(std::abs(Kankyo.ColOrder[std::size_t(id)]) + 15); }
};

TEST_F(MituColumnSetupTest, DefaultTableHidesTheCodeColumnAndShowsTheDetailPageColumnAlone)
{
    const MituColumnLayout layout = MakeMituColumnLayout(false, RowHeight);

    const GridColumnSetup &page = layout.columns[0];
    EXPECT_EQ(page.field, "PageCnt0");
    EXPECT_EQ(page.caption, "明細");
    EXPECT_EQ(page.width, 850);
    EXPECT_TRUE(page.visible);
    EXPECT_TRUE(page.locked);
    EXPECT_TRUE(page.buttonFaceBack);
    EXPECT_EQ(page.alignment, ColumnAlignment::Centre);
    EXPECT_EQ(page.divider, ColumnDivider::ForeColourLine);
    // Grid columns 1 to 15 hold these fields in this order; index 0 is the page column checked
    // above.
    const char *internal[] = {"PageCnt0", "PageCnt1", "PageCnt2", "PageCnt3", "Cnt0", "Cnt1", "Cnt2", "Cnt3",
                              "Kubun", "KeisanKbn", "CompRituNo", "CompKakariNo", "CompAdd", "Kijun", "Print", "Zero"};
    for (int g = 1; g < 16; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(layout.columns[std::size_t(g)].field, internal[g]);
        EXPECT_FALSE(layout.columns[std::size_t(g)].visible);
        EXPECT_FALSE(layout.columns[std::size_t(g)].numberFormat);
    }
    EXPECT_EQ(layout.columns[3].caption, "小集計");
    EXPECT_EQ(layout.columns[9].caption, "KeisanKbn");
    EXPECT_EQ(layout.columns[9].width, 800);

    const GridColumnSetup &code = layout.columns[16];
    EXPECT_EQ(code.field, "DirectCode");
    EXPECT_FALSE(code.visible) << "order -1 hides it although it is marked shown";
    const GridColumnSetup &number = layout.columns[17];
    EXPECT_EQ(number.field, "Number");
    EXPECT_EQ(number.caption, "№");
    EXPECT_TRUE(number.visible);
    EXPECT_EQ(number.alignment, ColumnAlignment::Centre);
    EXPECT_EQ(layout.columns[21].presentation, ColumnPresentation::DropDown);   // 単位
    EXPECT_EQ(layout.columns[22].foreColour, 12583104);                          // 原価
}

TEST_F(MituColumnSetupTest, AmountsOfKindTwoShowTriangleNegativesAndEmptyZeros)
{
    const MituColumnLayout layout = MakeMituColumnLayout(false, RowHeight);
    const GridColumnSetup &kingaku = layout.columns[std::size_t(gridColumnOf(Kingaku))];
    ASSERT_EQ(kingaku.field, "Kingaku");
    ASSERT_TRUE(kingaku.numberFormat);
    EXPECT_EQ(kingaku.alignment, ColumnAlignment::Right);
    // Kind two uses thousands separators, shows negatives with ▲ instead of a minus sign, and
    // shows zero as empty text.
    EXPECT_EQ(Format(-1234.0, *kingaku.numberFormat), "▲1,234");
    EXPECT_EQ(Format(1234567.0, *kingaku.numberFormat), "1,234,567");
    EXPECT_EQ(Format(0.0, *kingaku.numberFormat), "");
    const GridColumnSetup &ritu = layout.columns[std::size_t(gridColumnOf(8))];   // 掛け率: kind 3, 2 decimals
    ASSERT_TRUE(ritu.numberFormat);
    EXPECT_EQ(*ritu.numberFormat, "##0.00;-##0.00;#");
}

struct FrozenCase {
    const char *name;
    std::function<void()> settings;
    int16_t boundary;
    float frozenWidth;
    std::vector<int> frozenShown;   // user grid columns the frozen pane may show
};

TEST_F(MituColumnSetupTest, FrozenPaneEndsAtTheColumnAfterKoteiColWhereverItStands)
{
    // boundary is the order of logical column KoteiCol + 1. With KoteiCol 2 that column is 規格 at
    // order 4, so boundary is 4; with 名称 and 規格 swapped, the same KoteiCol gives 3. frozenWidth
    // adds 850 for the page column and each column up to the boundary. A hidden column such as
    // DirectCode, or № marked hidden, adds 0 but keeps its place.
    const FrozenCase cases[] = {
        {"defaults: up to 名称", [] {}, 3, 850 + 500 + 3450, {16, 17, 18}},
        {"KoteiCol 2: up to 規格", [] { Kankyo.KoteiCol = 2; }, 4, 850 + 500 + 3450 + 3450, {16, 17, 18, 19}},
        {"KoteiCol 2, 名称 behind 規格",
         [] {
             Kankyo.KoteiCol = 2;
             Kankyo.ColOrder[Name] = 4;
             Kankyo.ColOrder[Kikaku] = 3;
         },
         3, 850 + 500 + 3450, {16, 17, 18}},
        {"KoteiCol 1, 名称 behind 規格",
         [] {
             Kankyo.ColOrder[Name] = 4;
             Kankyo.ColOrder[Kikaku] = 3;
         },
         4, 850 + 500 + 3450 + 3450, {16, 17, 18, 19}},
        {"コード given a place", [] { Kankyo.ColOrder[Code] = 1; }, 3, 850 + 1000 + 500 + 3450, {16, 17, 18}},
        {"№ marked hidden keeps its place", [] { Kankyo.ColVisible[Number] = false; }, 3, 850 + 3450,
         {16, 17, 18}},
        {"fitted widths", [] { Kankyo.HabaFit = true; }, 3, 850 + 591 + 3411, {16, 17, 18}},
    };
    for (const FrozenCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetKankyoDefault();
        // The fitted-width case turns HabaFit back on in its own settings.
        Kankyo.HabaFit = false;   // the widths of the column table
        c.settings();
        const MituColumnLayout layout = MakeMituColumnLayout(false, RowHeight);
        EXPECT_EQ(layout.boundary, c.boundary);
        EXPECT_EQ(layout.frozenWidth, c.frozenWidth);
        const MituPane &frozen = layout.panes[0];
        // fixedWidth adds the row-selector room, so the defaults give 270 + 4800 = 5070.
        EXPECT_EQ(frozen.fixedWidth, RowHeight + c.frozenWidth);
        EXPECT_FALSE(frozen.scrollBars);
        EXPECT_EQ(frozen.columns[0].visible, true);
        EXPECT_EQ(frozen.columns[0].locked, true);
        for (int g = 16; g < MituGridColumnCount; ++g) {
            const bool mayShow = std::find(c.frozenShown.begin(), c.frozenShown.end(), g) != c.frozenShown.end();
            // Up to the boundary, nullopt leaves each column's own visibility. Every user column
            // beyond it is forced hidden in the frozen pane.
            EXPECT_EQ(frozen.columns[std::size_t(g)].visible, mayShow ? std::nullopt : std::optional(false)) << g;
            EXPECT_EQ(frozen.columns[std::size_t(g)].resizable, false) << g;
        }
        const MituPane &scrolling = layout.panes[1];
        EXPECT_FALSE(scrolling.fixedWidth);
        EXPECT_TRUE(scrolling.scrollBars);
        // The last frozen grid column is hidden in the scrolling pane and the next one is left as
        // set, so the panes meet without showing a column twice.
        const int lastFrozen = c.boundary + 15;
        EXPECT_EQ(scrolling.columns[std::size_t(lastFrozen)].visible, false);
        EXPECT_EQ(scrolling.columns[std::size_t(lastFrozen + 1)].visible, std::nullopt);
    }
}

TEST_F(MituColumnSetupTest, FittedWidthsForbidResizingEveryColumn)
{
    Kankyo.HabaFit = true;
    const MituColumnLayout layout = MakeMituColumnLayout(false, RowHeight);
    for (const GridColumnSetup &c : layout.columns)
        EXPECT_FALSE(c.allowSizing) << c.field.toStdString();
    // Fitted widths also replace the table widths; Kingaku becomes 1815.
    EXPECT_EQ(layout.columns[std::size_t(gridColumnOf(Kingaku))].width, 1815);
}

TEST_F(MituColumnSetupTest, DiagnosticViewShowsInternalColumnsAndRepeatsFrozenColumnsInTheScrollingPane)
{
    for (const bool showSysCol : {false, true}) {
        SCOPED_TRACE(showSysCol);
        const MituColumnLayout layout = MakeMituColumnLayout(showSysCol, RowHeight);
        for (int g = 1; g < 16; ++g)
            EXPECT_EQ(layout.columns[std::size_t(g)].visible, showSysCol) << g;
        const MituPane &scrolling = layout.panes[1];
        // In the diagnostic view the scrolling pane shows grid columns 0 to the last frozen one
        // again; otherwise they are hidden.
        for (int g = 0; g <= layout.boundary + 15; ++g) {
            EXPECT_EQ(scrolling.columns[std::size_t(g)].visible, showSysCol) << g;
            EXPECT_EQ(scrolling.columns[std::size_t(g)].locked, false) << g;
            EXPECT_EQ(scrolling.columns[std::size_t(g)].resizable, false) << g;
        }
        // The frozen pane's first 16 columns never take focus, in either view.
        for (int g = 0; g < 16; ++g)
            EXPECT_EQ(layout.panes[0].columns[std::size_t(g)].focusable, false) << g;
    }
}

} // namespace
