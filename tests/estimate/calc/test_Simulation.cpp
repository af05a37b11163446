/*
 * Tests the simulation that spreads a total typed into a heading over the rows of its section.
 * ClassifySectionRow decides which rows below a heading are priced, are discounts, are skipped or
 * end the section. Simulation scales those rows to the typed total and recomputes the heading, and
 * SimulationHasuu moves single rows to absorb the rounding residual. Most fixture tests build an
 * estimate in a slot, recalculate it with CompMitu, store a typed value in the heading with
 * typeInto, and then call Simulation with the old total.
 */
#include "CalcTesting.h"

#include "estimate/calc/mdlSimulation.h"

namespace {

// Fills Kingaku and Yosan as quantity times price and as quantity times cost, as a recalculation
// would, so that priced(3, 1234, 1000) holds 3702 and 3000 even when CompMitu is not run.
MituCalcRow priced(double kazu, double tanka, double genka)
{
    MituCalcRow r = detailRow(M(kazu), M(tanka), M(genka));
    r.Kingaku = M(kazu * tanka);
    r.Yosan = M(kazu * genka);
    return r;
}

// A discount row at the given level with only its amount set.
MituCalcRow nebiki(int16_t level, double kingaku)
{
    MituCalcRow r = calcRow(2, level);
    r.Kingaku = M(kingaku);
    return r;
}

} // namespace

// Under a level-2 heading, kubun 0 to 2 end the section for kind 0, and kind 2 at kubun 0 is a
// discount. Kind 9 is priced at kubun 2 and 4 but ends the section at kubun 1, and kinds 1 and 6
// at kubun 4 are skipped.
TEST(Simulation, SectionWalkClassifiesRows)
{
    struct Case {
        int16_t kubun, kind, headingLevel;
        SectionRow expected;
    } const cases[] = {
        {4, 0, 2, SectionRow::Priced}, {3, 0, 2, SectionRow::Skip},   {2, 0, 2, SectionRow::End},
        {1, 0, 2, SectionRow::End},    {9, 0, 2, SectionRow::Skip},   {0, 0, 2, SectionRow::End},
        {0, 2, 2, SectionRow::Nebiki}, {4, 1, 2, SectionRow::Skip},   {3, 3, 2, SectionRow::Skip},
        {9, 10, 2, SectionRow::Skip},  {1, 9, 2, SectionRow::End},    {2, 9, 2, SectionRow::Priced},
        {4, 9, 2, SectionRow::Priced}, {4, 6, 2, SectionRow::Skip},   {9, 0, 0, SectionRow::Skip},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifySectionRow(c.kubun, c.kind, c.headingLevel), c.expected) << c.kubun << "/" << c.kind;
}

TEST_F(CalcTest, TypedSectionTotalIsSpreadOverItsRows)
{
    // Positions count from 1: section H holds rows 3 to 5, and its old total is 3702 + 777 − 300 =
    // 4179. Row 7 lies in section Z.
    const int16_t slot = estimate({headingRow(1, "大"), headingRow(2, "H"), priced(3, 1234, 1000), priced(1, 777, 600),
                                   nebiki(2, -300), headingRow(2, "Z"), priced(1, 100, 50), blankRow()});
    CompMitu(true);
    ASSERT_EQ(rowAt(slot, 2).Kingaku, M(4179));
    MituCalcRow typed;
    typed.Kingaku = M(4600);
    typeInto(slot, 2, {MituFld::Kingaku}, typed);
    // The factor is 4600 ÷ 4179 ≈ 1.1007: 1234 becomes 1358.3 and rounds to 1360, 777 becomes
    // 855.3 and rounds to 850, and −300 becomes −330, so 4080 + 850 − 330 gives the typed 4600
    // exactly.
    Simulation(slot, M(4179), true);
    struct Case {
        int32_t position;
        double tanka, kingaku, ritu, arari, arariRitu;
    } const cases[] = {{3, 1360, 4080, 36.00, 1080, 26.47}, {4, 850, 850, 41.67, 250, 29.41}, {7, 100, 100, 100, 50, 50}};
    for (const Case &c : cases) {
        const MituCalcRow row = rowAt(slot, c.position);
        EXPECT_EQ(row.Tanka, M(c.tanka)) << c.position;
        EXPECT_EQ(row.Kingaku, M(c.kingaku)) << c.position;
        EXPECT_EQ(row.Ritu, M(c.ritu)) << c.position;
        EXPECT_EQ(row.Arari, M(c.arari)) << c.position;
        EXPECT_EQ(row.ArariRitu, M(c.arariRitu)) << c.position;
    }
    EXPECT_EQ(rowAt(slot, 5).Kingaku, M(-330));
    const MituCalcRow heading = rowAt(slot, 2);
    EXPECT_EQ(heading.Kingaku, M(4600));
    // The costs add up to 3000 + 600 = 3600 with nothing from the discount, so the heading's Ritu
    // is 4600 ÷ 3600 → 27.78 and its ArariRitu is 1000 ÷ 4600 → 21.74.
    EXPECT_EQ(heading.Yosan, M(3600));
    EXPECT_EQ(heading.Ritu, M(27.78));
    EXPECT_EQ(heading.ArariRitu, M(21.74));
    // The level-1 heading adds section Z's 100 to the new 4600.
    EXPECT_EQ(rowAt(slot, 1).Kingaku, M(4700));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CalcTest, TypedBudgetMovesCostsOnly)
{
    const int16_t slot = estimate({headingRow(1, "H"), priced(2, 500, 400), blankRow()});
    CompMitu(true);
    MituCalcRow typed;
    typed.Yosan = M(1000);
    typeInto(slot, 1, {MituFld::Yosan}, typed);
    // The old budget is 2 × 400 = 800, so costs scale by 1.25 to 500 while Tanka stays the same,
    // and price over cost falls to a rate of 0.
    Simulation(slot, M(800), false);
    const MituCalcRow row = rowAt(slot, 2);
    EXPECT_EQ(row.Genka, M(500));
    EXPECT_EQ(row.Yosan, M(1000));
    EXPECT_EQ(row.Tanka, M(500));
    EXPECT_EQ(row.Kingaku, M(1000));
    EXPECT_EQ(row.Ritu, M(0));
    EXPECT_EQ(row.Arari, M(0));
    EXPECT_EQ(rowAt(slot, 1).Yosan, M(1000));
}

