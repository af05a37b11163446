// Material rows as clipboard text: writing, reading back, pasting and level copies.
#include "masters/BuzaiClipText.h"

#include "core/shared/ErrorMsg.h"
#include "masters/BuzaiQueries.h"
#include "masters/mdlBuzaiDB.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Values on a clipboard line are separated by TAB and lines end with CR LF; a bare LF does not end
// a line, as the malformed-text cases show.
const QString Tab = QStringLiteral("\t");
const QString CrLf = QStringLiteral("\r\n");

// Runs PasteBuzaiClipText with a fresh ErrorFlow and an empty result. code is the Code the first
// pasted row takes, parent the OyaNo it is stored under, and curKubun the level of the list. The
// returned nextCode is the Code after the last row placed at that level; for example, two plain
// rows pasted at 3 give 5.
BuzaiPasteResult pasteInto(Recordset &list, const QString &text, int32_t code, double parent, int16_t curKubun)
{
    BuzaiPasteResult result;
    ErrorFlow flow;
    PasteBuzaiClipText(flow, list, text, code, parent, curKubun, result);
    return result;
}

// A small master: 大科目 A holds 中科目 M (two 小科目, each with two 部材) and 中科目 N
// (empty); 大科目 B holds one 中科目 holding a 小科目 and a 部材 side by side.
class BuzaiClipText : public ::testing::Test {
protected:
    // Kubun 1 to 4 are the levels 大科目, 中科目, 小科目 and 部材, and Code orders the rows within one
    // parent. 大A has 1 + 2 + 2 + 4 rows below it, and 大B has 3.
    void SetUp() override
    {
        MakeBuzaiDB(testTempDir("buzai-clip") + "Buzai.barx");
        daiA = add(1, 0, 1, "大A");
        tyuuM = add(1, daiA, 2, "中M");
        tyuuN = add(2, daiA, 2, "中N");
        for (int s = 1; s <= 2; ++s) {
            const double syou = add(s, tyuuM, 3, QStringLiteral("小%1").arg(s));
            for (int b = 1; b <= 2; ++b)
                add(b, syou, 4, QStringLiteral("部材%1-%2").arg(s).arg(b));
        }
        daiB = add(2, 0, 1, "大B");
        mixed = add(1, daiB, 2, "混在");
        add(1, mixed, 3, "小X");
        add(2, mixed, 4, "部材Y");
    }
    // BuzaiDB is shared global state, so it is closed after every test.
    void TearDown() override { BuzaiDB.Close(); }

    // Adds one row with the given Code, parent key and level, then lets fill set more fields.
    // Returns the row's AutoNo, which the tests use as the parent key of the rows they add under
    // it.
    double add(int32_t code, double parent, int16_t kubun, const QString &name,
               const std::function<void(Recordset &)> &fill = {})
    {
        Recordset rs = BuzaiDB.OpenRecordset("SELECT * FROM Buzai");
        rs.AddNew();
        SetNewBuzai(rs, code, parent, kubun);
        rs.setField("Name", name);
        if (fill)
            fill(rs);
        // The key is read before Update, from the record being added.
        const double autoNo = rs.field("AutoNo").toDouble();
        rs.Update();
        return autoNo;
    }

    // "Code:Name" of a list, with the branch below each folder in brackets.
    static QString tree(double parent, int16_t kubun)
    {
        QStringList out;
        for (Recordset rs = OpenKubunSet(BuzaiDB, parent, kubun); !rs.Eof(); rs.MoveNext()) {
            QString entry = rs["Code"].toString() + ":" + rs["Name"].toString();
            // Every deeper level is tried, not only the next one, so a 部材 held directly by a 中科目
            // still shows.
            for (int16_t below = int16_t(kubun + 1); below <= 4; ++below) {
                const QString sub = tree(rs["AutoNo"].toDouble(), below);
                if (!sub.isEmpty())
                    entry += "[" + sub + "]";
            }
            out << entry;
        }
        return out.join(' ');
    }

    static int rowCount() { return BuzaiDB.Scalar("SELECT COUNT(*) FROM Buzai").toInt(); }

    // AutoNo keys of the fixture's folders, set in SetUp.
    double daiA = 0, tyuuM = 0, tyuuN = 0, daiB = 0, mixed = 0;
};

