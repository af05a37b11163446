// What a typed value sets off after the grid has stored it in the current row.
#include "CalcTesting.h"

#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/MituCellRules.h"
#include "estimate/calc/MituEditDispatch.h"

#include <algorithm>

namespace {

// Starts from blankRow() and sets 数量 and 単価 as the grid would after typing. The first case expects
// 区分 4 afterwards, so typing turns this row into a material row.
MituCalcRow blankTyped(double kazu, double tanka)
{
    MituCalcRow r = blankRow();
    r.Kazu = M(kazu);
    r.Tanka = M(tanka);
    return r;
}

// Returns a copy with only the rate set, so the dispatch has to derive price and amount from it
// and the row's 原価.
MituCalcRow withRitu(MituCalcRow r, double ritu)
{
    r.Ritu = M(ritu);
    return r;
}

// Returns a copy with only the amount set, so the dispatch has to derive the price from it and the
// row's 数量.
MituCalcRow withKingaku(MituCalcRow r, double kingaku)
{
    r.Kingaku = M(kingaku);
    return r;
}

// The 1 matches no formula of the row it is used on (3 × 1234 would be 3702), so seeing 1
// afterwards shows nothing recomputed.
MituCalcRow withBikou(MituCalcRow r)
{
    r.Kingaku = M(1);   // stale: a text column must not recompute it
    return r;
}

} // namespace

// Each case builds the row the grid has just stored the typed value into, followed by a blank row.
// It dispatches on one column and checks the row's kind, 基準, price, amount and rate, plus the
// estimate total.
TEST_F(CalcTest, TypedValueOfAMaterialRowRunsItsDerivationAndRowFormulas)
{
    struct Case {
        const char *label;
        MituCalcRow row;
        int16_t column;
        MituEditEffect effect;
        int16_t kubun;
        double tanka, kingaku, ritu;
        // The text-column case expects 0 because a Nothing effect leaves the total uncomputed.
        double total;   // SumGoukei(0) after the dispatch
    };
    // Worked numbers: 3 × 1234 = 3702; a rate of 25 on 原価 1000 with 数量 1 gives 1000 × 1.25 = 1250;
    // an amount of 1000 over 数量 3 gives a price of 333, and 3 × 333 makes the amount 999; the
    // labour-rate column still gives 2 × 100 = 200.
    const Case cases[] = {
        {"first value of a blank row", blankTyped(3, 1234), MituCol::Tanka, MituEditEffect::RowFormulas, 4, 1234, 3702, 0,
         3702},
        {"typed rate drives the price", withRitu(detailRow(M(1), M(0), M(1000)), 25), MituCol::Ritu,
         MituEditEffect::RowFormulas, 4, 1250, 1250, 25, 1250},
        {"typed amount gives the price", withKingaku(detailRow(M(3), M(0), M(0)), 1000), MituCol::Kingaku,
         MituEditEffect::RowFormulas, 4, 333, 999, 0, 999},
        {"a text column computes nothing", withBikou(detailRow(M(3), M(1234), M(1000))), MituCol::Bikou,
         MituEditEffect::Nothing, 4, 1234, 1, 0, 0},
        {"labour rate column", detailRow(M(2), M(100), M(0)), int16_t(MituCol::Kakari0 + 9), MituEditEffect::RowFormulas, 4,
         100, 200, 0, 200},
    };
    for (const Case &c : cases) {
        // Timing 0 makes the row formulas also recalculate the whole estimate at once, which is
        // why the total equals the row's amount in every computing case.
        Kankyo.KeisanTiming = 0;
        const int16_t slot = estimate({c.row, blankRow()});
        // The two trailing zeros matter only for typed heading totals; every other test passes
        // zeros too.
        EXPECT_EQ(AfterMituEdit(slot, c.column, M(0), M(0)), c.effect) << c.label;
        // Position 1 is the edited row; the blank second row only gives the estimate a following
        // row.
        const MituCalcRow row = rowAt(slot, 1);
        EXPECT_EQ(row.Kubun, c.kubun) << c.label;
        EXPECT_EQ(row.Kijun, 0) << c.label;
        EXPECT_EQ(row.Tanka, M(c.tanka)) << c.label;
        EXPECT_EQ(row.Kingaku, M(c.kingaku)) << c.label;
        EXPECT_EQ(row.Ritu, M(c.ritu)) << c.label;
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], M(c.total)) << c.label;
        // Freeing the slot each pass keeps one case's rows and totals from reaching the next.
        FreeMituSlot(slot, true);
    }
}

