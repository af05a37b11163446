#pragma once
// The inner parts of the data grid: the settings of a split, the refusal of a wrong index, the
// table model that shows the grid's columns over its source, and the view of one split. Only
// DbGrid (its DbGrid*.cpp files) uses them.
#include "platform/DbGrid.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <vector>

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

namespace dbgrid_detail {

// Throws the grid's error for a wrong index or an impossible request (DbGrid.cpp).
[[noreturn]] void refuse(const char *what);

} // namespace dbgrid_detail

class DbGridModel : public QAbstractTableModel {
public:
    explicit DbGridModel(DbGrid *grid) : m_grid(grid) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginRows(bool insert, int first, int last);
    void endRows(bool insert);
    void rowsChanged(int first, int last);
    void beginColumns(bool insert, int column);
    void endColumns(bool insert);
    void columnChanged(int column);
    // Shows or hides the new-row line; apply switches the grid's flag between the two halves.
    void setNewRowLine(bool on, const std::function<void()> &apply);

private:
    DbGrid *m_grid;
};

class DbGridView : public QTableView {
public:
    DbGridView(DbGrid *grid, int split);

    int split() const { return m_split; }
    void refreshGeometry() { updateGeometries(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    DbGrid *m_grid;
    int m_split;
};
