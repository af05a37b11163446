// The views of the data grid's splits, what the user does in them, and how cells are painted.
#include "platform/DbGridParts.h"
#include "platform/ResPicture.h"
#include "platform/VbColor.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

// ---- Model ----------------------------------------------------------------------------------------------

int DbGridModel::rowCount(const QModelIndex &parent) const
{
    // The model holds no data of its own. Its row count is the grid's totalRows, which includes
    // the new-row line, and its columns are the grid's columns.
    return parent.isValid() ? 0 : m_grid->totalRows();
}

int DbGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid->columnCount();
}

QVariant DbGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return m_grid->displayText(index.row(), index.column());
}

QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal captions are answered; the row selectors are painted by paintSelector
    // instead.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_grid->columnCount())
        return {};
    return m_grid->column(section).caption();
}

void DbGridModel::beginRows(bool insert, int first, int last)
{
    // Each begin must be paired with the matching end: the source's about-to-be signals call
    // begin, and its finished signals call end.
    if (insert)
        beginInsertRows({}, first, last);
    else
        beginRemoveRows({}, first, last);
}

void DbGridModel::endRows(bool insert)
{
    if (insert)
        endInsertRows();
    else
        endRemoveRows();
}

void DbGridModel::rowsChanged(int first, int last)
{
    // Empty or inverted ranges are ignored; a valid range refreshes the full width of its rows.
    if (first >= 0 && last >= first && columnCount() > 0)
        Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void DbGridModel::beginColumns(bool insert, int column)
{
    if (insert)
        beginInsertColumns({}, column, column);
    else
        beginRemoveColumns({}, column, column);
}

void DbGridModel::endColumns(bool insert)
{
    if (insert)
        endInsertColumns();
    else
        endRemoveColumns();
}

void DbGridModel::columnChanged(int column)
{
    // A column change refreshes its caption and its cell in every row.
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

void DbGridModel::setNewRowLine(bool on, const std::function<void()> &apply)
{
    // With no source there are no rows around the line, so only `apply` runs.
    if (!m_grid->m_source) {
        apply();
        return;
    }
    // The new-row line sits right after the data rows (row 10 when there are 10). It is inserted
    // or removed around `apply`, so the views see exactly one row appear or go.
    const int line = m_grid->rowCount();
    if (on)
        beginInsertRows({}, line, line);
    else
        beginRemoveRows({}, line, line);
    apply();
    if (on)
        endInsertRows();
    else
        endRemoveRows();
}

// ---- Painting helpers -----------------------------------------------------------------------------------

class DbGridDelegate : public QStyledItemDelegate {
public:
    DbGridDelegate(DbGrid *grid, int split, QObject *parent) : QStyledItemDelegate(parent), m_grid(grid), m_split(split) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // All cell painting goes through the grid's paintCell; only the option's rect is used.
        m_grid->paintCell(painter, option.rect, m_split, index.row(), index.column());
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The width of 40 is nominal; the height is the grid's row height.
        return {40, m_grid->m_rowHeightPx};
    }

private:
    DbGrid *m_grid;
    int m_split;
};

// The row selectors: the strip left of the rows that marks the current row, the new-row line
// and the selected rows, and selects whole rows when clicked.
class DbGridSelectors : public QHeaderView {
public:
    explicit DbGridSelectors(DbGrid *grid) : QHeaderView(Qt::Vertical), m_grid(grid) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        m_grid->paintSelector(painter, rect, logicalIndex);
    }

private:
    DbGrid *m_grid;
};

// ---- View ---------------------------------------------------------------------------------------------------

DbGridView::DbGridView(DbGrid *grid, int split) : QTableView(grid), m_grid(grid), m_split(split)
{
    setVerticalHeader(new DbGridSelectors(grid));
    setItemDelegate(new DbGridDelegate(grid, split, this));
    // The view's own selection, editing and grid lines are all off. The grid keeps the selected
    // rows, uses its own editor, and paints the dividers in paintCell.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setAutoScroll(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    // Per-item scrolling makes the scroll values count rows and columns, which leftColumn and
    // setLeftColumn depend on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->viewport()->setMouseTracking(true);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->viewport()->setMouseTracking(true);
    horizontalHeader()->setMinimumSectionSize(0);
}

