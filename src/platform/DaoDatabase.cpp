// Database: creating, opening, checking, salvaging, copying and compacting database files;
// statements, transactions and table definitions of an open database.
#include "platform/DaoInternal.h"
#include "platform/DiskSync.h"

#include "platform/KeptThreads.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

using namespace dao_detail;

// --- Database --------------------------------------------------------------------------------

namespace {

// Marks the files this program made, so that a foreign database is refused on opening.
constexpr int ApplicationId = 0x54616D61;

void checkFileForOpening(const QString &path)
{
    const QFileInfo fi(path);
    if (path.isEmpty())
        fail(VbErr::BadFileName);
    if (!fi.dir().exists())
        fail(VbErr::PathNotFound, path);
    if (!fi.exists())
        fail(VbErr::FileNotFound, path);
    if (!fi.isFile())
        fail(VbErr::PathFileAccess, path);
}

QString createTableSql(const TableDef &t)
{
    if (t.fields.isEmpty())
        fail(DaoErr::InvalidArgument, QStringLiteral("a table needs fields"));
    QStringList columns;
    for (const FieldDef &f : t.fields)
        columns << quoteIdentifier(f.name) + u' ' + declaredType(f);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(t.name), columns.join(QStringLiteral(", ")));
}

void registerFunctions(DaoConnection &c)
{
    sqlite3_create_function(c.db, "like", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, sqlLike, nullptr, nullptr);
    sqlite3_create_function(c.db, RowSinkFunction, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, &c, rowSink, nullptr, nullptr);
}

bool fileIdentity(const QString &path, dev_t &device, ino_t &inode)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

// The journal and disk waits of a connection; see Database::Durability. Both settings last as
// long as the connection and leave the file as it is.
const char *durabilityPragmas(Database::Durability durability)
{
    return durability == Database::Durability::Scratch ? "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;"
                                                       : "PRAGMA synchronous = FULL;";
}

// Opens a connection of the engine. The first one sets the engine up: nothing here asks the
// engine how much memory it holds, so it keeps no count of it, and every allocation it makes
// is spared the lock that guards that count.
int openEngine(const QString &path, int flags, sqlite3 **db)
{
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(configured);
    return sqlite3_open_v2(path.toUtf8().constData(), db, flags, nullptr);
}

std::shared_ptr<DaoConnection> openConnection(const QString &canonical, Database::Mode mode,
                                              Database::Durability durability)
{
    auto c = std::make_shared<DaoConnection>();
    c->path = canonical;
    c->mode = mode;
    c->durability = durability;
    fileIdentity(canonical, c->device, c->inode);
    // One connection serves one thread, so the engine's own locking is left out.
    const int flags = (mode == Database::Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE)
                      | SQLITE_OPEN_NOMUTEX;
    const int rc = openEngine(canonical, flags, &c->db);
    if (rc != SQLITE_OK)
        failSqlite(c->db, rc);
    sqlite3_extended_result_codes(c->db, 0);
    sqlite3_busy_timeout(c->db, mode == Database::Mode::Exclusive ? 0 : 500);
    if (mode == Database::Mode::Exclusive)
        c->exec("PRAGMA locking_mode = EXCLUSIVE");
    // The page cache, chosen by what the user waits for on each kind of database.
    // A master keeps up to 32 MB of its file in memory: the material grid's descent into a list
    // of thousands of materials and every price edit run queries over the whole table, and with
    // the engine's own 2 MB cache a master larger than that is read again through the kernel
    // each time (measured in the material window on a 100,000-material master: the descent to a
    // 10,000-row list costs some 15 % more CPU time, a price edit on its last row some 25 %
    // more, most of it system time; only the window's first display is a little cheaper).
    // A working database keeps the engine's own cache: opening and saving a 100,000-row estimate
    // cost the same with either, under light and heavy load alike, and it holds 15 MB less.
    // A pass over a whole file runs with the engine's own cache, whatever the kind (OnePassCache).
    if (durability == Database::Durability::Durable)
        c->exec("PRAGMA cache_size = -32768");
    {
        StatementUse q(*c, c->prepare(QStringLiteral("PRAGMA application_id")));
        q.step();
        if (sqlite3_column_int(q.get(), 0) != ApplicationId)
            fail(DaoErr::NotOurDatabase, canonical);
    }
    c->exec(durabilityPragmas(durability));
    // Exclusive use: take the write lock now and keep it until the connection closes.
    if (mode == Database::Mode::Exclusive)
        c->exec("BEGIN EXCLUSIVE; COMMIT");
    registerFunctions(*c);
    return c;
}