// A material with a value in every carried field: Japanese texts, negative amounts,
// decimals and empty texts.
void fillEveryField(Recordset &rs)
{
    rs.setField("DirectCode", "D-01");
    rs.setField("Kikaku", "ＶＶＦ 2.0-3C");
    rs.setField("Tani", "ｍ");
    // Currency::fromRaw takes units of 1/10000, so -12345 is written as -1.2345 and Tanka0's raw 5
    // is written as 0.0005.
    rs.setField("Genka", Currency::fromRaw(-12345));
    rs.setField("Bikou", "");
    rs.setField("Memo", "メモ 1");
    for (int j = 0; j <= 9; ++j) {
        rs.setField(QStringLiteral("Tanka%1").arg(j), Currency::fromRaw(10000 * j + 5));
        rs.setField(QStringLiteral("Ritu%1").arg(j), Currency::fromRaw(-2500 * j));
        // Fourteen digits before the decimal point, which must survive the text unchanged
        // (12345678901.2345).
        rs.setField(QStringLiteral("Arari%1").arg(j), Currency::fromRaw(123456789012345 + j));
        rs.setField(QStringLiteral("ArariRitu%1").arg(j), Currency::fromRaw(j * 1000));
        rs.setField(QStringLiteral("Kakari%1").arg(j), Currency::fromRaw(j == 3 ? -7 : 0));
    }
    for (int j = 0; j <= 4; ++j)
        rs.setField(QStringLiteral("RituKubun%1").arg(j), j % 2);
    rs.setField("CompRituNo", 3);
    rs.setField("CompKakariNo", 9);
    rs.setField("CompAdd", 1);
    rs.setField("CallNo", "A1,B2");
    rs.setField("KeisanKbn", 5);
    rs.setField("KanrenKbn", 9);
}

TEST_F(BuzaiClipText, RowsGoThroughTheTextAndBackWithEveryValue)
{
    Recordset syou1 = OpenKubunSet(BuzaiDB, tyuuM, 3);
    const double syouAutoNo = syou1["AutoNo"].toDouble();
    const double full = add(3, syouAutoNo, 4, "銅線　ケーブル", fillEveryField);
    Recordset list = OpenKubunSet(BuzaiDB, syouAutoNo, 4);

    // false asks for a plain copy: one line per selected row, headed by the row's own Kubun, 4.
    const BuzaiClipCopy copy = BuildBuzaiClipText(list, {full}, false);
    ASSERT_FALSE(copy.mixedLevels);
    ASSERT_TRUE(copy.text.endsWith(CrLf));
    EXPECT_EQ(copy.text.count(CrLf), 1);
    // A line always carries BuzaiClipValueCount values, so it has one TAB fewer than that.
    EXPECT_EQ(copy.text.count(Tab), BuzaiClipValueCount - 1);
    // The value order is Kubun, DirectCode, Name, Kikaku, Tani, Genka, Bikou, Memo, then Tanka,
    // Ritu, Arari, ArariRitu and Kakari for each price set. The empty Bikou still keeps its place
    // between two TABs.
    EXPECT_TRUE(copy.text.startsWith("4\tD-01\t銅線　ケーブル\tＶＶＦ 2.0-3C\tｍ\t-1.2345\t\tメモ 1\t0.0005\t0\t"
                                     "12345678901.2345\t0\t0\t"));

    // 大B has no 部材 directly under it, so the target list is empty and the copy takes Code 1.
    // nextCode is then 2.
    Recordset target = OpenKubunSet(BuzaiDB, daiB, 4);
    const BuzaiPasteResult pasted = pasteInto(target, copy.text, 1, daiB, 4);
    EXPECT_EQ(pasted.refusal, BuzaiPasteRefusal::None);
    EXPECT_EQ(pasted.nextCode, 2);
    Recordset original = BuzaiDB.OpenRecordset("SELECT * FROM Buzai WHERE AutoNo = ?", {full});
    Recordset copyRow = OpenKubunSet(BuzaiDB, daiB, 4);
    ASSERT_EQ(copyRow.RecordCount(), 1);
    // Every carried field must come back with the same text. Only AutoNo, OyaNo and Code are the
    // paste's own.
    for (const BuzaiClipField &f : BuzaiClipFields())
        EXPECT_EQ(copyRow[f.name].toString(), original[f.name].toString()) << f.name.toStdString();
    EXPECT_NE(copyRow["AutoNo"].toDouble(), full);
    EXPECT_EQ(copyRow["OyaNo"].toDouble(), daiB);
    EXPECT_EQ(copyRow["Code"].toInt(), 1);
}