TEST_F(CalcTest, RowFormulasRecalculateTheEstimateAsTheTimingSays)
{
    struct Case {
        int16_t timing;
        double total;
        int16_t keisanFlg;
        int timers;
    } const cases[] = {{0, 3702, 0, 0}, {1, 0, -1, 1}, {2, 0, 0, 0}};
    for (const Case &c : cases) {
        Kankyo.KeisanTiming = c.timing;
        Kankyo.KeisanLag = 0;
        // The fixture's timer counter is cleared so each case counts only the timers this dispatch
        // starts.
        timers = 0;
        const int16_t slot = estimate({detailRow(M(3), M(1234), M(1000))});
        // 数量 is the edited column, but the row already holds 3 and 1234, so the expected amount is
        // 3 × 1234 = 3702.
        AfterMituEdit(slot, MituCol::Kazu, M(0), M(0));
        EXPECT_EQ(rowAt(slot, 1).Kingaku, M(3702)) << c.timing;   // the row itself always
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], M(c.total)) << c.timing;
        EXPECT_EQ(MituSlots(slot).KeisanFlg, c.keisanFlg) << c.timing;
        EXPECT_EQ(timers, c.timers) << c.timing;
        FreeMituSlot(slot, true);
    }
}

// Code entry leaves the copied row with its 数量 1 and prices but no amounts: a material row takes
// its row formulas, and any copied row the recalculation by the timing.
TEST_F(CalcTest, ARowCopiedByCodeEntryIsRecalculatedAsAfterATypedQuantity)
{
    // A heading with 数量 1 recalculates to the 200 of the amount row that follows it. With timing 1
    // or 2 its amount stays 0 because only the recalculation fills it.
    MituCalcRow folder = headingRow(1, QStringLiteral("電気"));
    folder.Kazu = M(1);
    struct Case {
        const char *label;
        MituCalcRow copied;
        int16_t timing;
        MituEditEffect effect;
        double kingaku;   // of the copied row
        double total;
        int16_t keisanFlg;
        int timers;
    };
    // Material at once: 1 × 1500 = 1500 for the row, plus the 200 row below gives a total of 1700.
    // A folder reports Recalculated rather than RowFormulas, because it has no row formulas of its
    // own.
    const Case cases[] = {
        {"material, at once", detailRow(M(1), M(1500), M(1000)), 0, MituEditEffect::RowFormulas, 1500, 1700, 0, 0},
        {"material, after the lag", detailRow(M(1), M(1500), M(1000)), 1, MituEditEffect::RowFormulas, 1500, 0, -1, 1},
        {"material, on request", detailRow(M(1), M(1500), M(1000)), 2, MituEditEffect::RowFormulas, 1500, 0, 0, 0},
        {"folder, at once", folder, 0, MituEditEffect::Recalculated, 200, 200, 0, 0},
        {"folder, after the lag", folder, 1, MituEditEffect::Recalculated, 0, 0, -1, 1},
        {"folder, on request", folder, 2, MituEditEffect::Recalculated, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Kankyo.KeisanTiming = c.timing;
        timers = 0;
        const int16_t slot = estimate({c.copied, amountRow(M(200))});
        // AfterCodeEntry takes only the slot and acts on the estimate's current row, here the
        // first.
        EXPECT_EQ(AfterCodeEntry(slot), c.effect) << c.label;
        EXPECT_EQ(rowAt(slot, 1).Kingaku, M(c.kingaku)) << c.label;
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], M(c.total)) << c.label;
        EXPECT_EQ(MituSlots(slot).KeisanFlg, c.keisanFlg) << c.label;
        EXPECT_EQ(timers, c.timers) << c.label;
        FreeMituSlot(slot, true);
    }
}

