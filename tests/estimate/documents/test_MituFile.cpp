/*
 * Checks the estimate file format from raw bytes up to a loaded slot. Hand-built files are written
 * field by field by handHeader, handRow and handFile, using each version's widths and optional
 * fields. ParseMituFile parses them, or LoadMituFile loads them into a slot's working database,
 * where positions get page numbers and carry rows. Files written by MituFileBytes and SaveMituFile
 * are compared against those same bytes. The slot tests also cover damaged and missing files,
 * retried stores and writes that fail part-way; these must keep the old file, leave no working
 * database or temporary file behind, and report through the recorded message boxes.
 */
#include "DocumentsTesting.h"

#include "estimate/documents/mdlMituFile.h"
#include "estimate/documents/mdlUkewatasi.h"

#include "platform/BinaryIO.h"

#include "DamagedText.h"
#include "FileFaults.h"

#include <QDir>

#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

// ---- hand-built files, field by field from the layout ----

struct HandRow {
    // Placed at position 1 on sheet 0 only, unless a test moves it.
    std::array<int32_t, 4> cnt{1, 0, 0, 0};
    int kubun = 4;
    int keisanKbn = 0;
    QString name = QStringLiteral("配管");
    int64_t kazu = 50000;           // 5
    int printMask = 0x8001;         // as stored in the file's own width
};

