#pragma once
// What the files of the database layer (Dao*.cpp) share beyond Dao.h: the helpers one of them
// defines for the others (each group names its file), the layout of a table as the layer reads
// it, and the connection to one file with its cached statements. No file outside the layer
// includes it.
#include "platform/Dao.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

#include <sqlite3.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace dao_detail {

// DaoValues.cpp: the error of the layer; whole numbers and conversions.
[[noreturn]] void fail(int number, const QString &description = {});
int64_t roundHalfEven(double d);
int64_t checkedRange(int64_t v, int64_t lo, int64_t hi);
int characterCount(const QString &s);

// DaoLike.cpp: the LIKE of the program's queries (folded also serves the lookup of field names).
inline QChar folded(QChar c)
{
    if (c.unicode() < 0x80)
        return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
    return c.toCaseFolded();
}
void sqlLike(sqlite3_context *ctx, int argc, sqlite3_value **argv);

// DaoSqlText.cpp
QString quoteIdentifier(QStringView name);
void appendQuotedIdentifier(QString &to, QStringView name);
QString maskQuoted(const QString &sql);

// DaoFieldTypes.cpp: field types in the file; values stored, read and bound.
QString declaredType(const FieldDef &f);
FieldDef fieldFromDeclaration(const QString &name, const QString &declared);
// The field as the file describes it once made with declaredType(f): what
// fieldFromDeclaration(f.name, declaredType(f)) reads back, without writing and reading the text.
FieldDef storedField(const FieldDef &f);
FieldValue coerce(const FieldDef &f, const FieldValue &v);
void storeCoerced(const FieldDef &f, const FieldValue &v, FieldValue &slot);
QString sqliteText(sqlite3_stmt *s, int col);
FieldValue readColumn(sqlite3_stmt *s, int col, FieldType type);
FieldValue readAny(sqlite3_stmt *s, int col);
void bindValue(sqlite3_stmt *s, int index, const FieldValue &v);

// DaoConnection.cpp: error numbers from the engine; statements of their own.
int errorNumber(int rc, const QString &message);
[[noreturn]] void failSqlite(sqlite3 *db, int rc);
// Fails with the engine's failure that ended the open transaction of db by itself (a full disk,
// a failed write), as failSqlite reported it.
[[noreturn]] void failEndedTransaction(sqlite3 *db);
using OwnStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;
// A statement of its own, its parameters left for the caller to bind.
OwnStatement prepareOwnStatement(sqlite3 *db, const QByteArray &text);
// A statement of its own with all of its parameters bound (3061 when their count differs).
OwnStatement prepareOwnStatement(sqlite3 *db, const QByteArray &text, const Params &params);

// Lookup of field names without regard to case, without building folded copies.
class FieldLookup {
public:
    void build(const QList<FieldDef> &fields)
    {
        m_names.clear();
        for (const FieldDef &f : fields)
            m_names.push_back(f.name);
        size_t size = 8;
        while (size < 2 * m_names.size())
            size *= 2;
        m_slots.assign(size, Slot{});
        for (int i = 0; i < int(m_names.size()); ++i) {
            const size_t h = hashOf(m_names[i]);
            size_t at = h & (size - 1);
            while (m_slots[at].index >= 0)
                at = (at + 1) & (size - 1);
            m_slots[at] = Slot{h, i};
        }
        m_recent.assign(RecentSize, Recent{});
        m_recentCount = 0;
    }
    int find(QAnyStringView name) const
    {
        // Bulk work names the same fields again and again through the same texts (literals, a
        // list of names): a text met before at the same address, still spelled exactly like the
        // field it found, finds it again without hashing its characters. The texts met are
        // kept by address in a small open table, emptied when it fills up.
        const size_t mask = RecentSize - 1;
        size_t at = recentPlace(name.data());
        for (; m_recent[at].text; at = (at + 1) & mask) {
            Recent &recent = m_recent[at];
            if (recent.text == name.data() && recent.size == name.size()) {
                if (spelledAs(name, recent.spelling))
                    return recent.index;
                // Another text now lives at that address.
                const int index = lookUp(name);
                if (index >= 0)
                    recent = remembered(name, index);
                return index;
            }
        }
        const int index = lookUp(name);
        if (index < 0)
            return index;
        if (2 * ++m_recentCount > RecentSize) {
            m_recent.assign(RecentSize, Recent{});
            m_recentCount = 1;
            at = recentPlace(name.data());
        }
        m_recent[at] = remembered(name, index);
        return index;
    }

private:
    int lookUp(QAnyStringView name) const
    {
        const size_t mask = m_slots.size() - 1;
        const size_t h = hashOf(name);
        for (size_t at = h & mask; m_slots[at].index >= 0; at = (at + 1) & mask) {
            const Slot &slot = m_slots[at];
            if (slot.hash == h && sameName(name, m_names[slot.index]))
                return slot.index;
        }
        return -1;
    }

