// Recordset: the dynaset over one table, its key set and the cursor that walks, finds, edits
// and adds rows; the passes of Database that read rows without a record set.
#include "platform/DaoInternal.h"

#include "platform/VbError.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <climits>

using namespace dao_detail;

// --- Recordset -----------------------------------------------------------------------------------

// The rows of a key set without its lookup tables, which a copy would take over shared and then
// have to copy whole at the key set's next change.
struct RecordsetKeyList {
    std::vector<int64_t> ids;
    std::vector<uint8_t> deleted;
    int deletedCount = 0;
};

namespace {

constexpr int BeforeFirst = -1;
constexpr int AfterLast = INT_MAX;

// The rows of a dynaset and of its clones: fixed at opening, new rows appended, deleted
// rows marked.
struct KeySet {
    std::vector<int64_t> ids;
    std::vector<uint8_t> deleted;
    int deletedCount = 0;

    int liveCount() const { return int(ids.size()) - deletedCount; }
    void append(int64_t id)
    {
        ids.push_back(id);
        deleted.push_back(0);
        if (placesValid)
            places.insert(id, int(ids.size()) - 1);
        liveValid = false;
    }
    void markDeleted(int pos)
    {
        if (!deleted[pos]) {
            deleted[pos] = 1;
            ++deletedCount;
            liveValid = false;
        }
    }
    RecordsetKeyList kept() const { return {ids, deleted, deletedCount}; }
    void assign(const RecordsetKeyList &kept)
    {
        ids = kept.ids;
        deleted = kept.deleted;
        deletedCount = kept.deletedCount;
        placesValid = false;
        liveValid = false;
    }
    bool isLive(int pos) const { return pos >= 0 && pos < int(ids.size()) && !deleted[pos]; }
    // Place of the n-th live row (from 0).
    int placeOfLive(int n) const
    {
        if (deletedCount == 0)
            return n;
        buildLive();
        return live[n];
    }
    // Number of live rows before the place.
    int liveBefore(int pos) const
    {
        if (deletedCount == 0)
            return pos;
        buildLive();
        return int(std::lower_bound(live.begin(), live.end(), pos) - live.begin());
    }
    int placeOf(int64_t id) const
    {
        if (!placesValid) {
            places.clear();
            places.reserve(qsizetype(ids.size()));
            for (int i = 0; i < int(ids.size()); ++i)
                places.insert(ids[i], i);
            placesValid = true;
        }
        return places.value(id, -1);
    }

private:
    void buildLive() const
    {
        if (liveValid)
            return;
        live.clear();
        for (int i = 0; i < int(ids.size()); ++i) {
            if (!deleted[i])
                live.push_back(i);
        }
        liveValid = true;
    }
    mutable std::vector<int> live;
    mutable bool liveValid = false;
    mutable QHash<int64_t, int> places;
    mutable bool placesValid = false;
};

} // namespace

struct RecordsetCursor {
    std::shared_ptr<DaoConnection> conn;
    std::shared_ptr<const TableInfo> table;
    QString keySql;
    Params params;
    std::shared_ptr<KeySet> keys;
    int pos = BeforeFirst;
    // A set opened without rows stands at both ends until it first moves, also after rows
    // were added to it.
    bool openedEmpty = false;
    bool noMatch = false;
    int64_t lastModified = 0;

    Recordset::EditMode mode = Recordset::EditMode::None;
    int64_t editId = 0;
    // The row being edited or added; while adding, only the fields marked dirty hold values.
    std::vector<FieldValue> buffer;
    std::vector<uint8_t> dirty;
    // The statement of the previous store and the fields it wrote (bulk work repeats them).
    char lastKind = 0;
    uint32_t lastSchema = 0;
    std::vector<uint8_t> lastDirty;
    sqlite3_stmt *lastStatement = nullptr;
    sqlite3_stmt *storeStatement(char kind);

    // The current row as last read, valid while rowId and rowStamp match.
    mutable std::vector<FieldValue> row;
    mutable int64_t rowId = 0;
    mutable uint64_t rowStamp = UINT64_MAX;

