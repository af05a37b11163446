#pragma once
// A working database whose engine refuses every read, as after a write the disk refused: a
// write into the page of the table's last row fails past the file-size limit, the engine cannot
// put that page back either, and reads nothing more until room is freed.
#include "FileFaults.h"

#include "platform/Dao.h"
#include "platform/VbError.h"

#include <optional>

#include <sqlite3.h>

class ReadsRefused {
public:
    // Fails the write and holds the limit; true when the engine then refuses a read.
    bool arm(Database db, const QString &table)
    {
        const int64_t pageSize = db.Scalar(QStringLiteral("PRAGMA page_size")).toInt64();
        const int64_t lastLeaf = db.Scalar(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype "
                                                          "IN ('leaf', 'overflow') ORDER BY path DESC LIMIT 1"),
                                           {FieldValue(table)})
                                     .toInt64();
        m_limit.emplace(rlim_t((lastLeaf - 1) * pageSize));
        const QString lastRow = QStringLiteral(" WHERE rowid = (SELECT MAX(rowid) FROM %1)").arg(table);
        if (succeeds([&] { db.Execute(QStringLiteral("UPDATE %1 SET rowid = rowid").arg(table) + lastRow); }))
            return false;
        return !succeeds([&] { db.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)); });
    }
    // Room is freed: the engine reads again, and the refused write is undone.
    void lift() { m_limit.reset(); }
    // Opens the database again with its journal kept in memory, as the program keeps a working
    // database's. A master keeps its journal on disk, and the engine puts a refused write back
    // from it; kept in memory, a refused write leaves the engine refusing reads as above.
    static void keepJournalInMemory(Database &db)
    {
        const QString path = db.path();
        db.Close();
        db = Database::Open(path, Database::Mode::Exclusive, Database::Durability::Scratch);
    }
    // A statement that changes no row: as after any write, every record set of the database
    // reads its current row from the file again at its next value.
    static void forgetHeldRows(Database db, const QString &table)
    {
        db.Execute(QStringLiteral("UPDATE %1 SET rowid = rowid WHERE 0").arg(table));
    }

private:
    template <class Statement>
    static bool succeeds(Statement &&statement)
    {
        try {
            statement();
            return true;
        } catch (const VbError &) {
            return false;
        }
    }

    std::optional<FileSizeLimit> m_limit;
};

// From the rollback of the program's transaction on, the engine refuses every statement of the
// connection, reads too, as it does while the disk refuses; until the object goes.
class ReadsRefusedFromTheRollback {
public:
    explicit ReadsRefusedFromTheRollback(sqlite3 *db) : m_db(db) { sqlite3_rollback_hook(m_db, &refuseEveryStatement, m_db); }
    ~ReadsRefusedFromTheRollback()
    {
        sqlite3_rollback_hook(m_db, nullptr, nullptr);
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    ReadsRefusedFromTheRollback(const ReadsRefusedFromTheRollback &) = delete;
    ReadsRefusedFromTheRollback &operator=(const ReadsRefusedFromTheRollback &) = delete;

private:
    static void refuseEveryStatement(void *db)
    {
        sqlite3_progress_handler(static_cast<sqlite3 *>(db), 1, [](void *) { return 1; }, nullptr);
    }
    sqlite3 *m_db;
};