TEST_F(CalcTest, TypedTotalOfAHeadingIsSpreadOverItsSection)
{
    struct Case {
        const char *label;
        int16_t kind;   // 0 heading, 6 その他 row at a heading level
        int16_t column;
        MituCalcRow typed;
        double tanka;   // of the only material row after the dispatch
        double total;   // an その他 row keeps its own typed amount beside its section
    };
    // The 掛け率 case types an 実行金額 (Yosan) of 500 together with a rate of 100.
    MituCalcRow ritu;
    ritu.Yosan = M(500);
    ritu.Ritu = M(100);   // 500 × 200 / 100 = 1000
    MituCalcRow kingaku;
    kingaku.Kingaku = M(300);
    // 変更率 50 on an amount of 200 spreads 200 × 1.5 = 300 over the section.
    MituCalcRow henkou;
    henkou.Kingaku = M(200);
    henkou.Henkou = M(50);
    const Case cases[] = {
        {"見積金額", 0, MituCol::Kingaku, kingaku, 300, 300},
        {"掛け率 from 実行金額", 0, MituCol::Ritu, ritu, 1000, 1000},
        {"変更率", 0, MituCol::Henkou, henkou, 300, 300},
        {"その他 row at heading level", 6, MituCol::Kingaku, kingaku, 300, 600},
    };
    for (const Case &c : cases) {
        Kankyo.KeisanTiming = 2;   // a simulation recalculates whatever the timing says
        MituCalcRow heading = headingRow(1, "H");
        heading.KeisanKbn = c.kind;
        // The section is one material row with 数量 1, 単価 200 and 原価 100, so its amount 200 and cost
        // 100 are what the typed totals are measured against.
        const int16_t slot = estimate({heading, detailRow(M(1), M(200), M(100)), blankRow()});
        // Computing the estimate first gives the heading its section totals before the typed
        // values replace them.
        CompMitu(true);
        // Only the four listed fields of `typed` are copied into row 1, the heading; its other
        // fields keep their computed values.
        typeInto(slot, 1, {MituFld::Kingaku, MituFld::Yosan, MituFld::Ritu, MituFld::Henkou}, c.typed);
        // The trailing 200 and 100 equal the material row's amount and cost, and enter the 掛け率
        // case as 500 × 200 / 100.
        EXPECT_EQ(AfterMituEdit(slot, c.column, M(200), M(100)), MituEditEffect::Simulated) << c.label;
        // With 数量 1 on the only material row, the spread total lands entirely in its price.
        EXPECT_EQ(rowAt(slot, 2).Tanka, M(c.tanka)) << c.label;
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], M(c.total)) << c.label;
        FreeMituSlot(slot, true);
    }
}

