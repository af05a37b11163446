// The estimate grid's focus marks, its column moves, its mouse, the row selection by dragging
// over the record selectors with its automatic scrolling, and the selection kept free of
// page-carry rows.
#include "estimate/window/frmDoc.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "estimate/calc/MituDragSelect.h"
#include "estimate/calc/MituGridRules.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/window/MituColumns.h"
#include "estimate/window/frmMitu.h"
#include "masters/window/CtrTani.h"
#include "platform/DbGrid.h"
#include "platform/RecordsetModel.h"
#include "platform/UiSupport.h"
#include "platform/VbColor.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

bool slotOpen(int16_t slot)
{
    return slot >= 1 && slot <= MituSlots.count() && MituSlots(slot).FreeFlg == 0;
}

bool isPropertiDialog(const QWidget *focused)
{
    return focused && focused->window()->objectName() == QLatin1String(frmDoc::PropertiDialogName);
}

// Rows of the shown sheet by their place in its list, and whether a place is a page-carry row.
class SheetPlaces {
public:
    explicit SheetPlaces(const DbGrid &grid) : m_grid(grid), m_kind(grid.columnIndex(u"KeisanKbn")) {}

    std::optional<int32_t> placeOf(GridBookmark bookmark) const
    {
        const GridDataModel *source = m_grid.dataSource();
        if (!bookmark || !source)
            return std::nullopt;
        const int place = source->rowOfBookmark(*bookmark);
        return place >= 0 ? std::optional<int32_t>(place) : std::nullopt;
    }
    int64_t bookmarkOf(int32_t place) const { return m_grid.dataSource()->bookmark(place); }
    bool isCarry(int32_t place) const
    {
        if (m_kind < 0 || place < 0 || place >= m_grid.rowCount())
            return false;
        const FieldValue kind = m_grid.cellValue(bookmarkOf(place), m_kind);
        return !kind.isNull() && kind.toInt() == KeisanKbnCode::Carry;
    }
    MituCarryTest carryTest() const
    {
        return [this](int32_t place) { return isCarry(place); };
    }

private:
    const DbGrid &m_grid;
    int m_kind;
};