void DbGridView::keyPressEvent(QKeyEvent *event)
{
    // A key the grid does not handle is left unaccepted, so it goes on to the parent widgets.
    event->setAccepted(m_grid->viewKeyPress(event));
}

void DbGridView::keyReleaseEvent(QKeyEvent *event)
{
    m_grid->viewKeyRelease(event);
}

void DbGridView::mousePressEvent(QMouseEvent *event)
{
    m_grid->raiseMouse(DbGrid::MouseKind::Down, viewport(), event);
    // mouseDown is raised before cellPress, so handlers see it before the cursor moves.
    m_grid->cellPress(m_split, event);
}

void DbGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is handled as another press, without a mouseDown signal.
    m_grid->cellPress(m_split, event);
}

void DbGridView::mouseMoveEvent(QMouseEvent *event)
{
    m_grid->raiseMouse(DbGrid::MouseKind::Move, viewport(), event);
}

void DbGridView::mouseReleaseEvent(QMouseEvent *event)
{
    m_grid->raiseMouse(DbGrid::MouseKind::Up, viewport(), event);
}

void DbGridView::wheelEvent(QWheelEvent *event)
{
    // A wheel over either split is sent to the scrolling view's vertical bar, so both splits
    // scroll as one.
    DbGridView *scrolling = m_grid->scrollingView();
    if (scrolling != this)
        QCoreApplication::sendEvent(scrolling->verticalScrollBar(), event);
    else
        QTableView::wheelEvent(event);
}

void DbGridView::inputMethodEvent(QInputMethodEvent *event)
{
    m_grid->viewInputMethod(event);
}

void DbGridView::focusInEvent(QFocusEvent *event)
{
    // The grid keeps its own current cell; the view's would scroll to its first cell.
    QAbstractScrollArea::focusInEvent(event);
    // The viewport is repainted so the current cell's marks change with the focus.
    viewport()->update();
}

void DbGridView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void DbGridView::paintEvent(QPaintEvent *event)
{
    // Before every paint the source is synced, its cursor followed and the split's cached row
    // styles dropped, so the paint shows current data.
    m_grid->followSourceBeforePaint();
    m_grid->m_styleCache[m_split].clear();
    QTableView::paintEvent(event);
}

// ---- Keys --------------------------------------------------------------------------------------------------

namespace {

int keyCode(const QKeyEvent *event)
{
    const int key = event->key();
    // Letters and digits keep Qt's key value, which is their upper-case ASCII code.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    // The function keys are consecutive: F2 maps to KeyF1 + 1.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return DbGrid::KeyF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return DbGrid::KeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return DbGrid::KeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return DbGrid::KeyReturn;
    case Qt::Key_Shift: return DbGrid::KeyShift;
    case Qt::Key_Control: return DbGrid::KeyControl;
    case Qt::Key_Alt: return DbGrid::KeyMenu;
    case Qt::Key_Escape: return DbGrid::KeyEscape;
    case Qt::Key_Space: return DbGrid::KeySpace;
    case Qt::Key_PageUp: return DbGrid::KeyPageUp;
    case Qt::Key_PageDown: return DbGrid::KeyPageDown;
    case Qt::Key_End: return DbGrid::KeyEnd;
    case Qt::Key_Home: return DbGrid::KeyHome;
    case Qt::Key_Left: return DbGrid::KeyLeft;
    case Qt::Key_Up: return DbGrid::KeyUp;
    case Qt::Key_Right: return DbGrid::KeyRight;
    case Qt::Key_Down: return DbGrid::KeyDown;
    case Qt::Key_Insert: return DbGrid::KeyInsert;
    case Qt::Key_Delete: return DbGrid::KeyDelete;
    // Any other key below 256 passes through unchanged; the rest give 0, meaning no key code.
    default: return key > 0 && key < 256 ? key : 0;
    }
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? DbGrid::ShiftMask : 0) |
           (modifiers & Qt::ControlModifier ? DbGrid::CtrlMask : 0) | (modifiers & Qt::AltModifier ? DbGrid::AltMask : 0);
}

