#include "platform/DbGrid.h"

#include "platform/DbGridParts.h"
#include "platform/MsgBox.h"
#include "platform/VbColor.h"
#include "platform/VbError.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaMethod>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// ---- Splits ---------------------------------------------------------------------------------------

struct DbGrid::Split {
    bool rowSelectors = true;
    ScrollBars bars = ScrollBars::Automatic;
    double size = 0;   // twips; 0 = share the room
    // Flags of each column in this split.
    std::vector<uint8_t> visible, locked, sizing, focus;

    void insertColumn(int at)
    {
        visible.insert(visible.begin() + at, 0);
        locked.insert(locked.begin() + at, 0);
        sizing.insert(sizing.begin() + at, 1);
        focus.insert(focus.begin() + at, 1);
    }
    void removeColumn(int at)
    {
        for (auto *flags : {&visible, &locked, &sizing, &focus})
            flags->erase(flags->begin() + at);
    }
    std::vector<uint8_t> &flags(DbGridColumnOwner::Flag f)
    {
        switch (f) {
        case DbGridColumnOwner::Flag::Visible: return visible;
        case DbGridColumnOwner::Flag::Locked: return locked;
        case DbGridColumnOwner::Flag::AllowSizing: return sizing;
        case DbGridColumnOwner::Flag::AllowFocus: return focus;
        }
        return visible;
    }
};

namespace {

[[noreturn]] void refuse(const char *what)
{
    throw VbError(DbGridErr::Refused, QStringLiteral("DbGrid"), QString::fromLatin1(what));
}

} // namespace

// ---- Construction ----------------------------------------------------------------------------------

DbGrid::DbGrid(QWidget *parent)
    : QWidget(parent), m_model(std::make_unique<DbGridModel>(this)), m_backColor(VbColor::WindowBackground),
      m_foreColor(VbColor::WindowText), m_selBackColor(VbColor::Highlight)
{
    m_splits.push_back(std::make_unique<Split>());
    for (int s = 0; s < 2; ++s) {
        m_views[s] = new DbGridView(this, s);
        m_views[s]->setModel(m_model.get());
        connect(m_views[s]->verticalScrollBar(), &QScrollBar::valueChanged, this, &DbGrid::syncRows);
        connect(m_views[s]->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            placeEditor();
            Q_EMIT scrolled();
        });
        connect(m_views[s]->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &DbGrid::layoutSplits);
        connect(m_views[s]->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int column, int, int size) {
                    if (m_syncing || column >= columnCount())
                        return;
                    m_columns[column]->m_width = toTwips(size);
                    applyColumn(column);
                    placeEditor();
                });
        connect(m_views[s]->horizontalHeader(), &QHeaderView::sectionMoved, this,
                [this](int column, int, int to) { headingMoved(column, to); });
        m_views[s]->horizontalHeader()->viewport()->installEventFilter(this);
        m_views[s]->verticalHeader()->viewport()->installEventFilter(this);
    }
    m_editor = new QLineEdit(m_views[0]->viewport());
    m_editor->setFrame(false);
    m_editor->hide();
    m_editor->installEventFilter(this);
    m_rowHeightPx = fontMetrics().height() + 6;
    connect(qApp, &QApplication::focusChanged, this, &DbGrid::focusMoved);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, VbColor::toQColor(VbColor::ButtonFace));
    setPalette(shade);
    applySplits();
}

DbGrid::~DbGrid()
{
    disconnect(qApp, &QApplication::focusChanged, this, &DbGrid::focusMoved);
}

QTableView *DbGrid::splitView(int split) const
{
    return split >= 0 && split < splitCount() ? m_views[split] : nullptr;
}

QLineEdit *DbGrid::editor() const
{
    return m_editor;
}

DbGridView *DbGrid::viewOf(int split) const
{
    return m_views[std::clamp(split, 0, splitCount() - 1)];
}

DbGridView *DbGrid::scrollingView() const
{
    return m_views[splitCount() - 1];
}

// ---- Data source -------------------------------------------------------------------------------------