// A pass that reads each page of a file once (the check of a repair, a copy, a compaction and
// the check of its copy, a reading on a thread of its own, Mastrim's data check) finds nothing
// in the page cache a second time, while filling a large cache costs fresh memory page by page
// and evicts the processor's own caches: such a pass runs with 2 MB, the engine's own size
// (OnePassCache), and the connection takes its own size back afterwards. A compaction gives its
// new file the source's cache too. Measured with Mastrim on a 100,000-row master of 33 MB: with
// 32 MB in every pass the run cost 1.2 to 1.8 times the CPU time it costs with 2 MB and held
// 175 MB instead of 80; with 32 MB in its data check alone it held 71 MB instead of 44, with 2.4
// times the page faults, and up to 1.3 times the CPU time on a loaded machine.
constexpr int EnginesOwnCache = -2000;   // negative: KiB

void setCacheSize(sqlite3 *db, int size)
{
    sqlite3_exec(db, QByteArray("PRAGMA cache_size = " + QByteArray::number(size)).constData(), nullptr, nullptr, nullptr);
}

int cacheSizeOf(sqlite3 *db)
{
    sqlite3_stmt *q = nullptr;
    int size = EnginesOwnCache;
    if (sqlite3_prepare_v2(db, "PRAGMA cache_size", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        size = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    return size;
}

// The bytes of a new database file holding the tables and this program's mark, built once in
// memory for each set of tables: a working database made for every estimate opened then costs
// writing two pages, not compiling its tables again.
QByteArray newDatabaseImage(const QList<TableDef> &tables)
{
    static std::mutex guard;
    static std::vector<std::pair<QList<TableDef>, QByteArray>> images;   // a few sets of tables at most
    const std::lock_guard lock(guard);
    for (const auto &[known, image] : images)
        if (known == tables)
            return image;
    QString script = QStringLiteral("PRAGMA application_id = %1; BEGIN;").arg(ApplicationId);
    for (const TableDef &t : tables)
        script += createTableSql(t) + u';';
    script += QStringLiteral("COMMIT;");
    sqlite3 *db = nullptr;
    int rc = openEngine(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &db);
    const auto closeDb = qScopeGuard([&db] { sqlite3_close_v2(db); });
    if (rc != SQLITE_OK)
        failSqlite(db, rc);
    rc = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failSqlite(db, rc);
    sqlite3_int64 size = 0;
    unsigned char *bytes = sqlite3_serialize(db, "main", &size, 0);
    if (!bytes)
        failSqlite(db, SQLITE_NOMEM);
    const QByteArray image(reinterpret_cast<const char *>(bytes), qsizetype(size));
    sqlite3_free(bytes);
    images.emplace_back(tables, image);
    return image;
}

// Writes a file that must not exist yet, readable by its owner alone or (as the engine makes
// its files) by everybody, synced when it must outlast a failure of the machine.
void writeNewFile(const QString &path, QByteArrayView bytes, Database::Readers readers, bool sync)
{
    const mode_t mode = readers == Database::Readers::OwnerOnly ? 0600 : 0644;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        throw VbError::fromErrno(errno);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw VbError::fromErrno(written < 0 ? errno : EIO);
        done += written;
    }
    if (sync && ::fdatasync(fd) != 0)
        throw VbError::fromErrno(errno);
}

// The new file a step builds beside `path` before it renames it into place: the path, ".~",
// the purpose, "-" and 12 hexadecimal digits (RemoveLeftTemporaries knows the form).
constexpr int TemporaryTagLength = 12;
QString siblingTemporary(const QString &path, const char *purpose)
{
    return path + QStringLiteral(".~%1-%2").arg(QLatin1StringView(purpose),
                                                QUuid::createUuid().toString(QUuid::Id128).left(TemporaryTagLength));
}

// Gives a finished new file the name of a database that does not exist yet (nothing is
// replaced). One that must outlast a power cut has its folder synced too; a name that could not
// be made lasting is taken away again, as the database is then not made.
void nameNewFile(const QString &temporary, const QString &target, const QString &asked, bool lasting)
{
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        fail(DaoErr::DatabaseExists, asked);
    }
    if (!lasting)
        return;
    try {
        SyncFolderOf(target);
    } catch (...) {
        QFile::remove(target);
        throw;
    }
}

} // namespace

