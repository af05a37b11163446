// Editing the estimate grid: the cell rules in front of every edit, the dispatch after a stored
// value, the cursor's moves (page-carry rows stepped over, spare rows, the automatic backup),
// the keys, the unit picker over column 単位, the row colours, the grid's data errors and the
// delayed recalculation's timer.
#include "estimate/window/frmDoc.h"

#include "core/mdlEnum.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "estimate/calc/KeisanRow.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/MituCellRules.h"
#include "estimate/calc/MituColumns.h"
#include "estimate/calc/MituEditDispatch.h"
#include "estimate/calc/MituGridRules.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "estimate/window/frmMitu.h"
#include "masters/window/CtrTani.h"
#include "masters/window/clsBuzai.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"
#include "platform/VbColor.h"

#include <QTimer>

#include <limits>
#include <utility>

namespace {

constexpr int16_t PageCarryKind = 10;
constexpr int16_t LagTiming = 1;
constexpr int16_t OnRequestTiming = 2;
// A data error the grid raises for a value the row set refused on its own; nothing to report.
constexpr int IgnoredDataError = 16389;
constexpr float PickerWidth = 4575;
constexpr int FloatingEditor = 6;
// Rows kept after the cursor's position by the spare blank rows.
constexpr int32_t SpareRows = 99;
// One step of the recalculation lag (its setting counts tenths of a second).
constexpr int ZeroLagRetryMs = 100;

bool slotTaken(int16_t slot)
{
    return slot >= 1 && slot <= MituSlots.count() && MituSlots(slot).FreeFlg == 0;
}

bool showsSheet(int16_t slot)
{
    return slotTaken(slot) && MituSlots(slot).SheetNo >= 0;
}

int16_t intOf(const FieldValue &value, int16_t ifNull)
{
    return value.isNull() ? ifNull : int16_t(value.toInt());
}

Currency moneyOf(const FieldValue &value)
{
    return value.isNull() ? Currency() : value.toCurrency();
}

// The current row's kinds and totals as its fields hold them (never the cells' texts, which
// carry grouping, "▲" and blanks for 0).
MituCellRow currentCellRow(const DbGrid &grid)
{
    MituCellRow row;
    row.kubun = intOf(grid.columnValue(u"Kubun"), KubunCode::Blank);
    row.keisanKbn = intOf(grid.columnValue(u"KeisanKbn"), KeisanKbnCode::Normal);
    row.kingaku = moneyOf(grid.columnValue(u"Kingaku"));
    row.yosan = moneyOf(grid.columnValue(u"Yosan"));
    return row;
}

// The whole current row as its fields hold it.
MituCalcRow currentCalcRow(const DbGrid &grid)
{
    const QStringList &names = MituFieldNames();
    return ReadCalcRow([&](int field) { return grid.columnValue(names.at(field)); });
}

int px(float twipsValue)
{
    return int(twipsValue / float(DbGrid::TwipsPerPixel) + 0.5f);
}

void beep(int times)
{
    for (int i = 0; i < times; ++i)
        Beep();
}

} // namespace

void frmDoc::connectEditing()
{
    connect(tdbgrdMitu, &DbGrid::beforeColEdit, this,
            [this](int column, int key, bool &cancel) { tdbgrdMitu_BeforeColEdit(column, key, cancel); });
    connect(tdbgrdMitu, &DbGrid::beforeColUpdate, this,
            [this](int column, const FieldValue &, QString &text, bool &cancel) {
                tdbgrdMitu_BeforeColUpdate(column, text, cancel);
            });
    connect(tdbgrdMitu, &DbGrid::afterColUpdate, this, [this](int column) { tdbgrdMitu_AfterColUpdate(column); });
    connect(tdbgrdMitu, &DbGrid::rowColChange, this,
            [this](GridBookmark lastRow, int) { tdbgrdMitu_RowColChange(lastRow); });
    connect(tdbgrdMitu, &DbGrid::keyDown, this, [this](int &keyCode, int shift) { tdbgrdMitu_KeyDown(keyCode, shift); });
    // Typing postpones the delayed recalculation until it pauses.
    connect(tdbgrdMitu, &DbGrid::keyPress, this, [this](int &) { SetKeisanTimer(); });
    connect(tdbgrdMitu, &DbGrid::buttonClick, this, [this](int column) {
        if (GridColToColNo(int16_t(column)) == MituCol::Tani)
            toggleTaniPicker();
    });
    connect(tdbgrdMitu, &DbGrid::fetchRowStyle, this,
            [this](int, int64_t bookmark, DbGridRowStyle &style) { tdbgrdMitu_FetchRowStyle(bookmark, style); });
    connect(tdbgrdMitu, &DbGrid::error, this, [this](int dataError, int &response) { tdbgrdMitu_Error(dataError, response); });
    connect(tdbgrdMitu, &DbGrid::scrolled, CtrTani1, &QWidget::hide);
    connect(CtrTani1, &CtrTani::ButtonClick, this, &frmDoc::CtrTani1_ButtonClick);
    connect(CtrTani1, &CtrTani::LostFocus, this, &frmDoc::CtrTani1_LostFocus);
    connect(timMitu, &QTimer::timeout, this, &frmDoc::timMitu_Timer);
}

