/*
 * Checks the estimate recalculation (CompMitu) and the writing of a heading's totals by position
 * (SetKamokuGoukei). Each test builds an estimate from rows with CalcTest's estimate(), runs the
 * calculation, then reads rows back by position with rowAt. It compares the amounts, budgets,
 * margins and rates of those rows with the slot's SumGoukei totals, and with the panels, timers,
 * refreshes, beeps and message boxes the fixture records. The helpers below only set fields on
 * rows from calcRow, amountRow and detailRow before they are stored.
 */
#include "CalcTesting.h"

namespace {

// Takes the row by value and returns a changed copy, so one row can be used inline in an
// estimate's list.
MituCalcRow withKijun(MituCalcRow r, int16_t kijun)
{
    r.Kijun = kijun;
    return r;
}

// A calc row of kind 2 carrying its own amount; the tests below show a positive 50 read back as
// -50 and a negative -5000 kept as it is.
MituCalcRow nebiki(int16_t level, double kingaku)
{
    MituCalcRow r = calcRow(2, level);
    r.Kingaku = M(kingaku);
    return r;
}

// The rate goes in Kazu: 5 here means 5 % of what stands above the row.
MituCalcRow tax(int16_t level, double rate)
{
    MituCalcRow r = calcRow(3, level);
    r.Kazu = M(rate);
    return r;
}

// The percentage is read from the Kikaku text, and rateClass is kept in CompRituNo; 0 is what the
// tests use for no class.
MituCalcRow overhead(int16_t level, const char *kikaku, int16_t rateClass = 0)
{
    MituCalcRow r = calcRow(4, level);
    r.Kikaku = QString::fromUtf8(kikaku);
    r.CompRituNo = rateClass;
    return r;
}

// A row with no amount of its own whose quantity and first 歩掛り column the labour row sums:
// labourRow(2, 0.5) gives 2 × 0.5 = 1 hour.
MituCalcRow labourRow(double kazu, double kakari0)
{
    MituCalcRow r = amountRow(Currency());
    r.Kazu = M(kazu);
    r.Kakari[0] = M(kakari0);
    return r;
}

} // namespace

TEST_F(CalcTest, HeadingsTotalTheirSections)
{
    const int16_t slot = estimate({headingRow(1, "A"), headingRow(2, "A1"), amountRow(M(100), M(60)), amountRow(M(200), M(140)),
                                   headingRow(2, "A2"), amountRow(M(50)), blankRow(), carryRow()});
    // Ritu is margin over budget and ArariRitu is margin over amount, both in percent. For A: 350
    // - 200 = 150, so 150 / 200 = 75.00 and 150 / 350 = 42.86. A budget of 0 gives a Ritu of 0.
    CompMitu(false);
    struct Case {
        int32_t position;
        double kingaku, yosan, ritu, arariRitu;
    } const cases[] = {{1, 350, 200, 75.00, 42.86}, {2, 300, 200, 50.00, 33.33}, {5, 50, 0, 0, 100.00}};
    for (const Case &c : cases) {
        const MituCalcRow h = rowAt(slot, c.position);
        EXPECT_EQ(h.Kingaku, M(c.kingaku)) << c.position;
        EXPECT_EQ(h.Yosan, M(c.yosan)) << c.position;
        EXPECT_EQ(h.Arari, M(c.kingaku - c.yosan)) << c.position;
        EXPECT_EQ(h.Ritu, M(c.ritu)) << c.position;
        EXPECT_EQ(h.ArariRitu, M(c.arariRitu)) << c.position;
    }
    const MituSlot &m = MituSlots(slot);
    EXPECT_EQ(m.SumGoukei[0], M(350));
    EXPECT_EQ(m.SumGoukei[1], M(200));
    // SumGoukei[2] stays zero here; it holds the tax total, as the tax tests below show.
    EXPECT_EQ(m.SumGoukei[2], Currency());
}

