// The old binary settings file Kankyo.qvd: hand-built records, the in-place upgrade to
// version 103, damaged files, and the mapping into the current records.
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "platform/MsgBox.h"
#include "DamagedText.h"
#include "TestSupport.h"

#include <QFile>
#include <bit>

#include <gtest/gtest.h>

namespace {

// Builds the record byte by byte as the file layout describes it: little-endian 16-bit
// integers and IEEE singles, texts as a 16-bit byte count and the Shift-JIS bytes.
class RecordBytes {
public:
    // Appends the low byte and then the high byte of v, so negative values come out in two's
    // complement: -1 gives FF FF and -5 gives FB FF. Bits above the sixteenth are dropped.
    RecordBytes &i16(int v)
    {
        m_bytes.append(char(v & 0xFF));
        m_bytes.append(char((v >> 8) & 0xFF));
        return *this;
    }
    RecordBytes &single(float v)
    {
        // The float's bits are copied unchanged and written from the lowest byte up, the same
        // order as the 16-bit integers. For example, 1.0f (3F800000) is stored as 00 00 80 3F.
        const uint32_t bits = std::bit_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes.append(char((bits >> shift) & 0xFF));
        return *this;
    }
    RecordBytes &sjis(const QByteArray &bytes)
    {
        // The prefix counts bytes, not characters, so a two-byte Shift-JIS character adds 2 to it.
        // The size passes through i16 and keeps only its low 16 bits.
        i16(int(bytes.size()));
        m_bytes.append(bytes);
        return *this;
    }
    RecordBytes &ascii(const char *text) { return sjis(QByteArray(text)); }
    // Decoding hex gives the raw bytes, so texts outside ASCII go into the record without any text
    // encoding on the way.
    RecordBytes &hex(const char *hexBytes) { return sjis(QByteArray::fromHex(hexBytes)); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// "見積工房かなめまる 環境設定ファイル" in Shift-JIS (35 bytes).
const char *const IdHex = "8ca990cf8d48965b82a982c882df82dc82e9208ac28bab90dd92e8837483408343838b";
const char *const HeiseiHex = "95bd90ac";   // 平成

// These are the expected fields 41 and 42 of an upgraded record. The upgrade cases compare the
// whole file against records built with these tables.
const float FitWidths[14] = {2057, 591, 3411, 2941, 968, 1081, 1815, 1815, 1694, 1815, 1815, 1815, 1694, 1694};
const float BuzaiFitWidths[14] = {1666, 490, 2842, 2450, 784, 911, 1470, 1470, 1372, 1470, 1470, 1470, 1372, 1372};

// The parts of the record that the tests vary. The defaults describe a version-102 record with the
// fitted-widths flag 0 and placeholder widths.
struct Variant {
    int version = 102;
    // Appended inside the same length-prefixed text as the identification, so the length grows
    // with it. The three blanks of the trailing-blanks case are still accepted.
    QByteArray idTail;            // bytes after the identification text (blanks)
    int iconSize = 1;
    const char *field37 = "old.qvd";
    std::array<const char *, 6> field38 = {"p1", "p2", "p3", "p4", "p5", "p6"};
    // Four 16-bit flags written right after field 38. An upgrade from version 101 or lower expects
    // all four as 0.
    std::array<int, 4> kaisi = {-1, 0, -1, 0};
    int habaFit = 0;
    // When false, fields 41 and 42 hold 1 to 14 and 21 to 34. Those values match neither table, so
    // a record that skipped the upgrade cannot pass as an upgraded one.
    bool upgradedWidths = false;   // fields 41 and 42 from the column table
    QByteArray company = "Kaname Co.";
};

// The order of the calls is the file layout. Moving, adding or dropping one call shifts every
// later field and breaks the hand-set byte offsets used by the damaged-file cases.
QByteArray oldRecord(const Variant &v)
{
    RecordBytes r;
    // The identification text comes first, then the version. With an empty idTail the
    // identification is 35 bytes, so the version sits at bytes 37 and 38 and the company name's
    // length at bytes 39 and 40.
    r.sjis(QByteArray::fromHex(IdHex) + v.idTail).i16(v.version);
    r.sjis(v.company).ascii("Osaka").ascii("Taro");
    r.ascii("530").ascii("0001").ascii("Kita 1").ascii("Bldg 2");
    r.ascii("06").ascii("1234").ascii("5678").ascii("06").ascii("1234").ascii("5679");
    r.i16(-1).i16(77);                                   // Western years shown, field 11
    r.hex(HeiseiHex).ascii("");                          // era names
    r.i16(1989).i16(0);
    r.i16(1997).i16(2014).i16(0).i16(4).i16(4).i16(0).i16(5).i16(8).i16(0);
    r.i16(0).i16(2);                                     // rounding: tax cut, fractions up
    r.i16(0).i16(30).i16(-1);                            // autosave off, 30 minutes, indent on
    r.i16(9).i16(0).i16(1).i16(2).i16(3);                // five indent widths
    r.i16(6);                                            // simulation level
    r.i16(0).i16(-1).i16(0).i16(-1);                     // summary flags
    r.i16(1).i16(4).i16(12);                             // numbering styles
    r.i16(2).i16(v.iconSize);
    // These two texts reappear in field 38 after an upgrade from version 100, repeated twice and
    // followed by two empty texts.
    r.ascii("a28").ascii("b28").i16(5).i16(6);
    r.i16(0).i16(-1).i16(0).i16(-1);                     // field 30
    r.i16(-1).i16(0).i16(0).i16(0);                      // field 31
    r.i16(0).i16(0).i16(-1).i16(0);                      // field 32
    // Fourteen column entries, each holding name, visible flag, caption, decimals and width. Odd
    // entries are visible (-1), decimals run i % 3, and entry 13 gets width 100 + 13 × 10.5 =
    // 236.5, a value a float holds exactly.
    for (int i = 0; i < 14; ++i) {
        r.ascii(QByteArray("C" + QByteArray::number(i)).constData());
        r.i16(i % 2 ? -1 : 0);
        r.ascii(QByteArray("Cap" + QByteArray::number(i)).constData());
        r.i16(i % 3);
        r.single(100 + i * 10.5f);
    }
    for (int i = 1; i <= 12; ++i)
        r.ascii(QByteArray("K" + QByteArray::number(i)).constData());
    r.i16(25);
    // A Windows path inside the print-form folder that SetUp sets, so the mapping turns it into
    // "#x.qvp".
    r.ascii("C:\\App\\PrnForm\\x.qvp");
    r.sjis(QByteArray(v.field37));
    for (const char *t : v.field38)
        r.ascii(t);
    for (int k : v.kaisi)
        r.i16(k);
    r.i16(v.habaFit);
    for (int i = 0; i < 14; ++i)
        r.single(v.upgradedWidths ? FitWidths[i] : float(i + 1));
    for (int i = 0; i < 14; ++i)
        r.single(v.upgradedWidths ? BuzaiFitWidths[i] : float(i + 21));
    return r.bytes();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same as an empty file. The
    // missing-file case is therefore checked through the load result and not through this helper.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE in this void helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class KankyoOldFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each run gets its own folder. The trailing slash is needed because oldPath appends the
        // file name directly.
        StandPath = testTempDir(QStringLiteral("kankyo-old")) + QLatin1Char('/');
        PrnPath = QStringLiteral("C:/App/PrnForm/");
        // Records every prompt and answers OK, so no box waits for a user. Most tests then expect
        // the list to stay empty.
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.append(call.prompt);
            return Vb::OK;
        });
        // Jisya and Kankyo are program-wide and tests change them, so each test starts from the
        // defaults.
        SetJisyaDefault();
        SetKankyoDefault();
    }
    // The hook captures this, so it must be cleared before the fixture is destroyed.
    void TearDown() override { setMsgBoxHook({}); }
    QString oldPath() const { return StandPath + KankyoOldFileName; }

