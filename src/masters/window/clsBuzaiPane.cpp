// What the estimate window's material pane asks of the engine: registering estimate rows as
// materials, and showing a given list with its whole path.
#include "masters/window/clsBuzai.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/WholeAttempt.h"
#include "masters/BuzaiAncestors.h"
#include "masters/BuzaiFromMitu.h"
#include "masters/window/BuzaiPaneHooks.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/DbGrid.h"
#include "platform/RecordsetModel.h"

#include <QTableView>

#include <algorithm>
#include <cmath>

namespace {

// The estimate grid's column of a field of table Mitu.
int mituColumn(const DbGrid &grid, const QString &field)
{
    const int column = grid.columnIndex(field);
    if (column < 0)
        throw VbError(DbGridErr::Refused, QStringLiteral("DbGrid"));
    return column;
}

int16_t cellInt(const DbGrid &grid, int64_t bookmark, const QString &field)
{
    const FieldValue value = grid.cellValue(bookmark, mituColumn(grid, field));
    return value.isNull() ? int16_t(0) : int16_t(value.toInt());
}

Currency cellAmount(const DbGrid &grid, int64_t bookmark, const QString &field)
{
    const FieldValue value = grid.cellValue(bookmark, mituColumn(grid, field));
    return value.isNull() ? Currency() : value.toCurrency();
}

// A text as the cell shows it.
QString cellText(const DbGrid &grid, int64_t bookmark, const QString &field)
{
    const int column = mituColumn(grid, field);
    return grid.column(column).textOf(grid.cellValue(bookmark, column));
}

// Each cell is a step of its own: a cell that cannot be read is reported and, when the answer
// is to go on, left at its empty value.
MituRowValues readMituRow(ErrorFlow &flow, const DbGrid &grid, int64_t bookmark, const BuzaiFromMituSettings &settings)
{
    MituRowValues row;
    const auto read = [&](auto &target, auto cell, const QString &field) {
        flow.step([&] { target = cell(grid, bookmark, field); });
    };
    read(row.KeisanKbn, cellInt, QStringLiteral("KeisanKbn"));
    read(row.Kubun, cellInt, QStringLiteral("Kubun"));
    read(row.Name, cellText, QStringLiteral("Name"));
    read(row.DirectCode, cellText, QStringLiteral("DirectCode"));
    read(row.Kikaku, cellText, QStringLiteral("Kikaku"));
    read(row.Tani, cellText, QStringLiteral("Tani"));
    read(row.Genka, cellAmount, QStringLiteral("Genka"));
    read(row.Tanka, cellAmount, QStringLiteral("Tanka"));
    read(row.Bikou, cellText, QStringLiteral("Bikou"));
    for (std::size_t i = 0; i < row.RituKubun.size(); ++i)
        read(row.RituKubun[i], cellInt, settings.rateClassFields[i]);
    for (std::size_t i = 0; i < row.Kakari.size(); ++i)
        read(row.Kakari[i], cellAmount, settings.labourFields[i]);
    return row;
}

// The selected rows in the order the grid lists them; reading stops where an answer leaves.
std::vector<MituRowValues> readSelectedMituRows(ErrorFlow &flow, const DbGrid &grid, const BuzaiFromMituSettings &settings)
{
    std::vector<MituRowValues> rows;
    const QList<int64_t> selected = grid.selectedBookmarks();
    for (int64_t bookmark : selected) {
        MituRowValues row = readMituRow(flow, grid, bookmark, settings);
        if (!flow.running())
            break;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Rows the grid has room for, whatever the list it shows holds.
int32_t rowsOnScreen(const DbGrid &grid)
{
    const QTableView *view = grid.splitView(grid.splitCount() - 1);
    const double rowPixels = grid.rowHeight() / DbGrid::TwipsPerPixel;
    if (!view || rowPixels <= 0)
        return 0;
    return int32_t(std::ceil(view->viewport()->height() / rowPixels));
}

} // namespace

// The selected rows are all read before the master is written, so that a registration run
// again after a failed write files the same rows; the selection is emptied once they are filed.
void clsBuzai::EditBuzai()
{
    DbGrid *mitu = BuzaiPaneHooks::ActiveMituGrid ? BuzaiPaneHooks::ActiveMituGrid() : nullptr;
    // A search result has no parent to file rows under.
    if (!m_masterOpen || searchMode() || !mitu || mitu->selectedCount() == 0)
        return;
    const BuzaiListPlace place{m_path.parent(), m_path.CurKubun};
    const BuzaiFromMituSettings settings = BuzaiFromMituSettingsFromSettings();
    ErrorFlow flow;
    const std::vector<MituRowValues> rows = readSelectedMituRows(flow, *mitu, settings);
    if (!flow.running())
        return;
    SaveBuzaiPos(place.kubun);
    const bool filed = RunWholeAttempt(BuzaiDB, flow, [&](ErrorFlow &statements) {
        return AddBuzaiRowsFromMitu(statements, m_rs[std::size_t(place.kubun)], rows, place, settings);
    });
    if (!filed)
        return;
    mitu->clearSelected();
    reopenAfterEdit(place.parent);
}

void clsBuzai::SetNewRecord(int16_t NewKubun, double NewOyaNo, int32_t RowCnt)
{
    if (!m_masterOpen)
        return;
    const std::vector<BuzaiAncestor> ancestors
        = WalkBuzaiAncestors(NewKubun, NewOyaNo, [](double key) { return ReadBuzaiAncestor(BuzaiDB, key); });
    // Stored as going down the same path stores it, so that the parent of the list shown, and
    // of each list above it, is the one new rows are filed under.
    m_path = PathThroughAncestors(NewKubun, NewOyaNo, ancestors);
    OpenKubunSet(NewKubun, NewOyaNo);
    const int32_t shown = rowsOnScreen(*m_grid);
    for (const BuzaiAncestor &ancestor : ancestors) {
        const StatusPanelText panel = AncestorPanel(ancestor);
        m_host->setStatusPanel(panel.panel, panel.text);
        OpenKubunSet(ancestor.Kubun, ancestor.OyaNo);
        m_pos[std::size_t(ancestor.Kubun)] = AncestorPosition(ancestor.Code, shown, m_firstCol[0]);
    }
    m_dat->setRecordset(m_rs[std::size_t(NewKubun)]);
    m_recCount = GetRecCount(NewKubun);
    MakeBuzaiColom(NewKubun == BuzaiKubun::Buzai);
    m_grid->setCurrentSplit(0);
    SetCol();
    if (m_recCount > 0) {
        m_grid->moveFirst();
        m_grid->setBookmark(m_dat->bookmark(std::clamp(RowCnt, 1, m_recCount) - 1));
    }
    followPlacement();
    m_host->setLevelButtonPressed(NewKubun);
}
