#pragma once
// The inner parts of the data grid: the table model that shows the grid's columns over its
// source, and the view of one split. Only DbGrid uses them.
#include "platform/DbGrid.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>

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