int buttonState(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? DbGrid::LeftButton : 0) | (buttons & Qt::RightButton ? DbGrid::RightButton : 0) |
           (buttons & Qt::MiddleButton ? DbGrid::MiddleButton : 0);
}

// The character a key types, 0 for none.
int typedChar(const QKeyEvent *event)
{
    const QString text = event->text();
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

} // namespace

bool DbGrid::viewKeyPress(QKeyEvent *event)
{
    // The cursor is followed first, so the key acts on the row the source is on.
    followSourceCursor();
    int code = keyCode(event);
    const int shift = shiftState(event->modifiers());
    if (code != 0) {
        // Handlers receive the code by reference and can swallow the key by setting it to 0.
        Q_EMIT keyDown(code, shift);
        if (code == 0)
            return true;
    }
    if (int key = typedChar(event); key != 0) {
        Q_EMIT keyPress(key);
        if (key == 0)
            return true;
        // A printable character without Ctrl or Alt starts an edit with that character as the
        // text. It is reported as handled even when there is no row, so it never reaches navigate.
        if (QChar(key).isPrint() && !(shift & (CtrlMask | AltMask))) {
            if (m_curRow >= 0 && columnCount() > 0)
                beginEdit(key, QString(QChar(key)), false);
            return true;
        }
        // A typed character equal to KeyBack starts an edit with empty text.
        if (key == KeyBack) {
            beginEdit(key, QString(), false);
            return true;
        }
    }
    return navigate(code, shift);
}

bool DbGrid::navigate(int code, int shift)
{
    if (shift & AltMask)
        return false;   // Alt with a key is the owner's (Alt+Down opens a cell's list)
    // A page is the number of whole rows minus one, at least 1. A 200-pixel view with 20-pixel
    // rows gives 9, so PageDown from row 3 asks for row 12, which moveTo clamps.
    const int page = std::max(1, scrollingView()->viewport()->height() / m_rowHeightPx - 1);
    switch (code) {
    case KeyUp: moveTo(m_curRow - 1, m_curCol, m_curSplit); return true;
    case KeyDown: moveTo(m_curRow + 1, m_curCol, m_curSplit); return true;
    case KeyPageUp: moveTo(m_curRow - page, m_curCol, m_curSplit); return true;
    case KeyPageDown: moveTo(m_curRow + page, m_curCol, m_curSplit); return true;
    case KeyHome:
        if (shift & CtrlMask)
            moveTo(0, m_curCol, m_curSplit);
        else
            nextFocusable(-columnCount() * 2);
        return true;
    case KeyEnd:
        if (shift & CtrlMask)
            moveTo(totalRows() - 1, m_curCol, m_curSplit);
        else
            nextFocusable(columnCount() * 2);
        return true;
    case KeyLeft: nextFocusable(-1); return true;
    case KeyRight:
    case KeyReturn: nextFocusable(1); return true;
    case KeyTab: nextFocusable(shift & ShiftMask ? -1 : 1); return true;
    case KeyF1 + 1: beginEdit(0, editText(m_curCol), false); return true;   // F2
    case KeyEscape:
        // Outside an edit, Esc drops the pending row's typed values without storing them.
        if (m_pendingRow) {
            m_pending.clear();
            m_pendingRow = false;
            repaintRows();
        }
        return true;
    default: return false;
    }
}

bool DbGrid::editorKeyPress(QKeyEvent *event)
{
    int code = keyCode(event);
    const int shift = shiftState(event->modifiers());
    if (code != 0) {
        Q_EMIT keyDown(code, shift);
        if (code == 0)
            return true;
    }
    const int typed = typedChar(event);
    if (typed != 0) {
        int key = typed;
        Q_EMIT keyPress(key);
        if (key == 0)
            return true;
        // If a keyPress handler replaced the character with a printable one, the replacement is
        // inserted and the original key is swallowed. An unchanged key falls through to the line
        // edit.
        if (key != typed && QChar(key).isPrint()) {
            m_editor->insert(QString(QChar(key)));
            return true;
        }
    }
    switch (code) {
    case KeyReturn:
    case KeyTab:
        // A failed commit keeps the editor open and the cursor where it is.
        if (commitEdit())
            nextFocusable(code == KeyTab && (shift & ShiftMask) ? -1 : 1);
        return true;
    case KeyEscape: cancelEdit(); return true;
    case KeyUp:
    case KeyDown:
    case KeyPageUp:
    case KeyPageDown:
        // Vertical moves commit first and then navigate. Left and Right reach the default case and
        // stay inside the editor's text.
        if (commitEdit())
            navigate(code, shift);
        return true;
    default: return false;
    }
}

