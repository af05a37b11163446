/*
 * Implements the row calculations over MituCalcRow. ReadCalcRow builds a row from a recordset or a
 * field reader and marks each empty money field in EmptyFields. Each formula function computes
 * into locals, running every formula as a step of the caller's ErrorFlow, and copies the results
 * into the row only when no answer left the procedure. markFilled then clears the empty bits of
 * the written fields, so WriteCalcFields can store them and SameCalcFields can compare them, both
 * through CalcFieldValue.
 */
#include "estimate/calc/KeisanRow.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/documents/mdlMitu.h"
#include "platform/Dao.h"

#include <algorithm>
#include <utility>

FieldValue CalcFieldValue(const MituCalcRow &row, int field)
{
    // The rate-class and labour ranges are checked before the switch, so their field numbers never
    // reach it; an unknown number throws the same error as a missing recordset item.
    if (field >= MituFld::RituKubun0 && field < MituFld::RituKubun0 + 5)
        return FieldValue(row.RituKubun[std::size_t(field - MituFld::RituKubun0)]);
    if (field >= MituFld::Kakari0 && field < MituFld::Kakari0 + 10)
        return FieldValue(row.Kakari[std::size_t(field - MituFld::Kakari0)]);
    switch (field) {
    case MituFld::Cnt0: return FieldValue(row.Cnt0);
    case MituFld::Kubun: return FieldValue(row.Kubun);
    case MituFld::KeisanKbn: return FieldValue(row.KeisanKbn);
    case MituFld::CompRituNo: return FieldValue(row.CompRituNo);
    case MituFld::CompKakariNo: return FieldValue(row.CompKakariNo);
    case MituFld::CompAdd: return FieldValue(row.CompAdd);
    case MituFld::Kijun: return FieldValue(row.Kijun);
    case MituFld::Name: return FieldValue(row.Name);
    case MituFld::Kikaku: return FieldValue(row.Kikaku);
    case MituFld::Tani: return FieldValue(row.Tani);
    case MituFld::Kazu: return FieldValue(row.Kazu);
    case MituFld::Genka: return FieldValue(row.Genka);
    case MituFld::Tanka: return FieldValue(row.Tanka);
    case MituFld::Ritu: return FieldValue(row.Ritu);
    case MituFld::Yosan: return FieldValue(row.Yosan);
    case MituFld::Kingaku: return FieldValue(row.Kingaku);
    case MituFld::Arari: return FieldValue(row.Arari);
    case MituFld::ArariRitu: return FieldValue(row.ArariRitu);
    case MituFld::Henkou: return FieldValue(row.Henkou);
    default: throw VbError(DaoErr::ItemNotFound);
    }
}

