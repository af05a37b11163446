// The data grid: its rows and where they are shown; the values of its cells, read and stored.
#include "platform/DbGrid.h"

#include "platform/DbGridParts.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"

#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using namespace dbgrid_detail;

// ---- Rows ---------------------------------------------------------------------------------------------------

int DbGrid::rowCount() const
{
    return m_source ? m_source->rowCount() : 0;
}

int DbGrid::totalRows() const
{
    // The new-row line counts as one more row only when adding is allowed and a source is set.
    return rowCount() + (m_allowAddNew && m_source ? 1 : 0);
}

bool DbGrid::isNewRowLine(int row) const
{
    // The new-row line is the index just past the last source row.
    return m_allowAddNew && m_source && row == rowCount();
}

int DbGrid::addNewMode() const
{
    // Returns 2 while the new-row line holds pending values, 1 when the current row is that line,
    // and 0 otherwise.
    if (m_pendingRow)
        return 2;
    return isNewRowLine(m_curRow) ? 1 : 0;
}

GridBookmark DbGrid::bookmarkOfRow(int row) const
{
    // A row out of range, or a source error, gives an empty bookmark instead of an exception.
    if (!m_source || row < 0 || row >= rowCount())
        return std::nullopt;
    try {
        return m_source->bookmark(row);
    } catch (const VbError &) {
        return std::nullopt;
    }
}

int DbGrid::topRow() const
{
    return scrollingView()->verticalScrollBar()->value();
}

void DbGrid::setTopRow(int row)
{
    // The geometry is refreshed first so the scrollbar range covers the current rows. setValue
    // keeps the value within that range, and syncRows gets the value actually taken.
    scrollingView()->refreshGeometry();
    scrollingView()->verticalScrollBar()->setValue(std::max(0, row));
    syncRows(scrollingView()->verticalScrollBar()->value());
}

void DbGrid::scrollCells(int columns, int rows)
{
    if (rows != 0)
        setTopRow(topRow() + rows);
    if (columns != 0) {
        QScrollBar *bar = viewOf(m_curSplit)->horizontalScrollBar();
        bar->setValue(bar->value() + columns);
    }
}

int DbGrid::visibleRows() const
{
    const int height = scrollingView()->viewport()->height();
    // The row count rounds up, so a partly shown last row counts. A 100-pixel viewport with
    // 16-pixel rows gives 7, clamped to the rows left below the top: 20 rows with the top at 15
    // gives 5.
    const int onScreen = (height + m_rowHeightPx - 1) / m_rowHeightPx;
    return std::clamp(totalRows() - topRow(), 0, onScreen);
}

int DbGrid::row() const
{
    // Returns the current row's index among the visible rows, or -1 when there is no current row
    // or it is off screen.
    followSourceCursorNow();
    if (m_curRow < 0)
        return -1;
    const int index = m_curRow - topRow();
    return index >= 0 && index < visibleRows() ? index : -1;
}

void DbGrid::setRow(int visibleRow)
{
    if (totalRows() == 0)
        return;
    followSourceCursor();
    // The target is relative to the top row. For example, top 10 and visibleRow 3 give row 13,
    // clamped to the last row, the new-row line included; a negative argument counts as 0.
    const int target = std::clamp(topRow() + std::max(0, visibleRow), 0, totalRows() - 1);
    moveTo(target, m_curCol, m_curSplit);
}

void DbGrid::setCol(int column)
{
    if (column < 0 || column >= columnCount())
        refuse("column index");
    followSourceCursor();
    int split = m_curSplit;
    // If the column is hidden in the current split, the first split that shows it is used; if no
    // split shows it, the current split stays.
    if (!m_splits[split]->visible[column]) {
        for (int s = 0; s < splitCount(); ++s) {
            if (m_splits[s]->visible[column]) {
                split = s;
                break;
            }
        }
    }
    moveTo(m_curRow, column, split);
}

GridBookmark DbGrid::bookmark() const
{
    followSourceCursorNow();
    return m_curBookmark;
}