void DbGrid::setDataSource(GridDataModel *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    cancelEdit();
    m_model->beginReset();
    m_source = source;
    m_model->endReset();
    if (source) {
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
    followSourceReset();
}

void DbGrid::rebind()
{
    cancelEdit();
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
    if (!m_source || editActive() || m_pendingRow)
        return false;
    const GridBookmark at = m_source->cursorBookmark();
    if (!at || at == m_cursorBookmark)
        return false;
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
    if (m_curBookmark) {
        const int row = m_source ? m_source->rowOfBookmark(*m_curBookmark) : -1;
        if (row >= 0)
            m_curRow = row;
    } else if (m_curRow >= 0 && m_allowAddNew && m_curRow >= rowCount()) {
        m_curRow = rowCount();   // stays on the new-row line
    }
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

// ---- Columns -------------------------------------------------------------------------------------------

DbGridColumn &DbGrid::insertColumn(int index)
{
    if (index < 0 || index > columnCount())
        refuse("column index");
    cancelEdit();
    m_model->beginColumns(true, index);
    DbGridColumnOwner *owner = this;
    m_columns.insert(m_columns.begin() + index, std::make_unique<DbGridColumn>(owner, index));
    m_fields.insert(m_fields.begin() + index, -1);
    for (int &c : m_order)
        c += c >= index;
    m_order.insert(m_order.begin() + std::min(index, int(m_order.size())), index);
    for (auto &split : m_splits)
        split->insertColumn(index);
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
    std::erase(m_order, index);
    for (int &c : m_order)
        c -= c > index;
    for (auto &split : m_splits)
        split->removeColumn(index);
    for (int c = index; c < columnCount(); ++c)
        m_columns[c]->m_index = c;
    m_model->endColumns(false);
    m_curCol = std::clamp(m_curCol, 0, std::max(0, columnCount() - 1));
    applyColumns();
}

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

DbGridColumn &DbGrid::column(QStringView name)
{
    const int index = columnIndex(name);
    if (index < 0)
        refuse("column name");
    return *m_columns[index];
}

void DbGrid::columnChanged(int column)
{
    if (column < int(m_fields.size()))
        m_fields[column] = m_source && !m_columns[column]->m_dataField.isEmpty()
                               ? m_source->fieldIndex(m_columns[column]->m_dataField)
                               : -1;
    applyColumn(column);
    m_model->columnChanged(column);
}

bool DbGrid::columnFlag(int column, Flag flag) const
{
    return m_splits[m_curSplit]->flags(flag).at(column) != 0;
}

void DbGrid::setColumnFlag(int column, Flag flag, bool on)
{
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
    if (m_syncing)
        return;
    bool cancel = false;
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
    const QScopedValueRollback syncing(m_syncing, true);
    for (DbGridView *view : m_views) {
        QHeaderView *header = view->horizontalHeader();
        if (header->count() != int(m_order.size()))
            continue;   // the model is being changed: put in order once it is done
        for (int p = 0; p < int(m_order.size()); ++p) {
            if (const int v = header->visualIndex(m_order[size_t(p)]); v != p)
                header->moveSection(v, p);
        }
    }
}

// ---- Splits --------------------------------------------------------------------------------------------

void DbGrid::addSplit()
{
    if (splitCount() >= 2)
        refuse("a third split");
    cancelEdit();
    m_splits.push_back(std::make_unique<Split>(*m_splits[0]));
    m_splits[1]->size = 0;
    applySplits();
}

void DbGrid::removeSplit(int split)
{
    if (split < 0 || split >= splitCount() || splitCount() == 1)
        refuse("split");
    cancelEdit();
    m_splits.erase(m_splits.begin() + split);
    m_curSplit = 0;
    applySplits();
}

void DbGrid::setCurrentSplit(int split)
{
    if (split < 0 || split >= splitCount())
        refuse("split");
    if (split == m_curSplit)
        return;
    commitEdit();
    m_curSplit = split;
    setFocusProxy(m_views[split]);
    ensureCurrentVisible();
    repaintRows();
}

bool DbGrid::rowSelectors(int split) const
{
    if (split < 0 || split >= splitCount())
        refuse("split");
    return m_splits[split]->rowSelectors;
}

void DbGrid::setRowSelectors(int split, bool on)
{
    if (split < 0 || split >= splitCount())
        refuse("split");
    m_splits[split]->rowSelectors = on;
    applySplits();
}

DbGrid::ScrollBars DbGrid::scrollBars(int split) const
{
    if (split < 0 || split >= splitCount())
        refuse("split");
    return m_splits[split]->bars;
}

void DbGrid::setScrollBars(int split, ScrollBars bars)
{
    if (split < 0 || split >= splitCount())
        refuse("split");
    m_splits[split]->bars = bars;
    applySplits();
}

double DbGrid::splitSize(int split) const
{
    if (split < 0 || split >= splitCount())
        refuse("split");
    // A fixed split keeps its width also while the grid is too narrow to show it whole: the
    // windows size themselves by it.
    if (m_splits[split]->size > 0 && split < splitCount() - 1)
        return m_splits[split]->size;
    return toTwips(m_views[split]->width());
}

void DbGrid::setSplitSize(int split, double twips)
{
    if (split < 0 || split >= splitCount())
        refuse("split");
    m_splits[split]->size = std::max(0.0, twips);
    layoutSplits();
}

namespace {
void checkCell(int split, int splits, int column, int columns)
{
    if (split < 0 || split >= splits || column < 0 || column >= columns)
        refuse("split or column");
}
} // namespace

bool DbGrid::columnVisible(int split, int column) const
{
    checkCell(split, splitCount(), column, columnCount());
    return m_splits[split]->visible[column];
}

void DbGrid::setColumnVisible(int split, int column, bool on)
{
    checkCell(split, splitCount(), column, columnCount());
    m_splits[split]->visible[column] = on;
    applyColumn(column);
}

bool DbGrid::columnAllowFocus(int split, int column) const
{
    checkCell(split, splitCount(), column, columnCount());
    return m_splits[split]->focus[column];
}

void DbGrid::setColumnAllowFocus(int split, int column, bool on)
{
    checkCell(split, splitCount(), column, columnCount());
    m_splits[split]->focus[column] = on;
}

bool DbGrid::columnAllowSizing(int split, int column) const
{
    checkCell(split, splitCount(), column, columnCount());
    return m_splits[split]->sizing[column];
}

void DbGrid::setColumnAllowSizing(int split, int column, bool on)
{
    checkCell(split, splitCount(), column, columnCount());
    m_splits[split]->sizing[column] = on;
    applyColumn(column);
}

bool DbGrid::columnLocked(int split, int column) const
{
    checkCell(split, splitCount(), column, columnCount());
    return m_splits[split]->locked[column];
}

void DbGrid::setColumnLocked(int split, int column, bool on)
{
    checkCell(split, splitCount(), column, columnCount());
    m_splits[split]->locked[column] = on;
}

int DbGrid::leftColumn(int split) const
{
    if (split < 0 || split >= splitCount())
        refuse("split");
    // The scroll value counts shown columns; at its end the last column is aligned to the
    // right edge, so the column at the left edge may be shown in part.
    QHeaderView *header = m_views[split]->horizontalHeader();
    int skip = m_views[split]->horizontalScrollBar()->value();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!header->isSectionHidden(c) && skip-- == 0)
            return c;
    }
    return -1;
}

