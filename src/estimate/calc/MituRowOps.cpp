#include "estimate/calc/MituRowOps.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "estimate/calc/MituClipRows.h"
#include "estimate/calc/PageRows.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "estimate/documents/mdlUkewatasi.h"
#include "platform/Clipboard.h"
#include "platform/MsgBox.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <unordered_map>

namespace {

bool takenSlot(int16_t slot)
{
    return slot >= 1 && slot <= MituSlots.count() && MituSlots(slot).FreeFlg == 0;
}

bool validSheet(int16_t sheet)
{
    return sheet >= 0 && sheet < SheetCount;
}

int32_t positionAt(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        throw VbError(VbErr::Overflow);
    return int32_t(value);
}

// No position: a change that leaves the whole detail sheet as it was begins there.
constexpr int32_t NoPosition = std::numeric_limits<int32_t>::max();

bool isCarryRow(const Recordset &rows)
{
    return RowInt(rows, MituFld::KeisanKbn) == KeisanKbnCode::Carry;
}

// The sheet's rows in position order: the second cursor every operation works through.
Recordset sheetRows(MituSlot &m, int16_t sheet)
{
    return m.MituDb.OpenRecordset(SheetQuery(sheet));
}

// Where each row of the sheet stands, page-carry rows left out (they are never selected).
std::unordered_map<int32_t, int64_t> rowsByPosition(Recordset &rows, int16_t sheet)
{
    std::unordered_map<int32_t, int64_t> found;
    if (rows.RecordCount() == 0)
        return found;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
        if (!isCarryRow(rows))
            found.emplace(RowLong(rows, MituFld::Cnt0 + sheet), rows.Bookmark());
    return found;
}

// Moves the rows set to the selected row at `position`; false when no row stands there. Each
// row is handled once, however often the selection names it.
bool takeSelectedRow(Recordset &rows, std::unordered_map<int32_t, int64_t> &index, int32_t position)
{
    const auto found = index.find(position);
    if (found == index.end() || position <= 0)
        return false;
    rows.setBookmark(found->second);
    index.erase(found);
    return true;
}

bool onOtherSheet(const Recordset &row, int16_t sheet)
{
    for (int16_t other = 0; other < SheetCount; ++other)
        if (other != sheet && RowLong(row, MituFld::Cnt0 + other) != 0)
            return true;
    return false;
}

// Deletes the sheet's page-carry rows and the rows marked for deletion, wherever they stand on
// the sheet (negative places of an insertion included). Both carry KeisanKbn 10 and stand on
// this sheet alone, so a set of just those rows is all DelPageRows needs to walk.
void deleteCarryAndMarkedRows(Database &db, int16_t sheet)
{
    Recordset marked = db.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE KeisanKbn = ? AND ") + CntField(sheet)
                                            + QStringLiteral(" <> 0"),
                                        {KeisanKbnCode::Carry});
    DelPageRows(marked);
    marked.Close();
}

// Places the row at a position without giving it the blank-row values; its calculation kind
// stays what it was (placing resets it).
void placeKeepingKind(int16_t slot, Recordset &rows, int16_t sheet, int32_t position, const PageLayout &layout)
{
    const int16_t kind = RowInt(rows, MituFld::KeisanKbn);
    rows.Edit();
    SetRowCnt(slot, rows, sheet, position, layout.F, layout.R, false);
    rows.setField(MituFld::KeisanKbn, kind);
    rows.Update();
}

// Closes the sheet's rows up from position 1 in their order, leaving every carry slot free.
// LastCnt of the sheet ends as the last position rewritten. Returns the first position given
// to a row that stood elsewhere (NoPosition when every row kept its place; a row behind a page
// end is written again at its own position).
int32_t renumberSheet(int16_t slot, Recordset &rows, int16_t sheet)
{
    MituSlot &m = MituSlots(slot);
    const PageLayout layout = SlotPageLayout(slot);
    const int field = MituFld::Cnt0 + sheet;
    int32_t p = 0;
    int32_t first = NoPosition;
    if (rows.RecordCount() == 0)
        return first;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        if (RowLong(rows, field) <= 0)
            continue;
        ++p;
        const int32_t old = RowLong(rows, field);
        if (old == p)
            continue;
        m.LastCnt[std::size_t(sheet)] = 0;
        if (IsCarrySlot(p, layout.F, layout.R))
            ++p;
        placeKeepingKind(slot, rows, sheet, p, layout);
        if (old != p)
            first = std::min(first, p);
    }
    return first;
}