    struct Slot {
        size_t hash = 0;
        int index = -1;
    };
    struct Recent {
        const void *text = nullptr;
        const QChar *spelling = nullptr;   // the characters of the field's name
        qsizetype size = -1;               // of the text and of the name; -1: never met again
        int index = -1;
    };
    // A text that names the field: it is found again by its address while it is written exactly
    // like the name.
    Recent remembered(QAnyStringView name, int index) const
    {
        const QString &spelling = m_names[size_t(index)];
        return Recent{name.data(), spelling.constData(), name.size() == spelling.size() ? name.size() : -1, index};
    }
    static constexpr int RecentBits = 8;
    static constexpr size_t RecentSize = size_t(1) << RecentBits;
    static size_t recentPlace(const void *text)
    {
        return size_t((uint64_t(quintptr(text)) >> 3) * 0x9E3779B97F4A7C15ull >> (64 - RecentBits));
    }
    // The name written exactly as the characters of a field's name of its length (case
    // included); ASCII alone in 8-bit texts.
    static bool spelledAs(QAnyStringView name, const QChar *spelling)
    {
        return name.visit([&](auto view) {
            if constexpr (std::is_same_v<decltype(view), QStringView>) {
                return sameUnits(view.constData(), spelling, view.size());
            } else {
                for (qsizetype i = 0; i < view.size(); ++i) {
                    const uchar c = uchar(view.data()[i]);
                    if (c >= 0x80 || spelling[i].unicode() != c)
                        return false;
                }
                return true;
            }
        });
    }
    // Equal characters, compared four at a time (names are short: a call would cost more).
    static bool sameUnits(const QChar *a, const QChar *b, qsizetype n)
    {
        qsizetype i = 0;
        for (; i + 4 <= n; i += 4) {
            uint64_t x, y;
            std::memcpy(&x, a + i, sizeof x);
            std::memcpy(&y, b + i, sizeof y);
            if (x != y)
                return false;
        }
        for (; i < n; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    static bool sameName(QAnyStringView name, const QString &stored)
    {
        return name.visit([&](auto view) {
            using View = decltype(view);
            // Callers mostly spell the name as the table does: compare exactly first.
            if constexpr (std::is_same_v<View, QStringView>) {
                if (view.size() == stored.size() && sameUnits(view.constData(), stored.constData(), view.size()))
                    return true;
                return view.compare(QStringView(stored), Qt::CaseInsensitive) == 0;
            } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
                return QStringView(stored) == view || QStringView(stored).compare(view, Qt::CaseInsensitive) == 0;
            } else {
                return QAnyStringView::compare(view, stored, Qt::CaseInsensitive) == 0;
            }
        });
    }
    // The length and four characters (folded) of the name, mixed: a lookup runs for every field
    // of every row that bulk work stores by name, and the names of one table that agree in
    // length mostly differ at their start, middle or end ("Tanka0" … "Tanka9").
    template <class CharAt>
    static size_t mix(qsizetype n, CharAt &&at)
    {
        if (n == 0)
            return 0;
        const auto f = [&](qsizetype i) { return uint64_t(folded(at(i)).unicode()); };
        constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
        uint64_t h = (f(n - 1) | f(0) << 16 | f(n / 2) << 32 | f(n < 2 ? 0 : n - 2) << 48) ^ uint64_t(n);
        h *= k;
        h = (h ^ (h >> 32)) * k;   // every character reaches the low bits that pick the slot
        return size_t(h ^ (h >> 29));
    }
    static size_t hashOf(QAnyStringView name)
    {
        return name.visit([](auto view) -> size_t {
            using View = decltype(view);
            if constexpr (std::is_same_v<View, QStringView>) {
                return mix(view.size(), [view](qsizetype i) { return view[i]; });
            } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
                return mix(view.size(), [view](qsizetype i) { return QChar(uchar(view.data()[i])); });
            } else {
                const bool ascii = std::all_of(view.begin(), view.end(), [](auto c) { return uchar(c) < 0x80; });
                if (ascii)
                    return mix(view.size(), [view](qsizetype i) { return QChar(uchar(view.data()[i])); });
                const QString text = QString::fromUtf8(view.data(), view.size());
                return mix(text.size(), [&text](qsizetype i) { return text[i]; });
            }
        });
    }
    std::vector<QString> m_names;
    std::vector<Slot> m_slots;
    mutable std::vector<Recent> m_recent;
    mutable size_t m_recentCount = 0;
};

struct TableInfo {
    QString name;
    QByteArray nameUtf8;
    QString quoted;
    QString fetchSql;     // one row by its row id
    QByteArray fetchKey;
    QList<FieldDef> fields;
    QStringList quotedFields;
    FieldLookup lookup;
};

} // namespace dao_detail

