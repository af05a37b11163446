/*
 * Reads the selected rows' kinds and their print and zero masks into the properties dialog's data,
 * turns those into the dialog's opening options, and writes the user's choices back. SetProData
 * reads each position's row through readRows and folds the rows into common values, with ProMixed
 * and per-entry mixed flags where they differ. MituProFormOnOpening turns that data into the three
 * option frames. PutProData checks the chosen pair with ProRefused, then writes every position
 * inside one RunWholeAttempt, where writeRow applies only the unmixed bits and the decided kinds,
 * and clears prices when keepsPrices says so.
 */
#include "estimate/calc/MituProperties.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "platform/UiSupport.h"

namespace {

// The properties of one selected row.
struct RowProps {
    int16_t kubun = 0;
    int16_t keisanKbn = 0;
    int16_t compAdd = 0;
    int32_t print = 0;
    int32_t zero = 0;
};

QString rowAtQuery(int16_t sheet)
{
    return QStringLiteral("SELECT * FROM Mitu WHERE ") + CntField(sheet) + QStringLiteral(" = ?");
}

// Positions with no row on the sheet are skipped, so the result can be shorter than `positions` or
// empty; a position named twice is read twice.
std::vector<RowProps> readRows(int16_t slot, int16_t sheet, const std::vector<int32_t> &positions)
{
    std::vector<RowProps> rows;
    Database &db = MituSlots(slot).MituDb;
    for (const int32_t position : positions) {
        bool found = false;
        // Only the first matching row of a position is taken; any further match returns at once.
        db.ForEachRow(rowAtQuery(sheet), {position}, [&](const std::vector<FieldValue> &v) {
            if (found)
                return;
            found = true;
            rows.push_back({RowInt(v[MituFld::Kubun]), RowInt(v[MituFld::KeisanKbn]), RowInt(v[MituFld::CompAdd]),
                            RowLong(v[MituFld::Print]), RowLong(v[MituFld::Zero])});
        });
    }
    return rows;
}

int16_t bitValue(int32_t mask, int16_t column)
{
    // A set bit becomes -1 and a clear one 0, so it compares directly with MituPropEntry::print
    // and zero.
    return GetBit(mask, column) ? int16_t(-1) : int16_t(0);
}

void mergeKind(int16_t &common, int16_t next)
{
    // Folds one more row in: any difference turns the common value into ProMixed.
    if (common != next)
        common = ProMixed;
}

constexpr int16_t KamokuOptionCount = 6;

int16_t kubunOfOption(int16_t option)
{
    // The first five options stand for their own Kubun code; the unset option writes the blank
    // code.
    return option == ProOption::KamokuUnset ? KubunCode::Blank : option;
}

// The row keeps its prices only where they mean something: a 歩掛り row, or a material or blank
// row that is not calculated from other rows.
bool keepsPrices(int16_t kubun, int16_t keisanKbn)
{
    return keisanKbn == KeisanKbnCode::Bugakari || (keisanKbn == KeisanKbnCode::Normal && kubun >= KubunCode::Buzai);
}

// Resets the prices, the price basis, the five rate classes and the ten labour rates; it only sets
// fields, so the caller must have Edit open and call Update afterwards.
void clearPrices(Recordset &rs)
{
    for (const int field : {MituFld::Tanka, MituFld::Genka, MituFld::Ritu})
        rs.setField(field, Currency());
    rs.setField(MituFld::Kijun, int16_t(0));
    for (int i = 0; i < 5; ++i)
        rs.setField(MituFld::RituKubun0 + i, int16_t(0));
    for (int i = 0; i < 10; ++i)
        rs.setField(MituFld::Kakari0 + i, Currency());
}

struct ChosenKinds {
    int16_t kubun = -1;
    int16_t keisanKbn = -1;
    int16_t compAdd = -1;
};

void writeRow(Recordset &rs, const ChosenKinds &chosen, const std::vector<MituPropEntry> &entries)
{
    // The masks are read before Edit, and each unmixed entry overwrites just its own bit, so mixed
    // bits and bits of columns the dialog does not list keep each row's value.
    int32_t print = RowLong(rs, MituFld::Print);
    int32_t zero = RowLong(rs, MituFld::Zero);
    for (const MituPropEntry &e : entries) {
        if (!e.printMixed)
            SetBit(print, e.column, e.print != 0);
        if (!e.zeroMixed)
            SetBit(zero, e.column, e.zero != 0);
    }
    // A negative chosen kind means the user left it undecided, so the row's own value is kept; the
    // price decision below uses these final kinds.
    const int16_t kubun = chosen.kubun >= 0 ? chosen.kubun : RowInt(rs, MituFld::Kubun);
    const int16_t keisanKbn = chosen.keisanKbn >= 0 ? chosen.keisanKbn : RowInt(rs, MituFld::KeisanKbn);
    rs.Edit();
    rs.setField(MituFld::Kubun, kubun);
    rs.setField(MituFld::KeisanKbn, keisanKbn);
    if (chosen.compAdd >= 0)
        rs.setField(MituFld::CompAdd, chosen.compAdd);
    rs.setField(MituFld::Print, print);
    rs.setField(MituFld::Zero, zero);
    if (!keepsPrices(kubun, keisanKbn))
        clearPrices(rs);
    rs.Update();
}

void writeRows(int16_t slot, int16_t sheet, const ChosenKinds &chosen, const std::vector<MituPropEntry> &entries,
               const std::vector<int32_t> &positions)
{
    Database &db = MituSlots(slot).MituDb;
    for (const int32_t position : positions) {
        // Each position gets its own recordset, and only its first row is written.
        Recordset rs = db.OpenRecordset(rowAtQuery(sheet), {position});
        if (rs.RecordCount() == 0)
            continue;   // a row that is not there any more is left alone
        rs.MoveFirst();
        writeRow(rs, chosen, entries);
    }
}

} // namespace

