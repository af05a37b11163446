// The row properties of the selected rows of an estimate: what they have in common, how the
// dialog opens on it, and what OK writes.
#include "CalcTesting.h"

#include "estimate/calc/MituProperties.h"
#include "estimate/calc/KeisanRules.h"

namespace {

// A material row with every price field and a labour rate filled.
MituCalcRow pricedRow(int16_t kubun = 4, int16_t keisanKbn = 0)
{
    // 数量 2, 単価 1500 and 原価 1000, plus a rate, 基準 1, rate class 1 and labour rate 3. hasPrices and
    // pricesCleared test exactly these fields.
    MituCalcRow r = detailRow(M(2), M(1500), M(1000));
    r.Kubun = kubun;
    r.KeisanKbn = keisanKbn;
    r.Ritu = M(50);
    r.Kijun = 1;
    r.RituKubun[1] = true;
    r.Kakari[3] = M(0.5);
    return r;
}

// True only when every field pricedRow fills still holds its value.
bool hasPrices(const MituCalcRow &r)
{
    return r.Tanka == M(1500) && r.Genka == M(1000) && r.Ritu == M(50) && r.Kijun == 1 && r.RituKubun[1]
        && r.Kakari[3] == M(0.5);
}

// True only when every field pricedRow fills is back at zero or false, so a row that kept some of
// them passes neither helper.
bool pricesCleared(const MituCalcRow &r)
{
    return r.Tanka == M(0) && r.Genka == M(0) && r.Ritu == M(0) && r.Kijun == 0 && !r.RituKubun[1]
        && r.Kakari[3] == M(0);
}

// Each column owns bit (1 << column) in a row's Print and Zero masks.
constexpr int32_t NameBit = 1 << MituCol::Name;
constexpr int32_t KikakuBit = 1 << MituCol::Kikaku;

class MituProperties : public CalcTest {
protected:
    // Writes both masks straight into the Mitu table row whose Cnt0 is the position, bypassing the
    // properties code.
    static void setMasks(int16_t slot, int32_t position, int32_t print, int32_t zero)
    {
        MituSlots(slot).MituDb.Execute(QStringLiteral("UPDATE Mitu SET Print = ?, Zero = ? WHERE Cnt0 = ?"),
                                       {print, zero, position});
    }
    // Reads one mask column back from the table, so tests check what PutProData stored rather than
    // what it returned.
    static int32_t maskAt(int16_t slot, int32_t position, const char *field)
    {
        return MituSlots(slot)
            .MituDb.Scalar(QStringLiteral("SELECT %1 FROM Mitu WHERE Cnt0 = ?").arg(QLatin1String(field)), {position})
            .toInt();
    }
    // Throws when the column has no entry, which fails the test instead of returning a missing
    // reference.
    static const MituPropEntry &entryOf(const MituProData &data, int16_t column)
    {
        for (const MituPropEntry &e : data.entries)
            if (e.column == column)
                return e;
        throw std::logic_error("no entry");
    }
    // Reuses the const lookup, so a mutable entry can be toggled in place within the data later
    // passed to PutProData.
    static MituPropEntry &entryOf(MituProData &data, int16_t column)
    {
        return const_cast<MituPropEntry &>(entryOf(std::as_const(data), column));
    }
    // The dialog opened on the rows and OK pressed with the form as `choose` leaves it.
    MituProPut openAndOk(int16_t slot, const std::vector<int32_t> &positions,
                         const std::function<void(MituProForm &, MituProData &)> &choose = {})
    {
        // SetProData gives no data for an empty or unknown selection; the expectation reports that
        // without stopping.
        std::optional<MituProData> data = SetProData(slot, 0, positions);
        EXPECT_TRUE(data);
        MituProForm form = MituProFormOnOpening(*data);
        if (choose)
            choose(form, *data);
        // The possibly changed entries are passed back with the form, since OK writes the masks
        // from them.
        return PutProData(slot, 0, form, data->entries, positions);
    }
};

TEST_F(MituProperties, ThePrintGridListsTheShownColumnsInTheirOrder)
{
    // One entry for each shown column, ordered by Kankyo.ColOrder. The strict less-than check also
    // rules out two entries sharing a place.
    const std::vector<MituPropEntry> entries = MituPropEntries();
    ASSERT_EQ(entries.size(), 30u);
    EXPECT_EQ(entries.front().column, MituCol::Number);
    EXPECT_EQ(entries.front().caption, Kankyo.ColCaption[MituCol::Number]);
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(Kankyo.ColOrder[std::size_t(entries[i - 1].column)], Kankyo.ColOrder[std::size_t(entries[i].column)]);

    // A hidden column leaves the list, a moved one follows its place.
    std::swap(Kankyo.ColOrder[MituCol::Name], Kankyo.ColOrder[MituCol::Kikaku]);
    // A negative ColOrder hides the column, dropping the list from 30 to 29 entries.
    Kankyo.ColOrder[MituCol::Memo] = int16_t(-Kankyo.ColOrder[MituCol::Memo]);
    const std::vector<MituPropEntry> moved = MituPropEntries();
    ASSERT_EQ(moved.size(), 29u);
    EXPECT_EQ(moved[1].column, MituCol::Kikaku);
    EXPECT_EQ(moved[2].column, MituCol::Name);
    for (const MituPropEntry &e : moved)
        EXPECT_NE(e.column, MituCol::Memo);
}

TEST_F(MituProperties, OneMaterialRowOpensWithItsKindsAndOkKeepsItsPrices)
{
    const int16_t slot = estimate({headingRow(1, "A"), pricedRow()});
    // A set Name bit in Print reads as print −1 on the entry, and a set Kikaku bit in Zero as zero
    // −1.
    setMasks(slot, 2, NameBit, KikakuBit);
    const std::optional<MituProData> data = SetProData(slot, 0, {2});
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Kubun, 4);
    EXPECT_EQ(data->KeisanKbn, 0);
    EXPECT_EQ(data->CompAdd, 0);
    EXPECT_EQ(entryOf(*data, MituCol::Name).print, -1);
    EXPECT_EQ(entryOf(*data, MituCol::Kikaku).zero, -1);
    EXPECT_EQ(entryOf(*data, MituCol::Kikaku).print, 0);
    for (const MituPropEntry &e : data->entries)
        EXPECT_FALSE(e.printMixed || e.zeroMixed) << e.column;

