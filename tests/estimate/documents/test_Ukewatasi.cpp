/*
 * Tests hand-over files: ParseUkewatasi on bytes of each version and on foreign, cut or damaged
 * input, round trips through UkewatasiBytes, the refusal messages, a stored version-100 fixture,
 * and GetUkewatasi and PutUkewatasi on an estimate. handOver builds a file with ByteBuilder: a
 * mark, a 16-bit version, then fixed-width records. Only version 102 and later carry the kijun
 * field. The fixture gives each test a temporary folder for the files it writes.
 */
#include "DocumentsTesting.h"

#include "estimate/documents/mdlUkewatasi.h"

#include "platform/BinaryIO.h"

#include "DamagedText.h"

#include <set>

namespace {

// Default record values; money is held scaled by 10,000, so kingaku 6,000,000 reads back as
// Currency(600).
struct HandRecord {
    int kubun = 4;
    int keisanKbn = 0;
    QString name = QStringLiteral("VVF");
    int64_t kazu = 50'000;         // 5
    int64_t tanka = 1'200'000;     // 120
    int64_t kingaku = 6'000'000;   // 600
    int kijun = 1;
};

QByteArray handOver(int version, const std::vector<HandRecord> &records)
{
    // Name and spec fields are 40 characters wide in version 100 and 100 wide in later versions.
    const int width = version == 100 ? 40 : 100;
    ByteBuilder b;
    b.textBytes(handOverMarkBytes(), 17, 40).i16(version);
    for (const HandRecord &r : records) {
        b.i16(r.kubun).i16(r.keisanKbn).text(r.name, width).text(QStringLiteral("2.0"), width);
        b.cur(r.kazu).text(QStringLiteral("m"), 10).cur(r.tanka).cur(r.kingaku).text(QStringLiteral("備考"), 100);
        // The kijun field exists from version 102 on, so earlier versions read back with Kijun 0.
        if (version >= 102)
            b.i16(r.kijun);
    }
    return b.bytes();
}

TEST(UkewatasiBytes, VersionsAndDamage)
{
    const QByteArray v102 = handOver(102, {HandRecord{}});
    HandRecord badKind;
    badKind.kubun = 5;
    const struct {
        const char *what;
        QByteArray bytes;
        int16_t code;
        int16_t kijun;
    } cases[] = {
        {"v100", handOver(100, {HandRecord{}}), UkewatasiResult::Read, 0},
        {"v101", handOver(101, {HandRecord{}}), UkewatasiResult::Read, 0},
        {"v99 like 101", handOver(99, {HandRecord{}}), UkewatasiResult::Read, 0},
        {"v102", v102, UkewatasiResult::Read, 1},
        {"v103", handOver(103, {}), UkewatasiResult::TooNew, 0},
        {"shorter than the header", v102.left(30), UkewatasiResult::NotUkewatasi, 0},
        {"estimate mark", estimateMarkBytes() + QByteArray(40, ' '), UkewatasiResult::NotUkewatasi, 0},
        {"text file", QByteArray("コード\t№\r\n").repeated(10), UkewatasiResult::NotUkewatasi, 0},
        {"record cut", v102.left(v102.size() - 1), UkewatasiResult::Damaged, 0},
        {"one byte after the last record", v102 + "\x1a", UkewatasiResult::Read, 1},
        {"two bytes after the last record", v102 + "\x1a\x1a", UkewatasiResult::Damaged, 0},
        {"unknown row kind", handOver(102, {badKind}), UkewatasiResult::Damaged, 0},
    };
    for (const auto &c : cases) {
        std::vector<UkewatasiRow> rows;
        EXPECT_EQ(ParseUkewatasi(c.bytes, rows), c.code) << c.what;
        // On every refusal the output vector must stay empty, so callers never get partial rows.
        if (c.code != UkewatasiResult::Read) {
            EXPECT_TRUE(rows.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_EQ(rows[0].Name, QStringLiteral("VVF")) << c.what;
        EXPECT_EQ(rows[0].Kikaku, QStringLiteral("2.0")) << c.what;
        EXPECT_EQ(rows[0].Kingaku, Currency(600)) << c.what;
        EXPECT_EQ(rows[0].Kijun, c.kijun) << c.what;
    }
}

TEST(UkewatasiBytes, WriterRoundTripAndCutTexts)
{
    UkewatasiRow row;
    row.Kubun = 2;
    // A 120-character name and an 11-character unit are written cut to their widths of 100 and 10
    // characters.
    row.Name = QString(120, u'名');
    row.Tani = QStringLiteral("12345678901");
    row.Kijun = -1;
    const QByteArray bytes = UkewatasiBytes({row});
    EXPECT_EQ(bytes.left(29), handOverMarkBytes());
    // The header is the mark, 23 blanks and the 2-byte version.
    EXPECT_EQ(bytes.mid(29, 25), QByteArray(23, ' ') + QByteArray::fromHex("6600"));   // 40 characters
    std::vector<UkewatasiRow> back;
    ASSERT_EQ(ParseUkewatasi(bytes, back), UkewatasiResult::Read);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Name, QString(100, u'名'));
    EXPECT_EQ(back[0].Tani, QStringLiteral("1234567890"));
    EXPECT_EQ(back[0].Kijun, -1);
    // With no rows only the header is written: 29 mark bytes plus 25, 54 in all.
    EXPECT_EQ(UkewatasiBytes({}).size(), 54);
}

// A hand-over file holding bytes that make no character in its texts is read and written back
// byte for byte.
TEST(UkewatasiBytes, BytesWithoutACharacterComeBackUnchanged)
{
    for (const DamagedText &d : damagedTexts()) {
        // Cases that damage no character are skipped.
        if (d.chars == 0)
            continue;
        SCOPED_TRACE(d.what);
        UkewatasiRow row;
        row.Kubun = KubunCode::Buzai;
        // Every text field carries the marker, so the damage lands inside a text of each of the
        // two rows.
        row.Name = row.Kikaku = row.Tani = row.Bikou = damageMarker(d.chars);
        const QByteArray damaged = withDamagedText(UkewatasiBytes({row, row}), d);
        std::vector<UkewatasiRow> rows;
        ASSERT_EQ(ParseUkewatasi(damaged, rows), UkewatasiResult::Read);
        ASSERT_EQ(rows.size(), 2u);
        // Hex is compared so that a failure shows which byte changed on the way back.
        EXPECT_EQ(UkewatasiBytes(rows).toHex(), damaged.toHex());
    }
}

TEST(UkewatasiBytes, MessagesOfTheRefusals)
{
    const std::pair<int16_t, QString> cases[] = {
        {UkewatasiResult::NotUkewatasi, QStringLiteral("見積工房かなめまるの受渡しファイルではありません。\r")},
        {UkewatasiResult::Damaged,
         QStringLiteral("受渡しファイルの形式が不正です。\r\rかなめまるのファイルか確認してください。")},
        {UkewatasiResult::Read, QString()},
    };
    // A readable file has no message.
    for (const auto &[code, message] : cases)
        EXPECT_EQ(UkewatasiMessage(code), message) << code;
}

TEST(UkewatasiBytes, FixtureOfVersion100)
{
    std::vector<UkewatasiRow> rows;
    ASSERT_EQ(ParseUkewatasi(readWholeFile(fixturePath(QStringLiteral("documents/handover-v100.ukw"))), rows),
              UkewatasiResult::Read);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, QStringLiteral("電気設備工事"));
    EXPECT_EQ(rows[0].Tani, QStringLiteral("式"));
    EXPECT_EQ(rows[1].Kikaku, QStringLiteral("2.0-3C"));
    EXPECT_EQ(rows[1].Kazu, Currency(50));
    EXPECT_EQ(rows[1].Tanka, Currency(120));
    EXPECT_EQ(rows[1].Bikou, QStringLiteral("一巻"));
    // Version 100 has no kijun field, so it reads as 0.
    EXPECT_EQ(rows[1].Kijun, 0);
}

class Ukewatasi : public DocumentsTest {
protected:
    // Rows of the sheet by position, every position once.
    static std::map<int32_t, RowView> byPosition(int16_t slot, int16_t sheet)
    {
        std::map<int32_t, RowView> rows;
        for (const RowView &r : sheetRows(slot, sheet)) {
            // A second row at the same position is reported, then overwrites the first in the map.
            EXPECT_EQ(rows.count(r.cnt[sheet]), 0u) << "two rows at " << r.cnt[sheet];
            rows[r.cnt[sheet]] = r;
        }
        return rows;
    }
    // Marks the rows at the positions of sheet 0 with names.
    static void nameRows(int16_t slot, const std::vector<std::pair<int32_t, QString>> &names)
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        for (const auto &[pos, name] : names) {
            // Finds the row by its sheet-0 position, then sets its kind to Buzai and its name.
            rs.FindFirst([pos = pos](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == pos; });
            rs.Edit();
            rs.setField(MituFld::Kubun, KubunCode::Buzai);
            rs.setField(MituFld::Name, name);
            rs.Update();
        }
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        writeFile(folder + name, bytes);
        return folder + name;
    }
    QString folder = testTempDir(QStringLiteral("documents-ukw"));
};

