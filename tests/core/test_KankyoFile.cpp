// The settings file KankyoM.karx: its layout, the reading of single lines, round trips, and
// loading and saving through StandPath.
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"
#include "DamagedText.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

struct Records {
    JisyaData jisya;
    KankyoData kankyo;
};

// Resets the global Jisya and Kankyo records to their defaults and returns a copy of both. Tests
// also call it only for that reset, so that SaveKankyo writes the default records.
Records defaults()
{
    SetJisyaDefault();
    SetKankyoDefault();
    return {Jisya, Kankyo};
}

// Every settings file here is built as Shift-JIS bytes through SjisCodec, the same encoding the
// reader expects.
QByteArray cp932(const QString &text) { return SjisCodec::encode(text); }

// The lines of a file, each required to end in CR LF.
QStringList crlfLines(const QByteArray &bytes)
{
    // The whole file is decoded before it is split, so a two-byte character can never be cut in
    // half at a line break.
    const QString text = SjisCodec::decode(bytes);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // Splitting "a\r\nb\r\n" gives "a", "b" and an empty last piece, so removeLast leaves exactly
    // the two written lines; the check above makes sure that empty piece is there to drop.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(QLatin1Char('\r'))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << line.toStdString();
    }
    return lines;
}

// An unreadable or missing file gives an empty array, so a comparison with expected bytes fails
// instead of the test stopping.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on with
    // whatever file is at the path.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class KankyoFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own temporary folder as StandPath, with a trailing slash because file
        // names are appended to it directly; PrnPath is set beside it.
        StandPath = testTempDir(QStringLiteral("kankyo")) + QLatin1Char('/');
        PrnPath = StandPath + QStringLiteral("PrnForm/");
        // The hook stands in for the message box: it records every prompt and answers OK, so no
        // dialog waits for a user and tests can count the boxes.
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.append(call.prompt);
            return Vb::OK;
        });
    }
    // The hook captures this fixture, so it is cleared before the fixture goes away.
    void TearDown() override { setMsgBoxHook({}); }
    // Reads StandPath each time, so a test that changes StandPath also changes this path.
    QString settingsPath() const { return StandPath + KankyoFileName; }

    QStringList boxes;
};

// ---- layout of a default file ----

TEST_F(KankyoFile, DefaultFileLayout)
{
    const Records d = defaults();
    const QStringList lines = crlfLines(KankyoFileBytes(d.jisya, d.kankyo));
    // A default file has exactly 542 lines; the round-trip and load tests check the same count, so
    // adding or removing an item changes all of them.
    ASSERT_EQ(lines.size(), 542);
    EXPECT_EQ(lines[0], QLatin1Char(';') + QString(80, QLatin1Char('*')));
    EXPECT_EQ(lines[1], QStringLiteral(";見積工房　かなめまる　環境設定ファイル"));
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], QLatin1Char(';') + QString(60, QLatin1Char('=')));
    EXPECT_EQ(lines[5], QStringLiteral(";≪基本≫"));
    EXPECT_EQ(lines[7], QStringLiteral("会社名 = "));
    EXPECT_EQ(lines.last(), QStringLiteral("部材マスタの検索 = False"));
    // Only the presence of the shorter dash separator is checked, not where it stands.
    EXPECT_TRUE(lines.contains(QLatin1Char(';') + QString(20, QLatin1Char('-'))));
}