    const MituProForm form = MituProFormOnOpening(*data);
    EXPECT_EQ(form.kamoku.chosen, 4);
    // With one material row every row kind but the last is offered.
    EXPECT_EQ(form.kamoku.enabled, (std::array<bool, 6>{true, true, true, true, true, false}));
    EXPECT_EQ(form.keisan.chosen, 0);
    EXPECT_EQ(form.compAdd.chosen, 0);

    // SaveFlg is set to −1 first so the 0 afterwards shows that OK, having written, reset it.
    MituSlots(slot).SaveFlg = -1;
    const MituProPut put = PutProData(slot, 0, form, data->entries, {2});
    EXPECT_FALSE(put.refused());
    EXPECT_TRUE(put.written);
    EXPECT_TRUE(hasPrices(rowAt(slot, 2)));
    EXPECT_EQ(maskAt(slot, 2, "Print"), NameBit);
    EXPECT_EQ(maskAt(slot, 2, "Zero"), KikakuBit);
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
}

TEST_F(MituProperties, AHeadingAndTwoMaterialsChooseNoRowKindAndOkClearsTheHeadingsPricesOnly)
{
    const int16_t slot = estimate({pricedRow(1), pricedRow(), pricedRow()});
    const std::optional<MituProData> data = SetProData(slot, 0, {1, 2, 3});
    ASSERT_TRUE(data);
    // The heading's kind differs from the materials', so 区分 reads ProMixed and the form opens with
    // no kind chosen and all six enabled.
    EXPECT_EQ(data->Kubun, ProMixed);
    EXPECT_EQ(data->KeisanKbn, 0);
    const MituProForm form = MituProFormOnOpening(*data);
    EXPECT_EQ(form.kamoku.chosen, -1);
    EXPECT_EQ(form.kamoku.enabled, (std::array<bool, 6>{true, true, true, true, true, true}));

    // OK with no kind chosen keeps each row's own kind, and clears prices only on the heading.
    ASSERT_TRUE(PutProData(slot, 0, form, data->entries, {1, 2, 3}).written);
    EXPECT_EQ(rowAt(slot, 1).Kubun, 1);
    EXPECT_TRUE(pricesCleared(rowAt(slot, 1)));
    EXPECT_TRUE(hasPrices(rowAt(slot, 2)));
    EXPECT_TRUE(hasPrices(rowAt(slot, 3)));
}