    QStringList boxes;
};

// Bytes placed after a record. The in-place upgrade writes only the record's length, so these must
// still be there afterwards.
const QByteArray Tail = QByteArrayLiteral("TAIL-BYTES-THAT-A-LONGER-RECORD-OVERWRITES-IN-PART");

// The file after the record has been written over its start: bytes beyond the record stay.
QByteArray writtenOver(const QByteArray &file, const QByteArray &record)
{
    // For a 100-byte file and an 80-byte record, this gives the record plus bytes 80 to 99 of the
    // file. A record at least as long as the file gives the record alone.
    return record + file.mid(record.size());
}

struct UpgradeCase {
    const char *title;
    Variant before;
    Variant after;
};

// The expected upgrade is version 103, fitted-widths flag 1 and the two width tables. From version
// 101 or lower the four kaisi flags also become 0, while 102 keeps -1, 0, -1, 0.
UpgradeCase upgradeCase(const char *title, int version)
{
    UpgradeCase c{title, {}, {}};
    c.before.version = version;
    c.after.version = 103;
    c.after.habaFit = 1;
    c.after.upgradedWidths = true;
    if (version <= 101)
        c.after.kaisi = {0, 0, 0, 0};
    return c;
}

TEST_F(KankyoOldFile, OlderVersionsAreUpgradedInPlace)
{
    UpgradeCase v100 = upgradeCase("version 100", 100);
    // From version 100 the upgrade also puts the old settings file's own path into field 37.
    const QByteArray field37 = (StandPath + QStringLiteral("old.qvd")).toUtf8();   // an ASCII path
    v100.after.field37 = field37.constData();
    v100.after.field38 = {"a28", "b28", "a28", "b28", "", ""};
    const UpgradeCase cases[] = {v100, upgradeCase("version 101", 101), upgradeCase("version 102", 102)};
    for (const UpgradeCase &c : cases) {
        SCOPED_TRACE(c.title);
        const QByteArray original = oldRecord(c.before) + Tail;
        writeFile(oldPath(), original);
        EXPECT_EQ(LoadKankyoOld(), KankyoOldResult::Read);
        const QByteArray upgraded = readFile(oldPath());
        EXPECT_EQ(upgraded, writtenOver(original, oldRecord(c.after)));
        // Reading it again changes nothing more.
        EXPECT_EQ(LoadKankyoOld(), KankyoOldResult::Read);
        EXPECT_EQ(readFile(oldPath()), upgraded);
    }
    // A plain upgrade raises no box.
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(KankyoOldFile, ShorterUpgradedRecordKeepsTheOldBytesAfterIt)
{
    // The upgrade writes the old settings file's own path into the record, so the text it drops
    // is made longer than that path: the upgraded record is the shorter one in any folder.
    const QByteArray field37 = (StandPath + QStringLiteral("old.qvd")).toUtf8();
    // Sixteen bytes longer than the path that replaces the dropped texts, so the upgraded record
    // ends up shorter in whatever folder the test runs.
    const QByteArray dropped(field37.size() + 16, 'x');
    Variant before;
    before.version = 100;
    before.field38 = {"long-text-one", "long-text-two", "long-text-three", "long-text-four", dropped.constData(), "y"};
    Variant after = upgradeCase("version 100", 100).after;
    after.field37 = field37.constData();
    after.field38 = {"a28", "b28", "a28", "b28", "", ""};
    const QByteArray original = oldRecord(before);
    const QByteArray upgradedRecord = oldRecord(after);
    // Guards the premise: if the upgraded record were not shorter, the test would prove nothing
    // about the kept bytes.
    ASSERT_LT(upgradedRecord.size(), original.size());
    writeFile(oldPath(), original);
    EXPECT_EQ(LoadKankyoOld(), KankyoOldResult::Read);
    const QByteArray upgraded = readFile(oldPath());
    EXPECT_EQ(upgraded, writtenOver(original, upgradedRecord));
    // The file keeps its length, because the upgrade writes over its start and never cuts it.
    EXPECT_EQ(upgraded.size(), original.size());
    KankyoOldData record;
    // The stale bytes after the shorter record do not disturb a later parse.
    EXPECT_EQ(ParseKankyoOld(upgraded, record), KankyoOldResult::Read);
    EXPECT_EQ(record.Version, 103);
    EXPECT_EQ(record.Field38[4], QString());
}

// The upgrade in place writes back the texts of the old record as their bytes were, also
// bytes that make no character.
TEST_F(KankyoOldFile, UpgradeKeepsBytesWithoutACharacter)
{
    for (const DamagedText &d : damagedTexts()) {
        SCOPED_TRACE(d.what);
        UpgradeCase c = upgradeCase("version 102", 102);
        // The same damaged bytes go into both records, so the expected file holds them unchanged.
        // Comparing hex shows the differing bytes on failure.
        c.before.company = c.after.company = d.bytes;
        const QByteArray original = oldRecord(c.before) + Tail;
        writeFile(oldPath(), original);
        EXPECT_EQ(LoadKankyoOld(), KankyoOldResult::Read);
        EXPECT_EQ(readFile(oldPath()).toHex(), writtenOver(original, oldRecord(c.after)).toHex());
    }
    EXPECT_TRUE(boxes.isEmpty());
}

struct UnchangedCase {
    const char *title;
    QByteArray bytes;
    int16_t result;
};

TEST_F(KankyoOldFile, FilesLeftAsTheyAre)
{
    Variant v103, v99, v104, blanks;
    v103.version = 103;
    v99.version = 99;
    v104.version = 104;
    blanks.version = 103;
    blanks.idTail = "   ";
    QByteArray wrongId = oldRecord(v103);
    // Flipping the low bit of byte 5 changes a byte inside the identification text, which starts
    // after its 2-byte length.
    wrongId[5] = char(wrongId[5] ^ 1);
    const QByteArray whole = oldRecord(Variant{});
    QByteArray negative = whole;
    // Bytes 39 and 40 hold the company name's length in little-endian order: FB FF reads as -5.
    negative[37 + 2] = char(0xFB);   // company name length -5
    negative[37 + 3] = char(0xFF);
    QByteArray hostile = whole.left(60);
    // FF 7F reads as 32767, far beyond the 60 bytes kept by left(60).
    hostile[37 + 2] = char(0xFF);    // company name length 32767 in a 60-byte file
    hostile[37 + 3] = char(0x7F);

    const UnchangedCase cases[] = {
        {"version 103", oldRecord(v103), KankyoOldResult::Read},
        {"version below 100", oldRecord(v99), KankyoOldResult::Read},
        {"identification with trailing blanks", oldRecord(blanks), KankyoOldResult::Read},
        {"version 104", oldRecord(v104), KankyoOldResult::TooNew},
        {"another identification", wrongId, KankyoOldResult::NotSettingsFile},
        {"empty file", QByteArray(), KankyoOldResult::NotSettingsFile},
        {"cut inside the identification", whole.left(10), KankyoOldResult::NotSettingsFile},
        {"cut after the version", whole.left(39), KankyoOldResult::NotSettingsFile},
        {"cut in the middle", whole.left(whole.size() / 2), KankyoOldResult::NotSettingsFile},
        {"last byte missing", whole.left(whole.size() - 1), KankyoOldResult::NotSettingsFile},
        {"negative text length", negative, KankyoOldResult::NotSettingsFile},
        {"text longer than the file", hostile, KankyoOldResult::NotSettingsFile},
    };
    for (const UnchangedCase &c : cases) {
        SCOPED_TRACE(c.title);
        writeFile(oldPath(), c.bytes);
        EXPECT_EQ(LoadKankyoOld(), c.result);
        // Every case, including the accepted and too-new ones, must leave the file byte for byte
        // as it was written.
        EXPECT_EQ(readFile(oldPath()), c.bytes);
    }
}

TEST_F(KankyoOldFile, MissingFile)
{
    // The fresh folder holds no old file.
    EXPECT_EQ(LoadKankyoOld(), KankyoOldResult::Missing);
}

TEST_F(KankyoOldFile, ReadingAnOldRecordResetsTheStandardPrintForms)
{
    Variant v104;
    v104.version = 104;
    writeFile(oldPath(), oldRecord(v104));
    // Even when the old file is too new and nothing else is read, the load puts the standard print
    // forms back to their defaults.
    Kankyo.StdPrnForm[0][0] = QStringLiteral("#other.qvp");
    EXPECT_EQ(LoadKankyoOld(), KankyoOldResult::TooNew);
    EXPECT_EQ(Kankyo.StdPrnForm[0][0], QStringLiteral("#B5見積表紙横税抜.qvp"));
}

TEST_F(KankyoOldFile, WriterAgreesWithTheHandBuiltRecord)
{
    const QByteArray bytes = oldRecord(Variant{});
    KankyoOldData record;
    ASSERT_EQ(ParseKankyoOld(bytes, record), KankyoOldResult::Read);
    // Writing the parsed record gives the hand-built bytes back exactly, so the writer and this
    // builder agree on every field.
    EXPECT_EQ(KankyoOldBytes(record), bytes);
    EXPECT_EQ(record.Nengou[0], QStringLiteral("平成"));
    EXPECT_EQ(record.Columns[13].Width, 100 + 13 * 10.5f);
    KankyoOldData again;
    ASSERT_EQ(ParseKankyoOld(KankyoOldBytes(record), again), KankyoOldResult::Read);
    // A second parse of the written bytes gives an equal record.
    EXPECT_TRUE(again == record);
}

TEST_F(KankyoOldFile, MappingIntoTheCurrentRecords)
{
    KankyoOldData old;
    ASSERT_EQ(ParseKankyoOld(oldRecord(Variant{}), old), KankyoOldResult::Read);
    // These are copies, so the globals stay at the defaults. d keeps them for comparing the fields
    // the mapping should leave alone.
    JisyaData j = Jisya;
    KankyoData k = Kankyo;
    const KankyoData d = Kankyo;
    SetKankyoOld(old, j, k);
    EXPECT_EQ(j.JisyaName, QStringLiteral("Kaname Co."));
    EXPECT_EQ(j.Jusyo[1], QStringLiteral("Bldg 2"));
    EXPECT_EQ(j.Fax[2], QStringLiteral("5679"));
    EXPECT_TRUE(j.Seireki);
    EXPECT_EQ(j.ZeiRitu, (std::array<int16_t, 3>{5, 8, 0}));
    EXPECT_EQ(j.ZeiMarume, 0);
    EXPECT_EQ(j.HasuuMarume, 2);
    EXPECT_FALSE(j.AutoSave);
    EXPECT_EQ(j.AutoSaveTime, 30);
    EXPECT_EQ(k.IndentLen, (std::array<int16_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(k.SimulationLevel, 6);
    EXPECT_EQ(k.SyukeiHani, (std::array<bool, 4>{false, true, false, false}));   // the fourth is not taken
    EXPECT_EQ(k.SyukeiKigou, (std::array<int16_t, 3>{1, 4, 12}));
    EXPECT_EQ(k.KoteiCol, 2);
    EXPECT_EQ(k.BuzaiSize, 2175.0f);
    // Flags of -1 become true and 0 becomes false. Field 30 holds 0, -1, 0, -1, so Update is
    // false, true, false, true, and the fifth entry, absent from the old record, keeps false.
    // Kamoku, Kikaku and Kaisi follow fields 31, 32 and kaisi the same way.
    EXPECT_EQ(k.Update, (std::array<bool, 5>{false, true, false, true, false}));
    EXPECT_EQ(k.Kamoku, (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(k.Kikaku, (std::array<bool, 5>{false, false, true, false, false}));
    EXPECT_EQ(k.Kaisi, (std::array<bool, 5>{true, false, true, false, false}));
    EXPECT_EQ(k.ColName[0], d.ColName[0]);                  // column 0 keeps its default
    // Old column entries move up by one: entry i becomes column i + 1. Entry 13 therefore lands in
    // column 14, and column 15 keeps its default.
    EXPECT_EQ(k.ColName[1], QStringLiteral("C0"));          // old entry 0 → column 1
    EXPECT_FALSE(k.ColVisible[1]);
    EXPECT_TRUE(k.ColVisible[2]);
    EXPECT_EQ(k.ColCaption[14], QStringLiteral("Cap13"));
    // Column 3 comes from old entry 2, whose decimals are 2 % 3 = 2.
    EXPECT_EQ(k.ColKeta[3], 2);
    EXPECT_EQ(k.ColWidth[14], 100 + 13 * 10.5f);
    EXPECT_EQ(k.ColName[15], d.ColName[15]);
    // Neither the fitted widths nor the column order is taken from the old record.
    EXPECT_EQ(k.ColFitWidth, d.ColFitWidth);
    EXPECT_EQ(k.ColOrder, d.ColOrder);
    EXPECT_EQ(k.KoumokuName[11], QStringLiteral("K12"));
    EXPECT_EQ(k.KeisanLag, 25);
    EXPECT_EQ(k.BuzaiPrnForm, QStringLiteral("#x.qvp"));
    // The flag in the hand-built record is 0.
    EXPECT_FALSE(k.HabaFit);
    EXPECT_EQ(k.TankaSet, d.TankaSet);
    EXPECT_EQ(k.StdPrnForm, d.StdPrnForm);
}

struct ValueCase {
    const char *title;
    std::function<void(KankyoOldData &)> change;
    std::function<bool(const JisyaData &, const KankyoData &)> holds;
};

// Each case changes one parsed field and checks one mapped value. Icon sizes 0 and 2 both give a
// BuzaiSize other than the 2175 of size 1.
const ValueCase ValueCases[] = {
    {"icon size 0", [](KankyoOldData &o) { o.IconSize = 0; }, [](auto &, auto &k) { return k.BuzaiSize == 2775.0f; }},
    {"icon size 2", [](KankyoOldData &o) { o.IconSize = 2; }, [](auto &, auto &k) { return k.BuzaiSize == 2775.0f; }},
    {"fitted widths flag 1", [](KankyoOldData &o) { o.HabaFit = 1; }, [](auto &, auto &k) { return k.HabaFit; }},
    {"fitted widths flag -1", [](KankyoOldData &o) { o.HabaFit = -1; }, [](auto &, auto &k) { return !k.HabaFit; }},
    {"rounding mode outside 0-2 keeps the default", [](KankyoOldData &o) { o.ZeiMarume = 5; },
     [](auto &j, auto &) { return j.ZeiMarume == 1; }},
    {"print form outside the print-form folder", [](KankyoOldData &o) { o.BuzaiPrnForm = QStringLiteral("D:\\x.qvp"); },
     [](auto &, auto &k) { return k.BuzaiPrnForm == QStringLiteral("D:/x.qvp"); }},
};

TEST_F(KankyoOldFile, SingleValues)
{
    for (const ValueCase &c : ValueCases) {
        KankyoOldData old;
        ASSERT_EQ(ParseKankyoOld(oldRecord(Variant{}), old), KankyoOldResult::Read);
        c.change(old);
        JisyaData j = Jisya;
        KankyoData k = Kankyo;
        SetKankyoOld(old, j, k);
        // The loop has no SCOPED_TRACE, so the case title goes into the failure message.
        EXPECT_TRUE(c.holds(j, k)) << c.title;
    }
}

TEST_F(KankyoOldFile, LoadKankyoConvertsAVersion102FileOnce)
{
    writeFile(oldPath(), oldRecord(Variant{}));
    // With only the old file present, LoadKankyo reads it into the globals, upgrades it in place
    // to the version-102 case's expected record, and writes the current settings file.
    LoadKankyo();
    EXPECT_EQ(Jisya.JisyaName, QStringLiteral("Kaname Co."));
    Variant upgraded = upgradeCase("", 102).after;
    EXPECT_EQ(readFile(oldPath()), oldRecord(upgraded));
    const QByteArray settings = readFile(StandPath + KankyoFileName);
    // The current file stores its texts as lines ending in CR LF.
    EXPECT_TRUE(settings.contains("Kaname Co.\r\n"));
    EXPECT_EQ(settings, KankyoFileBytes(Jisya, Kankyo));
}

TEST_F(KankyoOldFile, LoadKankyoWithATooNewOldFileSavesTheDefaults)
{
    Variant v104;
    v104.version = 104;
    const QByteArray bytes = oldRecord(v104);
    writeFile(oldPath(), bytes);
    // A too-new old file is left untouched and the globals stay at their defaults, which are then
    // written to the current settings file.
    LoadKankyo();
    EXPECT_EQ(readFile(oldPath()), bytes);
    const JisyaData jisya = Jisya;
    const KankyoData kankyo = Kankyo;
    // Resetting to the defaults and comparing proves that the load changed nothing in the records.
    SetJisyaDefault();
    SetKankyoDefault();
    EXPECT_TRUE(jisya == Jisya);
    EXPECT_TRUE(kankyo == Kankyo);
    EXPECT_EQ(readFile(StandPath + KankyoFileName), KankyoFileBytes(Jisya, Kankyo));
}

} // namespace