    void loadKeys();
    const std::vector<FieldValue> &currentRow() const;
    // The edit buffer stays allocated for the next AddNew or Edit (bulk work adds row after
    // row); outside an edit nothing reads it.
    void cancelEdit() { mode = Recordset::EditMode::None; }
    int firstLive() const { return nextLive(-1); }
    int lastLive() const { return previousLive(int(keys->ids.size())); }
    int nextLive(int from) const
    {
        for (int i = from + 1; i < int(keys->ids.size()); ++i) {
            if (!keys->deleted[i])
                return i;
        }
        return AfterLast;
    }
    int previousLive(int from) const
    {
        for (int i = std::min(from, int(keys->ids.size())) - 1; i >= 0; --i) {
            if (!keys->deleted[i])
                return i;
        }
        return BeforeFirst;
    }
    bool onRow() const { return pos >= 0 && pos < int(keys->ids.size()); }
    void requireRow() const
    {
        if (!onRow())
            fail(DaoErr::NoCurrentRecord);
        if (keys->deleted[pos])
            fail(DaoErr::RecordDeleted);
    }
    void storeEdit();
    void storeNew();
    int bindDirtyFields(sqlite3_stmt *s);
    // Puts a value of an existing field into the edit buffer (3020 outside Edit/AddNew).
    void setField(int index, const FieldValue &value)
    {
        if (mode == Recordset::EditMode::None)
            fail(DaoErr::UpdateWithoutEdit);
        storeCoerced(table->fields[index], value, buffer[size_t(index)]);
        dirty[size_t(index)] = 1;
    }
};

void RecordsetCursor::loadKeys()
{
    auto fresh = std::make_shared<KeySet>();
    StatementUse q(*conn, conn->prepare(keySql));
    q.bind(params);
    while (q.step())
        fresh->ids.push_back(sqlite3_column_int64(q.get(), 0));
    fresh->deleted.assign(fresh->ids.size(), 0);
    keys = std::move(fresh);
    pos = keys->ids.empty() ? BeforeFirst : 0;
    openedEmpty = keys->ids.empty();
    cancelEdit();
}

const std::vector<FieldValue> &RecordsetCursor::currentRow() const
{
    requireRow();
    const int64_t id = keys->ids[pos];
    if (rowId == id && rowStamp == conn->dataStamp)
        return row;
    StatementUse q(*conn, conn->prepare(table->fetchKey, table->fetchSql), StatementUse::Bindings::Rebound);
    sqlite3_bind_int64(q.get(), 1, id);
    if (!q.step())
        fail(DaoErr::RecordDeleted);
    const int columns = std::min<int>(sqlite3_column_count(q.get()), int(table->fields.size()));
    row.assign(table->fields.size(), FieldValue());
    for (int i = 0; i < columns; ++i)
        row[i] = readColumn(q.get(), i, table->fields[i].type);
    rowId = id;
    rowStamp = conn->dataStamp;
    return row;
}

namespace {
QByteArray statementKey(char kind, uint32_t schemaVersion, const TableInfo &t, const std::vector<uint8_t> &dirty)
{
    QByteArray key;
    key.reserve(qsizetype(dirty.size()) + t.name.size() + 16);
    key += kind;
    key += QByteArray::number(schemaVersion);
    key += t.nameUtf8;
    key += '\0';
    key.append(reinterpret_cast<const char *>(dirty.data()), qsizetype(dirty.size()));
    return key;
}
} // namespace

sqlite3_stmt *RecordsetCursor::storeStatement(char kind)
{
    if (lastStatement && lastKind == kind && lastSchema == conn->schemaVersion && lastDirty == dirty)
        return lastStatement;
    const QByteArray key = statementKey(kind, conn->schemaVersion, *table, dirty);
    sqlite3_stmt *s = conn->statements.value(key);
    if (!s) {
        QStringList names, marks, sets;
        for (size_t i = 0; i < dirty.size(); ++i) {
            if (dirty[i]) {
                names << table->quotedFields[int(i)];
                marks << QStringLiteral("?");
                sets << table->quotedFields[int(i)] + QStringLiteral(" = ?");
            }
        }
        QString sql;
        if (kind == 'U')
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table->quoted, sets.join(u','));
        else if (names.isEmpty())
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table->quoted);
        else
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table->quoted, names.join(u','), marks.join(u','));
        s = conn->prepare(key, sql);
    }
    lastKind = kind;
    lastSchema = conn->schemaVersion;
    lastDirty = dirty;
    lastStatement = s;
    return s;
}