TEST_F(KankyoFile, DefaultFileHoldsTheseLinesInThisOrder)
{
    const char *const inOrder[] = {
        "当座<1> = False", "元年<1> = 1989", "和暦年号<2> = 令和", "元年<2> = 2019", "消費税年<1> = 1997", "消費税率<1> = 5", "消費税年<3> = 2019", "消費税月<3> = 10", "消費税率<3> = 10",
        "自動保存有無 = True", ";≪見積≫", "インデント文字数<4> = 3", "集計範囲<4> = False", "部材マスタのサイズ = 2175",
        "計算するまでのタイムラグ = 15", "松下電工データ追加 = False", "選択中の単価番号 = 0", "単価の名称<10> = 単価 10",
        ";印刷形式の設定", "印刷名称<4> = その他", "標準印刷<1> [表紙] = #B5見積表紙横税抜.qvp", "標準印刷<1> [明細] = #B5明細横.qvp",
        "標準印刷<4> [明細] = ", "明細の行数[表紙] = 0", "明細の行数[明細] = 17", "列幅を印刷形式にあわせる = True",
        "標準の名称　列<1> = コード", "表示順番　列<1> = -1", "標準の名称　列<2> = №", "表示名称　列<3> = 名     称",
        "列幅合わせた場合の部材サイズ　列<7> = 1470", "文字色　列<7> = 12583104", "表紙の項目名称<5> = 有効期限",
        "表紙の項目名称<12> = ", "計算オプション　直前の合計から計算 <小･合計> = True",
        "計算オプション　入力済みに転写しない <小･合計> = False", "計算オプション　直前の合計から計算 <歩掛り> = False",
        "計算オプション　文字は規格に転写 <歩掛り> = False", ";単位の設定", "単位表示順番 = 0", ";オプションの設定",
        "コード入力方法 = 2", "コード入力時のマスタ連動 = True", "部材マスタの検索 = False",
    };
    const Records d = defaults();
    const QStringList lines = crlfLines(KankyoFileBytes(d.jisya, d.kankyo));
    // Each search starts just past the previous match, so the lines must appear in this order,
    // though other lines may lie between them.
    qsizetype from = 0;
    for (const char *expected : inOrder) {
        const qsizetype at = lines.indexOf(QString::fromUtf8(expected), from);
        ASSERT_GE(at, 0) << "missing or out of order: " << expected;
        from = at + 1;
    }
}

TEST_F(KankyoFile, EveryColumnHasElevenLinesAndAnEmptyOne)
{
    const Records d = defaults();
    const QStringList lines = crlfLines(KankyoFileBytes(d.jisya, d.kankyo));
    // The block of per-column lines starts at the first column's name line; with defaults that is
    // "コード".
    const qsizetype first = lines.indexOf(QStringLiteral("標準の名称　列<1> = コード"));
    ASSERT_GT(first, 0);
    for (int column = 0; column < ColCount; ++column) {
        // Each column takes 12 lines: the name at offset 0, the colour at offset 10 and an empty
        // line at offset 11. For example column 3 starts 24 lines after the first.
        const qsizetype at = first + column * 12;
        EXPECT_TRUE(lines[at].startsWith(QStringLiteral("標準の名称　列<%1> = ").arg(column + 1)));
        EXPECT_TRUE(lines[at + 10].startsWith(QStringLiteral("文字色　列<%1> = ").arg(column + 1)));
        EXPECT_EQ(lines[at + 11], QString());
    }
}

// ---- single lines on top of the defaults ----

struct LineCase {
    const char *line;
    // A null function means the line must leave both records exactly at their defaults.
    std::function<void(JisyaData &, KankyoData &)> expect;   // the change from the defaults
};