TEST_F(CalcTest, ResidualPassMovesOneRowAtATimeTowardsZero)
{
    struct Case {
        const char *label;
        MituCalcRow row;
        double residual;
        double residualAfter;
        double tanka, kingaku;
    };
    // From 1234, the price moves to 1250, which adds 48 and leaves 50 − 48 = 2. With a residual of
    // 3, a move to 1240 would leave −15, so the row stays. For −50, moving to 1220 takes off 42
    // and leaves −8.
    const Case cases[] = {
        {"worked example", priced(3, 1234, 1000), 50, 2, 1250, 3750},
        {"a step that does not help leaves the row", priced(3, 1234, 1000), 3, 3, 1234, 3702},
        {"negative residual", priced(3, 1234, 1000), -50, -8, 1220, 3660},
        {"discount steps towards the residual", nebiki(1, -500), 600, 580, 0, -480},
        {"discount larger than the residual", nebiki(1, -500), -7, 0, 0, -507},
        // T / q = 1200.0002: the upper price is 1210, not the lower one again.
        {"upper price just above a multiple", priced(1, 1153.8463, 1000), 100, 43.8463, 1210, 1210},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh slot, which is freed after its checks.
        const int16_t slot = estimate({headingRow(1, "H"), c.row, blankRow()});
        Currency residual = M(c.residual);
        SimulationHasuu(slot, residual, 1, 1, true);
        EXPECT_EQ(residual, M(c.residualAfter)) << c.label;
        const MituCalcRow row = rowAt(slot, 2);
        EXPECT_EQ(row.Tanka, M(c.tanka)) << c.label;
        EXPECT_EQ(row.Kingaku, M(c.kingaku)) << c.label;
        FreeMituSlot(slot, true);
    }
}

TEST_F(CalcTest, SimulationOfAZeroTotalIsRefused)
{
    const int16_t slot = estimate({headingRow(1, "H"), priced(1, 100, 50), nebiki(1, -100), blankRow()});
    MituCalcRow typed;
    typed.Kingaku = M(500);
    typeInto(slot, 1, {MituFld::Kingaku}, typed);
    // A section total of 100 − 100 = 0 cannot be scaled, so the notice is shown and the rows keep
    // their prices.
    Simulation(slot, Currency(), true);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, SimulationZeroTotalMessage);
    EXPECT_EQ(rowAt(slot, 2).Tanka, M(100));
    EXPECT_EQ(rowAt(slot, 1).Kingaku, Currency());   // the computed total again
}

