#include "estimate/calc/MituEditDispatch.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "estimate/calc/KeisanRow.h"
#include "estimate/calc/MituCellRules.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/calc/mdlSimulation.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "platform/Dao.h"
#include "platform/MsgBox.h"
#include "platform/VbRuntime.h"

namespace {

constexpr int16_t DetailLevel = 4;
constexpr int16_t BlankLevel = 9;
constexpr int16_t TimingAtOnce = 0;
constexpr int16_t TimingAfterLag = 1;

namespace Kind {
constexpr int16_t Ordinary = 0;
constexpr int16_t Nebiki = 2;
constexpr int16_t Tax = 3;
constexpr int16_t Overhead = 4;
constexpr int16_t Labour = 5;
constexpr int16_t Other = 6;
constexpr int16_t PageCarry = 10;
} // namespace Kind

// A blank row becomes a material row when typed into (a page-carry row takes no typing).
bool takesRowFormulas(int16_t kubun, int16_t kind)
{
    return kind == Kind::Labour
        || ((kind == Kind::Ordinary || kind == Kind::Other) && (kubun == DetailLevel || kubun == BlankLevel));
}

bool startsRowFormulas(int16_t column)
{
    return column == MituCol::Kazu || (column >= MituCol::Genka && column <= MituCol::Henkou)
        || (column >= MituCol::RituKubun0 && column < MituCol::Count);
}

// The recalculation after a change, as KeisanTiming says: at once, marked for the timer, or not.
void recalculateByTiming(int16_t slot)
{
    switch (Kankyo.KeisanTiming) {
    case TimingAtOnce:
        CompMitu(slot, false);
        break;
    case TimingAfterLag:
        MituSlots(slot).KeisanFlg = -1;
        if (KeisanHooks::SetKeisanTimer)
            KeisanHooks::SetKeisanTimer(slot);
        break;
    default:
        break;
    }
}

void recalculateUnlessOnRequest(int16_t slot)
{
    if (Kankyo.KeisanTiming != 2)
        CompMitu(slot, false);
}

// Path of a material row (and of any 歩掛り row): price basis, derivation, row formulas.
MituEditEffect materialRowEdited(int16_t slot, Recordset &rs, int16_t column, ErrorFlow &flow)
{
    MituCalcRow row;
    if (!flow.step([&] { row = ReadCalcRow(rs); }))
        return MituEditEffect::Nothing;
    row.Kijun = column == MituCol::Ritu ? 1 : 0;
    if (!flow.step([&] { WriteCalcFields(rs, row, {MituFld::Kijun}); }) || !flow.running())
        return MituEditEffect::Nothing;
    switch (column) {
    case MituCol::Kingaku: CompTankaFromKingaku(slot); break;
    case MituCol::Yosan: CompGenkaFromYosan(slot); break;
    case MituCol::Arari: CompKingakuFromArari(slot); CompTankaFromKingaku(slot); break;
    case MituCol::ArariRitu: CompKingakuFromArariRitu(slot); CompTankaFromKingaku(slot); break;
    case MituCol::Henkou: CompKingakuFromHenkou(slot); CompTankaFromKingaku(slot); break;
    default: break;
    }
    if (!startsRowFormulas(column))
        return MituEditEffect::Nothing;
    CompRowEdit(slot, Kankyo.KeisanTiming == TimingAtOnce);
    if (Kankyo.KeisanTiming == TimingAfterLag)
        recalculateByTiming(slot);
    return MituEditEffect::RowFormulas;
}

// The 見積金額 (and 変更率) a value typed into 掛け率, 粗利, 粗利率 or 変更率 of a heading gives;
// false when an answer left it.
bool deriveHeadingTotal(MituCalcRow &row, int16_t column, ErrorFlow &flow)
{
    switch (column) {
    case MituCol::Ritu:
        return flow.step([&] {
            row.Kingaku = ColRound(MoneyOf((row.Yosan * (row.Ritu + Currency(100))) / Currency(100)), MituCol::Kingaku,
                                   Jisya.HasuuMarume);
        }) && flow.running();
    case MituCol::Arari: return KingakuFromArari(row, flow);
    case MituCol::ArariRitu: return KingakuFromArariRitu(row, flow);
    case MituCol::Henkou: return KingakuFromHenkou(row, flow);
    default: return true;
    }
}

// What follows a spread of a heading's total: a typed 見積金額 or 実行金額 is recalculated once
// more; a spread that was not written left the estimate as it was before the edit.
MituEditEffect afterSpread(int16_t slot, int16_t column, bool written)
{
    if (!written)
        return MituEditEffect::SimulationUndone;
    if (column == MituCol::Yosan || column == MituCol::Kingaku)
        CompMitu(slot, false);
    return MituEditEffect::Simulated;
}

// Path of a heading or 全体 row whose typed value is stored already: the total it gives is spread
// over the section, always recalculated. A simulation that was not written left the estimate as
// it was before the edit.
MituEditEffect headingEdited(int16_t slot, Recordset &rs, int16_t column, Currency oldKingaku, Currency oldYosan,
                             ErrorFlow &flow)
{
    if (!IsSimulationColumn(column))
        return MituEditEffect::Nothing;
    const bool derived = column != MituCol::Kingaku && column != MituCol::Yosan;
    MituCalcRow row;
    if (derived
        && (!flow.step([&] { row = ReadCalcRow(rs); }) || !deriveHeadingTotal(row, column, flow)
            || !flow.step([&] { WriteCalcFields(rs, row, {MituFld::Kingaku, MituFld::Henkou}); }) || !flow.running()))
        return MituEditEffect::Nothing;
    const bool byKingaku = column != MituCol::Yosan;
    return afterSpread(slot, column, Simulation(slot, byKingaku ? oldKingaku : oldYosan, byKingaku));
}

// Path of a 値引き, 消費税 or 諸経費 row whose special column was typed.
MituEditEffect calculationRowEdited(int16_t slot, Recordset &rs, int16_t kind, int16_t column, ErrorFlow &flow)
{
    const bool nebikiAmount = kind == Kind::Nebiki && (column == MituCol::Yosan || column == MituCol::Kingaku);
    const bool taxRate = kind == Kind::Tax && column == MituCol::Kazu;
    const bool overheadRate = kind == Kind::Overhead && column == MituCol::Kikaku;
    if (!nebikiAmount && !taxRate && !overheadRate)
        return MituEditEffect::Nothing;
    if (nebikiAmount || overheadRate) {
        if (!flow.step([&] {
                MituCalcRow row = ReadCalcRow(rs);
                if (nebikiAmount) {
                    row.Kingaku = row.Kingaku < Currency() ? row.Kingaku : -row.Kingaku;
                    row.Yosan = row.Yosan < Currency() ? row.Yosan : -row.Yosan;
                    WriteCalcFields(rs, row, {MituFld::Kingaku, MituFld::Yosan});
                } else {
                    row.Kikaku = OverheadRateText(row.Kikaku);
                    WriteCalcFields(rs, row, {MituFld::Kikaku});
                }
            })
            || !flow.running())
            return MituEditEffect::Nothing;
    }
    recalculateUnlessOnRequest(slot);
    return MituEditEffect::CalcRowFixed;
}

// The field of the row (and its MituFld number) that a typed value of the logical column goes
// into; none for a column that no formula reads.
struct TypedField {
    Currency *value = nullptr;
    int field = 0;
};
TypedField typedField(MituCalcRow &row, int16_t column)
{
    switch (column) {
    case MituCol::Kazu: return {&row.Kazu, MituFld::Kazu};
    case MituCol::Genka: return {&row.Genka, MituFld::Genka};
    case MituCol::Tanka: return {&row.Tanka, MituFld::Tanka};
    case MituCol::Ritu: return {&row.Ritu, MituFld::Ritu};
    case MituCol::Yosan: return {&row.Yosan, MituFld::Yosan};
    case MituCol::Kingaku: return {&row.Kingaku, MituFld::Kingaku};
    case MituCol::Arari: return {&row.Arari, MituFld::Arari};
    case MituCol::ArariRitu: return {&row.ArariRitu, MituFld::ArariRitu};
    case MituCol::Henkou: return {&row.Henkou, MituFld::Henkou};
    default: return {};
    }
}

// The reporter of a trial run of the formulas: an overflow ends it; any other fault passes in
// silence, for the real run reports it.
int16_t overflowEndsTrial(const VbError &error)
{
    return error.number() == VbErr::Overflow ? ErrAnswer::End : ErrAnswer::Next;
}

} // namespace

