// Typing into the estimate grid and keeping the grid's place across a new binding.
#include "estimate/window/frmDoc.h"

#include "core/shared/ErrorMsg.h"
#include "estimate/calc/MituColumns.h"
#include "estimate/calc/MituEditDispatch.h"
#include "estimate/calc/PageRows.h"
#include "estimate/documents/mdlMitu.h"
#include "platform/DbGrid.h"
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

void frmDoc::connectEditing()
{
    connect(tdbgrdMitu, &DbGrid::beforeColEdit, this, [this](int column, int, bool &cancel) {
        if (!currentRowTakes(column)) {
            cancel = true;
            Beep();
        }
    });
    connect(tdbgrdMitu, &DbGrid::beforeColUpdate, this,
            [this](int column, const FieldValue &, QString &, bool &cancel) { beforeMituColUpdate(column, cancel); });
    connect(tdbgrdMitu, &DbGrid::afterColUpdate, this, [this](int column) { afterMituColUpdate(column); });
}

bool frmDoc::currentRowTakes(int gridColumn) const
{
    // The internal columns are locked in the grid, so only user columns come here.
    const int16_t column = GridColToColNo(int16_t(gridColumn));
    const FieldValue kubun = tdbgrdMitu->columnValue(u"Kubun");
    const FieldValue kind = tdbgrdMitu->columnValue(u"KeisanKbn");
    return RowTakesColumn(kubun.isNull() ? KubunCode::Blank : int16_t(kubun.toInt()),
                          kind.isNull() ? KeisanKbnCode::Normal : int16_t(kind.toInt()), column);
}

void frmDoc::beforeMituColUpdate(int, bool &)
{
    // The amounts before the edit: a typed total of a heading is spread by its difference.
    const FieldValue kingaku = tdbgrdMitu->columnValue(u"Kingaku");
    const FieldValue yosan = tdbgrdMitu->columnValue(u"Yosan");
    m_oldKingaku = kingaku.isNull() ? 0 : kingaku.toCurrency().raw();
    m_oldYosan = yosan.isNull() ? 0 : yosan.toCurrency().raw();
}

void frmDoc::afterMituColUpdate(int gridColumn)
{
    const int16_t n = slot();
    if (!slotShowsSheet(n))
        return;
    ErrorFlow flow;
    MituEditEffect effect = MituEditEffect::Nothing;
    flow.step([&] { tdbgrdMitu->updateRow(); })
        && flow.step([&] { effect = AfterMituEdit(n, GridColToColNo(int16_t(gridColumn)), Currency::fromRaw(m_oldKingaku),
                                                Currency::fromRaw(m_oldYosan)); })
        && flow.step([&] {
               MituSlots(n).SaveFlg = 0;
               // The dispatch wrote into the row and maybe into others; the grid shows them now.
               if (effect != MituEditEffect::Nothing)
                   tdbgrdMitu->refresh();
           })
        && flow.step([&] { refreshCommands(); });
}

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

void frmDoc::ClearGridSelection()
{
    ErrorFlow flow;
    flow.step([&] { tdbgrdMitu->clearSelected(); });
}