// Each case is read alone after a default reset, so a case that sets one field also proves that no
// other field moved.
const LineCase LineCases[] = {
    {"郵便番号<2> = 0001", [](JisyaData &j, KankyoData &) { j.Yuubin[1] = QStringLiteral("0001"); }},
    {"郵便番号<1.6> = X", [](JisyaData &j, KankyoData &) { j.Yuubin[1] = QStringLiteral("X"); }},
    {"郵便番号<0> = Y", [](JisyaData &j, KankyoData &) { j.Yuubin[0] = QStringLiteral("Y"); }},
    {"会社名 = A=B", [](JisyaData &j, KankyoData &) { j.JisyaName = QStringLiteral("A=B"); }},
    {"会社名<9> = 株式会社 要", [](JisyaData &j, KankyoData &) { j.JisyaName = QStringLiteral("株式会社 要"); }},
    {"会社名 =  lead", [](JisyaData &j, KankyoData &) { j.JisyaName = QStringLiteral(" lead"); }},
    {"会社名 =", [](JisyaData &j, KankyoData &) { j.JisyaName = QString(); }},
    {"計算オプション　科目名称を付ける <歩掛り> = True", [](JisyaData &, KankyoData &k) { k.Kikaku[4] = true; }},
    {"計算オプション　科目名称を付ける <小･合計> = True", [](JisyaData &, KankyoData &k) { k.Kikaku[0] = true; }},
    {"計算オプション　直前の合計から計算 <値引き> = False", [](JisyaData &, KankyoData &k) { k.Update[1] = false; }},
    {"計算オプション　文字は規格に転写 <諸経費> = -1", [](JisyaData &, KankyoData &k) { k.Kaisi[3] = true; }},
    {"計算オプション　入力済みに転写しない <消費税> = True", [](JisyaData &, KankyoData &k) { k.Kamoku[2] = true; }},
    {"標準印刷<3> [明細] = #A4実行明細縦.qvp",
     [](JisyaData &, KankyoData &k) { k.StdPrnForm[2][1] = QStringLiteral("#A4実行明細縦.qvp"); }},
    {"明細の行数[表紙] = 5", [](JisyaData &, KankyoData &k) { k.MeisaiRows[0] = 5; }},
    {"すぐに計算するか = True", [](JisyaData &, KankyoData &k) { k.KeisanTiming = 0; }},
    {"すぐに計算するか = False", [](JisyaData &, KankyoData &k) { k.KeisanTiming = 1; }},
    {"すぐに計算するか = 2", [](JisyaData &, KankyoData &k) { k.KeisanTiming = 2; }},
    {"部材マスタのアイコンサイズ = 1", [](JisyaData &, KankyoData &k) { k.BuzaiSize = 2175; }},
    {"部材マスタのアイコンサイズ = 2", [](JisyaData &, KankyoData &k) { k.BuzaiSize = 2775; }},
    {"部材マスタのサイズ = 3120.5", [](JisyaData &, KankyoData &k) { k.BuzaiSize = 3120.5f; }},
    {"表紙の項目名称<1> = ＴＥＬ", [](JisyaData &, KankyoData &k) { k.KoumokuName[0] = QStringLiteral("ＴＥＬ"); }},
    {"当座<2> = True", [](JisyaData &j, KankyoData &) { j.Touza[1] = true; }},
    {"元年<2> = 2020", [](JisyaData &j, KankyoData &) { j.GanNen[1] = 2020; }},
    {"自動保存間隔 = 12.5", [](JisyaData &j, KankyoData &) { j.AutoSaveTime = 12; }},
    {"消費税の丸め方法 = 0", [](JisyaData &j, KankyoData &) { j.ZeiMarume = 0; }},
    {"文字色　列<7> = 255", [](JisyaData &, KankyoData &k) { k.ColForeColor[6] = 255; }},
    {"列幅合わせない場合のサイズ　列<3> = 846.1181", [](JisyaData &, KankyoData &k) { k.ColWidth[2] = 846.1181f; }},
    {"表示順番　列<31> = -31", [](JisyaData &, KankyoData &k) { k.ColOrder[30] = -31; }},
    {"選択中の単価番号 = 3", [](JisyaData &, KankyoData &k) { k.TankaSet[0] = QStringLiteral("3"); }},
    {"単価の名称<10> = 特価", [](JisyaData &, KankyoData &k) { k.TankaSet[10] = QStringLiteral("特価"); }},
    {"部材マスタのファイル名称 = /home/住所/Buzai.barx",
     [](JisyaData &, KankyoData &k) { k.BuzaiPath = QStringLiteral("/home/住所/Buzai.barx"); }},
    {"住所<1> = 部材マスタのファイル名称", [](JisyaData &j, KankyoData &) { j.Jusyo[0] = QStringLiteral("部材マスタのファイル名称"); }},
    // Lines that change nothing.
    {"インデント文字数<5> = 9", nullptr},
    {";会社名 = X", nullptr},
    {"", nullptr},
    {"会社名", nullptr},                       // no "="
    {"見積会社名 = X", nullptr},
    {"郵便番号<3> = 1", nullptr},              // index outside the array
    {"郵便番号<-1> = 1", nullptr},
    {"郵便番号<40000> = 1", nullptr},
    {"単価の名称<11> = x", nullptr},
    {"標準印刷<5> [表紙] = x", nullptr},
    {"消費税率<1> = ", nullptr},               // not a number
    {"消費税率<1> = abc", nullptr},
    {"消費税率<1> = 99999", nullptr},          // beyond a 16-bit number
    {"自動保存有無 = ", nullptr},              // not a flag
    {"自動保存有無 = Yes", nullptr},
    {"列幅合わせない場合のサイズ　列<3> = nan", nullptr},
    {"消費税の丸め方法 = 5", nullptr},         // enumerations outside their range
    {"端数の丸め方法 = -1", nullptr},
    {"すぐに計算するか = 3", nullptr},
    {"転写後の移動位置 = 4", nullptr},
    {"単位表示順番 = 3", nullptr},
    {"シミュレーションレベル = 8", nullptr},
    {"集計の記号<1> = 13", nullptr},
    {"固定列 = 3", nullptr},
    {"選択中の単価番号 = 3;x", nullptr},      // becomes part of a field name: one digit only
    {"選択中の単価番号 = 10", nullptr},
    {"****出力しない = 1", nullptr},
};