QString OverheadRateText(const QString &typed)
{
    return CStr(Val(Left(StrConv(typed, vbNarrow), 6)));
}

MituEditEffect AfterMituEdit(int16_t slot, int16_t column, Currency oldKingaku, Currency oldYosan)
{
    if (slot < 1 || slot > MituSlots.count())
        return MituEditEffect::Nothing;
    MituSlot &m = MituSlots(slot);
    if (m.SheetNo < 0 || m.SheetNo >= SheetCount || !m.MituRs[std::size_t(m.SheetNo)].isOpen())
        return MituEditEffect::Nothing;
    Recordset &rs = m.MituRs[std::size_t(m.SheetNo)];
    ErrorFlow flow;
    int16_t kubun = 0, kind = 0;
    if (!flow.step([&] {
            kubun = RowInt(rs, MituFld::Kubun);
            kind = RowInt(rs, MituFld::KeisanKbn);
            // A page-carry row takes no typing; were it made a material row it would be summed.
            if (kubun == BlankLevel && kind != Kind::PageCarry) {
                MituCalcRow row = ReadCalcRow(rs);
                row.Kubun = kubun = DetailLevel;
                WriteCalcFields(rs, row, {MituFld::Kubun});
            }
        })
        || !flow.running())
        return MituEditEffect::Nothing;
    if (kind == Kind::PageCarry)
        return MituEditEffect::Nothing;

    MituEditEffect effect = MituEditEffect::Nothing;
    if (takesRowFormulas(kubun, kind))
        effect = materialRowEdited(slot, rs, column, flow);
    else if (kind == Kind::Ordinary || kind == Kind::Other)
        effect = headingEdited(slot, rs, column, oldKingaku, oldYosan, flow);
    else
        effect = calculationRowEdited(slot, rs, kind, column, flow);

    // The 実行金額 of a 消費税 or 諸経費 row is its own and goes into the sums.
    if ((kind == Kind::Tax || kind == Kind::Overhead) && column == MituCol::Yosan) {
        recalculateByTiming(slot);
        effect = MituEditEffect::CalcRowFixed;
    }
    return effect;
}

