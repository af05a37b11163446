#pragma once
// A drop-down list of values for one column of a data grid. The column gets its drop-down
// button; a click on it, or Alt+Down while the column is current, drops the list under the
// current cell with a few entries shown at once and the cell's text chosen. A click on an
// entry, or Enter, stores that entry into the cell as typed text (the grid's source may still
// refuse it) and gives the focus back to the grid; Esc or a click elsewhere closes the list
// and changes nothing. Cells of the column can still be typed into.
#include <QObject>
#include <QStringList>

class DbGrid;
class QListWidget;

class DbGridValueList : public QObject {
    Q_OBJECT
public:
    // `shownRows` entries are visible at once; the list scrolls for the rest.
    DbGridValueList(DbGrid *grid, int column, const QStringList &values, int shownRows);

    // Drops the list under the current cell (the grid's current column must be this one).
    void drop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int row);

    DbGrid *m_grid;
    int m_column;
    int m_shownRows;
    QListWidget *m_list;
};