void DbGrid::setLeftColumn(int split, int column)
{
    checkCell(split, splitCount(), column, columnCount());
    m_views[split]->refreshGeometry();
    QHeaderView *header = m_views[split]->horizontalHeader();
    int visualBefore = 0;   // shown columns left of it: the scroll value counts those
    for (int v = 0; v < header->visualIndex(column); ++v)
        visualBefore += !header->isSectionHidden(header->logicalIndex(v));
    m_views[split]->horizontalScrollBar()->setValue(visualBefore);
}

void DbGrid::applySplits()
{
    for (int s = 0; s < 2; ++s) {
        DbGridView *view = m_views[s];
        const bool shown = s < splitCount();
        view->setVisible(shown);
        if (!shown)
            continue;
        const Split &split = *m_splits[s];
        const bool horizontal = split.bars == ScrollBars::Horizontal || split.bars == ScrollBars::Both ||
                                split.bars == ScrollBars::Automatic;
        const bool vertical = split.bars == ScrollBars::Vertical || split.bars == ScrollBars::Both ||
                              split.bars == ScrollBars::Automatic;
        const Qt::ScrollBarPolicy on = split.bars == ScrollBars::Both ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
        view->setHorizontalScrollBarPolicy(horizontal ? on : Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(vertical ? on : Qt::ScrollBarAlwaysOff);
        view->verticalHeader()->setVisible(split.rowSelectors);
    }
    m_curSplit = std::min(m_curSplit, splitCount() - 1);
    setFocusProxy(m_views[m_curSplit]);
    applyColumns();
    layoutSplits();
    syncRows(scrollingView()->verticalScrollBar()->value());
}

void DbGrid::layoutSplits()
{
    const QRect area = rect();
    if (splitCount() == 1) {
        m_views[0]->setGeometry(area);
    } else {
        const int fixed = m_splits[0]->size > 0 ? toPixels(m_splits[0]->size) : area.width() / 2;
        const int left = std::min(fixed, area.width());
        m_views[0]->setGeometry(0, 0, left, area.height());
        m_views[1]->setGeometry(left, 0, area.width() - left, area.height());
    }
    // The splits show the same rows side by side: a split without a horizontal scroll bar
    // ends where its neighbour's bar begins, so both show as many rows.
    if (splitCount() == 2) {
        auto barHeight = [](DbGridView *v) {
            QScrollBar *bar = v->horizontalScrollBar();
            const Qt::ScrollBarPolicy policy = v->horizontalScrollBarPolicy();
            const bool shown = policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && bar->maximum() > 0);
            return shown ? bar->sizeHint().height() : 0;
        };
        const int h0 = barHeight(m_views[0]), h1 = barHeight(m_views[1]);
        for (int s = 0; s < 2; ++s) {
            const int shorter = std::max(0, (s == 0 ? h1 - h0 : h0 - h1));
            QRect g = m_views[s]->geometry();
            g.setHeight(area.height() - shorter);
            m_views[s]->setGeometry(g);
        }
    }
    placeEditor();
}