TEST_F(CalcTest, SpecialColumnsOfCalculationRowsAreBroughtIntoShape)
{
    struct Case {
        const char *label;
        int16_t kind;
        int16_t column;
        double kingaku, yosan;
        const char *kikaku;
        double kingakuAfter, yosanAfter;
        const char *kikakuAfter;
        MituEditEffect effect;
    } const cases[] = {
        {"値引き typed positive", 2, MituCol::Kingaku, 800, 300, "", -800, -300, "", MituEditEffect::CalcRowFixed},
        {"値引き typed negative", 2, MituCol::Yosan, -800, -300, "", -800, -300, "", MituEditEffect::CalcRowFixed},
        {"値引き name", 2, MituCol::Name, 800, 0, "", 800, 0, "", MituEditEffect::Nothing},
        {"諸経費 full-width rate", 4, MituCol::Kikaku, 0, 0, "１２.５％", 125, 0, "12.5", MituEditEffect::CalcRowFixed},
        {"諸経費 rate after a word", 4, MituCol::Kikaku, 0, 0, "率10", 0, 0, "0", MituEditEffect::CalcRowFixed},
        {"小・合計 amount", 1, MituCol::Kingaku, 5, 0, "", 5, 0, "", MituEditEffect::Nothing},
    };
    Kankyo.KeisanTiming = 0;
    for (const Case &c : cases) {
        // calcRow(kind, 0) gives the calculation row under test. Kind 2 is 値引き, 4 is 諸経費 and 1 is
        // 小・合計.
        MituCalcRow row = calcRow(c.kind, 0);
        row.Kingaku = M(c.kingaku);
        row.Yosan = M(c.yosan);
        row.Kikaku = QString::fromUtf8(c.kikaku);
        // The 1000 amount row above is the base a 諸経費 rate applies to: 12.5% of 1000 gives the 125
        // expected.
        const int16_t slot = estimate({amountRow(M(1000)), row});
        // AfterMituEdit works on the current row, so the cursor is moved onto the calculation row
        // first.
        moveTo(slot, 2);
        EXPECT_EQ(AfterMituEdit(slot, c.column, M(0), M(0)), c.effect) << c.label;
        const MituCalcRow after = rowAt(slot, 2);
        EXPECT_EQ(after.Kingaku, M(c.kingakuAfter)) << c.label;
        EXPECT_EQ(after.Yosan, M(c.yosanAfter)) << c.label;
        // 規格 is rewritten to the plain number OverheadRateText yields, or to "0" when the text
        // does not start with one.
        EXPECT_EQ(after.Kikaku, QString::fromUtf8(c.kikakuAfter)) << c.label;
        FreeMituSlot(slot, true);
    }
}

TEST_F(CalcTest, TaxRowRateAndOwnBudgetRecalculate)
{
    struct Case {
        int16_t column;
        int16_t timing;
        double total;
        int16_t keisanFlg;
    } const cases[] = {
        {MituCol::Kazu, 0, 1100, 0}, {MituCol::Kazu, 2, 0, 0}, {MituCol::Yosan, 0, 1100, 0}, {MituCol::Yosan, 1, 0, -1},
    };
    for (const Case &c : cases) {
        Kankyo.KeisanTiming = c.timing;
        MituCalcRow tax = calcRow(3, 0);
        tax.Kazu = M(10);
        const int16_t slot = estimate({amountRow(M(1000)), tax});
        moveTo(slot, 2);
        // The effect is not checked here; only the estimate's total and recalculation flag are.
        AfterMituEdit(slot, c.column, M(0), M(0));
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], M(c.total)) << c.column << "/" << c.timing;
        EXPECT_EQ(MituSlots(slot).KeisanFlg, c.keisanFlg) << c.column << "/" << c.timing;
        FreeMituSlot(slot, true);
    }
}

TEST_F(CalcTest, APageCarryRowIsNeverMadeAMaterialRow)
{
    const int16_t slot = estimate({carryRow()});
    // Typing into a page-carry row reports Nothing, and its 区分 stays 9 instead of becoming 4 as a
    // blank row's does.
    EXPECT_EQ(AfterMituEdit(slot, MituCol::Tanka, M(0), M(0)), MituEditEffect::Nothing);
    EXPECT_EQ(rowAt(slot, 1).Kubun, 9);
}

TEST(MituEditDispatch, OverheadRateIsTheNumberTheTextStartsWith)
{
    const std::pair<const char *, const char *> cases[] = {
        {"１２.５％", "12.5"}, {"率10", "0"}, {"10", "10"}, {"１２３４５６７", "123456"}, {"", "0"}, {" 7 %", "7"}};
    // Full-width digits count as digits and leading spaces are skipped. Text starting with
    // anything else, and empty text, gives "0". The seven-digit case keeps only its first six.
    for (const auto &[typed, stored] : cases)
        EXPECT_EQ(OverheadRateText(QString::fromUtf8(typed)), QString::fromUtf8(stored)) << typed;
}