int16_t frmDoc::currentColNo() const
{
    return GridColToColNo(int16_t(tdbgrdMitu->col()));
}

// ---- Before an edit begins ------------------------------------------------------------------------

void frmDoc::tdbgrdMitu_BeforeColEdit(int gridColumn, int keyAscii, bool &cancel)
{
    // What is typed goes into the sheet's rows as they are, at the row the cursor shows: a cursor
    // whose row is gone stands elsewhere once they are read, and the keystroke is let go.
    if (!ReopenStaleMituRs(slot())) {
        cancel = true;
        return;
    }
    tdbgrdMitu->setMarqueeStyle(FloatingEditor);
    // Rows selected for a command are let go once the user types; a selection in another colour
    // marks the rows a dialog works on and stays.
    if (tdbgrdMitu->selectedBackColor() == VbColor::Highlight && tdbgrdMitu->selectedCount() > 0)
        tdbgrdMitu->clearSelected();
    const int16_t id = GridColToColNo(int16_t(gridColumn));
    if (!IsMituRateClassColumn(id))
        return;
    const MituCellRow row = currentCellRow(*tdbgrdMitu);
    switch (MituEditBegin(row.kubun, row.keisanKbn, id, keyAscii)) {
    case EditBegin::Opens: break;
    case EditBegin::StaysClosed: cancel = true; break;
    case EditBegin::FlipsAndCloses:
        cancel = true;
        toggleRateClass();
        break;
    }
    MoveFlg = 0;
}

void frmDoc::toggleRateClass()
{
    const int column = tdbgrdMitu->col();
    const FieldValue value = tdbgrdMitu->columnValue(column);
    const int16_t flipped = ToggledRateClass(value.isNull() ? 0.0 : value.toDouble());
    QString text = QString::number(flipped);
    bool cancel = false;
    tdbgrdMitu_BeforeColUpdate(column, text, cancel);
    if (!cancel && tdbgrdMitu->setColumnValue(column, FieldValue(flipped)))
        tdbgrdMitu_AfterColUpdate(column);
}

// ---- Before a value is stored ---------------------------------------------------------------------

