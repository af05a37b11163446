// The data grid: colours, marquee, row height and heading font; whether rows may be added and
// changed.
#include "platform/DbGrid.h"

#include "platform/DbGridParts.h"

#include <QHeaderView>

#include <algorithm>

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
    // Both this value and recordSelectorWidth come from the row height in pixels, turned back into
    // twips.
    return toTwips(m_rowHeightPx);
}

void DbGrid::setRowHeight(double twips)
{
    // The row height is never less than 4 pixels; m_rowHeightSet records that it was set
    // explicitly.
    m_rowHeightPx = std::max(4, toPixels(twips));
    m_rowHeightSet = true;
    applyColumns();
    layoutSplits();
}

void DbGrid::setAllowAddNew(bool on)
{
    if (on == m_allowAddNew)
        return;
    // Turning add-new off while the current row is the new-row line throws away the values typed
    // into it.
    if (!on && isNewRowLine(m_curRow)) {
        cancelEdit();
        m_pending.clear();
        m_pendingRow = false;
    }
    // The flag changes inside the model's update, after which the grid follows the source rows
    // again.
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
    // A stored size of 0 means the heading follows the grid's own font.
    return m_headingPoints > 0 ? m_headingPoints : font().pointSizeF();
}

void DbGrid::setHeadingFontSize(double points)
{
    // A negative size is clamped to 0, which means the grid's own font size.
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
    // Both the cell area and the row headers of every split are repainted.
    for (int s = 0; s < splitCount(); ++s) {
        m_views[s]->viewport()->update();
        m_views[s]->verticalHeader()->viewport()->update();
    }
}