// Compared element by element: Qt's own comparison hands memcmp a null pointer for two empty
// lists.
bool sameRows(const QList<int64_t> &a, const QList<int64_t> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace

void frmDoc::connectMouse()
{
    timScr->stop();
    connect(timScr, &QTimer::timeout, this, [this] { timScr_Timer(); });
    connect(tdbgrdMitu, &DbGrid::gotFocus, this, [this] { tdbgrdMitu_Gotfocus(); });
    connect(tdbgrdMitu, &DbGrid::lostFocus, this, [this] { tdbgrdMitu_Lostfocus(); });
    connect(tdbgrdMitu, &DbGrid::colMove, this, [this](int, int position, bool &cancel) { tdbgrdMitu_ColMove(position, cancel); });
    connect(tdbgrdMitu, &DbGrid::mouseDown, this,
            [this](int button, int shift, double x, double y) { tdbgrdMitu_MouseDown(button, shift, x, y); });
    connect(tdbgrdMitu, &DbGrid::mouseUp, this, [this](int, int, double, double) { tdbgrdMitu_MouseUp(); });
    connect(tdbgrdMitu, &DbGrid::mouseMove, this,
            [this](int button, int shift, double x, double y) { tdbgrdMitu_MouseMove(button, shift, x, y); });
    connect(tdbgrdMitu, &DbGrid::selChanged, this, [this] { tdbgrdMitu_SelChange(); });
    connect(tdbgrdMitu, &DbGrid::scrolled, this, [this] { CtrTani1->hide(); });
}

// ---- Column moves ----------------------------------------------------------------------------------

void frmDoc::tdbgrdMitu_ColMove(int position, bool &cancel)
{
    // Nothing moves into the grid's first place, the detail sheet's page column. A moved column
    // lasts until the columns are built again: the settings keep the order their dialog set.
    if (position == 0)
        cancel = true;
}

// ---- Focus -----------------------------------------------------------------------------------------

void frmDoc::tdbgrdMitu_Gotfocus()
{
    if (m_popUpOpen)
        return;
    tdbgrdMitu->setMarqueeStyle(DbGridMarquee::FloatingEditor);
    tdbgrdMitu->setSelectedBackColor(VbColor::Highlight);
    const int16_t n = slot();
    if (slotOpen(n) && MituSlots(n).ColomFlg == -1) {
        // The settings changed while another window was in front: the columns follow now, and
        // the amounts with them unless the user recalculates by hand.
        MakeMituColom(*tdbgrdMitu, n);
        if (Kankyo.KeisanTiming != 2) {
            CompMitu(n, true);
            tdbgrdMitu->refresh();
        }
        tdbgrdMitu->setMarqueeStyle(DbGridMarquee::FloatingEditor);
        if (MituSlots(n).SheetNo >= 0)
            showSheetPageColumn(MituSlots(n).SheetNo);
    }
    releasePaneMark();
    refreshCommands();
    SetIME();
}

void frmDoc::releasePaneMark()
{
    // Only one grid is current: the pane's grid marks itself current when it is set up, before
    // it ever had the focus, and would keep the row commands off.
    if (m_main && m_main->tdbgrdBuzai->marqueeStyle() == DbGridMarquee::FloatingEditor
        && !m_main->tdbgrdBuzai->isAncestorOf(QApplication::focusWidget()))
        m_main->tdbgrdBuzai->setMarqueeStyle(DbGridMarquee::NoMarquee);
}

void frmDoc::tdbgrdMitu_Lostfocus()
{
    if (m_popUpOpen || isPropertiDialog(QApplication::focusWidget()))
        return;
    TidyUp([&] { tdbgrdMitu->setMarqueeStyle(DbGridMarquee::DottedCellBorder); },
           [&] {
               // Rows marked in another colour are the target of an open dialog and stay.
               if (tdbgrdMitu->selectedBackColor() != VbColor::Highlight)
                   return;
               while (tdbgrdMitu->selectedCount() > 0)
                   tdbgrdMitu->removeSelected(0);
           });
}

// ---- Mouse -----------------------------------------------------------------------------------------

void frmDoc::tdbgrdMitu_MouseDown(int button, int shift, double x, double y)
{
    if (button == DbGrid::RightButton) {
        popUpEditMenu();
        return;
    }
    MoveFlg = int16_t(MituMoveCause::Click);
    const SheetPlaces places(*tdbgrdMitu);
    MituDragSelection selection{{}, places.placeOf(DragAnchor)};
    MituGridMouse mouse{button, shift, x, tdbgrdMitu->rowContaining(y), tdbgrdMitu->colContaining(x), std::nullopt};
    mouse.place = places.placeOf(tdbgrdMitu->rowBookmark(mouse.row));
    MituDragPress(selection, mouse, places.carryTest());
    if (selection.anchor)
        DragAnchor = places.bookmarkOf(*selection.anchor);
}

void frmDoc::popUpEditMenu()
{
    frmMitu *main = mainWindow();
    if (!main || !main->mnuEdit)
        return;
    // One menu per click: the press opens it, the release that closes it opens nothing.
    QWidget *focused = QApplication::focusWidget();
    const bool hadFocus = focused == tdbgrdMitu || tdbgrdMitu->isAncestorOf(focused);
    const QPointer<frmDoc> self(this);
    m_popUpOpen = true;
    main->mnuEdit->exec(QCursor::pos());
    if (!self)
        return;   // a command of the menu closed the estimate
    // The grid forgets the press that opened the menu.
    tdbgrdMitu->setEnabled(false);
    tdbgrdMitu->setEnabled(true);
    if (hadFocus)
        tdbgrdMitu->setFocus();
    m_popUpOpen = false;
}

void frmDoc::tdbgrdMitu_MouseUp()
{
    TidyUp([&] { refreshCommands(); });
}

void frmDoc::tdbgrdMitu_MouseMove(int button, int shift, double x, double y)
{
    MituGridMouse mouse{button, shift, x, tdbgrdMitu->rowContaining(y), tdbgrdMitu->colContaining(x), std::nullopt};
    // Most movements are no drag: they only stop the scrolling, without reading the selection.
    if (MituDragStops(mouse, tdbgrdMitu->visibleRows())) {
        stopScrolling();
        return;
    }
    const SheetPlaces places(*tdbgrdMitu);
    ErrorFlow flow;
    MituDragSelection selection;
    MituDragMove move;
    flow.step([&] {
        mouse.place = places.placeOf(tdbgrdMitu->rowBookmark(mouse.row));
        selection.anchor = places.placeOf(DragAnchor);
        for (int64_t bookmark : tdbgrdMitu->selectedBookmarks())
            if (const auto place = places.placeOf(bookmark))
                selection.selected.append(*place);
        move = MituDragMoveOf(selection, mouse, tdbgrdMitu->visibleRows(), places.carryTest());
    }) && flow.step([&] {
        if (!move.takeFocus)
            return;
        tdbgrdMitu->setFocus();
        if (tdbgrdMitu->editActive())
            tdbgrdMitu->setEditActive(false);
    }) && flow.step([&] {
        QList<int64_t> wanted;
        for (int32_t place : selection.selected)
            wanted.append(places.bookmarkOf(place));
        if (!sameRows(wanted, tdbgrdMitu->selectedBookmarks())) {
            tdbgrdMitu->clearSelected();
            for (int64_t bookmark : wanted)
                tdbgrdMitu->addSelected(bookmark);
        }
        if (selection.anchor && places.placeOf(DragAnchor) != selection.anchor)
            DragAnchor = places.bookmarkOf(*selection.anchor);
    }) && flow.step([&] {
        if (move.rowsMarked)
            tdbgrdMitu->setMarqueeStyle(DbGridMarquee::NoMarquee);
    }) && flow.step([&] {
        if (move.current)
            tdbgrdMitu->setBookmark(places.bookmarkOf(*move.current));
    }) && flow.step([&] {
        if (!move.scroll)
            return;
        stopScrolling();
        ScrollStep = move.scroll->step;
        if (move.scroll->timerOn) {
            timScr->setInterval(move.scroll->intervalMs);
            timScr->start();
        }
    }) && flow.step([&] {
        if (move.refreshCommands)
            refreshCommands();
    });
}

void frmDoc::stopScrolling()
{
    ScrollStep = 0;
    timScr->stop();
}

void frmDoc::timScr_Timer()
{
    // The tick only scrolls; the next movement of the mouse extends the selection.
    tdbgrdMitu->scrollCells(0, ScrollStep);
}

// ---- Selection ---------------------------------------------------------------------------------------

void frmDoc::tdbgrdMitu_SelChange()
{
    ErrorFlow flow;
    flow.step([&] {
        tdbgrdMitu->setFocus();
        if (tdbgrdMitu->editActive())
            tdbgrdMitu->setEditActive(false);
    }) && flow.step([&] { SetBusyPointer(true); })
        && flow.step([&] { dropCarryRowsFromSelection(); })
        && flow.step([&] {
               releasePaneMark();
               refreshCommands();
           })
        && flow.step([&] {
               tdbgrdMitu->setMarqueeStyle(tdbgrdMitu->selectedCount() > 0 ? DbGridMarquee::NoMarquee
                                                                           : DbGridMarquee::FloatingEditor);
           });
    SetBusyPointer(false);
}

void frmDoc::dropCarryRowsFromSelection()
{
    if (tdbgrdMitu->editActive())
        tdbgrdMitu->setEditActive(false);
    const SheetPlaces places(*tdbgrdMitu);
    QList<int32_t> selected;
    for (int64_t bookmark : tdbgrdMitu->selectedBookmarks())
        if (const auto place = places.placeOf(bookmark))
            selected.append(*place);
    const QList<int32_t> kept = WithoutCarryRows(selected, places.carryTest());
    if (kept.size() == tdbgrdMitu->selectedCount())
        return;
    tdbgrdMitu->clearSelected();
    for (int32_t place : kept)
        tdbgrdMitu->addSelected(places.bookmarkOf(place));
}