void RecordsetCursor::storeEdit()
{
    if (std::find(dirty.begin(), dirty.end(), 1) == dirty.end())
        return;
    sqlite3_stmt *s = storeStatement('U');
    StatementUse q(*conn, s, StatementUse::Bindings::Rebound);
    const int n = bindDirtyFields(s);
    sqlite3_bind_int64(s, n + 1, editId);
    q.step();
    if (sqlite3_changes(conn->db) == 0)
        fail(DaoErr::RecordDeleted);
    lastModified = editId;
}

namespace {

// True when binding b where a is bound changes nothing: the same kind and the same value (a
// double to the bit; a date, bound through its text, is always bound again).
bool sameBinding(const FieldValue &a, const FieldValue &b)
{
    if (a.kind() != b.kind() || a.kind() == FieldValue::Kind::Date)
        return false;
    if (a.kind() == FieldValue::Kind::Double)
        return std::bit_cast<uint64_t>(a.toDouble()) == std::bit_cast<uint64_t>(b.toDouble());
    return a == b;
}

} // namespace

// Binds the dirty fields' values to the store statement s, the first of them to parameter 1;
// returns how many were bound. A value the statement holds bound from its last store is left as
// it is: a bulk run (an import, a paste) sets every field of every row, most of them to the same
// blank or zero as the row before.
int RecordsetCursor::bindDirtyFields(sqlite3_stmt *s)
{
    // A binding is made whole or not at all (a value that fails to convert throws before it is
    // bound), so what is kept is always what the statement holds.
    std::vector<FieldValue> &held = conn->storeBindings[s];
    int n = 0;
    for (size_t i = 0; i < dirty.size(); ++i) {
        if (!dirty[i])
            continue;
        const FieldValue &value = buffer[i];
        const auto place = size_t(n++);
        if (place < held.size()) {
            if (sameBinding(held[place], value))
                continue;
            bindValue(s, n, value);
            held[place] = value;
        } else {   // the places come in turn: this one is held.size()
            bindValue(s, n, value);
            held.push_back(value);
        }
    }
    return n;
}

void RecordsetCursor::storeNew()
{
    sqlite3_stmt *s = storeStatement('I');
    StatementUse q(*conn, s, StatementUse::Bindings::Rebound);
    bindDirtyFields(s);
    q.step();
    lastModified = sqlite3_last_insert_rowid(conn->db);
    keys->append(lastModified);
}