// A heading's totals written by its position: the rates follow from the two amounts, the
// heading's own quantity and price stay, and a position without a row changes nothing.
TEST_F(CalcTest, HeadingTotalsAreWrittenByPosition)
{
    MituCalcRow heading = headingRow(1, "A");
    heading.Kazu = M(3);
    heading.Tanka = M(7);
    const int16_t slot = estimate({heading, amountRow(M(100), M(60)), headingRow(2, "A1")});
    struct Case {
        int32_t position;
        double total, budget, ritu, arariRitu;
    } const cases[] = {{1, 350, 200, 75.00, 42.86}, {1, 50, 0, 0, 100.00}, {3, 0, 40, -100.00, 0}};
    for (const Case &c : cases) {
        SetKamokuGoukei(c.position, M(c.total), M(c.budget));
        const MituCalcRow h = rowAt(slot, c.position);
        EXPECT_EQ(h.Kingaku, M(c.total)) << c.position;
        EXPECT_EQ(h.Yosan, M(c.budget)) << c.position;
        EXPECT_EQ(h.Arari, M(c.total - c.budget)) << c.position;
        EXPECT_EQ(h.Ritu, M(c.ritu)) << c.position;
        EXPECT_EQ(h.ArariRitu, M(c.arariRitu)) << c.position;
    }
    EXPECT_EQ(rowAt(slot, 1).Kazu, M(3));
    EXPECT_EQ(rowAt(slot, 1).Tanka, M(7));
    const auto before = rowsOf(slot);
    // Position 99 holds no row, so the call must change no row and raise no box.
    SetKamokuGoukei(99, M(1), M(1));
    EXPECT_EQ(rowsOf(slot), before);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CalcTest, EmptyEstimateHasZeroTotalsAndPanels)
{
    const int16_t slot = estimate({blankRow(), blankRow()});
    MituSlots(slot).SumGoukei = {M(5), M(6), M(7), M(8)};
    CompMitu(true);
    EXPECT_EQ(MituSlots(slot).SumGoukei[0], Currency());
    EXPECT_EQ(MituSlots(slot).SumGoukei[1], Currency());
    EXPECT_EQ(MituSlots(slot).SumGoukei[2], Currency());
    // The calculation resets only the first three totals; the fourth keeps what was stored before.
    EXPECT_EQ(MituSlots(slot).SumGoukei[3], M(8));
    EXPECT_EQ(panels, (QStringList{"Mitu=見 \\0", "Yosan=実 \\0", "Arari=粗 \\0"}));
}

TEST_F(CalcTest, TotalsRowsAndDiscountsUseRunningSums)
{
    struct Case {
        const char *label;
        std::vector<MituCalcRow> rows;
        int32_t totalAt;
        double total, sum;
    };
    // In the first case, 100 + 200 = 300 less the discount of 50 gives 250 at position 5. In the
    // second, the 70 row follows the discount, so the total at 6 counts only 70, while the
    // estimate sums to 300 - 50 + 70 = 320.
    const std::vector<Case> cases = {
        {"total since the last total",
         {amountRow(M(100)), amountRow(M(200)), withKijun(calcRow(1, 0), -1), nebiki(0, 50), withKijun(calcRow(1, 0), -1)},
         5, 250, 250},
        {"a detail row restarts the running sums",
         {amountRow(M(100)), amountRow(M(200)), withKijun(calcRow(1, 0), -1), nebiki(0, 50), amountRow(M(70)),
          withKijun(calcRow(1, 0), -1)},
         6, 70, 320},
        {"section total without the option",
         {amountRow(M(100)), amountRow(M(200)), calcRow(1, 0), nebiki(0, -5000), calcRow(1, 0)}, 5, -4700, -4700},
    };
    for (const Case &c : cases) {
        const int16_t slot = estimate(c.rows);
        CompMitu(false);
        EXPECT_EQ(rowAt(slot, c.totalAt).Kingaku, M(c.total)) << c.label;
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], M(c.sum)) << c.label;
        FreeMituSlot(slot, true);
    }
    // A discount on its own: the positive 50 turns into -50, and the negative -5000 is not turned
    // positive.
    const int16_t slot = estimate({amountRow(M(100)), nebiki(0, 50), nebiki(0, -5000)});
    CompMitu(false);
    EXPECT_EQ(rowAt(slot, 2).Kingaku, M(-50));
    EXPECT_EQ(rowAt(slot, 3).Kingaku, M(-5000));
}

