// The material grid's columns as the settings' column table lays them out.
#include "masters/BuzaiColumns.h"

#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "masters/mdlBuzaiDB.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test starts from the default settings and works on its own copy k. Changes made to k never
// reach the global Kankyo.
class BuzaiColumnLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandPath = QStringLiteral("/srv/kaname/Standard/");
        SetJisyaDefault();
        SetKankyoDefault();
        k = Kankyo;
    }

    // Captions of the shown material columns in grid order.
    static QStringList shownFields(const BuzaiColumnLayout &layout)
    {
        QStringList fields;
        for (int g = FirstMaterialColumn; g <= LastMaterialColumn; ++g)
            if (layout.columns[g].visible)
                fields << layout.columns[g].field;
        return fields;
    }

    KankyoData k;
};

TEST_F(BuzaiColumnLayoutTest, DefaultSettingsShowNameRemarksAndMemoAtTheFolderLevels)
{
    // The inputs are the material level, the host, whether internal columns show, and the value
    // the frozen split adds to its width (240 here).
    const BuzaiColumnLayout layout = MakeBuzaiColumnLayout(k, {false, BuzaiHostKind::Window, false, 240});
    EXPECT_EQ(shownFields(layout), (QStringList{"Name", "Bikou", "Memo"}));
    // Grid position 15 holds the name column, the first column shown.
    EXPECT_EQ(layout.firstCol, 15);
    ASSERT_EQ(layout.splits.size(), 1u);
    // At the folder levels a single split is used, with no fixed width.
    EXPECT_FALSE(layout.splits[0].fixedWidth.has_value());
}

TEST_F(BuzaiColumnLayoutTest, DefaultSettingsAtTheMaterialLevelFreezeTheName)
{
    const BuzaiColumnLayout layout = MakeBuzaiColumnLayout(k, {true, BuzaiHostKind::Window, false, 240});
    EXPECT_EQ(shownFields(layout), (QStringList{"Name", "Kikaku", "Tani", "Genka", "Tanka0", "Ritu0", "Arari0",
                                                "ArariRitu0", "Bikou", "Memo"}));
    EXPECT_EQ(layout.firstCol, 15);
    // The frozen width counts only the name, since the code column is out of use.
    EXPECT_EQ(layout.frozenPositions, 2);   // コード (not in use) and 名称
    EXPECT_EQ(layout.frozenWidth, k.ColFitWidth[2]);
    ASSERT_EQ(layout.splits.size(), 2u);

    const BuzaiSplit &left = layout.splits[0];
    // The frozen split's width is the 240 input plus the name's width, for example 240 +
    // ColFitWidth[2].
    EXPECT_EQ(left.fixedWidth, 240 + k.ColFitWidth[2]);
    EXPECT_TRUE(left.rowSelectors);
    EXPECT_FALSE(left.scrollBars);
    // A SplitColumnRule is three optional entries compared as a whole. The left and right splits
    // give columns 15 and 16 different rules.
    EXPECT_EQ(left.columns[5], (SplitColumnRule{std::nullopt, false, std::nullopt}));
    EXPECT_EQ(left.columns[15], (SplitColumnRule{std::nullopt, std::nullopt, false}));
    EXPECT_EQ(left.columns[16], (SplitColumnRule{false, std::nullopt, false}));

    const BuzaiSplit &right = layout.splits[1];
    EXPECT_FALSE(right.fixedWidth.has_value());
    EXPECT_TRUE(right.scrollBars);
    EXPECT_EQ(right.columns[15], (SplitColumnRule{false, false, false}));
    EXPECT_EQ(right.columns[16], SplitColumnRule{});
}

TEST_F(BuzaiColumnLayoutTest, InternalColumnsAlsoAppearInTheRightSplitWithShowSysCol)
{
    const BuzaiColumnLayout layout = MakeBuzaiColumnLayout(k, {true, BuzaiHostKind::Window, true, 240});
    EXPECT_TRUE(layout.columns[1].visible);
    EXPECT_EQ(layout.columns[1].field, "AutoNo");
    EXPECT_EQ(layout.columns[1].caption, "AutoNo");
    // Internal columns take grid positions too, 1 for AutoNo and 13 for CallNo.
    EXPECT_EQ(layout.columns[13].field, "CallNo");
    // With showSysCol, these internal columns get the same right-split rule as the name column at
    // 15.
    for (int g : {1, 13, 15})
        EXPECT_EQ(layout.splits[1].columns[g], (SplitColumnRule{true, true, false})) << g;
}