namespace {

// Runs one formula as one statement of the procedure.
template <class Formula>
bool formula(ErrorFlow &flow, Formula &&f)
{
    flow.step(std::forward<Formula>(f));
    // running() is false only when the answer was to leave the procedure, and the callers' chained
    // || turns that into an early return.
    return flow.running();
}

// The same for a formula that reads fields of the row (MituFld numbers).
template <class Formula>
bool formula(ErrorFlow &flow, const MituCalcRow &row, std::initializer_list<int> inputs, Formula &&f)
{
    // The empty-input report is a separate step before the formula, so one formula gets at most
    // one report however many of its inputs are empty.
    NoteEmptyInputs(row, inputs, flow);
    return formula(flow, std::forward<Formula>(f));
}

// A money field of the row; an empty one reads as 0 and is marked in the row.
Currency readMoney(const FieldValue &v, int field, MituCalcRow &row)
{
    if (!v.isNull())
        return v.toCurrency();
    // Field numbers must stay below 64 for the bit to fit. Example: an empty Genka sets bit
    // MituFld::Genka and reads as 0.
    row.EmptyFields |= uint64_t(1) << field;
    return Currency();
}

// The row from `valueOf`(field number).
template <class ValueOf>
MituCalcRow readCalcRow(const ValueOf &valueOf)
{
    MituCalcRow row;
    row.Cnt0 = RowLong(valueOf(MituFld::Cnt0));
    row.Kubun = RowInt(valueOf(MituFld::Kubun));
    row.KeisanKbn = RowInt(valueOf(MituFld::KeisanKbn));
    row.CompRituNo = RowInt(valueOf(MituFld::CompRituNo));
    row.CompKakariNo = RowInt(valueOf(MituFld::CompKakariNo));
    row.CompAdd = RowInt(valueOf(MituFld::CompAdd));
    row.Kijun = RowInt(valueOf(MituFld::Kijun));
    row.Name = RowText(valueOf(MituFld::Name));
    row.Kikaku = RowText(valueOf(MituFld::Kikaku));
    row.Tani = RowText(valueOf(MituFld::Tani));
    // Only money fields go through readMoney and get an empty mark; the integer and text fields
    // are read with no such mark.
    const auto money = [&](int field) { return readMoney(valueOf(field), field, row); };
    row.Kazu = money(MituFld::Kazu);
    row.Genka = money(MituFld::Genka);
    row.Tanka = money(MituFld::Tanka);
    row.Ritu = money(MituFld::Ritu);
    row.Yosan = money(MituFld::Yosan);
    row.Kingaku = money(MituFld::Kingaku);
    row.Arari = money(MituFld::Arari);
    row.ArariRitu = money(MituFld::ArariRitu);
    row.Henkou = money(MituFld::Henkou);
    for (int i = 0; i < 5; ++i)
        row.RituKubun[std::size_t(i)] = RowInt(valueOf(MituFld::RituKubun0 + i)) != 0;
    for (int j = 0; j < 10; ++j)
        row.Kakari[std::size_t(j)] = money(MituFld::Kakari0 + j);
    return row;
}

} // namespace

void NoteEmptyInputs(const MituCalcRow &row, std::initializer_list<int> inputs, ErrorFlow &flow)
{
    // With no empty input, no extra step is added and nothing is reported.
    if (std::none_of(inputs.begin(), inputs.end(), [&row](int field) { return row.isEmpty(field); }))
        return;
    bool reported = false;   // a retry runs the formula on, with the empty field read as 0
    flow.step([&reported] {
        // exchange returns the previous value, so only the first run of the step throws and a
        // re-run of the same step completes without a report.
        if (!std::exchange(reported, true))
            throw VbError(VbErr::InvalidUseOfNull);
    });
}

MituCalcRow ReadCalcRow(const Recordset &rs)
{
    return readCalcRow([&rs](int field) { return rs.field(field); });
}

MituCalcRow ReadCalcRow(const std::function<FieldValue(int field)> &valueOf)
{
    return readCalcRow(valueOf);
}

void WriteCalcFields(Recordset &rs, const MituCalcRow &values, std::initializer_list<int> fields)
{
    // The record is opened before any field is set. If setting a field or storing throws,
    // CancelUpdate drops the partial edit before the error goes on, so a failed write does not
    // leave a half-changed row.
    rs.Edit();
    try {
        for (int field : fields)
            rs.setField(field, CalcFieldValue(values, field));
        rs.Update();
    } catch (...) {
        rs.CancelUpdate();
        throw;
    }
}

bool SameCalcFields(const MituCalcRow &a, const MituCalcRow &b, std::initializer_list<int> fields)
{
    for (int field : fields)
        if (a.isEmpty(field) || b.isEmpty(field) || !(CalcFieldValue(a, field) == CalcFieldValue(b, field)))
            return false;
    return true;
}

Currency MarkupRate(Currency price, Currency cost, int16_t mode)
{
    // Zero cost gives a rate of 0 instead of a division error. Example: price 1,200 on cost 1,000
    // gives 1.2 × 100 − 100 = 20, which is then rounded to the decimals of the Ritu column.
    if (cost.isZero())
        return Currency();
    return ColRound(MoneyOf(price / cost * 100.0 - 100.0), MituCol::Ritu, mode);
}