void DbGrid::viewKeyRelease(QKeyEvent *event)
{
    // keyUp is raised once for the final release, not for each auto-repeat.
    if (event->isAutoRepeat())
        return;
    int code = keyCode(event);
    if (code != 0)
        Q_EMIT keyUp(code, shiftState(event->modifiers()));
}

void DbGrid::viewInputMethod(QInputMethodEvent *event)
{
    // The preedit text is used when nothing is committed yet, so an input-method composition
    // starts an edit.
    const QString text = event->commitString().isEmpty() ? event->preeditString() : event->commitString();
    // The first character starts the edit with empty text; the event itself then goes to the
    // editor, which inserts the text.
    if (!editActive() && !text.isEmpty() && !beginEdit(text.at(0).unicode(), QString(), false))
        return;
    if (editActive())
        QCoreApplication::sendEvent(m_editor, event);
}

bool DbGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        // A true result from editorKeyPress stops the key from reaching the line edit.
        if (event->type() == QEvent::KeyPress)
            return editorKeyPress(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::KeyRelease)
            viewKeyRelease(static_cast<QKeyEvent *>(event));
        return false;
    }
    // The selectors swallow their mouse events because selectorPress does the row selection. The
    // headings only report the mouse and then let the event go on to the header.
    for (int s = 0; s < splitCount(); ++s) {
        QWidget *selectors = m_views[s]->verticalHeader()->viewport();
        QWidget *headings = m_views[s]->horizontalHeader()->viewport();
        if (watched != selectors && watched != headings)
            continue;
        auto *header = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (event->type() == QEvent::MouseButtonPress)
                raiseMouse(MouseKind::Down, header, mouse);
            if (watched == selectors) {
                selectorPress(s, mouse);
                return true;
            }
            return false;
        }
        case QEvent::MouseMove:
            raiseMouse(MouseKind::Move, header, static_cast<QMouseEvent *>(event));
            return watched == selectors;
        case QEvent::MouseButtonRelease:
            raiseMouse(MouseKind::Up, header, static_cast<QMouseEvent *>(event));
            return watched == selectors;
        default: return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Mouse ---------------------------------------------------------------------------------------------------

void DbGrid::raiseMouse(MouseKind kind, QWidget *from, QMouseEvent *event)
{
    // The position is mapped into the grid's coordinates before being converted to twips, so every
    // split and header reports positions on the same scale.
    const QPoint at = from->mapTo(this, event->position().toPoint());
    const int shift = shiftState(event->modifiers());
    const double x = toTwips(at.x()), y = toTwips(at.y());
    switch (kind) {
    case MouseKind::Down: Q_EMIT mouseDown(buttonState(event->button()), shift, x, y); break;
    case MouseKind::Up: Q_EMIT mouseUp(buttonState(event->button()), shift, x, y); break;
    // Move reports the buttons held down, while Down and Up report the one button that changed.
    case MouseKind::Move: Q_EMIT mouseMove(buttonState(event->buttons()), shift, x, y); break;
    }
}