TEST_F(BuzaiClipText, TextsAreTrimmedByWhereTheRowComesFromAndNeverSplitTheLine)
{
    // The TAB inside this folder's name would split the line if it were written out as is.
    const double syou = add(3, tyuuN, 3, "小\t名");
    add(1, syou, 4, "部材\r\n", [](Recordset &rs) {
        rs.setField("Kikaku", "規格  ");
        rs.setField("Bikou", "備考 ");
        rs.setField("CallNo", "C1  ");
    });
    // true asks for a level copy of the selected 小科目 with its branch. Level-copy lines start with
    // Kubun + 10, so 13 is the 小科目 and 14 is its 部材.
    const QString text = BuildBuzaiClipText(OpenKubunSet(BuzaiDB, tyuuN, 3), {syou}, true).text;
    const QStringList lines = text.split(CrLf);
    ASSERT_EQ(lines.size(), 3);   // two lines and the empty piece after the last line end
    // The selected folder: a TAB inside its name becomes a blank.
    EXPECT_TRUE(lines[0].startsWith("13\t\t小 名\t"));
    // The row below: one trailing line end dropped from the name, Kikaku as stored, Bikou
    // as stored, CallNo trimmed.
    const QStringList values = lines[1].split(Tab);
    ASSERT_EQ(values.size(), BuzaiClipValueCount);
    EXPECT_EQ(values[0], "14");
    EXPECT_EQ(values[2], "部材");
    EXPECT_EQ(values[3], "規格  ");
    EXPECT_EQ(values[6], "備考 ");
    // Index 67 is CallNo, after the 58 amounts, five rate classes and four flags.
    EXPECT_EQ(values[67], "C1");

    // A plain copy of the same 部材. Here Kikaku and Bikou lose their trailing blanks, while the
    // name's CR LF becomes two blanks instead of being dropped.
    const QString plain = BuildBuzaiClipText(OpenKubunSet(BuzaiDB, syou, 4), {OpenKubunSet(BuzaiDB, syou, 4)["AutoNo"].toDouble()}, false).text;
    const QStringList selected = plain.split(Tab);
    EXPECT_EQ(selected[2], "部材  ");   // the name as stored, its line end made blanks
    EXPECT_EQ(selected[3], "規格");
    EXPECT_EQ(selected[6], "備考");
}

TEST_F(BuzaiClipText, AHandWrittenLineIsReadIntoItsFields)
{
    // 70 values written out by hand: Kubun, five texts with Genka between, then per price
    // set Tanka, Ritu, Arari, ArariRitu, Kakari; rate classes; four flags; CallNo; two kinds.
    QString line = QStringLiteral("4\tK-9\t配線 工事\t2.0sq\tｍ\t-3\t\tメモ");
    for (int j = 0; j <= 9; ++j)
        line += QStringLiteral("\t%1.5\t-%2\t0\t12.3456\t%3").arg(100 + j).arg(j).arg(j == 9 ? "7" : "0");
    line += QStringLiteral("\t1\t0\t1\t0\t1\t2\t3\t1\t0\tX1,X2\t6\t4\r\n");
    // 69 TABs means exactly 70 values, the full line.
    ASSERT_EQ(line.count('\t'), 69);

    const BuzaiClipRead read = ReadBuzaiClipText(line);
    ASSERT_FALSE(read.typeMismatch);
    ASSERT_EQ(read.rows.size(), 1u);
    const BuzaiClipRow &row = read.rows[0];
    EXPECT_EQ(row[0], FieldValue(int16_t(4)));
    EXPECT_EQ(row[1].toString(), "K-9");
    EXPECT_EQ(row[2].toString(), "配線 工事");
    // Genka "-3" reads as the whole amount -3, not as raw units.
    EXPECT_EQ(row[5], FieldValue(Currency(-3)));
    EXPECT_EQ(row[6].toString(), "");
    EXPECT_EQ(row[7].toString(), "メモ");
    // The value starts at index 8, and set j's five values sit at 8 + 5j to 12 + 5j. Tanka9 is
    // therefore at 53 and Kakari9 at 57; 100.5 is raw 1005000.
    EXPECT_EQ(row[8], FieldValue(Currency::fromRaw(1005000)));    // Tanka0 100.5
    // "-0" reads as plain zero.
    EXPECT_EQ(row[9], FieldValue(Currency(0)));                   // Ritu0 -0
    EXPECT_EQ(row[11], FieldValue(Currency::fromRaw(123456)));    // ArariRitu0
    EXPECT_EQ(row[53], FieldValue(Currency::fromRaw(1095000)));   // Tanka9 109.5
    EXPECT_EQ(row[54], FieldValue(Currency(-9)));                 // Ritu9
    EXPECT_EQ(row[57], FieldValue(Currency(7)));                  // Kakari9
    EXPECT_EQ(row[58], FieldValue(int16_t(1)));                   // RituKubun0
    EXPECT_EQ(row[63], FieldValue(int16_t(2)));                   // CompRituNo
    EXPECT_EQ(row[65], FieldValue(int16_t(1)));                   // CompAdd
    EXPECT_EQ(row[66], FieldValue(int16_t(0)));                   // FolderNo
    EXPECT_EQ(row[67].toString(), "X1,X2");
    EXPECT_EQ(row[68], FieldValue(int16_t(6)));
    EXPECT_EQ(row[69], FieldValue(int16_t(4)));
}

