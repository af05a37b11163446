#include "estimate/calc/MituTensya.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/WholeAttempt.h"
#include "estimate/calc/BuzaiToMitu.h"
#include "estimate/calc/MituPaneRules.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "platform/Dao.h"

#include <optional>

namespace {

constexpr int16_t TimingAtOnce = 0;

bool isCarryRow(const Recordset &row)
{
    return !row.Eof() && RowInt(row, MituFld::KeisanKbn) == KeisanKbnCode::Carry;
}

bool isEmptyPaneRow(const Recordset &pane)
{
    auto blank = [&pane](const char *field) {
        const FieldValue value = pane.field(field);
        return value.isNull() || value.toString().isEmpty();
    };
    return blank("Name") && blank("Kikaku");
}

Currency currencyOf(const FieldValue &value)
{
    return value.isNull() ? Currency(0) : value.toCurrency();
}

// Stores the row being edited; a failure leaves the row as it was and the set out of edit mode,
// so that the next material can be written after 無視.
template <class Fill>
void storeEdited(Recordset &row, Fill &&fill)
{
    row.Edit();
    try {
        fill();
        row.Update();
    } catch (...) {
        TidyUp([&] {
            if (row.editMode() != Recordset::EditMode::None)
                row.CancelUpdate();
        });
        throw;
    }
}

// Writes one material row of the pane into the estimate row, with the quantity its kind asks,
// and applies the row formulas.
void writeMaterialRow(int16_t slot, const Recordset &pane, Recordset &row)
{
    const MituSlot &m = MituSlots(slot);
    const Currency kazuBefore = currencyOf(row.field("Kazu"));
    storeEdited(row, [&] {
        BuzaiToMitu(pane, true, row);
        const auto kind = int16_t(row.field("KeisanKbn").toInt());
        row.setField("Kazu", TensyaKazu(kind, kazuBefore, GetZeiRitu(m.Nen, m.Tuki)));
    });
    CompRowEdit(slot, false);
}

// What a transfer starts from: where the sheet's cursor and the pane's stood, the sheet's last
// positions and the totals. Every attempt starts from it, and a transfer that is not written
// shows it again.
class TensyaBefore {
public:
    TensyaBefore(int16_t slot, int16_t sheet, const Recordset &pane)
        : m_slot(slot), m_sheet(sheet), m_cursor(SheetCursor(shown())), m_paneCursor(SheetCursor(pane)),
          m_listed(shown().KeepKeyList()), m_lastCnt(MituSlots(slot).LastCnt), m_totals(slot)
    {
    }

    // A new attempt: the state before, read again.
    void startAgain(Recordset &pane)
    {
        readAgain(pane);
        m_shownAgain = false;
    }

    // After the undo: the estimate as it was, without a question, whatever the disk does now.
    // Called before the box of a failure that ended the transaction and again after the answer:
    // the rows are read only once for an undone attempt, unless the disk refused that reading.
    void showAgain(Recordset &pane)
    {
        if (!m_shownAgain)
            TidyUp([&] {
                readAgain(pane);
                m_shownAgain = true;
            });
        m_totals.putBack();
    }

private:
    Recordset &shown() const { return MituSlots(m_slot).MituRs[std::size_t(m_sheet)]; }

    // LastCnt as it was, the sheet's rows read again, the cursors where they stood. What needs no
    // reading the disk might refuse comes first: LastCnt, the pane's cursor and the rows the sheet
    // listed before (an undone attempt's rows are gone from the file, but the set and its clones
    // still list them, and the engine gives their row ids to the next new rows). A sheet the disk
    // does not let be read is left stale, for the next command to read.
    void readAgain(Recordset &pane)
    {
        MituSlots(m_slot).LastCnt = m_lastCnt;
        if (m_paneCursor)
            pane.setBookmark(*m_paneCursor);
        shown().PutBackKeyList(m_listed);
        RequeryMituRs(m_slot, m_sheet, m_cursor);
    }

