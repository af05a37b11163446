// Whole runs of the repair tool over real files: what the master and OLD.barx hold afterwards
// and which end box the user sees, for sound, damaged, missing, held and failing masters.
#include "TrimTesting.h"
#include "EngineCache.h"
#include "FileFaults.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QUuid>

#include <sqlite3.h>

#include <csignal>
#include <optional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test gets its own program folder named "trim-run" and a FakeTrimView. The constructor
// writes the settings file naming Buzai.barx in that folder's Standard folder before any master
// exists, so a test that makes no master still finds settings in place.
class TrimRunTest : public ::testing::Test {
protected:
    TrimRunTest() : home("trim-run") { home.nameMaster(home.masterPath()); }

    // A master of `count` rows (every `emptyEvery`th one with an empty field), then `deleted`
    // of them gone.
    void makeSample(int count, int deleted = 0, int emptyEvery = 3)
    {
        // The rows are made in memory first and then written by one makeMaster call inside one
        // transaction. With count 300 and emptyEvery 3, the rows with Codes 3, 6, …, 300 lose
        // their Memo. That gives 100 rows whose Memo is left out of the INSERT, and the tests
        // below read those Memos as Null.
        std::vector<BuzaiRow> rows;
        for (int i = 1; i <= count; ++i) {
            BuzaiRow row = fullRow(4, i);
            // With emptyEvery 1, every row loses its Memo, so the data check has a field to fill
            // in every row.
            if (i % emptyEvery == 0)
                row.remove("Memo");
            rows.push_back(row);
        }
        // makeMaster closes BuzaiDB again, so a second connection can be opened below.
        makeMaster(home.masterPath(), rows);
        // Deleting Codes 1..deleted leaves free pages behind in the file, which gives the
        // compaction something to shrink. With 300 rows and 200 deleted, Codes 201..300 remain.
        if (deleted > 0) {
            Database db = Database::Open(home.masterPath());
            db.Execute("DELETE FROM Buzai WHERE Code <= ?", {deleted});
        }
    }
    // This sets Memo to an empty string in every row, so no row keeps a Null Memo for the check to
    // fill.
    void fillEveryField() { Database::Open(home.masterPath()).Execute("UPDATE Buzai SET Memo = ''"); }
    // The Codes come back as a set, so the comparison ignores row order.
    std::set<int> codesIn(const QString &path)
    {
        std::set<int> codes;
        for (const BuzaiRow &row : readRows(path))
            codes.insert(row["Code"].toInt());
        return codes;
    }
    // OLD.barx is given bytes that are no database at all, so a test can tell from its bytes
    // whether the run replaced it.
    void writeOlderCopy() { writeBytes(home.backupPath(), "an older copy"); }
    // The file is truncated first, so a longer earlier content cannot survive under shorter bytes.
    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
    // Only the files the run is meant to leave: no temporary file of its own.
    QStringList leftInStandard() { return filesIn(home.standPath()); }

    TrimHome home;
    FakeTrimView view;
};

TEST_F(TrimRunTest, ASoundMasterIsCompactedAndFilledAndItsRepairedFileKeptAsOldBarx)
{
    // This leaves 100 rows, Codes 201..300, in a file still as large as the one that held 300
    // rows.
    makeSample(300, 200);
    // The size is taken before the run, for comparison with both files afterwards.
    const qint64 uncompacted = QFileInfo(home.masterPath()).size();
    TrimBoxes boxes;
    EXPECT_EQ(RepairRun(view), TrimOutcome::Completed);
    EXPECT_EQ(boxes.endText(), TrimText::Finished);
    // The last box is the end box, which offers OK alone.
    EXPECT_EQ(boxes.boxes.back().buttons, Vb::OKOnly);
    // The first box is the confirmation, asked with OK and Cancel before anything else happens.
    EXPECT_EQ(boxes.boxes.front().prompt, TrimText::Confirm);
    EXPECT_EQ(boxes.boxes.front().buttons, Vb::OKCancel);
    EXPECT_EQ(boxes.errorBoxes(), 0);

    // The master shrinks because compaction drops the pages that the deleted rows freed.
    EXPECT_LT(QFileInfo(home.masterPath()).size(), uncompacted);
    // OLD.barx has the uncompacted size, so the copy is made from the master before compaction.
    EXPECT_EQ(QFileInfo(home.backupPath()).size(), uncompacted);
    const std::vector<BuzaiRow> master = readRows(home.masterPath());
    const std::vector<BuzaiRow> backup = readRows(home.backupPath());
    ASSERT_EQ(master.size(), 100u);
    ASSERT_EQ(backup.size(), 100u);
    // Code 201 is divisible by 3, so its Memo was left out. The copy still holds the Null that the
    // check later fills in the master.
    EXPECT_TRUE(backup[0]["Memo"].isNull());   // Code 201: the copy is taken before the check
    // In the master, the check has replaced the Null Memo with an empty string.
    EXPECT_EQ(master[0]["Memo"], FieldValue(QString("")));
    // Code 202 had every field filled, so the check changes nothing in it and both files agree.
    EXPECT_EQ(master[1], backup[1]);
    // The listing includes hidden files, so a leftover temporary file or journal would show up
    // here.
    EXPECT_EQ(leftInStandard(), QStringList({"Buzai.barx", "KankyoM.karx", "OLD.barx"}));
    // The main program takes the result as its material master.
    EXPECT_NO_THROW(OpenBuzaiDB(home.masterPath()));
    // This opens through the main program's own opener, which must accept the repaired file and
    // see all 100 rows.
    EXPECT_EQ(BuzaiDB.Scalar("SELECT count(*) FROM Buzai").toInt(), 100);
    BuzaiDB.Close();
}