void DbGrid::setBookmark(int64_t bookmark)
{
    // A bookmark the source does not know throws InvalidBookmark.
    const int row = m_source ? m_source->rowOfBookmark(bookmark) : -1;
    if (row < 0)
        throw VbError(DaoErr::InvalidBookmark, QStringLiteral("DbGrid"));
    moveTo(row, m_curCol, m_curSplit);
}

void DbGrid::moveFirst()
{
    if (totalRows() == 0)
        return;
    setTopRow(0);
    moveTo(0, m_curCol, m_curSplit);
}

double DbGrid::rowTop(int visibleRow) const
{
    const QPoint origin = scrollingView()->viewport()->mapTo(this, QPoint(0, 0));
    // The position is taken from the scrolling view's viewport origin plus whole rows of the fixed
    // row height.
    return toTwips(origin.y() + visibleRow * m_rowHeightPx);
}

double DbGrid::columnLeft(int column) const
{
    if (column < 0 || column >= columnCount())
        refuse("column index");
    int split = m_curSplit;
    // If the current split hides the column, the loop keeps the last split that shows it.
    if (!m_splits[split]->visible[column]) {
        for (int s = 0; s < splitCount(); ++s)
            if (m_splits[s]->visible[column])
                split = s;
    }
    DbGridView *view = m_views[split];
    const int x = view->columnViewportPosition(column);
    // columnViewportPosition is negative for a column scrolled off the left, and that case is
    // clamped to the viewport's edge.
    return toTwips(view->viewport()->mapTo(this, QPoint(std::max(0, x), 0)).x());
}

double DbGrid::columnWidth(int column) const
{
    return this->column(column).width();
}

int DbGrid::rowContaining(double y) const
{
    // Twips become pixels rounded down: at 15 twips a pixel, 310 twips is pixel 20.
    const int py = int(std::floor(y / TwipsPerPixel));
    DbGridView *view = scrollingView();
    const QPoint inViewport = view->viewport()->mapFrom(this, QPoint(0, py));
    // A point above or below the viewport, or below the last visible row, gives -1.
    if (inViewport.y() < 0 || inViewport.y() >= view->viewport()->height())
        return -1;
    const int index = inViewport.y() / m_rowHeightPx;
    return index < visibleRows() ? index : -1;
}

int DbGrid::colContaining(double x) const
{
    const int px = int(std::floor(x / TwipsPerPixel));
    // The split whose view spans x answers. A point on that view but outside its viewport, such as
    // its row headers, gives -1, and so does a point past the last column.
    for (int s = 0; s < splitCount(); ++s) {
        DbGridView *view = m_views[s];
        if (px < view->x() || px >= view->x() + view->width())
            continue;
        const int vx = view->viewport()->mapFrom(this, QPoint(px, 0)).x();
        if (vx < 0 || vx >= view->viewport()->width())
            return -1;
        return view->columnAt(vx);
    }
    return -1;
}

GridBookmark DbGrid::rowBookmark(int visibleRow) const
{
    if (visibleRow < 0 || visibleRow >= visibleRows())
        return std::nullopt;
    return bookmarkOfRow(topRow() + visibleRow);
}

GridBookmark DbGrid::getBookmark(int offset) const
{
    followSourceCursorNow();
    if (m_curRow < 0)
        return std::nullopt;
    // The offset counts from the current row, so -1 is the row above; a row outside the source
    // gives an empty bookmark.
    return bookmarkOfRow(m_curRow + offset);
}

// ---- Cells ------------------------------------------------------------------------------------------------

FieldValue DbGrid::sourceValue(int row, int column) const
{
    const int field = fieldOf(column);
    if (!m_source || field < 0 || row < 0)
        return {};
    // The new-row line shows the pending values typed into it, not source data; a field with no
    // pending value shows empty.
    if (isNewRowLine(row)) {
        for (const auto &[f, value] : m_pending)
            if (f == field)
                return value;
        return {};
    }
    try {
        return m_source->value(row, field);
    } catch (const VbError &) {
        return {};   // a row removed meanwhile shows empty until the grid follows
    }
}

