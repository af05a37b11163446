// The transfer of material rows from the pane into the active estimate at its cursor: the pane
// grid's engine calls it when its transfer column is clicked (one row) or its heading (every row
// of the material list shown).
#include "estimate/window/frmMitu.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "estimate/calc/BuzaiToMitu.h"
#include "estimate/calc/MituColumnSetup.h"
#include "estimate/calc/MituColumns.h"
#include "estimate/calc/MituPaneRules.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "estimate/window/frmDoc.h"
#include "masters/window/clsBuzai.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/RecordsetModel.h"
#include "platform/UiSupport.h"

#include <QMdiSubWindow>

namespace {

constexpr int16_t MaterialKubun = 4;
constexpr int16_t CarryKind = 10;
constexpr int16_t KazuColumn = 4;
const QString EmptyRowMessage = QStringLiteral("この行は入力されていません。入力してから選択してください。");
const QString EmptyRowTitle = QStringLiteral("部材マスタ");

bool isCarryRow(const Recordset &row)
{
    return !row.Eof() && row.field("KeisanKbn").toInt() == CarryKind;
}

// The next estimate row, past a page-carry row.
void nextWritableRow(Recordset &row)
{
    row.MoveNext();
    if (isCarryRow(row))
        row.MoveNext();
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

// Writes one material row of the pane into the estimate row, with the quantity its kind asks.
void writeMaterialRow(int16_t slot, const Recordset &pane, Recordset &row)
{
    const MituSlot &m = MituSlots(slot);
    const Currency kazuBefore = currencyOf(row.field("Kazu"));
    row.Edit();
    BuzaiToMitu(pane, true, row);
    const auto kind = int16_t(row.field("KeisanKbn").toInt());
    row.setField("Kazu", TensyaKazu(kind, kazuBefore, GetZeiRitu(m.Nen, m.Tuki)));
    row.Update();
    CompRowEdit(slot, false);
}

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
                MituSlots(slot).SaveFlg = 0;
            });
            Recordset &row = MituSlots(slot).MituRs[std::size_t(sheet)];
            Recordset pane = m_engine->datBuzai()->recordset();
            bool carryStepped = false;
            bool moveCursor = true;
            flow.step([&] {
                if (isCarryRow(row)) {
                    row.MoveNext();
                    carryStepped = true;
                }
                row.Edit();
                row.Update();
            });
            const auto kubun = int16_t(tdbgrdBuzai->columnValue(u"Kubun").toInt());
            if (kubun < MaterialKubun) {
                flow.step([&] {
                    row.Edit();
                    BuzaiToMitu(pane, false, row);
                    row.Update();
                    m_engine->CharStBar(kubun);
                    const int16_t childKind = m_engine->CheckKamoku(key.toDouble(), kubun);
                    if (childKind != 0) {
                        m_engine->OpenNextRecordSet(childKind);
                        setLevelButtonPressed(childKind);
                    }
                });
                moveCursor = !carryStepped;
            } else {
                flow.step([&] {
                    if (allRows)
                        pane.MoveFirst();
                    while (true) {
                        const bool empty = isEmptyPaneRow(pane);
                        if (!empty)
                            writeMaterialRow(slot, pane, row);
                        moveCursor = !empty;
                        if (!allRows)
                            break;
                        pane.MoveNext();
                        if (pane.Eof())
                            break;
                        if (!empty) {
                            nextWritableRow(row);
                            AddBlankRows(slot, sheet, false, row.field(CntField(sheet)).toInt());
                        }
                    }
                });
                flow.step([&] { tdbgrdBuzai->refresh(); });
            }
            flow.step([&] { grid->refresh(); });
            if (moveCursor)
                flow.step([&] { moveTensyaCursor(doc, slot, sheet); });
            flow.step([&] { recalcAfterTensya(doc, slot); });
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
        nextWritableRow(row);
        grid->refresh();
    }
}

void frmMitu::recalcAfterTensya(frmDoc *doc, int16_t slot)
{
    switch (Kankyo.KeisanTiming) {
    case 1:
        MituSlots(slot).KeisanFlg = -1;
        if (KeisanHooks::SetKeisanTimer)
            KeisanHooks::SetKeisanTimer(slot);
        break;
    case 0:
        CompMitu(slot, false);
        doc->tdbgrdMitu->refresh();
        DoEvents();
        break;
    default:
        break;
    }
}
