#pragma once
// A grid's data source without a record set: the owner keeps the rows in a table of its own
// and the grid reads and writes every cell through the owner's callbacks. The bookmark of a
// row is its number in the table (0 for the first row), so a bookmark stays with its row as
// long as the owner's table keeps its order. The grid cannot add rows to such a table.
#include "platform/GridDataModel.h"

#include <functional>
#include <optional>

// Walking a list whose bookmarks are the row numbers 0 .. rows − 1: from a start row, the
// row offset rows away; without a start, counting from the ends (offset 1 is the first row,
// −1 the last). Empty when that row is not in the list (the list's end).
std::optional<int64_t> RelativeRowBookmark(std::optional<int64_t> start, int offset, int rows);

class UnboundGridModel : public GridDataModel {
public:
    struct Callbacks {
        // Rows of the owner's table.
        std::function<int()> rowCount;
        // A cell of the row with that bookmark.
        std::function<FieldValue(int64_t bookmark, int field)> readCell;
        // Stores a cell; a VbError thrown refuses the value (its number tells why).
        std::function<void(int64_t bookmark, int field, const FieldValue &value)> writeCell;
    };

    // The fields name the cells of a row for the grid's columns; a text field keeps an
    // emptied cell as empty text, any other field gets Null.
    UnboundGridModel(const QList<FieldDef> &fields, Callbacks callbacks, QObject *parent = nullptr);

    // The row of the start bookmark's row moved by offset (see RelativeRowBookmark).
    std::optional<int64_t> relativeBookmark(std::optional<int64_t> start, int offset) const;

    int fieldIndex(QStringView name) const override;
    bool isTextField(int field) const override;
    FieldValue value(int row, int field) const override;
    bool storeValue(int row, int field, const FieldValue &value) override;
    // Refused: the owner's table has the rows it has.
    int appendRow(const FieldValues &values) override;
    int64_t bookmark(int row) const override;
    int rowOfBookmark(int64_t bookmark) const override;
    int lastError() const override { return m_lastError; }
    // Follows the owner's row count and shows every cell anew (the owner changed its table).
    void sync() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int ownerRows() const;

    QList<FieldDef> m_fields;
    Callbacks m_callbacks;
    int m_rows = 0;
    int m_lastError = 0;
};
