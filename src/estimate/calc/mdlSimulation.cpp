#include "estimate/calc/mdlSimulation.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "core/shared/WholeAttempt.h"
#include "estimate/calc/KeisanRow.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "platform/Dao.h"
#include "platform/MsgBox.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

Currency abs(Currency v)
{
    return v < Currency() ? -v : v;
}

// The columns a simulation works on: 見積金額 with 単価, or 実行金額 with 原価.
struct SimulationMode {
    bool byKingaku;

    int amountCol() const { return byKingaku ? MituCol::Kingaku : MituCol::Yosan; }
    int unitCol() const { return byKingaku ? MituCol::Tanka : MituCol::Genka; }
    int amountField() const { return byKingaku ? MituFld::Kingaku : MituFld::Yosan; }
    int unitField() const { return byKingaku ? MituFld::Tanka : MituFld::Genka; }
    Currency &amount(MituCalcRow &row) const { return byKingaku ? row.Kingaku : row.Yosan; }
    Currency amountOf(const MituCalcRow &row) const { return byKingaku ? row.Kingaku : row.Yosan; }
    Currency &unit(MituCalcRow &row) const { return byKingaku ? row.Tanka : row.Genka; }
};

// The level's text of the rounding-position table and the level itself (0-7).
struct RoundingTable {
    int16_t level;
    QString positions;

    static RoundingTable current()
    {
        std::array<QString, SimulationLevelMax + 1> table;
        SetSimulationTable(table);
        const int16_t level = ClampSimulationLevel(Kankyo.SimulationLevel);
        return {level, table[std::size_t(level)]};
    }
    // A unit price from an amount and a quantity: at the unit column's decimals for the levels
    // up to 1, else at the power the stored price's digit count gives.
    Currency unitPrice(Currency amount, Currency quantity, Currency storedUnit, int unitCol, int16_t mode) const
    {
        if (quantity.isZero())
            return Currency();
        const Currency quotient = MoneyQuotient(amount, quantity);
        if (level <= 1)
            return ColRound(quotient, unitCol, RoundKind::HalfUp);
        return Marume(quotient, Currency(PositionAt(positions, DigitCount(storedUnit))), mode);
    }
};

// Ritu, Arari and ArariRitu of a row from its prices and amounts (fraction mode).
void deriveRates(MituCalcRow &row, ErrorFlow &flow)
{
    const int16_t mode = Jisya.HasuuMarume;
    flow.step([&] { row.Ritu = MarkupRateHundredFirst(row.Tanka, row.Genka, mode); });
    flow.step([&] { row.Arari = ColRound(row.Kingaku - row.Yosan, MituCol::Arari, mode); });
    flow.step([&] { row.ArariRitu = ProfitRateHundredFirst(row.Arari, row.Kingaku, mode); });
}

// Walks the section after `position` of a heading at `headingLevel`; visit(rows, kind) returns
// false to stop the walk.
template <class Visit>
void walkSection(Recordset &rows, int32_t position, int16_t headingLevel, ErrorFlow &flow, Visit &&visit)
{
    if (rows.RecordCount() == 0)
        return;
    bool more = true;
    for (flow.step([&] { rows.MoveFirst(); }); more && !rows.Eof() && flow.running();) {
        int16_t k = 0, m = 0;
        int32_t cnt = 0;
        flow.step([&] {
            k = RowInt(rows, MituFld::Kubun);
            m = RowInt(rows, MituFld::KeisanKbn);
            cnt = RowLong(rows, MituFld::Cnt0);
        });
        if (cnt > position) {
            const SectionRow kind = ClassifySectionRow(k, m, headingLevel);
            if (kind == SectionRow::End)
                return;
            more = visit(rows, kind);
        }
        if (more)
            flow.step([&] { rows.MoveNext(); });
    }
}

struct EditedRow {
    MituCalcRow row;   // as the edit left it
    Currency typed;
    int16_t level = 0;
    int32_t position = 0;
};

// The current row of the shown sheet, its error answered by the flow; empty when there is no
// current row or its reading failed.
std::optional<EditedRow> readEditedRow(int16_t slot, const SimulationMode &mode, ErrorFlow &flow)
{
    MituSlot &m = MituSlots(slot);
    if (m.SheetNo < 0 || m.SheetNo >= SheetCount)
        return std::nullopt;
    Recordset &rs = m.MituRs[std::size_t(m.SheetNo)];
    std::optional<EditedRow> edited;
    flow.step([&] {
        if (!rs.isOpen() || rs.Eof() || rs.Bof())
            return;
        const MituCalcRow row = ReadCalcRow(rs);
        edited = EditedRow{row, mode.amountOf(row), row.Kubun, row.Cnt0};
    });
    return edited;
}