void DbGrid::applyColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    const DbGridColumn &c = *m_columns[column];
    m_syncing = true;
    for (int s = 0; s < splitCount(); ++s) {
        const Split &split = *m_splits[s];
        QHeaderView *header = m_views[s]->horizontalHeader();
        m_views[s]->setColumnHidden(column, !split.visible[column]);
        header->setSectionResizeMode(column, split.sizing[column] ? QHeaderView::Interactive : QHeaderView::Fixed);
        if (split.visible[column])
            header->resizeSection(column, toPixels(c.m_width));
    }
    m_syncing = false;
    placeEditor();   // a column shown, hidden or sized before the edited one moves its cell
}

void DbGrid::applyColumns()
{
    applyColumnOrder();
    for (int c = 0; c < columnCount(); ++c)
        applyColumn(c);
    for (int s = 0; s < 2; ++s) {
        m_views[s]->verticalHeader()->setDefaultSectionSize(m_rowHeightPx);
        m_views[s]->verticalHeader()->setMinimumSectionSize(std::min(m_rowHeightPx, 8));
        m_views[s]->verticalHeader()->setFixedWidth(m_rowHeightPx);
    }
}

void DbGrid::syncRows(int value)
{
    if (m_syncing)
        return;
    m_syncing = true;
    for (int s = 0; s < splitCount(); ++s)
        m_views[s]->verticalScrollBar()->setValue(value);
    m_syncing = false;
    placeEditor();
    Q_EMIT scrolled();
}

void DbGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSplits();
}

void DbGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        if (!m_rowHeightSet)
            m_rowHeightPx = fontMetrics().height() + 6;
        m_editor->setFont(font());
        applyHeadingFont();
        applyColumns();
    }
}

// ---- Look ------------------------------------------------------------------------------------------------

void DbGrid::setBackColor(uint32_t colour)
{
    m_backColor = colour;
    repaintRows();
}

void DbGrid::setForeColor(uint32_t colour)
{
    m_foreColor = colour;
    repaintRows();
}

void DbGrid::setSelectedBackColor(uint32_t colour)
{
    m_selBackColor = colour;
    repaintRows();
}

void DbGrid::setMarqueeStyle(int style)
{
    m_marquee = style;
    repaintRows();
}

double DbGrid::rowHeight() const
{
    return toTwips(m_rowHeightPx);
}

void DbGrid::setRowHeight(double twips)
{
    m_rowHeightPx = std::max(4, toPixels(twips));
    m_rowHeightSet = true;
    applyColumns();
    layoutSplits();
}