TEST_F(BuzaiColumnLayoutTest, ThePaneShowsTheTransferColumnInAWiderLeftSplit)
{
    const BuzaiColumnLayout window = MakeBuzaiColumnLayout(k, {true, BuzaiHostKind::Window, false, 240});
    const BuzaiColumnLayout pane = MakeBuzaiColumnLayout(k, {true, BuzaiHostKind::Pane, false, 240});
    EXPECT_FALSE(window.columns[TransferColumn].visible);
    EXPECT_TRUE(pane.columns[TransferColumn].visible);
    EXPECT_EQ(pane.columns[TransferColumn].caption, "転　写");
    EXPECT_TRUE(pane.splits[0].transferColumn);
    EXPECT_FALSE(window.splits[0].transferColumn);
    // The pane's left split has no row selectors and holds the transfer column instead.
    EXPECT_FALSE(pane.splits[0].rowSelectors);
    // The pane's widths follow the print form for the pane.
    EXPECT_EQ(pane.splits[0].fixedWidth, 1200 + k.ColBuzaiFitWidth[2]);
    EXPECT_EQ(pane.columns[15].width, k.ColBuzaiFitWidth[2]);
}

TEST_F(BuzaiColumnLayoutTest, WidthsByHostAndFittedWidths)
{
    // With HabaFit on, a window uses ColFitWidth and the pane uses ColBuzaiFitWidth. With it off,
    // both use ColWidth.
    EXPECT_EQ(BuzaiColumnWidth(k, 2, BuzaiHostKind::Window), k.ColFitWidth[2]);
    EXPECT_EQ(BuzaiColumnWidth(k, 2, BuzaiHostKind::Pane), k.ColBuzaiFitWidth[2]);
    k.HabaFit = false;
    EXPECT_EQ(BuzaiColumnWidth(k, 2, BuzaiHostKind::Window), k.ColWidth[2]);
    EXPECT_EQ(BuzaiColumnWidth(k, 2, BuzaiHostKind::Pane), k.ColWidth[2]);
}

TEST_F(BuzaiColumnLayoutTest, PriceColumnsAreBoundToTheChosenSet)
{
    // Choosing price set 3 binds the four price columns that follow Name, Kikaku, Tani and Genka
    // to Tanka3 through ArariRitu3.
    k.TankaSet[0] = "3";
    const BuzaiColumnLayout layout = MakeBuzaiColumnLayout(k, {true, BuzaiHostKind::Window, false, 240});
    EXPECT_EQ(shownFields(layout).mid(4, 4), (QStringList{"Tanka3", "Ritu3", "Arari3", "ArariRitu3"}));
    // Genka is not part of a price set and keeps its field.
    EXPECT_EQ(BuzaiColumnField(k, 6), "Genka");
}

TEST_F(BuzaiColumnLayoutTest, AColumnOutOfUseNeverShows)
{
    // A negated order marks 規格 as out of use. SetColNumber then recounts the derived column
    // numbers, and visibility set to true afterwards does not bring the column back.
    k.ColOrder[3] = -k.ColOrder[3];   // 規格
    SetColNumber(k);
    k.ColBuzaiVisible[3] = true;
    const BuzaiColumnLayout layout = MakeBuzaiColumnLayout(k, {true, BuzaiHostKind::Window, false, 240});
    EXPECT_FALSE(shownFields(layout).contains("Kikaku"));
    EXPECT_FALSE(BuzaiColumnShown(k, 3, true));
}

TEST_F(BuzaiColumnLayoutTest, NoShownColumnLeavesTheFirstColumnAtZero)
{
    // With nothing visible at either level, firstCol is 0, not 15.
    k.ColBuzaiVisible.fill(false);
    for (bool material : {false, true})
        EXPECT_EQ(MakeBuzaiColumnLayout(k, {material, BuzaiHostKind::Window, false, 240}).firstCol, 0) << material;
}

TEST_F(BuzaiColumnLayoutTest, MaterialColumnsTakeTheirSetUpFromTheColumnTable)
{
    const BuzaiColumnLayout layout = MakeBuzaiColumnLayout(k, {true, BuzaiHostKind::Window, false, 240});
    // GetColPos maps logical column 6 through BuzaiColOrder to its grid position.
    const BuzaiGridColumn &genka = layout.columns[GetColPos(k.BuzaiColOrder, 6)];
    EXPECT_EQ(genka.logicalColumn, 6);
    EXPECT_EQ(genka.caption, k.ColCaption[6]);
    EXPECT_EQ(genka.formatKind, 1);
    EXPECT_EQ(genka.foreColour, 12583104);
    // The setup is taken with true. It comes from the column table, giving the number format,
    // right alignment and no resizing by hand.
    const GridColumnSetup setup = genka.setup(true);
    EXPECT_EQ(setup.numberFormat, QString("#,##0;-#,##0;#"));
    EXPECT_EQ(setup.alignment, ColumnAlignment::Right);
    EXPECT_FALSE(setup.allowSizing);
    // The spare position is never shown and is bound to no field.
    EXPECT_FALSE(layout.columns[SpareColumn].visible);
    EXPECT_TRUE(layout.columns[SpareColumn].field.isEmpty());
}

