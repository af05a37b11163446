/*
 * Tests the estimate slots. NewMitu and NewMituSlot claim the lowest free slot, number the working
 * database after the first unused qvkMitu file, and give it 100 blank sheet-0 rows with a carry
 * row at every multiple of 18. The tests also check FreeMituSlot and reuse, already-open detection
 * through resolved paths, AddBlankRows, GetLastCnt and FillPageRows. The helpers insert rows
 * through SetRowCnt or edit a row's Kubun directly in the slot's database.
 */
#include "DocumentsTesting.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class MituSlots_ : public DocumentsTest {
protected:
    // Places `count` blank rows at positions 1..count of sheet 0 of the slot.
    static void placeBlankRows(int16_t slot, int count)
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
        // The inserts run inside one transaction on the slot's database.
        InTransaction(MituSlots(slot).MituDb, [&] {
            for (int p = 1; p <= count; ++p) {
                rs.AddNew();
                SetRowCnt(slot, rs, 0, p, 0, 17, true);
                rs.Update();
            }
        });
    }
    static void setKubunAt(int16_t slot, int32_t position, int kubun)
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        // The row is found by its sheet-0 position. The ASSERT that follows ends only this helper,
        // not the calling test.
        rs.FindFirst([position](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == position; });
        ASSERT_FALSE(rs.NoMatch());
        rs.Edit();
        rs.setField(MituFld::Kubun, int16_t(kubun));
        rs.Update();
    }
};

// Row i holds position i+1. Each position divisible by 18 is a carry row, with a null RituKubun0
// and an empty PageCnt0. Five carry rows fit in 100 positions (18 through 90). rows[18] is
// position 19, the first row of page 2, labelled "  2- 1".
TEST_F(MituSlots_, NewEstimateHasOneHundredRowsWithCarryRowsAtPageEnds)
{
    const int16_t slot = NewMitu();
    ASSERT_EQ(slot, 1);
    const std::vector<RowView> rows = sheetRows(slot, 0);
    ASSERT_EQ(rows.size(), 100u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowView &r = rows[i];
        EXPECT_EQ(r.cnt[0], int32_t(i + 1));
        const bool carry = r.cnt[0] % 18 == 0;
        EXPECT_EQ(r.keisanKbn, carry ? KeisanKbnCode::Carry : KeisanKbnCode::Normal) << r.cnt[0];
        EXPECT_EQ(r.kubun, KubunCode::Blank);
        EXPECT_EQ(r.rituKubun0.isNull(), carry) << r.cnt[0];
        EXPECT_EQ(r.pageCnt[0].isEmpty(), carry) << r.cnt[0];
        EXPECT_EQ(r.cnt[1] + r.cnt[2] + r.cnt[3], 0);
    }
    EXPECT_EQ(carryPositions(slot, 0), (std::vector<int32_t>{18, 36, 54, 72, 90}));
    EXPECT_EQ(rows[18].pageCnt[0], QStringLiteral("  2- 1"));
    EXPECT_EQ(MituSlots(slot).LastCnt[0], 100);
    EXPECT_TRUE(MituSlots(slot).MituRs[0].isOpen());
    EXPECT_EQ(MituSlots(slot).MituRs[0].RecordCount(), 100);
}

TEST_F(MituSlots_, UntitledCaptionsTakeTheLowestFreeSlot)
{
    EXPECT_EQ(GetMituCount(), 0);
    for (int expected = 1; expected <= 3; ++expected) {
        ASSERT_EQ(NewMitu(), expected);
        EXPECT_EQ(frmDocs(expected).Caption, QStringLiteral("見積%1.qvk").arg(expected));
        EXPECT_EQ(frmDocs(expected).Tag, QString::number(expected));
    }
    EXPECT_EQ(GetMituCount(), 3);
    // The count drops to 2 at once, and the next NewMitu takes slot 2 again.
    FreeMituSlot(2, false);
    EXPECT_EQ(GetMituCount(), 2);
    EXPECT_EQ(NewMitu(), 2);
    EXPECT_EQ(frmDocs(2).Caption, QStringLiteral("見積2.qvk"));
    EXPECT_EQ(MituSlots.count(), 3);
    // The freed slot's database stays on disk, so the new one takes the next free number.
    EXPECT_EQ(QFileInfo(MituSlots(2).MituDbPath).fileName(), QStringLiteral("qvkMitu4.tmp"));
}

TEST_F(MituSlots_, WorkingDatabaseTakesTheFirstUnusedNumber)
{
    // Existing files qvkMitu1.tmp and qvkMitu2.tmp force the new database to qvkMitu3.tmp.
    writeFile(WinTempPath + "qvkMitu1.tmp", "x");
    writeFile(WinTempPath + "qvkMitu2.tmp", "x");
    QString name;
    const int16_t slot = NewMituSlot(QString(), name);
    EXPECT_EQ(MituSlots(slot).MituDbPath, WinTempPath + "qvkMitu3.tmp");
    EXPECT_EQ(name, QStringLiteral("見積1.qvk"));
    EXPECT_TRUE(MituSlots(slot).FilePath.isEmpty());
}