TEST(MituEditDispatch, EachRowKindTakesItsColumns)
{
    const int16_t texts[] = {MituCol::DirectCode, MituCol::Number, MituCol::Name, MituCol::Kikaku,
                             MituCol::Kazu,       MituCol::Tani,   MituCol::Bikou, MituCol::Memo};
    const auto isText = [&](int16_t column) { return std::find(std::begin(texts), std::end(texts), column) != std::end(texts); };
    // Rate-class columns run from RituKubun0 up to, but not including, Kakari0.
    const auto isRateClass = [](int16_t column) { return column >= MituCol::RituKubun0 && column < MituCol::Kakari0; };
    // A 歩掛り row's 数量 and labour rates are computed, never typed.
    const auto isComputedOnLabourRow = [](int16_t column) { return column == MituCol::Kazu || column >= MituCol::Kakari0; };
    // Only material and blank rows have rate classes.
    enum class Takes { All, AllButRateClasses, Texts, LabourRow, Nothing };
    // 区分 and KeisanKbn pairs. A KeisanKbn of 10 takes no column, whether on a 区分 9 or a 区分 4 row.
    const struct {
        const char *label;
        int16_t kubun, keisanKbn;
        Takes takes;
    } cases[] = {
        {"blank", 9, 0, Takes::All},          {"material", 4, 0, Takes::All},     {"全体", 0, 0, Takes::Texts},
        {"大科目", 1, 0, Takes::Texts},        {"小科目 other", 3, 6, Takes::AllButRateClasses},
        {"値引き", 4, 2, Takes::AllButRateClasses}, {"歩掛り under a heading", 2, 5, Takes::LabourRow},
        {"page carry", 9, 10, Takes::Nothing}, {"marked", 4, 10, Takes::Nothing},
    };
    for (const auto &c : cases)
        for (int16_t column = 0; column < MituCol::Count; ++column) {
            // The expected answer is rebuilt per row kind and column from the lists above, so
            // every column up to MituCol::Count is checked for every kind.
            bool expected = false;
            switch (c.takes) {
            case Takes::All: expected = true; break;
            case Takes::AllButRateClasses: expected = !isRateClass(column); break;
            case Takes::Texts: expected = isText(column); break;
            case Takes::LabourRow: expected = !isRateClass(column) && !isComputedOnLabourRow(column); break;
            case Takes::Nothing: break;
            }
            const CellRule rule = MituCellRule(c.kubun, c.keisanKbn, column);
            // Both Accepted and Toggles count as the cell taking input; any other rule counts as
            // refusing it.
            EXPECT_EQ(rule == CellRule::Accepted || rule == CellRule::Toggles, expected) << c.label << " column " << column;
        }
}

