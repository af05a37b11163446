// The engine's row commands and the material clipboard: copy, cut, paste, insert, delete, clear.
// Each works on the grid's selected whole rows, takes every row out of the selection as it goes
// (a copy leaves the selection as it found it, so that a cut deletes exactly the rows copied)
// and leaves Code running 1..N in the list shown.
#include "masters/window/clsBuzai.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/WholeAttempt.h"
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
// stored none (also when it was refused or left part way). The paste answers its errors row by
// row; one that ended the transaction goes on to the insertion, which runs again as a whole.
int32_t clsBuzai::ClipPaste(Recordset &list, const QString &text, int32_t code, double parent, BuzaiPasteRefusal &refusal)
{
    const auto progress = [this](const QString &panelText) { m_host->setStatusPanel(1, panelText); };
    BuzaiPasteResult result{code};
    ErrorFlow flow;
    flow.passOnWhenTransactionEnds(BuzaiDB);
    PasteBuzaiClipText(flow, list, text, code, parent, m_path.CurKubun, result, progress);
    refusal = result.refusal;
    return result.nextCode;
}

// ---- Row commands -------------------------------------------------------------------------------
// Each command writes as one attempt from the list as stored (RunWholeAttempt). The selection is
// emptied as its rows are read, so every row is read before the first attempt: an attempt run
// again works on the same rows.

std::vector<clsBuzai::SelectedRow> clsBuzai::takeSelectedRows(ErrorFlow &flow)
{
    std::vector<SelectedRow> rows;
    while (flow.running() && m_grid->selectedCount() > 0) {
        if (const auto row = takeSelectedRow(flow))
            rows.push_back(*row);
    }
    return rows;
}

std::vector<double> clsBuzai::keysOf(const std::vector<SelectedRow> &rows)
{
    std::vector<double> keys;
    keys.reserve(rows.size());
    for (const auto &row : rows)
        keys.push_back(row.autoNo);
    return keys;
}

void clsBuzai::EditDelete()
{
    if (!m_masterOpen || m_grid->selectedCount() == 0)
        return;
    const int16_t level = m_path.CurKubun;
    SaveBuzaiPos(level);
    ErrorFlow flow;
    const std::vector<SelectedRow> rows = takeSelectedRows(flow);
    const double parent = rows.empty() ? m_path.parent() : rows.back().oyaNo;
    if (flow.running()) {
        RunWholeAttempt(BuzaiDB, flow,
                        [&](ErrorFlow &statements) { return DeleteBuzaiRows(statements, m_rs[std::size_t(level)], keysOf(rows)); });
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
    BuzaiGap gap{std::numeric_limits<int32_t>::max(), m_path.parent(), level};
    if (rowsSelected) {
        const std::vector<SelectedRow> rows = takeSelectedRows(flow);
        count = int(rows.size());
        for (const SelectedRow &row : rows) {
            if (row.code < gap.insertCode)
                gap = {row.code, row.oyaNo, level};
        }
    } else {
        // A paste with nothing selected goes in at the current row (or after the last one).
        flow.step([&] {
            const bool onRow = m_grid->bookmark().has_value();
            gap.insertCode = onRow ? int32_t(numberOf(m_grid->columnValue(u"Code"))) : m_recCount + 1;
            if (onRow)
                gap.parent = numberOf(m_grid->columnValue(u"OyaNo"));
        });
    }
    m_grid->clearSelected();
    QString clipText;
    if (InFLg != 1)
        flow.step([&] { clipText = ClipboardGetText(); });
    if (!flow.running() || gap.insertCode == std::numeric_limits<int32_t>::max())
        return;
    BuzaiPasteRefusal refusal = BuzaiPasteRefusal::None;
    const BuzaiGapFill fill = [&](Recordset &work, int32_t &next) {
        if (InFLg == 1)
            AddBlankBuzaiRows(work, next, count, gap.parent, level);
        else
            next = ClipPaste(work, clipText, gap.insertCode, gap.parent, refusal);
    };
    const bool committed = RunWholeAttempt(BuzaiDB, flow, [&](ErrorFlow &statements) {
        refusal = BuzaiPasteRefusal::None;
        return InsertBuzaiRows(statements, m_rs[std::size_t(level)], gap, fill);
    });
    // Told once, after the command: a paste run again would tell it again.
    if (committed && refusal != BuzaiPasteRefusal::None)
        MsgBox(BuzaiPasteMessage(refusal), Vb::Critical | Vb::OKOnly);
    if (flow.ended())
        return;
    m_grid->setMarqueeStyle(DbGridMarquee::FloatingEditor);
    m_host->refreshCommands();
    reopenAfterEdit(gap.parent);
}

void clsBuzai::EditClear()
{
    if (!m_masterOpen || m_grid->selectedCount() == 0)
        return;
    const int16_t level = m_path.CurKubun;
    ErrorFlow flow;
    const std::vector<SelectedRow> rows = takeSelectedRows(flow);
    if (flow.running()) {
        RunWholeAttempt(BuzaiDB, flow,
                        [&](ErrorFlow &statements) { return ClearBuzaiRows(statements, m_rs[std::size_t(level)], keysOf(rows)); });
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