// After a committed operation: the recalculation may keep the sums in front of the first row it
// changed, and the sheet's set lists the rows as they are now.
void showCommitted(int16_t slot, int16_t sheet, uint64_t stampBefore, int32_t changedFrom, int changedRows)
{
    MituSlot &m = MituSlots(slot);
    KeisanKeptBefore(slot, stampBefore, sheet == 0 ? changedFrom : NoPosition);
    if (changedRows > 0)
        m.SaveFlg = 0;
    if (m.MituRs[std::size_t(sheet)].isOpen())
        OpenMituRs(slot, sheet);
}

// After an operation that was undone and reported: everything as before, asking nothing more
// while the disk may still refuse. The next recalculation is a whole one: what was written and
// rolled back is not worth a claim about which rows kept their sums. The sheet's set, which the
// grid shows, is kept: the attempt wrote through sets of its own, and the rows it lists are back.
template <class StateBefore>
void showStateBefore(int16_t slot, uint64_t stampBefore, StateBefore &&stateBefore)
{
    stateBefore();
    KeisanKeptBefore(slot, stampBefore, 0);
}

// Runs one operation's work as one attempt (RunWholeAttempt): all of it is written, or nothing.
// Any error undoes the whole attempt and is reported once; 再試行 runs the work again from the
// state before it (LastCnt too), any other answer leaves the estimate as it was. The work tells
// from which position of the detail sheet on it changed rows (NoPosition: none), so that the
// recalculation that follows need not start at the first row.
template <class Work>
MituRowOpResult runRowOperation(int16_t slot, int16_t sheet, Work &&work)
{
    if (!ReopenStaleMituRs(slot))
        return MituRowOpResult{};   // the rows chosen are no longer where the user chose them
    MituSlot &m = MituSlots(slot);
    MituRowOpResult result;
    const auto lastCnt = m.LastCnt;
    const uint64_t stampBefore = KeisanChangeStamp(slot);
    int32_t changedFrom = NoPosition;
    // Every attempt, and a command that leaves nothing, starts from the state before it.
    const auto stateBefore = [&] {
        m.LastCnt = lastCnt;
        result = MituRowOpResult{};
        result.sheet = sheet;
        changedFrom = NoPosition;
    };
    stateBefore();
    ErrorFlow flow;
    const bool committed = RunWholeAttempt(m.MituDb, flow, [&](ErrorFlow &) {
        stateBefore();
        work(result, changedFrom);
        return true;
    });
    result.committed = committed;
    if (committed)
        showCommitted(slot, sheet, stampBefore, changedFrom, result.changedRows);
    else
        showStateBefore(slot, stampBefore, stateBefore);
    result.recalculate = Kankyo.KeisanTiming != 2;
    return result;
}

MituRowOpResult nothingDone()
{
    MituRowOpResult result;
    result.recalculate = Kankyo.KeisanTiming != 2;
    return result;
}

// ---- insertion ----

struct MovedRow {
    int64_t bookmark;
    bool carry;
};

// Takes every row of the sheet from position `from` on out of the way to a negative place (its
// old position negated), remembering their order; the positions from `from` on are then free.
// Only those rows are read, by one query, however long the sheet is in front of them.
std::vector<MovedRow> moveAside(Database &db, int16_t sheet, int32_t from)
{
    std::vector<MovedRow> moved;
    const QString field = CntField(sheet);
    db.ForEachResult(QStringLiteral("SELECT rowid, KeisanKbn FROM Mitu WHERE %1 >= ? ORDER BY %1, rowid").arg(field), {from},
                     [&](const std::vector<FieldValue> &row) {
                         moved.push_back({row[0].toInt64(), RowInt(row[1]) == KeisanKbnCode::Carry});
                         return true;
                     });
    if (!moved.empty())
        db.Execute(QStringLiteral("UPDATE Mitu SET %1 = -%1 WHERE %1 >= ?").arg(field), {from});
    return moved;
}