TEST_F(CalcTest, ConsumptionTaxRoundsInTheTaxMode)
{
    // 5 % of 10010 is 500.5; modes 1 and 2 give 501 and mode 0 gives 500. The tax is counted in
    // SumGoukei[0] and on its own in SumGoukei[2].
    const std::pair<int16_t, double> modes[] = {{1, 501}, {0, 500}, {2, 501}};
    for (const auto &[mode, expected] : modes) {
        Jisya.ZeiMarume = mode;
        Jisya.HasuuMarume = 1 - 1;   // the fraction mode plays no part
        const int16_t slot = estimate({amountRow(M(10010)), tax(0, 5)});
        CompMitu(false);
        EXPECT_EQ(rowAt(slot, 2).Kingaku, M(expected)) << mode;
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], M(10010 + expected)) << mode;
        EXPECT_EQ(MituSlots(slot).SumGoukei[2], M(expected)) << mode;
        FreeMituSlot(slot, true);
    }
}

// "１０％" gives 10 % of 12345 = 1234.5 and " 3" gives 370.35, neither rounded; "A5" yields no
// percentage and an amount of 0. An overhead row has no budget, so its whole amount is margin.
TEST_F(CalcTest, OverheadTakesItsPercentageFromTheSpecificationUnrounded)
{
    struct Case {
        const char *kikaku;
        double kingaku, arariRitu;
    } const cases[] = {{"１０％", 1234.5, 100.00}, {"A5", 0, 0}, {" 3", 370.35, 100.00}};
    for (const Case &c : cases) {
        const int16_t slot = estimate({amountRow(M(12345)), overhead(0, c.kikaku)});
        CompMitu(false);
        const MituCalcRow row = rowAt(slot, 2);
        EXPECT_EQ(row.Kingaku, M(c.kingaku)) << c.kikaku;
        EXPECT_EQ(row.Yosan, Currency()) << c.kikaku;
        EXPECT_EQ(row.Arari, M(c.kingaku)) << c.kikaku;
        EXPECT_EQ(row.Ritu, Currency()) << c.kikaku;
        EXPECT_EQ(row.ArariRitu, M(c.arariRitu)) << c.kikaku;
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], M(12345 + c.kingaku)) << c.kikaku;
        FreeMituSlot(slot, true);
    }
}

TEST_F(CalcTest, OverheadOfARateClassCountsOnlyItsMarkedRows)
{
    MituCalcRow marked = amountRow(M(1000));
    marked.RituKubun[1] = true;
    MituCalcRow markedNotAdded = amountRow(M(500));
    markedNotAdded.RituKubun[1] = true;
    // CompAdd 1 keeps this row out of both the rate-class base and the estimate total.
    markedNotAdded.CompAdd = 1;
    MituCalcRow otherClass = amountRow(M(300));
    otherClass.RituKubun[0] = true;
    const int16_t slot = estimate({marked, markedNotAdded, otherClass, overhead(0, "10", 2)});
    CompMitu(false);
    EXPECT_EQ(rowAt(slot, 4).Kingaku, M(100));
    // Class 2 matches RituKubun[1], so only the 1000 row counts: 10 % gives 100. The total is 1000
    // + 300 + 100 = 1400, without the 500 row.
    EXPECT_EQ(MituSlots(slot).SumGoukei[0], M(1400));
}

