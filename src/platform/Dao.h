#pragma once
// The database layer of the masters and of the working databases of estimates: SQLite files
// reached through a small object model that behaves like the desktop database engine the
// program was designed around (databases, table definitions, dynaset record sets).
//
// - Every value from outside travels as a bound parameter; SQL texts are the program's own.
// - SQL texts may use [bracketed] identifiers, "double-quoted" string literals, a trailing ";"
//   and LIKE patterns with the wildcards * ? # [..] [!..] (compared without regard to case).
// - A record set is a dynaset: the membership and order of its rows are fixed when it opens
//   (a key set of row ids); rows added through it or a clone are appended, deleted rows are
//   skipped, edited rows keep their place.
// - Currency fields hold exact ten-thousandths (INTEGER); Null stays distinct from "" and 0;
//   a text longer than its field's size is refused with error 3163.
//
// Errors are VbError numbers (DaoErr below): missing file 53, missing folder 76, file in use
// or no permission 70, disk full 61, I/O 57, out of memory 7, a file that is no database of
// this program 3343, a damaged database 3049, plus the engine's own numbers for misuse.
#include "platform/Currency.h"

#include <QDateTime>
#include <QAnyStringView>
#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace DaoErr {
inline constexpr int TypeMismatch = 13;
inline constexpr int ObjectNotSet = 91;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int InvalidArgument = 3001;
inline constexpr int TableExists = 3010;
inline constexpr int UpdateWithoutEdit = 3020;
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int ReadOnly = 3027;
inline constexpr int Corrupt = 3049;                 // the file is damaged
inline constexpr int TooFewParameters = 3061;        // unknown field name in a query
inline constexpr int SyntaxError = 3075;
inline constexpr int TableNotFound = 3078;
inline constexpr int TextAfterStatement = 3142;
inline constexpr int FieldTooLong = 3163;
inline constexpr int RecordDeleted = 3167;
inline constexpr int FieldDefinedTwice = 3191;
inline constexpr int DatabaseExists = 3204;
inline constexpr int ItemNotFound = 3265;            // no field of that name
inline constexpr int NotOurDatabase = 3343;          // not a database of this program
inline constexpr int NoTransaction = 3034;
inline constexpr int InvalidBookmark = 3159;
inline constexpr int DuplicateValue = 3022;
}

// One value of a field, or Null. Integers of every width, Single and Double, Currency, texts
// and dates keep their kind; conversions follow the program's run-time rules (whole numbers
// round half to even, Null read as a number or text is error 94, an unreadable text 13).
class FieldValue {
public:
    enum class Kind : uint8_t { Null, Integer, Double, Currency, Text, Date };

    FieldValue() = default;
    template <std::integral T>
    FieldValue(T v) : m_v(std::is_same_v<T, bool> ? int64_t(v ? -1 : 0) : int64_t(v)) {}
    template <std::floating_point T>
    FieldValue(T v) : m_v(double(v)) {}
    FieldValue(Currency v) : m_v(v) {}
    FieldValue(const QString &v) : m_v(v) {}
    FieldValue(QString &&v) : m_v(std::move(v)) {}
    FieldValue(const char *utf8) : m_v(QString::fromUtf8(utf8)) {}
    FieldValue(const QDateTime &v) : m_v(v) {}
    static FieldValue null() { return {}; }

    Kind kind() const { return Kind(m_v.index()); }
    bool isNull() const { return m_v.index() == 0; }

    int64_t toInt64() const;
    int toInt() const;                 // throws VbError(6) outside 32 bits
    double toDouble() const;
    Currency toCurrency() const;
    bool toBool() const;               // non-zero is true
    QString toString() const;          // numbers as the program shows them ("1.5", "-3")
    QDateTime toDateTime() const;

    // Same kind and same value (Null equals Null); 1 and 1.0 differ.
    bool operator==(const FieldValue &o) const { return m_v == o.m_v; }

private:
    std::variant<std::monostate, int64_t, double, Currency, QString, QDateTime> m_v;
    friend struct FieldValueAccess;   // the database layer reads and stores the held value directly
};

