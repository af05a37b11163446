// The data grid: the selected rows, and the current cell and how it moves.
#include "platform/DbGrid.h"

#include "platform/DbGridParts.h"

#include <QApplication>

#include <algorithm>

using namespace dbgrid_detail;

// ---- Selected rows ------------------------------------------------------------------------------------------

void DbGrid::addSelected(int64_t bookmark)
{
    // Selected rows are kept as bookmarks, not row numbers, so a selection stays with its records
    // when rows are inserted or removed above them. A bookmark already in the list is ignored and
    // causes no repaint.
    if (!m_selected.contains(bookmark)) {
        m_selected.append(bookmark);
        repaintRows();
    }
}

// `position` indexes the selection list in the order the bookmarks were added; it is not a grid
// row.
void DbGrid::removeSelected(int position)
{
    if (position < 0 || position >= m_selected.size())
        refuse("selected row");
    m_selected.removeAt(position);
    repaintRows();
}

void DbGrid::clearSelected()
{
    if (!m_selected.isEmpty()) {
        m_selected.clear();
        repaintRows();
    }
}

// ---- The current cell ------------------------------------------------------------------------------------

bool DbGrid::isFocusable(int split, int column) const
{
    // A cell takes the cursor only when both indexes are in range and its split both shows the
    // column and allows focus on it.
    return split >= 0 && split < splitCount() && column >= 0 && column < columnCount() &&
           m_splits[split]->visible[column] && m_splits[split]->focus[column];
}

bool DbGrid::isEditable(int split, int column) const
{
    // Editing also needs the grid to allow updates, a current row, an unlocked column, and a
    // column bound to a source field (fieldOf gives -1 for an unbound one).
    return m_allowUpdate && m_curRow >= 0 && isFocusable(split, column) && !m_splits[split]->locked[column] &&
           fieldOf(column) >= 0;
}

bool DbGrid::leaveRow(int newRow)
{
    // Only a pending new row has to be stored before the cursor leaves its row. Moving within one
    // row, or away from an ordinary row, writes nothing.
    if (newRow == m_curRow || !m_pendingRow)
        return true;
    return updateRow();
}

bool DbGrid::moveTo(int row, int column, int split, bool raiseEvent)
{
    // Past the pending new row lies the new-row line that adding it makes.
    row = std::clamp(row, totalRows() > 0 ? 0 : -1, totalRows() - 1 + (m_pendingRow ? 1 : 0));
    // Arriving at the cell the grid is already on skips the commit, leaving the row and the
    // rowColChange signal.
    if (row == m_curRow && column == m_curCol && split == m_curSplit) {
        // The grid is there already; its record set may have been moved away meanwhile (a count
        // that went to its last record): it comes back to the row the grid was sent to.
        putSourceCursor();
        ensureCurrentVisible();
        return true;
    }
    // If the edit cannot be stored, or a pending row fails to update, the cursor stays where it is
    // and false is returned.
    if (!commitEdit())
        return false;
    if (!leaveRow(row))
        return false;
    const GridBookmark lastRow = m_curBookmark;
    const int lastCol = m_curCol;
    // The second clamp drops the new-row line that the first one allowed. With 5 rows and a
    // pending row, row 5 passes the first clamp, but m_curRow becomes 4 here unless totalRows has
    // grown meanwhile.
    m_curRow = std::clamp(row, totalRows() > 0 ? 0 : -1, totalRows() - 1);
    m_curBookmark = bookmarkOfRow(m_curRow);
    putSourceCursor();
    m_curCol = column;
    if (split != m_curSplit) {
        m_curSplit = split;
        setFocusProxy(m_views[split]);
        // The new split's view takes the keyboard focus only when the grid or one of its children
        // already had it.
        if (hasFocus() || isAncestorOf(QApplication::focusWidget()))
            m_views[split]->setFocus();
    }
    ensureCurrentVisible();
    repaintRows();
    // The signal carries the previous bookmark and column, so handlers can compare them with the
    // new current cell.
    if (raiseEvent)
        Q_EMIT rowColChange(lastRow, lastCol);
    return true;
}

void DbGrid::ensureCurrentVisible()
{
    if (m_curRow < 0)
        return;
    DbGridView *view = scrollingView();
    // `full` counts whole rows in the scrolling view and is at least 1. A 100-pixel viewport with
    // 20-pixel rows gives 5, so row 12 with top row 5 sets the top row to 8.
    const int full = std::max(1, view->viewport()->height() / m_rowHeightPx);
    if (m_curRow < topRow())
        setTopRow(m_curRow);
    else if (m_curRow >= topRow() + full)
        setTopRow(m_curRow - full + 1);
    DbGridView *current = viewOf(m_curSplit);
    // Horizontal scrolling is done in the current split's own view, and only when that split shows
    // the current column.
    if (m_curCol >= 0 && m_curCol < columnCount() && m_splits[m_curSplit]->visible[m_curCol]) {
        const QRect cell = current->visualRect(m_model->index(m_curRow, m_curCol));
        if (cell.left() < 0 || cell.right() > current->viewport()->width())
            current->scrollTo(m_model->index(m_curRow, m_curCol), QAbstractItemView::EnsureVisible);
    }
    placeEditor();
}

void DbGrid::nextFocusable(int direction)
{
    // The list runs split by split, each in m_order's column order, so stepping right from the
    // last focusable column of split 0 reaches the first one of split 1.
    std::vector<std::pair<int, int>> order;   // (split, column) in the order the cursor walks
    for (int s = 0; s < splitCount(); ++s) {
        for (int c : m_order)
            if (isFocusable(s, c))
                order.emplace_back(s, c);
    }
    if (order.empty())
        return;
    const auto here = std::find(order.begin(), order.end(), std::make_pair(m_curSplit, m_curCol));
    int at;
    if (here == order.end())
        at = direction > 0 ? 0 : int(order.size()) - 1;
    else
        at = std::clamp(int(here - order.begin()) + direction, 0, int(order.size()) - 1);
    moveTo(m_curRow, order[at].second, order[at].first);
}
