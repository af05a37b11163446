/*
 * Takes page-carry rows out of a sheet's record set and puts them back, and turns a grid position
 * into a scroll place. DelPageRows searches again from the first row after each delete until no
 * carry row is left. AddPageRows first reads the sheet's last position, then adds every carry row
 * in one whole attempt. Both hand a failure that ended the enclosing transaction on to the
 * command.
 */
#include "estimate/calc/PageRows.h"

#include "core/shared/ErrorMsg.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "platform/Dao.h"

namespace {

bool isCarryRow(const Recordset &rs)
{
    return RowInt(rs, MituFld::KeisanKbn) == KeisanKbnCode::Carry;
}

} // namespace

void DelPageRows(Recordset &rows)
{
    // The flow keeps the address of the database it watches: a handle that lives as long.
    const Database db = rows.database();
    ErrorFlow flow;
    flow.passOnWhenTransactionEnds(db);
    bool found = true;
    // The loop ends when a step found no carry row, or when the flow stops running after an error.
    while (found && flow.running()) {
        found = false;
        flow.step([&] {
            if (rows.RecordCount() == 0)
                return;
            rows.FindFirst(isCarryRow);
            if (rows.NoMatch())
                return;
            rows.Delete();
            found = true;
        });
    }
}

void AddPageRows(int16_t slot, int16_t sheet, Recordset &rows)
{
    if (slot < 1 || slot > MituSlots.count() || sheet < 0 || sheet >= SheetCount)
        return;
    const PageLayout layout = SlotPageLayout(slot);
    const int field = MituFld::Cnt0 + sheet;
    Database db = rows.database();
    ErrorFlow flow;
    flow.passOnWhenTransactionEnds(db);
    int32_t last = 0;
    flow.step([&] {
        if (rows.RecordCount() == 0)
            return;
        // The last position is that of the last row whose position on this sheet is above 0; with
        // no such row it stays 0.
        rows.FindLast([field](const Recordset &rs) { return RowLong(rs, field) > 0; });
        if (!rows.NoMatch())
            last = RowLong(rows, field);
    });
    if (!flow.running())
        return;
    RunWholeAttempt(db, flow, [&](ErrorFlow &statements) {
        // Page ends come every R + 1 positions, starting from F + 1 (or R + 1 when F is 0). For
        // example, F 30 and R 40 give 31, 72, 113 and so on. The do-while always adds the first
        // one, even when last is 0.
        int32_t position = layout.F != 0 ? layout.F + 1 : layout.R + 1;
        do {
            statements.step([&] {
                rows.AddNew();
                SetRowCnt(slot, rows, sheet, position, layout.F, layout.R, true);
                rows.Update();
            });
            position += layout.R + 1;
        } while (position < last && statements.running());
        return statements.running();
    });
}

GridTopPlace GridTopPlaceOf(int32_t position, int32_t rowInView)
{
    // Example: position 10 out of view gives topRow 9 and rowInView 0. Position 10 shown at index
    // 3 gives topRow 6 and rowInView 3.
    if (rowInView < 0)
        return {position - 1, 0};
    return {position - rowInView - 1, rowInView};
}