TEST_F(CalcTest, LabourRowSumsTheHoursOfTheRowsAbove)
{
    MituCalcRow labour = calcRow(5, 0);
    labour.Tanka = M(20000);
    labour.Genka = M(15000);
    labour.Kakari[3] = M(9);
    // Hours 2 × 0.5 + 4 × 0.25 = 2, so Kazu and Kakari[0] become 2. Then 2 × 20000 = 40000, 2 ×
    // 15000 = 30000, and the margin of 10000 gives 33.33 % and 25.00 %.
    const int16_t slot = estimate({labourRow(2, 0.5), labourRow(4, 0.25), labour});
    CompMitu(false);
    const MituCalcRow row = rowAt(slot, 3);
    EXPECT_EQ(row.Kazu, M(2));
    EXPECT_EQ(row.Kakari[0], M(2));
    // Every other 歩掛り column is cleared, including the 9 set in Kakari[3].
    for (int j = 1; j < 10; ++j)
        EXPECT_EQ(row.Kakari[std::size_t(j)], Currency()) << j;
    EXPECT_EQ(row.Kingaku, M(40000));
    EXPECT_EQ(row.Yosan, M(30000));
    EXPECT_EQ(row.Arari, M(10000));
    EXPECT_EQ(row.Ritu, M(33.33));
    EXPECT_EQ(row.ArariRitu, M(25.00));
}

TEST_F(CalcTest, LabourRowWithThePriceBasisSetKeepsItsOwnQuantityAndLabour)
{
    // Only a row with Kijun 0 counts the hours above it (2 × 0.5 = 1); one with Kijun set keeps
    // its own 数量 and 歩掛 columns, and its amounts follow its own 見積金額 and 実行金額.
    struct Case {
        int16_t kijun;
        // With Kijun 0 the row computes 1 hour × 100 = 100 and × 75 = 75. With Kijun -1 or 1 it
        // keeps 900 and 600 and rates its margin of 300 at 50.00 % and 33.33 %.
        double kazu, kakari0, kakari3, kingaku, yosan, arari, ritu, arariRitu;
    } const cases[] = {
        {0, 1, 1, 0, 100, 75, 25, 33.33, 25.00},
        {-1, 9, 9, 2, 900, 600, 300, 50.00, 33.33},
        {1, 9, 9, 2, 900, 600, 300, 50.00, 33.33},
    };
    for (const Case &c : cases) {
        MituCalcRow labour = withKijun(calcRow(5, 0), c.kijun);
        labour.Tanka = M(100);
        labour.Genka = M(75);
        labour.Kazu = M(9);
        labour.Kakari[0] = M(9);
        labour.Kakari[3] = M(2);
        labour.Kingaku = M(900);
        labour.Yosan = M(600);
        const int16_t slot = estimate({labourRow(2, 0.5), labour});
        CompMitu(false);
        const MituCalcRow row = rowAt(slot, 2);
        EXPECT_EQ(row.Kazu, M(c.kazu)) << c.kijun;
        EXPECT_EQ(row.Kakari[0], M(c.kakari0)) << c.kijun;
        EXPECT_EQ(row.Kakari[3], M(c.kakari3)) << c.kijun;
        EXPECT_EQ(row.Kingaku, M(c.kingaku)) << c.kijun;
        EXPECT_EQ(row.Yosan, M(c.yosan)) << c.kijun;
        EXPECT_EQ(row.Arari, M(c.arari)) << c.kijun;
        EXPECT_EQ(row.Ritu, M(c.ritu)) << c.kijun;
        EXPECT_EQ(row.ArariRitu, M(c.arariRitu)) << c.kijun;
        EXPECT_EQ(row.Kijun, c.kijun);
        FreeMituSlot(slot, true);
    }
}

