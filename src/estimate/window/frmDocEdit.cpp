// Keeping the estimate grid's place across a new binding.
#include "estimate/window/frmDoc.h"

#include "core/shared/ErrorMsg.h"
#include "estimate/calc/MituColumns.h"
#include "estimate/calc/PageRows.h"
#include "estimate/documents/mdlMitu.h"
#include "platform/DbGrid.h"
#include "platform/RecordsetModel.h"
#include "platform/UiSupport.h"

namespace {

// The grid's remembered place: one set for the whole program, taken before an operation that
// binds the grid anew and given back after it, always around one operation on one estimate.
struct GridPlace {
    int32_t leftCol = 0;
    int32_t row = 0;
    int32_t col = 0;
    int32_t topRow = 0;
};
GridPlace gridPlace;

bool slotShowsSheet(int16_t slot)
{
    return slot >= 1 && slot <= MituSlots.count() && MituSlots(slot).FreeFlg == 0 && MituSlots(slot).SheetNo >= 0;
}

int16_t shortOf(int value)
{
    return int16_t(value);
}

} // namespace

// ---- The grid's place ------------------------------------------------------------------------

void frmDoc::SaveGridPos()
{
    const int16_t n = slot();
    if (!slotShowsSheet(n))
        return;
    ErrorFlow flow;
    flow.step([&] {
        const int16_t sheet = MituSlots(n).SheetNo;
        gridPlace.leftCol = shortOf(tdbgrdMitu->leftColumn(tdbgrdMitu->splitCount() - 1));
        gridPlace.col = shortOf(tdbgrdMitu->col());
        const int32_t position = tdbgrdMitu->columnValue(QStringLiteral("Cnt%1").arg(sheet)).toInt();
        const GridTopPlace place = GridTopPlaceOf(position, shortOf(tdbgrdMitu->row()));
        gridPlace.topRow = place.topRow;
        gridPlace.row = place.rowInView;
    });
}

void frmDoc::LoadGridPos()
{
    if (!slotShowsSheet(slot()))
        return;
    ErrorFlow flow;
    flow.step([&] { tdbgrdMitu->rebind(); })
        && flow.step([&] { tdbgrdMitu->setTopRow(0); })
        && flow.step([&] { tdbgrdMitu->scrollCells(0, gridPlace.topRow); })
        && flow.step([&] { tdbgrdMitu->setLeftColumn(tdbgrdMitu->splitCount() - 1, gridPlace.leftCol); })
        && flow.step([&] { tdbgrdMitu->setRow(gridPlace.row); })
        && flow.step([&] { tdbgrdMitu->setCol(gridPlace.col); });
}

void frmDoc::BindShownSheet()
{
    if (slotShowsSheet(slot()))
        bindSheet(MituSlots(slot()).SheetNo);
}

void frmDoc::FollowShownSheetRows()
{
    const int16_t n = slot();
    if (!slotShowsSheet(n))
        return;
    Recordset &rows = MituSlots(n).MituRs[std::size_t(MituSlots(n).SheetNo)];
    // Following the rows, the grid puts the set's cursor on its own current row, or on its last
    // row when its own is gone (a row of an undone command): the set's cursor is the place.
    const std::optional<int64_t> cursor = SheetCursor(rows);
    DatMitu->setRecordset(rows);
    if (cursor)
        rows.setBookmark(*cursor);
    tdbgrdMitu->refresh();
}

void frmDoc::ClearGridSelection()
{
    ErrorFlow flow;
    flow.step([&] { tdbgrdMitu->clearSelected(); });
}
