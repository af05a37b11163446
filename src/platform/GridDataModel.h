#pragma once
// What a grid reads and writes through: the rows of a list with their fields, each row known
// by a bookmark that stays with it while rows are added or removed. The record-set model is
// one such source; a source that asks its owner for every cell (a grid without a record set)
// is another. Every store goes to the source at once.
#include "platform/Dao.h"

#include <QAbstractTableModel>

#include <optional>
#include <utility>
#include <vector>

class GridDataModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    using FieldValues = std::vector<std::pair<int, FieldValue>>;

    // Index of a field by name, without regard to case; -1 when there is none.
    virtual int fieldIndex(QStringView name) const = 0;
    // Whether a field holds text (an emptied cell of another field stores Null).
    virtual bool isTextField(int field) const = 0;
    // The exact value of a cell; throws VbError when the row is gone.
    virtual FieldValue value(int row, int field) const = 0;
    // Stores one cell of a row; false when refused (lastError tells why).
    virtual bool storeValue(int row, int field, const FieldValue &value) = 0;
    // Adds a row after the last one with the given fields set; its row, or -1 when refused.
    virtual int appendRow(const FieldValues &values) = 0;
    virtual int64_t bookmark(int row) const = 0;
    // The row of a bookmark; -1 when it is not shown.
    virtual int rowOfBookmark(int64_t bookmark) const = 0;
    // The error number of the last store that was refused (0 after a stored one).
    virtual int lastError() const = 0;
    // Shows what changed in the source since it was last looked at.
    virtual void sync() {}
    // The row the source's own cursor stands on (the current record of a record set), so that
    // the grid's current row and the program's current record follow each other. Empty when
    // the source keeps no cursor, or it stands on no row or is editing one.
    virtual std::optional<int64_t> cursorBookmark() const { return std::nullopt; }
    // Puts the source's cursor on a row (nothing when it keeps none or is editing a row).
    virtual void moveCursor(int64_t bookmark) { (void)bookmark; }

    // A typed text as the field stores it: empty text in a field that is not text is Null.
    bool storeText(int row, int field, const QString &text)
    {
        if (text.isEmpty() && !isTextField(field))
            return storeValue(row, field, FieldValue());
        return storeValue(row, field, FieldValue(text));
    }
};