// With no mark given, it writes the stored mark bytes, 17 characters padded to 20; any other mark
// goes in as text. Then come the version, four sheet flags (-1, 0, 0, 0), the cover texts, a
// 1999-4-8 date, four totals and 13 cover items, of which only the last holds text.
QByteArray handHeader(int version, const QString &mark = QString())
{
    ByteBuilder b;
    if (mark.isNull())
        b.textBytes(estimateMarkBytes(), 17, 20);
    else
        b.text(mark, 20);
    b.i16(version).i16(-1).i16(0).i16(0).i16(0);
    b.text(QStringLiteral("ABC"), 30).text(QStringLiteral("様"), 10);
    b.i16(1999).i16(4).i16(8);
    b.text(QStringLiteral("No.7"), 20).text(QString(), 30);
    // 990'000 ten-thousandths is the total 99 that the loading tests expect in SumGoukei[3].
    b.cur(10'000'000).cur(0).cur(0).cur(990'000);
    for (int i = 0; i < 13; ++i)
        b.text(i == 12 ? QStringLiteral("最後") : QString(), 30);
    return b.bytes();
}

// Text widths count characters, not bytes, so a row's byte length grows with each double-byte
// character. Name and Kikaku are 40 characters wide in version 100 and 100 in every other version.
QByteArray handRow(int version, const HandRow &r)
{
    const int width = version == 100 ? 40 : 100;
    ByteBuilder b;
    for (int32_t c : r.cnt)
        b.i32(c);
    b.i16(r.kubun).i16(r.keisanKbn);
    b.text(QStringLiteral("1"), 10).text(r.name, width).text(QStringLiteral("50A"), width);
    b.cur(r.kazu).text(QStringLiteral("m"), 10);
    b.cur(8'000'000).cur(40'000'000).cur(250'000).i16(1);           // Genka Yosan Ritu Kijun
    b.cur(10'000'000).cur(50'000'000).cur(10'000'000).cur(200'000); // Tanka Kingaku Arari ArariRitu
    b.text(QStringLiteral("備考"), 100);
    // The version gates: Memo from 102; Print and Zero as 16-bit numbers in 103 and 104, and as
    // 32-bit from 105; the rate flags, ten Kakari amounts and three small numbers from 104;
    // DirectCode from 105.
    if (version >= 102)
        b.text(QStringLiteral("メモ"), 100);
    if (version == 103 || version == 104)
        b.i16(int16_t(uint16_t(r.printMask))).i16(3);
    if (version >= 105)
        b.i32(r.printMask).i32(3);
    if (version >= 104) {
        // Kakari i is i * 5000 ten-thousandths, so Kakari[9] is 45000, the value the version cases
        // expect.
        b.i16(0).i16(-1).i16(0).i16(0).i16(-1);
        for (int i = 0; i < 10; ++i)
            b.cur(int64_t(i) * 5000);
        b.i16(2).i16(7).i16(1);
    }
    if (version >= 105)
        b.text(QStringLiteral("D-9"), 100);
    return b.bytes();
}

// Rows follow the header back to back with no count, so the reader has to find the rows from the
// bytes alone.
QByteArray handFile(int version, const std::vector<HandRow> &rows)
{
    QByteArray bytes = handHeader(version);
    for (const HandRow &r : rows)
        bytes += handRow(version, r);
    return bytes;
}

// ---- bytes ----

TEST(MituFileBytes, HeaderAndRowFollowTheLayout)
{
    MituFileData file;
    file.head.FileMark = MituFileMark;
    file.head.FileVer = 100;   // the writer always writes 105
    file.head.SheetFlg = {-1, 0, 0, 0};
    file.head.Atena = QStringLiteral("ABC");
    file.head.Keisyou = QStringLiteral("様");
    file.head.SumGoukei[0] = Currency(1000);
    const QByteArray headOnly = MituFileBytes(file);
    // 561 bytes: 32 for the 20-character mark (29 bytes plus 3 blanks), and 10 for the version and
    // sheet flags. Then 30 + 11 + 6 + 20 + 30 for the texts and date, where 様 is one character of
    // two bytes so its 10-wide field takes 11. Last come 32 for the totals and 390 for the 13
    // cover items.
    ASSERT_EQ(headOnly.size(), 561);
    EXPECT_EQ(headOnly.left(29), estimateMarkBytes());
    EXPECT_EQ(headOnly.mid(29, 3), QByteArray("   "));
    // 0x0069 is 105, stored little-endian.
    EXPECT_EQ(headOnly.mid(32, 2), QByteArray::fromHex("6900"));
    EXPECT_EQ(headOnly.mid(34, 8), QByteArray::fromHex("ffff000000000000"));
    EXPECT_EQ(headOnly.mid(42, 3), QByteArray("ABC"));
    EXPECT_EQ(headOnly.mid(72, 2), QByteArray::fromHex("976c"));   // 様
    // The first total begins at byte 139; Currency(1000) is 10,000,000 ten-thousandths, 0x989680.
    EXPECT_EQ(headOnly.mid(139, 8), QByteArray::fromHex("8096980000000000"));

    MituFileRow row;
    row.Name = QStringLiteral("配管");
    row.Tani = QStringLiteral("m");
    file.rows.push_back(row);
    // A version-105 row with Name 配管 and Tani m. Counting its other texts at one byte a character
    // gives 610 bytes, plus 102 for a Name of two double-byte characters and 98 blanks.
    EXPECT_EQ(MituFileBytes(file).size() - headOnly.size(), 712);
}

TEST(MituFileBytes, RoundTripKeepsEveryField)
{
    MituFileData file;
    // FixedText pads each text to its field width, so the texts compare equal after the round
    // trip.
    file.head.FileMark = FixedText(MituFileMark, 20);
    file.head.SheetFlg = {-1, 0, -1, 0};
    file.head.Atena = FixedText(u"株式会社　見積", 30);
    file.head.Keisyou = FixedText(u"御中", 10);
    file.head.Nen = 2024;
    file.head.Tuki = 12;
    file.head.Hi = 31;
    file.head.MituNumber = FixedText(u"Q-001", 20);
    file.head.MituMemo = FixedText(u"", 30);
    // Negative and odd raw amounts check that each total keeps all eight bytes and its sign.
    file.head.SumGoukei = {Currency(1), Currency::fromRaw(-5), Currency(3), Currency::fromRaw(123456789)};
    for (int i = 0; i < 13; ++i)
        file.head.HyousiKoumoku[std::size_t(i)] = FixedText(QStringLiteral("項目%1").arg(i), 30);
    MituFileRow row;
    row.Cnt = {5, 0, 2, 0};
    row.Kubun = 4;
    row.KeisanKbn = 6;
    row.Number = QStringLiteral("ｱ");
    // One hundred double-byte characters fill Name to its width with no blanks left.
    row.Name = QString(100, QChar(u'漢'));
    row.Kikaku = QStringLiteral("x");
    row.Kazu = Currency::fromRaw(-12345);
    // Extreme 32-bit values show that Print and Zero are kept at full width.
    row.Print = int32_t(0x80000001);
    row.Zero = 0x7fffffff;
    row.RituKubun = {-1, 0, -1, 0, -1};
    row.Kakari[9] = Currency(9);
    row.CompAdd = 1;
    row.DirectCode = QStringLiteral("CODE");
    file.rows = {row, MituFileRow{}};

    MituFileData back;
    ASSERT_EQ(ParseMituFile(MituFileBytes(file), back), MituFileResult::Read);
    // The writer stamps its own version, so the expected header takes MituFileVersion before the
    // compare.
    file.head.FileVer = MituFileVersion;
    EXPECT_EQ(back.head, file.head);
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.rows[0], row);
    EXPECT_EQ(back.rows[1], MituFileRow{});
}

// Expected values for one version after parsing the hand-built material row.
struct VersionCase {
    int version;
    const char *name;           // as stored (40 characters in version 100)
    const char *memo;
    int32_t print;
    int16_t rituKubun0;         // material row with KeisanKbn 0
    const char *directCode;
    Currency kakari9;
};

TEST(MituFileBytes, OlderVersionsTakeTheirDefaults)
{
    // 38 letters and two double-byte characters make exactly 40 characters, the whole Name width
    // of version 100, so the last characters must survive the read.
    const QString fortyChars = QString(38, u'a') + QStringLiteral("配管");
    // Kept as UTF-8 bytes because the case table holds char pointers.
    const QByteArray forty = fortyChars.toUtf8();
    const VersionCase cases[] = {
        {99, "配管", "", 0, -1, "", Currency()},
        {100, forty.constData(), "", 0, -1, "", Currency()},
        {101, "配管", "", 0, -1, "", Currency()},
        {102, "配管", "メモ", 0, -1, "", Currency()},
        {103, "配管", "メモ", -32767, -1, "", Currency()},   // 0x8001 widened with its sign
        {104, "配管", "メモ", -32767, 0, "", Currency::fromRaw(45000)},
        {105, "配管", "メモ", 0x8001, 0, "D-9", Currency::fromRaw(45000)},
    };
    for (const VersionCase &c : cases) {
        // A material row (kind 4, KeisanKbn 0) at position 1 and a kind-1 heading at position 2.
        HandRow material;
        material.name = QString::fromUtf8(c.name);
        HandRow heading;
        heading.kubun = 1;
        heading.cnt = {2, 0, 0, 0};
        MituFileData file;
        ASSERT_EQ(ParseMituFile(handFile(c.version, {material, heading}), file), MituFileResult::Read) << c.version;
        ASSERT_EQ(file.rows.size(), 2u) << c.version;
        const MituFileRow &r = file.rows[0];
        EXPECT_EQ(r.Name, material.name) << c.version;
        EXPECT_EQ(r.Kikaku, QStringLiteral("50A")) << c.version;
        EXPECT_EQ(r.Memo, QString::fromUtf8(c.memo)) << c.version;
        EXPECT_EQ(r.Print, c.print) << c.version;
        EXPECT_EQ(r.RituKubun[0], c.rituKubun0) << c.version;
        EXPECT_EQ(r.DirectCode, QString::fromUtf8(c.directCode)) << c.version;
        EXPECT_EQ(r.Kakari[9], c.kakari9) << c.version;
        // Genka of 8,000,000 ten-thousandths reads as 800 in every version, so the fields before
        // the version gates are read alike.
        EXPECT_EQ(r.Genka, Currency(800)) << c.version;
        EXPECT_EQ(r.Bikou, QStringLiteral("備考")) << c.version;
        // Before 104 the heading reads 0 for the last rate flag; from 104 it takes the stored -1.
        // The -1 default of older versions therefore applies to the material row only.
        EXPECT_EQ(file.rows[1].RituKubun[4], c.version >= 104 ? -1 : 0) << "heading " << c.version;
        EXPECT_EQ(file.head.HyousiKoumoku[12], FixedText(u"最後", 30)) << c.version;
        EXPECT_EQ(file.head.SumGoukei[3], Currency(99)) << c.version;
    }
}

TEST(MituFileBytes, MarkVersionAndDamageGiveTheirCodes)
{
    HandRow row;
    const QByteArray good = handFile(105, {row});
    HandRow carry;
    carry.keisanKbn = 10;
    HandRow unknownKind;
    unknownKind.kubun = 7;
    HandRow negative;
    negative.cnt = {-1, 0, 0, 0};
    HandRow stray;   // one row far beyond any page the file fills
    stray.cnt = {0, 0, 100'002, 0};
    HandRow lastInMargin;
    // One position lower than the stray row is still read, so the two cases bound where damage
    // starts.
    lastInMargin.cnt = {0, 0, 100'001, 0};
    std::vector<UkewatasiRow> none;
    const struct {
        const char *what;
        QByteArray bytes;
        int16_t code;
    } cases[] = {
        {"good", good, MituFileResult::Read},
        {"empty", QByteArray(), MituFileResult::NotMituFile},
        {"short", good.left(10), MituFileResult::NotMituFile},
        {"leading blank", handHeader(105, QStringLiteral(" 見積工房かなめまる 見積書ﾌｧｲﾙ")), MituFileResult::NotMituFile},
        {"full-width", handHeader(105, QStringLiteral("見積工房かなめまる 見積書ファイル")), MituFileResult::NotMituFile},
        {"hand-over file", UkewatasiBytes(none), MituFileResult::NotMituFile},
        {"version 106", handFile(106, {}), MituFileResult::TooNew},
        {"header cut", good.left(100), MituFileResult::Damaged},
        {"row cut", good.left(good.size() - 1), MituFileResult::Damaged},
        {"carry row", handFile(105, {row, carry}), MituFileResult::Damaged},
        {"unknown kind", handFile(105, {unknownKind}), MituFileResult::Damaged},
        {"negative position", handFile(105, {negative}), MituFileResult::Damaged},
        {"position far beyond the rows", handFile(105, {stray}), MituFileResult::Damaged},
        {"small gap after the rows", handFile(105, {lastInMargin}), MituFileResult::Read},
    };
    for (const auto &c : cases) {
        MituFileData file;
        EXPECT_EQ(ParseMituFile(c.bytes, file), c.code) << c.what;
        // Whatever stops the parse, no rows are handed back.
        if (c.code != MituFileResult::Read) {
            EXPECT_TRUE(file.rows.empty()) << c.what;
        }
    }
}

// ---- slots and working databases ----

class MituFile : public DocumentsTest {
protected:
    // The folder is passed with a trailing slash and the file name separately. The test fails if
    // no positive slot number comes back.
    int16_t openedSlot(const QString &path)
    {
        QString name = QFileInfo(path).fileName();
        const int16_t slot = NewMituSlot(QFileInfo(path).absolutePath() + "/", name);
        EXPECT_GT(slot, 0);
        return slot;
    }
    QString folder = testTempDir(QStringLiteral("documents-files"));
};

TEST_F(MituFile, HandBuiltFileLoadsIntoTheWorkingDatabase)
{
    const QString path = folder + "hand.qvk";
    std::vector<HandRow> rows;
    for (int32_t n = 1; n <= 40; ++n) {
        HandRow r;
        // Row 3 also sits at position 1 of sheet 1, which is not flagged built.
        r.cnt = {n, n == 3 ? 1 : 0, 0, 0};
        rows.push_back(r);
    }
    writeFile(path, handFile(105, rows));
    const int16_t slot = openedSlot(path);
    ASSERT_EQ(LoadMituFile(path, slot), MituFileResult::Read);
    const MituSlot &m = MituSlots(slot);
    EXPECT_EQ(m.Atena, FixedText(u"ABC", 30));
    EXPECT_EQ(m.Nen, 1999);
    EXPECT_EQ(m.SumGoukei[3], Currency(99));
    EXPECT_EQ(m.SaveFlg, -1);
    // 17 detail rows a page with the default settings.
    EXPECT_EQ(m.PageGyou, (std::array<int16_t, 2>{0, 17}));
    const std::vector<RowView> sheet0 = sheetRows(slot, 0);
    // 40 rows plus 2 carry rows. Plain 1–17 keep their positions, and 18 becomes a carry. Plain
    // 18–34 move to 19–35, 36 is the next carry, and plain 35–40 land on 37–42.
    ASSERT_EQ(sheet0.size(), 42u);
    EXPECT_EQ(sheet0.back().cnt[0], 42);
    EXPECT_EQ(carryPositions(slot, 0), (std::vector<int32_t>{18, 36}));
    // Index 18 is position 19, the first row of page 2.
    EXPECT_EQ(sheet0[18].pageCnt[0], QStringLiteral("  2- 1"));
    EXPECT_EQ(sheet0[18].name, QStringLiteral("配管"));
    const std::vector<RowView> sheet1 = sheetRows(slot, 1);
    ASSERT_EQ(sheet1.size(), 1u);   // sheet 1 is not built: no carry rows added to it
    EXPECT_EQ(sheet1[0].pageCnt[1], QStringLiteral("  1- 1"));
}

TEST_F(MituFile, FixtureFilesOfOldVersionsLoad)
{
    for (const char *name : {"estimate-v101.qvk", "estimate-v104.qvk"}) {
        const QString path = fixturePath(QStringLiteral("documents/") + QString::fromLatin1(name));
        const int16_t slot = openedSlot(path);
        ASSERT_EQ(LoadMituFile(path, slot), MituFileResult::Read) << name;
        MituSlot &m = MituSlots(slot);
        // Cover texts come back at their fixed widths, hence RTrim.
        EXPECT_EQ(RTrim(m.Atena), QStringLiteral("田中工務店"));
        EXPECT_EQ(RTrim(m.MituMemo), QStringLiteral("倉庫改修"));
        EXPECT_EQ(m.SumGoukei[0], Currency::fromDouble(1234.5));
        EXPECT_EQ(RTrim(m.HyousiKoumoku[12]), QStringLiteral("項目12"));
        const bool v104 = QString::fromLatin1(name).contains("104");
        Recordset rs = m.MituDb.OpenRecordset(SheetQuery(0));
        ASSERT_EQ(rs.RecordCount(), 3) << name;
        // Position 1 of the recordset is a material row and position 2 a SyouGoukei row, the same
        // in both files.
        rs.setAbsolutePosition(1);
        EXPECT_EQ(RowText(rs, MituFld::Name), QStringLiteral("塩ビ管"));
        EXPECT_EQ(RowText(rs, MituFld::Kikaku), QStringLiteral("VP 50"));
        EXPECT_EQ(RowCur(rs, MituFld::Kazu), Currency::fromDouble(12.5));
        EXPECT_EQ(RowCur(rs, MituFld::Yosan), Currency(10000));
        EXPECT_EQ(RowText(rs, MituFld::Memo), v104 ? QStringLiteral("材料メモ") : QString());
        // The 16-bit Print of version 104 comes back widened with its sign; version 101 has no
        // Print and reads 0.
        EXPECT_EQ(RowLong(rs, MituFld::Print), v104 ? -32767 : 0);
        // The 101 file gets the -1 default for material rows, while the 104 file keeps its stored
        // 0.
        EXPECT_EQ(RowInt(rs, MituFld::RituKubun0), v104 ? 0 : -1);
        EXPECT_EQ(RowInt(rs, MituFld::RituKubun0 + 1), -1);
        EXPECT_EQ(RowInt(rs, MituFld::CompKakariNo), v104 ? 3 : 0);
        EXPECT_EQ(RowCur(rs, MituFld::Henkou), Currency());
        rs.setAbsolutePosition(2);
        EXPECT_EQ(RowInt(rs, MituFld::KeisanKbn), KeisanKbnCode::SyouGoukei);
        // The SyouGoukei row reads 0 in both versions, so the -1 default is not given to it.
        EXPECT_EQ(RowInt(rs, MituFld::RituKubun0), 0);
    }
}

TEST_F(MituFile, WriteThenReadGivesBackTheSameRows)
{
    const int16_t slot = NewMitu();
    MituSlot &m = MituSlots(slot);
    m.Atena = FixedText(u"山田様邸", 30);
    m.SumGoukei = {Currency(100), Currency(80), Currency(8), Currency(7)};
    Recordset rs = m.MituDb.OpenRecordset(SheetQuery(0));
    // Positions 1, 17 and 19 are filled, on both sides of the first page end.
    const std::pair<int32_t, int> filled[] = {{1, KubunCode::Dai}, {17, KubunCode::Buzai}, {19, KubunCode::Buzai}};
    for (auto [pos, kubun] : filled) {
        rs.FindFirst([pos = pos](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == pos; });
        rs.Edit();
        rs.setField(MituFld::Kubun, int16_t(kubun));
        rs.setField(MituFld::Name, QStringLiteral("row %1  ").arg(pos));
        rs.setField(MituFld::Kazu, Currency::fromRaw(pos * 12345));
        rs.setField(MituFld::Henkou, Currency(3));
        rs.setField(MituFld::Print, int32_t(-1));
        // Position 19 also goes on sheet 2, as the first row of its page 2.
        rs.setField(MituFld::Cnt0 + 2, pos == 19 ? 19 : 0);
        rs.setField(MituFld::PageCnt0 + 2, pos == 19 ? QStringLiteral("  2- 1") : QString());
        rs.Update();
    }
    // A row on no sheet at all.
    rs.AddNew();
    SetRowCnt(slot, rs, 0, 0, 0, 17, true);
    rs.setField(MituFld::KeisanKbn, int16_t(0));
    rs.setField(MituFld::Name, QStringLiteral("nowhere"));
    rs.Update();
    // Marking sheet 2 built makes the loaded estimate get carry rows on it, which is checked
    // below.
    m.SheetFlg[2] = -1;

    const QString path = folder + "trip.qvk";
    ASSERT_TRUE(SaveMituFile(path, slot));
    EXPECT_EQ(m.FileVer, 105);
    const std::vector<RowView> before = allRows(slot);

    const int16_t back = openedSlot(path);
    ASSERT_EQ(LoadMituFile(path, back), MituFileResult::Read);
    MituSlot &b = MituSlots(back);
    EXPECT_EQ(b.Atena, m.Atena);
    EXPECT_EQ(b.SumGoukei, m.SumGoukei);
    EXPECT_EQ(b.SheetFlg, m.SheetFlg);
    std::map<QString, RowView> byName;
    for (const RowView &r : allRows(back))
        if (r.keisanKbn != KeisanKbnCode::Carry)
            byName[r.name + QString::number(r.cnt[0])] = r;
    int compared = 0;
    for (const RowView &r : before) {
        if (r.keisanKbn == KeisanKbnCode::Carry)
            continue;
        // Loaded names have no trailing blanks, so the names from before the save are trimmed to
        // match.
        const QString key = RTrim(r.name) + QString::number(r.cnt[0]);
        ASSERT_TRUE(byName.count(key)) << key.toStdString();
        const RowView &got = byName[key];
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(got.cnt[s], r.cnt[s]) << key.toStdString();
            EXPECT_EQ(got.pageCnt[s], r.pageCnt[s]) << key.toStdString();
        }
        EXPECT_EQ(got.kubun, r.kubun);
        ++compared;
    }
    EXPECT_EQ(compared, 96);
    // The carry at 18 closes page 1 of sheet 2, so that sheet holds it and the row at 19.
    EXPECT_EQ(carryPositions(back, 2), (std::vector<int32_t>{18}));   // the built sheet's page end
    Recordset trip = b.MituDb.OpenRecordset(SheetQuery(2));
    ASSERT_EQ(trip.RecordCount(), 2);
    trip.MoveLast();
    EXPECT_EQ(RowCur(trip, MituFld::Kazu), Currency::fromRaw(19 * 12345));
    // Henkou was set to 3 but is not in the file, so it comes back 0.
    EXPECT_EQ(RowCur(trip, MituFld::Henkou), Currency());   // not stored
    EXPECT_EQ(RowLong(trip, MituFld::Print), -1);
}

// Rows whose every field changes from row to row in its own rhythm (the same as the row before,
// another value, back again; texts of double-byte, single-byte and no characters) load into the
// working database field for field and save back byte for byte.
TEST_F(MituFile, FieldsChangingFromRowToRowLoadAndSaveFieldForField)
{
    // Takes the value at n modulo the list's length, so each field cycles in its own period.
    const auto pick = [](int n, std::initializer_list<const char16_t *> values) {
        return QString::fromUtf16(values.begin()[std::size_t(n) % values.size()]);
    };
    MituFileData file;
    file.head.FileMark = FixedText(MituFileMark, 20);
    file.head.SheetFlg = {-1, 0, 0, 0};
    for (int n = 1; n <= 45; ++n) {
        MituFileRow r;
        // Every third row also sits on sheet 1 at n/3, and every fifth on sheet 2 at n/5.
        r.Cnt = {n, n % 3 == 0 ? n / 3 : 0, n % 5 == 0 ? n / 5 : 0, 0};
        r.Kubun = std::array<int16_t, 5>{4, 4, 2, 4, 9}[std::size_t(n % 5)];
        r.KeisanKbn = int16_t(n % 7);
        r.Number = pick(n, {u"", u"A-1", u"A-1", u"ｱ"});
        r.Name = pick(n, {u"配管", u"pipe", u"", u"配管", u"配管 50A"});
        r.Kikaku = pick(n, {u"VP 50A", u"VP 50A", u"継手"});
        r.Kazu = Currency::fromRaw((n % 4) * 12345 - 5000);
        r.Tani = pick(n, {u"m", u"m", u"本", u""});
        r.Genka = Currency::fromRaw(n % 2 ? 8'000'000 : 0);
        r.Yosan = Currency::fromRaw((n / 3) * 7);
        r.Ritu = Currency::fromRaw((n % 3) * 2500);
        r.Kijun = int16_t(n % 2 ? -1 : 0);
        r.Tanka = Currency::fromRaw((n / 4) * 10'000);
        r.Kingaku = Currency::fromRaw(n % 6 < 3 ? 50'000'000 : -1);
        r.Arari = Currency::fromRaw(n % 4 == 1 ? 10'000'000 : 0);
        r.ArariRitu = Currency::fromRaw((n % 3) * 100'000);
        r.Bikou = pick(n, {u"", u"備考", u""});
        r.Memo = pick(n, {u"", u"", u"メモ", u"memo"});
        r.Print = n % 3 == 0 ? int32_t(0x80000001) : 0;
        r.Zero = n % 2 ? 7 : 0;
        for (int i = 0; i < 5; ++i)
            r.RituKubun[std::size_t(i)] = int16_t((n + i) % 3 == 0 ? -1 : 0);
        for (int i = 0; i < 10; ++i)
            r.Kakari[std::size_t(i)] = Currency::fromRaw(((n + i) % 4) * 100);
        r.CompRituNo = int16_t(n % 3);
        r.CompKakariNo = int16_t(n % 4);
        r.CompAdd = int16_t(n % 2);
        r.DirectCode = pick(n, {u"", u"D-1", u"D-1", u"ｺｰﾄﾞ"});
        file.rows.push_back(r);
    }
    const QByteArray bytes = MituFileBytes(file);
    const QString path = folder + "changing.qvk";
    writeFile(path, bytes);
    const int16_t slot = openedSlot(path);
    ASSERT_EQ(LoadMituFile(path, slot), MituFileResult::Read);

    // The same page layout the load used, to turn paged positions back into the file's plain ones.
    const PageLayout layout = SettingsPageLayout();
    Recordset rs = MituSlots(slot).MituDb.OpenRecordset(
        QStringLiteral("SELECT * FROM Mitu WHERE KeisanKbn < 10 ORDER BY Cnt0"));
    ASSERT_EQ(rs.RecordCount(), int(file.rows.size()));
    for (const MituFileRow &r : file.rows) {
        SCOPED_TRACE(r.Cnt[0]);
        for (int s = 0; s < 4; ++s) {
            const int32_t paged = RowLong(rs, MituFld::Cnt0 + s);
            EXPECT_EQ(ConvPageCnt(paged, false, layout.F, layout.R), r.Cnt[std::size_t(s)]);
            // Only placed rows carry a page text.
            EXPECT_EQ(RowText(rs, MituFld::PageCnt0 + s), paged == 0 ? QString() : PageText(paged, layout.F, layout.R));
        }
        const std::pair<int, int64_t> numbers[] = {
            {MituFld::Kubun, r.Kubun},           {MituFld::KeisanKbn, r.KeisanKbn},
            {MituFld::Kijun, r.Kijun},           {MituFld::Print, r.Print},
            {MituFld::Zero, r.Zero},             {MituFld::CompRituNo, r.CompRituNo},
            {MituFld::CompKakariNo, r.CompKakariNo}, {MituFld::CompAdd, r.CompAdd},
            {MituFld::Kazu, r.Kazu.raw()},       {MituFld::Genka, r.Genka.raw()},
            {MituFld::Yosan, r.Yosan.raw()},     {MituFld::Ritu, r.Ritu.raw()},
            {MituFld::Tanka, r.Tanka.raw()},     {MituFld::Kingaku, r.Kingaku.raw()},
            {MituFld::Arari, r.Arari.raw()},     {MituFld::ArariRitu, r.ArariRitu.raw()},
            {MituFld::Henkou, 0},
        };
        for (auto [field, value] : numbers) {
            const FieldValue v = rs.field(field);
            // Currency fields compare by their raw ten-thousandths and the rest as integers.
            // Henkou is not in the file and reads 0.
            EXPECT_EQ(v.kind() == FieldValue::Kind::Currency ? v.toCurrency().raw() : v.toInt64(), value)
                << MituFieldNames()[field].toStdString();
        }
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(RowInt(rs, MituFld::RituKubun0 + i), r.RituKubun[std::size_t(i)]);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(RowCur(rs, MituFld::Kakari0 + i), r.Kakari[std::size_t(i)]);
        const std::pair<int, QString> texts[] = {
            {MituFld::Number, r.Number}, {MituFld::Name, r.Name}, {MituFld::Kikaku, r.Kikaku},
            {MituFld::Tani, r.Tani},     {MituFld::Bikou, r.Bikou}, {MituFld::Memo, r.Memo},
            {MituFld::DirectCode, r.DirectCode},
        };
        for (const auto &[field, text] : texts)
            EXPECT_EQ(RowText(rs, field), text) << MituFieldNames()[field].toStdString();
        rs.MoveNext();
    }
    rs.Close();

    const QString saved = folder + "changing-saved.qvk";
    ASSERT_TRUE(SaveMituFile(saved, slot));
    // Saving again must give back the exact bytes the rows came from.
    EXPECT_EQ(readWholeFile(saved).toHex(), bytes.toHex());
}

TEST_F(MituFile, OtherPageSizesKeepThePlainSequence)
{
    const QString path = folder + "pages.qvk";
    std::vector<HandRow> rows;
    for (int32_t n = 1; n <= 20; ++n) {
        HandRow r;
        r.cnt = {n, 0, 0, 0};
        r.name = QString::number(n);
        rows.push_back(r);
    }
    writeFile(path, handFile(105, rows));
    // Set before the load, since the rows are paged by these settings.
    Kankyo.MeisaiRows = {5, 17};
    const int16_t slot = openedSlot(path);
    ASSERT_EQ(LoadMituFile(path, slot), MituFileResult::Read);
    const std::vector<RowView> sheet = sheetRows(slot, 0);
    // A single carry at 6 and the last row at 21 show the first page closing after 5 rows. Plain
    // 6–20 move to 7–21, and those 15 rows do not fill another page.
    EXPECT_EQ(carryPositions(slot, 0), (std::vector<int32_t>{6}));
    EXPECT_EQ(sheet[6].name, QStringLiteral("6"));   // plain 6 is paged 7
    EXPECT_EQ(sheet[6].cnt[0], 7);
    EXPECT_EQ(sheet.back().cnt[0], 21);
}

// A file many times the size of the reader's buffer, its rows of differing byte lengths lying
// across the buffer's ends, loads and saves back byte for byte; damage found only near its end
// still leaves nothing behind.
TEST_F(MituFile, LargeFileIsReadAndWrittenInPiecesByteForByte)
{
    std::vector<HandRow> rows;
    for (int32_t n = 1; n <= 400; ++n) {
        HandRow r;
        r.cnt = {n, n % 7 == 0 ? n / 7 : 0, 0, 0};
        // 0 to 36 double-byte characters before the number, so row lengths differ.
        r.name = QString(n % 37, QChar(u'管')) + QString::number(n);
        rows.push_back(r);
    }
    const QByteArray whole = handFile(105, rows);
    // Keeps the file above 256 KiB.
    ASSERT_GT(whole.size(), 4 * 64 * 1024);
    const QString path = folder + "large.qvk";
    writeFile(path, whole);
    const int16_t slot = openedSlot(path);
    ASSERT_EQ(LoadMituFile(path, slot), MituFileResult::Read);
    // 400 rows fill 23 whole pages of 17, each closed by a carry row.
    EXPECT_EQ(sheetRows(slot, 0).size(), 400u + 23u);   // and a carry row ending each full page
    const QString saved = folder + "large-saved.qvk";
    ASSERT_TRUE(SaveMituFile(saved, slot));
    EXPECT_TRUE(readWholeFile(saved) == whole);
    FreeMituSlot(slot, true);

    std::vector<HandRow> damagedRows = rows;
    // An unknown kind in the 391st of 400 rows, which is reached only after most of the file has
    // been read.
    damagedRows[390].kubun = 77;
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"unknown row kind near the end", handFile(105, damagedRows)},
        {"cut inside the last row", whole.left(whole.size() - 3)},
    };
    for (const auto &c : cases) {
        writeFile(path, c.bytes);
        const int16_t damaged = openedSlot(path);
        EXPECT_EQ(LoadMituFile(path, damaged), MituFileResult::Damaged) << c.what;
        // Neither kind of damage may leave a working database file or an open connection.
        EXPECT_FALSE(QFileInfo::exists(MituSlots(damaged).MituDbPath)) << c.what;
        EXPECT_FALSE(MituSlots(damaged).MituDb.isOpen()) << c.what;
        FreeMituSlot(damaged, true);
    }
    // Damage is told only through the returned code; no box is shown.
    EXPECT_TRUE(boxes.isEmpty());
}

// Storing the rows fails once, part-way through them or at the commit, and the user answers
// 再試行: the try again reads the file from its first row, so the estimate opens with every row
// of the file and saving it writes the same rows again. The rows lie across several of the
// reader's pieces.
TEST_F(MituFile, RetriedStoreOpensEveryRowOfTheFile)
{
    std::vector<HandRow> rows;
    for (int32_t n = 1; n <= 300; ++n) {
        HandRow r;
        r.cnt = {n, 0, 0, 0};
        r.name = QStringLiteral("部材%1").arg(n);
        rows.push_back(r);
    }
    const QByteArray whole = handFile(105, rows);
    ASSERT_GT(whole.size(), 3 * 64 * 1024);
    const QString path = folder + "retried.qvk";
    writeFile(path, whole);
    const struct {
        const char *what;
        bool partWay;   // else at the commit, the private folder being full
    } cases[] = {
        {"after 120 rows", true},
        {"at the commit", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        std::optional<FileSizeLimit> full;
        bool failed = false;
        if (c.partWay) {
            // std::exchange makes the fault happen on the first pass only, at the 120th stored
            // row, so the retried pass stores all 300.
            MituFileHooks::RowStored = [&failed](int64_t stored) {
                if (stored == 120 && !std::exchange(failed, true))
                    throw VbError(VbErr::DeviceIo);
            };
        } else {
            full.emplace(32 * 1024);   // room for the new working database, not for its rows
        }
        // This is the one box each case expects. The hook drops the size limit so the retry has
        // room, then answers Retry.
        setMsgBoxHook([&](const MsgBoxCall &call) {
            boxes.append(call);
            full.reset();
            return Vb::Retry;
        });
        const int16_t slot = openedSlot(path);
        const int16_t code = LoadMituFile(path, slot);
        // Released here as well in case no box came, so the later save is not limited.
        full.reset();
        MituFileHooks::RowStored = {};
        ASSERT_EQ(code, MituFileResult::Read);
        EXPECT_EQ(boxes.size(), 1);
        QStringList names;
        for (const RowView &r : sheetRows(slot, 0))
            if (r.keisanKbn != KeisanKbnCode::Carry)
                names << r.name;
        // 300 non-carry rows with the first and last names in place show that the retry neither
        // skipped nor repeated rows.
        EXPECT_EQ(names.size(), 300);
        EXPECT_EQ(names.value(0), QStringLiteral("部材1"));
        EXPECT_EQ(names.value(299), QStringLiteral("部材300"));
        const QString saved = folder + "retried-saved.qvk";
        ASSERT_TRUE(SaveMituFile(saved, slot));
        MituFileData back;
        MituFileData original;
        ASSERT_EQ(ParseMituFile(readWholeFile(saved), back), MituFileResult::Read);
        ASSERT_EQ(ParseMituFile(whole, original), MituFileResult::Read);
        // The rows saved from the retried load must equal the file's own rows.
        EXPECT_TRUE(back.rows == original.rows);
        FreeMituSlot(slot, true);
    }
}

TEST_F(MituFile, DamagedFileLeavesNothingBehind)
{
    HandRow row;
    const QByteArray whole = handFile(105, {row, row});
    HandRow farAway;
    // A single row at sheet-0 position 2,100,000,000 counts as damage.
    farAway.cnt = {2'100'000'000, 0, 0, 0};
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"cut inside a row", whole.left(whole.size() - 20)},
        {"position beyond the pages", handFile(105, {farAway})},
    };
    for (const auto &c : cases) {
        const QString path = folder + "damaged.qvk";
        writeFile(path, c.bytes);
        const int16_t slot = openedSlot(path);
        EXPECT_EQ(LoadMituFile(path, slot), MituFileResult::Damaged) << c.what;
        EXPECT_FALSE(QFileInfo::exists(MituSlots(slot).MituDbPath)) << c.what;
        EXPECT_FALSE(MituSlots(slot).MituDb.isOpen()) << c.what;
        FreeMituSlot(slot, true);
    }
}

// An estimate file holding bytes that make no character, in the cover texts and in a row's
// texts, read into the working database and saved again gives back the same bytes.
TEST_F(MituFile, BytesWithoutACharacterSurviveLoadAndSave)
{
    for (const DamagedText &d : damagedTexts()) {
        // A text of no characters has nowhere to hold a marker, so it is skipped.
        if (d.chars == 0)
            continue;
        SCOPED_TRACE(d.what);
        // A marker of d.chars characters goes into the cover and row texts; withDamagedText then
        // changes the saved file's bytes for d.
        const QString marker = damageMarker(d.chars);
        const int16_t slot = NewMitu();
        MituSlot &m = MituSlots(slot);
        m.Atena = FixedText(marker, 30);
        m.HyousiKoumoku[12] = FixedText(marker, 30);
        Recordset rs = m.MituDb.OpenRecordset(SheetQuery(0));
        rs.MoveFirst();
        rs.Edit();
        rs.setField(MituFld::Kubun, KubunCode::Buzai);
        for (int field : {MituFld::Name, MituFld::Tani, MituFld::Bikou, MituFld::Memo, MituFld::DirectCode})
            rs.setField(field, marker);
        rs.Update();
        rs.Close();
        const QString written = folder + "damaged-written.qvk";
        ASSERT_TRUE(SaveMituFile(written, slot));
        const QByteArray damaged = withDamagedText(readWholeFile(written), d);

        const QString path = folder + "damaged.qvk";
        writeFile(path, damaged);
        const int16_t back = openedSlot(path);
        ASSERT_EQ(LoadMituFile(path, back), MituFileResult::Read);
        const QString saved = folder + "damaged-saved.qvk";
        ASSERT_TRUE(SaveMituFile(saved, back));
        // The reloaded estimate must write the damaged bytes back unchanged.
        EXPECT_EQ(readWholeFile(saved).toHex(), damaged.toHex());
        FreeMituSlot(slot, true);
        FreeMituSlot(back, true);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(MituFile, MissingFileIsReportedAndNotCreated)
{
    const QString path = folder + "missing.qvk";
    const int16_t slot = openedSlot(path);
    // A missing file gives Reported, with one box whose prompt contains 見つかりません.
    EXPECT_EQ(LoadMituFile(path, slot), MituFileResult::Reported);
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].prompt.contains(QStringLiteral("見つかりません")));
}

TEST_F(MituFile, OverwritingALongerFileLeavesNoOldRows)
{
    const QString path = folder + "over.qvk";
    std::vector<HandRow> many(30);
    for (int32_t i = 0; i < 30; ++i)
        many[std::size_t(i)].cnt = {i + 1, 0, 0, 0};
    writeFile(path, handFile(105, many));
    const int16_t slot = emptyEstimate();
    // Saves an estimate with no rows over a 30-row file.
    ASSERT_TRUE(SaveMituFile(path, slot));
    MituFileData file;
    ASSERT_EQ(ParseMituFile(readWholeFile(path), file), MituFileResult::Read);
    // No rows come back, so nothing of the longer old file remains.
    EXPECT_TRUE(file.rows.empty());
}

TEST_F(MituFile, FailedWriteKeepsTheOldFileAndSaysSo)
{
    const QString path = folder + "keep.qvk";
    const QByteArray old = handFile(105, {HandRow{}});
    writeFile(path, old);
    const int16_t slot = emptyEstimate();
    // With the working database closed the rows cannot be read, so the save must fail and the old
    // file stay as it was.
    MituSlots(slot).MituDb.Close();    // the rows cannot be read
    EXPECT_FALSE(SaveMituFile(path, slot));
    EXPECT_EQ(readWholeFile(path), old);
    EXPECT_FALSE(boxes.isEmpty());
    boxes.clear();
    // A target inside a folder that does not exist fails with a box too.
    EXPECT_FALSE(SaveMituFile(folder + "no-such-folder/x.qvk", emptyEstimate()));
    EXPECT_FALSE(boxes.isEmpty());
}

TEST_F(MituFile, HandBuiltVersionsLoadWithTheirDefaults)
{
    const struct {
        int version;
        const char *memo;
        int32_t print;
        int32_t zero;
        int16_t rituKubun0;      // stored 0 from version 104 on; the material default -1 before
        int16_t compKakariNo;
        const char *directCode;
    } cases[] = {
        {100, "", 0, 0, -1, 0, ""},
        {103, "メモ", -32767, 3, -1, 0, ""},
        {104, "メモ", -32767, 3, 0, 7, ""},
        {105, "メモ", 0x8001, 3, 0, 7, "D-9"},
    };
    for (const auto &c : cases) {
        const QString path = folder + QStringLiteral("v%1.qvk").arg(c.version);
        writeFile(path, handFile(c.version, {HandRow{}}));
        const int16_t slot = openedSlot(path);
        ASSERT_EQ(LoadMituFile(path, slot), MituFileResult::Read) << c.version;
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        ASSERT_EQ(rs.RecordCount(), 1) << c.version;
        rs.MoveFirst();
        EXPECT_EQ(RowText(rs, MituFld::Name), QStringLiteral("配管")) << c.version;
        // Position 1 is shown as row 1 of page 1.
        EXPECT_EQ(RowText(rs, MituFld::PageCnt0), QStringLiteral("  1- 1")) << c.version;
        EXPECT_EQ(RowInt(rs, MituFld::KeisanKbn), 0) << c.version;
        EXPECT_EQ(RowText(rs, MituFld::Memo), QString::fromUtf8(c.memo)) << c.version;
        EXPECT_EQ(RowLong(rs, MituFld::Print), c.print) << c.version;
        // Zero is written as 3 from version 103 on and reads 0 before it.
        EXPECT_EQ(RowLong(rs, MituFld::Zero), c.zero) << c.version;
        EXPECT_EQ(RowInt(rs, MituFld::RituKubun0), c.rituKubun0) << c.version;
        EXPECT_EQ(RowInt(rs, MituFld::RituKubun0 + 1), -1) << c.version;
        EXPECT_EQ(RowInt(rs, MituFld::CompKakariNo), c.compKakariNo) << c.version;
        EXPECT_EQ(RowText(rs, MituFld::DirectCode), QString::fromUtf8(c.directCode)) << c.version;
        // Kijun and Kazu read the same in every version: 1, and 50000 ten-thousandths, which is 5.
        EXPECT_EQ(RowInt(rs, MituFld::Kijun), 1) << c.version;
        EXPECT_EQ(RowCur(rs, MituFld::Kazu), Currency(5)) << c.version;
        FreeMituSlot(slot, true);
    }
}

TEST_F(MituFile, FirstCursorMoveAfterReadingAddsTheSpareRows)
{
    const QString path = folder + "five.qvk";
    std::vector<HandRow> rows(5);
    for (int32_t i = 0; i < 5; ++i)
        rows[std::size_t(i)].cnt = {i + 1, 0, 0, 0};
    writeFile(path, handFile(105, rows));
    const int16_t slot = openedSlot(path);
    ASSERT_EQ(LoadMituFile(path, slot), MituFileResult::Read);
    // Five rows fill no page, so loading adds no carry rows.
    EXPECT_TRUE(carryPositions(slot, 0).empty());
    ASSERT_TRUE(OpenMituRs(slot, 0));
    // The first cursor move on the opened sheet-0 recordset is what adds the spare rows.
    ASSERT_TRUE(AddBlankRows(slot, 0, false, 1));
    const std::vector<RowView> sheet = sheetRows(slot, 0);
    // Afterwards there are 105 positions: the 5 file rows, carry rows at every 18th position up to
    // 90, and blank rows filling the rest.
    ASSERT_EQ(sheet.size(), 105u);
    EXPECT_EQ(sheet[5].cnt[0], 6);
    EXPECT_EQ(sheet.back().cnt[0], 105);
    EXPECT_EQ(carryPositions(slot, 0), (std::vector<int32_t>{18, 36, 54, 72, 90}));
}

// Even the superuser cannot write past the file-size limit: the write fails part-way, the
// reporter says so and the previous file stays whole. A large estimate fails while its rows are
// still being read, on the thread that writes them.
TEST_F(MituFile, WriteThatFailsPartWayKeepsTheOldFile)
{
    std::vector<HandRow> many;
    for (int32_t n = 1; n <= 1213; ++n) {   // still being read when the first piece fails; an odd count
        HandRow r;
        r.cnt = {n, 0, 0, 0};
        r.name = QStringLiteral("配管 %1").arg(n);
        many.push_back(r);
    }
    const QString largePath = folder + "many.qvk";
    writeFile(largePath, handFile(105, many));
    const int16_t large = openedSlot(largePath);
    ASSERT_EQ(LoadMituFile(largePath, large), MituFileResult::Read);
    const struct {
        const char *what;
        int16_t slot;
        rlim_t limit;
    } cases[] = {
        {"the header alone is longer", NewMitu(), 300},
        {"rows are still being read", large, 100 * 1024},
    };
    for (const auto &c : cases) {
        boxes.clear();
        const QString path = folder + "partway.qvk";
        const QByteArray old = handFile(105, {HandRow{}, HandRow{}});
        writeFile(path, old);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG instead of ending the
        // process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = SaveMituFile(path, c.slot);
        // The limit and handler are put back before any check, so a failed check cannot leave them
        // in place.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written) << c.what;
        EXPECT_EQ(readWholeFile(path), old) << c.what;
        EXPECT_EQ(boxes.size(), 1) << c.what;
        // Any file named partway.qvk followed by more characters, hidden ones included, would be a
        // leftover temporary file.
        const QStringList leftovers = QDir(folder).entryList({QStringLiteral("partway.qvk?*")}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(leftovers.isEmpty()) << c.what << leftovers.join(u' ').toStdString();
    }
    // The estimate itself is untouched and saves once there is room.
    const QString roomy = folder + "roomy.qvk";
    ASSERT_TRUE(SaveMituFile(roomy, large));
    // The failed saves must not have changed the large estimate's rows.
    EXPECT_TRUE(readWholeFile(roomy) == handFile(105, many));
}

TEST_F(MituFile, WriteIntoAReadOnlyFolderFails)
{
    // The superuser passes folder permissions, so the write would not fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    const QString locked = testTempDir(QStringLiteral("documents-locked"));
    const QByteArray old = handFile(105, {HandRow{}});
    writeFile(locked + "x.qvk", old);
    // Without write permission on the folder, the new file cannot be written.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(SaveMituFile(locked + "x.qvk", emptyEstimate()));
    // Write permission is given back so the folder can be cleaned and the old file read.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readWholeFile(locked + "x.qvk"), old);
    EXPECT_FALSE(boxes.isEmpty());
}

} // namespace
