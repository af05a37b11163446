// A value handed to the material grid from outside the keyboard (the calculator's transfer):
// it goes in as if the user had typed it into the current cell.
#include "masters/window/clsBuzai.h"

#include "masters/BuzaiCellRules.h"
#include "platform/DbGrid.h"

void clsBuzai::TypeIntoCurrentCell(const QString &text)
{
    // A rate-class mark is a picture, not a text: opening it would toggle the mark.
    if (!m_masterOpen || !m_grid || IsRateClassColumn(logicalColumnOf(m_grid->col())))
        return;
    // The cell's own editor takes the text, so the same checks, the storing and the
    // recomputation of the prices run as for a typed cell; a locked cell takes nothing.
    if (!m_grid->editActive())
        m_grid->setEditActive(true);
    if (!m_grid->editActive())
        return;
    m_grid->setText(text);
    m_grid->setEditActive(false);
}