TEST_F(CalcTest, MixedEstimateWithRowFormulas)
{
    MituCalcRow r2 = detailRow(M(2), M(500), M(400));
    r2.CompAdd = 1;
    MituCalcRow r3 = detailRow(M(1.5), M(2000), M(1500));
    r3.RituKubun[1] = true;
    // Row 3 gives 3 × 1234 = 3702 and row 4 gives 2 × 500 = 1000. Row 5 gives 1.5 × 2000 = 3000,
    // and its class-2 mark makes the 5 % overhead 150. Heading M totals 3702 + 3000 = 6702,
    // leaving out row 4's CompAdd 1, and the total at 7 adds the overhead: 6852. 8 % of 6852 is
    // 548.16, stored as 548.
    const int16_t slot = estimate({headingRow(1, "A"), headingRow(2, "M"), detailRow(M(3), M(1234), M(1000)), r2, r3,
                                   overhead(1, "5", 2), calcRow(1, 1), tax(0, 8)});
    CompMitu(true);
    struct Case {
        int32_t position;
        double kingaku, yosan, ritu, arariRitu;
    } const cases[] = {{3, 3702, 3000, 23.40, 18.96}, {4, 1000, 800, 25.00, 20.00}, {5, 3000, 2250, 33.33, 25.00},
                       {6, 150, 0, 0, 100.00},        {2, 6702, 5250, 27.66, 21.67}, {7, 6852, 5250, 30.51, 23.38},
                       {8, 548, 0, 0, 0},             {1, 6852, 5250, 30.51, 23.38}};
    for (const Case &c : cases) {
        const MituCalcRow row = rowAt(slot, c.position);
        EXPECT_EQ(row.Kingaku, M(c.kingaku)) << c.position;
        EXPECT_EQ(row.Yosan, M(c.yosan)) << c.position;
        EXPECT_EQ(row.Ritu, M(c.ritu)) << c.position;
        EXPECT_EQ(row.ArariRitu, M(c.arariRitu)) << c.position;
    }
    EXPECT_EQ(rowAt(slot, 7).Arari, M(1602));
    const MituSlot &m = MituSlots(slot);
    // 6852 + 548 = 7400. The budget 5250 is 3000 + 2250, and the margin panel shows 7400 - 5250 =
    // 2150.
    EXPECT_EQ(m.SumGoukei[0], M(7400));
    EXPECT_EQ(m.SumGoukei[1], M(5250));
    EXPECT_EQ(m.SumGoukei[2], M(548));
    EXPECT_EQ(panels.mid(panels.size() - 3), (QStringList{"Mitu=見 \\7,400", "Yosan=実 \\5,250", "Arari=粗 \\2,150"}));
}

TEST_F(CalcTest, ATotalRowClosesDeeperHeadingsButNotItsOwn)
{
    const int16_t slot = estimate({headingRow(2, "M"), headingRow(3, "S"), amountRow(M(100)), calcRow(1, 2),
                                   amountRow(M(10)), calcRow(1, 2)});
    CompMitu(false);
    EXPECT_EQ(rowAt(slot, 2).Kingaku, M(100));
    // The first total closes heading S at 100. The second counts from heading M: 100 + 10 = 110,
    // which heading M also gets.
    EXPECT_EQ(rowAt(slot, 4).Kingaku, M(100));
    EXPECT_EQ(rowAt(slot, 6).Kingaku, M(110));
    EXPECT_EQ(rowAt(slot, 1).Kingaku, M(110));
}

TEST_F(CalcTest, RecalculationEndsByTimerOrRefreshAsTheSettingsSay)
{
    struct Case {
        int16_t timing, lag;
        // Timing 1 with a lag of 15 and timing 2 end with a timer; timing 1 with no lag and timing
        // 0 end with a refresh.
        int timers, refreshes;
    } const cases[] = {{1, 15, 1, 0}, {1, 0, 0, 1}, {0, 15, 0, 1}, {2, 15, 1, 0}};
    const int16_t slot = estimate({amountRow(M(1))});
    for (const Case &c : cases) {
        Kankyo.KeisanTiming = c.timing;
        Kankyo.KeisanLag = c.lag;
        timers = refreshes = 0;
        CompMitu(slot, false);
        EXPECT_EQ(timers, c.timers) << c.timing << "/" << c.lag;
        EXPECT_EQ(refreshes, c.refreshes) << c.timing << "/" << c.lag;
    }
}

