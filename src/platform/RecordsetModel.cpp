/*
 * Presents a record set as a flat Qt table model and keeps it in step with that set. Two handles
 * are kept. m_set is the bound set, whose current record and change stamp the model watches.
 * m_reader is a clone that is moved to whichever row a view asks about, so reading cells never
 * moves the user's current record. Row values are cached by bookmark and dropped when the reader's
 * change stamp moves or the cache fills. sync compares the stamp and row count with the set, and
 * followRows then adds or removes rows at the end and marks every cell changed.
 */
#include "platform/RecordsetModel.h"

#include "platform/VbError.h"

#include <QDateTime>

namespace {

// Null becomes an invalid QVariant, which views show empty. Currency is widened to double for
// display only; value() still returns the exact FieldValue.
QVariant toVariant(const FieldValue &v)
{
    switch (v.kind()) {
    case FieldValue::Kind::Null: return {};
    case FieldValue::Kind::Integer: return QVariant::fromValue<qlonglong>(v.toInt64());
    case FieldValue::Kind::Double: return v.toDouble();
    case FieldValue::Kind::Currency: return v.toCurrency().toDouble();
    case FieldValue::Kind::Text: return v.toString();
    case FieldValue::Kind::Date: return v.toDateTime();
    }
    return {};
}

// Signed and unsigned integer types go through toLongLong, so a UInt never wraps. Types not
// listed, ULongLong among them, are stored as their text form.
FieldValue fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool: return FieldValue(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return FieldValue(int64_t(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return FieldValue(v.toDouble());
    case QMetaType::QDateTime: return FieldValue(v.toDateTime());
    default: return FieldValue(v.toString());
    }
}

} // namespace

RecordsetModel::RecordsetModel(QObject *parent) : GridDataModel(parent) {}

QStringList RecordsetModel::fieldNames(const Recordset &set) const
{
    QStringList names;
    for (int i = 0; i < set.fieldCount(); ++i)
        names << set.fieldDef(i).name;
    return names;
}

void RecordsetModel::setRecordset(const Recordset &set)
{
    const QStringList names = set.isOpen() ? fieldNames(set) : QStringList();
    // With the same open state on both sides and identical field names, the columns are kept and
    // only the row count is brought in line, so no model reset happens.
    if (set.isOpen() && m_set.isOpen() && names == m_columns) {
        m_set = set;
        m_reader = set.Clone();
        forgetReadRows();
        followRows();
        return;
    }
    // Otherwise the model is reset fully; an unopened set gives zero rows and zero columns.
    beginResetModel();
    m_set = set;
    m_reader = set.isOpen() ? set.Clone() : Recordset();
    m_columns = names;
    m_rows = set.isOpen() ? set.RecordCount() : 0;
    m_stamp = set.isOpen() ? set.changeStamp() : 0;
    forgetReadRows();
    endResetModel();
}

void RecordsetModel::sync()
{
    if (m_set.isOpen() && (m_set.changeStamp() != m_stamp || m_set.RecordCount() != m_rows))
        followRows();
}

void RecordsetModel::followRows()
{
    const int rows = m_set.RecordCount();
    // Rows are only added or removed at the end. For example, 10 rows shown and 7 in the set
    // removes rows 7 to 9. The full dataChanged below then covers content that shifted after a
    // deletion in the middle.
    if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    } else if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    m_stamp = m_set.changeStamp();
    // The guard avoids an invalid index range when there are no rows or no columns.
    if (m_rows > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

std::optional<int64_t> RecordsetModel::cursorBookmark() const
{
    // No row is reported while the set is editing or sits before the first or after the last
    // record.
    if (!m_set.isOpen() || m_set.editMode() != Recordset::EditMode::None || m_set.Bof() || m_set.Eof())
        return std::nullopt;
    try {
        return m_set.Bookmark();
    } catch (const VbError &) {
        return std::nullopt;   // its row was deleted
    }
}

void RecordsetModel::moveCursor(int64_t bookmark)
{
    // A move is refused while the set has a pending edit, so the grid cannot carry the set away
    // from it.
    if (!m_set.isOpen() || m_set.editMode() != Recordset::EditMode::None)
        return;
    try {
        m_set.setBookmark(bookmark);
    } catch (const VbError &) {
        // a row deleted meanwhile: the set stays where it was
    }
}

bool RecordsetModel::seek(int row) const
{
    // A model row is the reader's zero-based AbsolutePosition.
    if (!m_reader.isOpen() || row < 0 || row >= m_reader.RecordCount())
        return false;
    m_reader.setAbsolutePosition(row);
    return true;
}

// Enough for the rows of the largest screen several times over; past it the rows read are
// forgotten and the rows shown next are read again.
constexpr size_t ReadRowsKept = 1024;

void RecordsetModel::forgetReadRows() const
{
    m_readRows.clear();
}

const std::vector<FieldValue> &RecordsetModel::rowValues(int row) const
{
    if (!seek(row))
        throw VbError(DaoErr::NoCurrentRecord);
    const uint64_t stamp = m_reader.changeStamp();
    // Any change to the data moves the stamp and clears the whole cache. Reaching 1024 rows also
    // clears it all, rather than evicting single rows.
    if (stamp != m_readStamp || m_readRows.size() >= ReadRowsKept) {
        forgetReadRows();
        m_readStamp = stamp;
    }
    const int64_t id = m_reader.Bookmark();
    if (const auto known = m_readRows.find(id); known != m_readRows.end())
        return known->second;
    std::vector<FieldValue> values;
    values.reserve(size_t(m_reader.fieldCount()));
    for (int field = 0; field < m_reader.fieldCount(); ++field)
        values.push_back(m_reader.field(field));
    ++m_fetches;
    // The reference stays valid across later insertions (unordered_map keeps element references on
    // rehash) until the next forgetReadRows.
    return m_readRows.emplace(id, std::move(values)).first->second;
}

FieldValue RecordsetModel::value(int row, int column) const
{
    const std::vector<FieldValue> &values = rowValues(row);
    // An out-of-range column is read straight from the reader, so the set's own error is raised.
    if (column < 0 || column >= int(values.size()))
        return m_reader.field(column);   // raises the set's own error for a field it lacks
    return values[size_t(column)];
}

int RecordsetModel::fieldIndex(QStringView name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (QStringView(m_columns[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool RecordsetModel::isTextField(int field) const
{
    if (!m_set.isOpen() || field < 0 || field >= m_set.fieldCount())
        return false;
    const FieldType type = m_set.fieldDef(field).type;
    return type == FieldType::Text || type == FieldType::Memo;
}

bool RecordsetModel::storeValue(int row, int field, const FieldValue &value)
{
    if (!seek(row)) {
        m_lastError = DaoErr::NoCurrentRecord;
        return false;
    }
    try {
        m_reader.Edit();
        m_reader.setField(field, value);
        m_reader.Update();
    } catch (const VbError &e) {
        // A failed Edit, setField or Update leaves no pending edit on the reader. The VbError
        // number is kept for lastError.
        if (m_reader.editMode() != Recordset::EditMode::None)
            m_reader.CancelUpdate();
        m_lastError = e.number();
        return false;
    }
    m_lastError = 0;
    // The model's stamp takes the new value, so the next sync does not treat this model's own
    // store as an outside change. Only this row is reported changed.
    m_stamp = m_set.changeStamp();
    Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    return true;
}

int RecordsetModel::appendRow(const FieldValues &values)
{
    if (!m_reader.isOpen()) {
        m_lastError = DaoErr::ObjectNotSet;
        return -1;
    }
    try {
        m_reader.AddNew();
        for (const auto &[field, value] : values)
            m_reader.setField(field, value);
        m_reader.Update();
        // Moving to LastModified lets AbsolutePosition report where the new row landed in the
        // set's order, which need not be the end.
        m_reader.setBookmark(m_reader.LastModified());
    } catch (const VbError &e) {
        if (m_reader.editMode() != Recordset::EditMode::None)
            m_reader.CancelUpdate();
        m_lastError = e.number();
        return -1;
    }
    m_lastError = 0;
    const int row = m_reader.AbsolutePosition();
    // followRows makes the view show the new row before its position is returned.
    followRows();
    return row;
}

int64_t RecordsetModel::bookmark(int row) const
{
    if (!seek(row))
        throw VbError(DaoErr::NoCurrentRecord);
    return m_reader.Bookmark();
}

int RecordsetModel::rowOfBookmark(int64_t bookmark) const
{
    if (!m_set.isOpen())
        return -1;
    // The lookup uses a separate clone, so neither the set's current record nor the reader moves.
    // A bookmark that no longer exists gives -1.
    Recordset walk = m_set.Clone();
    try {
        walk.setBookmark(bookmark);
        return walk.AbsolutePosition();
    } catch (const VbError &) {
        return -1;
    }
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    try {
        return toVariant(value(index.row(), index.column()));
    } catch (const VbError &) {
        // The cache is not touched here. The row stays empty until a sync or a stamp change
        // rereads it.
        return {};   // a row deleted meanwhile shows empty until the next sync
    }
}

bool RecordsetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return storeValue(index.row(), index.column(), fromVariant(value));
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section]) : QVariant();
    // Vertical headers number rows from 1.
    return section + 1;
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell is editable; storeValue decides whether an edit is kept.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}
