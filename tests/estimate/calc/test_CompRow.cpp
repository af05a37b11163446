/*
 * Checks the per-row price formulas, the derivations that turn a typed result back into its input,
 * and the procedures that run them on a stored row. CompRowValues recomputes rate, budget, amount,
 * profit and profit rate from quantity, price, cost and the fraction mode. The derivations
 * (TankaFromKingaku and the others) set one input field, after which CompRowValues is run.
 * CompRowEdit and the Comp… procedures do the same on row 1 of a slot and write only their fields
 * back. Beep counts show which formulas read an empty field as 0.
 */
#include "CalcTesting.h"

#include "core/shared/ErrorMsg.h"
#include "estimate/calc/KeisanRules.h"

namespace {

// Holds the six values the row formulas write, as plain numbers that M turns into Currency.
struct Expected {
    double tanka, ritu, yosan, kingaku, arari, arariRitu;
};

void expectPrices(const MituCalcRow &row, const Expected &e, const char *label)
{
    EXPECT_EQ(row.Tanka, M(e.tanka)) << label;
    EXPECT_EQ(row.Ritu, M(e.ritu)) << label;
    EXPECT_EQ(row.Yosan, M(e.yosan)) << label;
    EXPECT_EQ(row.Kingaku, M(e.kingaku)) << label;
    EXPECT_EQ(row.Arari, M(e.arari)) << label;
    EXPECT_EQ(row.ArariRitu, M(e.arariRitu)) << label;
}

} // namespace

TEST_F(CalcTest, RowFormulasFollowPriceOrMarkup)
{
    // The mode is the fraction setting put into Jisya.HasuuMarume: 0 cuts, 1 rounds and 2 rounds
    // up, as the labels name them. In the first case the quantity is 3, the price 1234 and the
    // cost 1000. That gives budget 3000, amount 3702, profit 702, profit rate 702/3702 = 18.96 and
    // rate (1234−1000)/1000 = 23.40.
    struct Case {
        const char *label;
        double kazu, tanka, genka, ritu;
        int16_t kijun;
        int16_t mode;
        Expected expected;
    } const cases[] = {
        {"price drives the rate", 3, 1234, 1000, 0, 0, 1, {1234, 23.40, 3000, 3702, 702, 18.96}},
        {"typed rate drives the price", 1, 0, 1000, 25, -1, 1, {1250, 25, 1000, 1250, 250, 20.00}},
        {"no cost gives rate 0", 2, 500, 0, 99, 0, 1, {500, 0, 0, 1000, 1000, 100.00}},
        {"no quantity", 0, 500, 400, 0, 0, 1, {500, 25.00, 0, 0, 0, 0}},
        {"unrounded quantity and price", 1.235, 99.6, 10.4, 0, 0, 1, {99.6, 900.00, 12, 124, 112, 90.32}},
        {"cut", 1.235, 99.6, 10.4, 0, 0, 0, {99.6, 890.00, 12, 121, 109, 90.08}},
        {"up", 1.235, 99.6, 10.4, 0, 0, 2, {99.6, 809.10, 14, 124, 110, 88.71}},
        {"rate typed with fractions", 3, 0, 3, 10, 1, 1, {3, 10, 9, 9, 0, 0}},
        {"negative price rounds half up", 1, -2.5, 0, 0, 0, 1, {-2.5, 0, 0, -2, -2, 100.00}},
    };
    for (const Case &c : cases) {
        Jisya.HasuuMarume = c.mode;
        MituCalcRow row = detailRow(M(c.kazu), M(c.tanka), M(c.genka));
        row.Ritu = M(c.ritu);
        row.Kijun = c.kijun;
        ErrorFlow flow;
        // Kijun returns to 0 afterwards, and the quantity and cost keep their typed values even
        // where the formulas round them.
        ASSERT_TRUE(CompRowValues(row, flow)) << c.label;
        expectPrices(row, c.expected, c.label);
        EXPECT_EQ(row.Kijun, 0) << c.label;
        EXPECT_EQ(row.Kazu, M(c.kazu)) << c.label;
        EXPECT_EQ(row.Genka, M(c.genka)) << c.label;
    }
}