void DbGrid::setAllowAddNew(bool on)
{
    if (on == m_allowAddNew)
        return;
    if (!on && isNewRowLine(m_curRow)) {
        cancelEdit();
        m_pending.clear();
        m_pendingRow = false;
    }
    m_model->setNewRowLine(on, [this, on] { m_allowAddNew = on; });
    followSourceRows();
}

void DbGrid::setAllowUpdate(bool on)
{
    m_allowUpdate = on;
    if (!on)
        cancelEdit();
}

double DbGrid::headingFontSize() const
{
    return m_headingPoints > 0 ? m_headingPoints : font().pointSizeF();
}

void DbGrid::setHeadingFontSize(double points)
{
    m_headingPoints = std::max(0.0, points);
    applyHeadingFont();
}

void DbGrid::applyHeadingFont()
{
    QFont heading = font();
    if (m_headingPoints > 0)
        heading.setPointSizeF(m_headingPoints);
    for (DbGridView *view : m_views)
        view->horizontalHeader()->setFont(heading);
}

double DbGrid::recordSelectorWidth() const
{
    return toTwips(m_rowHeightPx);
}

void DbGrid::repaintRows()
{
    for (int s = 0; s < splitCount(); ++s) {
        m_views[s]->viewport()->update();
        m_views[s]->verticalHeader()->viewport()->update();
    }
}

// ---- Rows ---------------------------------------------------------------------------------------------------

int DbGrid::rowCount() const
{
    return m_source ? m_source->rowCount() : 0;
}

int DbGrid::totalRows() const
{
    return rowCount() + (m_allowAddNew && m_source ? 1 : 0);
}

bool DbGrid::isNewRowLine(int row) const
{
    return m_allowAddNew && m_source && row == rowCount();
}

int DbGrid::addNewMode() const
{
    if (m_pendingRow)
        return 2;
    return isNewRowLine(m_curRow) ? 1 : 0;
}

GridBookmark DbGrid::bookmarkOfRow(int row) const
{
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
    const int onScreen = (height + m_rowHeightPx - 1) / m_rowHeightPx;
    return std::clamp(totalRows() - topRow(), 0, onScreen);
}

int DbGrid::row() const
{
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
    const int target = std::clamp(topRow() + std::max(0, visibleRow), 0, totalRows() - 1);
    moveTo(target, m_curCol, m_curSplit);
}

void DbGrid::setCol(int column)
{
    if (column < 0 || column >= columnCount())
        refuse("column index");
    followSourceCursor();
    int split = m_curSplit;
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
    return toTwips(origin.y() + visibleRow * m_rowHeightPx);
}

double DbGrid::columnLeft(int column) const
{
    if (column < 0 || column >= columnCount())
        refuse("column index");
    int split = m_curSplit;
    if (!m_splits[split]->visible[column]) {
        for (int s = 0; s < splitCount(); ++s)
            if (m_splits[s]->visible[column])
                split = s;
    }
    DbGridView *view = m_views[split];
    const int x = view->columnViewportPosition(column);
    return toTwips(view->viewport()->mapTo(this, QPoint(std::max(0, x), 0)).x());
}

double DbGrid::columnWidth(int column) const
{
    return this->column(column).width();
}

int DbGrid::rowContaining(double y) const
{
    const int py = int(std::floor(y / TwipsPerPixel));
    DbGridView *view = scrollingView();
    const QPoint inViewport = view->viewport()->mapFrom(this, QPoint(0, py));
    if (inViewport.y() < 0 || inViewport.y() >= view->viewport()->height())
        return -1;
    const int index = inViewport.y() / m_rowHeightPx;
    return index < visibleRows() ? index : -1;
}

int DbGrid::colContaining(double x) const
{
    const int px = int(std::floor(x / TwipsPerPixel));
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
    return bookmarkOfRow(m_curRow + offset);
}

// ---- Cells ------------------------------------------------------------------------------------------------

FieldValue DbGrid::sourceValue(int row, int column) const
{
    const int field = fieldOf(column);
    if (!m_source || field < 0 || row < 0)
        return {};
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
    const bool empty = text.isEmpty() && !m_source->isTextField(field);
    return storeValue(column, empty ? FieldValue() : FieldValue(text));
}