TEST_F(CalcTest, ABadRateClassIsReportedAndLeavingKeepsTheTotals)
{
    struct Case {
        int answerButton;
        double sumAfter;
        // Rate class 7 draws one box. Abort leaves the stored 999 and the heading's 1; Ignore
        // finishes the pass with 100.
        double headingAfter;
    } const cases[] = {{Vb::Abort, 999, 1}, {Vb::Ignore, 100, 100}};
    for (const Case &c : cases) {
        answer = c.answerButton;
        boxes.clear();
        MituCalcRow header = headingRow(1, "A");
        header.Kingaku = M(1);
        const int16_t slot = estimate({header, amountRow(M(100)), overhead(1, "10", 7)});
        MituSlots(slot).SumGoukei[0] = M(999);
        CompMitu(false);
        EXPECT_EQ(boxes.size(), 1);
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], M(c.sumAfter));
        EXPECT_EQ(rowAt(slot, 1).Kingaku, M(c.headingAfter));
        FreeMituSlot(slot, true);
    }
}

TEST_F(CalcTest, RecalculationNeverChangesQuantityOrCostOfMaterialRows)
{
    const MituCalcRow material = detailRow(M(2.345), M(1000), M(777.7));
    const int16_t slot = estimate({headingRow(1, "A"), material, calcRow(1, 1)});
    CompMitu(true);
    const MituCalcRow after = rowAt(slot, 2);
    EXPECT_EQ(after.Kazu, material.Kazu);
    EXPECT_EQ(after.Genka, material.Genka);
    // Kazu and Genka come back unchanged, while the amount 2.345 × 1000 is stored as 2350.
    EXPECT_EQ(after.Kingaku, M(2350));
}

TEST_F(CalcTest, EachPassFormulaThatMeetsAnEmptyFieldBeepsOnce)
{
    // The row's own amounts are two formulas, the labour sums one per 歩掛り column, the tax and
    // the 歩掛り amounts one each; an empty field reads as 0.
    MituCalcRow labour = calcRow(5, 0);
    labour.Tanka = M(100);
    labour.Genka = M(50);
    MituCalcRow first = detailRow(M(1), M(1000), M(500));
    first.Kingaku = M(1000);
    first.Yosan = M(500);
    struct Case {
        const char *label;
        MituCalcRow row;
        std::vector<int> empty;
        bool allRows;
        int beeps;
        double total;
    } const cases[] = {
        {"nothing empty", amountRow(M(300), M(200)), {}, false, 0, 1300},
        {"own amount", amountRow(M(300), M(200)), {MituFld::Kingaku}, false, 1, 1000},
        {"own amount and budget", amountRow(M(300), M(200)), {MituFld::Kingaku, MituFld::Yosan}, false, 2, 1000},
        {"quantity in every labour column", amountRow(M(300), M(200)), {MituFld::Kazu}, false, 10, 1300},
        {"one labour column", amountRow(M(300), M(200)), {MituFld::Kakari0 + 4}, false, 1, 1300},
        {"quantity with the row formulas", detailRow(M(3), M(100), M(50)), {MituFld::Kazu}, true, 11, 1000},
        {"amount the row formulas write", detailRow(M(3), M(100), M(50)), {MituFld::Kingaku}, true, 0, 1300},
        {"tax rate", tax(0, 10), {MituFld::Kazu}, false, 11, 1000},
        {"labour price", labour, {MituFld::Tanka}, false, 1, 1000},
    };
    // Each case empties fields of the row at position 2 only. Emptying Kazu costs one beep per 歩掛り
    // column, 10 in all, and the row formulas add one more for 11. The tax rate's case also gives
    // 11 with a total of 1000, because an empty rate reads as 0.
    for (const Case &c : cases) {
        const int16_t slot = estimate({first, c.row, blankRow()});
        emptyFields(slot, 2, c.empty);
        beeps = 0;
        CompMitu(c.allRows);
        EXPECT_EQ(beeps, c.beeps) << c.label;
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], M(c.total)) << c.label;
        FreeMituSlot(slot, true);
    }
    EXPECT_TRUE(boxes.isEmpty());
}