void frmDoc::tdbgrdMitu_BeforeColUpdate(int gridColumn, QString &text, bool &cancel)
{
    const int16_t n = slot();
    if (!slotTaken(n))
        return;
    const int16_t id = GridColToColNo(int16_t(gridColumn));
    m_codeCopied = false;
    m_spreadBeforeStore = false;
    ErrorFlow flow;
    MituStoreVerdict verdict;
    if (!flow.step([&] {
            verdict = MituStoreGuard(currentCellRow(*tdbgrdMitu), id, text, MituSlots(n).KeisanFlg != 0, Kankyo.CodeInput);
        })) {
        cancel = true;
        return;
    }
    // A value whose row would leave the money range is refused before anything is stored.
    bool tooLarge = false;
    if (verdict.store && verdict.number
        && flow.step([&] { tooLarge = MituEditOverflows(currentCalcRow(*tdbgrdMitu), id, *verdict.number); })
        && tooLarge) {
        MsgBox(AmountTooLargeBox());
        cancel = true;
        return;
    }
    flow.step([&] {
        frmMitu *main = mainWindow();
        if (!main)
            return;
        if (verdict.codeEntry == CodeEntry::Relative)
            m_codeCopied = main->CodeRelative(text);
        else if (verdict.codeEntry == CodeEntry::Absolute)
            m_codeCopied = main->CodeAbsolute(text);
    });
    beep(verdict.beeps);
    if (verdict.markChanged)
        MituSlots(n).SaveFlg = 0;
    if (verdict.store && verdict.question) {
        if (MsgBox(*verdict.question) == Vb::Yes)
            tdbgrdMitu->setCol(gridColumn);
        else
            verdict.store = false;
    }
    if (!verdict.store) {
        cancel = true;
        return;
    }
    if (verdict.number)
        text = verdict.number->toString();
    m_oldKingaku = verdict.oldKingaku.raw();
    m_oldYosan = verdict.oldYosan.raw();
    if (verdict.spreadBeforeStore)
        spreadTypedTotal(gridColumn, *verdict.number, text, cancel);
}

// A typed value of a heading, 全体 row or その他 row at a heading level is spread over its section
// before the grid stores anything: the value is written inside the simulation's own attempt, so
// that a simulation that is not written leaves the row as it was, with no write after the
// failure. When it was written the grid stores the value the simulation left in the cell, which
// changes nothing more, and what follows the store runs no second simulation; when it was not,
// the store is cancelled and the grid shows the rows as before, asking nothing more.
void frmDoc::spreadTypedTotal(int gridColumn, const Currency &typed, QString &text, bool &cancel)
{
    const int16_t column = GridColToColNo(int16_t(gridColumn));
    const MituEditEffect effect = SpreadTypedHeadingValue(slot(), column, typed);
    ErrorFlow flow;
    if (effect == MituEditEffect::Simulated && flow.step([&] {
            const FieldValue left = tdbgrdMitu->columnValue(gridColumn);
            text = left.isNull() ? QString() : left.toCurrency().toString();
        })) {
        m_spreadBeforeStore = true;
        return;
    }
    cancel = true;
    TidyUp([&] { tdbgrdMitu->refresh(); });
}

// ---- After a value was stored ---------------------------------------------------------------------

void frmDoc::tdbgrdMitu_AfterColUpdate(int gridColumn)
{
    const int16_t n = slot();
    if (!showsSheet(n))
        return;
    ErrorFlow flow;
    MituEditEffect effect = MituEditEffect::Nothing;
    flow.step([&] { tdbgrdMitu->updateRow(); })
        && flow.step([&] {
               // A stored value is a change, the code of code entry included.
               MituSlots(n).SaveFlg = 0;
               // A row copied by code entry is followed up as a typed quantity is.
               const int16_t column = GridColToColNo(int16_t(gridColumn));
               if (std::exchange(m_codeCopied, false))
                   effect = AfterCodeEntry(n);
               else if (std::exchange(m_spreadBeforeStore, false))
                   effect = MituEditEffect::Simulated;
               else
                   effect = AfterMituEdit(n, column, Currency::fromRaw(m_oldKingaku), Currency::fromRaw(m_oldYosan));
           })
        && flow.step([&] {
               if (effect == MituEditEffect::Nothing)
                   return;
               if (effect == MituEditEffect::SimulationUndone) {
                   // The failure has been reported; the grid shows the rows as before, quietly.
                   TidyUp([&] { tdbgrdMitu->refresh(); });
                   return;
               }
               // The dispatch wrote into this row and maybe into others.
               tdbgrdMitu->refresh();
               if (effect == MituEditEffect::Simulated) {
                   // The spreading recalculated everything: nothing is left for the timer.
                   timMitu->stop();
                   tdbgrdMitu->setFocus();
               }
           })
        && flow.step([&] { refreshCommands(); });
}

// ---- After the cursor moved -----------------------------------------------------------------------