bool DbGrid::updateRow()
{
    if (!m_pendingRow)
        return true;
    if (!m_source)
        return false;
    const int row = m_source->appendRow(m_pending);
    if (row < 0) {
        reportError(m_source->lastError());
        return false;
    }
    m_pending.clear();
    m_pendingRow = false;
    m_curRow = row;
    m_curBookmark = bookmarkOfRow(row);
    putSourceCursor();
    repaintRows();
    return true;
}

void DbGrid::reportError(int number)
{
    int response = 1;
    Q_EMIT error(number, response);
    if (response != 0)
        MsgBox(QStringLiteral("この値は保存できません。(エラー %1)").arg(number), Vb::OKOnly + Vb::Exclamation);
}

// ---- Selected rows ------------------------------------------------------------------------------------------

void DbGrid::addSelected(int64_t bookmark)
{
    if (!m_selected.contains(bookmark)) {
        m_selected.append(bookmark);
        repaintRows();
    }
}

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
    return split >= 0 && split < splitCount() && column >= 0 && column < columnCount() &&
           m_splits[split]->visible[column] && m_splits[split]->focus[column];
}

bool DbGrid::isEditable(int split, int column) const
{
    return m_allowUpdate && m_curRow >= 0 && isFocusable(split, column) && !m_splits[split]->locked[column] &&
           fieldOf(column) >= 0;
}

bool DbGrid::leaveRow(int newRow)
{
    if (newRow == m_curRow || !m_pendingRow)
        return true;
    return updateRow();
}

bool DbGrid::moveTo(int row, int column, int split, bool raiseEvent)
{
    // Past the pending new row lies the new-row line that adding it makes.
    row = std::clamp(row, totalRows() > 0 ? 0 : -1, totalRows() - 1 + (m_pendingRow ? 1 : 0));
    if (row == m_curRow && column == m_curCol && split == m_curSplit) {
        ensureCurrentVisible();
        return true;
    }
    if (!commitEdit())
        return false;
    if (!leaveRow(row))
        return false;
    const GridBookmark lastRow = m_curBookmark;
    const int lastCol = m_curCol;
    m_curRow = std::clamp(row, totalRows() > 0 ? 0 : -1, totalRows() - 1);
    m_curBookmark = bookmarkOfRow(m_curRow);
    putSourceCursor();
    m_curCol = column;
    if (split != m_curSplit) {
        m_curSplit = split;
        setFocusProxy(m_views[split]);
        if (hasFocus() || isAncestorOf(QApplication::focusWidget()))
            m_views[split]->setFocus();
    }
    ensureCurrentVisible();
    repaintRows();
    if (raiseEvent)
        Q_EMIT rowColChange(lastRow, lastCol);
    return true;
}

void DbGrid::ensureCurrentVisible()
{
    if (m_curRow < 0)
        return;
    DbGridView *view = scrollingView();
    const int full = std::max(1, view->viewport()->height() / m_rowHeightPx);
    if (m_curRow < topRow())
        setTopRow(m_curRow);
    else if (m_curRow >= topRow() + full)
        setTopRow(m_curRow - full + 1);
    DbGridView *current = viewOf(m_curSplit);
    if (m_curCol >= 0 && m_curCol < columnCount() && m_splits[m_curSplit]->visible[m_curCol]) {
        const QRect cell = current->visualRect(m_model->index(m_curRow, m_curCol));
        if (cell.left() < 0 || cell.right() > current->viewport()->width())
            current->scrollTo(m_model->index(m_curRow, m_curCol), QAbstractItemView::EnsureVisible);
    }
    placeEditor();
}