bool DbGrid::cellPress(int split, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    followSourceCursor();
    DbGridView *view = m_views[split];
    const QModelIndex index = view->indexAt(event->position().toPoint());
    // A click off the cells or on a column that takes no focus does nothing and returns false.
    if (!index.isValid() || !isFocusable(split, index.column()))
        return false;
    const int row = index.row(), column = index.column();
    Q_EMIT clicked();
    // A click on a cell clears the selection unless a selChange handler sets `cancel`.
    if (!m_selected.isEmpty()) {
        bool cancel = false;
        Q_EMIT selChange(cancel);
        if (!cancel) {
            clearSelected();
            Q_EMIT selChanged();
        }
    }
    const bool wasCurrent = row == m_curRow && column == m_curCol && split == m_curSplit;
    const QRect cell = view->visualRect(index);
    // The button zone is the rightmost min(16, row height) pixels, the same width drawDropButton
    // paints: the last 16 pixels of a 20-pixel row, the last 12 of a 12-pixel row.
    const bool onButton = m_columns[column]->m_button && event->position().x() >= cell.right() - std::min(16, cell.height());
    if (!wasCurrent && !moveTo(row, column, split))
        return true;
    if (onButton) {
        commitEdit();
        Q_EMIT buttonClick(column);
    } else if (wasCurrent && !editActive()) {
        beginEdit(0, editText(column), true);
    }
    return true;
}

bool DbGrid::selectorPress(int split, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    followSourceCursor();
    const int row = m_views[split]->verticalHeader()->logicalIndexAt(event->position().toPoint().y());
    const GridBookmark mark = bookmarkOfRow(row);
    // A row without a bookmark, such as the new-row line, is ignored, and so is any click while an
    // edit cannot be stored.
    if (!mark || !commitEdit())
        return true;
    QList<int64_t> chosen;
    // Ctrl toggles the clicked row within the existing selection.
    if (event->modifiers() & Qt::ControlModifier) {
        chosen = m_selected;
        if (!chosen.removeOne(*mark))
            chosen.append(*mark);
    } else if ((event->modifiers() & Qt::ShiftModifier) && m_curRow >= 0 && m_curRow < rowCount()) {
        chosen = m_selected;
        const int step = row >= m_curRow ? 1 : -1;
        for (int r = m_curRow;; r += step) {
            if (const GridBookmark b = bookmarkOfRow(r); b && !chosen.contains(*b))
                chosen.append(*b);
            if (r == row)
                break;
        }
    } else {
        chosen = {*mark};
    }
    bool cancel = false;
    Q_EMIT selChange(cancel);
    if (cancel)
        return true;
    m_selected = chosen;
    repaintRows();
    // The cursor moves to the clicked row only after the new selection is stored.
    moveTo(row, m_curCol, m_curSplit);
    Q_EMIT selChanged();
    return true;
}

void DbGrid::focusMoved(QWidget *, QWidget *now)
{
    if (!now)
        return;   // another program took the focus; the grid keeps it for when it comes back
    // The editor and the views are the grid's children, so focus moving among them does not count
    // as leaving the grid.
    const bool inside = now == this || isAncestorOf(now);
    if (inside && !m_hasFocus) {
        m_hasFocus = true;
        Q_EMIT gotFocus();
    } else if (!inside && m_hasFocus) {
        m_hasFocus = false;
        // Leaving the grid commits the edit before lostFocus is raised.
        commitEdit();
        Q_EMIT lostFocus();
    }
}

// ---- Painting ------------------------------------------------------------------------------------------------

DbGridRowStyle DbGrid::rowStyle(int split, int row)
{
    auto &cache = m_styleCache[split];
    // The per-split cache of (row, style) pairs is cleared in each view's paintEvent, so
    // fetchRowStyle runs at most once per row for each paint.
    for (const auto &[r, style] : cache) {
        if (r == row)
            return style;
    }
    DbGridRowStyle style;
    static const QMetaMethod fetch = QMetaMethod::fromSignal(&DbGrid::fetchRowStyle);
    if (const GridBookmark mark = bookmarkOfRow(row); mark && isSignalConnected(fetch)) {
        try {
            Q_EMIT fetchRowStyle(split, *mark, style);
        } catch (const std::exception &) {
            style = {};   // a row whose values cannot be read is painted plainly
        }
    }
    cache.emplace_back(row, style);
    return style;
}