using Params = std::vector<FieldValue>;

// The types a field can be created with.
enum class FieldType : uint8_t { Boolean, Byte, Integer, Long, Currency, Single, Double, Date, Text, Memo };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    // Characters a Text field holds; 0 = the default size (DefaultTextSize).
    int size = 0;
    static constexpr int DefaultTextSize = 255;
    int textCapacity() const { return size > 0 ? size : DefaultTextSize; }
    bool operator==(const FieldDef &) const = default;
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    bool operator==(const TableDef &) const = default;
};

class Recordset;
struct DaoConnection;

// A handle of an open database. Copies share the connection; the connection closes when the
// last handle and the last record set over it are gone.
class Database {
public:
    enum class Mode : uint8_t { Exclusive, Shared, ReadOnly };
    // Who may read a new database file: as the user's file-creation mask allows, or its owner
    // alone (mode 0600, for working files that hold customers' data).
    enum class Readers : uint8_t { AsUmaskAllows, OwnerOnly };
    // What a crash of the program or the machine may cost.
    // Durable: nothing committed; every commit waits until the disk holds it, behind the
    //   engine's rollback journal (the masters, which are the user's data).
    // Scratch: the file itself. Writes never wait for the disk and the journal that rolls a
    //   transaction back lives in memory, so a crash in the middle of a write may leave the file
    //   damaged. Only for private working copies that some other file makes lasting and that
    //   are never read again after a crash (the working databases of open estimates).
    // The kind also sets the page cache: 32 MB for a durable database, the engine's own (2 MB)
    // for a scratch one; a pass over the whole file holds the engine's own (OnePassCache).
    enum class Durability : uint8_t { Durable, Scratch };

    Database() = default;

    // Creates a new database file with the given tables (fails with 3204 when the file exists)
    // and returns it open for exclusive use. The file appears complete or not at all.
    static Database Create(const QString &path, const QList<TableDef> &tables, Readers readers = Readers::AsUmaskAllows,
                           Durability durability = Durability::Durable);
    // Opens an existing database file. Exclusive use keeps every other program (and every
    // other connection) out for as long as it is open; opening a file this program already
    // has open hands out the same connection, whatever the mode and durability asked for.
    static Database Open(const QString &path, Mode mode = Mode::Exclusive, Durability durability = Durability::Durable);
    // Copies the database into a new, compacted file (3204 when the destination exists).
    static void CompactDatabase(const QString &source, const QString &destination);
    // Compacts the source into a new file beside the destination, checks the copy (sound, and
    // every table holding as many rows as in the source) and puts it in the destination's
    // place by one rename, synced to disk. The destination is never missing or half written:
    // on any failure it stays as it was and the new file is removed.
    // `whenCompacted`, when given, is called with the compacted copy before it is checked: it is
    // the file the destination will be, on disk already, and may be read alongside the check
    // (BackgroundReading) by a reader that has ended before the destination is opened again.
    static void CompactReplacing(const QString &source, const QString &destination,
                                 const std::function<void(const QString &compactedCopy)> &whenCompacted = {});

    // Checks this open database and, when it is damaged, salvages it: a new file beside it
    // receives every table with the same fields and every row the engine can still read (in
    // row order, only unreadable rows and pages left out); once it is complete and sound it
    // replaces the file by one rename, and this handle holds the new file (opened in the same
    // mode). A file whose header or table definitions cannot be read is left as it is (3343,
    // 3049). Other handles of the same connection keep the old file.
    enum class RepairOutcome : uint8_t { Sound, Salvaged };
    RepairOutcome Repair();
    // Copies the open database, through the engine and the lock this handle holds, into a new
    // file beside the destination, then renames it over the destination (an older copy there
    // is replaced only by a complete one).
    void BackupTo(const QString &destination);
    // Removes what a Repair, BackupTo or CompactReplacing for the file at path that never
    // finished (the process killed, the disk full) left beside it: the new files of the given
    // purposes ("salvage", "backup", "compact") and their journals, nothing else. Only for a
    // caller that knows no such step for that file is under way. Returns how many were removed.
    static int RemoveLeftTemporaries(const QString &path, const QStringList &purposes);