// One text for ReadBuzaiClipText, with the number of rows it must yield and whether the read must
// stop on a value that does not convert.
struct MalformedCase {
    const char *what;
    QString text;
    size_t rows;
    bool typeMismatch;
};

TEST(BuzaiClipTextRead, MalformedTextsGiveDefinedResults)
{
    // A complete 70-value line: Kubun 4, Name A, Genka 1, fifty amounts of 7, nine flags of 0, an
    // empty CallNo, then 0 and 4.
    const QString full = "4\tA\t\t\t\t1\t\t" + QString("\t7").repeated(50) + QString("\t0").repeated(9) + "\t\t0\t4";
    // Text after the last CR LF is never read. A line that fails to convert ends the read and
    // keeps the rows before it. A missing value is allowed, but an empty amount or Kubun is a
    // mismatch.
    const MalformedCase cases[] = {
        {"empty", "", 0, false},
        {"no line end", "4\tA", 0, false},
        {"a piece after the last line end", "4\tA\r\n4\tB", 1, false},
        {"a bare LF is no line end", "4\tA\n4\tB\n", 0, false},
        {"an empty line", "\r\n", 0, true},
        {"first value no number", "abc\tA\r\n", 0, true},
        {"Kubun of no level", "7\tA\r\n", 0, true},
        {"Kubun beyond 16 bits", "40000\tA\r\n", 0, true},
        {"an amount no number, second line", "4\tA\r\n4\tB\t\t\t\tx\r\n4\tC\r\n", 1, true},
        {"an empty amount", "4\tA\t\t\t\t\t\r\n", 0, true},
        {"a flag beyond 16 bits", full.left(full.size() - 1) + "99999\r\n", 0, true},
        {"short lines", "4\tA\r\n2\r\n", 2, false},
        {"extra values", full + "\tmore\t9\r\n", 1, false},
    };
    for (const MalformedCase &c : cases) {
        const BuzaiClipRead read = ReadBuzaiClipText(c.text);
        EXPECT_EQ(read.rows.size(), c.rows) << c.what;
        EXPECT_EQ(read.typeMismatch, c.typeMismatch) << c.what;
        // Short lines are padded and long lines cut, so every row read has exactly
        // BuzaiClipValueCount values.
        for (const BuzaiClipRow &row : read.rows)
            EXPECT_EQ(row.size(), size_t(BuzaiClipValueCount)) << c.what;
    }
}