TEST_F(Ukewatasi, PriceAndAmountBecomeCostAndBudget)
{
    const int16_t slot = NewMitu();
    Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
    // The file's record is inserted at position 101 of the detail sheet.
    ASSERT_EQ(GetUkewatasi(slot, rs, 101, file("one.ukw", handOver(101, {HandRecord{}}))), 2);
    rs.FindFirst([](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == 101; });
    ASSERT_FALSE(rs.NoMatch());
    // The file's quantity stays, its price 120 becomes the cost Genka and its amount 600 the
    // budget Yosan, while Tanka and Kingaku are left empty.
    EXPECT_EQ(RowCur(rs, MituFld::Kazu), Currency(5));
    EXPECT_EQ(RowCur(rs, MituFld::Genka), Currency(120));
    EXPECT_EQ(RowCur(rs, MituFld::Yosan), Currency(600));
    EXPECT_EQ(RowCur(rs, MituFld::Tanka), Currency());
    EXPECT_EQ(RowCur(rs, MituFld::Kingaku), Currency());
    EXPECT_EQ(RowInt(rs, MituFld::Kijun), 0);   // version 101 has none
    EXPECT_EQ(RowText(rs, MituFld::Bikou), QStringLiteral("備考"));
}

TEST_F(Ukewatasi, FailedOrEmptyInsertionLeavesTheEstimateAsItWas)
{
    const struct {
        const char *what;
        QByteArray bytes;
        int32_t result;
        // A file with only a header returns 1 and shows no box; each refusal returns its code and
        // shows exactly one message box.
        int boxes;
    } cases[] = {
        {"header only", handOver(102, {}), 1, 0},
        {"newer version", handOver(103, {HandRecord{}}), UkewatasiResult::TooNew, 1},
        {"not a hand-over file", QByteArray("hello"), UkewatasiResult::NotUkewatasi, 1},
        {"damaged", handOver(102, {HandRecord{}, HandRecord{}}).chopped(3), UkewatasiResult::Damaged, 1},
    };
    for (const auto &c : cases) {
        const int16_t slot = NewMitu();
        nameRows(slot, {{5, QStringLiteral("keep")}});
        // The rows and LastCnt taken before the call are compared after it, so any row added,
        // moved or renamed fails the case.
        const std::map<int32_t, RowView> before = byPosition(slot, 0);
        const auto lastCnt = MituSlots(slot).LastCnt;
        boxes.clear();
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        EXPECT_EQ(GetUkewatasi(slot, rs, 3, file("case.ukw", c.bytes)), c.result) << c.what;
        rs.Close();
        EXPECT_EQ(boxes.size(), c.boxes) << c.what;
        const std::map<int32_t, RowView> after = byPosition(slot, 0);
        ASSERT_EQ(after.size(), before.size()) << c.what;
        for (const auto &[pos, row] : before) {
            ASSERT_TRUE(after.count(pos)) << c.what << " " << pos;
            EXPECT_EQ(after.at(pos).name, row.name) << c.what;
            EXPECT_EQ(after.at(pos).keisanKbn, row.keisanKbn) << c.what;
        }
        // A new estimate has 100 rows, and a refused or empty insertion must leave that count.
        EXPECT_EQ(allRows(slot).size(), 100u) << c.what;
        EXPECT_EQ(MituSlots(slot).LastCnt, lastCnt) << c.what;
        // Each case frees its slot, so the next one starts from a fresh estimate.
        FreeMituSlot(slot, false);
    }
    EXPECT_EQ(UkewatasiMessage(UkewatasiResult::TooNew),
              QStringLiteral("このバージョンの受渡しデータは読込めません。\r\r本バージョンは、1.0.0 です。"
                             "このバージョン用のファイルをご使用ください。"));
}

