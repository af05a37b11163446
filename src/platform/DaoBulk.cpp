// The bulk passes: TableInserter and TableScan.
#include "platform/DaoInternal.h"

#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <utility>

using namespace dao_detail;

// --- bulk passes -------------------------------------------------------------------------------

struct TableInserterState {
    std::shared_ptr<DaoConnection> conn;
    std::shared_ptr<const TableInfo> table;
    OwnStatement insert{nullptr, &sqlite3_finalize};
    int columns = 0;
    int rowsPerStatement = 1;
    int slot = 0;   // the row of the statement being set
    // The UTF-8 bytes of each text bound, for each row of the statement, kept until set again.
    std::vector<QByteArray> texts;
    QStringEncoder toUtf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};

    const FieldDef &field(int index) const
    {
        if (index < 0 || index >= columns)
            fail(DaoErr::ItemNotFound, QString::number(index));
        return table->fields[index];
    }
    // The statement's parameter of the field in the row being set.
    int parameter(int index) const { return slot * columns + index + 1; }
    QByteArray &textOf(int index) { return texts[std::size_t(slot * columns + index)]; }
    // A value the fast paths do not take goes the record set's way.
    void bindCoerced(int index, const FieldValue &value) { bindValue(insert.get(), parameter(index), coerce(field(index), value)); }
    OwnStatement prepare(const QString &sql) const { return prepareOwnStatement(conn->db, sql.toUtf8()); }
    // "INSERT INTO <table> <rows>": the rows give every field of the table in its order, so the
    // statement names none (naming them costs the engine a search of the table's fields for each,
    // a fifth of making an eight-row insert into a table of seventy).
    QString insertInto(const QString &rows) const { return QStringLiteral("INSERT INTO %1 %2").arg(table->quoted, rows); }
    QString valuesOfRows(int rows) const
    {
        QStringList marks;
        for (int i = 0; i < columns; ++i)
            marks << QStringLiteral("?");
        const QString row = u'(' + marks.join(u',') + u')';
        QStringList all;
        for (int r = 0; r < rows; ++r)
            all << row;
        return QStringLiteral("VALUES ") + all.join(u',');
    }
    void step(sqlite3_stmt *s)
    {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            failSqlite(conn->db, rc);
        ++conn->dataStamp;
    }
};

TableInserter::TableInserter(const Database &db, const QString &table, int rowsPerStatement)
    : d(std::make_unique<TableInserterState>())
{
    DaoConnection &c = db.conn();
    d->conn = db.m_conn;
    d->table = c.table(table);
    d->columns = int(d->table->fields.size());
    d->rowsPerStatement = qMax(1, rowsPerStatement);
    d->insert = d->prepare(d->insertInto(d->valuesOfRows(d->rowsPerStatement)));
    d->texts.resize(std::size_t(d->columns * d->rowsPerStatement));
}

TableInserter::~TableInserter() = default;

void TableInserter::setNull(int field)
{
    d->field(field);
    sqlite3_bind_null(d->insert.get(), d->parameter(field));
}

void TableInserter::setValue(int field, const FieldValue &value)
{
    d->bindCoerced(field, value);
}

void TableInserter::setInteger(int field, int64_t value)
{
    switch (d->field(field).type) {
    case FieldType::Integer: value = checkedRange(value, -32768, 32767); break;
    case FieldType::Long: value = checkedRange(value, INT_MIN, INT_MAX); break;
    default: d->bindCoerced(field, FieldValue(value)); return;
    }
    sqlite3_bind_int64(d->insert.get(), d->parameter(field), value);
}

void TableInserter::setCurrency(int field, Currency value)
{
    if (d->field(field).type != FieldType::Currency) {
        d->bindCoerced(field, FieldValue(value));
        return;
    }
    sqlite3_bind_int64(d->insert.get(), d->parameter(field), value.raw());
}