TEST_F(CalcTest, DerivationsTurnATypedResultBackIntoItsInput)
{
    using Derive = bool (*)(MituCalcRow &, ErrorFlow &);
    struct Case {
        const char *label;
        std::vector<Derive> chain;
        MituCalcRow typed;
        Expected expected;
        double kazuAfter;
    };
    // The row has no price, so the price comes only from the derivation chain. For "粗利" the amount
    // is 800+201 = 1001, the price 1001/2 = 500.5, which rounds to 501, and CompRowValues then
    // gives amount 1002 and profit 202.
    auto row = [](double kazu, double genka, double yosan, double kingaku) {
        MituCalcRow r = detailRow(M(kazu), Currency(), M(genka));
        r.Yosan = M(yosan);
        r.Kingaku = M(kingaku);
        return r;
    };
    MituCalcRow arariRitu25 = row(1, 10000, 10000, 0);
    arariRitu25.ArariRitu = M(25);
    MituCalcRow arariRitu100 = arariRitu25;
    arariRitu100.ArariRitu = M(100);
    MituCalcRow arariRituNear100 = arariRitu25;
    arariRituNear100.ArariRitu = M(99.996);
    MituCalcRow henkou10 = row(1, 10000, 10000, 12345);
    henkou10.Henkou = M(10);
    MituCalcRow arari = row(2, 400, 800, 0);
    arari.Arari = M(201);
    const std::vector<Case> cases = {
        {"見積金額 over 3", {TankaFromKingaku}, row(3, 0, 0, 1000), {333, 0, 0, 999, 999, 100.00}, 3},
        {"見積金額 without quantity", {TankaFromKingaku}, row(0, 0, 0, 1000), {0, 0, 0, 0, 0, 0}, 0},
        {"粗利率 25", {KingakuFromArariRitu, TankaFromKingaku}, arariRitu25, {13333, 33.33, 10000, 13333, 3333, 25.00}, 1},
        {"粗利率 100", {KingakuFromArariRitu, TankaFromKingaku}, arariRitu100, {0, -100, 10000, 0, -10000, 0}, 1},
        {"粗利率 near 100", {KingakuFromArariRitu, TankaFromKingaku}, arariRituNear100, {0, -100, 10000, 0, -10000, 0}, 1},
        {"変更率 10", {KingakuFromHenkou, TankaFromKingaku}, henkou10, {13580, 35.80, 10000, 13580, 3580, 26.36}, 1},
        {"粗利", {KingakuFromArari, TankaFromKingaku}, arari, {501, 25.25, 800, 1002, 202, 20.16}, 2},
    };
    for (const Case &c : cases) {
        MituCalcRow r = c.typed;
        ErrorFlow flow;
        for (Derive derive : c.chain)
            ASSERT_TRUE(derive(r, flow)) << c.label;
        // A change rate of 10 takes 12345 to 13579.5, which rounds to 13580, and is then emptied.
        ASSERT_TRUE(CompRowValues(r, flow)) << c.label;
        expectPrices(r, c.expected, c.label);
        EXPECT_EQ(r.Henkou, Currency()) << c.label;
        EXPECT_EQ(r.Kazu, M(c.kazuAfter)) << c.label;
    }
}

TEST_F(CalcTest, CostFromBudgetAndDerivationsIgnoreTheFractionMode)
{
    Jisya.HasuuMarume = 0;
    MituCalcRow r = detailRow(M(3), Currency(), Currency());
    r.Yosan = M(1000);
    ErrorFlow flow;
    ASSERT_TRUE(GenkaFromYosan(r, flow));
    // 1000/3 = 333.33 is kept as 333 and 2000/3 = 666.67 becomes 667, so the cutting mode set
    // above is not used.
    EXPECT_EQ(r.Genka, M(333));
    r.Kingaku = M(2000);
    ASSERT_TRUE(TankaFromKingaku(r, flow));
    EXPECT_EQ(r.Tanka, M(667));   // half up, though the settings cut
}

