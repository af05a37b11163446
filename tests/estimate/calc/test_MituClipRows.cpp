// Estimate rows as clipboard text: the line a row gives, reading lines back, placing them.
#include "RowOpsTesting.h"

#include "estimate/calc/MituClipRows.h"
#include "estimate/calc/MituRowOps.h"
#include "platform/Clipboard.h"

#include <QFile>

namespace {

// The text ClipCopyMitu is expected to give for the row that estimateWithPipeRow builds. It has 38
// TAB-separated fields: unset fields show as empty or 0, and the flag set to int16_t(-1) shows as
// -1 in field 21.
const QString CopiedLine = QStringLiteral(
    "A-1\t\t  配管\tVP 20\t12.5\tm\t300\t3750\t33.33\t400\t5000\t1250\t25\t\t\t0\t4\t0\t4\t0\t-1\t0\t0\t0\t0\t0.5"
    "\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0");

// The line with field n (from 1) replaced.
QString lineWith(int n, const QString &value)
{
    // Fields are numbered from 1, so lineWith(3, "p1") replaces the name field at index 2. n must
    // lie between 1 and 38, or the index falls outside the list.
    QStringList fields = CopiedLine.split(u'\t');
    fields[n - 1] = value;
    return fields.join(u'\t');
}

QString linesOf(const QStringList &lines)
{
    // Every line ends in CRLF, the last one included, because the reader only takes lines that end
    // in a line break.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

class ClipRowsTest : public RowOpsTest {
protected:
    // The row of the example at position 3 of a five-row estimate.
    int16_t estimateWithPipeRow()
    {
        const int16_t slot = pagedEstimate(5);
        // Positions count from 1. The fields set below are the ones CopiedLine shows with values;
        // every other field keeps what pagedEstimate gave the row.
        Recordset rs = rowAtPosition(slot, 3);
        rs.Edit();
        rs.setField(MituFld::DirectCode, QStringLiteral("A-1"));
        rs.setField(MituFld::Name, QStringLiteral("  配管"));
        rs.setField(MituFld::Kikaku, QStringLiteral("VP 20"));
        rs.setField(MituFld::Kazu, M(12.5));
        rs.setField(MituFld::Tani, QStringLiteral("m"));
        rs.setField(MituFld::Genka, M(300));
        rs.setField(MituFld::Yosan, M(3750));
        rs.setField(MituFld::Ritu, M(33.33));
        rs.setField(MituFld::Tanka, M(400));
        rs.setField(MituFld::Kingaku, M(5000));
        rs.setField(MituFld::Arari, M(1250));
        rs.setField(MituFld::ArariRitu, M(25));
        rs.setField(MituFld::Kubun, int16_t(4));
        rs.setField(MituFld::Print, int32_t(4));
        rs.setField(MituFld::RituKubun0, int16_t(-1));
        rs.setField(MituFld::Kakari0, M(0.5));
        rs.Update();
        return slot;
    }

    // Each call writes one field in its own Edit/Update, so a test can put TABs and line breaks
    // into text fields and then copy them.
    static void setText(int16_t slot, int32_t position, int field, const QString &value)
    {
        Recordset rs = rowAtPosition(slot, position);
        rs.Edit();
        rs.setField(field, value);
        rs.Update();
    }
};

TEST_F(ClipRowsTest, CopyWritesEveryFieldOfTheRowsInSelectionOrder)
{
    const int16_t slot = estimateWithPipeRow();
    // A single selected row gives its line followed by CRLF.
    EXPECT_EQ(ClipCopyMitu(slot, {3}), CopiedLine + "\r\n");

    // Row 1 as pagedEstimate leaves it: the name r1, field 17 (Kubun) set to 4, and every other
    // value empty or 0.
    const QString r1 = QStringLiteral("\t\tr1\t\t0\t\t0\t0\t0\t0\t0\t0\t0\t\t\t0\t4\t0\t0\t0") + QString("\t0").repeated(18);
    // Rows come out in selection order, 3 before 1. Position 99 has no row and adds no line.
    EXPECT_EQ(ClipCopyMitu(slot, {3, 99, 1}), CopiedLine + "\r\n" + r1 + "\r\n");
    EXPECT_EQ(ClipCopyMitu(slot, {}), QString());

    // EditCopyMitu puts the same text on the clipboard that ClipCopyMitu returns.
    const MituCopyResult copied = EditCopyMitu(slot, 1, {3});
    EXPECT_TRUE(copied.taken);
    EXPECT_EQ(ClipboardGetText(), CopiedLine + "\r\n");
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);   // a copy changes nothing
}

TEST_F(ClipRowsTest, CopyKeepsEachRowOnOneLine)
{
    const int16_t slot = pagedEstimate(3);
    // Each TAB, CR and LF in a text becomes one space, so no field can break the line; "a\r\nb\n"
    // turns into "a  b ". The name also loses the trailing spaces that its line break leaves.
    setText(slot, 1, MituFld::Name, QStringLiteral("配\t管"));
    setText(slot, 2, MituFld::Name, QStringLiteral("配管\r\n"));
    setText(slot, 2, MituFld::Bikou, QStringLiteral("a\r\nb\n"));
    setText(slot, 3, MituFld::DirectCode, QStringLiteral("x\r"));

    const QStringList lines = ClipCopyMitu(slot, {1, 2, 3}).split(QStringLiteral("\r\n"));
    // Three row lines, plus the empty piece after the final CRLF.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].split(u'\t').value(2), QStringLiteral("配 管"));
    EXPECT_EQ(lines[1].split(u'\t').value(2), QStringLiteral("配管"));
    EXPECT_EQ(lines[1].split(u'\t').value(13), QStringLiteral("a  b "));
    EXPECT_EQ(lines[2].split(u'\t').value(0), QStringLiteral("x "));
    // Each line still holds exactly 37 TABs, one fewer than its 38 fields.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].count(u'\t'), MituClipFieldCount - 1) << i;
}

TEST(MituClipText, ALineThatCannotBeTakenStopsTheReading)
{
    // Each case spoils one field of the middle line of three. Kubun takes 9 and 1 but not 5 or -1,
    // and KeisanKbn takes 9 but not 10 or -1.
    struct Case {
        int field;
        const char *value;
        bool stops;
    } const cases[] = {
        {5, "1a", true},                  // Kazu no number
        {5, "", true},                    // Kazu empty
        {5, "1000000000000000", true},    // Kazu beyond money
        {16, "40000", true},              // Kijun beyond 16 bits
        {19, "3000000000", true},         // Print beyond 32 bits
        {17, "5", true},  {17, "-1", true}, {17, "9", false}, {17, "1", false},    // Kubun
        {18, "10", true}, {18, "-1", true}, {18, "9", false},                      // KeisanKbn
        {36, "6", true},  {36, "5", false},                                        // CompRituNo
        {37, "10", true}, {37, "9", false},                                        // CompKakariNo
        {26, "-0.25", false},
    };
    for (const Case &c : cases) {
        const MituClipRead read = ReadMituClipText(linesOf({CopiedLine, lineWith(c.field, c.value), CopiedLine}));
        EXPECT_EQ(read.stopped, c.stops) << c.field << " " << c.value;
        // A stop keeps only the rows read before it, so one row remains and the third line is
        // never read. An accepted value gives all three rows.
        EXPECT_EQ(read.rows.size(), c.stops ? 1u : 3u) << c.field << " " << c.value;
    }
}

TEST(MituClipText, OnlyLinesEndingInALineBreakCount)
{
    // Text without a final line break gives no rows and still does not count as stopped.
    EXPECT_TRUE(ReadMituClipText(CopiedLine).rows.empty());
    EXPECT_FALSE(ReadMituClipText(CopiedLine).stopped);
    // The unended second line is dropped and the first is kept.
    EXPECT_EQ(ReadMituClipText(CopiedLine + "\r\n" + CopiedLine).rows.size(), 1u);
    EXPECT_TRUE(ReadMituClipText(QString()).rows.empty());
}

TEST(MituClipText, TextsAreCutToTheirWidthAndLoseTrailingBlanks)
{
    const QString longName = QString(u'あ').repeated(120);
    const QStringList fields{QStringLiteral("  code  "), QStringLiteral("12345678901"), longName,
                             QStringLiteral("  VP 20   "), QStringLiteral("1"), QStringLiteral("12345678901")};
    // Only six fields are given, so present is 6. Trailing blanks go while leading ones stay, and
    // fields 2 and 6 are cut to 10 characters and the name to 100, counted in characters: 120 あ
    // become 100.
    const MituClipRead read = ReadMituClipText(linesOf({fields.join(u'\t')}));
    ASSERT_EQ(read.rows.size(), 1u);
    const MituClipRow &row = read.rows[0];
    ASSERT_EQ(row.present, 6);
    EXPECT_EQ(row.values[0].toString(), QStringLiteral("  code"));
    EXPECT_EQ(row.values[1].toString(), QStringLiteral("1234567890"));
    EXPECT_EQ(row.values[2].toString(), QString(u'あ').repeated(100));
    EXPECT_EQ(row.values[3].toString(), QStringLiteral("  VP 20"));
    EXPECT_EQ(row.values[5].toString(), QStringLiteral("1234567890"));
}

TEST_F(ClipRowsTest, PastedLinesStepOverThePageCarrySlot)
{
    const int16_t slot = pagedEstimate(16);
    MituSlot &m = MituSlots(slot);
    Recordset rs = m.MituDb.OpenRecordset(SheetQuery(0));
    MituPasteResult result;
    InTransaction(m.MituDb, [&] {
        // Pasting at position 17 puts p1 there. Position 18 is the page-carry slot, so p2 goes to
        // 19 and the layout shows Carry between the two.
        result = ClipPasteMitu(slot, rs, linesOf({lineWith(3, "p1"), lineWith(3, "p2")}), 17);
    });
    EXPECT_EQ(result.next, 4);
    EXPECT_EQ(result.pastedRows, 2);
    EXPECT_EQ(sheetLayout(slot), QStringList(names(1, 16) << "p1" << Carry << "p2"));
}

TEST_F(ClipRowsTest, AShortLineTakesBlankRowValuesForTheFieldsItLacks)
{
    const int16_t slot = pagedEstimate(2);
    MituSlot &m = MituSlots(slot);
    Recordset rs = m.MituDb.OpenRecordset(SheetQuery(0));
    // section(u'\t', 0, 14) keeps fields 1 to 15 and drops the TAB after them. Kubun (17), Print
    // (19) and the flag and rate fields after them are therefore absent.
    const QString shortLine = lineWith(3, "short").section(u'\t', 0, 14);   // fields 1-15
    InTransaction(m.MituDb, [&] { ClipPasteMitu(slot, rs, linesOf({CopiedLine, shortLine}), 3); });

    // The full line keeps Kubun 4, the -1 flag and the 0.5 rate. The short line takes Kazu and
    // ArariRitu from its first 15 fields and blank-row values for the rest.
    const MituCalcRow full = rowAt(slot, 3);
    const MituCalcRow part = rowAt(slot, 4);
    EXPECT_EQ(full.Kubun, 4);
    EXPECT_TRUE(full.RituKubun[0]);
    EXPECT_EQ(full.Kakari[0], M(0.5));
    EXPECT_EQ(part.Name, QStringLiteral("short"));
    EXPECT_EQ(part.Kazu, M(12.5));
    EXPECT_EQ(part.ArariRitu, M(25));
    EXPECT_EQ(part.Kubun, KubunCode::Blank);
    EXPECT_EQ(part.KeisanKbn, 0);
    EXPECT_FALSE(part.RituKubun[0]);
    EXPECT_EQ(part.Kakari[0], Currency());
    EXPECT_EQ(RowLong(rowAtPosition(slot, 4), MituFld::Print), 0);
}

TEST_F(ClipRowsTest, CopyThenPasteIntoAnotherEstimateKeepsEveryField)
{
    const int16_t from = estimateWithPipeRow();
    setText(from, 3, MituFld::Memo, QStringLiteral("メモ"));
    setText(from, 3, MituFld::Number, QStringLiteral("12"));
    // Rows 3 and 1 in that order, which are then inserted at position 2 of a four-row estimate.
    const QString text = ClipCopyMitu(from, {3, 1});

    const int16_t to = pagedEstimate(4);
    const MituRowOpResult pasted = EditInsertMitu(to, MituInsertMode::Clipboard, {2}, 0, text);
    EXPECT_EQ(pasted.changedRows, 2);
    // Copying the pasted rows again gives the same text, so every field survived the trip.
    EXPECT_EQ(ClipCopyMitu(to, {2, 3}), text);
    const MituCalcRow row = rowAt(to, 2);
    // Henkou and the 大集計 counter (Cnt0 + 1) of the pasted row are both zero.
    EXPECT_EQ(row.Henkou, Currency());
    EXPECT_EQ(RowLong(rowAtPosition(to, 2), MituFld::Cnt0 + 1), 0);
}

namespace {

// One row of the recorded estimate below: field number → value; fields not named keep the
// blank-row values (Null where a test empties them on purpose).
using FieldList = std::vector<std::pair<int, FieldValue>>;

// The estimate whose copied text is recorded in calc/copied-rows.txt: every row kind and
// heading level, calculation rows of every kind with their options, Japanese texts with leading
// blanks, line breaks and TABs, decimals and negative amounts, empty fields, and rows that also
// stand on the 大集計 sheet.
std::vector<FieldList> recordedRows()
{
    using F = FieldList;
    // Amounts are derived from kazu, tanka and genka: for 12.5, 480 and 320, Kingaku is 6000,
    // Yosan 4000 and Arari 2000. `more` is appended and setField applies entries in order, so a
    // repeated field such as ケーブル's Tani with a line break wins over the default ｍ.
    const auto material = [](const char *name, double kazu, double tanka, double genka, F more = {}) {
        F row{{MituFld::Kubun, int16_t(4)},   {MituFld::Name, QString::fromUtf8(name)},
              {MituFld::Kazu, M(kazu)},       {MituFld::Tani, QStringLiteral("ｍ")},
              {MituFld::Tanka, M(tanka)},     {MituFld::Genka, M(genka)},
              {MituFld::Kingaku, M(kazu * tanka)}, {MituFld::Yosan, M(kazu * genka)},
              {MituFld::Arari, M(kazu * (tanka - genka))}};
        row.insert(row.end(), more.begin(), more.end());
        return row;
    };
    // kind goes to KeisanKbn and level to Kubun, and any extra fields follow.
    const auto calc = [](int16_t kind, int16_t level, const char *name, F more = {}) {
        F row{{MituFld::KeisanKbn, kind}, {MituFld::Kubun, level}, {MituFld::Name, QString::fromUtf8(name)}};
        row.insert(row.end(), more.begin(), more.end());
        return row;
    };
    // 17 rows: heading levels 0 to 3, materials, calculation kinds 1 to 6 and 9, a blank row, and
    // a row whose listed fields are set to Null.
    return {
        {{MituFld::Kubun, int16_t(0)}, {MituFld::Name, QStringLiteral("電気設備工事")}, {MituFld::Kingaku, M(1234567)}},
        {{MituFld::Kubun, int16_t(1)}, {MituFld::Name, QStringLiteral("幹線設備")}, {MituFld::Number, QStringLiteral("1")},
         {MituFld::Bikou, QStringLiteral("別途工事を除く")}},
        {{MituFld::Kubun, int16_t(2)}, {MituFld::Name, QStringLiteral(" 配管工事\r\n")}, {MituFld::Ritu, M(12.34)}},
        {{MituFld::Kubun, int16_t(3)}, {MituFld::Name, QStringLiteral("  屋外配管")}, {MituFld::Memo, QStringLiteral("メモ\t二行\r\n目")}},
        material("  硬質塩化ビニル管", 12.5, 480, 320,
                 {{MituFld::DirectCode, QStringLiteral("VE-22")}, {MituFld::Kikaku, QStringLiteral("ＶＥ２２\r\n")},
                  {MituFld::RituKubun0, int16_t(-1)}, {MituFld::RituKubun0 + 3, int16_t(-1)}, {MituFld::Kakari0, M(0.05)},
                  {MituFld::Kakari0 + 9, M(1.25)}, {MituFld::Print, int32_t(5)}, {MituFld::Zero, int32_t(-1)},
                  {MituFld::ArariRitu, M(33.33)}, {MituFld::Henkou, M(7)}}),
        material("ケーブル", 0.0001, 123456.7891, -15, {{MituFld::Tani, QStringLiteral("ｍ\r\n")}, {MituFld::CompAdd, int16_t(-1)}}),
        material("プルボックス", -3, 2500, 1800, {{MituFld::Kijun, int16_t(-1)}, {MituFld::Kikaku, QStringLiteral("200×200×150")}}),
        calc(1, 3, "小計", {{MituFld::Kijun, int16_t(-1)}, {MituFld::Kingaku, M(10500)}}),
        calc(2, 2, "値引き", {{MituFld::Kingaku, M(-500)}, {MituFld::Yosan, M(0)}}),
        calc(3, 0, "消費税", {{MituFld::Kazu, M(10)}, {MituFld::Tani, QStringLiteral("％")}, {MituFld::Kingaku, M(1000)}}),
        calc(4, 1, "諸経費", {{MituFld::Kikaku, QStringLiteral("１０％")}, {MituFld::CompRituNo, int16_t(3)}}),
        calc(5, 2, "歩掛り", {{MituFld::CompRituNo, int16_t(5)}, {MituFld::CompKakariNo, int16_t(9)},
                               {MituFld::Tanka, M(18000)}, {MituFld::Genka, M(15000)}, {MituFld::Kakari0 + 9, M(3.5)}}),
        calc(6, 4, "その他", {{MituFld::Kingaku, M(-0.5)}, {MituFld::Bikou, QStringLiteral("\t先頭タブ")}}),
        calc(9, 4, "計算区分9", {}),
        {{MituFld::Kubun, int16_t(9)}},   // a blank row as a new estimate has them
        {{MituFld::Kubun, int16_t(4)}, {MituFld::Name, FieldValue()}, {MituFld::Kazu, FieldValue()},
         {MituFld::Kingaku, FieldValue()}, {MituFld::RituKubun0 + 2, FieldValue()}, {MituFld::Kakari0 + 4, FieldValue()}},
        material("照明器具 ＬＥＤ　ダウンライト", 24, 8600, 6200, {{MituFld::Number, QStringLiteral("１２３４５６７８９０")}}),
    };
}

} // namespace

class RecordedCopyTest : public RowOpsTest {
protected:
    // The recorded rows from position 1 on, carry slots stepped over; rows 2 and 5 also stand
    // on the 大集計 sheet, at 1 and 2.
    int16_t recordedEstimate()
    {
        // The estimate starts empty, and its page size F, R is set before any position is worked
        // out.
        const int16_t slot = estimate({});
        MituSlot &m = MituSlots(slot);
        m.PageGyou = {int16_t(F), int16_t(R)};
        const std::vector<FieldList> rows = recordedRows();
        Recordset rs = m.MituDb.OpenRecordset(SheetQuery(0));
        InTransaction(m.MituDb, [&] {
            // The rows twice over, so that they cross a page end.
            int32_t position = 0;
            for (int copy = 0; copy < 2; ++copy) {
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    // NextLinePosition steps over carry slots, so the 34 rows skip the page end.
                    position = NextLinePosition(position, F, R);
                    rs.AddNew();
                    SetRowCnt(slot, rs, 0, position, F, R, true);
                    for (const auto &[field, value] : rows[i])
                        rs.setField(field, value);
                    // Only the first copy's rows 2 and 5 (i of 1 and 4) get the 大集計 positions 1
                    // and 2.
                    if (copy == 0 && (i == 1 || i == 4))
                        rs.setField(MituFld::Cnt0 + 1, int32_t(i == 1 ? 1 : 2));
                    rs.Update();
                }
            }
        });
        // AddPageRows runs on a recordset opened after the transaction, so it sees every row that
        // was added.
        Recordset ordered = m.MituDb.OpenRecordset(SheetQuery(0));
        AddPageRows(slot, 0, ordered);
        // OpenMituRs has to succeed before the copy reads the sheet.
        EXPECT_TRUE(OpenMituRs(slot, 0));
        return slot;
    }
};

