// The engine's row commands and the material clipboard: copy, cut, paste, insert, delete, clear.
// Each works on the grid's selected whole rows, takes every row out of the selection as it goes
// (a copy leaves the selection as it found it, so that a cut deletes exactly the rows copied)
// and leaves Code running 1..N in the list shown.
#include "masters/window/clsBuzai.h"

#include "core/shared/ErrorMsg.h"
#include "masters/BuzaiClipText.h"
#include "masters/BuzaiRowEdit.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/Clipboard.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/RecordsetModel.h"
#include "platform/UiSupport.h"

#include <limits>

namespace {

double numberOf(const FieldValue &value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

} // namespace

clsBuzai::SelectedRow clsBuzai::selectedRow(int64_t bookmark) const
{
    const auto cell = [&](QStringView field) { return numberOf(m_grid->cellValue(bookmark, m_grid->columnIndex(field))); };
    return {int32_t(cell(u"Code")), cell(u"OyaNo"), cell(u"AutoNo")};
}

std::optional<clsBuzai::SelectedRow> clsBuzai::takeSelectedRow(ErrorFlow &flow)
{
    std::optional<SelectedRow> row;
    if (m_grid->selectedCount() == 0)
        return row;
    flow.step([&] { row = selectedRow(m_grid->selectedBookmarks().front()); });
    m_grid->removeSelected(0);
    return row;
}

// ---- Clipboard ----------------------------------------------------------------------------------

void clsBuzai::EditCopy(int16_t CopyMode, int16_t KaisouMode)
{
    if (!m_masterOpen)
        return;
    const bool onClipboard = ClipCopy(KaisouMode != 0);
    // A cut deletes only what the clipboard took: rows it did not take would be lost.
    if (CopyMode == 2 && onClipboard)
        EditDelete();
    m_host->refreshCommands();
}

// True when the clipboard holds the text of every selected row.
bool clsBuzai::ClipCopy(bool KaisouMode)
{
    ErrorFlow flow;
    const auto progress = [this](const QString &text) { m_host->setStatusPanel(1, text); };
    QList<double> autoNos;
    BuzaiClipCopy copy;
    bool built = false;
    bool onClipboard = false;
    flow.step([&] {
        for (int64_t bookmark : m_grid->selectedBookmarks())
            autoNos << selectedRow(bookmark).autoNo;
    }) && flow.step([&] {
        copy = BuildBuzaiClipText(m_rs[std::size_t(m_path.CurKubun)], autoNos, KaisouMode, progress);
        built = true;
    });
    if (built && copy.mixedLevels)
        MsgBox(BuzaiMixedLevelsMessage, Vb::Critical | Vb::OKOnly);
    else if (built)
        flow.step([&] { onClipboard = ClipboardPutText(copy.text); });
    if (onClipboard && KaisouMode)
        Beep();
    m_host->setStatusPanel(1, QString());
    return onClipboard;
}

// The Code after the rows of the list's level that the paste stored; the code argument when it
// stored none (also when it was refused or failed part way).
int32_t clsBuzai::ClipPaste(Recordset &list, int32_t code, double parent)
{
    const auto progress = [this](const QString &text) { m_host->setStatusPanel(1, text); };
    BuzaiPasteResult result{code};
    ErrorFlow flow;
    // A retry goes on after the rows already stored, at the Code the failed try reached.
    flow.step([&] {
        PasteBuzaiClipText(list, ClipboardGetText(), result.nextCode, parent, m_path.CurKubun, result, progress);
    });
    if (result.refusal != BuzaiPasteRefusal::None)
        MsgBox(BuzaiPasteMessage(result.refusal), Vb::Critical | Vb::OKOnly);
    return result.nextCode;
}

// ---- Row commands -------------------------------------------------------------------------------

void clsBuzai::EditDelete()
{
    if (!m_masterOpen || m_grid->selectedCount() == 0)
        return;
    const int16_t level = m_path.CurKubun;
    double parent = m_path.parent();
    SaveBuzaiPos(level);
    ErrorFlow flow;
    {
        BuzaiEditTransaction transaction(BuzaiDB);
        Recordset work;
        flow.step([&] { work = m_rs[std::size_t(level)].Clone(); });
        while (flow.running() && m_grid->selectedCount() > 0) {
            if (const auto row = takeSelectedRow(flow)) {
                parent = row->oyaNo;
                flow.step([&] { MarkBuzaiRowDeleted(work, row->autoNo); });
            }
        }
        flow.step([&] { PurgeBuzaiDelRows(work); }) && flow.step([&] { RenumberBuzaiList(work); });
    }
    m_grid->clearSelected();
    if (flow.ended())
        return;
    m_host->refreshCommands();
    m_grid->setMarqueeStyle(DbGridMarquee::FloatingEditor);
    reopenAfterEdit(parent);
}

void clsBuzai::EditInsert(int16_t InFLg)
{
    const bool rowsSelected = m_masterOpen && m_grid->selectedCount() > 0;
    if (!m_masterOpen || (InFLg == 1 && !rowsSelected))
        return;
    const int16_t level = m_path.CurKubun;
    SaveBuzaiPos(level);
    ErrorFlow flow;
    int count = 0;
    int32_t insertCode = std::numeric_limits<int32_t>::max();
    double parent = m_path.parent();
    if (rowsSelected) {
        count = m_grid->selectedCount();
        while (flow.running() && m_grid->selectedCount() > 0) {
            const auto row = takeSelectedRow(flow);
            if (row && row->code < insertCode) {
                insertCode = row->code;
                parent = row->oyaNo;
            }
        }
    } else {
        // A paste with nothing selected goes in at the current row (or after the last one).
        flow.step([&] {
            const bool onRow = m_grid->bookmark().has_value();
            insertCode = onRow ? int32_t(numberOf(m_grid->columnValue(u"Code"))) : m_recCount + 1;
            if (onRow)
                parent = numberOf(m_grid->columnValue(u"OyaNo"));
        });
    }
    m_grid->clearSelected();
    if (!flow.running() || insertCode == std::numeric_limits<int32_t>::max())
        return;
    {
        BuzaiEditTransaction transaction(BuzaiDB);
        Recordset work;
        int32_t next = 0;
        const bool gapOpen = flow.step([&] { work = m_rs[std::size_t(level)].Clone(); })
            && flow.step([&] { OpenBuzaiGap(work, insertCode); });
        flow.step([&] {
            next = InFLg == 1 ? AddBlankBuzaiRows(work, insertCode, count, parent, level)
                              : ClipPaste(work, insertCode, parent);
        });
        // The rows moved out of the way go back behind the new ones however the fill ended: no
        // list keeps a negative Code.
        ErrorFlow closing;
        if (gapOpen)
            closing.step([&] { CloseBuzaiGap(BuzaiDB, parent, level, FirstShiftedCode(next, insertCode)); });
    }
    if (flow.ended())
        return;
    m_grid->setMarqueeStyle(DbGridMarquee::FloatingEditor);
    m_host->refreshCommands();
    reopenAfterEdit(parent);
}

void clsBuzai::EditClear()
{
    if (!m_masterOpen || m_grid->selectedCount() == 0)
        return;
    ErrorFlow flow;
    {
        Recordset work;
        flow.step([&] { work = m_rs[std::size_t(m_path.CurKubun)].Clone(); });
        while (flow.running() && m_grid->selectedCount() > 0) {
            if (const auto row = takeSelectedRow(flow))
                flow.step([&] { ClearBuzaiRow(work, row->autoNo); });
        }
    }
    m_grid->clearSelected();
    if (flow.ended())
        return;
    m_grid->setMarqueeStyle(DbGridMarquee::FloatingEditor);
    m_dat->sync();
    m_grid->refresh();
}

// The list shown is read again after a delete or an insert, at the remembered position.
void clsBuzai::reopenAfterEdit(double parent)
{
    ErrorFlow flow;
    const int16_t level = m_path.CurKubun;
    if (flow.step([&] {
            OpenKubunSet(level, parent);
            m_recCount = GetRecCount(level);
        }))
        LoadBuzaiPos(level);
}
