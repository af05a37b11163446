#pragma once
// The data control of a bound grid: a table model over a record set, one row per row of the
// set that is not deleted (in the set's order), one column per field. A grid bound to it
// shows the rows that the set shows, also those added through a clone of the set; editing a
// cell edits and stores that row. The set's current record is the grid's current row. Rows are read only when a view asks for them: a long list
// opens and scrolls without reading every row.
#include "platform/GridDataModel.h"

#include <unordered_map>
#include <vector>

class RecordsetModel : public GridDataModel {
public:
    explicit RecordsetModel(QObject *parent = nullptr);

    // Binds the model to a set (an empty handle unbinds it). When the new set has the same
    // fields as the old one, the columns stay as they are, so a view keeps its layout.
    void setRecordset(const Recordset &set);
    Recordset recordset() const { return m_set; }

    // Shows rows added, deleted or changed since the view last looked (through this set, a
    // clone of it or the database); cheap when nothing changed.
    void sync() override;

    // The set's current record: the grid's current row follows it, and moves it.
    std::optional<int64_t> cursorBookmark() const override;
    void moveCursor(int64_t bookmark) override;

    int fieldIndex(QStringView name) const override;
    bool isTextField(int field) const override;
    // The exact value of a cell (Null stays Null; Currency stays exact).
    FieldValue value(int row, int column) const override;
    bool storeValue(int row, int field, const FieldValue &value) override;
    int appendRow(const FieldValues &values) override;
    // The row id of a row of the model, and the model row of a row id (-1 when not shown).
    int64_t bookmark(int row) const override;
    int rowOfBookmark(int64_t bookmark) const override;
    // The error number of the last edit that was refused (0 after a stored edit).
    int lastError() const override { return m_lastError; }
    // How many times a row was read from the database (a view showing rows one after another
    // reads each once).
    int64_t rowsFetched() const { return m_fetches; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList fieldNames(const Recordset &set) const;
    // Moves the reading cursor to a row of the model; false when it is not there.
    bool seek(int row) const;
    // The fields of a row, read from the database once while the data stays as it is.
    const std::vector<FieldValue> &rowValues(int row) const;
    void forgetReadRows() const;
    // Brings the row count to the set's and tells the view that every cell may have changed.
    void followRows();

    Recordset m_set;
    mutable Recordset m_reader;   // a clone of the set, moved to the row being read
    QStringList m_columns;
    int m_rows = 0;
    uint64_t m_stamp = 0;
    int m_lastError = 0;
    // The rows read since the data last changed, by row id: every split of a grid and every
    // question about the current row paints and asks from one read of each row shown.
    mutable std::unordered_map<int64_t, std::vector<FieldValue>> m_readRows;
    mutable uint64_t m_readStamp = 0;
    mutable int64_t m_fetches = 0;
};