// The text copied from every row kind is the one recorded in the fixture, byte for byte: the
// rows in the order selected, a row selected twice copied twice, the page-carry row at a page
// end as it stands, positions without a row (0, below 0, beyond the end) left out; on the
// 大集計 sheet its own positions.
TEST_F(RecordedCopyTest, CopiedTextIsTheRecordedOne)
{
    const int16_t slot = recordedEstimate();
    // The main run covers positions 1 to 35 except 18, with 5 first. After it come 5 again, the
    // carry row 18 on its own, and then 0, 99 and -1, which give nothing.
    const std::vector<int32_t> selection{5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20,
                                         21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 5, 18, 0, 99, -1};
    QString text = ClipCopyMitu(slot, selection);
    // On sheet 1 (大集計), positions 1 and 2 hold the rows marked above and position 3 holds none.
    MituSlots(slot).SheetNo = 1;
    text += ClipCopyMitu(slot, {2, 1, 3});

    QFile recorded(fixturePath(QStringLiteral("calc/copied-rows.txt")));
    // With TAMARO_RECORD_FIXTURES set, the fixture is first rewritten from the current text, so
    // the comparison below matches in that run.
    if (qEnvironmentVariableIsSet("TAMARO_RECORD_FIXTURES")) {
        ASSERT_TRUE(recorded.open(QIODevice::WriteOnly));
        recorded.write(text.toUtf8());
        recorded.close();
    }
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QByteArray expected = recorded.readAll();
    EXPECT_EQ(text.toUtf8(), expected);
    // 34 rows from the main run, plus position 5 again and the carry row, plus the two 大集計 rows:
    // 38 lines.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 34 + 2 + 2);
}
