// The data grid: editing a cell in place.
#include "platform/DbGrid.h"

#include "platform/DbGridParts.h"

#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>

// ---- Cell editing ------------------------------------------------------------------------------------------

bool DbGrid::editActive() const
{
    return m_editor->isVisible();
}

void DbGrid::setEditActive(bool on)
{
    // Turning editing on opens the editor on the current cell with its stored text all selected;
    // turning it off commits.
    if (on) {
        followSourceCursor();
        beginEdit(0, editText(m_curCol), true);
    }
    else
        commitEdit();
}

// Returns whether an editor is open after the call. The checks run in this order: editability,
// then the owner's beforeColEdit veto, then picture columns, which never open an editor.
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
    // The editor is moved into the current split's viewport so that it sits over the cell in that
    // split.
    if (m_editor->parentWidget() != view->viewport())
        m_editor->setParent(view->viewport());
    // m_editSplit records the split the editor lives in; editorRect places the editor by it.
    m_editSplit = m_curSplit;
    // A data width of 0 means no limit, which is given as 32767, the most a QLineEdit holds by
    // default.
    m_editor->setMaxLength(c.m_dataWidth > 0 ? c.m_dataWidth : 32767);
    // General and Left columns both edit left-aligned.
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
    // The next item follows the matched one, wrapping round. With three items and a match at index
    // 2, (2+1)%3 gives 0; with no match, at is -1 and the first item is chosen.
    const qsizetype at = item ? item - c.m_valueItems.data() : -1;
    const FieldValue next = c.m_valueItems[(at + 1) % c.m_valueItems.size()].value;
    QString text = next.toString();
    bool cancel = false;
    Q_EMIT beforeColUpdate(column, old, text, cancel);
    if (cancel)
        return;
    // If beforeColUpdate left the text as it was, the item's own value is stored; otherwise the
    // changed text is stored as a value.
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
    // A call made while a commit is running returns true at once.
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
    // The editor closes before the value is stored, so it is closed even when the store fails.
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
    // Focus goes back to the view only if the editor held it, so a hidden editor does not pull
    // focus from elsewhere.
    const bool hadFocus = m_editor->hasFocus();
    m_editor->hide();
    if (hadFocus)
        viewOf(m_curSplit)->setFocus();
    repaintRows();
}

QRect DbGrid::editorRect() const
{
    DbGridView *view = viewOf(m_editSplit);
    // The editor covers the cell inset by one pixel on each side.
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

int DbGrid::selLength() const
{
    return editActive() ? m_editor->selectionLength() : 0;
}