TEST(BuzaiClipTextRead, MissingValuesAreEmptyNotTakenFromTheLineBefore)
{
    const QString full = "4\tA\t\t\t\t1\t\t" + QString("\t7").repeated(50) + QString("\t1").repeated(9) + "\tC9\t1\t4";
    // The middle line holds only eight values, and the last line has two values past the 70th.
    const BuzaiClipRead read = ReadBuzaiClipText(full + "\r\n4\tD\tB\tk\tt\t2\tb\tm\r\n" + full + "\tx\ty\r\n");
    ASSERT_EQ(read.rows.size(), 3u);
    const BuzaiClipRow &shortRow = read.rows[1];
    // The short row's own values are kept. Everything after Memo takes zero or an empty text, even
    // though the line before held 7, 1 and C9 there.
    EXPECT_EQ(shortRow[5], FieldValue(Currency(2)));
    EXPECT_EQ(shortRow[7].toString(), "m");
    EXPECT_EQ(shortRow[8], FieldValue(Currency(0)));
    EXPECT_EQ(shortRow[63], FieldValue(int16_t(0)));
    EXPECT_EQ(shortRow[67], FieldValue(QString()));
    EXPECT_EQ(read.rows[2][67].toString(), "C9");   // values past the 70th ignored
    EXPECT_EQ(read.rows[2][69], FieldValue(int16_t(4)));
}

// The first values of the lines to paste, and the level of the list they go into.
struct LevelCase {
    const char *what;
    std::vector<int> kubuns;
    int16_t curKubun;
    BuzaiPasteRefusal expected;
};

// Only each row's first value, its Kubun, decides here.
TEST(BuzaiClipTextRead, PasteLevelsDecideWhetherAPasteIsAllowed)
{
    using R = BuzaiPasteRefusal;
    // Plain rows (1 to 4) must all equal the list's level. A branch (Kubun + 10) must start at the
    // list's level and never climb above that start. Plain lines are not accepted after a branch
    // line. An empty paste is accepted.
    const LevelCase cases[] = {
        {"nothing", {}, 3, R::None},
        {"plain rows of the list's level", {4, 4}, 4, R::None},
        {"plain rows into another level", {4, 4}, 3, R::PlainCopyOtherLevel},
        {"one plain row of another level", {3, 4}, 3, R::PlainCopyOtherLevel},
        {"a branch at its own level", {12, 13, 14, 14, 13, 12}, 2, R::None},
        {"a branch into a deeper list", {12, 13, 14}, 3, R::LevelCopyOtherLevel},
        {"a branch into a shallower list", {12, 13, 14}, 1, R::LevelCopyOtherLevel},
        {"a branch climbing above its start", {13, 14, 12}, 3, R::LevelCopyOtherLevel},
        {"plain lines after a branch", {12, 4}, 2, R::LevelCopyOtherLevel},
    };
    for (const LevelCase &c : cases) {
        std::vector<BuzaiClipRow> rows;
        for (int k : c.kubuns)
            rows.push_back(BuzaiClipRow{FieldValue(int16_t(k))});
        EXPECT_EQ(CheckBuzaiPasteLevels(rows, c.curKubun), c.expected) << c.what;
    }
    // Each message ends with CR, and the type message ends with two.
    EXPECT_EQ(BuzaiPasteMessage(R::LevelCopyOtherLevel),
              "階層コピーの場合は、貼り付け先が同じ階層でなければなりません。\r");
    EXPECT_EQ(BuzaiPasteMessage(R::PlainCopyOtherLevel), "貼り付け先が同じ階層でなければなりません。\r");
    EXPECT_EQ(BuzaiPasteMessage(R::TypeMismatch), "データの領域の型が違うため貼り付けできません。\r\r");
    EXPECT_EQ(BuzaiPasteMessage(R::None), "");
}