// The connection to one file (DaoConnection.cpp), shared by every Database handle and record
// set over it.
struct DaoConnection {
    sqlite3 *db = nullptr;
    QString path;
    // The file the connection reads; a file put in its place later is another database.
    dev_t device = 0;
    ino_t inode = 0;
    Database::Mode mode = Database::Mode::Exclusive;
    Database::Durability durability = Database::Durability::Durable;
    // Transactions the program has begun and not yet committed or rolled back.
    int txDepth = 0;
    // True when the engine has rolled back the open transaction by itself, as it does after a
    // full disk, a failed write or a failed commit: the program's levels are still to be closed,
    // but there is nothing left to commit or roll back.
    bool transactionEnded() const { return txDepth > 0 && sqlite3_get_autocommit(db) != 0; }
    // Bumped by every change, so that a cursor knows when its copy of a row is stale.
    uint64_t dataStamp = 0;
    // Bumped by every change of the tables' layout: statements made for an older layout are
    // not used again.
    uint32_t schemaVersion = 0;
    QHash<QByteArray, sqlite3_stmt *> statements;
    // The values a record set's store statement holds bound from its last use (a reset keeps
    // them), so that the next store binds only what differs; the statements live as long as the
    // connection, and only the record set's stores bind them.
    std::unordered_map<sqlite3_stmt *, std::vector<FieldValue>> storeBindings;
    QHash<QString, std::shared_ptr<const dao_detail::TableInfo>> tables;
    // The row pass under way on this connection, which the row sink function hands each row.
    struct ScanSink *scanSink = nullptr;
    // In the list of the program's connections (Database::Open), which only the thread that
    // opens databases touches; a background reading's own connection is not.
    bool listed = false;

    ~DaoConnection();
    sqlite3_stmt *prepare(const QByteArray &key, const QString &sql);
    sqlite3_stmt *prepare(const QString &sql) { return prepare(sql.toUtf8(), sql); }
    // A statement of the program's own SQL text (translateJetSql), kept under that text: a text
    // run again is not translated again.
    sqlite3_stmt *prepareProgramSql(const QString &programSql);
    void exec(const char *sql);
    std::shared_ptr<const dao_detail::TableInfo> table(const QString &name);
    // Keeps the description of a table whose stored name and fields are known without asking
    // the file (a database this program has just made); table() then answers from it.
    std::shared_ptr<const dao_detail::TableInfo> describe(const QString &storedName, QList<FieldDef> fields);
    void schemaChanged()
    {
        tables.clear();
        ++dataStamp;
        ++schemaVersion;
    }
};

namespace dao_detail {

// DaoConnection.cpp
QHash<QString, std::weak_ptr<DaoConnection>> &openConnections();

// One use of a cached statement: bound, stepped, then reset for the next user.
class StatementUse {
public:
    // Rebound: every parameter is bound again at each use (the row fetch and the stores of a
    // record set), so clearing the old values after the use is wasted work on bulk runs.
    enum class Bindings : uint8_t { Clear, Rebound };
    StatementUse(DaoConnection &c, sqlite3_stmt *s, Bindings bindings = Bindings::Clear)
        : m_conn(c), m_stmt(s), m_bindings(bindings)
    {
    }
    ~StatementUse()
    {
        sqlite3_reset(m_stmt);
        if (m_bindings == Bindings::Clear)
            sqlite3_clear_bindings(m_stmt);
    }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;

    void bind(const Params &params)
    {
        if (int(params.size()) != sqlite3_bind_parameter_count(m_stmt))
            fail(DaoErr::TooFewParameters,
                 QStringLiteral("%1 values for %2 parameters").arg(params.size()).arg(sqlite3_bind_parameter_count(m_stmt)));
        for (size_t i = 0; i < params.size(); ++i)
            bindValue(m_stmt, int(i) + 1, params[i]);
    }
    // True while a row is available.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            failSqlite(m_conn.db, rc);
        return false;
    }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    DaoConnection &m_conn;
    sqlite3_stmt *m_stmt;
    Bindings m_bindings;
};

// DaoRecordset.cpp
// "SELECT * FROM <table> <tail>" of a record set, split; the tail orders rows that sort alike
// in the order in which they were stored.
struct SelectAll {
    QString table;
    QString tail;
};

SelectAll parseSelectAll(const QString &sql);

} // namespace dao_detail

namespace dao_detail {
// The SQL function through which a row pass receives each row's values in one call
// (TableScan::ForEachRow); registered on every connection with the connection as its data.
constexpr const char *RowSinkFunction = "dao_row_sink";
void rowSink(sqlite3_context *context, int count, sqlite3_value **values);
} // namespace dao_detail