namespace dao_detail {

SelectAll parseSelectAll(const QString &sql)
{
    const QString translated = translateJetSql(sql);
    static const QRegularExpression selectAll(
        QStringLiteral("^SELECT\\s+\\*\\s+FROM\\s+(\"(?:[^\"]|\"\")+\"|[A-Za-z_][A-Za-z0-9_]*)(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = selectAll.match(translated);
    if (!m.hasMatch())
        fail(DaoErr::InvalidArgument, QStringLiteral("a record set needs SELECT * FROM <table>: ") + sql);
    SelectAll parts{m.captured(1), m.captured(2)};
    if (parts.table.startsWith(u'"'))
        parts.table = parts.table.mid(1, parts.table.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    const QString masked = maskQuoted(parts.tail);
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression limit(QStringLiteral("\\bLIMIT\\b"), QRegularExpression::CaseInsensitiveOption);
    if (orderBy.match(masked).hasMatch() && !limit.match(masked).hasMatch())
        parts.tail += QStringLiteral(", rowid");
    return parts;
}

} // namespace dao_detail

Recordset Database::OpenRecordset(const QString &sql, const Params &params)
{
    DaoConnection &c = conn();
    const SelectAll select = parseSelectAll(sql);
    auto cursor = std::make_shared<RecordsetCursor>();
    cursor->conn = m_conn;
    cursor->table = c.table(select.table);
    cursor->params = params;
    cursor->keySql = QStringLiteral("SELECT rowid FROM %1 %2").arg(cursor->table->quoted, select.tail);
    cursor->loadKeys();
    Recordset rs;
    rs.d = std::move(cursor);
    return rs;
}

void Database::ForEachResult(const QString &sql, const Params &params,
                             const std::function<bool(const std::vector<FieldValue> &)> &visit)
{
    DaoConnection &c = conn();
    const auto statement = prepareOwnStatement(c.db, translateJetSql(sql).toUtf8(), params);
    sqlite3_stmt *s = statement.get();
    std::vector<FieldValue> row(size_t(sqlite3_column_count(s)));
    for (;;) {
        const int step = sqlite3_step(s);
        if (step == SQLITE_DONE)
            return;
        if (step != SQLITE_ROW)
            failSqlite(c.db, step);
        for (int i = 0; i < int(row.size()); ++i)
            row[size_t(i)] = readAny(s, i);
        if (!visit(row))
            return;
    }
}

void Database::ForEachRow(const QString &sql, const Params &params,
                          const std::function<void(const std::vector<FieldValue> &)> &visit)
{
    DaoConnection &c = conn();
    const SelectAll select = parseSelectAll(sql);
    const std::shared_ptr<const TableInfo> table = c.table(select.table);
    const QByteArray text = QStringLiteral("SELECT * FROM %1 %2").arg(table->quoted, select.tail).toUtf8();
    const auto statement = prepareOwnStatement(c.db, text, params);
    sqlite3_stmt *s = statement.get();
    const int columns = std::min<int>(sqlite3_column_count(s), int(table->fields.size()));
    std::vector<FieldValue> row(table->fields.size());
    for (;;) {
        const int step = sqlite3_step(s);
        if (step == SQLITE_DONE)
            return;
        if (step != SQLITE_ROW)
            failSqlite(c.db, step);
        for (int i = 0; i < columns; ++i)
            row[i] = readColumn(s, i, table->fields[i].type);
        visit(row);
    }
}

RecordsetCursor &Recordset::cur() const
{
    if (!d)
        fail(DaoErr::ObjectNotSet);
    return *d;
}

void Recordset::Close()
{
    d.reset();
}

Recordset Recordset::Clone() const
{
    auto copy = std::make_shared<RecordsetCursor>();
    const RecordsetCursor &c = cur();
    copy->conn = c.conn;
    copy->table = c.table;
    copy->keySql = c.keySql;
    copy->params = c.params;
    copy->keys = c.keys;
    copy->pos = BeforeFirst;   // a clone has no current row until it moves
    Recordset rs;
    rs.d = std::move(copy);
    return rs;
}

Recordset::KeptKeyList Recordset::KeepKeyList() const
{
    return std::make_shared<const RecordsetKeyList>(cur().keys->kept());
}

void Recordset::PutBackKeyList(const KeptKeyList &kept)
{
    RecordsetCursor &c = cur();
    const bool onRow = c.onRow();
    const int64_t standsOn = onRow ? c.keys->ids[c.pos] : 0;
    c.keys->assign(*kept);   // in place: the clones sharing it see it too
    c.cancelEdit();
    if (!onRow) {
        if (c.pos != BeforeFirst)
            c.pos = AfterLast;
        return;
    }
    const int place = c.keys->placeOf(standsOn);
    c.pos = place >= 0 && !c.keys->deleted[place] ? place : c.lastLive();
}

void Recordset::Requery()
{
    cur().loadKeys();
    d->noMatch = false;
}

Database Recordset::database() const
{
    return Database(cur().conn);
}

uint64_t Recordset::changeStamp() const
{
    return cur().conn->dataStamp;
}

bool Recordset::Bof() const
{
    const RecordsetCursor &c = cur();
    return c.pos == BeforeFirst || c.keys->liveCount() == 0;
}

bool Recordset::Eof() const
{
    const RecordsetCursor &c = cur();
    return c.pos == AfterLast || c.keys->liveCount() == 0 || (c.pos == BeforeFirst && c.openedEmpty);
}

int Recordset::RecordCount() const
{
    return cur().keys->liveCount();
}

int Recordset::AbsolutePosition() const
{
    const RecordsetCursor &c = cur();
    if (!c.keys->isLive(c.pos))
        return -1;
    return c.keys->liveBefore(c.pos);
}

void Recordset::setAbsolutePosition(int position)
{
    RecordsetCursor &c = cur();
    if (position < 0 || position >= c.keys->liveCount())
        fail(DaoErr::InvalidArgument, QStringLiteral("position %1").arg(position));
    c.cancelEdit();
    c.pos = c.keys->placeOfLive(position);
    c.openedEmpty = false;
}

int64_t Recordset::Bookmark() const
{
    const RecordsetCursor &c = cur();
    c.requireRow();
    return c.keys->ids[c.pos];
}

void Recordset::setBookmark(int64_t bookmark)
{
    RecordsetCursor &c = cur();
    const int place = c.keys->placeOf(bookmark);
    if (place < 0)
        fail(DaoErr::InvalidBookmark);
    if (c.keys->deleted[place])
        fail(DaoErr::RecordDeleted);
    c.cancelEdit();
    c.pos = place;
    c.openedEmpty = false;
}

int64_t Recordset::LastModified() const
{
    return cur().lastModified;
}

void Recordset::MoveFirst()
{
    RecordsetCursor &c = cur();
    c.cancelEdit();
    if (c.keys->liveCount() == 0)
        fail(DaoErr::NoCurrentRecord);
    c.pos = c.firstLive();
    c.openedEmpty = false;
}

void Recordset::MoveLast()
{
    RecordsetCursor &c = cur();
    c.cancelEdit();
    if (c.keys->liveCount() == 0)
        fail(DaoErr::NoCurrentRecord);
    c.pos = c.lastLive();
    c.openedEmpty = false;
}

void Recordset::MoveNext()
{
    Move(1);
}

void Recordset::MovePrevious()
{
    Move(-1);
}

void Recordset::Move(int rows)
{
    RecordsetCursor &c = cur();
    c.cancelEdit();
    if ((rows > 0 && Eof()) || (rows < 0 && Bof()) || (rows == 0 && !c.onRow()))
        fail(DaoErr::NoCurrentRecord);
    for (; rows > 0 && c.pos != AfterLast; --rows)
        c.pos = c.nextLive(c.pos);
    for (; rows < 0 && c.pos != BeforeFirst; ++rows)
        c.pos = c.previousLive(c.pos == AfterLast ? int(c.keys->ids.size()) : c.pos);
}

namespace {
// Runs the criterion on the row the cursor stands on; a Null met on the way means "no".
bool meets(const Recordset &rs, const Recordset::Criterion &criterion)
{
    try {
        return criterion(rs);
    } catch (const VbError &e) {
        if (e.number() == DaoErr::InvalidUseOfNull || e.number() == DaoErr::RecordDeleted)
            return false;
        throw;
    }
}

enum class Direction { Forward, Backward };

// Walks the live rows from `from` until the criterion holds there; when no row does, the
// cursor stays where it stood and NoMatch is set.
void seekMatch(const Recordset &rs, RecordsetCursor &c, const Recordset::Criterion &criterion, int from,
               Direction direction)
{
    const int start = c.pos;
    const bool forward = direction == Direction::Forward;
    const int end = forward ? AfterLast : BeforeFirst;
    for (c.pos = from; c.pos != end; c.pos = forward ? c.nextLive(c.pos) : c.previousLive(c.pos)) {
        if (meets(rs, criterion)) {
            c.noMatch = false;
            c.openedEmpty = false;
            return;
        }
    }
    c.pos = start;
    c.noMatch = true;
}
} // namespace

void Recordset::FindFirst(const Criterion &criterion)
{
    RecordsetCursor &c = cur();
    c.cancelEdit();
    seekMatch(*this, c, criterion, c.firstLive(), Direction::Forward);
}

void Recordset::FindNext(const Criterion &criterion)
{
    RecordsetCursor &c = cur();
    const int start = c.pos;
    c.cancelEdit();
    if (start == AfterLast) {
        c.noMatch = true;
        return;
    }
    seekMatch(*this, c, criterion, c.nextLive(start), Direction::Forward);
}

void Recordset::FindLast(const Criterion &criterion)
{
    RecordsetCursor &c = cur();
    c.cancelEdit();
    seekMatch(*this, c, criterion, c.lastLive(), Direction::Backward);
}

void Recordset::FindPrevious(const Criterion &criterion)
{
    RecordsetCursor &c = cur();
    const int start = c.pos;
    c.cancelEdit();
    if (start == BeforeFirst) {
        c.noMatch = true;
        return;
    }
    seekMatch(*this, c, criterion, c.previousLive(start == AfterLast ? int(c.keys->ids.size()) : start),
              Direction::Backward);
}

bool Recordset::NoMatch() const
{
    return cur().noMatch;
}

int Recordset::fieldCount() const
{
    return int(cur().table->fields.size());
}

FieldDef Recordset::fieldDef(int index) const
{
    const auto &fields = cur().table->fields;
    if (index < 0 || index >= fields.size())
        fail(DaoErr::ItemNotFound, QString::number(index));
    return fields[index];
}

const QList<FieldDef> &Recordset::fieldDefs() const
{
    return cur().table->fields;
}

int Recordset::fieldIndex(QAnyStringView name) const
{
    return cur().table->lookup.find(name);
}

FieldValue Recordset::field(QAnyStringView name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        fail(DaoErr::ItemNotFound, name.toString());
    return field(index);
}

FieldValue Recordset::field(int index) const
{
    const RecordsetCursor &c = cur();
    if (index < 0 || index >= int(c.table->fields.size()))
        fail(DaoErr::ItemNotFound, QString::number(index));
    if (c.mode == EditMode::Add && !c.dirty[size_t(index)])
        return FieldValue();
    if (c.mode != EditMode::None)
        return c.buffer[index];
    return c.currentRow()[index];
}

void Recordset::setField(QAnyStringView name, const FieldValue &value)
{
    RecordsetCursor &c = cur();
    const int index = c.table->lookup.find(name);
    if (index < 0)
        fail(DaoErr::ItemNotFound, name.toString());
    c.setField(index, value);
}

void Recordset::setField(int index, const FieldValue &value)
{
    RecordsetCursor &c = cur();
    if (c.mode == EditMode::None)
        fail(DaoErr::UpdateWithoutEdit);
    if (index < 0 || index >= int(c.table->fields.size()))
        fail(DaoErr::ItemNotFound, QString::number(index));
    c.setField(index, value);
}

Recordset::EditMode Recordset::editMode() const
{
    return cur().mode;
}

void Recordset::Edit()
{
    RecordsetCursor &c = cur();
    c.buffer = c.currentRow();
    c.dirty.assign(c.buffer.size(), 0);
    c.editId = c.keys->ids[c.pos];
    c.mode = EditMode::Edit;
}

void Recordset::AddNew()
{
    RecordsetCursor &c = cur();
    // A new row holds Null wherever no value was set: the buffer keeps whatever it held, as
    // only the fields set are read back or stored.
    const size_t fields = size_t(c.table->fields.size());
    c.buffer.resize(fields);
    c.dirty.assign(fields, 0);
    c.mode = EditMode::Add;
}

void Recordset::Update()
{
    RecordsetCursor &c = cur();
    if (c.mode == EditMode::None)
        fail(DaoErr::UpdateWithoutEdit);
    if (c.mode == EditMode::Edit)
        c.storeEdit();
    else
        c.storeNew();
    ++c.conn->dataStamp;
    c.cancelEdit();
}

void Recordset::CancelUpdate()
{
    RecordsetCursor &c = cur();
    if (c.mode == EditMode::None)
        fail(DaoErr::UpdateWithoutEdit);
    c.cancelEdit();
}

void Recordset::Delete()
{
    RecordsetCursor &c = cur();
    c.requireRow();
    c.cancelEdit();
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(c.table->quoted);
    StatementUse q(*c.conn, c.conn->prepare(sql));
    q.bind({FieldValue(c.keys->ids[c.pos])});
    q.step();
    ++c.conn->dataStamp;
    c.keys->markDeleted(c.pos);
}