TEST_F(MituSlots_, WorkingDatabaseIsReadableByItsOwnerAlone)
{
    // Even where the user's file-creation mask would let everybody read new files.
    const mode_t savedMask = ::umask(0);
    const int16_t slot = NewMitu();
    ::umask(savedMask);
    ASSERT_GT(slot, 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(MituSlots(slot).MituDbPath).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, ::getuid());
}

TEST_F(MituSlots_, SameFileUnderAnotherSpellingIsAlreadyOpen)
{
    const QString folder = testTempDir(QStringLiteral("documents-open"));
    // The "sub/../" spelling only resolves if sub exists.
    QDir().mkpath(folder + "sub");
    writeFile(folder + "a.qvk", "x");
    ASSERT_TRUE(QFile::link(folder + "a.qvk", folder + "link.qvk"));
    QString name = QStringLiteral("a.qvk");
    const int16_t slot = NewMituSlot(folder, name);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(MituSlots(slot).FilePath, folder + "a.qvk");

    const std::pair<QString, QString> spellings[] = {
        {folder, QStringLiteral("a.qvk")},
        {folder + "sub/../", QStringLiteral("a.qvk")},
        {folder, QStringLiteral("link.qvk")},
    };
    // The same name, a path through "sub/../" and a symlink must each be refused with -1.
    for (const auto &[dir, file] : spellings) {
        QString n = file;
        EXPECT_EQ(NewMituSlot(dir, n), -1) << (dir + file).toStdString();
    }
    FreeMituSlot(slot, false);   // a freed slot no longer holds the file
    QString again = QStringLiteral("a.qvk");
    EXPECT_GT(NewMituSlot(folder, again), 0);
}

// Freeing and reclaiming the slot resets every changed field to its defaults: a 30-blank
// addressee, a zero sum, today's date, only sheet 0 built, and 100 rows.
TEST_F(MituSlots_, ReusedSlotStartsFromTheDefaults)
{
    const int16_t slot = NewMitu();
    MituSlot &m = MituSlots(slot);
    m.Atena = FixedText(u"山田", MituWidth::Atena);
    m.SumGoukei[3] = Currency(5);
    m.Nen = 1999;
    m.SheetFlg = {-1, -1, 0, -1};
    FreeMituSlot(slot, false);
    const int16_t again = NewMitu();
    ASSERT_EQ(again, slot);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(m.Atena, QString(30, u' '));
    EXPECT_EQ(m.SumGoukei[3], Currency());
    EXPECT_EQ(m.Nen, today.year());
    EXPECT_EQ(m.Tuki, today.month());
    EXPECT_EQ(m.Hi, today.day());
    EXPECT_EQ(m.SheetFlg, (std::array<int16_t, 4>{-1, 0, 0, 0}));
    EXPECT_EQ(m.LastCnt, (std::array<int32_t, 4>{100, 0, 0, 0}));   // its own rows only
    EXPECT_EQ(RTrim(m.FileMark), MituFileMark);
}

TEST_F(MituSlots_, NewEstimateWithoutWorkingDatabaseTakesNoSlot)
{
    // WinTempPath points into a folder that does not exist, so the working database cannot be
    // created.
    WinTempPath = testTempDir(QStringLiteral("documents-gone")) + "missing/";
    EXPECT_EQ(NewMitu(), -1);
    EXPECT_EQ(GetMituCount(), 0);
    EXPECT_FALSE(boxes.isEmpty());   // the failure was reported
}

TEST_F(MituSlots_, BlankRowsAreAppendedWhenTheCursorNearsTheEnd)
{
    struct Case {
        int32_t cursor;
        int rowsAfter;
    } cases[] = {{21, 120}, {22, 220}};
    // Cursor 21 leaves the 120 rows as they are. Cursor 22 appends 100 more, numbered through 220.
    // A fresh slot is used for each case.
    for (const Case &c : cases) {
        const int16_t slot = emptyEstimate();
        placeBlankRows(slot, 120);
        // The record set is opened first, so the test can check that it sees the appended rows.
        ASSERT_TRUE(OpenMituRs(slot, 0));
        EXPECT_TRUE(AddBlankRows(slot, 0, false, c.cursor));
        const std::vector<RowView> rows = sheetRows(slot, 0);
        ASSERT_EQ(int(rows.size()), c.rowsAfter) << c.cursor;
        EXPECT_EQ(rows.back().cnt[0], c.rowsAfter);
        // The grid's record set sees the appended rows without moving.
        EXPECT_EQ(MituSlots(slot).MituRs[0].RecordCount(), c.rowsAfter);
        FreeMituSlot(slot, false);
    }
}

