// Reading a database file on a thread of its own while the program goes on, and the commit count
// that tells a reader whether the file has changed since.
#include "platform/Dao.h"
#include "platform/VbError.h"

#include "ErrorTesting.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QList<FieldDef> partFields{{"Code", FieldType::Long, 0}, {"Name", FieldType::Text, 40}};

void makeParts(const QString &path, int count)
{
    Database db = Database::Create(path, {TableDef{"Part", partFields}});
    db.BeginTrans();
    for (int code = 1; code <= count; ++code)
        db.Execute("INSERT INTO Part VALUES (?, ?)", {code, QString("部品 %1").arg(code)});
    db.CommitTrans();
}

std::vector<int> codesOf(Database &db)
{
    std::vector<int> codes;
    db.ForEachResult("SELECT Code FROM Part ORDER BY rowid", {}, [&](const std::vector<FieldValue> &row) {
        codes.push_back(row[0].toInt());
        return true;
    });
    return codes;
}

// A commit by another program (a child process, so only while this one holds no lock on the
// file: the child's engine keeps the bookkeeping copied from this process); the engine's result.
int commitElsewhere(const QString &path, const char *sql)
{
    const QByteArray file = path.toUtf8();
    const pid_t child = fork();
    if (child == 0) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        _exit(rc);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BackgroundReading, ReadsTheFileOnAThreadOfItsOwnWhileThisThreadReadsItToo)
{
    const QString path = testTempDir("dao-background") + "parts.db";
    makeParts(path, 3000);
    std::vector<int> read;
    std::thread::id readOn;
    {
        Database here = Database::Open(path, Database::Mode::Shared);
        BackgroundReading reading(path, [&](Database &db) {
            readOn = std::this_thread::get_id();
            read = codesOf(db);
        });
        EXPECT_EQ(here.Scalar("SELECT count(*) FROM Part").toInt(), 3000);
        reading.wait();
    }
    EXPECT_NE(readOn, std::this_thread::get_id());
    ASSERT_EQ(read.size(), 3000u);
    EXPECT_EQ(read.front(), 1);
    EXPECT_EQ(read.back(), 3000);
    // Once it has ended, the file can be held for exclusive use: the reader left no lock.
    EXPECT_NO_THROW(Database::Open(path, Database::Mode::Exclusive));
}

TEST(BackgroundReading, WhatTheOpeningOrTheWorkFailedWithComesBackFromWait)
{
    const QString dir = testTempDir("dao-background-fail");
    makeParts(dir + "parts.db", 3);
    QFile foreign(dir + "foreign.db");
    foreign.open(QIODevice::WriteOnly);
    foreign.write(QByteArray(4096, 'x'));
    foreign.close();
    const struct {
        QString file;
        QString sql;
        int error;
    } cases[] = {
        {"missing.db", "SELECT 1", VbErr::FileNotFound},
        {"foreign.db", "SELECT 1", DaoErr::NotOurDatabase},
        {"parts.db", "SELECT * FROM Missing", DaoErr::TableNotFound},
        {"parts.db", "DELETE FROM Part", DaoErr::ReadOnly},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString() + " on " + c.file.toStdString());
        BackgroundReading reading(dir + c.file, [&](Database &db) { db.Execute(c.sql); });
        EXPECT_EQ(errorNumberOf([&] { reading.wait(); }), c.error);
    }
    EXPECT_EQ(Database::Open(dir + "parts.db", Database::Mode::Shared).Scalar("SELECT count(*) FROM Part").toInt(), 3);
}

// A reading let go before it ends stops there, whichever statement it is running: one that
// would run for hours ends, and so does each one after it.
TEST(BackgroundReading, LetGoItsStatementsStop)
{
    const QString path = testTempDir("dao-background-stop") + "parts.db";
    makeParts(path, 3);
    int statementsEnded = 0;
    std::atomic<bool> started{false};
    {
        BackgroundReading reading(path, [&](Database &db) {
            started = true;
            for (int i = 0; i < 3; ++i) {
                try {
                    db.Scalar("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n");
                } catch (const VbError &) {
                    ++statementsEnded;
                }
            }
        });
        while (!started)
            std::this_thread::yield();
    }
    EXPECT_EQ(statementsEnded, 3);
}

TEST(DaoCommitCount, ChangesWithEveryCommitOfAnyProgramAndWithNothingElse)
{
    const QString path = testTempDir("dao-commit-count") + "parts.db";
    makeParts(path, 3);
    Database db = Database::Open(path, Database::Mode::Shared);
    const uint32_t made = db.CommitCount();
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Part").toInt(), 3);
    EXPECT_EQ(db.CommitCount(), made);
    db.Execute("UPDATE Part SET Name = 'x' WHERE Code = 1");
    const uint32_t ours = db.CommitCount();
    EXPECT_NE(ours, made);
    ASSERT_EQ(commitElsewhere(path, "UPDATE Part SET Name = 'y' WHERE Code = 2"), SQLITE_OK);
    EXPECT_NE(db.CommitCount(), ours);
}

// The count is read through the engine's own handle of the file: the exclusive hold stays.
TEST(DaoCommitCount, ReadingItKeepsTheFileHeld)
{
    const QString path = testTempDir("dao-commit-count-held") + "parts.db";
    makeParts(path, 3);
    Database held = Database::Open(path, Database::Mode::Exclusive);
    held.CommitCount();
    EXPECT_FALSE(anotherProcessCanReadDatabase(path));
}

} // namespace
