// The data grid: its splits, their settings of each column, and how the views are laid out.
#include "platform/DbGrid.h"

#include "platform/DbGridParts.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

using namespace dbgrid_detail;

// ---- Splits --------------------------------------------------------------------------------------------

void DbGrid::addSplit()
{
    // A grid has at most two splits.
    if (splitCount() >= 2)
        refuse("a third split");
    cancelEdit();
    // The new split copies every per-column setting of split 0. Its size of 0 means no fixed
    // width, so it takes whatever width is left.
    m_splits.push_back(std::make_unique<Split>(*m_splits[0]));
    m_splits[1]->size = 0;
    applySplits();
}

void DbGrid::removeSplit(int split)
{
    if (split < 0 || split >= splitCount() || splitCount() == 1)
        refuse("split");
    cancelEdit();
    // After the erase, the remaining split's index may have shifted, so the current split is reset
    // to 0.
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
    // The split changes whatever commitEdit returns.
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
    // Negative sizes become 0, meaning no fixed width. Only split 0's size is used by
    // layoutSplits.
    m_splits[split]->size = std::max(0.0, twips);
    layoutSplits();
}

namespace {
// This is the range check shared by every per-column split setting below.
void checkCell(int split, int splits, int column, int columns)
{
    if (split < 0 || split >= splits || column < 0 || column >= columns)
        refuse("split or column");
}
} // namespace

bool DbGrid::columnVisible(int split, int column) const
{
    checkCell(split, splitCount(), column, columnCount());
    // Each split keeps its own per-column vectors, indexed by column, so one column can be shown
    // in one split and hidden in the other.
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
    // Focus and locking are only read by isFocusable and isEditable, so unlike visibility and
    // sizing nothing is reapplied to the views.
    m_splits[split]->focus[column] = on;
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
    // The scroll value counts shown columns because the views scroll per item. With A hidden and
    // B, C, D shown, a value of 2 skips B and C and returns D.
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
    // The geometry is refreshed first, so that the scroll bar's range already covers the value set
    // below.
    m_views[split]->refreshGeometry();
    QHeaderView *header = m_views[split]->horizontalHeader();
    int visualBefore = 0;   // shown columns left of it: the scroll value counts those
    // With A, B (hidden), C, D in visual order, asking for D counts A and C, giving 2.
    for (int v = 0; v < header->visualIndex(column); ++v)
        visualBefore += !header->isSectionHidden(header->logicalIndex(v));
    m_views[split]->horizontalScrollBar()->setValue(visualBefore);
}

void DbGrid::applySplits()
{
    // Both views are always visited; a view past splitCount is hidden.
    for (int s = 0; s < 2; ++s) {
        DbGridView *view = m_views[s];
        const bool shown = s < splitCount();
        view->setVisible(shown);
        if (!shown)
            continue;
        const Split &split = *m_splits[s];
        // Horizontal or Vertical turns on one bar as needed. Automatic turns on both as needed,
        // and Both keeps both always on. Any other value turns both off.
        const bool horizontal = split.bars == ScrollBars::Horizontal || split.bars == ScrollBars::Both ||
                                split.bars == ScrollBars::Automatic;
        const bool vertical = split.bars == ScrollBars::Vertical || split.bars == ScrollBars::Both ||
                              split.bars == ScrollBars::Automatic;
        const Qt::ScrollBarPolicy on = split.bars == ScrollBars::Both ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
        view->setHorizontalScrollBarPolicy(horizontal ? on : Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(vertical ? on : Qt::ScrollBarAlwaysOff);
        view->verticalHeader()->setVisible(split.rowSelectors);
    }
    // The current split is clamped after a split has been removed, and the focus proxy follows it.
    m_curSplit = std::min(m_curSplit, splitCount() - 1);
    setFocusProxy(m_views[m_curSplit]);
    applyColumns();
    layoutSplits();
    // Every split is set to the scrolling view's vertical position, so all of them show the same
    // rows.
    syncRows(scrollingView()->verticalScrollBar()->value());
}

void DbGrid::layoutSplits()
{
    const QRect area = rect();
    if (splitCount() == 1) {
        m_views[0]->setGeometry(area);
    } else {
        // Split 0 uses its fixed size in twips, or else half the width. The result is clamped to
        // the grid's width so split 1 never gets a negative width: an 800-pixel grid with no fixed
        // size gives 400 and 400.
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
            // A bar counts when it is always on, or as-needed with something to scroll.
            const bool shown = policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && bar->maximum() > 0);
            return shown ? bar->sizeHint().height() : 0;
        };
        const int h0 = barHeight(m_views[0]), h1 = barHeight(m_views[1]);
        for (int s = 0; s < 2; ++s) {
            // If split 0 has a 17-pixel bar and split 1 has none, split 1 is made 17 pixels
            // shorter and split 0 keeps the full height.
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
    // m_syncing is set while sections are resized, so syncRows ignores any scroll changes the
    // resizing causes.
    m_syncing = true;
    for (int s = 0; s < splitCount(); ++s) {
        const Split &split = *m_splits[s];
        QHeaderView *header = m_views[s]->horizontalHeader();
        m_views[s]->setColumnHidden(column, !split.visible[column]);
        header->setSectionResizeMode(column, split.sizing[column] ? QHeaderView::Interactive : QHeaderView::Fixed);
        // The column's width is applied only where the column is shown; a hidden section keeps its
        // old size.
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
        // The row height follows the font unless it was set explicitly: a font 16 pixels high
        // gives 22.
        if (!m_rowHeightSet)
            m_rowHeightPx = fontMetrics().height() + 6;
        m_editor->setFont(font());
        applyHeadingFont();
        applyColumns();
    }
}