// Whether a typed value takes a result of the row past the money range (±922,337,203,685,477.5807)
// through the derivation of its column and the row formulas.
TEST_F(CalcTest, AnEditIsTooLargeWhenARowFormulaWouldLeaveTheMoneyRange)
{
    // fromUnits takes whole money units; the later 0.01 quantity needs fromRaw instead.
    const auto units = [](int64_t n) { return Currency::fromUnits(n); };
    const auto row = [&](int16_t kubun, int16_t kind, int64_t kazu, int64_t tanka, int64_t genka = 0) {
        MituCalcRow r;
        r.Kubun = kubun;
        r.KeisanKbn = kind;
        r.Kazu = units(kazu);
        r.Tanka = units(tanka);
        r.Genka = units(genka);
        return r;
    };
    // 2 × 461,168,601,842,738 = 922,337,203,685,476, which is inside the range. One more unit
    // doubles to 922,337,203,685,478, which is outside.
    const int64_t half = 461'168'601'842'738;   // twice this is the largest even amount inside
    // 999,999,999,999 × 922 = 921,999,999,999,078 stays inside, while × 99,999 leaves the range.
    // 500e12 − (−500e12) = 1e15 leaves it too, while 400e12 − (−400e12) = 8e14 stays inside.
    const struct {
        const char *label;
        MituCalcRow row;
        int16_t column;
        Currency typed;
        bool tooLarge;
    } cases[] = {
        {"amount just inside", row(4, 0, 1, half), MituCol::Kazu, units(2), false},
        {"amount just outside", row(4, 0, 1, half + 1), MituCol::Kazu, units(2), true},
        {"negative amount just inside", row(4, 0, 1, -half), MituCol::Kazu, units(2), false},
        {"negative amount just outside", row(4, 0, 1, -half - 1), MituCol::Kazu, units(2), true},
        {"a negative quantity just outside", row(4, 0, 1, half + 1), MituCol::Kazu, units(-2), true},
        {"typed price", row(4, 0, 2, 0), MituCol::Tanka, units(half + 1), true},
        {"price 999,999,999,999 × 922", row(4, 0, 1, 999'999'999'999), MituCol::Kazu, units(922), false},
        {"price 999,999,999,999 × 99,999", row(4, 0, 1, 999'999'999'999), MituCol::Kazu, units(99'999), true},
        {"blank row becoming a material row", row(9, 0, 0, 999'999'999'999), MituCol::Kazu, units(99'999), true},
        {"歩掛り row", row(4, 5, 99'999, 0), MituCol::Tanka, units(999'999'999'999), true},
        {"budget out of range", row(4, 0, 99'999, 0), MituCol::Genka, units(999'999'999'999), true},
        {"profit out of range", row(4, 0, 1, 500'000'000'000'000), MituCol::Genka, units(-500'000'000'000'000), true},
        {"profit inside", row(4, 0, 1, 400'000'000'000'000), MituCol::Genka, units(-400'000'000'000'000), false},
        {"typed amount on a quantity of 0", row(4, 0, 0, 0), MituCol::Kingaku, units(500'000'000'000'000), false},
        {"heading", row(1, 0, 1, half + 1), MituCol::Kazu, units(2), false},
        {"値引き row", row(4, 2, 1, half + 1), MituCol::Kazu, units(2), false},
        {"text column", row(4, 0, 99'999, 999'999'999'999), MituCol::Name, Currency(), false},
    };
    // The check is given the row as it stood before the edit, the column and the typed value, and
    // must decide without touching the estimate.
    for (const auto &c : cases)
        EXPECT_EQ(MituEditOverflows(c.row, c.column, c.typed), c.tooLarge) << c.label;

    // A quantity of 0.01 turns a typed amount into a price a hundred times larger.
    MituCalcRow cent = row(4, 0, 0, 0);
    // Typed amounts over this quantity become prices a hundred times larger: 9e12 ÷ 0.01 = 9e14
    // stays inside, while 1e13 ÷ 0.01 = 1e15 does not.
    cent.Kazu = Currency::fromRaw(100);
    EXPECT_FALSE(MituEditOverflows(cent, MituCol::Kingaku, units(9'000'000'000'000)));
    EXPECT_TRUE(MituEditOverflows(cent, MituCol::Kingaku, units(10'000'000'000'000)));
    // The trial shows nothing and beeps for nothing.
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(beeps, 0);
}

TEST(AmountTooLarge, TheRefusalSaysSoInOneExclamationBox)
{
    // AmountTooLargeBox only builds the call's prompt, buttons and title, so it can be compared
    // here without showing a box.
    const MsgBoxCall box = AmountTooLargeBox();
    EXPECT_EQ(box.prompt, QStringLiteral("金額が大きすぎます。"));
    EXPECT_EQ(box.buttons, Vb::OKOnly | Vb::Exclamation);
    EXPECT_EQ(box.title, AppTitle);
}