TEST_F(KankyoFile, SingleLinesOnTopOfTheDefaults)
{
    const Records d = defaults();
    for (const LineCase &c : LineCases) {
        SCOPED_TRACE(c.line);
        Records expected = d;
        // Only the cases with a change apply it to the copy of the defaults.
        if (c.expect)
            c.expect(expected.jisya, expected.kankyo);
        Records read = d;
        // The colour line (its default value) marks a file of the current column layout.
        const QString file = QString::fromUtf8(c.line) + QStringLiteral("\r\n文字色　列<1> = 0\r\n");
        // Reading starts from the defaults instead of empty records, because a file only overrides
        // the items it names.
        ReadKankyoFile(cp932(file), read.jisya, read.kankyo);
        EXPECT_TRUE(read.jisya == expected.jisya);
        EXPECT_TRUE(read.kankyo == expected.kankyo);
    }
    EXPECT_TRUE(boxes.isEmpty());   // bad lines are dropped without a box
}

TEST_F(KankyoFile, LaterLineWinsAndLineEndingsVary)
{
    Records read = defaults();
    // The lines end in LF, CR, CR LF and nothing, and all four are read. The later size line
    // overrides the size set through the icon choice, and the second company name wins.
    ReadKankyoFile(cp932(QStringLiteral("部材マスタのアイコンサイズ = 1\n部材マスタのサイズ = 3000\r"
                                        "会社名 = 甲\r\n会社名 = 乙")),
                   read.jisya, read.kankyo);
    EXPECT_EQ(read.kankyo.BuzaiSize, 3000.0f);
    EXPECT_EQ(read.jisya.JisyaName, QStringLiteral("乙"));

    read = defaults();
    ReadKankyoFile(cp932(QStringLiteral("部材マスタのサイズ = 3000\r\n部材マスタのアイコンサイズ = 2\r\n")), read.jisya,
                   read.kankyo);
    // In the reverse order the icon choice comes last, so its 2775 replaces the 3000.
    EXPECT_EQ(read.kankyo.BuzaiSize, 2775.0f);
}

// ---- the column upgrade of files written before the column コード ----

TEST_F(KankyoFile, OldLayoutColumnsMoveUpOnePlace)
{
    QString file;
    // Column lines with no colour line are treated as the old layout without the "コード" column.
    for (int n = 1; n <= 30; ++n) {
        file += QStringLiteral("標準の名称　列<%1> = 旧%1\r\n").arg(n);
        file += QStringLiteral("表示名称　列<%1> = 見出%1\r\n").arg(n);
        // The digit counts cycle through n % 5, so column <4> holds 4.
        file += QStringLiteral("少数桁　列<%1> = %2\r\n").arg(n).arg(n % 5);
    }
    const Records d = defaults();
    Records read = d;
    ReadKankyoFile(cp932(file), read.jisya, read.kankyo);
    EXPECT_EQ(read.kankyo.ColName[0], QStringLiteral("コード"));
    EXPECT_EQ(read.kankyo.ColName[1], QStringLiteral("旧1"));
    EXPECT_EQ(read.kankyo.ColName[30], QStringLiteral("旧30"));
    // Element 0 is the inserted "コード" column and keeps its default digit count of 0.
    EXPECT_EQ(read.kankyo.ColKeta[0], 0);
    EXPECT_EQ(read.kankyo.ColKeta[4], 4);                     // read as <4>, moved to element 4
    EXPECT_EQ(read.kankyo.ColCaption[0], QStringLiteral("見出1"));   // captions stay as read
    // The defaults move up too, so element 1 gets what element 0 held before the move.
    EXPECT_EQ(read.kankyo.ColVisible[1], d.kankyo.ColVisible[0]);   // moved default
    EXPECT_EQ(read.kankyo.ColWidth[0], d.kankyo.ColWidth[0]);
    // Order, width and colour arrays are not shifted; the width keeps its default in element 0.
    EXPECT_EQ(read.kankyo.ColOrder, d.kankyo.ColOrder);
    EXPECT_EQ(read.kankyo.ColForeColor, d.kankyo.ColForeColor);
}

