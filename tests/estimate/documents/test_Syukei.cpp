/*
 * Tests MakeSyukei, which builds a summary sheet of one level from the detail rows of sheet 0, and
 * ClearSyukei, which removes it again. estimateWith writes detail rows at successive line
 * positions, then opens the estimate's recordset and adds its blank rows. expectPlaced finds the
 * rows of a sheet by their position on that sheet and checks each row's name and number. The cases
 * cover the worked example at levels 1 and 2, rows that must stay off the sheet, a level with no
 * heading, clearing, and a heading on the last line of a page.
 */
#include "DocumentsTesting.h"

#include "estimate/documents/mdlSyukei.h"

namespace {

// One detail row: its kubun, its keisanKbn and its name, as written into the Mitu table.
struct DetailRow {
    int kubun;
    int keisanKbn;
    const char *name;
};

// The worked example: 大科目 A, 中科目 a1, a material row, 中科目 a2, a 小・合計 row of level 1,
// 大科目 B, 中科目 b1, a 消費税 row of level 0.
const DetailRow Example[] = {
    {1, 0, "A"}, {2, 0, "a1"}, {4, 0, "material"}, {2, 0, "a2"},
    {1, 1, "subtotal"}, {1, 0, "B"}, {2, 0, "b1"}, {0, 3, "tax"},
};

// A row expected on a summary sheet: its position there, its name and its number text.
struct Placed {
    int32_t position;
    const char *name;     // "" for a new blank row
    const char *number;
};

class Syukei : public DocumentsTest {
protected:
    // Each row gets the next line position after the previous one (arguments 0 and 17), stored as
    // its sheet-0 position; opening the recordset and adding blank rows must both succeed before a
    // sheet is built.
    int16_t estimateWith(const std::vector<DetailRow> &detail)
    {
        const int16_t slot = emptyEstimate();
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
        int32_t pos = 0;
        for (const DetailRow &d : detail) {
            pos = NextLinePosition(pos, 0, 17);
            rs.AddNew();
            SetRowCnt(slot, rs, 0, pos, 0, 17, true);
            rs.setField(MituFld::Kubun, int16_t(d.kubun));
            rs.setField(MituFld::KeisanKbn, int16_t(d.keisanKbn));
            rs.setField(MituFld::Name, QString::fromUtf8(d.name));
            rs.Update();
        }
        EXPECT_TRUE(OpenMituRs(slot, 0));
        EXPECT_TRUE(AddBlankRows(slot, 0, true, 0));
        return slot;
    }
    static void expectPlaced(int16_t slot, int16_t sheet, const std::vector<Placed> &placed)
    {
        const std::vector<RowView> rows = sheetRows(slot, sheet);
        std::map<int32_t, RowView> byPosition;
        for (const RowView &r : rows)
            byPosition[r.cnt[sheet]] = r;
        for (const Placed &p : placed) {
            ASSERT_TRUE(byPosition.count(p.position)) << p.position;
            const RowView &r = byPosition[p.position];
            EXPECT_EQ(r.name, QString::fromUtf8(p.name)) << p.position;
            EXPECT_EQ(r.number, QString::fromUtf8(p.number)) << p.position;
            // An empty expected name marks a filler row, which must have sheet-0 position 0, so it
            // belongs to the summary sheet only.
            if (*p.name == '\0') {
                EXPECT_EQ(r.cnt[0], 0) << "filler rows exist only on the summary sheet: " << p.position;
            }
        }
    }
};

TEST_F(Syukei, WorkedExampleOfLevelTwo)
{
    const int16_t slot = estimateWith({std::begin(Example), std::end(Example)});
    SyukeiProgress progress;
    progress.Max = 1000;
    ASSERT_TRUE(MakeSyukei(2, 2, 10, slot, &progress));
    // SheetFlg[2] becomes -1 once the level-2 sheet has been built.
    EXPECT_EQ(MituSlots(slot).SheetFlg[2], -1);
    EXPECT_EQ(progress.Value, 18);   // Cnt0 8 of the last row visited + base 10

    // A and its headings a1 and a2 take positions 1-3, then a blank row and the subtotal. Filler
    // fills 6-17, position 18 is the carry line, and B's group starts at 19 on the next page. The
    // material row has no place.
    std::vector<Placed> expected = {
        {1, "A", "A"}, {2, "a1", "1"}, {3, "a2", "2"}, {4, "", ""}, {5, "subtotal", ""},
        {19, "B", "B"}, {20, "b1", "1"}, {21, "", ""}, {22, "tax", ""},
    };
    for (int32_t p = 6; p <= 17; ++p)
        expected.push_back({p, "", ""});
    expectPlaced(slot, 2, expected);

    const std::vector<RowView> rows = sheetRows(slot, 2);
    // The 122 rows include carry lines every 18 positions, from 18 up to 108.
    ASSERT_EQ(rows.size(), 122u);
    EXPECT_EQ(rows[18].pageCnt[2], QStringLiteral("  2- 1"));
    EXPECT_EQ(carryPositions(slot, 2), (std::vector<int32_t>{18, 36, 54, 72, 90, 108}));
    for (const RowView &r : rows)
        EXPECT_NE(r.name, QStringLiteral("material"));
    EXPECT_TRUE(MituSlots(slot).MituRs[2].isOpen());
}

TEST_F(Syukei, WorkedExampleOfLevelOne)
{
    const int16_t slot = estimateWith({std::begin(Example), std::end(Example)});
    ASSERT_TRUE(MakeSyukei(1, 1, 0, slot));
    // At level 1 only the kubun-1 headings A and B take positions 1 and 2, with blank rows before
    // and after the tax row.
    expectPlaced(slot, 1, {{1, "A", "A"}, {2, "B", "B"}, {3, "", ""}, {4, "tax", ""}, {5, "", ""}});
    EXPECT_EQ(sheetRows(slot, 1).size(), 104u);
    EXPECT_EQ(carryPositions(slot, 1), (std::vector<int32_t>{18, 36, 54, 72, 90}));
}

TEST_F(Syukei, ParentWithoutHeadingsAndEarlyCalculationRowsStayOff)
{
    // "lonely" has no level-2 heading under it, and "discount" (keisanKbn 2) comes before A's
    // first heading; neither may appear on the level-2 sheet.
    const int16_t slot = estimateWith({{1, 0, "lonely"}, {1, 0, "A"}, {1, 2, "discount"}, {2, 0, "a1"}});
    ASSERT_TRUE(MakeSyukei(2, 2, 0, slot));
    expectPlaced(slot, 2, {{1, "A", "A"}, {2, "a1", "1"}, {3, "", ""}});
    for (const RowView &r : sheetRows(slot, 2)) {
        EXPECT_NE(r.name, QStringLiteral("lonely"));
        EXPECT_NE(r.name, QStringLiteral("discount"));
    }
}

TEST_F(Syukei, NoHeadingOfTheLevelLeavesTheSheetUnbuilt)
{
    const int16_t slot = estimateWith({{4, 0, "m1"}, {4, 0, "m2"}});
    // Preset to -1 to show that MakeSyukei resets the flag to 0 when the estimate has no heading
    // of level 3.
    MituSlots(slot).SheetFlg[3] = -1;
    ASSERT_TRUE(MakeSyukei(3, 3, 0, slot));
    EXPECT_EQ(MituSlots(slot).SheetFlg[3], 0);
    EXPECT_TRUE(sheetRows(slot, 3).empty());
}

TEST_F(Syukei, ClearingKeepsDetailRowsAndTheirNumbers)
{
    const int16_t slot = estimateWith({std::begin(Example), std::end(Example)});
    // The row count taken before building shows that clearing removes only the rows the summary
    // added.
    const std::size_t before = allRows(slot).size();
    ASSERT_TRUE(MakeSyukei(2, 2, 0, slot));
    ASSERT_GT(allRows(slot).size(), before);
    SyukeiProgress progress;
    progress.Max = 50;
    // With a maximum of 50, progress rises one step per row and stops at the maximum.
    ASSERT_TRUE(ClearSyukei(slot, 2, &progress));
    EXPECT_EQ(progress.Value, 50);   // one step a row, never past the maximum
    EXPECT_EQ(MituSlots(slot).SheetFlg[2], 0);
    EXPECT_TRUE(sheetRows(slot, 2).empty());
    const std::vector<RowView> rows = allRows(slot);
    EXPECT_EQ(rows.size(), before);
    // The number "A" given to the first detail row while building stays after the sheet is
    // cleared.
    EXPECT_EQ(rows[0].number, QStringLiteral("A"));
}

TEST_F(Syukei, LevelOneHeadingUnderAWholeHeadingGetsNoNumber)
{
    // A kubun-0 heading is placed without a number, and the level-1 headings under it still get
    // their letters.
    const int16_t slot = estimateWith({{0, 0, "whole"}, {1, 0, "A"}, {1, 0, "B"}});
    ASSERT_TRUE(MakeSyukei(1, 1, 0, slot));
    expectPlaced(slot, 1, {{1, "whole", ""}, {2, "A", "A"}, {3, "B", "B"}});
}

TEST_F(Syukei, ParentOnTheLastLineDoesNotPushAHeadingOntoTheCarrySlot)
{
    // Pages here use the line range 1-17 both in the settings and in the estimate, and rows are
    // positioned with that range.
    Kankyo.MeisaiRows = {1, 17};
    const int16_t slot = emptyEstimate();
    MituSlots(slot).PageGyou = {1, 17};
    Recordset rs = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
    int32_t pos = 0;
    for (const DetailRow &d : {DetailRow{1, 0, "A"}, DetailRow{2, 0, "a1"}}) {
        pos = NextLinePosition(pos, 1, 17);
        rs.AddNew();
        SetRowCnt(slot, rs, 0, pos, 1, 17, true);
        rs.setField(MituFld::Kubun, int16_t(d.kubun));
        rs.setField(MituFld::Name, QString::fromUtf8(d.name));
        rs.Update();
    }
    ASSERT_TRUE(MakeSyukei(2, 2, 0, slot));
    // a1 lands on 3 because position 2 is the carry line, which must not hold a heading.
    expectPlaced(slot, 2, {{1, "A", "A"}, {3, "a1", "1"}});
    EXPECT_EQ(carryPositions(slot, 2).front(), 2);
}

} // namespace
