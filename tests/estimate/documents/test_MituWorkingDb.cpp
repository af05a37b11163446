// The working database of an open estimate as a scratch copy: its writes never wait for the disk
// and leave no journal beside it, it keeps its locks between statements (no other program reads
// it), yet it rolls back, and the estimate file it is saved to holds everything it held.
#include "estimate/documents/mdlMituFile.h"

#include "platform/VbError.h"

#include "DocumentsTesting.h"

#include <QDir>

namespace {

class MituWorkingDb : public DocumentsTest {
protected:
    // The files of the working databases' folder, side files of the engine included.
    static std::string filesOfTheFolder()
    {
        return QDir(WinTempPath).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    }

    static std::string durabilityOf(int16_t slot)
    {
        Database &db = MituSlots(slot).MituDb;
        return QStringLiteral("synchronous %1, journal %2, locking %3")
            .arg(db.Scalar(QStringLiteral("PRAGMA synchronous")).toString(),
                 db.Scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
                 db.Scalar(QStringLiteral("PRAGMA locking_mode")).toString())
            .toStdString();
    }

    // Name and quantity of every row of sheet 0 that the file stores (no page-carry rows).
    static std::string storedRows(int16_t slot)
    {
        QStringList rows;
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            if (RowInt(rs, MituFld::KeisanKbn) != KeisanKbnCode::Carry)
                rows << RTrim(RowText(rs, MituFld::Name)) + u'|' + RowCur(rs, MituFld::Kazu).toString();
        }
        return rows.join(u'\n').toStdString();
    }

    static void typeRow(int16_t slot, int32_t position, const QString &name, Currency quantity)
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        rs.FindFirst([position](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == position; });
        ASSERT_FALSE(rs.NoMatch());
        rs.Edit();
        rs.setField(MituFld::Kubun, int16_t(KubunCode::Buzai));
        rs.setField(MituFld::Name, name);
        rs.setField(MituFld::Kazu, quantity);
        rs.Update();
    }

    int16_t readInto(const QString &path)
    {
        QString name = QFileInfo(path).fileName();
        const int16_t slot = NewMituSlot(QFileInfo(path).absolutePath() + "/", name);
        EXPECT_GT(slot, 0);
        EXPECT_EQ(LoadMituFile(path, slot), MituFileResult::Read);
        return slot;
    }

    QString files = testTempDir(QStringLiteral("documents-working-db-files"));
};

TEST_F(MituWorkingDb, NewAndReadEstimatesNeverWaitForTheDiskAndKeepTheirLocks)
{
    const int16_t made = NewMitu();
    ASSERT_GT(made, 0);
    ASSERT_TRUE(SaveMituFile(files + "a.qvk", made));
    const int16_t read = readInto(files + "a.qvk");
    for (const int16_t slot : {made, read})
        EXPECT_EQ(durabilityOf(slot), "synchronous 0, journal memory, locking exclusive") << slot;
}

TEST_F(MituWorkingDb, AnUndoneTransactionLeavesTheRowsAsTheyWereAndNoJournalBeside)
{
    const int16_t slot = NewMitu();
    ASSERT_GT(slot, 0);
    typeRow(slot, 1, QStringLiteral("配管"), Currency(3));
    const std::string before = storedRows(slot);
    const std::string filesBefore = filesOfTheFolder();
    Database &db = MituSlots(slot).MituDb;
    std::string filesWhileWriting;
    EXPECT_THROW(InTransaction(db,
                               [&] {
                                   typeRow(slot, 1, QStringLiteral("変更"), Currency(9));
                                   InTransaction(db, [&] { typeRow(slot, 2, QStringLiteral("追加"), Currency(1)); });
                                   db.Execute(QStringLiteral("DELETE FROM Mitu WHERE Cnt0 > 50"));
                                   filesWhileWriting = filesOfTheFolder();
                                   throw VbError(VbErr::DiskFull);
                               }),
                 VbError);
    EXPECT_EQ(storedRows(slot), before);
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(filesWhileWriting, filesBefore);
}

// A sheet read again puts its cursor back on its row. When the row is gone (a row an undone
// write added and a set still listed, a row deleted meanwhile), the reading says so and leaves
// the cursor on the nearest row in front of it that is there: the sheet's last row for a row past
// its end, never the first row.
TEST_F(MituWorkingDb, ASheetReadAgainPutsItsCursorBackOrSaysItsRowIsGone)
{
    const struct {
        const char *what;
        int32_t cursorAt;   // position of the cursor's row; past 100 a row of the undone write
        bool deleteIt;      // the row is deleted before the reading
        bool kept;
        int32_t cursorAfter;
    } cases[] = {
        {"a row that is there", 40, false, true, 40},
        {"a row deleted meanwhile", 40, true, false, 39},
        {"a row the undone write added, past the end", 130, false, false, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int16_t slot = NewMitu();
        ASSERT_GT(slot, 0);
        MituSlot &m = MituSlots(slot);
        Recordset &shown = m.MituRs[0];
        const int rows = shown.RecordCount();
        ASSERT_EQ(rows, 100);
        // Fifty rows added through a clone of the shown set and undone: the set still lists them.
        Database &db = m.MituDb;
        db.BeginTrans();
        Recordset adder = shown.Clone();
        for (int32_t position = rows + 1; position <= rows + 50; ++position) {
            adder.AddNew();
            adder.setField(MituFieldNames()[MituFld::Cnt0], position);
            adder.Update();
        }
        db.Rollback();
        // Moved to by place, as the grid does: the rows of the undone write cannot be read.
        shown.setAbsolutePosition(c.cursorAt - 1);
        if (c.deleteIt)
            db.Execute(QStringLiteral("DELETE FROM Mitu WHERE Cnt0 = ?"), {c.cursorAt});
        m.MituRsStale[0] = true;

        EXPECT_EQ(ReopenStaleMituRs(slot), c.kept);
        EXPECT_FALSE(m.MituRsStale[0]);
        EXPECT_EQ(shown.RecordCount(), db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Mitu WHERE Cnt0 > 0")).toInt());
        EXPECT_EQ(RowLong(shown, MituFld::Cnt0), c.cursorAfter);
        FreeMituSlot(slot, true);
    }
}

TEST_F(MituWorkingDb, TheSavedFileHoldsEverythingTheClosedWorkingDatabaseHeld)
{
    const int16_t slot = NewMitu();
    ASSERT_GT(slot, 0);
    const QString workingDb = MituSlots(slot).MituDbPath;
    typeRow(slot, 1, QStringLiteral("塩ビ管"), Currency::fromRaw(125000));
    InTransaction(MituSlots(slot).MituDb, [&] {
        typeRow(slot, 2, QStringLiteral("継手"), Currency(4));
        typeRow(slot, 99, QStringLiteral("最後の行"), Currency::fromRaw(1));
    });
    typeRow(slot, 2, QStringLiteral("継手 (直し)"), Currency(5));
    const std::string held = storedRows(slot);
    ASSERT_TRUE(SaveMituFile(files + "b.qvk", slot));

    FreeMituSlot(slot, true);
    EXPECT_FALSE(QFileInfo::exists(workingDb));
    EXPECT_EQ(filesOfTheFolder(), "");

    const int16_t back = readInto(files + "b.qvk");
    EXPECT_EQ(storedRows(back), held);
}

} // namespace