TEST_F(BuzaiClipText, ABranchIsCopiedDepthFirstAndRebuiltWithItsOwnNumbering)
{
    QStringList progress;
    // The callback is given "コピー中 :" plus the name of each folder as it is copied. The four 部材 are
    // not reported.
    const BuzaiClipCopy copy = BuildBuzaiClipText(OpenKubunSet(BuzaiDB, daiA, 2), {tyuuM}, true,
                                                  [&](const QString &t) { progress << t; });
    ASSERT_FALSE(copy.mixedLevels);
    QStringList firstValues;
    for (const QString &line : copy.text.split(CrLf, Qt::SkipEmptyParts))
        firstValues << line.section(Tab, 0, 0);
    // Depth first: the 中科目, then each 小科目 followed at once by its two 部材.
    EXPECT_EQ(firstValues, (QStringList{"12", "13", "14", "14", "13", "14", "14"}));
    EXPECT_EQ(progress, (QStringList{"コピー中 :中M", "コピー中 :小1", "コピー中 :小2"}));

    // Into the 中科目 list of 大B at Code 1, ahead of its one row (moved aside, as the caller does).
    BuzaiDB.Execute("UPDATE Buzai SET Code = 2 WHERE AutoNo = ?", {mixed});
    Recordset target = OpenKubunSet(BuzaiDB, daiB, 2);
    const BuzaiPasteResult pasted = pasteInto(target, copy.text, 1, daiB, 2);
    EXPECT_EQ(pasted.refusal, BuzaiPasteRefusal::None);
    // All seven lines are pasted, but only the branch head takes a Code in the target list, so
    // nextCode is 1 + 1.
    EXPECT_EQ(pasted.nextCode, 2);
    EXPECT_EQ(pasted.pastedRows, 7);
    const QString branch = "1:中M[1:小1[1:部材1-1 2:部材1-2] 2:小2[1:部材2-1 2:部材2-2]]";
    EXPECT_EQ(tree(daiB, 2), branch + " 2:混在[1:小X][2:部材Y]");
    // The source branch is still there unchanged, so the paste added copies.
    EXPECT_EQ(tree(daiA, 2), branch + " 2:中N");

    // Into lists of other levels: refused, nothing added.
    const int before = rowCount();
    for (int16_t level : {int16_t(3), int16_t(4)}) {
        Recordset other = OpenKubunSet(BuzaiDB, tyuuN, level);
        const BuzaiPasteResult refused = pasteInto(other, copy.text, 5, tyuuN, level);
        EXPECT_EQ(refused.refusal, BuzaiPasteRefusal::LevelCopyOtherLevel);
        // On refusal nextCode stays at the Code given in, 5.
        EXPECT_EQ(refused.nextCode, 5);
    }
    EXPECT_EQ(rowCount(), before);
}

TEST_F(BuzaiClipText, AFolderWithChildrenOfSeveralKindsIsNotLevelCopied)
{
    // 混在 holds a 小科目 and a 部材, two levels below one folder. A level copy of it yields no text and
    // sets mixedLevels.
    const BuzaiClipCopy copy = BuildBuzaiClipText(OpenKubunSet(BuzaiDB, daiB, 2), {mixed}, true);
    EXPECT_TRUE(copy.mixedLevels);
    EXPECT_TRUE(copy.text.isEmpty());
    // A plain copy of the same row is fine.
    EXPECT_FALSE(BuildBuzaiClipText(OpenKubunSet(BuzaiDB, daiB, 2), {mixed}, false).mixedLevels);
}

TEST_F(BuzaiClipText, PlainRowsFollowTheSelectionOrderAndSkipRowsNotInTheList)
{
    const double syou1 = OpenKubunSet(BuzaiDB, tyuuM, 3)["AutoNo"].toDouble();
    Recordset list = OpenKubunSet(BuzaiDB, syou1, 4);
    const double first = list["AutoNo"].toDouble();
    list.MoveNext();
    const double second = list["AutoNo"].toDouble();
    // Lines follow the selection order, second before first. tyuuN is not in this 部材 list, so it
    // is skipped, leaving two lines.
    const QString text = BuildBuzaiClipText(list, {second, tyuuN, first}, false).text;
    EXPECT_EQ(text.count(CrLf), 2);

    Recordset target = OpenKubunSet(BuzaiDB, syou1, 4);
    // Pasted at Code 3, the rows take 3 and 4, and nextCode is 5.
    const BuzaiPasteResult pasted = pasteInto(target, text, 3, syou1, 4);
    EXPECT_EQ(pasted.nextCode, 5);
    EXPECT_EQ(tree(syou1, 4), "1:部材1-1 2:部材1-2 3:部材1-2 4:部材1-1");
}