void TableInserter::setText(int field, QStringView value)
{
    const FieldDef &f = d->field(field);
    if (f.type != FieldType::Text && f.type != FieldType::Memo) {
        d->bindCoerced(field, FieldValue(value.toString()));
        return;
    }
    // A text of no more UTF-16 units than the field's size has no more characters either.
    if (f.type == FieldType::Text && value.size() > f.textCapacity() && characterCount(value.toString()) > f.textCapacity())
        fail(DaoErr::FieldTooLong, QStringLiteral("%1: %2 > %3").arg(f.name).arg(value.size()).arg(f.textCapacity()));
    QByteArray &utf8 = d->textOf(field);
    utf8.resize(value.size() * 3);
    char *end = d->toUtf8.appendToBuffer(utf8.data(), value);
    utf8.truncate(end - utf8.constData());
    sqlite3_bind_text(d->insert.get(), d->parameter(field), utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

void TableInserter::setUtf8(int field, QByteArrayView utf8)
{
    const FieldDef &f = d->field(field);
    // A text of no more bytes than the field's size has no more characters either.
    if (f.type == FieldType::Memo || (f.type == FieldType::Text && utf8.size() <= f.textCapacity())) {
        // The field's buffer only grows: its bytes are bound with their count.
        QByteArray &bound = d->textOf(field);
        if (bound.size() < utf8.size())
            bound.resize(utf8.size());
        std::copy_n(utf8.data(), utf8.size(), bound.data());
        sqlite3_bind_text(d->insert.get(), d->parameter(field), bound.constData(), int(utf8.size()), SQLITE_STATIC);
        return;
    }
    setText(field, QString::fromUtf8(utf8));
}

void TableInserter::Insert()
{
    if (++d->slot < d->rowsPerStatement)
        return;
    d->slot = 0;
    d->step(d->insert.get());
}

int TableInserter::pendingRows() const
{
    return d->slot;
}

// The rows set so far go in through a statement taking the first of its rows: the same rows of
// parameters (their values move over and back), stored in the same order.
void TableInserter::Finish()
{
    if (d->slot == 0)
        return;
    const OwnStatement part = d->prepare(d->insertInto(
        QStringLiteral("SELECT * FROM (%1) LIMIT %2").arg(d->valuesOfRows(d->rowsPerStatement)).arg(d->slot)));
    sqlite3_transfer_bindings(d->insert.get(), part.get());
    const auto moveBack = qScopeGuard([&] { sqlite3_transfer_bindings(part.get(), d->insert.get()); });
    d->slot = 0;
    d->step(part.get());
}

struct TableScanState {
    std::shared_ptr<DaoConnection> conn;
    std::shared_ptr<const TableInfo> table;
    OwnStatement select{nullptr, &sqlite3_finalize};
    int columns = 0;
    // The pass stepped row by row (Next), prepared at its first step; the same pass with each
    // row handed to the row sink (ForEachRow); and their parameters.
    QByteArray selectSql;
    QByteArray sinkSql;
    Params params;
    // The values of the row the sink is handing over, in place of the statement's columns.
    sqlite3_value **sinkRow = nullptr;
    mutable QStringDecoder fromUtf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};

    // One call of the engine per field read: its value, whose kind and contents are then read
    // without the engine's per-call locking (the engine allows that only to a connection that
    // one thread uses, as every connection here is). Read for every field of every row: the
    // check is all that stays in line.
    sqlite3_value *value(int field) const
    {
        if (field < 0 || field >= columns) [[unlikely]]
            failNoField(field);
        return sinkRow ? sinkRow[field] : sqlite3_column_value(select.get(), field);
    }
    [[noreturn]] static void failNoField(int field) { fail(DaoErr::ItemNotFound, QString::number(field)); }
};

TableScan::TableScan(const Database &db, const QString &sql, const Params &params, const QList<int> &unread)
    : d(std::make_unique<TableScanState>())
{
    DaoConnection &c = db.conn();
    const SelectAll select = parseSelectAll(sql);
    d->conn = db.m_conn;
    d->table = c.table(select.table);
    QStringList read = d->table->quotedFields;
    for (int field : unread)
        if (field >= 0 && field < read.size())
            read[field] = QStringLiteral("NULL");
    const QString columns = read.join(u',');
    d->columns = int(read.size());
    d->selectSql = QStringLiteral("SELECT %1 FROM %2 %3").arg(columns, d->table->quoted, select.tail).toUtf8();
    d->sinkSql = QStringLiteral("SELECT %1(%2) FROM %3 %4")
                     .arg(QLatin1StringView(RowSinkFunction), columns, d->table->quoted, select.tail)
                     .toUtf8();
    d->params = params;
}

// A row pass under way: the state whose accessors read the row handed over, what to do with
// each row, and the exception that ended it early.
struct ScanSink {
    TableScanState *state;
    const std::function<void()> *each;
    std::exception_ptr error;
};

void dao_detail::rowSink(sqlite3_context *context, int count, sqlite3_value **values)
{
    ScanSink *sink = static_cast<DaoConnection *>(sqlite3_user_data(context))->scanSink;
    if (!sink || count != sink->state->columns) {
        sqlite3_result_error(context, "row sink used outside its pass", -1);
        return;
    }
    // Nothing may be thrown through the engine: the exception is kept and the statement ends.
    sink->state->sinkRow = values;
    try {
        (*sink->each)();
    } catch (...) {
        sink->error = std::current_exception();
        sqlite3_result_error(context, "row pass ended", -1);
    }
    sink->state->sinkRow = nullptr;
}

void TableScan::ForEachRow(const std::function<void()> &each)
{
    DaoConnection &c = *d->conn;
    const auto statement = prepareOwnStatement(c.db, d->sinkSql, d->params);
    ScanSink sink{d.get(), &each, {}};
    ScanSink *const outer = std::exchange(c.scanSink, &sink);
    const auto restore = qScopeGuard([&] { c.scanSink = outer; });
    for (;;) {
        const int step = sqlite3_step(statement.get());
        if (sink.error)
            std::rethrow_exception(sink.error);
        if (step == SQLITE_DONE)
            return;
        if (step != SQLITE_ROW)
            failSqlite(c.db, step);
    }
}

TableScan::~TableScan() = default;

bool TableScan::Next()
{
    if (!d->select)
        d->select = prepareOwnStatement(d->conn->db, d->selectSql, d->params);
    const int step = sqlite3_step(d->select.get());
    if (step == SQLITE_ROW)
        return true;
    if (step != SQLITE_DONE)
        failSqlite(d->conn->db, step);
    return false;
}

bool TableScan::isNull(int field) const
{
    return sqlite3_value_type(d->value(field)) == SQLITE_NULL;
}

int64_t TableScan::integer(int field) const
{
    sqlite3_value *v = d->value(field);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER: return sqlite3_value_int64(v);
    default: return roundHalfEven(sqlite3_value_double(v));
    }
}

Currency TableScan::currency(int field) const
{
    sqlite3_value *v = d->value(field);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Currency();
    case SQLITE_INTEGER: return Currency::fromRaw(sqlite3_value_int64(v));
    default: return Currency::fromDouble(sqlite3_value_double(v));
    }
}

void TableScan::text(int field, QString &into) const
{
    sqlite3_value *v = d->value(field);
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int bytes = utf8 ? sqlite3_value_bytes(v) : 0;
    // Every UTF-8 byte makes at most one UTF-16 unit.
    into.resize(bytes);
    QChar *end = d->fromUtf8.appendToBuffer(into.data(), QByteArrayView(utf8, bytes));
    into.truncate(end - into.constData());
}

QByteArrayView TableScan::utf8(int field) const
{
    sqlite3_value *v = d->value(field);
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return text ? QByteArrayView(text, sqlite3_value_bytes(v)) : QByteArrayView("", 0);
}