Currency ProfitRate(Currency profit, Currency amount, int16_t mode)
{
    if (amount.isZero())
        return Currency();
    // Example: a profit of 300 on an amount of 1,200 gives 25, which is then rounded to the
    // decimals of the ArariRitu column.
    return ColRound(MoneyOf(profit / amount * 100.0), MituCol::ArariRitu, mode);
}

Currency MarkupRateHundredFirst(Currency price, Currency cost, int16_t mode)
{
    if (cost.isZero())
        return Currency();
    // Example: price 1,500 on cost 1,000 gives 150,000 ÷ 1,000 − 100 = 50.
    return ColRound(MoneyOf((Currency(100) * price) / cost - 100.0), MituCol::Ritu, mode);
}

Currency ProfitRateHundredFirst(Currency profit, Currency amount, int16_t mode)
{
    if (amount.isZero())
        return Currency();
    return ColRound(MoneyOf((Currency(100) * profit) / amount), MituCol::ArariRitu, mode);
}

bool CompRowValues(MituCalcRow &row, ErrorFlow &flow)
{
    // The fraction mode is read once per call, so every rounding for one row uses the same mode.
    const int16_t mode = Jisya.HasuuMarume;
    // A nonzero Kijun makes Ritu the input and Tanka the output; a zero Kijun does the reverse.
    const bool rateDrivesPrice = row.Kijun != 0;
    // The results stay in locals and reach the row only after every formula has run, so an answer
    // to leave the procedure leaves the row untouched.
    Currency t, q, g, r, k, y, a, p;
    // Each input is rounded to its column before use, and Ritu is taken as stored; each of these
    // steps reports if its input was read empty.
    if (!formula(flow, row, {MituFld::Tanka}, [&] { t = ColRound(row.Tanka, MituCol::Tanka, mode); })
        || !formula(flow, row, {MituFld::Kazu}, [&] { q = ColRound(row.Kazu, MituCol::Kazu, mode); })
        || !formula(flow, row, {MituFld::Genka}, [&] { g = ColRound(row.Genka, MituCol::Genka, mode); })
        || !formula(flow, row, {MituFld::Ritu}, [&] { r = row.Ritu; }))
        return false;
    if (!rateDrivesPrice) {
        if (!formula(flow, [&] { r = MarkupRate(t, g, mode); }))
            return false;
    } else {
        // t is cleared first, so a failed price formula answered with "next statement" leaves
        // Tanka at 0 rather than at the stored price.
        t = Currency();
        const Currency base = r;   // a typed rate drives the price as typed, unrounded
        // Example: cost 1,000 at rate 20 gives 1,000 × 120 ÷ 100 = 1,200 before rounding to the
        // Tanka column.
        if (!formula(flow, [&] { t = ColRound(MoneyOf((g * (base + Currency(100))) / Currency(100)), MituCol::Tanka, mode); }))
            return false;
    }
    // Kingaku is the rounded price × quantity and Yosan the rounded cost × quantity, so Arari is
    // the difference of two rounded values. Example: price 1,200, cost 1,000 and quantity 3 give
    // Kingaku 3,600, Yosan 3,000, Arari 600, and ArariRitu 16.67 at two decimals rounded half up.
    if (!formula(flow, [&] { k = ColRound(t * q, MituCol::Kingaku, mode); })
        || !formula(flow, [&] { y = ColRound(g * q, MituCol::Yosan, mode); })
        || !formula(flow, [&] { a = ColRound(k - y, MituCol::Arari, mode); })
        || !formula(flow, [&] { p = ProfitRate(a, k, mode); }))
        return false;
    // Only the derived one of Tanka and Ritu is written back; the input keeps its stored value, so
    // the rounded copy used in the formulas is not stored.
    if (rateDrivesPrice)
        row.Tanka = t;
    else
        row.Ritu = r;
    // Kijun is reset, so the next calculation of this row derives Ritu from Tanka unless Kijun is
    // set again.
    row.Kijun = 0;
    row.Yosan = y;
    row.Kingaku = k;
    row.Arari = a;
    row.ArariRitu = p;
    row.markFilled({rateDrivesPrice ? MituFld::Tanka : MituFld::Ritu, MituFld::Yosan, MituFld::Kingaku, MituFld::Arari,
                    MituFld::ArariRitu});
    return true;
}