TEST_F(BuzaiClipText, APasteEndingOnABadLineKeepsTheRowsBeforeIt)
{
    const double syou1 = OpenKubunSet(BuzaiDB, tyuuM, 3)["AutoNo"].toDouble();
    Recordset target = OpenKubunSet(BuzaiDB, syou1, 4);
    // The second line's Genka is "x". 新1 is stored at Code 3 before the read fails, 新2 and 新3 are
    // not, and nextCode is 4.
    const BuzaiPasteResult pasted = pasteInto(target, "4\t\t新1\r\n4\t\t新2\t\t\tx\r\n4\t\t新3\r\n", 3, syou1, 4);
    EXPECT_EQ(pasted.refusal, BuzaiPasteRefusal::TypeMismatch);
    EXPECT_EQ(pasted.nextCode, 4);
    EXPECT_EQ(tree(syou1, 4), "1:部材1-1 2:部材1-2 3:新1");

    const int before = rowCount();
    // These are an empty text, a line with no CR LF, and a first value that is no number. None of
    // them stores a row or moves nextCode.
    for (const QString &text : {QString(), QString("4\t新"), QString("abc\r\n")}) {
        const BuzaiPasteResult none = pasteInto(target, text, 7, syou1, 4);
        EXPECT_EQ(none.nextCode, 7);
        EXPECT_EQ(none.pastedRows, 0);
        // A first line that does not convert is refused with its message like any other.
        EXPECT_EQ(none.refusal, text.startsWith("abc") ? BuzaiPasteRefusal::TypeMismatch : BuzaiPasteRefusal::None);
    }
    EXPECT_EQ(rowCount(), before);
}

TEST_F(BuzaiClipText, PlainRowsOfAnotherLevelAreRefused)
{
    const double syou1 = OpenKubunSet(BuzaiDB, tyuuM, 3)["AutoNo"].toDouble();
    // One plain level-4 line, pasted below into a level-3 list.
    const QString text = BuildBuzaiClipText(OpenKubunSet(BuzaiDB, syou1, 4), {OpenKubunSet(BuzaiDB, syou1, 4)["AutoNo"].toDouble()}, false).text;
    const int before = rowCount();
    Recordset folders = OpenKubunSet(BuzaiDB, tyuuN, 3);
    const BuzaiPasteResult refused = pasteInto(folders, text, 1, tyuuN, 3);
    EXPECT_EQ(refused.refusal, BuzaiPasteRefusal::PlainCopyOtherLevel);
    EXPECT_EQ(rowCount(), before);
}

TEST_F(BuzaiClipText, ABranchIsDeletedBelowItsRowAndACutPastesBack)
{
    // Taken before the delete, so the branch can be rebuilt from the text afterwards.
    const QString cut = BuildBuzaiClipText(OpenKubunSet(BuzaiDB, daiA, 2), {tyuuM}, true).text;
    const QString before = tree(daiA, 2);
    const int rows = rowCount();

    const double material = OpenKubunSet(BuzaiDB, OpenKubunSet(BuzaiDB, tyuuM, 3)["AutoNo"].toDouble(), 4)["AutoNo"].toDouble();
    // DeleteBuzaiBranch removes only rows below the given key. A 部材 has none, so nothing changes.
    DeleteBuzaiBranch(BuzaiDB, material);
    EXPECT_EQ(rowCount(), rows);

    DeleteBuzaiBranch(BuzaiDB, tyuuM);
    // 中M's two 小科目 and four 部材 go, while 中M itself stays.
    EXPECT_EQ(rowCount(), rows - 6);
    EXPECT_EQ(tree(daiA, 2), "1:中M 2:中N");

    // The caller's part of a cut: removing the row itself and moving 中N back to Code 2 so Code 1
    // is free.
    BuzaiDB.Execute("DELETE FROM Buzai WHERE AutoNo = ?", {tyuuM});
    BuzaiDB.Execute("UPDATE Buzai SET Code = 2 WHERE AutoNo = ?", {tyuuN});
    Recordset list = OpenKubunSet(BuzaiDB, daiA, 2);
    pasteInto(list, cut, 1, daiA, 2);
    EXPECT_EQ(tree(daiA, 2), before);
    // The rebuilt branch has as many rows as before and the same tree; only its AutoNo keys are
    // new.
    EXPECT_EQ(rowCount(), rows);
}

