// The transfer of material rows from the pane into the active estimate at its cursor: the pane
// grid's engine calls it when its transfer column is clicked (one row) or its heading (every row
// of the material list shown).
#include "estimate/window/frmMitu.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "estimate/calc/MituColumnSetup.h"
#include "estimate/calc/MituColumns.h"
#include "estimate/calc/MituPaneRules.h"
#include "estimate/calc/MituTensya.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/window/frmDoc.h"
#include "masters/window/clsBuzai.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/RecordsetModel.h"
#include "platform/UiSupport.h"

#include <QMdiSubWindow>

namespace {

constexpr int16_t MaterialKubun = 4;
constexpr int16_t KazuColumn = 4;
const QString EmptyRowMessage = QStringLiteral("この行は入力されていません。入力してから選択してください。");
const QString EmptyRowTitle = QStringLiteral("部材マスタ");

} // namespace

void frmMitu::TensyaMitu(bool allRows)
{
    if (GetMituCount() < 1)
        return;
    frmDoc *doc = activeDoc();
    if (!doc)
        return;
    const int16_t slot = doc->slot();
    const int16_t sheet = MituSlots(slot).SheetNo;
    ErrorFlow flow;
    // The cover has no rows, and a summary sheet is rebuilt by the summary run: nothing goes
    // there, as nothing goes into a minimised window.
    const bool copy = TensyaSheetTakesRows(sheet) && !currentChild()->isMinimized();
    if (copy) {
        SetBusyPointer(true);
        DbGrid *grid = doc->tdbgrdMitu;
        flow.step([&] {
            if (tdbgrdBuzai->editActive())
                tdbgrdBuzai->setEditActive(false);
            if (grid->editActive())
                grid->setEditActive(false);
        });
        const FieldValue key = tdbgrdBuzai->columnValue(u"AutoNo");
        if (key.isNull() || key.toDouble() == 0) {
            MsgBox(EmptyRowMessage, Vb::OKOnly | Vb::Critical, EmptyRowTitle);
            flow.step([&] { m_engine->SetCol(); });
        } else {
            flow.step([&] {
                doc->ClearGridSelection();
                tdbgrdBuzai->setFocus();
            });
            writeTensya(doc, allRows, key.toDouble(), flow);
        }
        SetBusyPointer(false);
    }
    TensyaFlg = true;
    if (GetMituCount() < 1)
        return;
    flow.step([&] {
        focusEstimateGrid();
        if (frmDoc *active = activeDoc()) {
            active->tdbgrdMitu->setMarqueeStyle(DbGridMarquee::FloatingEditor);
            DoEvents();
            tdbgrdBuzai->setMarqueeStyle(DbGridMarquee::NoMarquee);
            active->SetIME();
            DoEvents();
            tdbgrdBuzai->setMarqueeStyle(DbGridMarquee::NoMarquee);
        }
    });
}

// The transfer's writes, whole or not at all; what follows them only once they are written.
void frmMitu::writeTensya(frmDoc *doc, bool allRows, double key, ErrorFlow &flow)
{
    const int16_t slot = doc->slot();
    const int16_t sheet = MituSlots(slot).SheetNo;
    Recordset pane = m_engine->datBuzai()->recordset();
    const auto kubun = int16_t(tdbgrdBuzai->columnValue(u"Kubun").toInt());
    // The rows in view before: an undone transfer shows them again, wherever its recalculation
    // had the grid follow the cursor.
    const int topRow = doc->tdbgrdMitu->topRow();
    const TensyaResult written =
        kubun < MaterialKubun ? TensyaFolderRow(slot, sheet, pane) : TensyaMaterialRows(slot, sheet, pane, allRows);
    if (!written.written) {
        // The rows, the cursors and the totals are as before; the grids show them again.
        TidyUp([&] { doc->tdbgrdMitu->refresh(); }, [&] { doc->tdbgrdMitu->setTopRow(topRow); },
               [&] { tdbgrdBuzai->refresh(); });
        return;
    }
    if (kubun < MaterialKubun) {
        flow.step([&] {
            m_engine->CharStBar(kubun);
            const int16_t childKind = m_engine->CheckKamoku(key, kubun);
            if (childKind != 0) {
                m_engine->OpenNextRecordSet(childKind);
                setLevelButtonPressed(childKind);
            }
        });
    } else {
        flow.step([&] { tdbgrdBuzai->refresh(); });
    }
    flow.step([&] { doc->tdbgrdMitu->refresh(); });
    if (written.moveCursor)
        flow.step([&] { moveTensyaCursor(doc, slot, sheet); });
    flow.step([&] { afterTensyaWritten(doc, slot); });
}

void frmMitu::moveTensyaCursor(frmDoc *doc, int16_t slot, int16_t sheet)
{
    const TensyaCursorMove move = TensyaCursorMoveOf(Kankyo.TensyaMove);
    DbGrid *grid = doc->tdbgrdMitu;
    if (move.toKazu) {
        const int16_t boundary = MakeMituColumnLayout(false, 0).boundary;
        if (const std::optional<int> split = TensyaKazuSplit(Kankyo.ColOrder[KazuColumn], boundary);
            split && *split < grid->splitCount()) {
            grid->setCurrentSplit(*split);
            grid->setCol(ColNoToGridCol(KazuColumn));
        }
    }
    if (move.nextRow) {
        Recordset &row = MituSlots(slot).MituRs[std::size_t(sheet)];
        NextWritableRow(row);
        grid->refresh();
    }
}

void frmMitu::afterTensyaWritten(frmDoc *doc, int16_t slot)
{
    switch (Kankyo.KeisanTiming) {
    case 1:
        MituSlots(slot).KeisanFlg = -1;
        if (KeisanHooks::SetKeisanTimer)
            KeisanHooks::SetKeisanTimer(slot);
        break;
    case 0:   // recalculated inside the transfer
        doc->tdbgrdMitu->refresh();
        DoEvents();
        break;
    default:
        break;
    }
}