TEST_F(Ukewatasi, SaveWritesTheCurrentSheetUpToItsLastFilledRow)
{
    const int16_t slot = NewMitu();
    const QString path = folder + "out.ukw";
    std::vector<UkewatasiRow> rows;
    ASSERT_TRUE(PutUkewatasi(path, slot));
    ASSERT_EQ(ParseUkewatasi(readWholeFile(path), rows), UkewatasiResult::Read);
    // A new estimate with nothing filled in saves as a file with only a header.
    EXPECT_TRUE(rows.empty());   // header only

    nameRows(slot, {{2, QStringLiteral("a")}, {20, QStringLiteral("b")}});
    MituSlots(slot).SheetNo = -1;   // the cover page shows: the detail sheet is written
    ASSERT_TRUE(PutUkewatasi(path, slot));
    ASSERT_EQ(ParseUkewatasi(readWholeFile(path), rows), UkewatasiResult::Read);
    ASSERT_EQ(rows.size(), 19u);   // positions 1-20 without the carry row at 18
    // Position 1 was never named, so it goes out as a blank row.
    EXPECT_EQ(rows[0].Kubun, KubunCode::Blank);
    EXPECT_EQ(rows[1].Name, QStringLiteral("a"));
    EXPECT_EQ(rows[18].Name, QStringLiteral("b"));
}

TEST_F(Ukewatasi, RowsReadIntoASummarySheetStayOnIt)
{
    const int16_t slot = NewMitu();
    MituSlot &m = MituSlots(slot);
    // Marks sheet 1 as built and shown, and gives it blank rows, before a file is read into it.
    m.SheetFlg[1] = -1;
    m.SheetNo = 1;
    ASSERT_TRUE(AddBlankRows(slot, 1, true, 0));
    Recordset rs = m.MituDb.OpenRecordset(SheetQuery(1));
    ASSERT_EQ(GetUkewatasi(slot, rs, 101, file("s1.ukw", handOver(102, {HandRecord{}}))), 2);
    rs.Close();
    const std::map<int32_t, RowView> rows = byPosition(slot, 1);
    EXPECT_EQ(rows.at(101).name, QStringLiteral("VVF"));
    // The inserted row has sheet-0 position 0 and sheet 0 keeps its 100 rows, so the record lives
    // only on the summary sheet.
    EXPECT_EQ(rows.at(101).cnt[0], 0);
    EXPECT_EQ(sheetRows(slot, 0).size(), 100u);
}

} // namespace