OnePassCache::OnePassCache(const Database &db) : m_db(db), m_kept(cacheSizeOf(db.conn().db))
{
    setCacheSize(m_db.conn().db, EnginesOwnCache);
}

OnePassCache::~OnePassCache()
{
    setCacheSize(m_db.conn().db, m_kept);
}

DaoConnection &Database::conn() const
{
    if (!m_conn)
        fail(DaoErr::ObjectNotSet);
    return *m_conn;
}

Database Database::Create(const QString &path, const QList<TableDef> &tables, Readers readers, Durability durability)
{
    const QFileInfo fi(path);
    if (path.isEmpty())
        fail(VbErr::BadFileName);
    if (!fi.dir().exists())
        fail(VbErr::PathNotFound, path);
    if (fi.exists())
        fail(DaoErr::DatabaseExists, path);
    // Built under a temporary name beside the target and renamed when complete.
    const QString temporary = siblingTemporary(fi.absoluteFilePath(), "new");
    try {
        writeNewFile(temporary, newDatabaseImage(tables), readers, durability == Durability::Durable);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    nameNewFile(temporary, fi.absoluteFilePath(), path, durability == Durability::Durable);
    Database made = Open(path, Mode::Exclusive, durability);
    // The tables are those just written: their first use need not read their description back
    // from the file (two queries and the parsing of every field's declaration, a good part of
    // the first insert into a new estimate's working database).
    for (const TableDef &t : tables) {
        QList<FieldDef> fields;
        for (const FieldDef &f : t.fields)
            fields.push_back(storedField(f));
        made.conn().describe(t.name, std::move(fields));
    }
    return made;
}

Database Database::Open(const QString &path, Mode mode, Durability durability)
{
    checkFileForOpening(path);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    auto &registry = openConnections();
    if (auto shared = registry.value(canonical).lock()) {
        dev_t device = 0;
        ino_t inode = 0;
        if (fileIdentity(canonical, device, inode) && device == shared->device && inode == shared->inode)
            return Database(shared);
    }
    auto c = openConnection(canonical, mode, durability);
    c->listed = true;
    registry.insert(canonical, c);
    return Database(c);
}

void Database::CompactDatabase(const QString &source, const QString &destination)
{
    const QFileInfo target(destination);
    if (destination.isEmpty())
        fail(VbErr::BadFileName);
    if (!target.dir().exists())
        fail(VbErr::PathNotFound, destination);
    if (target.exists())
        fail(DaoErr::DatabaseExists, destination);
    Database db = Open(source, Mode::Shared);
    const OnePassCache pass(db);
    const QString temporary = siblingTemporary(target.absoluteFilePath(), "compact");
    try {
        StatementUse q(db.conn(), db.conn().prepare(QStringLiteral("VACUUM INTO ?")));
        q.bind({FieldValue(temporary)});
        q.step();
        SyncFile(temporary);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    nameNewFile(temporary, target.absoluteFilePath(), destination, true);
}

namespace {

// Puts a finished new file in the place of another by one rename(2), so that the path holds
// either the old file or the new one at every moment, also after a crash: the new file is on
// disk before the rename, and the folder's entry after it. It takes the permissions of
// `permissionsOf` (the file it replaces or copies). In two halves for a caller that reads the
// new file in between (replaceByRename below does both).
void makeReplacementLasting(const QString &newFile, const QString &permissionsOf)
{
    if (QFileInfo::exists(permissionsOf))
        QFile::setPermissions(newFile, QFile::permissions(permissionsOf));
    SyncFile(newFile);
}

void putReplacementInPlace(const QString &newFile, const QString &target)
{
    if (::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(target).constData()) != 0)
        throw VbError::fromErrno(errno);
    SyncFolderOf(target);
}

void replaceByRename(const QString &newFile, const QString &target, const QString &permissionsOf)
{
    makeReplacementLasting(newFile, permissionsOf);
    putReplacementInPlace(newFile, target);
}

// Whether a statement makes, alters or drops a table (or another part of the file's layout).
bool changesTables(QStringView sql)
{
    sql = sql.trimmed();
    for (const QLatin1StringView word : {QLatin1StringView("CREATE"), QLatin1StringView("ALTER"), QLatin1StringView("DROP")}) {
        if (sql.startsWith(word, Qt::CaseInsensitive)
            && (sql.size() == word.size() || !(sql[word.size()].isLetterOrNumber() || sql[word.size()] == u'_')))
            return true;
    }
    return false;
}

void requireFolderOf(const QString &path)
{
    if (path.isEmpty())
        fail(VbErr::BadFileName);
    if (!QFileInfo(path).dir().exists())
        fail(VbErr::PathNotFound, path);
}

class Statement {
public:
    Statement(sqlite3 *db, const QString &sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            failSqlite(db, rc);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }
    // SQLITE_ROW, SQLITE_DONE or the error of the step.
    int step() { return sqlite3_step(m_stmt); }
    void restart(int64_t rowid)
    {
        sqlite3_reset(m_stmt);
        sqlite3_bind_int64(m_stmt, 1, rowid);
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// The highest row id worth a lookup in a damaged table: its largest row id when the engine can
// still find it, else as many as the file could hold.
int64_t highestRowIdToTry(sqlite3 *db, const QString &quotedTable)
{
    Statement maxId(db, QStringLiteral("SELECT max(rowid) FROM %1").arg(quotedTable));
    if (maxId.step() == SQLITE_ROW)
        return sqlite3_column_int64(maxId.get(), 0);
    Statement pages(db, QStringLiteral("SELECT page_count * (page_size / 4) FROM pragma_page_count, pragma_page_size"));
    return pages.step() == SQLITE_ROW ? sqlite3_column_int64(pages.get(), 0) : 0;
}

// Copies every row of one table that the damaged file still gives whole, in row-id order and
// keeping the row ids. The rows are read in one ordered pass; where the pass breaks on a
// damaged page, each following row id is looked up on its own until one is found, and the pass
// goes on behind it.
void salvageRows(sqlite3 *from, sqlite3 *to, const TableDef &table)
{
    const QString quotedTable = quoteIdentifier(table.name);
    QStringList names{QStringLiteral("rowid")};
    for (const FieldDef &f : table.fields)
        names << quoteIdentifier(f.name);
    const int columns = int(names.size());
    Statement insert(to, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(quotedTable, names.join(u','), QStringList(columns, QStringLiteral("?")).join(u',')));
    Statement pass(from, QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid >= ? ORDER BY rowid").arg(quotedTable));
    Statement lookup(from, QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?").arg(quotedTable));
    const auto copy = [&](sqlite3_stmt *row) {
        sqlite3_reset(insert.get());
        for (int i = 0; i < columns; ++i)
            sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(row, i));
        const int rc = insert.step();
        if (rc != SQLITE_DONE)
            failSqlite(to, rc);
        return sqlite3_column_int64(row, 0);
    };
    const int64_t highest = highestRowIdToTry(from, quotedTable);
    int64_t next = INT64_MIN;
    for (;;) {
        pass.restart(next);
        int rc;
        while ((rc = pass.step()) == SQLITE_ROW)
            next = copy(pass.get()) + 1;
        if (rc == SQLITE_DONE)
            return;
        // The pass broke behind the last row it gave: look the following ids up one by one.
        bool found = false;
        for (; next <= highest && !found; ++next) {
            lookup.restart(next);
            if (lookup.step() == SQLITE_ROW) {
                copy(lookup.get());
                found = true;
            }
        }
        if (!found)
            return;
    }
}

} // namespace

Database::RepairOutcome Database::Repair()
{
    DaoConnection &c = conn();
    bool damaged = false;
    try {
        const OnePassCache pass(*this);
        damaged = !IntegrityCheck().isEmpty();
    } catch (const VbError &e) {
        if (e.number() != DaoErr::Corrupt)
            throw;
        damaged = true;
    }
    if (!damaged)
        return RepairOutcome::Sound;

    const QString path = c.path;
    const Mode mode = c.mode;
    const Durability durability = c.durability;
    QList<TableDef> tables;
    for (const QString &name : tableNames())
        tables.push_back(TableDef{name, fields(name)});
    const QString temporary = siblingTemporary(path, "salvage");
    try {
        {
            Database salvaged = Create(temporary, tables);
            DaoConnection &to = salvaged.conn();
            to.exec("BEGIN");
            for (const TableDef &t : tables)
                salvageRows(c.db, to.db, t);
            to.exec("COMMIT");
            const QStringList problems = salvaged.IntegrityCheck();
            if (!problems.isEmpty())
                fail(DaoErr::Corrupt, problems.first());
        }
        replaceByRename(temporary, path, path);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // The old file is gone from its path; its connection closes, the new file opens.
    m_conn.reset();
    *this = Open(path, mode, durability);
    return RepairOutcome::Salvaged;
}

void Database::BackupTo(const QString &destination)
{
    DaoConnection &c = conn();
    requireFolderOf(destination);
    const QString target = QFileInfo(destination).absoluteFilePath();
    const QString temporary = siblingTemporary(target, "backup");
    try {
        {
            sqlite3 *to = nullptr;
            const auto closeTo = qScopeGuard([&to] { sqlite3_close_v2(to); });
            int rc = openEngine(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &to);
            if (rc != SQLITE_OK)
                failSqlite(to, rc);
            // The copy is a new file under a name of its own until it is complete and synced
            // (replaceByRename): it needs no journal, and no sync before that one.
            sqlite3_exec(to, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
            const OnePassCache pass(*this);
            sqlite3_backup *backup = sqlite3_backup_init(to, "main", c.db, "main");
            if (!backup)
                failSqlite(to, sqlite3_errcode(to));
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                fail(errorNumber(rc, QString::fromUtf8(sqlite3_errstr(rc))), QString::fromUtf8(sqlite3_errstr(rc)));
            if (finished != SQLITE_OK)
                failSqlite(to, finished);
        }
        replaceByRename(temporary, target, c.path);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

void Database::CompactReplacing(const QString &source, const QString &destination,
                                const std::function<void(const QString &compactedCopy)> &whenCompacted)
{
    requireFolderOf(destination);
    const QString target = QFileInfo(destination).absoluteFilePath();
    Database from = Open(source, Mode::Shared);
    const OnePassCache pass(from);
    const QString temporary = siblingTemporary(target, "compact");
    try {
        {
            StatementUse q(from.conn(), from.conn().prepare(QStringLiteral("VACUUM INTO ?")));
            q.bind({FieldValue(temporary)});
            q.step();
        }
        // Made lasting before anyone reads it alongside the check: syncing opens and closes the
        // file, and closing any descriptor of a file drops the locks this program holds on it.
        makeReplacementLasting(temporary, QFileInfo::exists(target) ? target : source);
        if (whenCompacted)
            whenCompacted(temporary);
        {
            // Nobody else knows the copy's name; reading only, it leaves room for readers beside.
            Database copy = Open(temporary, Mode::ReadOnly);
            const OnePassCache copyPass(copy);
            const QStringList problems = copy.IntegrityCheck();
            if (!problems.isEmpty())
                fail(DaoErr::Corrupt, problems.first());
            for (const QString &table : from.tableNames()) {
                const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table));
                if (!(copy.Scalar(count) == from.Scalar(count)))
                    fail(DaoErr::Corrupt, QStringLiteral("rows of %1 missing from the compacted copy").arg(table));
            }
        }
        putReplacementInPlace(temporary, target);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

// --- reading on a thread of its own -----------------------------------------------------------

struct BackgroundReading::State {
    std::atomic<bool> stopping{false};
    std::exception_ptr failure;
    std::optional<BackgroundJob> job;
};

BackgroundReading::BackgroundReading(const QString &path, std::function<void(Database &)> work)
    : m_state(std::make_shared<State>())
{
    // Opened here, before this thread goes on to move or remove the file.
    Database db;
    try {
        checkFileForOpening(path);
        db = Database(openConnection(QFileInfo(path).canonicalFilePath(), Database::Mode::ReadOnly,
                                     Database::Durability::Durable));
        setCacheSize(db.conn().db, EnginesOwnCache);   // its connection is its own
    } catch (...) {
        m_state->failure = std::current_exception();
        return;
    }
    // Every statement of the work, however far it is, ends once the owner stops it.
    sqlite3_progress_handler(
        db.conn().db, 1000, [](void *stopping) { return int(static_cast<std::atomic<bool> *>(stopping)->load()); },
        &m_state->stopping);
    m_state->job.emplace([state = m_state, db = std::move(db), work = std::move(work)]() mutable {
        try {
            if (!state->stopping)
                work(db);
        } catch (...) {
            state->failure = std::current_exception();
        }
        db.Close();
    });
}

BackgroundReading::~BackgroundReading()
{
    m_state->stopping = true;
    if (m_state->job)
        m_state->job->wait();
}

void BackgroundReading::wait()
{
    if (m_state->job)
        m_state->job->wait();
    if (std::exception_ptr failure = std::exchange(m_state->failure, nullptr))
        std::rethrow_exception(failure);
}

int Database::RemoveLeftTemporaries(const QString &path, const QStringList &purposes)
{
    const QFileInfo target(path);
    QStringList escaped;
    for (const QString &purpose : purposes)
        escaped << QRegularExpression::escape(purpose);
    // A salvage is built by Create, under a new file of its own; the engine adds the journals.
    const QString tag = QStringLiteral("-[0-9a-f]{%1}").arg(TemporaryTagLength);
    const QRegularExpression left(QStringLiteral("^%1\\.~(%2)%3(\\.~new%3)?(-journal|-wal|-shm)?$")
                                      .arg(QRegularExpression::escape(target.fileName()), escaped.join(u'|'), tag));
    const QDir folder = target.dir();
    int removed = 0;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        if (left.match(name).hasMatch() && QFile::remove(folder.filePath(name)))
            ++removed;
    return removed;
}

QString Database::path() const
{
    return m_conn ? m_conn->path : QString();
}

void Database::Close()
{
    m_conn.reset();
}

int Database::Execute(const QString &sql, const Params &params)
{
    DaoConnection &c = conn();
    StatementUse q(c, c.prepareProgramSql(sql));
    q.bind(params);
    while (q.step()) {
    }
    const bool readOnly = sqlite3_stmt_readonly(q.get());
    if (!readOnly) {
        ++c.dataStamp;
        if (changesTables(sql))
            c.schemaChanged();
    }
    return readOnly ? 0 : sqlite3_changes(c.db);
}

FieldValue Database::Scalar(const QString &sql, const Params &params)
{
    DaoConnection &c = conn();
    StatementUse q(c, c.prepareProgramSql(sql));
    q.bind(params);
    return q.step() ? readAny(q.get(), 0) : FieldValue();
}

void Database::BeginTrans()
{
    DaoConnection &c = conn();
    if (c.transactionEnded())
        failEndedTransaction(c.db);   // a level inside a transaction that is gone would start a new one
    if (c.txDepth == 0)
        c.exec("BEGIN");
    else
        c.exec(QStringLiteral("SAVEPOINT dao%1").arg(c.txDepth).toUtf8().constData());
    ++c.txDepth;
}

void Database::CommitTrans()
{
    DaoConnection &c = conn();
    if (c.txDepth == 0)
        fail(DaoErr::NoTransaction);
    if (c.transactionEnded()) {
        // What this level wrote is gone: the caller hears why, and the level is closed.
        --c.txDepth;
        c.schemaChanged();
        failEndedTransaction(c.db);
    }
    try {
        if (c.txDepth == 1)
            c.exec("COMMIT");
        else
            c.exec(QStringLiteral("RELEASE dao%1").arg(c.txDepth - 1).toUtf8().constData());
    } catch (...) {
        // A commit the engine answered by rolling back has closed the level; one it kept open
        // (the file busy) waits for the caller's Rollback.
        if (c.transactionEnded()) {
            --c.txDepth;
            c.schemaChanged();
        }
        throw;
    }
    --c.txDepth;
}

void Database::Rollback()
{
    DaoConnection &c = conn();
    if (c.txDepth == 0)
        fail(DaoErr::NoTransaction);
    if (!c.transactionEnded()) {
        if (c.txDepth == 1)
            c.exec("ROLLBACK");
        else
            c.exec(QStringLiteral("ROLLBACK TO dao%1; RELEASE dao%1").arg(c.txDepth - 1).toUtf8().constData());
    }
    --c.txDepth;
    c.schemaChanged();
}

bool Database::transactionEnded() const
{
    return conn().transactionEnded();
}

int Database::transactionDepth() const
{
    return conn().txDepth;
}

QStringList Database::tableNames() const
{
    DaoConnection &c = conn();
    StatementUse q(c, c.prepare(QStringLiteral(
                          "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid")));
    QStringList names;
    while (q.step())
        names << sqliteText(q.get(), 0);
    return names;
}

bool Database::hasTable(const QString &table) const
{
    return tableNames().contains(table, Qt::CaseInsensitive);
}

QList<FieldDef> Database::fields(const QString &table) const
{
    return conn().table(table)->fields;
}

void Database::CreateTable(const TableDef &table)
{
    if (hasTable(table.name))
        fail(DaoErr::TableExists, table.name);
    Execute(createTableSql(table));
}

void Database::AddField(const QString &table, const FieldDef &field)
{
    const auto info = conn().table(table);
    if (info->lookup.find(field.name) >= 0)
        fail(DaoErr::FieldDefinedTwice, field.name);
    Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(info->quoted, quoteIdentifier(field.name), declaredType(field)));
}

void Database::RenameField(const QString &table, const QString &from, const QString &to)
{
    const auto info = conn().table(table);
    const int index = info->lookup.find(from);
    if (index < 0)
        fail(DaoErr::ItemNotFound, from);
    if (info->lookup.find(to) >= 0)
        fail(DaoErr::FieldDefinedTwice, to);
    Execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                .arg(info->quoted, info->quotedFields[index], quoteIdentifier(to)));
}

QStringList Database::IntegrityCheck(Check depth)
{
    DaoConnection &c = conn();
    if (depth == Check::Surface)
        return surfaceProblems();
    StatementUse q(c, c.prepare(depth == Check::Quick ? QStringLiteral("PRAGMA quick_check")
                                                      : QStringLiteral("PRAGMA integrity_check")));
    QStringList problems;
    while (q.step()) {
        const QString line = sqliteText(q.get(), 0);
        if (line != u"ok")
            problems << line;
    }
    return problems;
}

uint32_t Database::CommitCount() const
{
    DaoConnection &c = conn();
    // Read through the engine's own handle of the file: a descriptor of our own, once closed,
    // would drop the locks the engine holds on the file.
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(c.db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        fail(DaoErr::Corrupt, c.path);
    unsigned char bytes[4] = {};
    const int rc = file->pMethods->xRead(file, bytes, sizeof bytes, 24);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)   // a file still empty counts none
        failSqlite(nullptr, rc);
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

QStringList Database::surfaceProblems()
{
    DaoConnection &c = conn();
    QStringList problems;
    const auto pragma = [&](const char *name) {
        StatementUse q(c, c.prepare(QStringLiteral("PRAGMA %1").arg(QLatin1StringView(name))));
        return q.step() ? sqlite3_column_int64(q.get(), 0) : int64_t(0);
    };
    const int64_t pages = pragma("page_count");
    const int64_t pageSize = pragma("page_size");
    const qint64 size = QFileInfo(c.path).size();
    if (pages * pageSize != size)
        problems << QStringLiteral("the file holds %1 bytes where its header counts %2 pages of %3 bytes")
                        .arg(size)
                        .arg(pages)
                        .arg(pageSize);
    // Reading the first and the last row walks a table's tree from its root down both edges.
    for (const QString &table : tableNames()) {
        for (const char *order : {"ASC", "DESC"}) {
            try {
                StatementUse q(c, c.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid %2 LIMIT 1")
                                                .arg(quoteIdentifier(table), QLatin1StringView(order))));
                if (q.step()) {
                    for (int i = 0; i < sqlite3_column_count(q.get()); ++i)
                        sqlite3_column_bytes(q.get(), i);
                }
            } catch (const VbError &e) {
                if (e.number() != DaoErr::Corrupt)
                    throw;
                problems << QStringLiteral("%1: %2").arg(table, e.description());
            }
        }
    }
    return problems;
}