TEST_F(KankyoFile, FilesWithoutColumnLinesKeepTheDefaultColumns)
{
    // An empty file, a file with no column line and a file whose column line is commented out: in
    // all three the columns must stay unshifted.
    const QString files[] = {QString(), QStringLiteral("会社名 = 甲\r\n"), QStringLiteral(";標準の名称　列<1> = x\r\n")};
    const Records d = defaults();
    for (const QString &file : files) {
        Records read = d;
        ReadKankyoFile(cp932(file), read.jisya, read.kankyo);
        EXPECT_EQ(read.kankyo.ColName, d.kankyo.ColName) << file.toStdString();
        EXPECT_EQ(read.kankyo.ColWidth, d.kankyo.ColWidth) << file.toStdString();
    }
}

TEST_F(KankyoFile, ColourLineMeansCurrentLayout)
{
    Records read = defaults();
    // With a colour line in the same file the name for "<2>" stays at element 1, and "コード" stays
    // at element 0.
    ReadKankyoFile(cp932(QStringLiteral("標準の名称　列<2> = 番号\r\n文字色　列<2> = 0\r\n")), read.jisya, read.kankyo);
    EXPECT_EQ(read.kankyo.ColName[0], QStringLiteral("コード"));
    EXPECT_EQ(read.kankyo.ColName[1], QStringLiteral("番号"));
}

TEST_F(KankyoFile, HandBuiltFileWithOddLines)
{
    // The fixture file is taken as stored, so its odd lines reach the reader without passing
    // through cp932 here.
    const QByteArray bytes = readFile(fixturePath(QStringLiteral("settings/odd-lines.karx")));
    ASSERT_FALSE(bytes.isEmpty());
    Records expected = defaults();
    Records read = expected;
    ReadKankyoFile(bytes, read.jisya, read.kankyo);
    // Only these seven fields differ from the defaults; every other line in the fixture must leave
    // its field alone.
    expected.jisya.JisyaName = QStringLiteral("株式会社 要=丸");
    expected.jisya.Yuubin[1] = QStringLiteral("0001");
    expected.jisya.ZeiRitu[1] = 8;
    expected.kankyo.BuzaiPath = QStringLiteral("/home/住所/元年/Buzai.barx");
    expected.kankyo.Kikaku[4] = true;
    expected.kankyo.KeisanTiming = 0;
    expected.kankyo.ColForeColor[6] = 255;
    EXPECT_TRUE(read.jisya == expected.jisya);
    EXPECT_TRUE(read.kankyo == expected.kankyo);
}

// ---- round trips ----

Records changedRecords()
{
    Records r = defaults();
    // Texts hold "=", angle brackets, square brackets and leading or trailing blanks, all of which
    // also occur in keys. A round trip proves the reader does not take them for part of a key.
    r.jisya.JisyaName = QStringLiteral("株式会社 要丸 = 本社");
    r.jisya.Siten = QStringLiteral("  大阪<支店> [明細]");
    r.jisya.Tel = {QStringLiteral("06"), QStringLiteral("1234"), QStringLiteral("5678")};
    r.jisya.Touza = {true, false};
    r.jisya.Seireki = true;
    r.jisya.Nengou[1] = QStringLiteral("令和");
    r.jisya.GanNen[1] = 2019;
    r.jisya.ZeiNen = {1997, 2014, 2019};
    r.jisya.ZeiTuki = {4, 4, 10};
    r.jisya.ZeiRitu = {5, 8, 10};
    r.jisya.ZeiMarume = 0;
    r.jisya.HasuuMarume = 2;
    r.jisya.AutoSave = false;
    r.kankyo.IndentLen = {1, 2, 3, 4};
    r.kankyo.SyukeiHani = {false, true, false, true};
    r.kankyo.BuzaiSize = 846.1181f;
    r.kankyo.KeisanTiming = 2;
    r.kankyo.TankaSet[0] = QStringLiteral("7");
    r.kankyo.TankaSet[8] = QStringLiteral("特別単価");
    r.kankyo.StdPrnForm[3] = {QStringLiteral("/abs/表紙.qvp"), QStringLiteral("#明細.qvp")};
    r.kankyo.MeisaiRows = {12, 30};
    r.kankyo.ColOrder[0] = 1;
    r.kankyo.ColOrder[1] = -2;
    r.kankyo.ColWidth[5] = 1234.5f;
    r.kankyo.ColFitWidth[6] = 0.25f;
    // The largest 24-bit colour, in the last column.
    r.kankyo.ColForeColor[30] = 16777215;
    r.kankyo.ColCaption[2] = QStringLiteral("名 称 ");
    r.kankyo.KoumokuName[11] = QStringLiteral("ＴＥＬ");
    r.kankyo.Kaisi = {true, false, true, false, true};
    r.kankyo.Update = {false, false, true, false, true};
    r.kankyo.Kikaku[4] = true;
    r.kankyo.TaniOrder = 2;
    r.kankyo.CodeInput = 7;
    r.kankyo.BuzaiFind = true;
    return r;
}