    int16_t m_slot;
    int16_t m_sheet;
    std::optional<int64_t> m_cursor;
    std::optional<int64_t> m_paneCursor;
    Recordset::KeptKeyList m_listed;
    std::array<int32_t, SheetCount> m_lastCnt;
    KeisanTotalsBefore m_totals;
    bool m_shownAgain = false;   // the rows were read again since the last attempt was undone
};

// Runs the writes of one transfer as one attempt; `work` writes from the state before and says
// whether its statements went on to their end. With the totals following at once, the
// recalculation is part of the attempt.
template <class Work>
TensyaResult runTensya(int16_t slot, int16_t sheet, Recordset &pane, Work &&work)
{
    MituSlot &m = MituSlots(slot);
    // The transfer writes at the sheet's cursor, over the rows it lists: when reading them again
    // moved the cursor off its row, nothing is written where the user did not point.
    if (!ReopenStaleMituRs(slot))
        return TensyaResult{};
    TensyaBefore before(slot, sheet, pane);
    // The box of a failure that ended the transaction comes after the undo: the sheet shows the
    // rows as they are again before it, since the window may repaint while it is up.
    ErrorFlow flow([&](const VbError &error) {
        if (m.MituDb.transactionDepth() == 0)
            before.showAgain(pane);
        return ErrorMsg(error);
    });
    TensyaResult result;
    int attempts = 0;
    result.written = RunWholeAttempt(m.MituDb, flow, [&](ErrorFlow &statements) {
        if (attempts++ > 0)
            before.startAgain(pane);
        result = TensyaResult{};
        if (!work(statements, m.MituRs[std::size_t(sheet)], result))
            return false;
        return Kankyo.KeisanTiming != TimingAtOnce || CompMitu(slot, false);
    });
    if (!result.written) {
        before.showAgain(pane);
        result = TensyaResult{};
    } else {
        m.SaveFlg = 0;
    }
    return result;
}

// The cursor's row is touched first: a cursor on a page-carry row moves past it.
bool touchCursorRow(ErrorFlow &statements, Recordset &row, bool &carryStepped)
{
    return statements.step([&] {
        if (isCarryRow(row)) {
            row.MoveNext();
            carryStepped = true;
        }
        row.Edit();
        row.Update();
    });
}

// The next row to write, with blank rows behind it as a move of the cursor keeps them. A sheet
// that ends at this row (its blank rows refused when the cursor got there) gets them first.
void moveToNextWritableRow(int16_t slot, int16_t sheet, Recordset &row)
{
    constexpr int LastTwoRows = 2;   // the last row, or the last but a page-carry row
    if (row.RecordCount() - row.AbsolutePosition() <= LastTwoRows)
        AddBlankRows(slot, sheet, true, 0);
    NextWritableRow(row);
    AddBlankRows(slot, sheet, false, RowLong(row, MituFld::Cnt0 + sheet));
}

} // namespace

void NextWritableRow(Recordset &row)
{
    row.MoveNext();
    if (isCarryRow(row))
        row.MoveNext();
}

TensyaResult TensyaFolderRow(int16_t slot, int16_t sheet, const Recordset &pane)
{
    Recordset paneCursor = pane;   // a handle of the same cursor, which a heading never moves
    return runTensya(slot, sheet, paneCursor, [&](ErrorFlow &statements, Recordset &row, TensyaResult &result) {
        bool carryStepped = false;
        if (!touchCursorRow(statements, row, carryStepped))
            return false;
        result.moveCursor = !carryStepped;   // the heading took the place past the carry row
        return statements.step([&] { storeEdited(row, [&] { BuzaiToMitu(pane, false, row); }); });
    });
}

TensyaResult TensyaMaterialRows(int16_t slot, int16_t sheet, Recordset &pane, bool allRows)
{
    return runTensya(slot, sheet, pane, [&](ErrorFlow &statements, Recordset &row, TensyaResult &result) {
        bool carryStepped = false;
        if (!touchCursorRow(statements, row, carryStepped))
            return false;
        if (allRows)
            pane.MoveFirst();
        while (true) {
            const bool empty = isEmptyPaneRow(pane);
            if (!empty && !statements.step([&] { writeMaterialRow(slot, pane, row); }))
                return false;
            result.moveCursor = !empty;
            if (!allRows)
                return true;
            pane.MoveNext();
            if (pane.Eof())
                return true;
            if (!empty && !statements.step([&] { moveToNextWritableRow(slot, sheet, row); }))
                return false;
        }
    });
}