TEST_F(BuzaiClipText, ADamagedChainLeadingBackIsDeletedOnce)
{
    const double syou1 = OpenKubunSet(BuzaiDB, tyuuM, 3)["AutoNo"].toDouble();
    // This makes a loop: 中M is under 小1, which is under 中M.
    BuzaiDB.Execute("UPDATE Buzai SET OyaNo = ? WHERE AutoNo = ?", {syou1, tyuuM});   // 中M under its own 小科目
    DeleteBuzaiBranch(BuzaiDB, tyuuM);
    // The delete ends despite the loop, and 中M survives exactly once.
    EXPECT_EQ(BuzaiDB.Scalar("SELECT COUNT(*) FROM Buzai WHERE AutoNo = ?", {tyuuM}).toInt(), 1);
    // The one row left under 小1 is 中M; 部材1-1 and 部材1-2 are gone.
    EXPECT_EQ(BuzaiDB.Scalar("SELECT COUNT(*) FROM Buzai WHERE OyaNo = ?", {syou1}).toInt(), 1);
}

// The branch of one row of the small master, after an optional damage that moves a row under
// another; the names of the rows left, in the order they were stored.
struct BranchCase {
    const char *what;
    const char *row;
    const char *moved = nullptr;   // damage: this row ...
    const char *under = nullptr;   // ... is put under this one
    const char *left;
};

// Derives from the fixture, so every case starts from the fresh small master.
class BuzaiBranchDelete : public BuzaiClipText, public ::testing::WithParamInterface<BranchCase> {
protected:
    // The fixture's names are unique, so a name finds one AutoNo.
    static double keyOf(const char *name)
    {
        return BuzaiDB.Scalar("SELECT AutoNo FROM Buzai WHERE Name = ?", {QString::fromUtf8(name)}).toDouble();
    }
    static QString names()
    {
        QStringList out;
        for (Recordset rs = BuzaiDB.OpenRecordset("SELECT * FROM Buzai"); !rs.Eof(); rs.MoveNext())
            out << rs["Name"].toString();
        return out.join(' ');
    }
};

TEST_P(BuzaiBranchDelete, DeletesTheRowsBelowTheRowOnly)
{
    const BranchCase &c = GetParam();
    SCOPED_TRACE(c.what);
    // The damage is done before the delete, so the delete meets the changed tree.
    if (c.moved)
        BuzaiDB.Execute("UPDATE Buzai SET OyaNo = ? WHERE AutoNo = ?", {keyOf(c.under), keyOf(c.moved)});
    DeleteBuzaiBranch(BuzaiDB, keyOf(c.row));
    EXPECT_EQ(names().toStdString(), c.left);
}

// For example, "混在" loses both 小X and 部材Y although they are at different levels, and deleting a 部材
// removes nothing.
const BranchCase BranchCases[] = {
    {"大科目", "大A", nullptr, nullptr, "大A 大B 混在 小X 部材Y"},
    {"中科目", "中M", nullptr, nullptr, "大A 中M 中N 大B 混在 小X 部材Y"},
    {"小科目", "小1", nullptr, nullptr, "大A 中M 中N 小1 小2 部材2-1 部材2-2 大B 混在 小X 部材Y"},
    {"中科目 holding a 小科目 and a 部材", "混在", nullptr, nullptr,
     "大A 中M 中N 小1 部材1-1 部材1-2 小2 部材2-1 部材2-2 大B 混在"},
    {"部材", "部材1-1", nullptr, nullptr,
     "大A 中M 中N 小1 部材1-1 部材1-2 小2 部材2-1 部材2-2 大B 混在 小X 部材Y"},
    // A row below a material in the branch is not searched for, ...
    {"row below a 部材 of the branch", "小1", "部材1-2", "部材1-1",
     "大A 中M 中N 小1 部材1-2 小2 部材2-1 部材2-2 大B 混在 小X 部材Y"},
    // ... but the rows below the row itself go whatever its level.
    {"row below the 部材 itself", "部材1-1", "部材1-2", "部材1-1",
     "大A 中M 中N 小1 部材1-1 小2 部材2-1 部材2-2 大B 混在 小X 部材Y"},
    // A chain leading back through a folder above: everything on it goes, the row stays.
    {"大科目 under a 小科目 of the branch", "中M", "大A", "小1", "中M 大B 混在 小X 部材Y"},
};
// Case names are built from the index because the descriptions hold blanks and Japanese text,
// which gtest does not accept in names.
INSTANTIATE_TEST_SUITE_P(Cases, BuzaiBranchDelete, ::testing::ValuesIn(BranchCases),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

} // namespace
