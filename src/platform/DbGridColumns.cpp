// The data grid: its columns and the order in which they are shown.
#include "platform/DbGrid.h"

#include "platform/DbGridParts.h"

#include <QHeaderView>
#include <QScopedValueRollback>

#include <algorithm>

using namespace dbgrid_detail;

// ---- Columns -------------------------------------------------------------------------------------------

DbGridColumn &DbGrid::insertColumn(int index)
{
    // An index equal to columnCount() appends the column; any index outside 0 to columnCount()
    // throws the grid's error through refuse.
    if (index < 0 || index > columnCount())
        refuse("column index");
    // An open editor is closed before the columns shift under it, and the model is told of the
    // insert between beginColumns and endColumns.
    cancelEdit();
    m_model->beginColumns(true, index);
    DbGridColumnOwner *owner = this;
    m_columns.insert(m_columns.begin() + index, std::make_unique<DbGridColumn>(owner, index));
    m_fields.insert(m_fields.begin() + index, -1);
    // m_order lists column indexes in display order, so every index at or above the new one moves
    // up by one. For example, order {2,0,1} with an insert at 1 becomes {3,0,2}, and the new index
    // 1 then goes in at position 1, giving {3,1,0,2}.
    for (int &c : m_order)
        c += c >= index;
    m_order.insert(m_order.begin() + std::min(index, int(m_order.size())), index);
    // Each split gets flags for the new column: hidden and unlocked, but sizable and focusable.
    for (auto &split : m_splits)
        split->insertColumn(index);
    // Columns from the insert point on get their new m_index, since they pass it to the owner in
    // every flag and change call.
    for (int c = index; c < columnCount(); ++c)
        m_columns[c]->m_index = c;
    m_model->endColumns(true);
    applyColumns();
    return *m_columns[index];
}

void DbGrid::removeColumn(int index)
{
    if (index < 0 || index >= columnCount())
        refuse("column index");
    cancelEdit();
    m_model->beginColumns(false, index);
    m_columns.erase(m_columns.begin() + index);
    m_fields.erase(m_fields.begin() + index);
    // The column's own entry leaves the order first, then higher indexes drop by one. For example,
    // {3,1,0,2} less column 1 is {3,0,2}, which becomes {2,0,1}.
    std::erase(m_order, index);
    for (int &c : m_order)
        c -= c > index;
    for (auto &split : m_splits)
        split->removeColumn(index);
    for (int c = index; c < columnCount(); ++c)
        m_columns[c]->m_index = c;
    m_model->endColumns(false);
    // The current column stays within the remaining columns, and is 0 when none are left.
    m_curCol = std::clamp(m_curCol, 0, std::max(0, columnCount() - 1));
    applyColumns();
}

// Removing from the last column keeps each call's index valid and needs no renumbering. Each call
// keeps the model, order and splits in step.
void DbGrid::clearColumns()
{
    while (columnCount() > 0)
        removeColumn(columnCount() - 1);
}

DbGridColumn &DbGrid::column(int index)
{
    if (index < 0 || index >= columnCount())
        refuse("column index");
    return *m_columns[index];
}

const DbGridColumn &DbGrid::column(int index) const
{
    if (index < 0 || index >= columnCount())
        refuse("column index");
    return *m_columns[index];
}

// Data field names are searched before captions, both ignoring case, and the first match wins. -1
// means no match, which columnValue(name) turns into a refusal.
int DbGrid::columnIndex(QStringView name) const
{
    for (const auto &c : m_columns) {
        if (QStringView(c->m_dataField).compare(name, Qt::CaseInsensitive) == 0)
            return c->m_index;
    }
    for (const auto &c : m_columns) {
        if (QStringView(c->m_caption).compare(name, Qt::CaseInsensitive) == 0)
            return c->m_index;
    }
    return -1;
}

void DbGrid::columnChanged(int column)
{
    // The column's source field is looked up again on every change: -1 when there is no source or
    // the column is unbound. The size check skips a column that m_fields does not hold yet.
    if (column < int(m_fields.size()))
        m_fields[column] = m_source && !m_columns[column]->m_dataField.isEmpty()
                               ? m_source->fieldIndex(m_columns[column]->m_dataField)
                               : -1;
    applyColumn(column);
    m_model->columnChanged(column);
}

bool DbGrid::columnFlag(int column, Flag flag) const
{
    // The flag is read from the current split only; at() throws for a column the split does not
    // have.
    return m_splits[m_curSplit]->flags(flag).at(column) != 0;
}

void DbGrid::setColumnFlag(int column, Flag flag, bool on)
{
    // The flag is written into every split, so the splits agree again after a change.
    for (auto &split : m_splits)
        split->flags(flag).at(column) = on;
    applyColumn(column);
}

// ---- Column order ----------------------------------------------------------------------------------------

void DbGrid::setAllowColMove(bool on)
{
    m_allowColMove = on;
    for (DbGridView *view : m_views) {
        view->horizontalHeader()->setSectionsMovable(on);
        // Which places a column may take is the owner's to say, the first one included.
        view->horizontalHeader()->setFirstSectionMovable(on);
    }
}

int DbGrid::columnPosition(int column) const
{
    if (column < 0 || column >= columnCount())
        refuse("column index");
    // The column's position is found by a linear search of the display order.
    return int(std::find(m_order.begin(), m_order.end(), column) - m_order.begin());
}

int DbGrid::columnAtPosition(int position) const
{
    if (position < 0 || position >= columnCount())
        refuse("column position");
    return m_order[size_t(position)];
}

void DbGrid::headingMoved(int column, int newPosition)
{
    // m_syncing is set while applyColumnOrder moves sections itself, so those moves are not taken
    // for the user's.
    if (m_syncing)
        return;
    bool cancel = false;
    // A move inside the grid's range asks the owner through colMove, which may cancel it; an
    // out-of-range move is refused without asking.
    if (column >= 0 && column < columnCount() && newPosition >= 0 && newPosition < columnCount())
        Q_EMIT colMove(column, newPosition, cancel);
    else
        cancel = true;
    if (!cancel) {
        std::erase(m_order, column);
        m_order.insert(m_order.begin() + newPosition, column);
    }
    // The heading moved in one split: every split shows the grid's order again (the old one
    // when the move was refused).
    applyColumnOrder();
    placeEditor();
}

void DbGrid::applyColumnOrder()
{
    // The rollback clears m_syncing again on every way out of the function.
    const QScopedValueRollback syncing(m_syncing, true);
    for (DbGridView *view : m_views) {
        QHeaderView *header = view->horizontalHeader();
        if (header->count() != int(m_order.size()))
            continue;   // the model is being changed: put in order once it is done
        // For each position p, the section of the column that belongs there is moved from its
        // visual index to p. Positions before p are already right, so one pass puts the whole
        // header in order.
        for (int p = 0; p < int(m_order.size()); ++p) {
            if (const int v = header->visualIndex(m_order[size_t(p)]); v != p)
                header->moveSection(v, p);
        }
    }
}
