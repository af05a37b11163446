/*
 * Adapts an owner's own table to GridDataModel and Qt's item model: the grid's row index and the
 * bookmark are the same number, every read and write goes through the owner's callbacks, and the
 * model keeps only a cached row count and the last error. All bookmark checks use the cached count
 * m_rows, which follows the owner only at construction and in sync. The owner must call sync after
 * adding or removing rows, or reads of the new rows are refused as invalid bookmarks. Qt's data
 * and setData map onto value and storeText.
 */
#include "platform/UnboundGridModel.h"

#include "platform/DbGridColumn.h"
#include "platform/VbError.h"

std::optional<int64_t> RelativeRowBookmark(std::optional<int64_t> start, int offset, int rows)
{
    // With 5 rows: start 2 and offset −1 give 1; with no start, offset 1 gives 0 and −1 gives 4;
    // start 4 and offset 1 give 5, which is out of range, so the result is empty; no start with
    // offset 0 is empty too.
    int64_t row;
    if (start)
        row = *start + offset;
    else if (offset > 0)
        row = offset - 1;
    else if (offset < 0)
        row = rows + offset;
    else
        return std::nullopt;
    if (row < 0 || row >= rows)
        return std::nullopt;
    return row;
}

UnboundGridModel::UnboundGridModel(const QList<FieldDef> &fields, Callbacks callbacks, QObject *parent)
    : GridDataModel(parent), m_fields(fields), m_callbacks(std::move(callbacks))
{
    m_rows = ownerRows();
}

int UnboundGridModel::ownerRows() const
{
    // A missing callback and a negative count both mean no rows.
    return m_callbacks.rowCount ? std::max(0, m_callbacks.rowCount()) : 0;
}

std::optional<int64_t> UnboundGridModel::relativeBookmark(std::optional<int64_t> start, int offset) const
{
    return RelativeRowBookmark(start, offset, m_rows);
}

int UnboundGridModel::fieldIndex(QStringView name) const
{
    for (int f = 0; f < m_fields.size(); ++f) {
        if (QStringView(m_fields[f].name).compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    return -1;
}

bool UnboundGridModel::isTextField(int field) const
{
    if (field < 0 || field >= m_fields.size())
        return false;
    const FieldType type = m_fields[field].type;
    return type == FieldType::Text || type == FieldType::Memo;
}

FieldValue UnboundGridModel::value(int row, int field) const
{
    // row < 0 is tested on its own because row −2 would become offset −1, which counts from the
    // end and would read the last row.
    const std::optional<int64_t> mark = relativeBookmark(std::nullopt, row + 1);
    if (row < 0 || !mark || field < 0 || field >= m_fields.size())
        throw VbError(DaoErr::InvalidBookmark, QStringLiteral("UnboundGridModel"));
    return m_callbacks.readCell ? m_callbacks.readCell(*mark, field) : FieldValue();
}

bool UnboundGridModel::storeValue(int row, int field, const FieldValue &value)
{
    const std::optional<int64_t> mark = row >= 0 ? relativeBookmark(std::nullopt, row + 1) : std::nullopt;
    if (!mark || field < 0 || field >= m_fields.size()) {
        m_lastError = DaoErr::InvalidBookmark;
        return false;
    }
    // Only a VbError becomes lastError; any other exception leaves this method.
    try {
        if (m_callbacks.writeCell)
            m_callbacks.writeCell(*mark, field, value);
    } catch (const VbError &error) {
        m_lastError = error.number();
        return false;
    }
    // Success, even without a writeCell to take the value, clears the error and repaints that one
    // cell.
    m_lastError = 0;
    const QModelIndex cell = index(row, field);
    Q_EMIT dataChanged(cell, cell);
    return true;
}

int UnboundGridModel::appendRow(const FieldValues &)
{
    m_lastError = DbGridErr::Refused;
    return -1;
}

int64_t UnboundGridModel::bookmark(int row) const
{
    const std::optional<int64_t> mark = row >= 0 ? relativeBookmark(std::nullopt, row + 1) : std::nullopt;
    if (!mark)
        throw VbError(DaoErr::InvalidBookmark, QStringLiteral("UnboundGridModel"));
    return *mark;
}

int UnboundGridModel::rowOfBookmark(int64_t bookmark) const
{
    // Offset 0 only checks the bookmark against the cached count: bookmark 7 with 5 rows gives −1.
    const std::optional<int64_t> row = relativeBookmark(bookmark, 0);
    return row ? int(*row) : -1;
}

void UnboundGridModel::sync()
{
    const int rows = ownerRows();
    if (rows > m_rows) {
        // Rows change at the end only, and the count changes between begin and end as Qt's views
        // require.
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    // Every cell is announced as changed, since the owner may have rewritten rows that kept their
    // place.
    if (m_rows > 0 && !m_fields.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_fields.size()) - 1));
}

int UnboundGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int UnboundGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant UnboundGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const FieldValue cell = value(index.row(), index.column());
    return cell.isNull() ? QVariant() : QVariant(cell.toString());
}

bool UnboundGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return storeText(index.row(), index.column(), value.toString());
}

QVariant UnboundGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_fields.size() ? QVariant(m_fields[section].name) : QVariant();
    // The vertical header numbers rows from 1.
    return section + 1;
}

Qt::ItemFlags UnboundGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