QString DbGrid::displayText(int row, int column) const
{
    return m_columns[column]->textOf(sourceValue(row, column));
}

FieldValue DbGrid::columnValue(int column) const
{
    if (column < 0 || column >= columnCount())
        refuse("column index");
    followSourceCursorNow();
    return sourceValue(m_curRow, column);
}

FieldValue DbGrid::columnValue(QStringView name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        refuse("column name");
    return columnValue(index);
}

QString DbGrid::columnText(int column) const
{
    if (column < 0 || column >= columnCount())
        refuse("column index");
    // While editing, the current column reports the editor's unsaved text.
    if (editActive() && column == m_curCol)
        return m_editor->text();
    followSourceCursorNow();
    return displayText(m_curRow, column);
}

FieldValue DbGrid::cellValue(int64_t bookmark, int column) const
{
    if (column < 0 || column >= columnCount())
        refuse("column index");
    const int row = m_source ? m_source->rowOfBookmark(bookmark) : -1;
    if (row < 0)
        throw VbError(DaoErr::InvalidBookmark, QStringLiteral("DbGrid"));
    return sourceValue(row, column);
}

bool DbGrid::setColumnValue(int column, const FieldValue &value)
{
    if (column < 0 || column >= columnCount())
        refuse("column index");
    followSourceCursor();
    return storeValue(column, value);
}

QString DbGrid::text() const
{
    if (editActive())
        return m_editor->text();
    return m_curCol < columnCount() ? columnText(m_curCol) : QString();
}

void DbGrid::setText(const QString &text)
{
    if (editActive()) {
        m_editor->setText(text);
    } else {
        followSourceCursor();
        storeText(m_curCol, text);
    }
}

bool DbGrid::storeValue(int column, const FieldValue &value)
{
    const int field = fieldOf(column);
    if (field < 0 || m_curRow < 0)
        return false;
    // On the new-row line, values are collected in m_pending, one entry per field with a later
    // value replacing an earlier one. The source is not touched until updateRow.
    if (isNewRowLine(m_curRow)) {
        auto it = std::find_if(m_pending.begin(), m_pending.end(), [field](const auto &p) { return p.first == field; });
        if (it != m_pending.end())
            it->second = value;
        else
            m_pending.emplace_back(field, value);
        m_pendingRow = true;
        repaintRows();
        return true;
    }
    // A refused store is reported through reportError and returns false.
    if (!m_source->storeValue(m_curRow, field, value)) {
        reportError(m_source->lastError());
        return false;
    }
    return true;
}

bool DbGrid::storeText(int column, const QString &text)
{
    const int field = fieldOf(column);
    if (field < 0)
        return false;
    // Empty text is stored as Null, except for text fields, which store the empty string.
    const bool empty = text.isEmpty() && !m_source->isTextField(field);
    return storeValue(column, empty ? FieldValue() : FieldValue(text));
}

bool DbGrid::updateRow()
{
    if (!m_pendingRow)
        return true;
    if (!m_source)
        return false;
    // All pending values go to the source as one new row, which returns its row index, negative on
    // failure. On failure the pending values are kept.
    const int row = m_source->appendRow(m_pending);
    if (row < 0) {
        reportError(m_source->lastError());
        return false;
    }
    m_pending.clear();
    m_pendingRow = false;
    // The cursor moves to the appended row, and the source's cursor is moved to match.
    m_curRow = row;
    m_curBookmark = bookmarkOfRow(row);
    putSourceCursor();
    repaintRows();
    return true;
}

void DbGrid::reportError(int number)
{
    // response starts at 1; an error handler that sets it to 0 suppresses the grid's own message
    // box.
    int response = 1;
    Q_EMIT error(number, response);
    if (response != 0)
        MsgBox(QStringLiteral("この値は保存できません。(エラー %1)").arg(number), Vb::OKOnly + Vb::Exclamation);
}