void frmDoc::tdbgrdMitu_RowColChange(std::optional<int64_t> lastRow)
{
    TensyaFlg = false;
    const int16_t n = slot();
    if (!showsSheet(n))
        return;
    ErrorFlow flow;
    flow.step([&] {
        // A click onto a rate-class cell of a material or blank row flips it.
        const MituCellRow row = currentCellRow(*tdbgrdMitu);
        if (MoveFlg == int16_t(MituMoveCause::Click)
            && MituCellRule(row.kubun, row.keisanKbn, currentColNo()) == CellRule::Toggles) {
            MoveFlg = 0;
            toggleRateClass();
        }
    }) && flow.step([&] { settleCursor(lastRow); })
        && flow.step([&] { MoveFlg = 0; })
        && flow.step([&] {
               if (frmMitu *main = mainWindow())
                   main->SetCommandALL(-1);
               SetIME();
           })
        && flow.step([&] {
               const int16_t sheet = MituSlots(n).SheetNo;
               const FieldValue value = tdbgrdMitu->columnValue(CntField(sheet));
               const int32_t position = value.isNull() ? 0 : value.toInt();
               // Blank rows come only behind the cursor's row: the next recalculation may still
               // start from the sums remembered in front of it.
               const uint64_t before = KeisanChangeStamp(n);
               const bool appended = AddBlankRows(n, sheet, false, position);
               KeisanKeptBefore(n, before, sheet == 0 ? position + 1 : std::numeric_limits<int32_t>::max());
               // Rows appended behind the cursor become reachable at once; a grid with enough
               // rows after the cursor had none appended and is not read again. A block the disk
               // refused is listed no more, also by a grid that saw it while the box was up.
               if (!appended || tdbgrdMitu->rowCount() < position + SpareRows)
                   tdbgrdMitu->refresh();
           })
        && flow.step([&] { SetKeisanTimer(); })
        && flow.step([&] { autoBackup(); });
}

void frmDoc::settleCursor(std::optional<int64_t> lastRow)
{
    if (intOf(tdbgrdMitu->columnValue(u"KeisanKbn"), 0) != PageCarryKind)
        return;
    const int16_t n = slot();
    const int cnt = tdbgrdMitu->columnIndex(CntField(MituSlots(n).SheetNo));
    const int32_t landed = tdbgrdMitu->columnValue(cnt).toInt();
    int32_t from = 0;
    if (lastRow) {
        const FieldValue value = tdbgrdMitu->cellValue(*lastRow, cnt);
        from = value.isNull() ? 0 : value.toInt();
    }
    const PageLayout layout = SlotPageLayout(n);
    const auto cause = MituMoveCause(MoveFlg);
    const MituCursorSettle settle = SettleMituCursor(from, landed, cause, LastKey, layout.F, layout.R);
    // Cleared before the cursor moves on: the move it makes is the program's own.
    MoveFlg = 0;
    LastKey = 0;
    if (settle.beep)
        Beep();
    if (settle.position == landed)
        return;
    if (cause == MituMoveCause::Click && lastRow)
        tdbgrdMitu->setBookmark(*lastRow);
    else if (const GridBookmark next = tdbgrdMitu->getBookmark(settle.position - landed))
        tdbgrdMitu->setBookmark(*next);
}

void frmDoc::autoBackup()
{
    frmMitu *main = mainWindow();
    if (!main || !AutoBackupDue(Jisya, BackupTime.elapsed() + BackupClockLeadMs))
        return;
    BackupTime.restart();
    main->SaveAll(-1);
}

// ---- Keys, row colours, data errors ---------------------------------------------------------------

void frmDoc::tdbgrdMitu_KeyDown(int keyCode, int shift)
{
    MoveFlg = int16_t(MituMoveCause::Key);
    LastKey = keyCode;
    if (keyCode == DbGrid::KeyDown && shift == DbGrid::AltMask && currentColNo() == MituCol::Tani)
        toggleTaniPicker();
}

void frmDoc::tdbgrdMitu_FetchRowStyle(int64_t bookmark, DbGridRowStyle &style)
{
    TidyUp([&] {
        const int16_t kubun = intOf(tdbgrdMitu->cellValue(bookmark, tdbgrdMitu->columnIndex(u"Kubun")), KubunCode::Blank);
        const int16_t kind = intOf(tdbgrdMitu->cellValue(bookmark, tdbgrdMitu->columnIndex(u"KeisanKbn")), 0);
        GridRowColours colours;
        SetRowColor(kubun, kind, colours);
        if (colours.back)
            style.backColor = uint32_t(*colours.back);
        if (colours.fore)
            style.foreColor = uint32_t(*colours.fore);
    });
}