TEST_F(CalcTest, AnOverflowLeavesItsFormulaAtZeroAndTheOthersRun)
{
    // The price is close to the int64 limit, so multiplying it by 100000 overflows. Only the
    // amount stays 0: the budget is 100000×2, the profit is 0−200000, and the profit rate is 0
    // over an amount of 0.
    MituCalcRow r = detailRow(M(100000), Currency::fromRaw(9000000000000000000), M(2));
    ErrorFlow flow;
    ASSERT_TRUE(CompRowValues(r, flow));
    EXPECT_EQ(r.Kingaku, Currency());   // price × quantity overflows
    EXPECT_EQ(r.Yosan, M(200000));
    EXPECT_EQ(r.Arari, M(-200000));
    EXPECT_EQ(r.ArariRitu, Currency());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CalcTest, CompRowWritesOnlyItsFieldsIntoTheDatabase)
{
    // Ritu is typed as 77 but comes back as 23.40, because with Kijun 0 the price drives the rate.
    // Henkou and Name are not result fields, so they are left as typed.
    MituCalcRow typed = detailRow(M(3), M(1234), M(1000));
    typed.Ritu = M(77);
    typed.Name = QStringLiteral("配管");
    typed.Henkou = M(5);
    const int16_t slot = estimate({typed});
    CompRowEdit(slot, false);
    const MituCalcRow after = rowAt(slot, 1);
    expectPrices(after, {1234, 23.40, 3000, 3702, 702, 18.96}, "stored");
    EXPECT_EQ(after.Kazu, M(3));
    EXPECT_EQ(after.Genka, M(1000));
    EXPECT_EQ(after.Henkou, M(5));
    EXPECT_EQ(after.Name, QStringLiteral("配管"));
}

TEST_F(CalcTest, CompRowEditRecalculatesUnlessOnlyOnRequest)
{
    struct Case {
        int16_t timing;
        bool flag;
        double total;
    } const cases[] = {{0, true, 3702}, {1, true, 3702}, {2, true, 0}, {0, false, 0}};
    for (const Case &c : cases) {
        Kankyo.KeisanTiming = c.timing;
        const int16_t slot = estimate({detailRow(M(3), M(1234), M(1000))});
        CompRowEdit(slot, c.flag);
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], M(c.total)) << c.timing << c.flag;
        EXPECT_EQ(rowAt(slot, 1).Kingaku, M(3702));
        FreeMituSlot(slot, true);
    }
}

TEST_F(CalcTest, DerivationProceduresWriteTheCurrentRow)
{
    MituCalcRow typed = detailRow(M(1), M(100), M(10000));
    typed.Kingaku = M(12345);
    typed.Henkou = M(10);
    const int16_t slot = estimate({typed});
    // The change rate gives 13580 and, with quantity 1, the price 13580.
    CompKingakuFromHenkou(slot);
    CompTankaFromKingaku(slot);
    const MituCalcRow after = rowAt(slot, 1);
    EXPECT_EQ(after.Kingaku, M(13580));
    EXPECT_EQ(after.Henkou, Currency());
    EXPECT_EQ(after.Tanka, M(13580));
    EXPECT_EQ(after.Ritu, Currency());   // the row formulas have not run yet
}

TEST_F(CalcTest, LargeAmountsKeepTheirValueInColumnsWithDecimals)
{
    // The quotient by the column's unit leaves a Currency; the amount itself does not.
    struct Case {
        int16_t decimals;
        Currency tanka;
    } const cases[] = {
        {2, Currency::fromRaw(93000000000000000)},   // 9,300,000,000,000
        {4, Currency::fromRaw(922337203690000)},     // 92,233,720,369
        {2, Currency::fromRaw(922337203685477500)},  // 92,233,720,368,547.75
    };
    for (const Case &c : cases) {
        // The money columns get the case's decimals; the row has quantity 1 and no cost, so price,
        // amount, profit, heading and total all equal the price, and the profit rate is 100.
        for (int col : {MituCol::Genka, MituCol::Tanka, MituCol::Yosan, MituCol::Kingaku, MituCol::Arari})
            Kankyo.ColKeta[std::size_t(col)] = c.decimals;
        const int16_t slot = estimate({headingRow(1, "H"), detailRow(M(1), c.tanka, Currency()), blankRow()});
        CompMitu(true);
        const MituCalcRow row = rowAt(slot, 2);
        EXPECT_EQ(row.Tanka, c.tanka) << c.decimals;
        EXPECT_EQ(row.Kingaku, c.tanka) << c.decimals;
        EXPECT_EQ(row.Arari, c.tanka) << c.decimals;
        EXPECT_EQ(row.ArariRitu, M(100)) << c.decimals;
        EXPECT_EQ(rowAt(slot, 1).Kingaku, c.tanka) << c.decimals;
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], c.tanka) << c.decimals;
        FreeMituSlot(slot, true);
    }
}

