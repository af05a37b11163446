// The engine's errors as error numbers, and the connection to one file with its cached
// statements and table layouts (declared in DaoInternal.h).
#include "platform/DaoInternal.h"

#include "platform/VbError.h"

using namespace dao_detail;

// --- error numbers from the engine --------------------------------------------------------------

namespace dao_detail {

int errorNumber(int rc, const QString &message)
{
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return VbErr::PermissionDenied;
    case SQLITE_READONLY: return DaoErr::ReadOnly;
    case SQLITE_FULL: return VbErr::DiskFull;
    case SQLITE_IOERR: return VbErr::DeviceIo;
    case SQLITE_NOMEM: return VbErr::OutOfMemory;
    case SQLITE_CORRUPT: return DaoErr::Corrupt;
    case SQLITE_NOTADB: return DaoErr::NotOurDatabase;
    case SQLITE_CONSTRAINT: return DaoErr::DuplicateValue;
    case SQLITE_RANGE: return DaoErr::TooFewParameters;
    default: break;
    }
    if (message.startsWith(u"no such table"))
        return DaoErr::TableNotFound;
    if (message.startsWith(u"no such column"))
        return DaoErr::TooFewParameters;
    if (message.startsWith(u"duplicate column"))
        return DaoErr::FieldDefinedTwice;
    if (message.contains(u"already exists"))
        return DaoErr::TableExists;
    if (message.contains(u"syntax error") || message.startsWith(u"near "))
        return DaoErr::SyntaxError;
    return DaoErr::InvalidArgument;
}

namespace {

// The engine's last failure on this thread, kept for a transaction that failure may have ended:
// a commit that comes later reports the failure itself, not a commit of nothing.
struct EngineFailure {
    sqlite3 *db = nullptr;
    int number = 0;
    QString message;
};
thread_local EngineFailure lastEngineFailure;

} // namespace

[[noreturn]] void failSqlite(sqlite3 *db, int rc)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int number = errorNumber(rc, message);
    lastEngineFailure = {db, number, message};
    fail(number, message);
}

[[noreturn]] void failEndedTransaction(sqlite3 *db)
{
    if (db && lastEngineFailure.db == db)
        fail(lastEngineFailure.number, lastEngineFailure.message);
    // Only a failed write, a full disk or a shortage of memory makes the engine end a transaction.
    fail(VbErr::DeviceIo, QStringLiteral("the transaction was rolled back"));
}

// A statement of its own, not one of the connection's cached ones, with its parameters bound:
// the visitor of ForEachRow/ForEachResult may run statements of the connection, the same one
// included, while this one is stepped.
OwnStatement prepareOwnStatement(sqlite3 *db, const QByteArray &text)
{
    sqlite3_stmt *raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr);
    OwnStatement s(raw, &sqlite3_finalize);
    if (rc != SQLITE_OK)
        failSqlite(db, rc);
    return s;
}

OwnStatement prepareOwnStatement(sqlite3 *db, const QByteArray &text, const Params &params)
{
    OwnStatement s = prepareOwnStatement(db, text);
    if (int(params.size()) != sqlite3_bind_parameter_count(s.get()))
        fail(DaoErr::TooFewParameters);
    for (size_t i = 0; i < params.size(); ++i)
        bindValue(s.get(), int(i) + 1, params[i]);
    return s;
}

} // namespace dao_detail

// --- connection ----------------------------------------------------------------------------------

namespace dao_detail {

// The connections open in this program, so that every part of it shares one per file.
QHash<QString, std::weak_ptr<DaoConnection>> &openConnections()
{
    // Never destroyed: databases held by other globals (the open estimates) close after
    // this function's statics would have gone, and must still find their entry.
    static auto *registry = new QHash<QString, std::weak_ptr<DaoConnection>>;
    return *registry;
}

} // namespace dao_detail

DaoConnection::~DaoConnection()
{
    for (sqlite3_stmt *s : std::as_const(statements))
        sqlite3_finalize(s);
    if (db)
        sqlite3_close_v2(db);
    if (!listed)
        return;
    auto &registry = openConnections();
    auto it = registry.find(path);
    if (it != registry.end() && it->expired())
        registry.erase(it);
}

sqlite3_stmt *DaoConnection::prepare(const QByteArray &key, const QString &sql)
{
    if (sqlite3_stmt *cached = statements.value(key))
        return cached;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *s = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &s, &tail);
    if (rc != SQLITE_OK)
        failSqlite(db, rc);
    if (!s)
        fail(DaoErr::SyntaxError, QStringLiteral("empty statement"));
    if (tail && QByteArray(tail).trimmed().size() > 0) {
        sqlite3_finalize(s);
        fail(DaoErr::TextAfterStatement);
    }
    statements.insert(key, s);
    return s;
}

sqlite3_stmt *DaoConnection::prepareProgramSql(const QString &programSql)
{
    // Marked apart from the engine's texts kept under themselves, which may read the same.
    const QByteArray key = "program:" + programSql.toUtf8();
    if (sqlite3_stmt *cached = statements.value(key))
        return cached;
    return prepare(key, translateJetSql(programSql));
}

void DaoConnection::exec(const char *sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failSqlite(db, rc);
}

std::shared_ptr<const TableInfo> DaoConnection::table(const QString &name)
{
    const QString key = name.toCaseFolded();
    if (auto found = tables.value(key))
        return found;
    QString storedName;
    {
        StatementUse q(*this, prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE")));
        q.bind({FieldValue(name)});
        if (!q.step())
            fail(DaoErr::TableNotFound, name);
        storedName = sqliteText(q.get(), 0);
    }
    QList<FieldDef> fields;
    StatementUse q(*this, prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)")));
    q.bind({FieldValue(storedName)});
    while (q.step())
        fields.push_back(fieldFromDeclaration(sqliteText(q.get(), 0), sqliteText(q.get(), 1)));
    return describe(storedName, std::move(fields));
}

std::shared_ptr<const TableInfo> DaoConnection::describe(const QString &storedName, QList<FieldDef> fields)
{
    auto info = std::make_shared<TableInfo>();
    info->name = storedName;
    info->fields = std::move(fields);
    info->quoted = quoteIdentifier(info->name);
    info->nameUtf8 = info->name.toUtf8();
    info->fetchSql = QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(info->quoted);
    info->fetchKey = info->fetchSql.toUtf8();
    for (const FieldDef &f : info->fields)
        info->quotedFields.push_back(quoteIdentifier(f.name));
    info->lookup.build(info->fields);
    tables.insert(storedName.toCaseFolded(), info);
    return info;
}