TEST_F(KankyoFile, DefaultsSavedAndReadGiveTheDefaults)
{
    const Records d = defaults();
    const QByteArray bytes = KankyoFileBytes(d.jisya, d.kankyo);
    Records read = d;
    read.jisya = JisyaData();   // start from zeroed records: everything must come from the file
    ReadKankyoFile(bytes, read.jisya, read.kankyo);
    EXPECT_TRUE(read.jisya == d.jisya);
    EXPECT_TRUE(read.kankyo == d.kankyo);
}

TEST_F(KankyoFile, ChangedRecordsReadBackAndRewriteByteForByte)
{
    const Records changed = changedRecords();
    // The line count stays 542 whatever the values are.
    const QByteArray bytes = KankyoFileBytes(changed.jisya, changed.kankyo);
    EXPECT_EQ(crlfLines(bytes).size(), 542);
    Records read = defaults();
    ReadKankyoFile(bytes, read.jisya, read.kankyo);
    EXPECT_TRUE(read.jisya == changed.jisya);
    EXPECT_TRUE(read.kankyo == changed.kankyo);
    // Writing the records read back gives the very same bytes, so reading loses nothing that the
    // writer puts out.
    EXPECT_EQ(KankyoFileBytes(read.jisya, read.kankyo), bytes);
}

TEST_F(KankyoFile, LineBreaksInsideTextsAreNotWritten)
{
    Records r = defaults();
    // CR LF, a lone LF and a lone CR are all removed from the text, so a value can never split its
    // line and the count stays 542.
    r.jisya.Jusyo[0] = QStringLiteral("大阪市\r\n北区");
    r.kankyo.KoumokuName[0] = QStringLiteral("工事\n名称\r");
    const QByteArray bytes = KankyoFileBytes(r.jisya, r.kankyo);
    EXPECT_EQ(crlfLines(bytes).size(), 542);
    Records read = defaults();
    ReadKankyoFile(bytes, read.jisya, read.kankyo);
    EXPECT_EQ(read.jisya.Jusyo[0], QStringLiteral("大阪市北区"));
    EXPECT_EQ(read.kankyo.KoumokuName[0], QStringLiteral("工事名称"));
}

// ---- LoadKankyo and SaveKankyo on StandPath ----

TEST_F(KankyoFile, FirstStartWritesTheDefaultFile)
{
    // With no file in StandPath, LoadKankyo writes the default file.
    LoadKankyo();
    const QStringList lines = crlfLines(readFile(settingsPath()));
    ASSERT_EQ(lines.size(), 542);
    EXPECT_EQ(lines[5], QStringLiteral(";≪基本≫"));
    EXPECT_TRUE(lines.contains(QStringLiteral("明細の行数[明細] = 17")));
    EXPECT_EQ(lines.last(), QStringLiteral("部材マスタの検索 = False"));
    const Records d = defaults();
    // The second load reads the file just written; because defaults() reset the globals first,
    // only the file's content can make them equal.
    LoadKankyo();
    EXPECT_TRUE(Jisya == d.jisya);
    EXPECT_TRUE(Kankyo == d.kankyo);
}