    bool isOpen() const { return bool(m_conn); }
    QString path() const;
    void Close();

    // Runs one statement; returns the number of rows it changed.
    int Execute(const QString &sql, const Params &params = {});
    // The first column of the first row of a query; Null when there is no row.
    FieldValue Scalar(const QString &sql, const Params &params = {});
    Recordset OpenRecordset(const QString &sql, const Params &params = {});
    // Hands each row of "SELECT * FROM <table> ..." to `visit`, in the order a record set over
    // the same query has, as the values of the table's fields: a pass that only reads, without
    // the key set and the fetch of each row that a record set needs to move freely.
    void ForEachRow(const QString &sql, const Params &params,
                    const std::function<void(const std::vector<FieldValue> &)> &visit);
    // Hands each row of any SELECT to `visit`, as its columns' values in the kinds the file
    // stores them, until the rows end or `visit` returns false. `visit` may change the rows
    // already handed over.
    void ForEachResult(const QString &sql, const Params &params,
                       const std::function<bool(const std::vector<FieldValue> &)> &visit);

    // Transactions nest; the outermost commit writes everything at once.
    // The engine rolls the whole transaction back by itself after a full disk, a failed write
    // or a failed commit. Then a CommitTrans closes its level and fails with that failure, a
    // BeginTrans fails with it, and a Rollback only closes its level: no commit or rollback of
    // nothing is ever tried, and transactionDepth() stays the count of levels begun and not
    // closed. A commit that fails otherwise leaves its level open for the caller's Rollback.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int transactionDepth() const;
    // True when the engine has rolled the open transaction back by itself: running the failed
    // statement again cannot bring back what the transaction wrote before it.
    bool transactionEnded() const;

    QStringList tableNames() const;
    bool hasTable(const QString &table) const;
    // The table's fields in their physical order (3078 when there is no such table).
    QList<FieldDef> fields(const QString &table) const;
    void CreateTable(const TableDef &table);
    // Appends a field behind the last one; 3191 when the table has a field of that name.
    void AddField(const QString &table, const FieldDef &field);
    // Renames a field in place; 3265 when it is missing, 3191 when the new name is taken.
    void RenameField(const QString &table, const QString &from, const QString &to);

    // The problems the engine finds in the file; empty when it is sound. The quick check
    // reads every page and row but leaves out the comparison of indexes with their tables.
    // The surface check reads only what shows a file cut short or overwritten at its start:
    // the page count of the header against the file's size, the schema, and the first and
    // last row of each table. It costs a few pages however large the file is.
    enum class Check : uint8_t { Full, Quick, Surface };
    QStringList IntegrityCheck(Check depth = Check::Full);
    // The count of commits the file's header keeps: every commit to the file, by any program,
    // changes it, so a reader that saw the same count saw the same rows.
    uint32_t CommitCount() const;

    bool operator==(const Database &o) const { return m_conn == o.m_conn; }

private:
    explicit Database(std::shared_ptr<DaoConnection> c) : m_conn(std::move(c)) {}
    DaoConnection &conn() const;
    QStringList surfaceProblems();
    std::shared_ptr<DaoConnection> m_conn;
    friend class Recordset;
    friend class TableInserter;
    friend class TableScan;
    friend class BackgroundReading;
    friend class OnePassCache;
};

// A pass that reads each page of a database once (a check, a copy, a compaction, a walk over
// every row) finds nothing in the page cache a second time, while a large cache costs fresh
// memory for every page it fills. While one of these lives, the database's connection holds the
// engine's own page cache (2 MB), whatever its kind chose; afterwards it takes its own size back.
class OnePassCache {
public:
    explicit OnePassCache(const Database &db);
    ~OnePassCache();
    OnePassCache(const OnePassCache &) = delete;
    OnePassCache &operator=(const OnePassCache &) = delete;

private:
    Database m_db;
    int m_kept;
};