bool TankaFromKingaku(MituCalcRow &row, ErrorFlow &flow)
{
    Currency t;
    if (!formula(flow, row, {MituFld::Kazu, MituFld::Kingaku}, [&] {
            // A zero quantity leaves Tanka at 0 instead of raising a division error. Example:
            // Kingaku 3,600 over quantity 3 gives 1,200.
            if (!row.Kazu.isZero())
                t = ColRound(MoneyQuotient(row.Kingaku, row.Kazu), MituCol::Tanka, RoundKind::HalfUp);
        }))
        return false;
    row.Tanka = t;
    row.markFilled({MituFld::Tanka});
    return true;
}

bool GenkaFromYosan(MituCalcRow &row, ErrorFlow &flow)
{
    Currency g;
    if (!formula(flow, row, {MituFld::Kazu, MituFld::Yosan}, [&] {
            if (!row.Kazu.isZero())
                g = ColRound(MoneyQuotient(row.Yosan, row.Kazu), MituCol::Genka, RoundKind::HalfUp);
        }))
        return false;
    row.Genka = g;
    row.markFilled({MituFld::Genka});
    return true;
}

bool KingakuFromArari(MituCalcRow &row, ErrorFlow &flow)
{
    Currency k;
    if (!formula(flow, row, {MituFld::Arari, MituFld::Yosan},
                 [&] { k = ColRound(row.Arari + row.Yosan, MituCol::Kingaku, RoundKind::HalfUp); }))
        return false;
    row.Kingaku = k;
    row.markFilled({MituFld::Kingaku});
    return true;
}

bool KingakuFromArariRitu(MituCalcRow &row, ErrorFlow &flow)
{
    const Currency r = row.ArariRitu;
    Currency d, k;
    // d is the share of the amount that remains after the profit rate: a rate of 25 gives d =
    // 0.75.
    if (!formula(flow, row, {MituFld::ArariRitu}, [&] { d = Currency(1) - MoneyOf(r / Currency(100)); })
        || !formula(flow, row, {MituFld::Yosan}, [&] {
               // A rate of 100 makes d zero and leaves Kingaku at 0 instead of dividing. Example:
               // Yosan 3,000 at rate 25 gives 3,000 + 750 ÷ 0.75 = 4,000, whose profit of 1,000 is
               // 25 % of it.
               if (!d.isZero())
                   k = ColRound(row.Yosan + MoneyOf((row.Yosan * r).toDouble() / 100.0 / d.toDouble()), MituCol::Kingaku,
                                RoundKind::HalfUp);
           }))
        return false;
    row.Kingaku = k;
    row.markFilled({MituFld::Kingaku});
    return true;
}

bool KingakuFromHenkou(MituCalcRow &row, ErrorFlow &flow)
{
    Currency k;
    if (!formula(flow, row, {MituFld::Kingaku, MituFld::Henkou}, [&] {
            // Henkou is a percentage change of the amount. Example: Kingaku 3,600 with Henkou 10
            // gives 3,600 + 360 = 3,960.
            k = ColRound(row.Kingaku + MoneyOf((row.Kingaku * row.Henkou) / Currency(100)), MituCol::Kingaku,
                         RoundKind::HalfUp);
        }))
        return false;
    row.Kingaku = k;
    // Henkou is cleared after use, so a second calculation does not apply the change again.
    row.Henkou = Currency();
    row.markFilled({MituFld::Kingaku, MituFld::Henkou});
    return true;
}