TEST_F(MituProperties, ADifferingBitIsGreyUntilToggledThenHoldsForEveryRow)
{
    const int16_t slot = estimate({pricedRow(), pricedRow(), pricedRow()});
    // The rows' Name and Kikaku print bits differ, so both entries open mixed. Their zero masks
    // all agree at 0.
    setMasks(slot, 1, NameBit | KikakuBit, 0);
    setMasks(slot, 2, KikakuBit, 0);
    setMasks(slot, 3, NameBit, 0);
    std::optional<MituProData> data = SetProData(slot, 0, {1, 2, 3});
    ASSERT_TRUE(data);
    for (const MituPropEntry &e : data->entries) {
        const bool differs = e.column == MituCol::Name || e.column == MituCol::Kikaku;
        EXPECT_EQ(e.printMixed, differs) << e.column;
        EXPECT_FALSE(e.zeroMixed) << e.column;
    }

    // 名称 toggled once from the first row's value (not printed) to printed; 規格 left grey.
    MituPropEntry &name = entryOf(*data, MituCol::Name);
    // Name toggles from the first row's set bit to print 0 and stops being mixed, so OK clears
    // Name's bit on every row. Kikaku stays mixed, so each row keeps its own bit.
    ToggleMituProp(name, PropPrintColumn);
    EXPECT_EQ(name.print, 0);
    EXPECT_FALSE(name.printMixed);
    // Tani's zero flag toggles from the shared 0 to set, so every row's Zero mask becomes just the
    // Tani bit.
    ToggleMituProp(entryOf(*data, MituCol::Tani), PropZeroColumn);

    ASSERT_TRUE(PutProData(slot, 0, MituProFormOnOpening(*data), data->entries, {1, 2, 3}).written);
    const int32_t taniBit = 1 << MituCol::Tani;
    EXPECT_EQ(maskAt(slot, 1, "Print"), KikakuBit);
    EXPECT_EQ(maskAt(slot, 2, "Print"), KikakuBit);
    EXPECT_EQ(maskAt(slot, 3, "Print"), 0);
    for (int32_t position = 1; position <= 3; ++position)
        EXPECT_EQ(maskAt(slot, position, "Zero"), taniBit) << position;
}

TEST_F(MituProperties, AMaterialCanOnlyBeANonCalculatedOrOtherCalculationRow)
{
    const struct {
        const char *label;
        int16_t keisan;
        bool refused;
    } cases[] = {
        {"no calculation kind", -1, true},
        {"合計行", 1, true},
        {"歩掛り計算行", 5, true},
        {"その他の計算行", 6, false},
        {"非計算・見出し行", 0, false},
    };
    for (const auto &c : cases) {
        // Starts from a row of kind 2, so a refused write is visible as the kind staying 2 and
        // SaveFlg staying −1.
        const int16_t slot = estimate({pricedRow(2)});
        MituSlots(slot).SaveFlg = -1;
        const MituProPut put = openAndOk(slot, {1}, [&](MituProForm &form, MituProData &) {
            // Choosing 部材 is accepted only with calculation kind 0 or 6; anything else, including
            // no kind (−1), is refused with a critical box.
            form.kamoku.chosen = ProOption::KamokuBuzai;
            form.keisan.chosen = c.keisan;
        });
        EXPECT_EQ(put.refused(), c.refused) << c.label;
        if (c.refused) {
            EXPECT_EQ(put.refusal->prompt, QStringLiteral("部材は、非計算行以外の設定はできません。")) << c.label;
            EXPECT_EQ(put.refusal->buttons, Vb::Critical | Vb::OKOnly) << c.label;
            EXPECT_EQ(put.refusal->title, QStringLiteral("プロパティー")) << c.label;
            EXPECT_EQ(rowAt(slot, 1).Kubun, 2) << c.label;
            EXPECT_EQ(MituSlots(slot).SaveFlg, -1) << c.label;
        } else {
            EXPECT_EQ(rowAt(slot, 1).Kubun, 4) << c.label;
            EXPECT_EQ(rowAt(slot, 1).KeisanKbn, c.keisan) << c.label;
        }
        FreeMituSlot(slot, true);
    }
}