std::vector<MituPropEntry> MituPropEntries()
{
    std::vector<MituPropEntry> entries;
    // The outer loop walks display places 1 to ColCount and the inner one finds the column shown
    // there, so a column whose place is 0 or less is never listed. Example with three columns:
    // ColOrder {2, 0, 1} lists column 2, then column 0.
    for (int16_t place = 1; place <= ColCount; ++place)
        for (int16_t column = 0; column < ColCount; ++column)
            if (Kankyo.ColOrder[std::size_t(column)] == place) {
                MituPropEntry e;
                e.caption = Kankyo.ColCaption[std::size_t(column)];
                e.column = column;
                entries.push_back(e);
                break;
            }
    return entries;
}

void ToggleMituProp(MituPropEntry &entry, int gridColumn)
{
    if (gridColumn == PropPrintColumn) {
        // Bitwise not flips 0 to -1 and -1 to 0; clearing the mixed mark makes writeRow apply the
        // value to every row. Any other grid column leaves the entry unchanged.
        entry.print = int16_t(~entry.print);
        entry.printMixed = false;
    } else if (gridColumn == PropZeroColumn) {
        entry.zero = int16_t(~entry.zero);
        entry.zeroMixed = false;
    }
}

std::optional<MituProData> SetProData(int16_t slot, int16_t sheet, const std::vector<int32_t> &positions)
{
    const std::vector<RowProps> rows = readRows(slot, sheet, positions);
    if (rows.empty())
        return std::nullopt;
    const RowProps &first = rows.front();
    // The first row seeds every common value and bit; each later row can only turn them mixed.
    MituProData data{first.kubun, first.keisanKbn, first.compAdd, MituPropEntries()};
    for (MituPropEntry &e : data.entries) {
        e.print = bitValue(first.print, e.column);
        e.zero = bitValue(first.zero, e.column);
    }
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const RowProps &row = rows[i];
        mergeKind(data.Kubun, row.kubun);
        mergeKind(data.KeisanKbn, row.keisanKbn);
        mergeKind(data.CompAdd, row.compAdd);
        for (MituPropEntry &e : data.entries) {
            // Compared against the first row's bit, which stays in print and zero even once the
            // entry is mixed.
            e.printMixed = e.printMixed || bitValue(row.print, e.column) != e.print;
            e.zeroMixed = e.zeroMixed || bitValue(row.zero, e.column) != e.zero;
        }
    }
    return data;
}

MituProForm MituProFormOnOpening(const MituProData &data)
{
    MituProForm form;
    // Any Kubun that is neither blank nor below the unset option leaves the kamoku frame at the
    // form's defaults.
    if (data.Kubun == KubunCode::Blank) {
        form.kamoku.chosen = ProOption::KamokuUnset;
        form.kamoku.enabled.fill(false);
    } else if (data.Kubun >= 0 && data.Kubun < ProOption::KamokuUnset) {
        form.kamoku.chosen = data.Kubun;
        form.kamoku.enabled[ProOption::KamokuUnset] = false;
    }
    // Values outside these ranges leave the frame's default choice.
    if (data.KeisanKbn >= 0 && data.KeisanKbn <= KeisanKbnCode::Other)
        form.keisan.chosen = data.KeisanKbn;
    if (data.CompAdd == 0 || data.CompAdd == 1)
        form.compAdd.chosen = data.CompAdd;
    return form;
}

MituProPut PutProData(int16_t slot, int16_t sheet, const MituProForm &form, const std::vector<MituPropEntry> &entries,
                      const std::vector<int32_t> &positions)
{
    MituProPut put;
    // The refusal check comes first, so a refused form returns its message even when no position
    // is given.
    if (ProRefused(form.kamoku.chosen, form.keisan.chosen)) {
        put.refusal = MsgBoxCall{ProRefusalText, Vb::Critical | Vb::OKOnly, ProRefusalTitle};
        return put;
    }
    // With no positions nothing is written, written stays false and SaveFlg is untouched.
    if (positions.empty())
        return put;
    ChosenKinds chosen;
    // A kamoku choice outside the six options leaves kubun at -1, keeping each row's own; keisan
    // and compAdd pass through as chosen, and writeRow treats a negative one the same way.
    if (form.kamoku.chosen >= 0 && form.kamoku.chosen < KamokuOptionCount)
        chosen.kubun = kubunOfOption(form.kamoku.chosen);
    chosen.keisanKbn = form.keisan.chosen;
    chosen.compAdd = form.compAdd.chosen;

    // The busy pointer is set back once RunWholeAttempt returns, whether or not it committed.
    SetBusyPointer(true);
    // Every selected row takes the properties, or none does.
    ErrorFlow flow;
    put.written = RunWholeAttempt(MituSlots(slot).MituDb, flow, [&](ErrorFlow &) {
        writeRows(slot, sheet, chosen, entries, positions);
        return true;
    });
    SetBusyPointer(false);
    // Only a committed attempt marks the estimate changed; a rolled-back one leaves SaveFlg as it
    // was.
    if (put.written)
        MituSlots(slot).SaveFlg = 0;
    return put;
}