// A database file read on a thread of its own while this thread goes on: `work` runs there with
// the file opened for reading only, through a connection of its own that nothing else uses (the
// work must touch nothing this thread uses meanwhile). The file is opened before the constructor
// returns: it may be renamed or removed right after. wait() returns once the work has ended and
// its connection is closed, and throws what the opening or the work failed with; the destructor
// makes the work's statements fail at once, waits and keeps the failure to itself. Until then
// this program must not open the file for exclusive use. Throws std::system_error when no thread
// can start.
class BackgroundReading {
public:
    BackgroundReading(const QString &path, std::function<void(Database &)> work);
    ~BackgroundReading();
    BackgroundReading(const BackgroundReading &) = delete;
    BackgroundReading &operator=(const BackgroundReading &) = delete;

    void wait();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

struct RecordsetCursor;
struct RecordsetKeyList;

// A dynaset over "SELECT * FROM <table> [WHERE ...] [ORDER BY ...]". Copies of the handle
// share one cursor (like object variables); Clone makes a second cursor over the same rows.
class Recordset {
public:
    enum class EditMode : uint8_t { None, Edit, Add };
    using Criterion = std::function<bool(const Recordset &)>;

    Recordset() = default;
    bool isOpen() const { return bool(d); }
    void Close();
    Recordset Clone() const;
    // Opens the same query again: a fresh key set, positioned on its first row.
    void Requery();
    Database database() const;

    bool Bof() const;
    bool Eof() const;
    int RecordCount() const;
    // 0-based place of the current row among the rows that are not deleted; -1 when there is
    // no current row. Setting it moves there (3001 when out of range).
    int AbsolutePosition() const;
    void setAbsolutePosition(int position);
    // The row id of the current row; setting a bookmark of this set or of a clone moves there.
    int64_t Bookmark() const;
    void setBookmark(int64_t bookmark);
    // Bookmark of the row most recently added or changed through this cursor.
    int64_t LastModified() const;

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int rows);

    // The criterion is tested on each row in turn (the set stands on the row while it runs).
    // When no row meets it, NoMatch becomes true and the set returns to where it was.
    void FindFirst(const Criterion &criterion);
    void FindNext(const Criterion &criterion);
    void FindLast(const Criterion &criterion);
    void FindPrevious(const Criterion &criterion);
    bool NoMatch() const;

    int fieldCount() const;
    FieldDef fieldDef(int index) const;
    // Every field of the set in order. The list is shared, not copied: a copy kept by the caller
    // stays the same object for as long as the table's fields do not change.
    const QList<FieldDef> &fieldDefs() const;
    // Index of a field by name, case-insensitive; -1 when there is none.
    int fieldIndex(QAnyStringView name) const;
    bool hasField(QAnyStringView name) const { return fieldIndex(name) >= 0; }
    // The value of a field of the current row (of the edit buffer while editing); 3265 when
    // the set has no such field.
    FieldValue field(QAnyStringView name) const;
    FieldValue field(int index) const;
    FieldValue operator[](QAnyStringView name) const { return field(name); }
    // Sets a field of the row being edited or added (3020 outside Edit/AddNew).
    void setField(QAnyStringView name, const FieldValue &value);
    void setField(int index, const FieldValue &value);

    EditMode editMode() const;
    void Edit();
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();

    // A number that changes whenever any row or table of the database changes: a view showing
    // the set compares it to know when to read its rows again.
    uint64_t changeStamp() const;

    // The rows the set lists, deleted marks included, as they stand now; reads nothing.
    // A rollback takes the rows a transaction added out of the file without a statement the set
    // could see, and the engine may give their row ids to new rows later: whoever undoes a write
    // puts back the list kept before it (PutBackKeyList), so that no set lists a row that is gone.
    using KeptKeyList = std::shared_ptr<const RecordsetKeyList>;
    KeptKeyList KeepKeyList() const;
    // Makes the list this set shares with its clones the one kept; reads nothing. The cursor stays
    // on its row when the list holds it, else it stands on the last row.
    void PutBackKeyList(const KeptKeyList &kept);

private:
    RecordsetCursor &cur() const;
    std::shared_ptr<RecordsetCursor> d;
    friend class Database;
};