void frmDoc::tdbgrdMitu_Error(int dataError, int &response)
{
    response = 0;
    if (dataError == IgnoredDataError)
        return;
    ErrorFlow flow;
    flow.step([&] { throw VbError(dataError); });
}

// ---- The unit picker ---------------------------------------------------------------------------------

void frmDoc::toggleTaniPicker()
{
    ErrorFlow flow;
    flow.step([&] {
        if (CtrTani1->isVisible()) {
            CtrTani1->hide();
            tdbgrdMitu->setFocus();
            return;
        }
        if (!CtrTani1->OpenToShow())
            return;
        const int column = tdbgrdMitu->col();
        const TaniPickerGeometry g = PickerGeometryOver(*tdbgrdMitu, tdbgrdMitu->mapTo(this, QPoint(0, 0)), column, float(PickerWidth));
        const TaniPickerPlace place = PlaceMituTaniPicker(g);
        m_taniRow = tdbgrdMitu->bookmark();
        CtrTani1->setMaxRow(place.rows);
        CtrTani1->hide();
        CtrTani1->setGeometry(px(place.left), px(place.top), px(PickerWidth), px(place.height));
        CtrTani1->raise();
        CtrTani1->show();
        CtrTani1->CharPut(tdbgrdMitu->text());
    }) && flow.step([&] {
        if (frmMitu *main = mainWindow())
            main->SetCommandALL(0);
    });
}

void frmDoc::CtrTani1_ButtonClick(const QString &TaniName)
{
    ErrorFlow flow;
    flow.step([&] {
        CtrTani1->hide();
        tdbgrdMitu->setFocus();
    }) && flow.step([&] {
        // The pick belongs in the unit cell of the row the picker was opened for, wherever the
        // cursor went since.
        if (m_taniRow && tdbgrdMitu->bookmark() != m_taniRow)
            tdbgrdMitu->setBookmark(*m_taniRow);
        if (const int tani = ColNoToGridCol(MituCol::Tani); tdbgrdMitu->col() != tani)
            tdbgrdMitu->setCol(tani);
    }) && flow.step([&] {
        // The unit goes in as if typed, so that it passes the cell rules and the dispatch.
        TypeIntoCurrentCell(TaniName);
    });
}

void frmDoc::CtrTani1_LostFocus()
{
    CtrTani1->hide();
}

// ---- The delayed recalculation ---------------------------------------------------------------------

void frmDoc::SetKeisanTimer()
{
    timMitu->stop();
    timMitu->setInterval(0);
    if (Kankyo.KeisanTiming != LagTiming)
        return;
    // Interval 0 (a lag of 0) ticks once the events waiting have been handled.
    timMitu->setInterval(KeisanTimerInterval());
    timMitu->start();
}

void frmDoc::timMitu_Timer()
{
    // Never under the user's typing: the timer ticks again after the same lag, and after one
    // step of the lag where the lag is 0, which would otherwise tick without pause.
    if (tdbgrdMitu->editActive()) {
        if (timMitu->interval() == 0)
            timMitu->setInterval(ZeroLagRetryMs);
        return;
    }
    const bool wasBusy = IsBusyPointer();
    SetBusyPointer(true);
    // An estimate whose lag ends while another one is active is recalculated all the same, so
    // that no stale totals reach its file; the status bar shows the active one's only.
    SettlePendingRecalculation();
    SetBusyPointer(wasBusy);
}

void frmDoc::SettlePendingRecalculation()
{
    const int16_t n = slot();
    if (slotTaken(n) && MituSlots(n).KeisanFlg != 0) {
        ErrorFlow flow;
        flow.step([&] {
            if (Kankyo.KeisanTiming != OnRequestTiming)
                CompMitu(n, false);
        }) && flow.step([&] { tdbgrdMitu->refresh(); });
        if (slotTaken(n))
            MituSlots(n).KeisanFlg = 0;
    }
    timMitu->stop();
    timMitu->setInterval(0);
}