TEST_F(CalcTest, StoredSimulationLevelIsClampedToTheTable)
{
    // 1234 doubled: level 0 and 1 keep whole units; 4 rounds a 4-digit price at tens, 7 at hundreds.
    const std::pair<int16_t, double> cases[] = {{-3, 2468}, {0, 2468}, {1, 2468}, {4, 2470}, {7, 2500}, {9, 2500}};
    // Level −3 prices as level 0 and level 9 as level 7, so stored levels outside the table are
    // pulled to its ends.
    for (const auto &[level, tanka] : cases) {
        Kankyo.SimulationLevel = level;
        const int16_t slot = estimate({headingRow(1, "H"), priced(1, 1234, 0), blankRow()});
        MituCalcRow typed;
        typed.Kingaku = M(2468);
        typeInto(slot, 1, {MituFld::Kingaku}, typed);
        Simulation(slot, M(1234), true);
        EXPECT_EQ(rowAt(slot, 2).Tanka, M(tanka)) << level;
        EXPECT_EQ(rowAt(slot, 1).Kingaku, M(tanka)) << level;
        FreeMituSlot(slot, true);
    }
}

TEST_F(CalcTest, SimulatedRatesTakeAHundredTimesTheAmountFirst)
{
    // 100 × 2,000,099 ÷ 2,000,000 − 100 and 100 × 99 ÷ 2,000,000 lie just below and just above
    // the half; the other order of the operations rounds them the other way.
    Kankyo.SimulationLevel = 1;
    // tanka and genka are expected results; byKingaku chooses both the typed column and whether
    // the price or the cost starts at 2,000,000.
    struct Case {
        const char *label;
        bool byKingaku;
        double typed, oldTotal;
        double tanka, genka, ritu, arari, arariRitu;
    } const cases[] = {
        {"typed 見積金額", true, 2000099, 1000000, 2000099, 2000000, 0.00, 99, 0.00},
        {"typed 実行金額", false, 1999901, 2000000, 2000000, 1999901, 0.01, 99, 0.01},
    };
    for (const Case &c : cases) {
        const int16_t slot = estimate({headingRow(1, "H"),
                                       c.byKingaku ? priced(1, 1000000, 2000000) : priced(1, 2000000, 2000000), blankRow()});
        MituCalcRow typed;
        typed.Kingaku = M(c.typed);
        typed.Yosan = M(c.typed);
        typeInto(slot, 1, {c.byKingaku ? MituFld::Kingaku : MituFld::Yosan}, typed);
        Simulation(slot, M(c.oldTotal), c.byKingaku);
        const MituCalcRow row = rowAt(slot, 2);
        EXPECT_EQ(row.Tanka, M(c.tanka)) << c.label;
        EXPECT_EQ(row.Genka, M(c.genka)) << c.label;
        EXPECT_EQ(row.Ritu, M(c.ritu)) << c.label;
        EXPECT_EQ(row.Arari, M(c.arari)) << c.label;
        EXPECT_EQ(row.ArariRitu, M(c.arariRitu)) << c.label;
        FreeMituSlot(slot, true);
    }
}

TEST_F(CalcTest, ResidualIsZeroWhenTheEditedRowIsNotOnTheDetailSheet)
{
    // The edited heading is shown on another sheet and has no detail-sheet position: the rows
    // from the start of the detail sheet are scaled, and no residual pass moves them on (a
    // residual of the whole typed amount would raise the price to 1600).
    const int16_t slot = estimate({priced(3, 1234, 1000), blankRow(), headingRow(1, "集計")});
    MituSlot &m = MituSlots(slot);
    {
        // Sets the Cnt0 of the row at position 3 to 0 and the next position field to 1, and stores
        // the typed 4600 directly in the recordset.
        Recordset rs = m.MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE Cnt0 = 3"));
        rs.Edit();
        rs.setField(MituFld::Cnt0, 0);
        rs.setField(MituFld::Cnt0 + 1, 1);
        rs.setField(MituFld::Kingaku, M(4600));
        rs.Update();
    }
    m.SheetNo = 1;
    // Reopens the sheet-1 recordset and puts it on its first row before the simulation.
    ASSERT_TRUE(OpenMituRs(slot, 1));
    m.MituRs[1].MoveFirst();
    Simulation(slot, M(3702), true);
    const MituCalcRow row = rowAt(slot, 1);
    EXPECT_EQ(row.Tanka, M(1530));   // 4600 ÷ 3 at tens, half up
    // Three times 1530 is 4590, so the 10 left over from 4600 is not spread, and the sheet total
    // follows the rows.
    EXPECT_EQ(row.Kingaku, M(4590));
    EXPECT_EQ(m.SumGoukei[0], M(4590));
    EXPECT_TRUE(boxes.isEmpty());
}