// Mode 1: n blank rows from `start` on. A row that lands on a carry slot is a page-carry row
// until the carry rows are rebuilt. Returns 1 + the positions used.
int32_t addBlankRows(int16_t slot, Recordset &rows, int16_t sheet, int32_t start, int n)
{
    const PageLayout layout = SlotPageLayout(slot);
    int32_t k = 1;
    for (int j = 1; j <= n; ++k) {
        rows.AddNew();
        SetRowCnt(slot, rows, sheet, positionAt(int64_t(start) + k - 1), layout.F, layout.R, true);
        if (!isCarryRow(rows))
            ++j;
        rows.Update();
    }
    return k;
}

// The moved rows back from start + k − 1 on in their order, old page-carry rows left where
// they are (they are deleted next). Returns the first position used (0 when none was).
int32_t placeBack(int16_t slot, Recordset &rows, int16_t sheet, int32_t start, int32_t k, const std::vector<MovedRow> &moved)
{
    const PageLayout layout = SlotPageLayout(slot);
    int32_t first = 0;
    for (const MovedRow &row : moved) {
        if (row.carry)
            continue;
        if (IsCarrySlot(positionAt(int64_t(start) + k - 1), layout.F, layout.R))
            ++k;
        const int32_t at = positionAt(int64_t(start) + k - 1);
        rows.setBookmark(row.bookmark);
        placeKeepingKind(slot, rows, sheet, at, layout);
        if (first == 0)
            first = at;
        ++k;
    }
    return first;
}

// The insertion point: the smallest selected position, or the current row's.
int32_t insertionPoint(int16_t mode, const std::vector<int32_t> &selected, int32_t currentPosition)
{
    if (!selected.empty())
        return *std::min_element(selected.begin(), selected.end());
    return mode == MituInsertMode::Blank ? 0 : currentPosition;
}

void insertRows(int16_t slot, int16_t sheet, int16_t mode, int blankCount, int32_t start, const QString &source,
                MituRowOpResult &result)
{
    MituSlot &m = MituSlots(slot);
    const std::vector<MovedRow> moved = moveAside(m.MituDb, sheet, start);
    // The moved rows and the new ones go through one set holding just those rows: the rows in
    // front of the insertion are not read at all.
    Recordset rows = m.MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE %1 < 0").arg(CntField(sheet)));
    const int before = rows.RecordCount();
    int32_t k = 1;
    if (mode == MituInsertMode::Blank) {
        k = addBlankRows(slot, rows, sheet, start, blankCount);
        result.changedRows = blankCount;
    } else if (mode == MituInsertMode::Clipboard) {
        const MituPasteResult pasted = ClipPasteMitu(slot, rows, source, start);
        k = pasted.next;
        result.changedRows = pasted.pastedRows;
        result.sourceStopped = pasted.stopped;
    } else {
        result.sourceCode = GetUkewatasi(slot, rows, start, source);
        result.sourceStopped = result.sourceCode <= 0;
        k = result.sourceStopped ? 1 : result.sourceCode;
        result.changedRows = rows.RecordCount() - before;
    }
    result.insertedAt = start;
    result.movedTo = placeBack(slot, rows, sheet, start, k, moved);
    deleteCarryAndMarkedRows(m.MituDb, sheet);
    rows.Close();
    Recordset ordered = sheetRows(m, sheet);
    AddPageRows(slot, sheet, ordered);
}

} // namespace

std::vector<int32_t> SelectedRowPositions(int16_t slot, int16_t sheet, const QList<int64_t> &bookmarks)
{
    std::vector<int32_t> positions;
    if (bookmarks.isEmpty())
        return positions;
    if (!takenSlot(slot) || !validSheet(sheet))
        throw VbError(9);
    Recordset rows = MituSlots(slot).MituRs[std::size_t(sheet)].Clone();
    positions.reserve(std::size_t(bookmarks.size()));
    for (const int64_t bookmark : bookmarks) {
        rows.setBookmark(bookmark);
        positions.push_back(RowLong(rows, MituFld::Cnt0 + sheet));
    }
    return positions;
}

MituCopyResult EditCopyMitu(int16_t slot, int16_t mode, const std::vector<int32_t> &positions)
{
    MituCopyResult result;
    result.recalculate = Kankyo.KeisanTiming != 2;
    if (!takenSlot(slot))
        return result;
    result.text = ClipCopyMitu(slot, positions);
    result.taken = ClipboardPutText(result.text);
    if (mode == 2 && result.taken)
        result.cut = EditDeleteMitu(slot, positions);
    return result;
}