TEST_F(CalcTest, EachRowFormulaThatMeetsAnEmptyFieldBeepsOnce)
{
    // An empty field reads as 0; the formula that meets it beeps, and nothing else is shown.
    struct Case {
        const char *label;
        std::vector<int> empty;
        int16_t kijun;
        int beeps;
        int beepsAgain;   // the next CompRow: the inputs still empty, the written results filled
        Expected expected;
    } const cases[] = {
        {"nothing empty", {}, 0, 0, 0, {1234, 23.40, 3000, 3702, 702, 18.96}},
        {"quantity", {MituFld::Kazu}, 0, 1, 1, {1234, 23.40, 0, 0, 0, 0}},
        {"quantity and cost", {MituFld::Kazu, MituFld::Genka}, 0, 2, 2, {1234, 0, 0, 0, 0, 0}},
        {"every input", {MituFld::Tanka, MituFld::Kazu, MituFld::Genka, MituFld::Ritu}, 0, 4, 3, {0, 0, 0, 0, 0, 0}},
        {"rate driving the price", {MituFld::Ritu}, -1, 1, 1, {1000, 0, 3000, 3000, 0, 0}},
        {"results only", {MituFld::Yosan, MituFld::Kingaku, MituFld::Arari, MituFld::ArariRitu}, 0, 0, 0,
         {1234, 23.40, 3000, 3702, 702, 18.96}},
    };
    for (const Case &c : cases) {
        MituCalcRow typed = detailRow(M(3), M(1234), M(1000));
        typed.Kijun = c.kijun;
        const int16_t slot = estimate({typed});
        emptyFields(slot, 1, c.empty);
        beeps = 0;
        CompRowEdit(slot, false);
        EXPECT_EQ(beeps, c.beeps) << c.label;
        expectPrices(rowAt(slot, 1), c.expected, c.label);
        for (int field : {MituFld::Yosan, MituFld::Kingaku, MituFld::Arari, MituFld::ArariRitu})
            EXPECT_FALSE(isEmptyAt(slot, 1, field)) << c.label << " writes " << field;
        beeps = 0;
        CompRowEdit(slot, false);
        EXPECT_EQ(beeps, c.beepsAgain) << c.label;
        FreeMituSlot(slot, true);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CalcTest, EachDerivationThatMeetsAnEmptyFieldBeepsOnce)
{
    using Procedure = void (*)(int16_t);
    struct Case {
        const char *label;
        Procedure derive;
        std::vector<int> empty;
        int beeps;
        double kingaku, tanka;
    } const cases[] = {
        {"price from an empty amount", CompTankaFromKingaku, {MituFld::Kingaku}, 1, 0, 0},
        {"price from an empty amount and quantity", CompTankaFromKingaku, {MituFld::Kingaku, MituFld::Kazu}, 1, 0, 0},
        {"amount from an empty profit", CompKingakuFromArari, {MituFld::Arari}, 1, 800, 100},
        {"amount from an empty profit rate and budget", CompKingakuFromArariRitu, {MituFld::ArariRitu, MituFld::Yosan},
         2, 0, 100},
        {"amount from an empty change rate", CompKingakuFromHenkou, {MituFld::Henkou}, 1, 1000, 100},
        {"cost from a full budget", CompGenkaFromYosan, {MituFld::Kingaku}, 0, 0, 100},
    };
    for (const Case &c : cases) {
        // An emptied profit gives amount 800+0, and an emptied change rate leaves the amount at
        // 1000. CompGenkaFromYosan does not read the emptied amount, so it does not beep.
        MituCalcRow typed = detailRow(M(2), M(100), M(400));
        typed.Yosan = M(800);
        typed.Kingaku = M(1000);
        typed.Arari = M(200);
        typed.ArariRitu = M(20);
        typed.Henkou = M(10);
        const int16_t slot = estimate({typed});
        emptyFields(slot, 1, c.empty);
        beeps = 0;
        c.derive(slot);
        EXPECT_EQ(beeps, c.beeps) << c.label;
        const MituCalcRow after = rowAt(slot, 1);
        EXPECT_EQ(after.Kingaku, M(c.kingaku)) << c.label;
        EXPECT_EQ(after.Tanka, M(c.tanka)) << c.label;
        FreeMituSlot(slot, true);
    }
}
