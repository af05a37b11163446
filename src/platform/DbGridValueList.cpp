/*
 * The list widget is created as a child of the grid with the Qt::Popup flag, so it shows as its
 * own top-level window placed in global coordinates, and Qt closes it on a click outside. Grid
 * positions and sizes come in twips and are rounded to pixels by the local helper. The constructor
 * hooks the grid's buttonClick and keyDown signals to drop. A chosen entry goes back through
 * choose, which the item click and the event filter both call.
 */
#include "platform/DbGridValueList.h"

#include "platform/DbGrid.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>

namespace {
int pixels(double twips)
{
    // Twips are rounded to the nearest whole pixel (half rounds up for positive values).
    return int(twips / DbGrid::TwipsPerPixel + 0.5);
}
} // namespace

DbGridValueList::DbGridValueList(DbGrid *grid, int column, const QStringList &values, int shownRows)
    : QObject(grid), m_grid(grid), m_column(column), m_shownRows(shownRows)
{
    m_list = new QListWidget(grid);
    m_list->setObjectName(QStringLiteral("valueList%1").arg(column));
    m_list->setWindowFlags(Qt::Popup);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->addItems(values);
    m_list->installEventFilter(this);
    m_list->hide();
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });

    grid->column(column).setButton(true);
    connect(grid, &DbGrid::buttonClick, this, [this](int clicked) {
        if (clicked == m_column)
            drop();
    });
    connect(grid, &DbGrid::keyDown, this, [this](int &keyCode, int shift) {
        // Setting the code to 0 through the reference tells the grid the key was handled, so
        // Alt+Down is not processed again.
        if (keyCode == DbGrid::KeyDown && shift == DbGrid::AltMask && m_grid->col() == m_column) {
            keyCode = 0;
            drop();
        }
    });
}

void DbGridValueList::drop()
{
    // With no current row there is no cell to drop the list under.
    if (m_grid->row() < 0)
        return;
    // The list shows what is stored, so what is being typed is stored first.
    if (m_grid->editActive())
        m_grid->setEditActive(false);
    // The cell's text is trimmed and must match an entry exactly. With no match, no entry is
    // current and the list starts at its top.
    const QList<QListWidgetItem *> same = m_list->findItems(m_grid->columnText(m_column).trimmed(), Qt::MatchExactly);
    m_list->setCurrentItem(same.isEmpty() ? nullptr : same.first());
    if (same.isEmpty())
        m_list->scrollToTop();

    const int rowHeight = m_list->count() > 0 ? m_list->sizeHintForRow(0) : pixels(m_grid->rowHeight());
    const int frame = 2 * m_list->frameWidth();
    // The height is min(shownRows, count, but at least 1) rows plus the frame. With 20 values, 8
    // shown rows, 18-pixel rows and a 1-pixel frame, that is 8 × 18 + 2 = 146.
    const int height = std::min<int>(m_shownRows, std::max(1, m_list->count())) * rowHeight + frame;
    const int cellWidth = pixels(m_grid->columnWidth(m_column));
    // The scroll bar's width is added only when there are more entries than shown rows, so the
    // entries keep the full cell width.
    const int width = cellWidth + (m_list->count() > m_shownRows ? m_list->verticalScrollBar()->sizeHint().width() : 0);
    const QPoint below(pixels(m_grid->columnLeft(m_column)),
                       pixels(m_grid->rowTop(m_grid->row()) + m_grid->rowHeight()));
    // The grid position is mapped to global coordinates because the popup is a top-level window.
    m_list->setGeometry(QRect(m_grid->mapToGlobal(below), QSize(std::max(width, cellWidth), height)));
    m_list->show();
    m_list->setFocus();
}

void DbGridValueList::choose(int row)
{
    m_list->hide();
    // The list is hidden first. An invalid row, such as -1 from currentRow when no entry is
    // current, then changes nothing.
    if (row < 0 || row >= m_list->count())
        return;
    m_grid->setText(m_list->item(row)->text());
    m_grid->setFocus();
}

bool DbGridValueList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose(m_list->currentRow());
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_list->hide();
            m_grid->setFocus();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