TEST_F(MituSlots_, LastFilledPositionOfASheet)
{
    const int16_t slot = NewMitu();
    // GetLastCnt returns the highest position with a non-blank Kubun, or 0.
    EXPECT_EQ(GetLastCnt(slot, 0), 0);   // all blank
    setKubunAt(slot, 42, KubunCode::Buzai);
    setKubunAt(slot, 7, KubunCode::Dai);
    EXPECT_EQ(GetLastCnt(slot, 0), 42);
    EXPECT_EQ(GetLastCnt(slot, 2), 0);   // not built
}

TEST_F(MituSlots_, FillPageRowsPutsCarryRowsBeforeTheLastRowOnly)
{
    const int16_t slot = emptyEstimate();
    Recordset rs = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
    for (int32_t n = 1; n <= 40; ++n) {
        rs.AddNew();
        // ConvPageCnt maps each count n to a sheet position, keeping the 40 rows off the carry
        // slots.
        SetRowCnt(slot, rs, 0, ConvPageCnt(n, true, 0, 17), 0, 17, true);
        rs.setField(MituFld::Kubun, KubunCode::Buzai);
        rs.Update();
    }
    // FillPageRows must reset this stale value to 0.
    MituSlots(slot).LastCnt[1] = 7;   // a stale value of a sheet not built
    FillPageRows(slot);
    // 40 rows plus carry rows at 18 and 36 end at position 42. No carry row is added at 54 because
    // no row follows it.
    EXPECT_EQ(carryPositions(slot, 0), (std::vector<int32_t>{18, 36}));
    EXPECT_EQ(sheetRows(slot, 0).back().cnt[0], 42);
    EXPECT_EQ(MituSlots(slot).LastCnt, (std::array<int32_t, 4>{42, 0, 0, 0}));
}

// The carry rows a reader gets are stored without a record set; each field must still be what
// placing a new row at that carry slot gives it.
TEST_F(MituSlots_, CarryRowsOfAReaderAreTheRowsPlacedAtTheirSlots)
{
    // When no row sits at the position, the vector is empty, so the size ASSERTs catch a missing
    // row.
    const auto fieldsOfRowAt = [](int16_t slot, int32_t position) {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        rs.FindFirst([position](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == position; });
        std::vector<FieldValue> fields;
        for (int f = 0; !rs.NoMatch() && f < MituFld::Count; ++f)
            fields.push_back(rs.field(f));
        return fields;
    };
    const int16_t read = emptyEstimate();
    Recordset rows = MituSlots(read).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
    for (int32_t n = 1; n <= 20; ++n) {
        rows.AddNew();
        SetRowCnt(read, rows, 0, ConvPageCnt(n, true, 0, 17), 0, 17, true);
        rows.Update();
    }
    // Closing the record set and zeroing LastCnt leave FillPageRows only the stored rows, as after
    // a reader.
    rows.Close();
    MituSlots(read).LastCnt[0] = 0;
    FillPageRows(read);
    ASSERT_EQ(carryPositions(read, 0), (std::vector<int32_t>{18}));

    const int16_t placed = emptyEstimate();
    Recordset rs = MituSlots(placed).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
    rs.AddNew();
    // The comparison row goes directly into carry slot 18, through a record set.
    SetRowCnt(placed, rs, 0, 18, 0, 17, true);
    rs.Update();
    rs.Close();
    const std::vector<FieldValue> expected = fieldsOfRowAt(placed, 18);
    ASSERT_EQ(expected.size(), std::size_t(MituFld::Count));
    const std::vector<FieldValue> actual = fieldsOfRowAt(read, 18);
    ASSERT_EQ(actual.size(), expected.size());
    for (int f = 0; f < MituFld::Count; ++f)
        EXPECT_EQ(actual[std::size_t(f)], expected[std::size_t(f)]) << MituFieldNames()[f].toStdString();
    EXPECT_EQ(MituSlots(read).LastCnt[0], MituSlots(placed).LastCnt[0]);
}

TEST_F(MituSlots_, TableHasItsFortySevenFieldsInOrder)
{
    const QStringList names = MituFieldNames();
    ASSERT_EQ(names.size(), MituFld::Count);
    // The checks at Cnt0+3, RituKubun0+4 and Kakari0+9 show that each field group is numbered in
    // consecutive order.
    const std::pair<int, const char *> spots[] = {
        {MituFld::PageCnt0, "PageCnt0"}, {MituFld::Cnt0 + 3, "Cnt3"}, {MituFld::Kubun, "Kubun"},
        {MituFld::Print, "Print"}, {MituFld::DirectCode, "DirectCode"}, {MituFld::Henkou, "Henkou"},
        {MituFld::Memo, "Memo"}, {MituFld::RituKubun0 + 4, "RituKubun4"}, {MituFld::Kakari0 + 9, "Kakari9"},
    };
    for (auto [index, name] : spots)
        EXPECT_EQ(names[index], QString::fromLatin1(name));
}

} // namespace