TEST_F(TrimRunTest, CancelOnTheConfirmationReadsAndTouchesNothing)
{
    // The older copy and the master's bytes are taken first, so that any write by the run would
    // show in the comparisons below.
    makeSample(5);
    writeOlderCopy();
    const QByteArray master = fileBytes(home.masterPath());
    // StandPath is pointed at a folder that does not exist. If it is still this value afterwards,
    // the run never read the settings.
    StandPath = "/not/read/";
    // Cancel is the answer to the OK/Cancel confirmation box.
    TrimBoxes boxes(Vb::Abort, Vb::Cancel);
    EXPECT_EQ(RepairRun(view), TrimOutcome::Cancelled);
    // Only the confirmation was shown: no error box and no end box.
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(StandPath, "/not/read/");
    // The view was never set busy and received no memo, so the run stopped before any work began.
    EXPECT_FALSE(view.busy);
    EXPECT_TRUE(view.memos.isEmpty());
    EXPECT_EQ(fileBytes(home.masterPath()), master);
    EXPECT_EQ(fileBytes(home.backupPath()), "an older copy");
}

TEST_F(TrimRunTest, AMasterThatDoesNotExistLeavesTheOlderCopyAlone)
{
    // No master is made, so the settings name a file that does not exist.
    writeOlderCopy();
    // Ignore answers the single error box, which leads to the not-completed end box rather than
    // ending the run.
    TrimBoxes boxes(Vb::Ignore);
    EXPECT_EQ(RepairRun(view), TrimOutcome::NotCompleted);
    EXPECT_EQ(boxes.errorBoxes(), 1);
    EXPECT_EQ(boxes.endText(), TrimText::NotCompleted);
    // The run does not create a master in place of the missing one.
    EXPECT_FALSE(QFileInfo::exists(home.masterPath()));
    EXPECT_EQ(fileBytes(home.backupPath()), "an older copy");
}

TEST_F(TrimRunTest, ASecondRunReplacesOldBarxWithTheNewlyRepairedFile)
{
    // With 6 rows and emptyEvery 3, Codes 3 and 6 have a Null Memo. Code 3 is at index 2.
    makeSample(6);
    TrimBoxes boxes;
    ASSERT_EQ(RepairRun(view), TrimOutcome::Completed);
    // After the first run, OLD.barx holds the master as it was before the check, so Code 3's Memo
    // is still Null there.
    EXPECT_TRUE(readRows(home.backupPath())[2]["Memo"].isNull());
    // A fresh view is used so that nothing shown in the first run carries into the second.
    FakeTrimView second;
    ASSERT_EQ(RepairRun(second), TrimOutcome::Completed);
    // The second run copies the already filled master, so OLD.barx now has the empty string in
    // Code 3's Memo.
    EXPECT_EQ(readRows(home.backupPath())[2]["Memo"], FieldValue(QString("")));
    EXPECT_EQ(leftInStandard(), QStringList({"Buzai.barx", "KankyoM.karx", "OLD.barx"}));
}

// --- a master held by another process ------------------------------------------------------------