void DbGrid::nextFocusable(int direction)
{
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

// ---- Cell editing ------------------------------------------------------------------------------------------

bool DbGrid::editActive() const
{
    return m_editor->isVisible();
}

void DbGrid::setEditActive(bool on)
{
    if (on) {
        followSourceCursor();
        beginEdit(0, editText(m_curCol), true);
    }
    else
        commitEdit();
}

bool DbGrid::beginEdit(int key, const QString &initial, bool selectAll)
{
    if (editActive())
        return true;
    if (!isEditable(m_curSplit, m_curCol))
        return false;
    bool cancel = false;
    Q_EMIT beforeColEdit(m_curCol, key, cancel);
    if (cancel)
        return false;
    const DbGridColumn &c = *m_columns[m_curCol];
    if (!c.m_valueItems.isEmpty()) {
        // A picture cell has no text to type; a click stores its next value.
        if (key == 0 && c.m_cycleOnClick)
            toggleValueItem(m_curCol);
        return false;
    }
    DbGridView *view = viewOf(m_curSplit);
    if (m_editor->parentWidget() != view->viewport())
        m_editor->setParent(view->viewport());
    m_editSplit = m_curSplit;
    m_editor->setMaxLength(c.m_dataWidth > 0 ? c.m_dataWidth : 32767);
    m_editor->setAlignment(c.m_alignment == DbGridAlign::Right    ? Qt::AlignRight
                           : c.m_alignment == DbGridAlign::Center ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft);
    m_editor->setText(initial);
    m_editor->setGeometry(editorRect());
    m_editor->show();
    m_editor->setFocus();
    if (selectAll)
        m_editor->selectAll();
    else
        m_editor->end(false);
    return true;
}

void DbGrid::toggleValueItem(int column)
{
    const DbGridColumn &c = *m_columns[column];
    const FieldValue old = columnValue(column);
    const DbGridValueItem *item = c.itemOf(old);
    const qsizetype at = item ? item - c.m_valueItems.data() : -1;
    const FieldValue next = c.m_valueItems[(at + 1) % c.m_valueItems.size()].value;
    QString text = next.toString();
    bool cancel = false;
    Q_EMIT beforeColUpdate(column, old, text, cancel);
    if (cancel)
        return;
    if (storeValue(column, text == next.toString() ? next : FieldValue(text)))
        Q_EMIT afterColUpdate(column);
    repaintRows();
}

QString DbGrid::editText(int column) const
{
    const FieldValue value = columnValue(column);
    return value.isNull() ? QString() : value.toString();
}

bool DbGrid::commitEdit()
{
    if (!editActive() || m_committing)
        return true;
    const QScopedValueRollback committing(m_committing, true);
    const int column = m_curCol;
    QString text = m_editor->text();
    bool cancel = false;
    Q_EMIT beforeColUpdate(column, columnValue(column), text, cancel);
    if (cancel) {
        cancelEdit();
        return false;
    }
    cancelEdit();
    if (!storeText(column, text))
        return false;
    Q_EMIT afterColUpdate(column);
    repaintRows();
    return true;
}

void DbGrid::cancelEdit()
{
    if (!m_editor || !m_editor->isVisible())
        return;
    const bool hadFocus = m_editor->hasFocus();
    m_editor->hide();
    if (hadFocus)
        viewOf(m_curSplit)->setFocus();
    repaintRows();
}

QRect DbGrid::editorRect() const
{
    DbGridView *view = viewOf(m_editSplit);
    QRect cell = view->visualRect(m_model->index(m_curRow, m_curCol)).adjusted(1, 1, -1, -1);
    if (m_curCol < columnCount() && m_columns[m_curCol]->m_button)
        cell.setRight(cell.right() - std::min(16, cell.height()));
    return cell;
}

void DbGrid::placeEditor()
{
    // An open editor follows its cell even while the grid itself is not on screen, so it is
    // in place when the grid shows again.
    if (!m_editor || m_editor->isHidden())
        return;
    m_editor->setGeometry(editorRect());
}

QString DbGrid::selText() const
{
    return editActive() ? m_editor->selectedText() : QString();
}

void DbGrid::setSelText(const QString &text)
{
    if (editActive())
        m_editor->insert(text);
}

int DbGrid::selStart() const
{
    if (!editActive())
        return 0;
    return m_editor->hasSelectedText() ? m_editor->selectionStart() : m_editor->cursorPosition();
}

void DbGrid::setSelStart(int start)
{
    if (editActive())
        m_editor->setCursorPosition(std::clamp(start, 0, int(m_editor->text().size())));
}

int DbGrid::selLength() const
{
    return editActive() ? m_editor->selectionLength() : 0;
}

void DbGrid::setSelLength(int length)
{
    if (editActive())
        m_editor->setSelection(m_editor->cursorPosition(), std::max(0, length));
}
