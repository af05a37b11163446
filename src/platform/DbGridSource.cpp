// The data grid: its data source, and the source's cursor that the current row follows.
#include "platform/DbGrid.h"

#include "platform/DbGridParts.h"

#include <algorithm>

// ---- Data source -------------------------------------------------------------------------------------

void DbGrid::setDataSource(GridDataModel *source)
{
    // Every connection from the old source to this grid is dropped before the swap.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    cancelEdit();
    // The grid model's reset brackets the swap, so the views never read rows while the source
    // changes.
    m_model->beginReset();
    m_source = source;
    m_model->endReset();
    if (source) {
        // Each source row change is mirrored into the grid model with the same first and last
        // rows. Once it is done, followSourceRows finds the current row again by its bookmark.
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { m_model->beginRows(true, first, last); });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] {
            m_model->endRows(true);
            followSourceRows();
        });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { m_model->beginRows(false, first, last); });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this] {
            m_model->endRows(false);
            followSourceRows();
        });
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to) { m_model->rowsChanged(from.row(), to.row()); });
        // An open edit is cancelled before a reset, because its row may not exist afterwards.
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            cancelEdit();
            m_model->beginReset();
        });
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            m_model->endReset();
            followSourceReset();
        });
        connect(source, &QAbstractItemModel::layoutChanged, this, [this] { repaintRows(); });
        connect(source, &QObject::destroyed, this, [this] {
            cancelEdit();
            m_model->beginReset();
            m_model->endReset();
            followSourceReset();
        });
    }
    // This also runs for a null source, which leaves every column unbound and the grid on row -1.
    followSourceReset();
}

void DbGrid::rebind()
{
    cancelEdit();
    // Columns are made from the source's fields only when the grid has none. Each one takes the
    // field's horizontal header text as both data field and caption, and is made visible in every
    // split.
    if (m_columns.empty() && m_source) {
        const int fields = m_source->columnCount();
        for (int f = 0; f < fields; ++f) {
            DbGridColumn &c = addColumn();
            c.m_dataField = m_source->headerData(f, Qt::Horizontal).toString();
            c.m_caption = c.m_dataField;
            for (auto &split : m_splits)
                split->visible[f] = 1;
        }
    }
    m_model->beginReset();
    m_model->endReset();
    followSourceReset();
}

void DbGrid::refresh()
{
    // The source is synced first, so that both the rows and the cursor are followed from its
    // latest state.
    if (m_source)
        m_source->sync();
    followSourceRows();
    followSourceCursor();
    repaintRows();
}

void DbGrid::followSourceReset()
{
    resolveFields();
    applyColumns();
    // A reset drops the pending new-row values and the selection, since their bookmarks may no
    // longer exist.
    m_pending.clear();
    m_pendingRow = false;
    m_selected.clear();
    m_curRow = totalRows() > 0 ? 0 : -1;
    m_curBookmark = bookmarkOfRow(m_curRow);
    m_cursorBookmark.reset();
    for (DbGridView *view : m_views)
        view->refreshGeometry();
    setTopRow(0);
    // A newly bound set shows its current record current; a set on no record is put on the
    // first row.
    if (!followSourceCursor())
        putSourceCursor();
    repaintRows();
}

bool DbGrid::followSourceCursor(bool scroll)
{
    // While an edit or a pending new row is open, a moved source cursor never moves the grid away
    // from it.
    if (!m_source || editActive() || m_pendingRow)
        return false;
    const GridBookmark at = m_source->cursorBookmark();
    // m_cursorBookmark is the last cursor position the grid followed or set. An unchanged position
    // returns at once, which keeps the calls before each paint, key and click cheap.
    if (!at || at == m_cursorBookmark)
        return false;
    // When the cursor is already on the grid's current record, the position is only remembered.
    if (at == m_curBookmark) {
        m_cursorBookmark = at;
        return false;
    }
    const int row = m_source->rowOfBookmark(*at);
    if (row < 0 || row >= rowCount())
        return false;   // a row the grid has not been shown yet: followed after the next sync
    m_cursorBookmark = at;
    m_curRow = row;
    m_curBookmark = at;
    // During painting, scrolling is deferred to the event loop through a queued call.
    if (scroll)
        ensureCurrentVisible();
    else
        QMetaObject::invokeMethod(this, [this] { ensureCurrentVisible(); }, Qt::QueuedConnection);
    repaintRows();
    return true;
}

void DbGrid::followSourceCursorNow() const
{
    // The grid's current row is the source cursor's record: asking for it follows the cursor.
    const_cast<DbGrid *>(this)->followSourceCursor();
}

void DbGrid::putSourceCursor()
{
    if (!m_source || !m_curBookmark)
        return;
    // moveCursor is called only when the source cursor is on another record.
    if (m_source->cursorBookmark() != m_curBookmark)
        m_source->moveCursor(*m_curBookmark);
    m_cursorBookmark = m_curBookmark;
}

void DbGrid::followSourceBeforePaint()
{
    if (!m_source)
        return;
    m_source->sync();
    followSourceCursor(false);   // no scrolling while painting: that follows at once
}

void DbGrid::followSourceRows()
{
    const GridBookmark before = m_curBookmark;
    // The current row is found again by its bookmark. A record that is no longer found leaves
    // m_curRow as it was, to be clamped below.
    if (m_curBookmark) {
        const int row = m_source ? m_source->rowOfBookmark(*m_curBookmark) : -1;
        if (row >= 0)
            m_curRow = row;
    } else if (m_curRow >= 0 && m_allowAddNew && m_curRow >= rowCount()) {
        m_curRow = rowCount();   // stays on the new-row line
    }
    // If the last rows were removed, row 9 with totalRows 6 becomes 5; an empty grid gives -1, and
    // the check below puts a non-empty grid back on row 0.
    m_curRow = std::min(m_curRow, totalRows() - 1);
    if (m_curRow < 0 && totalRows() > 0)
        m_curRow = 0;
    m_curBookmark = bookmarkOfRow(m_curRow);
    if (m_curBookmark != before)
        putSourceCursor();   // the current record went away: the cursor goes where the grid went
    placeEditor();
    repaintRows();
}

void DbGrid::resolveFields()
{
    // m_fields runs parallel to m_columns. A -1 marks an unbound column, and every column stays -1
    // when there is no source.
    m_fields.assign(m_columns.size(), -1);
    if (!m_source)
        return;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (!m_columns[c]->m_dataField.isEmpty())
            m_fields[c] = m_source->fieldIndex(m_columns[c]->m_dataField);
    }
}

int DbGrid::fieldOf(int column) const
{
    return column >= 0 && column < int(m_fields.size()) ? m_fields[column] : -1;
}
