// Finding the enclosing headings, writing calculation rows, and rounding unit prices.
#include "CalcTesting.h"

#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/mdlMarume.h"

namespace {
MituCalcRow nebiki(int16_t level, double kingaku)
{
    MituCalcRow r = calcRow(2, level);
    r.Kingaku = M(kingaku);
    return r;
}
} // namespace

// Each case builds an estimate, puts the cursor on its last row and asks GetOyaKamoku for the
// level a row of the given kind would take. Rows are counted from 1, so the last row is the
// trailing blank one. The call must also leave the names and row numbers of the headings above the
// cursor in OyaKamokuName and OyaKamokuCnt, indexed by level 0 to 3.
TEST_F(CalcTest, EnclosingHeadingsAndProposedLevel)
{
    // Slot 0 of names and positions belongs to the whole-estimate row at level 0. The
    // whole-estimate case records its row number 1 there but leaves its name empty.
    struct Case {
        const char *label;
        std::vector<MituCalcRow> rows;
        int16_t kind;
        int16_t level;
        std::array<QString, 4> names;
        std::array<int32_t, 4> positions;
    };
    // In the first case the level-3 heading C at row 3 is dropped, because the level-2 heading B
    // at row 5 comes after it; so the positions read 0, A at 1, B at 5, 0. The second and third
    // cases differ only in the kind. After a level-3 total (calcRow(1, 3)), a total (kind 1) is
    // offered level 2 and a discount (kind 2) level 3. With no heading above the cursor, the
    // proposal is 0.
    const std::vector<Case> cases = {
        {"an earlier 小科目 is not an ancestor",
         {headingRow(1, "A"), headingRow(2, "X"), headingRow(3, "C"), amountRow(M(1)), headingRow(2, "B"), amountRow(M(1)), blankRow()},
         1, 2, {"", "A", "B", ""}, {0, 1, 5, 0}},
        {"total below a level-3 total",
         {headingRow(1, " A"), headingRow(2, "B"), headingRow(3, "C"), amountRow(M(1)), calcRow(1, 3), blankRow()},
         1, 2, {"", " A", "B", "C"}, {0, 1, 2, 3}},
        {"discount below a level-3 total",
         {headingRow(1, " A"), headingRow(2, "B"), headingRow(3, "C"), amountRow(M(1)), calcRow(1, 3), blankRow()},
         2, 3, {"", " A", "B", "C"}, {0, 1, 2, 3}},
        {"first row", {blankRow(), blankRow()}, 1, 0, {"", "", "", ""}, {0, 0, 0, 0}},
        {"whole-estimate row", {headingRow(0, "全体"), amountRow(M(1)), blankRow()}, 1, 0, {"", "", "", ""}, {1, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const int16_t slot = estimate(c.rows);
        moveTo(slot, int32_t(c.rows.size()));
        EXPECT_EQ(GetOyaKamoku(c.kind), c.level) << c.label;
        EXPECT_EQ(OyaKamokuName, c.names) << c.label;
        EXPECT_EQ(OyaKamokuCnt, c.positions) << c.label;
        // Freed so that each case starts from its own estimate and the last check finds none.
        FreeMituSlot(slot, true);
    }
    EXPECT_EQ(GetOyaKamoku(1), 0);   // no estimate at all
}

// SetKeisanRow writes the calculation row under the cursor. Its name, 規格, quantity, unit, rate
// classes and Kijun follow the kind's options in Kankyo and the heading names GetOyaKamoku
// collected. Yosan and Ritu are expected cleared and Kingaku untouched.
TEST_F(CalcTest, CalculationRowTakesTextsAndParametersOfItsKind)
{
    struct Options {
        bool update, kamoku, kikaku, kaisi;
    };
    struct Case {
        const char *label;
        int16_t kind, level;
        const char *word;
        int16_t line, column;
        const char *rate;
        Options options;
        const char *nameBefore;
        const char *name;
        const char *kikaku;
        double kazu;
        const char *tani;
        std::array<bool, 5> rituKubun;
        double tanka;
        int16_t kijun;
    };
    // Overhead with Kamoku on joins heading and word into 基礎工事諸経費 over the old name, and puts its
    // rate 5 in 規格 with quantity 1 and unit 式. A name of only spaces counts as empty, so the split
    // case writes the heading to 名称 and the word to 規格. A real name such as 自前 is kept.
    const Case cases[] = {
        {"overhead with heading name", 4, 1, "諸経費", 3, -1, "5", {false, true, false, false}, "古い名称",
         "基礎工事諸経費", "5", 1, "式", {false, false, true, false, false}, 0, 0},
        {"tax word into the 規格 text", 3, 0, "消費税", -1, -1, "", {true, false, true, false}, "", "", "消費税", -1,
         "％", {true, false, false, false, false}, 0, 0},
        {"total at level 0 has no heading name", 1, 0, "合計", -1, -1, "", {true, true, false, true}, "", "合計", "規格",
         7, "個", {true, false, false, false, false}, 0, -1},
        {"filled name is kept", 2, 1, "値引き", -1, -1, "", {true, true, true, false}, "自前", "自前", "規格", 7, "個",
         {true, false, false, false, false}, 0, 0},
        {"heading and word split", 2, 1, "値引き", -1, -1, "", {true, true, true, false}, "  ", "基礎工事", "値引き", 7, "個",
         {true, false, false, false, false}, 0, 0},
        {"labour keeps its prices", 5, 1, "労務費", 0, 4, "", {true, false, false, false}, "", "労務費", "規格", 7, "個",
         {false, false, false, false, false}, 1234, 0},
    };
    for (const Case &c : cases) {
        // The per-kind options are arrays counted from 0, so kind 4 uses index 3.
        const std::size_t k = std::size_t(c.kind - 1);
        Kankyo.Update[k] = c.options.update;
        Kankyo.Kamoku[k] = c.options.kamoku;
        Kankyo.Kikaku[k] = c.options.kikaku;
        Kankyo.Kaisi[k] = c.options.kaisi;
        // Timing 2 leaves the amount alone (see the next test), which is why Kingaku can still be
        // expected to equal the 999 set below.
        Kankyo.KeisanTiming = 2;
        MituCalcRow target = detailRow(M(7), M(1234), M(1000));
        target.Name = QString::fromUtf8(c.nameBefore);
        target.Kikaku = QStringLiteral("規格");
        target.Tani = QStringLiteral("個");
        target.Kingaku = M(999);
        target.Yosan = M(5);
        target.Ritu = M(3);
        target.RituKubun[0] = true;
        // Rows: heading 基礎工事 (1), an amount (2), the target (3), a page-carry row (4) and a blank
        // (5).
        const int16_t slot = estimate({headingRow(1, "基礎工事"), amountRow(M(1)), target, carryRow(), blankRow()});
        moveTo(slot, 3);
        // Fills OyaKamokuName, which supplies the heading name 基礎工事 used by the overhead and split
        // cases.
        GetOyaKamoku(c.kind);
        KeisanKind = c.kind;
        SetKeisanRow(c.level, QString::fromUtf8(c.word), c.line, c.column, QString::fromUtf8(c.rate));
        const MituCalcRow row = rowAt(slot, 3);
        EXPECT_EQ(row.Name, QString::fromUtf8(c.name)) << c.label;
        EXPECT_EQ(row.Kikaku, QString::fromUtf8(c.kikaku)) << c.label;
        // A negative expected quantity marks the tax case. Its quantity must be the tax rate for
        // the estimate's year and month instead of the target's 7.
        const Currency kazu = c.kazu < 0 ? GetZeiRitu(MituSlots(slot).Nen, MituSlots(slot).Tuki) : M(c.kazu);
        EXPECT_EQ(row.Kazu, kazu) << c.label;
        EXPECT_EQ(row.Tani, QString::fromUtf8(c.tani)) << c.label;
        EXPECT_EQ(row.RituKubun, c.rituKubun) << c.label;
        EXPECT_EQ(row.Kubun, c.level) << c.label;
        EXPECT_EQ(row.KeisanKbn, c.kind) << c.label;
        EXPECT_EQ(row.Kijun, c.kijun) << c.label;
        EXPECT_EQ(row.Tanka, M(c.tanka)) << c.label;
        EXPECT_EQ(row.Yosan, Currency()) << c.label;
        EXPECT_EQ(row.Ritu, Currency()) << c.label;
        EXPECT_EQ(row.Kingaku, M(999)) << c.label;
        EXPECT_EQ(RowLong(MituSlots(slot).MituRs[0], MituFld::Cnt0), 5) << c.label;   // past the page-carry row
        FreeMituSlot(slot, true);
    }
}

// With timing 0 or 1, writing a tax row recalculates at once. The 1000 above, taken at a rate r
// read as a percent, gives 1000 × r / 100 = 10 × r, rounded half up in the Kingaku column. With
// timing 2 the amount stays empty.
TEST_F(CalcTest, WritingACalculationRowRecalculatesUnlessOnlyOnRequest)
{
    for (const int16_t timing : {int16_t(0), int16_t(1), int16_t(2)}) {
        Kankyo.KeisanTiming = timing;
        const int16_t slot = estimate({amountRow(M(1000)), blankRow(), blankRow()});
        moveTo(slot, 2);
        KeisanKind = 3;
        SetKeisanRow(0, QStringLiteral("消費税"), -1, -1, QString());
        const Currency rate = GetZeiRitu(MituSlots(slot).Nen, MituSlots(slot).Tuki);
        const Currency expected = timing == 2 ? Currency() : ColRound(MoneyOf(10.0 * rate.toDouble()), MituCol::Kingaku, 1);
        EXPECT_EQ(rowAt(slot, 2).Kingaku, expected) << timing;
        // Cnt0 of the first record equals the row count, unchanged by writing the row.
        EXPECT_EQ(RowLong(MituSlots(slot).MituRs[0], MituFld::Cnt0), 3);
        FreeMituSlot(slot, true);
    }
}

// MarumeTanka(2, ...) rounds the unit prices of the level-2 section around the cursor, from
// heading B down to the next level-2 heading D. It uses the default position text and mode 1, half
// up.
TEST_F(CalcTest, UnitPriceRoundingStaysInsideTheChosenSection)
{
    // Quantity 2, price 1234.4, cost 1000. Four integer digits pick position 1, so the price
    // becomes 1230. Then Kingaku is 2 × 1230 = 2460 and the markup 1230 / 1000 gives 23.00. The
    // profit is 2460 − 2000 = 460, and 460 / 2460 = 18.699… gives 18.70.
    MituCalcRow rounded = detailRow(M(2), M(1234.4), M(1000));
    rounded.Yosan = M(1);
    const int16_t slot = estimate({headingRow(1, "A"), headingRow(2, "B"), rounded, headingRow(3, "C"),
                                   detailRow(M(1), M(56789), Currency()), nebiki(2, 1234.4), calcRow(9, 4),
                                   headingRow(2, "D"), detailRow(M(1), M(45.5), Currency()), blankRow()});
    // Row 5 is the detail under level-3 heading C. The heading rows this call records are where
    // the section to round begins.
    moveTo(slot, 5);
    ASSERT_EQ(GetOyaKamoku(1), 3);
    MarumeTanka(2, MarumePositions(DefaultMarumePicks()), 1);
    const MituCalcRow row = rowAt(slot, 3);
    EXPECT_EQ(row.Tanka, M(1230));
    EXPECT_EQ(row.Ritu, M(23.00));
    EXPECT_EQ(row.Kingaku, M(2460));
    EXPECT_EQ(row.Arari, M(460));
    EXPECT_EQ(row.ArariRitu, M(18.70));
    EXPECT_EQ(row.Yosan, M(1));   // not rewritten
    EXPECT_EQ(rowAt(slot, 5).Tanka, M(56800));       // under a deeper heading
    EXPECT_EQ(rowAt(slot, 6).Kingaku, M(-1234.4));   // a 値引き row keeps its amount
    EXPECT_EQ(rowAt(slot, 9).Tanka, M(45.5));        // after the next 中科目
    // Row 2 is heading B, whose amount is the sum of its section after rounding.
    EXPECT_EQ(rowAt(slot, 2).Kingaku, M(2460 + 56800 - 1234.4));   // recalculated
}

TEST_F(CalcTest, UnitPriceRoundingUpAndItsRatesAreExact)
{
    // Rounding up takes the next multiple even a ten-thousandth above one; the rates take
    // 100 × the amount first, which decides the ties at 2,000,099 on 2,000,000 and 99 on 2,000,000.
    const std::array<int, MarumeListCount> none{0, 0, 0, 0, 0, 0, 0};
    // Each case rounds one detail row over the whole estimate, using mode 0 to cut, 1 for half up
    // and 2 to round up. With no picks every price rounds at units, so 5.0001 goes up to 6. That
    // gives a markup of 6 / 4 − 1 = 50.00 and a profit of 2 / 6 = 33.33.
    struct Case {
        const char *label;
        double tanka, genka;
        // Picks {0, 1, 2, 2, 2, 3, 3} give four-digit prices position 2, so 1200.0001 goes up to
        // 1300 instead of 1210.
        std::array<int, MarumeListCount> picks;
        int16_t mode;
        double tankaAfter, ritu, kingaku, arari, arariRitu;
    } const cases[] = {
        {"up at tens", 1200.0001, 1000, DefaultMarumePicks(), 2, 1210, 21.00, 1210, 210, 17.36},
        {"up at hundreds", 1200.0001, 1000, {0, 1, 2, 2, 2, 3, 3}, 2, 1300, 30.00, 1300, 300, 23.08},
        {"cut at tens", 1200.0001, 1000, DefaultMarumePicks(), 0, 1200, 20.00, 1200, 200, 16.67},
        {"up to a whole unit", 5.0001, 4, none, 2, 6, 50.00, 6, 2, 33.33},
        {"markup just below the half", 2000099, 2000000, none, 1, 2000099, 0.00, 2000099, 99, 0.00},
        {"profit just at the half", 2000000, 1999901, none, 1, 2000000, 0.01, 2000000, 99, 0.01},
    };
    for (const Case &c : cases) {
        const int16_t slot = estimate({headingRow(1, "A"), detailRow(M(1), M(c.tanka), M(c.genka)), blankRow()});
        OyaKamokuCnt = {};   // 全体 starts at the first row
        // Level 0 makes the section the whole estimate.
        MarumeTanka(0, MarumePositions(c.picks), c.mode);
        const MituCalcRow row = rowAt(slot, 2);
        EXPECT_EQ(row.Tanka, M(c.tankaAfter)) << c.label;
        EXPECT_EQ(row.Ritu, M(c.ritu)) << c.label;
        EXPECT_EQ(row.Kingaku, M(c.kingaku)) << c.label;
        EXPECT_EQ(row.Arari, M(c.arari)) << c.label;
        EXPECT_EQ(row.ArariRitu, M(c.arariRitu)) << c.label;
        FreeMituSlot(slot, true);
    }
}