TEST_F(BuzaiColumnLayoutTest, VisibilitySwitchBetweenFolderAndMaterialLevels)
{
    const auto folder = BuzaiColumnVisibility(k, false);
    const auto material = BuzaiColumnVisibility(k, true);
    // BuzaiColOrder is 1-based, so 1 is taken away to get the index into the visibility list.
    const int kikaku = k.BuzaiColOrder[3] - 1;
    // 規格 is hidden at the folder levels but shown at the material level, while 名称 shows at both.
    EXPECT_EQ(folder[std::size_t(kikaku)], false);
    EXPECT_EQ(material[std::size_t(kikaku)], true);
    EXPECT_EQ(folder[1], true);   // 名称
}

// A grid keeps its columns when the next build's layout equals the one it shows: the layout
// must differ in everything a build sets and in nothing else.
TEST_F(BuzaiColumnLayoutTest, LayoutsAreEqualExactlyWhenABuildWouldSetTheSameColumns)
{
    using Change = std::function<void(KankyoData &, BuzaiColumnInputs &)>;
    // Each case builds a layout, applies one change to a copy of the settings or inputs, builds
    // again, and says whether the two layouts must compare equal.
    const struct {
        const char *what;
        bool materialLevel;
        Change change;
        bool same;
    } cases[] = {
        {"the folder levels again", false, [](KankyoData &, BuzaiColumnInputs &) {}, true},
        {"the material level again", true, [](KankyoData &, BuzaiColumnInputs &) {}, true},
        {"the material level after a folder level", false, [](KankyoData &, BuzaiColumnInputs &in) { in.materialLevel = true; }, false},
        {"a folder level after the material level", true, [](KankyoData &, BuzaiColumnInputs &in) { in.materialLevel = false; }, false},
        // Only the frozen split of the material level is sized by the rows.
        {"another row height at a folder level", false, [](KankyoData &, BuzaiColumnInputs &in) { in.rowHeight = 300; }, true},
        {"another row height at the material level", true, [](KankyoData &, BuzaiColumnInputs &in) { in.rowHeight = 300; }, false},
        {"one more frozen column at a folder level", false, [](KankyoData &k, BuzaiColumnInputs &) { ++k.KoteiCol; }, true},
        {"one more frozen column at the material level", true, [](KankyoData &k, BuzaiColumnInputs &) { ++k.KoteiCol; }, false},
        {"another price set", true, [](KankyoData &k, BuzaiColumnInputs &) { k.TankaSet[0] = "2"; }, false},
        {"another caption", true, [](KankyoData &k, BuzaiColumnInputs &) { k.ColCaption[6] = "仕入"; }, false},
        {"other decimals", true, [](KankyoData &k, BuzaiColumnInputs &) { k.ColKeta[6] = 2; }, false},
        {"another text colour", true, [](KankyoData &k, BuzaiColumnInputs &) { k.ColForeColor[6] = 255; }, false},
        {"another input length", true, [](KankyoData &k, BuzaiColumnInputs &) { k.ColMaxLen[2] = 10; }, false},
        {"another width", false, [](KankyoData &k, BuzaiColumnInputs &) { k.ColFitWidth[2] += 15; }, false},
        {"a column hidden", true, [](KankyoData &k, BuzaiColumnInputs &) { k.ColBuzaiVisible[3] = false; }, false},
        {"the internal columns shown", false, [](KankyoData &, BuzaiColumnInputs &in) { in.showSysCol = true; }, false},
        {"the estimate window's pane", true, [](KankyoData &, BuzaiColumnInputs &in) { in.host = BuzaiHostKind::Pane; }, false},
        // Fitted widths forbid resizing by hand even where both width tables agree.
        {"fitted widths off, the widths alike", true,
         [](KankyoData &k, BuzaiColumnInputs &) {
             k.ColWidth = k.ColFitWidth;
             k.HabaFit = false;
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from k, so the changes never add up from one case to the next.
        KankyoData before = k;
        before.ColWidth = k.ColFitWidth;   // the fitted-widths case changes nothing else
        // The inputs are made afresh for each case. The change may edit them before the second
        // build.
        BuzaiColumnInputs in{c.materialLevel, BuzaiHostKind::Window, false, 240};
        const BuzaiColumnLayout shown = MakeBuzaiColumnLayout(before, in);
        KankyoData after = before;
        c.change(after, in);
        // A change that a build would not use, such as the row height at the folder levels, must
        // leave the layouts equal.
        EXPECT_EQ(MakeBuzaiColumnLayout(after, in) == shown, c.same);
    }
}

} // namespace