MituEditEffect SpreadTypedHeadingValue(int16_t slot, int16_t column, Currency value)
{
    if (slot < 1 || slot > MituSlots.count() || !IsSimulationColumn(column))
        return MituEditEffect::Nothing;
    MituSlot &m = MituSlots(slot);
    if (m.SheetNo < 0 || m.SheetNo >= SheetCount || !m.MituRs[std::size_t(m.SheetNo)].isOpen())
        return MituEditEffect::Nothing;
    ErrorFlow flow;
    MituCalcRow typed;
    if (!flow.step([&] { typed = ReadCalcRow(m.MituRs[std::size_t(m.SheetNo)]); }))
        return MituEditEffect::SimulationUndone;
    const TypedField field = typedField(typed, column);
    *field.value = value;
    typed.markFilled({field.field});
    if (!deriveHeadingTotal(typed, column, flow))
        return MituEditEffect::SimulationUndone;
    return afterSpread(slot, column, SimulateTypedRow(slot, typed, column != MituCol::Yosan));
}

MituEditEffect AfterCodeEntry(int16_t slot)
{
    const MituEditEffect effect = AfterMituEdit(slot, MituCol::Kazu, Currency(), Currency());
    if (effect != MituEditEffect::Nothing || slot < 1 || slot > MituSlots.count())
        return effect;
    recalculateByTiming(slot);
    return MituEditEffect::Recalculated;
}

bool MituEditOverflows(const MituCalcRow &before, int16_t column, Currency value)
{
    if (!takesRowFormulas(before.Kubun, before.KeisanKbn))
        return false;
    MituCalcRow row = before;
    const TypedField typed = typedField(row, column);
    if (!typed.value)
        return false;
    *typed.value = value;
    row.markFilled({typed.field});
    row.Kijun = column == MituCol::Ritu ? 1 : 0;
    ErrorFlow trial(overflowEndsTrial);
    // The derivations of the typed column in the order the dispatch runs them.
    switch (column) {
    case MituCol::Kingaku: TankaFromKingaku(row, trial); break;
    case MituCol::Yosan: GenkaFromYosan(row, trial); break;
    case MituCol::Arari:
        if (KingakuFromArari(row, trial))
            TankaFromKingaku(row, trial);
        break;
    case MituCol::ArariRitu:
        if (KingakuFromArariRitu(row, trial))
            TankaFromKingaku(row, trial);
        break;
    case MituCol::Henkou:
        if (KingakuFromHenkou(row, trial))
            TankaFromKingaku(row, trial);
        break;
    default: break;
    }
    if (trial.running())
        CompRowValues(row, trial);
    return !trial.running();
}

MsgBoxCall AmountTooLargeBox()
{
    return {QStringLiteral("金額が大きすぎます。"), Vb::OKOnly | Vb::Exclamation, AppTitle};
}