// Changes each selected row still on the slot's shown sheet in one operation: `change` gets the
// recordset on the row; `afterAny` runs once the rows are closed, when any of them changed, and
// gives the first position it changed (NoPosition for none).
template <class Change, class AfterAny>
MituRowOpResult changeSelectedRows(int16_t slot, const std::vector<int32_t> &positions, Change &&change,
                                   AfterAny &&afterAny)
{
    if (!takenSlot(slot) || !validSheet(MituSlots(slot).SheetNo))
        return nothingDone();
    const int16_t sheet = MituSlots(slot).SheetNo;
    return runRowOperation(slot, sheet, [&](MituRowOpResult &result, int32_t &changedFrom) {
        Recordset rows = sheetRows(MituSlots(slot), sheet);
        std::unordered_map<int32_t, int64_t> index = rowsByPosition(rows, sheet);
        for (int32_t position : positions) {
            if (!takeSelectedRow(rows, index, position))
                continue;
            change(rows, sheet, position);
            ++result.changedRows;
            changedFrom = std::min(changedFrom, position);
        }
        rows.Close();
        if (result.changedRows > 0)
            changedFrom = std::min(changedFrom, afterAny(sheet));
    });
}

MituRowOpResult EditDeleteMitu(int16_t slot, const std::vector<int32_t> &positions)
{
    const auto markRow = [](Recordset &rows, int16_t sheet, int32_t) {
        const bool elsewhere = onOtherSheet(rows, sheet);
        rows.Edit();
        if (elsewhere)
            rows.setField(MituFld::Cnt0 + sheet, int32_t(0));   // leaves this sheet only
        else
            rows.setField(MituFld::KeisanKbn, KeisanKbnCode::Carry);   // marked for deletion
        rows.Update();
    };
    const auto closeUp = [slot](int16_t sheet) {
        deleteCarryAndMarkedRows(MituSlots(slot).MituDb, sheet);
        // The rows left, still in their old order, close up and get their carry rows back.
        Recordset remaining = sheetRows(MituSlots(slot), sheet);
        const int32_t firstMoved = renumberSheet(slot, remaining, sheet);
        AddPageRows(slot, sheet, remaining);
        return firstMoved;
    };
    return changeSelectedRows(slot, positions, markRow, closeUp);
}

MituRowOpResult EditClearMitu(int16_t slot, const std::vector<int32_t> &positions)
{
    const auto clearRow = [slot](Recordset &rows, int16_t sheet, int32_t position) {
        rows.Edit();
        if (onOtherSheet(rows, sheet)) {
            // The row keeps its values on the other sheets; a blank row takes its place here.
            rows.setField(MituFld::Cnt0 + sheet, int32_t(0));
            rows.Update();
            rows.AddNew();
            const PageLayout layout = SlotPageLayout(slot);
            SetRowCnt(slot, rows, sheet, position, layout.F, layout.R, true);
        } else {
            ClearMituRow(rows);
        }
        rows.Update();
    };
    return changeSelectedRows(slot, positions, clearRow, [](int16_t) { return NoPosition; });
}

MituRowOpResult EditInsertMitu(int16_t slot, int16_t mode, const std::vector<int32_t> &positions,
                               int32_t currentPosition, const QString &source)
{
    if (!takenSlot(slot) || mode < MituInsertMode::Blank || mode > MituInsertMode::Ukewatasi)
        return nothingDone();
    const int16_t sheet = mode == MituInsertMode::Ukewatasi ? UkewatasiSheet(slot) : MituSlots(slot).SheetNo;
    std::vector<int32_t> selected;
    std::copy_if(positions.begin(), positions.end(), std::back_inserter(selected), [](int32_t p) { return p > 0; });
    const int32_t start = insertionPoint(mode, selected, currentPosition);
    if (!validSheet(sheet) || start < 1)
        return nothingDone();
    MituRowOpResult result = runRowOperation(slot, sheet, [&](MituRowOpResult &attempt, int32_t &changedFrom) {
        insertRows(slot, sheet, mode, int(selected.size()), start, source, attempt);
        changedFrom = start;
    });
    if (mode == MituInsertMode::Clipboard && result.committed && result.sourceStopped)
        MsgBox(MituPasteTypeMessage, Vb::Critical);
    return result;
}