namespace {

void drawDropButton(QPainter *p, const QRect &cell)
{
    // The button uses the same width as the hit zone in cellPress.
    const int w = std::min(16, cell.height());
    const QRect box(cell.right() - w + 1, cell.top() + 1, w - 1, cell.height() - 2);
    p->fillRect(box, VbColor::toQColor(VbColor::ButtonFace));
    p->setPen(Qt::white);
    p->drawLine(box.topLeft(), box.topRight());
    p->drawLine(box.topLeft(), box.bottomLeft());
    p->setPen(VbColor::toQColor(VbColor::ButtonShadow));
    p->drawLine(box.bottomLeft(), box.bottomRight());
    p->drawLine(box.topRight(), box.bottomRight());
    const QPoint c = box.center();
    const QPoint arrow[3] = {{c.x() - 3, c.y() - 1}, {c.x() + 3, c.y() - 1}, {c.x(), c.y() + 2}};
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::black);
    p->drawPolygon(arrow, 3);
}

// Draws a cell's text with its leading blanks as a plain indent of their width in the grid's font.
// Drawn as part of the text, the blanks would take the font of the script run they open: after
// katakana a Japanese fallback font with wider blanks, after a kanji or a Latin letter the grid's
// own, so that names indented alike would not line up.
void drawCellText(QPainter *painter, const QRect &area, int align, const QString &text)
{
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks).isSpace())
        ++blanks;
    const int indent = blanks > 0 ? painter->fontMetrics().horizontalAdvance(text.left(blanks)) : 0;
    painter->drawText(area.adjusted(indent, 0, 0, 0), align, text.mid(blanks));
}

QColor dividerColour(int style, const QColor &text)
{
    switch (style) {
    case DbGridDivider::None: return {};
    case DbGridDivider::BlackLine: return Qt::black;
    case DbGridDivider::ForeColorLine: return text;
    // Any other divider style gives a light grey line.
    default: return QColor(0xC0, 0xC0, 0xC0);
    }
}

} // namespace