// What the rounded prices leave between the typed amount and the heading's amount after the
// recalculation; 0 when the heading is no longer found on the detail sheet (there is then no
// computed total to compare with, and nothing for the residual pass to do).
Currency residualAt(MituSlot &m, int32_t position, Currency typed, const SimulationMode &mode)
{
    Recordset rows = m.MituDb.OpenRecordset(SheetQuery(0));
    if (rows.RecordCount() == 0)
        return Currency();
    rows.FindFirst([position](const Recordset &rs) { return RowLong(rs, MituFld::Cnt0) == position; });
    if (rows.NoMatch())
        return Currency();
    MituCalcRow row = ReadCalcRow(rows);
    return typed - mode.amount(row);
}

void scaleNebiki(Recordset &rows, double ratio, const SimulationMode &mode, const RoundingTable &table, ErrorFlow &flow)
{
    MituCalcRow row;
    if (!flow.step([&] { row = ReadCalcRow(rows); }))
        return;
    Currency a;
    flow.step([&] { a = MoneyOf(mode.amount(row).toDouble() * ratio); });
    flow.step([&] { a = RoundByPositions(a, table.positions, RoundKind::HalfUp); });
    mode.amount(row) = a;
    flow.step([&] { WriteCalcFields(rows, row, {mode.amountField()}); });
}

void scalePriced(Recordset &rows, double ratio, const SimulationMode &mode, const RoundingTable &table, ErrorFlow &flow)
{
    const int16_t hasuu = Jisya.HasuuMarume;
    MituCalcRow row;
    if (!flow.step([&] { row = ReadCalcRow(rows); }))
        return;
    Currency scaled, unit;
    flow.step([&] { scaled = MoneyOf(mode.amount(row).toDouble() * ratio); });
    flow.step([&] {
        unit = table.unitPrice(scaled, row.Kazu, mode.unit(row), mode.unitCol(), RoundKind::HalfUp);
    });
    mode.unit(row) = unit;
    Currency amount;
    flow.step([&] { amount = ColRound(mode.unit(row) * row.Kazu, mode.amountCol(), hasuu); });
    mode.amount(row) = amount;
    deriveRates(row, flow);
    flow.step([&] {
        WriteCalcFields(rows, row, {MituFld::Tanka, MituFld::Genka, MituFld::Kingaku, MituFld::Yosan, MituFld::Arari,
                                    MituFld::ArariRitu, MituFld::Ritu});
    });
}

// One 値引き row of the residual pass: its amount moves by a step of the simulation level's
// percentage towards the residual (never past it).
void settleNebiki(Recordset &rows, Currency &residual, const SimulationMode &mode, const RoundingTable &table,
                  ErrorFlow &flow)
{
    MituCalcRow row;
    if (!flow.step([&] { row = ReadCalcRow(rows); }))
        return;
    const Currency before = mode.amount(row);
    Currency a = -abs(before);
    Currency step;
    flow.step([&] { step = MoneyOf(a.toDouble() * table.level / 100.0); });
    flow.step([&] { step = RoundByPositions(step, table.positions, RoundKind::HalfUp); });
    if (abs(a) > abs(residual)) {
        step = residual;
    } else {
        const Currency size = std::min(abs(step), abs(residual));
        step = residual < Currency() ? -size : size;
    }
    flow.step([&] { a += step; });
    mode.amount(row) = a;
    if (!flow.step([&] { WriteCalcFields(rows, row, {mode.amountField()}); }))
        return;
    flow.step([&] { residual -= (a - before); });
}

