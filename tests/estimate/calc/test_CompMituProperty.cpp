// Random estimates: a second recalculation changes nothing, and every heading and the document
// total equal the sum of the rows counted in their sections.
#include "CalcTesting.h"

#include <random>

namespace {

// Builds rows from one seeded mt19937, drawing in a fixed order, so a seed reproduces the same 45
// rows on a given standard library and a failing seed can be replayed.
class RandomEstimate {
public:
    explicit RandomEstimate(unsigned seed) : m_random(seed) {}

    std::vector<MituCalcRow> rows(int count)
    {
        std::vector<MituCalcRow> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(next());
        return rows;
    }

private:
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }
    // Draws whole units from..to scaled by Currency::Scale; any positive decimals, 1 or 2, adds a
    // further 0–99 steps of 100 raw units.
    Currency money(int from, int to, int decimals)
    {
        int64_t raw = int64_t(pick(from, to)) * Currency::Scale;
        if (decimals > 0)
            raw += int64_t(pick(0, 99)) * 100;
        return Currency::fromRaw(raw);
    }

    MituCalcRow next()
    {
        // Roll 0–11 gives a heading (12 in 100), 12–14 a blank row, 15–59 a material row and 60–99
        // a calculation row; a heading's name carries the roll, so roll 7 gives "H7".
        const int roll = pick(0, 99);
        if (roll < 12)
            return headingRow(int16_t(pick(1, 3)), QStringLiteral("H%1").arg(roll));
        if (roll < 15)
            return blankRow();
        if (roll < 60)
            return material();
        return calculation(int16_t(pick(1, 6)));
    }

    MituCalcRow material()
    {
        // The quantity runs 0–20 with extra raw steps and the price 0–50000 with extra raw steps;
        // the cost 0–40000 also gets them, because money adds them for any positive decimals. One
        // row in ten is kept out of the sums (CompAdd 1). Each RituKubun mark is set one time in
        // three, and each Kakari rate is non-zero one time in four.
        MituCalcRow r = detailRow(money(0, 20, 2), money(0, 50000, 2), money(0, 40000, 1));
        r.CompAdd = pick(0, 9) == 0 ? 1 : 0;
        for (bool &mark : r.RituKubun)
            mark = pick(0, 2) == 0;
        for (Currency &rate : r.Kakari)
            rate = pick(0, 3) == 0 ? money(0, 3, 2) : Currency();
        return r;
    }

    MituCalcRow calculation(int16_t kind)
    {
        MituCalcRow r = calcRow(kind, int16_t(pick(0, 3)));
        // Only a kind-1 row can get Kijun -1, half the time; the switch then fills the fields each
        // kind reads, and kind 1 gets none.
        r.Kijun = (kind == 1 && pick(0, 1) == 0) ? int16_t(-1) : int16_t(0);
        r.CompAdd = pick(0, 7) == 0 ? 1 : 0;
        switch (kind) {
        case 2: r.Kingaku = money(-3000, 3000, 0); r.Yosan = money(0, 1000, 0); break;
        case 3: r.Kazu = money(3, 10, 0); break;
        case 4: r.Kikaku = pick(0, 1) ? QStringLiteral("１０％") : QStringLiteral("7.5"); r.CompRituNo = int16_t(pick(0, 5)); break;
        case 5:
            r.CompRituNo = int16_t(pick(0, 5));
            r.CompKakariNo = int16_t(pick(0, 9));
            r.Tanka = money(0, 20000, 0);
            r.Genka = money(0, 15000, 0);
            break;
        case 6: r.Kingaku = money(-500, 5000, 1); r.Yosan = money(0, 4000, 0); break;
        }
        return r;
    }

    std::mt19937 m_random;
};

// A row adds to totals only below Kubun 5, never as kind 1, only as a material row (Kubun 4) or a
// calculation row, and only with CompAdd 0, so a kind-1 row at any level is never counted twice.
bool counted(const MituCalcRow &r)
{
    return r.Kubun < 5 && r.KeisanKbn != 1 && (r.Kubun == 4 || r.KeisanKbn != 0) && r.CompAdd == 0;
}

// The 実行金額 a counted row adds: a 値引き row's is made negative by the pass, not stored.
Currency budgetOf(const MituCalcRow &r)
{
    // A kind-2 row with Kijun 0 and Yosan 300 adds -300; a Yosan of 0 or less is added as stored.
    if (r.KeisanKbn == 2 && r.Kijun == 0 && r.Yosan > Currency())
        return -r.Yosan;
    return r.Yosan;
}

// Whether the row ends the section of a heading at the level.
bool endsSection(const MituCalcRow &r, int level)
{
    // A level-2 heading's section ends at the next level-1 or level-2 heading, or at a kind-1 row
    // of level 0 or 1; a kind-1 row of level 2 or 3 stays inside.
    if (r.Kubun >= 5)
        return false;
    if (r.KeisanKbn == 0 && r.Kubun >= 1 && r.Kubun <= level)
        return true;
    return r.KeisanKbn == 1 && r.Kubun >= 0 && r.Kubun < level;
}

} // namespace

TEST_F(CalcTest, RandomEstimatesRecalculateStablyAndAddUp)
{
    for (unsigned seed = 1; seed <= 25; ++seed) {
        RandomEstimate maker(seed);
        const int16_t slot = estimate(maker.rows(45));
        // The second pass over the rows the first one wrote must change no row and no total.
        CompMitu(true);
        const std::vector<MituCalcRow> once = rowsOf(slot);
        const auto sumsOnce = MituSlots(slot).SumGoukei;
        CompMitu(true);
        EXPECT_EQ(rowsOf(slot), once) << "seed " << seed;
        EXPECT_EQ(MituSlots(slot).SumGoukei, sumsOnce) << "seed " << seed;

        Currency total, budget, tax;
        for (std::size_t i = 0; i < once.size(); ++i) {
            const MituCalcRow &row = once[i];
            if (counted(row)) {
                total += row.Kingaku;
                budget += budgetOf(row);
            }
            // Every computed tax row counts for the tax total, also one kept out of the sums.
            if (row.KeisanKbn == 3 && row.Kijun == 0 && row.Kubun >= 0 && row.Kubun <= 3)
                tax += row.Kingaku;
            const bool heading = row.KeisanKbn == 0 && row.Kubun >= 1 && row.Kubun <= 3;
            if (!heading)
                continue;
            Currency sectionK, sectionY;
            // Inside the section, a calculation row counts only at the heading's level or deeper;
            // a shallower one belongs to an enclosing section.
            for (std::size_t j = i + 1; j < once.size() && !endsSection(once[j], row.Kubun); ++j) {
                const MituCalcRow &inner = once[j];
                if (counted(inner) && (inner.Kubun == 4 || inner.Kubun >= row.Kubun)) {
                    sectionK += inner.Kingaku;
                    sectionY += budgetOf(inner);
                }
            }
            EXPECT_EQ(row.Kingaku, sectionK) << "seed " << seed << " heading at " << row.Cnt0;
            EXPECT_EQ(row.Yosan, sectionY) << "seed " << seed << " heading at " << row.Cnt0;
        }
        // SumGoukei holds the amount, budget and tax totals in slots 0, 1 and 2.
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], total) << "seed " << seed;
        EXPECT_EQ(MituSlots(slot).SumGoukei[1], budget) << "seed " << seed;
        EXPECT_EQ(MituSlots(slot).SumGoukei[2], tax) << "seed " << seed;
        FreeMituSlot(slot, true);
    }
}