void DbGrid::paintCell(QPainter *painter, const QRect &rect, int split, int row, int column)
{
    const DbGridColumn &c = *m_columns[column];
    const GridBookmark mark = bookmarkOfRow(row);
    const bool selected = mark && m_selected.contains(*mark);
    const bool currentRow = row == m_curRow && split == m_curSplit;
    const bool currentCell = currentRow && column == m_curCol;
    // The new-row line is painted with the default style and asks no handler.
    const DbGridRowStyle style = isNewRowLine(row) ? DbGridRowStyle{} : rowStyle(split, row);

    // Special columns keep their own background; the row style colours the rest, and the
    // row's text colour wins over the column's so calculated rows read as such everywhere.
    uint32_t back = c.m_backColor ? *c.m_backColor : style.backColor.value_or(m_backColor);
    // A column's own background wins over the row style, while the row's text colour wins over the
    // column's. With both backgrounds set the column's is used; with both text colours set the
    // row's is used.
    uint32_t fore = style.foreColor ? *style.foreColor : c.m_foreColor.value_or(m_foreColor);
    static const QMetaMethod fetchCell = QMetaMethod::fromSignal(&DbGrid::fetchCellStyle);
    // A connected per-cell handler overrides both colours for this one cell.
    if (mark && !isNewRowLine(row) && isSignalConnected(fetchCell)) {
        DbGridRowStyle cell;
        Q_EMIT fetchCellStyle(split, *mark, column, cell);
        back = cell.backColor.value_or(back);
        fore = cell.foreColor.value_or(fore);
    }
    DbGridCellMark cellMark = DbGridCellMark::None;
    // The floating-editor mark on the current cell comes first, then the selection, then the
    // highlight of the current cell or row.
    if (currentCell && m_marquee == DbGridMarquee::FloatingEditor)
        cellMark = DbGridCellMark::FloatingEditor;
    else if (selected)
        cellMark = DbGridCellMark::Selected;
    else if ((m_marquee == DbGridMarquee::HighlightCell && currentCell) ||
             ((m_marquee == DbGridMarquee::HighlightRow || m_marquee == 4) && currentRow))
        cellMark = DbGridCellMark::Highlighted;
    const DbGridCellColours colours = DbGridMarkedColours({back, fore}, cellMark, m_selBackColor);
    back = colours.back;
    fore = colours.fore;
    const QColor text = VbColor::toQColor(fore);
    painter->save();
    painter->fillRect(rect, VbColor::toQColor(back));

    const FieldValue value = sourceValue(row, column);
    // The content area keeps 3 pixels of padding on each side and 1 at the bottom for the row
    // line.
    QRect inner = rect.adjusted(3, 0, -3, -1);
    if (c.m_button)
        inner.setRight(inner.right() - std::min(16, rect.height()));
    // A column with value items draws the picture of the item matching the value instead of text;
    // a value with no item leaves the cell blank.
    if (!c.m_valueItems.isEmpty()) {
        if (const DbGridValueItem *item = c.itemOf(value)) {
            const QPixmap picture = LoadResPicture(item->picture);
            QRect place(QPoint(0, 0), picture.deviceIndependentSize().toSize());
            place.moveCenter(inner.center());
            if (c.m_alignment == DbGridAlign::Left)
                place.moveLeft(inner.left());
            else if (c.m_alignment == DbGridAlign::Right)
                place.moveRight(inner.right());
            painter->drawPixmap(place, picture);
        }
    } else {
        int align = Qt::AlignVCenter;
        switch (c.m_alignment) {
        case DbGridAlign::Left: align |= Qt::AlignLeft; break;
        case DbGridAlign::Right: align |= Qt::AlignRight; break;
        case DbGridAlign::Center: align |= Qt::AlignHCenter; break;
        default:
            // Under the default alignment, text and null values go to the left and every other
            // kind goes to the right.
            align |= value.kind() == FieldValue::Kind::Text || value.isNull() ? Qt::AlignLeft : Qt::AlignRight;
        }
        painter->setPen(text);
        painter->setFont(font());
        const QString shown = DbGridShownText(c.textOf(value), DbGridIsNumber(value), painter->fontMetrics(), inner.width());
        drawCellText(painter, inner, align, shown);
    }
    if (c.m_button)
        drawDropButton(painter, rect.adjusted(0, 0, -1, -1));

    // The divider is drawn on the cell's right edge; the None style gives an invalid colour, and
    // then nothing is drawn.
    if (const QColor line = dividerColour(c.m_dividerStyle, text); line.isValid()) {
        painter->setPen(line);
        painter->drawLine(rect.topRight(), rect.bottomRight());
    }
    painter->setPen(QColor(0xC0, 0xC0, 0xC0));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    if (currentCell) {
        const QRect frame = rect.adjusted(0, 0, -1, -1);
        painter->setBrush(Qt::NoBrush);
        if (m_marquee == DbGridMarquee::DottedCellBorder) {
            painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter->drawRect(frame);
        } else if (m_marquee == DbGridMarquee::SolidCellBorder) {
            painter->setPen(QPen(Qt::black, 1));
            painter->drawRect(frame);
        } else if (m_marquee == DbGridMarquee::FloatingEditor) {
            painter->setPen(QPen(Qt::black, 2));
            painter->drawRect(rect.adjusted(1, 1, -1, -1));
        }
    }
    painter->restore();
}

void DbGrid::paintSelector(QPainter *painter, const QRect &rect, int row)
{
    painter->save();
    const GridBookmark mark = bookmarkOfRow(row);
    const bool selected = mark && m_selected.contains(*mark);
    // A selected row's selector uses the selection background colour.
    painter->fillRect(rect, VbColor::toQColor(selected ? m_selBackColor : VbColor::ButtonFace));
    painter->setPen(Qt::white);
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->setPen(VbColor::toQColor(VbColor::ButtonShadow));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    const QPoint c = rect.center();
    painter->setRenderHint(QPainter::Antialiasing);
    // The current row shows an arrow, or an upright bar while a new row is being typed.
    if (row == m_curRow) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        if (m_pendingRow) {
            painter->drawRect(QRect(c.x() - 1, c.y() - 5, 3, 10));   // a row being typed
        } else {
            const QPoint arrow[3] = {{c.x() - 3, c.y() - 5}, {c.x() + 3, c.y()}, {c.x() - 3, c.y() + 5}};
            painter->drawPolygon(arrow, 3);
        }
    } else if (isNewRowLine(row)) {
        painter->setPen(Qt::black);
        painter->drawText(rect, Qt::AlignCenter, QStringLiteral("*"));
    }
    painter->restore();
}