TEST_F(MituProperties, PricesStayOnlyWhereTheRowEndsUpPriced)
{
    // Prices stay on 歩掛り計算行, on rows made 未入力 (which become 区分 9), and on untouched materials.
    // They are cleared for 部材 made その他の計算行, for 合計行, and for 大科目.
    const struct {
        const char *label;
        int16_t kubunOption;   // -1 keeps each row's kind
        int16_t keisan;
        bool kept;
    } cases[] = {
        {"部材 その他の計算行", ProOption::KamokuBuzai, 6, false},
        {"歩掛り計算行", -1, 5, true},
        {"合計行", -1, 1, false},
        {"大科目 非計算", 1, 0, false},
        {"未入力 非計算", ProOption::KamokuUnset, 0, true},
        {"unchanged material", -1, -1, true},
    };
    for (const auto &c : cases) {
        const int16_t slot = estimate({pricedRow()});
        ASSERT_TRUE(openAndOk(slot, {1}, [&](MituProForm &form, MituProData &) {
                        form.kamoku.chosen = c.kubunOption;
                        form.keisan.chosen = c.keisan;
                    }).written)
            << c.label;
        const MituCalcRow row = rowAt(slot, 1);
        EXPECT_EQ(c.kept ? hasPrices(row) : pricesCleared(row), true) << c.label;
        if (c.kubunOption == ProOption::KamokuUnset) {
            EXPECT_EQ(row.Kubun, 9) << c.label;
        }
        FreeMituSlot(slot, true);
    }
}

TEST_F(MituProperties, KindsOpenAsTheRowsShareThem)
{
    // Blank and page-carry rows open on kind option 5 with no option enabled; the carry row has no
    // shared calculation kind (−1). Two 合計行 made by calcRow(1, 2) open on kind 2 and calculation
    // kind 1. 合計行 beside 消費税行 opens on kind 0 with no shared calculation kind.
    const struct {
        const char *label;
        std::vector<MituCalcRow> rows;
        int16_t kamoku;
        std::array<bool, 6> enabled;
        int16_t keisan;
        int16_t compAdd;
    } cases[] = {
        {"blank rows", {blankRow(), blankRow()}, 5, {false, false, false, false, false, false}, 0, 0},
        {"a page-carry row", {carryRow()}, 5, {false, false, false, false, false, false}, -1, 0},
        {"two 合計行 of one level", {calcRow(1, 2), calcRow(1, 2)}, 2, {true, true, true, true, true, false}, 1, 0},
        {"合計行 and 消費税行", {calcRow(1, 0), calcRow(3, 0)}, 0, {true, true, true, true, true, false}, -1, 0},
    };
    for (const auto &c : cases) {
        const int16_t slot = estimate(c.rows);
        std::vector<int32_t> positions;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            positions.push_back(int32_t(i + 1));
        const std::optional<MituProData> data = SetProData(slot, 0, positions);
        ASSERT_TRUE(data) << c.label;
        const MituProForm form = MituProFormOnOpening(*data);
        EXPECT_EQ(form.kamoku.chosen, c.kamoku) << c.label;
        EXPECT_EQ(form.kamoku.enabled, c.enabled) << c.label;
        EXPECT_EQ(form.keisan.chosen, c.keisan) << c.label;
        EXPECT_EQ(form.compAdd.chosen, c.compAdd) << c.label;
        FreeMituSlot(slot, true);
    }
}

TEST_F(MituProperties, CompAddIsWrittenWhenChosen)
{
    MituCalcRow adds = pricedRow();
    MituCalcRow apart = pricedRow();
    apart.CompAdd = 1;
    const int16_t slot = estimate({adds, apart});
    const std::optional<MituProData> data = SetProData(slot, 0, {1, 2});
    ASSERT_TRUE(data);
    // One row adds and one does not, so CompAdd reads ProMixed and opens with no option chosen.
    // Choosing 1 then writes 1 to both.
    EXPECT_EQ(data->CompAdd, ProMixed);
    EXPECT_EQ(MituProFormOnOpening(*data).compAdd.chosen, -1);

    ASSERT_TRUE(openAndOk(slot, {1, 2}, [](MituProForm &form, MituProData &) { form.compAdd.chosen = 1; }).written);
    EXPECT_EQ(rowAt(slot, 1).CompAdd, 1);
    EXPECT_EQ(rowAt(slot, 2).CompAdd, 1);
}

TEST_F(MituProperties, NoSelectionOpensNothingAndWritesNothing)
{
    const int16_t slot = estimate({pricedRow(1)});
    MituSlots(slot).SaveFlg = -1;
    // Position 57 lies past the one-row estimate, so it opens nothing, just as an empty selection
    // does.
    EXPECT_FALSE(SetProData(slot, 0, {}));
    EXPECT_FALSE(SetProData(slot, 0, {57}));
    // With no positions, OK neither refuses nor writes; the heading's prices and SaveFlg −1
    // survive.
    const MituProPut put = PutProData(slot, 0, MituProForm{}, MituPropEntries(), {});
    EXPECT_FALSE(put.refused());
    EXPECT_FALSE(put.written);
    EXPECT_TRUE(hasPrices(rowAt(slot, 1)));
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
}

} // namespace