// One priced row of the residual pass: of the unit prices just below and just above the target,
// the one that brings the residual nearer to 0. The row is rewritten only when it does.
void settlePriced(Recordset &rows, Currency &residual, const SimulationMode &mode, const RoundingTable &table,
                  ErrorFlow &flow)
{
    const int16_t hasuu = Jisya.HasuuMarume;
    MituCalcRow row;
    if (!flow.step([&] { row = ReadCalcRow(rows); }))
        return;
    const Currency before = mode.amount(row);
    const Currency q = row.Kazu;
    Currency step, p1, p2, a1, a2;
    flow.step([&] { step = std::min(abs(MoneyOf(before.toDouble() * table.level / 100.0)), abs(residual)); });
    const Currency target = residual > Currency() ? before + step : before - step;
    flow.step([&] {
        if (q.isZero())
            return;
        const Currency quotient = MoneyQuotient(target, q);
        if (table.level <= 1) {
            p1 = p2 = ColRound(quotient, mode.unitCol(), RoundKind::HalfUp);
            return;
        }
        const Currency power(PositionAt(table.positions, DigitCount(mode.unit(row))));
        p1 = Marume(quotient, power, RoundKind::Cut);
        p2 = Marume(quotient, power, RoundKind::Up);
    });
    flow.step([&] { a1 = ColRound(p1 * q, mode.amountCol(), hasuu); });
    flow.step([&] { a2 = ColRound(p2 * q, mode.amountCol(), hasuu); });
    if (!flow.running())
        return;
    const Currency d1 = a1 - before;
    const Currency d2 = a2 - before;
    Currency keptUnit = p1, keptAmount = a1, rest = residual;
    if (abs(residual - d1) > abs(residual - d2)) {
        if (abs(residual - d2) <= abs(residual)) {
            keptUnit = p2;
            keptAmount = a2;
            rest = residual - d2;
        }
    } else if (abs(residual - d1) <= abs(residual)) {
        rest = residual - d1;
    }
    if (rest == residual)
        return;
    mode.unit(row) = keptUnit;
    mode.amount(row) = keptAmount;
    deriveRates(row, flow);
    if (flow.step([&] {
            WriteCalcFields(rows, row, {mode.unitField(), mode.amountField(), MituFld::Ritu, MituFld::Arari,
                                        MituFld::ArariRitu});
        }))
        residual = rest;
}

bool validSlot(int16_t slot)
{
    return slot >= 1 && slot <= MituSlots.count() && MituSlots(slot).FreeFlg == 0 && MituSlots(slot).MituDb.isOpen();
}

// Rescales every priced and 値引き row of the edited heading's section; false when an answer
// left the scaling.
bool scaleSection(MituSlot &m, const EditedRow &edited, double ratio, const SimulationMode &mode,
                  const RoundingTable &table, ErrorFlow &flow)
{
    Recordset rows = m.MituDb.OpenRecordset(SheetQuery(0));
    walkSection(rows, edited.position, edited.level, flow, [&](Recordset &row, SectionRow kind) {
        if (kind == SectionRow::Nebiki)
            scaleNebiki(row, ratio, mode, table, flow);
        else if (kind == SectionRow::Priced)
            scalePriced(row, ratio, mode, table, flow);
        return flow.running();
    });
    return flow.running();
}

// Spreads what the rounded prices left between the typed total and the recalculated one.
bool settleResidual(int16_t slot, const EditedRow &edited, const SimulationMode &mode, ErrorFlow &flow)
{
    Currency residual;
    if (!flow.step([&] { residual = residualAt(MituSlots(slot), edited.position, edited.typed, mode); }))
        return false;
    return residual.isZero() || SimulationHasuu(slot, residual, edited.position, edited.level, mode.byKingaku);
}

// The fields an edit of a heading may have changed before the simulation: the typed column and
// the 見積金額 derived from it.
constexpr std::initializer_list<int> EditedHeadingFields{MituFld::Kingaku, MituFld::Yosan,     MituFld::Ritu,
                                                         MituFld::Arari,   MituFld::ArariRitu, MituFld::Henkou};

// A caller that stored the typed value in the heading before the simulation: the heading first
// gets back the fields the edit changed, as they were before it, and the simulation writes the
// typed values again inside its own attempt. False when the row could not be put back.
bool putBackRowBefore(MituSlot &m, Recordset &heading, const MituCalcRow &rowBefore, ErrorFlow &flow)
{
    return RunWholeAttempt(m.MituDb, flow, [&](ErrorFlow &statements) {
        MituCalcRow now;
        if (!statements.step([&] { now = ReadCalcRow(heading); }))
            return false;
        if (!SameCalcFields(now, rowBefore, EditedHeadingFields))
            statements.step([&] { WriteCalcFields(heading, rowBefore, EditedHeadingFields); });
        return statements.running();
    });
}

} // namespace