TEST_F(KankyoFile, LoadThenSaveOfAnUnchangedFileIsByteIdentical)
{
    const Records changed = changedRecords();
    // The changed records are used so that the identity also covers non-default values.
    const QByteArray bytes = KankyoFileBytes(changed.jisya, changed.kankyo);
    writeFile(settingsPath(), bytes);
    LoadKankyo();
    EXPECT_EQ(Jisya.JisyaName, changed.jisya.JisyaName);
    // Only the company name is checked here; the byte comparison below covers the rest.
    SaveKankyo();
    EXPECT_EQ(readFile(settingsPath()), bytes);
}

// A settings file holding bytes that make no character in its texts is loaded and saved back
// byte for byte.
TEST_F(KankyoFile, BytesWithoutACharacterSurviveLoadAndSave)
{
    for (const DamagedText &d : damagedTexts()) {
        SCOPED_TRACE(d.what);
        Records r = defaults();
        r.jisya.JisyaName = damageMarker(d.chars);
        r.kankyo.KoumokuName[0] = damageMarker(d.chars);
        // The markers in both texts are replaced by bytes that decode to no character, and the
        // file is written that way.
        const QByteArray damaged = withDamagedText(KankyoFileBytes(r.jisya, r.kankyo), d);
        writeFile(settingsPath(), damaged);
        LoadKankyo();
        SaveKankyo();
        // Hex strings make a failure show which bytes differ.
        EXPECT_EQ(readFile(settingsPath()).toHex(), damaged.toHex());
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(KankyoFile, LoadRenumbersTheMaterialColumns)
{
    // The colour line marks the current layout, so column <3> is not shifted.
    writeFile(settingsPath(), cp932(QStringLiteral("文字色　列<1> = 0\r\n表示順番　列<3> = -3\r\n")));
    LoadKankyo();
    // LoadKankyo fills BuzaiColOrder from the column order: the -3 read for column <3> gives
    // element 2 the value -2, and element 3 holds 3.
    EXPECT_EQ(Kankyo.BuzaiColOrder[2], -2);
    EXPECT_EQ(Kankyo.BuzaiColOrder[3], 3);
}

TEST_F(KankyoFile, FailedSaveReportsAndKeepsTheFormerFile)
{
    // The superuser can write into a read-only folder, so the failure this test needs would not
    // happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QByteArray former = cp932(QStringLiteral("会社名 = 旧\r\n"));
    writeFile(settingsPath(), former);
    // The folder loses its write right, so no file can be created or renamed in it, while the
    // former file stays readable.
    QFile::setPermissions(StandPath, QFile::ReadOwner | QFile::ExeOwner);
    // The defaults are what SaveKankyo tries to write.
    defaults();
    SaveKankyo();
    // The write right is given back before the checks, so nothing later in the run is left with a
    // read-only folder.
    QFile::setPermissions(StandPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readFile(settingsPath()), former);
    EXPECT_FALSE(boxes.isEmpty());
}

TEST_F(KankyoFile, SaveNeverRewritesTheFormerFileInPlace)
{
    // A second name for the former file's contents: a save that emptied and rewrote the file
    // would change them too; a new file renamed over the name leaves them whole.
    const QByteArray former = cp932(QStringLiteral("会社名 = 旧\r\n"));
    writeFile(settingsPath(), former);
    const QString formerContents = StandPath + QStringLiteral("former.lnk");
    // A hard link, so both names share one file. A save that replaces the name keeps the link's
    // content; a save that rewrote the file in place would change it.
    ASSERT_EQ(::link(QFile::encodeName(settingsPath()).constData(), QFile::encodeName(formerContents).constData()), 0);
    const Records d = defaults();
    SaveKankyo();
    EXPECT_EQ(readFile(formerContents), former);
    EXPECT_EQ(readFile(settingsPath()), KankyoFileBytes(d.jisya, d.kankyo));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(KankyoFile, SaveIntoAMissingFolderReportsTheError)
{
    // The folder does not exist, so the save has nowhere to write.
    StandPath += QStringLiteral("missing/");
    defaults();
    SaveKankyo();
    EXPECT_FALSE(boxes.isEmpty());
    // A failed save leaves no file behind.
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

} // namespace