// --- SQL helpers -----------------------------------------------------------------------------

// The program's SQL text as SQLite reads it: [a b] → "a b", "text" → 'text', trailing ";"
// and blanks removed. A second statement after the first is refused (3142).
QString translateJetSql(const QString &sql);
// A text that matches itself alone as a LIKE pattern: the wildcards * ? # [ are bracketed.
QString jetLikeEscape(QStringView text);
// The LIKE rule itself: * any run, ? one character, # one digit, [abc] [a-z] [!x] a class;
// letters compare without regard to case.
bool jetLikeMatch(QStringView value, QStringView pattern);

// --- bulk passes -------------------------------------------------------------------------------

struct TableInserterState;
struct TableScanState;

// Rows added to one table through one prepared statement, each value bound straight to its
// field: the bulk path of a reader that fills a new database with many rows, without the value
// objects and the key set of a record set. Values are checked as Recordset::setField checks
// them (a number outside its field's range is error 6, a text longer than its field 3163). A
// field keeps the value last set for the rows that follow; a field never set is Null. Record
// sets opened before over the table do not list the rows added.
// A statement may take several rows at once (rowsPerStatement): a long run of rows then costs the
// engine one statement for that many, each row of the statement keeping its own values set; the
// rows set since the last statement go in at Finish(), which such a pass calls before it ends.
class TableInserter {
public:
    TableInserter(const Database &db, const QString &table, int rowsPerStatement = 1);
    ~TableInserter();
    TableInserter(const TableInserter &) = delete;
    TableInserter &operator=(const TableInserter &) = delete;

    void setNull(int field);
    // Any value, converted to the field's kind as Recordset::setField converts it.
    void setValue(int field, const FieldValue &value);
    void setInteger(int field, int64_t value);
    void setCurrency(int field, Currency value);
    void setText(int field, QStringView value);
    // A text given as the UTF-8 bytes the engine stores, bound as they are: a reader whose texts
    // need no conversion (ASCII) spares converting them twice.
    void setUtf8(int field, QByteArrayView utf8);
    // Stores one row of the values set (with several rows a statement, once the statement has
    // all its rows).
    void Insert();
    // The rows set and not yet stored; the values set next are those of row pendingRows() of
    // the statement.
    int pendingRows() const;
    // Stores the rows set and not yet stored.
    void Finish();

private:
    std::unique_ptr<TableInserterState> d;
};

// One forward pass over "SELECT * FROM <table> ...", each field of the current row read by its
// kind without value objects: the bulk path of a writer that reads every row once. Null reads
// as 0 or as an empty text; a number stored otherwise than its field's kind converts as record
// sets convert it. Fields listed as unread keep their places but read as Null: the engine does
// not decode what a writer throws away.
class TableScan {
public:
    TableScan(const Database &db, const QString &sql, const Params &params = {}, const QList<int> &unread = {});
    ~TableScan();
    TableScan(const TableScan &) = delete;
    TableScan &operator=(const TableScan &) = delete;

    // Moves to the next row (the first at the first call); false when there is none.
    bool Next();
    // Instead of Next(): calls each() once for every row, the row readable meanwhile through the
    // accessors below. Each row's values come over in one call of the engine rather than one a
    // field; what each() throws ends the pass and is thrown again here.
    void ForEachRow(const std::function<void()> &each);
    bool isNull(int field) const;
    int64_t integer(int field) const;
    Currency currency(int field) const;
    // The text of the field into `into`, whose storage is reused from row to row.
    void text(int field, QString &into) const;
    // The text of the field as the UTF-8 bytes the engine stores, without a conversion; valid
    // until the scan moves to the next row.
    QByteArrayView utf8(int field) const;

private:
    std::unique_ptr<TableScanState> d;
};