SectionRow ClassifySectionRow(int16_t k, int16_t m, int16_t headingLevel)
{
    if (m != 0 && m != 2 && m != 9)
        return SectionRow::Skip;
    if (m == 0 && k != 4)
        return k > headingLevel ? SectionRow::Skip : SectionRow::End;
    if (m == 2)
        return SectionRow::Nebiki;
    if (m == 9 && k < headingLevel)
        return SectionRow::End;
    return SectionRow::Priced;
}

bool Simulation(int16_t slot, Currency oldTotal, bool byKingaku)
{
    if (!validSlot(slot))
        return false;
    MituSlot &m = MituSlots(slot);
    const SimulationMode mode{byKingaku};
    ErrorFlow flow;
    const std::optional<EditedRow> edited = readEditedRow(slot, mode, flow);
    if (!edited)
        return false;
    MituCalcRow rowBefore = edited->row;
    mode.amount(rowBefore) = oldTotal;
    // The edit changed the amount alone; the other fields stay as they are (a 全体 row, which
    // the recalculation never writes, keeps its own rates and profit).
    return putBackRowBefore(m, m.MituRs[std::size_t(m.SheetNo)], rowBefore, flow)
        && SimulateTypedRow(slot, edited->row, byKingaku);
}

bool SimulateTypedRow(int16_t slot, const MituCalcRow &typedRow, bool byKingaku)
{
    if (!validSlot(slot))
        return false;
    MituSlot &m = MituSlots(slot);
    const SimulationMode mode{byKingaku};
    const RoundingTable table = RoundingTable::current();
    ErrorFlow flow;
    const std::optional<EditedRow> before = readEditedRow(slot, mode, flow);
    if (!before)
        return false;
    const Currency oldTotal = before->typed;
    const EditedRow edited{typedRow, mode.amountOf(typedRow), typedRow.Kubun, typedRow.Cnt0};
    // With no old total there is no ratio to spread by: the typed value stays on its own row
    // (a 全体 or その他 row keeps it; a heading gets its section's total back from the
    // recalculation), and only the spreading is refused.
    const bool spreads = !oldTotal.isZero();
    if (!spreads && !edited.typed.isZero())
        MsgBox(SimulationZeroTotalMessage, Vb::OKOnly + Vb::Exclamation);
    Recordset &heading = m.MituRs[std::size_t(m.SheetNo)];
    const KeisanTotalsBefore totals(slot);
    // The typed values, scaling, recalculation and residual pass are one attempt: a retry spreads
    // the typed total again over the rows as they were, and a failure anywhere leaves none of it,
    // with no write after the failure, which the failing disk may refuse as well.
    const bool whole = RunWholeAttempt(m.MituDb, flow, [&](ErrorFlow &statements) {
        if (!statements.step([&] { WriteCalcFields(heading, edited.row, EditedHeadingFields); }) || !statements.running())
            return false;
        if (!spreads)
            return CompMitu(slot, false);
        return scaleSection(m, edited, edited.typed / oldTotal, mode, table, statements)
            && CompMitu(slot, false) && settleResidual(slot, edited, mode, statements);
    });
    if (!whole)
        totals.putBack();
    return whole;
}

bool SimulationHasuu(int16_t slot, Currency &residual, int32_t position, int16_t headingLevel, bool byKingaku)
{
    if (!validSlot(slot))
        return false;
    MituSlot &m = MituSlots(slot);
    const SimulationMode mode{byKingaku};
    const RoundingTable table = RoundingTable::current();
    ErrorFlow flow;
    Currency left;
    const bool settled = RunWholeAttempt(m.MituDb, flow, [&](ErrorFlow &statements) {
        left = residual;   // every attempt spreads the whole residual again
        Recordset rows = m.MituDb.OpenRecordset(SheetQuery(0));
        walkSection(rows, position, headingLevel, statements, [&](Recordset &row, SectionRow kind) {
            if (kind == SectionRow::Nebiki)
                settleNebiki(row, left, mode, table, statements);
            else if (kind == SectionRow::Priced)
                settlePriced(row, left, mode, table, statements);
            return statements.running() && !left.isZero();
        });
        return statements.running();
    });
    if (!settled)
        return false;
    residual = left;
    return CompMitu(slot, false);
}
