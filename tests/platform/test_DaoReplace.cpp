// Putting a new database file in the place of another: the compacted copy, the online copy and
// the salvage of a damaged file. The old file stays whole until the new one is complete.
#include "platform/Dao.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"

#include "ErrorTesting.h"
#include "FileFaults.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Three fields, one of each kind the compaction copies: a long, a text of at most 40 characters
// and a currency amount.
const QList<FieldDef> partFields{{"Code", FieldType::Long, 0}, {"Name", FieldType::Text, 40}, {"Price", FieldType::Currency, 0}};

// A database of `count` parts with the rows of the first `deleted` codes gone again.
void makeParts(const QString &path, int count, int deleted = 0)
{
    Database db = Database::Create(path, {TableDef{"Part", partFields}});
    db.BeginTrans();
    for (int code = 1; code <= count; ++code)
        db.Execute("INSERT INTO Part VALUES (?, ?, ?)", {code, QString("部品 %1 ").arg(code).repeated(3), Currency::fromUnits(code)});
    db.CommitTrans();
    // The rows are deleted after the insert has committed, so the file first grows to hold all of
    // them. With `deleted` at 0 the statement matches no row, since the codes start at 1; with 400
    // and 300 the rows left are codes 301 to 400.
    db.Execute("DELETE FROM Part WHERE Code <= ?", {deleted});
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // A file that can't be opened gives an empty array, so two missing files compare equal.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int64_t rowsOf(const QString &path)
{
    // The database is a temporary here, so it is destroyed when the statement ends and holds
    // nothing open for the checks that follow.
    return Database::Open(path, Database::Mode::Shared).Scalar("SELECT count(*) FROM Part").toInt64();
}

TEST(DaoReplace, ACompactedCopyReplacesTheDestinationWhole)
{
    const QString dir = testTempDir("dao-replace-compact");
    makeParts(dir + "source.db", 400, 300);
    makeParts(dir + "target.db", 5);
    Database::CompactReplacing(dir + "source.db", dir + "target.db");
    EXPECT_EQ(rowsOf(dir + "target.db"), 100);
    EXPECT_LT(QFileInfo(dir + "target.db").size(), QFileInfo(dir + "source.db").size());
    // The hidden flag counts dot-files too, so two entries means no temporary copy or side file is
    // left beside source and target.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // A missing destination is made; a missing folder or source is an error.
    Database::CompactReplacing(dir + "source.db", dir + "new.db");
    EXPECT_EQ(rowsOf(dir + "new.db"), 100);
    EXPECT_EQ(errorNumberOf([&] { Database::CompactReplacing(dir + "source.db", dir + "none/x.db"); }), VbErr::PathNotFound);
    EXPECT_EQ(errorNumberOf([&] { Database::CompactReplacing(dir + "none.db", dir + "target.db"); }), VbErr::FileNotFound);
}

// The caller may read the compacted copy while it is checked: it is complete and is the file the
// destination becomes, whose commit count the reader saw.
TEST(DaoReplace, TheCompactedCopyCanBeReadAlongsideItsCheckAndBecomesTheDestination)
{
    const QString dir = testTempDir("dao-replace-alongside");
    makeParts(dir + "source.db", 400, 300);
    makeParts(dir + "target.db", 5);
    QStringList copies;
    std::vector<int> read;
    uint32_t commitsRead = 0;
    // Held in an optional because the reading is built inside the callback but must outlive it: it
    // is waited for only after CompactReplacing has returned.
    std::optional<BackgroundReading> reading;
    Database::CompactReplacing(dir + "source.db", dir + "target.db", [&](const QString &copy) {
        copies << copy;
        reading.emplace(copy, [&](Database &db) {
            commitsRead = db.CommitCount();
            db.ForEachResult("SELECT Code FROM Part", {}, [&](const std::vector<FieldValue> &row) {
                read.push_back(row[0].toInt());
                return true;
            });
        });
    });
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(QFileInfo(copies[0]).absolutePath(), QFileInfo(dir + "target.db").absolutePath());
    reading->wait();
    ASSERT_EQ(read.size(), 100u);
    EXPECT_EQ(read.front(), 301);
    EXPECT_EQ(read.back(), 400);
    // The copy's own name is gone once the call returns, yet the reading opened on it still ends
    // with all 100 rows.
    EXPECT_FALSE(QFileInfo::exists(copies[0]));
    Database target = Database::Open(dir + "target.db", Database::Mode::Exclusive);
    EXPECT_EQ(target.CommitCount(), commitsRead);
    EXPECT_EQ(target.Scalar("SELECT count(*) FROM Part").toInt(), 100);
}

TEST(DaoReplace, AFailedCompactionLeavesTheDestinationAndNoTemporaryFile)
{
    const QString dir = testTempDir("dao-replace-full");
    makeParts(dir + "source.db", 3000);
    makeParts(dir + "target.db", 5);
    const QByteArray target = bytesOf(dir + "target.db");
    int error = 0;
    {
        // The limit applies only inside this block, so the later reads and the folder listing run
        // without it; the 3000 rows make a copy larger than the limit, so the compaction fails
        // partway.
        FileSizeLimit full(32768);
        error = errorNumberOf([&] { Database::CompactReplacing(dir + "source.db", dir + "target.db"); });
    }
    // Either error number is accepted, since the failed write may be reported as a full disk or as
    // an input/output failure.
    EXPECT_TRUE(error == VbErr::DiskFull || error == VbErr::DeviceIo) << error;
    EXPECT_EQ(bytesOf(dir + "target.db"), target);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({"source.db", "target.db"}));
}