// A child process that holds the file for exclusive use until it is told to let go.
class Holder {
public:
    // The parent blocks in the constructor until the child reports. A 1 means the file is held
    // exclusively; a 0, sent from the catch, means the open failed and makes the EXPECT below
    // fail.
    explicit Holder(const QString &path)
    {
        // toChild carries the release byte to the child. fromChild carries the child's one-byte
        // report to the parent.
        int toChild[2], fromChild[2];
        EXPECT_EQ(pipe(toChild), 0);
        EXPECT_EQ(pipe(fromChild), 0);
        m_pid = fork();
        // The child keeps `held` open while it waits on the release pipe. The read returns when
        // the parent writes a byte or closes its end.
        if (m_pid == 0) {
            char c = 0;
            try {
                // The exclusive open is what makes the run's own open fail while the child lives.
                Database held = Database::Open(path, Database::Mode::Exclusive);
                c = 1;
                (void)!write(fromChild[1], &c, 1);
                (void)!read(toChild[0], &c, 1);
            } catch (...) {
                (void)!write(fromChild[1], &c, 1);
            }
            // `held` goes out of scope before this line, so the file is closed first. _exit then
            // ends the child without running the test process's exit handlers, which the fork
            // copied.
            _exit(0);
        }
        // Only the write end of toChild is kept. release() uses it.
        m_release = toChild[1];
        char c = 0;
        // This blocks until the child has tried the open and sent its report.
        EXPECT_EQ(read(fromChild[0], &c, 1), 1);
        EXPECT_EQ(c, 1);
        // The parent closes the pipe ends it does not use.
        close(toChild[0]);
        close(fromChild[0]);
        close(fromChild[1]);
    }
    ~Holder() { release(); }
    // release() can be called more than once. The destructor calls it too, and after the first
    // call m_pid is 0, so later calls do nothing.
    void release()
    {
        // A value of 0 means released or never forked. A value of -1 means fork failed.
        if (m_pid <= 0)
            return;
        const char c = 0;
        (void)!write(m_release, &c, 1);
        close(m_release);
        // Waiting for the child makes sure its hold on the file is gone before release() returns.
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
    int m_release = -1;
};

TEST_F(TrimRunTest, AMasterHeldElsewhereCompletesOnRetryAfterTheHolderLetGo)
{
    // The answer hook below replaces the default answers of TrimBoxes for this test.
    makeSample(6);
    Holder holder(home.masterPath());
    TrimBoxes boxes;
    std::vector<int> errors;
    boxes.answer = [&](const MsgBoxCall &box) {
        // Boxes that are not Abort/Retry/Ignore, such as the confirmation and the end box, are
        // answered with OK.
        if ((box.buttons & 7) != Vb::AbortRetryIgnore)
            return Vb::OK;
        errors.push_back(box.buttons);
        // The holder lets go before Retry is returned, so the retried open finds the file free.
        holder.release();
        return Vb::Retry;
    };
    EXPECT_EQ(RepairRun(view), TrimOutcome::Completed);
    // The retry succeeds, so exactly one error box was shown.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(boxes.endText(), TrimText::Finished);
    EXPECT_TRUE(QFileInfo::exists(home.backupPath()));
    EXPECT_EQ(readRows(home.masterPath())[2]["Memo"], FieldValue(QString("")));
}

TEST_F(TrimRunTest, AbortOnAMasterHeldElsewhereTouchesNothing)
{
    // The bytes are read before the Holder opens the file exclusively.
    makeSample(6);
    const QByteArray master = fileBytes(home.masterPath());
    Holder holder(home.masterPath());
    TrimBoxes boxes(Vb::Abort);
    // Abort ends the run at once.
    EXPECT_EQ(RepairRun(view), TrimOutcome::Ended);
    ASSERT_EQ(boxes.errorBoxes(), 1);
    // boxes[0] is the confirmation. boxes[1] is the reporter's box for the held master.
    EXPECT_EQ(boxes.boxes[1].buttons & 7, Vb::AbortRetryIgnore);
    // An empty endText means no end box was shown after Abort.
    EXPECT_EQ(boxes.endText(), "");
    // The holder is released before the bytes are compared, because it holds the file exclusively.
    holder.release();
    EXPECT_EQ(fileBytes(home.masterPath()), master);
    // The run stopped before making the copy, so no OLD.barx exists.
    EXPECT_FALSE(QFileInfo::exists(home.backupPath()));
}

// --- damaged masters -------------------------------------------------------------------------------

// The Codes of the rows that a lookup by row number in the file still returns whole.
std::set<int> codesALookupStillReturns(const QString &path, int highestRowId)
{
    // These lookups show which rows survived a damaged page: rows on sound pages still come back,
    // and rows on the broken page do not.
    std::set<int> codes;
    Database db = Database::Open(path, Database::Mode::Shared);
    // The position of the Code column is looked up by name, because rows come back as plain value
    // lists in field order.
    int code = 0;
    while (db.fields("Buzai")[code].name != "Code")
        ++code;
    // Each rowid from 1 to highestRowId is looked up on its own, so a damaged page fails only the
    // lookups that reach it. A VbError from one lookup is swallowed and the loop goes on.
    for (int id = 1; id <= highestRowId; ++id) {
        try {
            db.ForEachRow("SELECT * FROM Buzai WHERE rowid = ?", {id},
                          [&](const std::vector<FieldValue> &row) { codes.insert(row[size_t(code)].toInt()); });
        } catch (const VbError &) {
        }
    }
    return codes;
}

TEST_F(TrimRunTest, ADataPageOverwrittenWithGarbageIsSalvaged)
{
    // 600 rows make a file of many pages, so one page can be spoiled while most rows stay
    // readable.
    makeSample(600);
    // The page count is worked out from 4096-byte pages.
    const qint64 pages = QFileInfo(home.masterPath()).size() / 4096;
    {
        QFile f(home.masterPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The page in the middle of the file is spoiled, away from the header at the start.
        f.seek((pages / 2) * 4096);
        QByteArray garbage(4096, Qt::Uninitialized);
        // A fixed seed of 21 makes the garbage the same on every run.
        QRandomGenerator rng(21);
        for (char &c : garbage)
            c = char(rng.bounded(256));
        f.write(garbage);
    }
    const std::set<int> readable = codesALookupStillReturns(home.masterPath(), 600);
    // Together with the next line, this confirms the spoiled page cost some rows but fewer than
    // 100.
    ASSERT_LT(readable.size(), 600u);
    ASSERT_GT(readable.size(), 500u);

    TrimBoxes boxes;
    EXPECT_EQ(RepairRun(view), TrimOutcome::Completed);
    EXPECT_EQ(boxes.errorBoxes(), 0);
    // The master after the run holds exactly the rows the lookups still returned, no more and no
    // fewer. OLD.barx holds the same.
    EXPECT_EQ(codesIn(home.masterPath()), readable);
    EXPECT_EQ(codesIn(home.backupPath()), readable);
    // IntegrityCheck returns an empty list for a sound file.
    EXPECT_TRUE(Database::Open(home.masterPath(), Database::Mode::Shared).IntegrityCheck().isEmpty());
    EXPECT_EQ(leftInStandard(), QStringList({"Buzai.barx", "KankyoM.karx", "OLD.barx"}));
}

TEST_F(TrimRunTest, AFileThatCannotBeReadAsAMasterIsLeftByteForByte)
{
    // Each case spoils a freshly made master in its own way.
    struct Case {
        const char *what;
        std::function<void(const QString &)> spoil;
    };
    const Case cases[] = {
        {"header page destroyed",
         [](const QString &path) {
             QFile f(path);
             f.open(QIODevice::ReadWrite);
             // This overwrites the first 100 bytes, which is where an SQLite file keeps its
             // header.
             f.write(QByteArray(100, '\x5a'));
         }},
        {"random bytes",
         [](const QString &path) {
             QByteArray bytes(8192, Qt::Uninitialized);
             QRandomGenerator rng(7);
             for (char &c : bytes)
                 c = char(rng.bounded(256));
             // The master is replaced by 8192 random bytes from seed 7.
             writeBytes(path, bytes);
         }},
        {"another program's database",
         [](const QString &path) {
             // The master is removed and replaced by a valid SQLite file whose Buzai table has
             // only a Kubun column.
             QFile::remove(path);
             sqlite3 *db = nullptr;
             sqlite3_open(path.toUtf8().constData(), &db);
             sqlite3_exec(db, "CREATE TABLE Buzai (Kubun INTEGER); INSERT INTO Buzai VALUES (4);", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        makeSample(50);
        c.spoil(home.masterPath());
        writeOlderCopy();
        // The bytes are taken after spoiling, so the check below is that the run left the spoiled
        // file exactly as it found it.
        const QByteArray master = fileBytes(home.masterPath());
        // Ignore is the answer to the one error box, which leads to the not-completed end.
        TrimBoxes boxes(Vb::Ignore);
        FakeTrimView run;
        EXPECT_EQ(RepairRun(run), TrimOutcome::NotCompleted);
        EXPECT_EQ(boxes.errorBoxes(), 1);
        EXPECT_EQ(boxes.endText(), TrimText::NotCompleted);
        EXPECT_EQ(fileBytes(home.masterPath()), master);
        EXPECT_EQ(fileBytes(home.backupPath()), "an older copy");
        EXPECT_EQ(leftInStandard(), QStringList({"Buzai.barx", "KankyoM.karx", "OLD.barx"}));
        QFile::remove(home.masterPath());
    }
}

// --- failures of the later steps -------------------------------------------------------------------

TEST_F(TrimRunTest, AFailedStepLeavesTheMasterAsItWasAndTellsTheRunIsNotComplete)
{
    // Each case gives the step to fail, the VbError it throws, the answer to the box it raises,
    // the outcome expected, and whether OLD.barx should exist afterwards.
    struct Case {
        TrimStep step;
        int error;
        int answer;
        TrimOutcome outcome;
        bool backupWritten;
    };
    const Case cases[] = {
        {TrimStep::Compact, VbErr::DiskFull, Vb::OK, TrimOutcome::Ended, true},   // an OK-only box ends the run
        {TrimStep::Compact, VbErr::DeviceIo, Vb::Ignore, TrimOutcome::NotCompleted, true},
        {TrimStep::Compact, VbErr::DeviceIo, Vb::Abort, TrimOutcome::Ended, true},
        {TrimStep::Backup, VbErr::PermissionDenied, Vb::Ignore, TrimOutcome::Ended, false},   // no copy: stop
        {TrimStep::Open, VbErr::PermissionDenied, Vb::Ignore, TrimOutcome::NotCompleted, true},
        {TrimStep::CheckRow, VbErr::DeviceIo, Vb::Ignore, TrimOutcome::NotCompleted, true},
    };
    for (const Case &c : cases) {
        // Traces name the case in any failure, since the steps repeat across cases.
        SCOPED_TRACE(int(c.step));
        SCOPED_TRACE(c.answer);
        makeSample(30);
        // Only the injected error can then disturb the master.
        fillEveryField();   // the check then writes nothing, wherever it runs
        const QByteArray master = fileBytes(home.masterPath());
        // The hook runs as the run reaches each step and throws the case's error at the chosen
        // one. The scope removes the hook at the end of each loop pass.
        TrimStepHookScope hook([&](TrimStep step) {
            if (step == c.step)
                throw VbError(c.error);
        });
        TrimBoxes boxes(c.answer);
        FakeTrimView run;
        EXPECT_EQ(RepairRun(run), c.outcome);
        // Only the NotCompleted outcome shows an end box. Ended shows none.
        EXPECT_EQ(boxes.endText(), c.outcome == TrimOutcome::NotCompleted ? TrimText::NotCompleted : "");
        // For failures in Compact and Backup, the master must keep its bytes. The later steps are
        // not compared byte for byte.
        if (c.step == TrimStep::Compact || c.step == TrimStep::Backup) {
            EXPECT_EQ(fileBytes(home.masterPath()), master);
        }
        EXPECT_EQ(QFileInfo::exists(home.backupPath()), c.backupWritten);
        // The three files are the master, the settings file and OLD.barx. Anything more would be a
        // leftover.
        EXPECT_EQ(leftInStandard().size(), c.backupWritten ? 3 : 2);
        // Both files are removed so the next case builds them anew.
        QFile::remove(home.masterPath());
        QFile::remove(home.backupPath());
    }
}

TEST_F(TrimRunTest, ACompactionThatRunsOutOfRoomLeavesTheMasterAndNoTemporaryFile)
{
    // Nothing is deleted, so the compacted copy is about as large as the master, over 100000
    // bytes, and cannot fit under the limit.
    makeSample(600);
    fillEveryField();
    const QByteArray master = fileBytes(home.masterPath());
    ASSERT_GT(master.size(), 100000);
    std::optional<FileSizeLimit> full;
    // The limit of 32768 bytes is held only while the compaction step runs. Any other step resets
    // it, so later steps, and the removal of the new file, are not limited.
    TrimStepHookScope hook([&](TrimStep step) {
        if (step == TrimStep::Compact)
            full.emplace(rlim_t(32768));
        else
            full.reset();
    });
    TrimBoxes boxes(Vb::Ignore);
    const TrimOutcome outcome = RepairRun(view);
    // Any outcome but Completed is accepted here. What matters is the file state.
    EXPECT_NE(outcome, TrimOutcome::Completed);
    EXPECT_EQ(boxes.errorBoxes(), 1);
    // The master keeps its bytes, and the listing shows the compaction's new file was removed.
    EXPECT_EQ(fileBytes(home.masterPath()), master);
    EXPECT_EQ(leftInStandard(), QStringList({"Buzai.barx", "KankyoM.karx", "OLD.barx"}));
}

// --- the page cache of the passes over the whole master -----------------------------------------

// The run reads the master whole several times, each page once: the copy to OLD.barx, the
// compaction, the reading of the compacted copy beside its check. Those passes hold the engine's
// own page cache; a connection that serves other work too keeps its own size after them.
TEST_F(TrimRunTest, APassOverTheWholeFileHoldsTheEnginesOwnPageCache)
{
    // enginesOwnCacheSize gives the engine's default cache_size to compare against.
    const int enginesOwn = enginesOwnCacheSize();
    // The lambda takes its Database by value, so each call reads the setting of the connection
    // passed in.
    const auto cacheOf = [](Database db) { return db.Scalar("PRAGMA cache_size").toInt(); };
    makeSample(50);
    Database master = Database::Open(home.masterPath());
    // Database::Open gives the master a cache size of its own. The ASSERT makes sure the two sizes
    // can be told apart below.
    const int mastersOwn = cacheOf(master);
    ASSERT_NE(mastersOwn, enginesOwn);
    // Copying to OLD.barx must not change the cache size of the connection that made the copy.
    master.BackupTo(home.backupPath());
    EXPECT_EQ(cacheOf(master), mastersOwn);

    Database source = Database::Open(home.backupPath(), Database::Mode::Shared);
    int compacting = 0;
    int readingBeside = 0;
    // The callback receives the path of the compacted copy before it replaces the file.
    Database::CompactReplacing(home.backupPath(), home.standPath() + "Compacted.barx", [&](const QString &copy) {
        compacting = cacheOf(Database::Open(home.backupPath(), Database::Mode::Shared));   // the compaction's own
        // The background reader measures its own connection to the copy. wait() makes sure it has
        // done so before the callback returns.
        BackgroundReading reading(copy, [&](Database &db) { readingBeside = cacheOf(db); });
        reading.wait();
    });
    EXPECT_EQ(compacting, enginesOwn);
    EXPECT_EQ(readingBeside, enginesOwn);
    EXPECT_EQ(cacheOf(source), mastersOwn);
}

// The data check reads every row of the master once more (its count, its walk when none was
// read ahead, the rows it fills), through a connection of its own: that pass holds the engine's
// own page cache too, while the master opened as the material window opens it keeps its 32 MB.
TEST_F(TrimRunTest, TheDataCheckHoldsTheEnginesOwnPageCacheAndTheMaterialWindowKeepsItsOwn)
{
    const int enginesOwn = enginesOwnCacheSize();
    const auto cacheOf = [](Database db) { return db.Scalar("PRAGMA cache_size").toInt(); };
    // In SQLite, a negative cache_size counts KiB, so -32768 is 32768 KiB.
    constexpr int MastersOwn = -32768;   // negative: KiB
    makeSample(50);
    std::optional<int> checking;
    TrimStepHookScope hook([&](TrimStep step) {
        // Only the first CheckRow is measured, through a connection opened at that moment.
        if (step == TrimStep::CheckRow && !checking)
            checking = cacheOf(Database::Open(home.masterPath()));   // the check's own connection
    });
    TrimBoxes boxes;
    EXPECT_EQ(RepairRun(view), TrimOutcome::Completed);
    EXPECT_EQ(checking, enginesOwn);

    // This opens the master the way the material window does, after the run, to show its cache
    // size is untouched.
    OpenBuzaiDB(home.masterPath());
    EXPECT_EQ(cacheOf(BuzaiDB), MastersOwn);
    BuzaiDB.Close();
}

// --- a failing disk during the data check ---------------------------------------------------------

// The check saves its fills in groups, each in one transaction. A small page cache makes the
// engine write while a group runs; then a file-size limit fails a write in the middle of the
// second group (error 57, which ends the transaction), or a single statement of it fails while
// the transaction stays open. The groups already committed stay whatever the answer.
TEST_F(TrimRunTest, AFailureInAGroupOfTheDataCheckRerunsTheGroupOrKeepsTheGroupsBefore)
{
    // Rows is two and a half groups and FailingRow lies in the middle of the second. With groups
    // of 100, there are 250 rows and row 150 fails.
    constexpr int Rows = 2 * TrimRowsPerGroup + TrimRowsPerGroup / 2;
    constexpr int FailingRow = TrimRowsPerGroup + TrimRowsPerGroup / 2;
    enum class Fault { WriteFails, StatementFails };
    struct Case {
        const char *what;
        Fault fault;
        int answer;
        TrimOutcome outcome;
        // The pair 0 and -1 makes an empty stretch, so only the first group counts as filled.
        int filledFrom, filledTo;   // the rows filled in a second stretch beside 1..TrimRowsPerGroup
    };
    const Case cases[] = {
        {"再試行 after room was freed: the group again from its first row", Fault::WriteFails, Vb::Retry,
         TrimOutcome::Completed, TrimRowsPerGroup + 1, Rows},
        {"無視: the next group goes on", Fault::WriteFails, Vb::Ignore, TrimOutcome::NotCompleted,
         2 * TrimRowsPerGroup + 1, Rows},
        {"中止: the program ends", Fault::WriteFails, Vb::Abort, TrimOutcome::Ended, 0, -1},
        {"中止 on a statement: its group rolls back", Fault::StatementFails, Vb::Abort, TrimOutcome::Ended, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts with a Null Memo, so every visited row gets a fill.
        makeSample(Rows, 0, 1);   // every row with an empty field
        std::optional<FileSizeLimit> limit;
        int rowsVisited = 0;
        TrimStepHookScope hook([&](TrimStep step) {
            if (step != TrimStep::CheckRow)
                return;
            // The cache is shrunk on the first visited row, so it holds from the first group on.
            if (++rowsVisited == 1)
                Database::Open(home.masterPath()).Execute("PRAGMA cache_size = 4");   // the run's own connection
            // Nothing more happens until the row in the middle of the second group.
            if (rowsVisited != FailingRow)
                return;
            // Here the statement throws while its transaction stays open.
            if (c.fault == Fault::StatementFails)
                throw VbError(VbErr::DeviceIo);
            // A limit of 4096 bytes makes the next write that grows the file fail, partway through
            // the second group.
            limit.emplace(4096);
        });
        TrimBoxes boxes;
        boxes.answer = [&](const MsgBoxCall &box) {
            if ((box.buttons & 7) != Vb::AbortRetryIgnore)
                return Vb::OK;
            // The limit is lifted before any answer is given, so a Retry can write and the groups
            // after it can too.
            limit.reset();   // room freed
            return c.answer;
        };
        FakeTrimView run;
        EXPECT_EQ(RepairRun(run), c.outcome);
        // The limit is reset again in case no box was shown while it was held.
        limit.reset();
        EXPECT_EQ(boxes.errorBoxes(), 1);
        EXPECT_EQ(boxes.endText(), c.outcome == TrimOutcome::Completed      ? TrimText::Finished
                                   : c.outcome == TrimOutcome::NotCompleted ? TrimText::NotCompleted
                                                                            : "");
        if (c.answer == Vb::Retry) {
            // On Retry, the second group's rows up to the failing one are visited twice. With
            // groups of 100, that is 250 + 50 = 300 visits.
            EXPECT_EQ(rowsVisited, Rows + FailingRow - TrimRowsPerGroup);
        }

        const std::vector<BuzaiRow> rows = readRows(home.masterPath());
        ASSERT_EQ(rows.size(), size_t(Rows));
        int wrong = 0;
        for (int i = 1; i <= Rows; ++i) {
            // The rows of the first group and the case's stretch must hold the empty string. Every
            // other row must still be Null.
            const bool filled = i <= TrimRowsPerGroup || (i >= c.filledFrom && i <= c.filledTo);
            const FieldValue &memo = rows[size_t(i - 1)]["Memo"];
            if (filled ? memo != FieldValue(QString("")) : !memo.isNull())
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        Database db = Database::Open(home.masterPath(), Database::Mode::Shared);
        // Whatever was rolled back or committed, the file must remain a sound database.
        EXPECT_TRUE(db.IntegrityCheck().isEmpty());
        db.Close();
        EXPECT_EQ(leftInStandard(), QStringList({"Buzai.barx", "KankyoM.karx", "OLD.barx"}));
        QFile::remove(home.masterPath());
        QFile::remove(home.backupPath());
    }
}

// --- what runs that never finished left ---------------------------------------------------------

// A new file as a step of the database layer names it beside `path`: ".~", the purpose, "-"
// and 12 hexadecimal digits.
QString leftName(const QString &path, const char *purpose)
{
    // QUuid's Id128 form is 32 hex digits without braces, and 12 of them are kept. Each call gives
    // a new random name.
    return path + ".~" + purpose + "-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

TEST_F(TrimRunTest, WhatRunsThatNeverFinishedLeftGoesWhileTheMasterIsHeldAndNothingElse)
{
    struct Case {
        const char *what;
        // With the master held, the run ends at Abort before it clears anything.
        bool heldElsewhere;   // another program holds the master: the run cannot take it
        bool failCompaction;  // the compaction fails, leaving its new file and journal
        TrimOutcome outcome;
    };
    const Case cases[] = {
        {"a run to its end", false, false, TrimOutcome::Completed},
        {"a compaction that fails", false, true, TrimOutcome::Ended},
        {"a master held by a running program", true, false, TrimOutcome::Ended},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        makeSample(30);
        const QString master = home.masterPath(), backup = home.backupPath();
        // One salvage name is shared, so its own ".~new" file and that file's journal are derived
        // from it.
        const QString salvage = leftName(master, "salvage");
        // Each leftName call draws new digits, so a "-journal" entry here belongs to a different
        // stem from the file before it.
        const QStringList leftovers = {leftName(master, "compact"), leftName(master, "compact") + "-journal",
                                       salvage, salvage + ".~new-0123456789ab", salvage + ".~new-0123456789ab-journal",
                                       leftName(backup, "backup"), leftName(backup, "backup") + "-journal"};
        // Each unrelated name differs from the leftover form in one way only: a different purpose,
        // digits that are not 12 hex, a different base file, or no ".~" at all. So each one must
        // survive the run.
        const QStringList unrelated = {home.standPath() + "notes.txt", master + ".~compact-mine", leftName(master, "new"),
                                       leftName(master, "backup"), leftName(backup, "compact"),
                                       leftName(home.standPath() + "Other.barx", "compact"), master + ".bak"};
        for (const QString &path : leftovers + unrelated)
            writeBytes(path, "x");
        // A folder that carries a leftover's form of name must not be removed.
        const QString folderOfThatName = leftName(master, "compact");
        QDir().mkpath(folderOfThatName);

        const QString failedCompaction = leftName(master, "compact") + "-journal";
        TrimStepHookScope hook([&](TrimStep step) {
            if (c.failCompaction && step == TrimStep::Compact) {
                writeBytes(failedCompaction, "x");
                throw VbError(VbErr::DiskFull);
            }
        });
        // The holder takes the master only after all the files exist.
        std::optional<Holder> holder;
        if (c.heldElsewhere)
            holder.emplace(master);
        TrimBoxes boxes(Vb::Abort);
        EXPECT_EQ(RepairRun(view), c.outcome);
        // The holder is released before the checks, and before the loop goes on.
        holder.reset();

        for (const QString &path : leftovers)
            EXPECT_EQ(QFileInfo::exists(path), c.heldElsewhere) << path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(failedCompaction));
        for (const QString &path : unrelated)
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_TRUE(QFileInfo(folderOfThatName).isDir());
        // The Standard folder and its settings are rebuilt for the next case.
        QDir(home.standPath()).removeRecursively();
        QDir().mkpath(home.standPath());
        home.nameMaster(master);
    }
}

// --- the process killed at each step ----------------------------------------------------------------

TEST_F(TrimRunTest, KilledAtAnyStepTheMasterIsAWholeDatabaseWithEveryRow)
{
    struct Case {
        TrimStep step;
        int occurrence;
    };
    // These cases cover each step once, a late row of the check, and the third time events are let
    // through.
    const Case cases[] = {{TrimStep::Repair, 1}, {TrimStep::Backup, 1}, {TrimStep::Compact, 1},
                          {TrimStep::Open, 1},   {TrimStep::CheckRow, 1}, {TrimStep::CheckRow, 1100},
                          {TrimStep::EventsLetThrough, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.step));
        SCOPED_TRACE(c.occurrence);
        // 1300 rows with the first 100 deleted leave 1200, every one with a Null Memo.
        makeSample(1300, 100, 1);
        TrimBoxes boxes;
        // The run happens in a child process so that SIGKILL ends it with no cleanup of any kind.
        const pid_t child = fork();
        if (child == 0) {
            int seen = 0;
            // The hook is set only in the child and kills it at the case's nth occurrence of its
            // step.
            setTrimStepHook([&](TrimStep step) {
                if (step == c.step && ++seen == c.occurrence)
                    raise(SIGKILL);
            });
            FakeTrimView run;
            RepairRun(run);
            // If the step was never reached, the child exits normally and the ASSERT below fails.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // WIFSIGNALED confirms the child really died at the hook.
        ASSERT_TRUE(WIFSIGNALED(status));
        // The master must be whole and hold all 1200 rows, whichever step the kill hit.
        Database db = Database::Open(home.masterPath(), Database::Mode::Shared);
        EXPECT_TRUE(db.IntegrityCheck().isEmpty());
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM Buzai").toInt(), 1200);
        if (c.step == TrimStep::CheckRow && c.occurrence > TrimRowsPerGroup) {
            // Only the fills of the open group are lost.
            EXPECT_EQ(db.Scalar("SELECT count(*) FROM Buzai WHERE Memo IS NOT NULL").toInt(), TrimRowsPerGroup);
        }
        db.Close();
        // When the kill came after the copy, OLD.barx must be whole as well.
        if (QFileInfo::exists(home.backupPath())) {
            Database copy = Database::Open(home.backupPath(), Database::Mode::Shared);
            EXPECT_TRUE(copy.IntegrityCheck().isEmpty());
            EXPECT_EQ(copy.Scalar("SELECT count(*) FROM Buzai").toInt(), 1200);
        }
        // A later run completes over whatever the killed one left.
        FakeTrimView again;
        // The parent's run has no step hook, so it goes to the end. The boxes are still answered
        // by the TrimBoxes of this pass.
        EXPECT_EQ(RepairRun(again), TrimOutcome::Completed);
        // Every file is removed and the settings are rewritten, so the next case starts clean.
        for (const QString &f : filesIn(home.standPath()))
            QFile::remove(home.standPath() + f);
        home.nameMaster(home.masterPath());
    }
}

} // namespace