TEST(DaoReplace, TheOnlineCopyReplacesAnOlderCopyAndKeepsTheSourceHeld)
{
    const QString dir = testTempDir("dao-replace-backup");
    makeParts(dir + "source.db", 50);
    // Five bytes that are no database stand where the copy goes, so the online copy has to replace
    // a file it can't open as one.
    QFile older(dir + "copy.db");
    older.open(QIODevice::WriteOnly);
    older.write("older");
    older.close();
    Database held = Database::Open(dir + "source.db");
    held.BackupTo(dir + "copy.db");
    EXPECT_EQ(held.Scalar("SELECT count(*) FROM Part").toInt64(), 50);   // still open and usable
    held.Close();
    EXPECT_EQ(rowsOf(dir + "copy.db"), 50);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({"copy.db", "source.db"}));
}

TEST(DaoReplace, ASoundFileIsNotWrittenByTheRepair)
{
    const QString dir = testTempDir("dao-replace-sound");
    makeParts(dir + "parts.db", 20);
    // Compared byte for byte, so even a rewritten header would fail the test.
    const QByteArray before = bytesOf(dir + "parts.db");
    Database db = Database::Open(dir + "parts.db");
    EXPECT_EQ(db.Repair(), Database::RepairOutcome::Sound);
    db.Close();
    EXPECT_EQ(bytesOf(dir + "parts.db"), before);
}

TEST(DaoReplace, ADamagedFileIsSalvagedIntoASoundOneWithTheReadableRows)
{
    const QString dir = testTempDir("dao-replace-salvage");
    makeParts(dir + "parts.db", 3000);
    {
        QFile f(dir + "parts.db");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The offset is half the file size rounded down to a multiple of 4096: a file of 300000
        // bytes gives 150000 / 4096 = 36, times 4096 = 147456, so a whole 4096-byte block in the
        // middle is overwritten.
        f.seek(f.size() / 2 / 4096 * 4096);
        f.write(QByteArray(4096, '\x7f'));
    }
    Database db = Database::Open(dir + "parts.db");
    EXPECT_EQ(db.Repair(), Database::RepairOutcome::Salvaged);
    EXPECT_TRUE(db.IntegrityCheck().isEmpty());
    const int64_t kept = db.Scalar("SELECT count(*) FROM Part").toInt64();
    // Some rows are lost with the overwritten block, but most of the 3000 survive.
    EXPECT_GT(kept, 2900);
    EXPECT_LT(kept, 3000);
    EXPECT_EQ(db.Scalar("SELECT max(Code) FROM Part").toInt64(), 3000);   // the rows behind the damage too
    // The salvaged table keeps the declared kinds and sizes of its fields, not only their names.
    EXPECT_EQ(db.fields("Part"), partFields);
    db.Close();
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({"parts.db"}));
}

TEST(MsgBoxText, ACrLfPairIsOneLineBreakAsACrAloneIs)
{
    const struct {
        QString prompt, shown;
    } cases[] = {
        {"a\r\nb", "a\nb"},
        {"a\rb", "a\nb"},
        {"a\r\n\r\n\r\nb\r\n\r\nc", "a\n\n\nb\n\nc"},
        {"a\r\r\nb", "a\n\nb"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MsgBoxShownText(c.prompt), c.shown) << c.prompt.toStdString();
}

} // namespace
