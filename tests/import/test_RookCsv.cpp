// The CAD parts list turned into a new estimate: the parts registered in the master, the rows
// the template's call codes make, and a failed or cancelled run that leaves everything as it was.
#include "import/RookCsv.h"

#include "core/MdlMain.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "platform/UiSupport.h"

#include "ImportTesting.h"

#include <QFileInfo>

namespace {

// Three parts of three classes: 01 一般配線, 21 (no name of its own), 00 the CAD's own codes.
const QString P = QStringLiteral("01000001");
const QString Q = QStringLiteral("21000002");
const QString R = QStringLiteral("00000003");

// One row of the template folder: makeTemplate stores callNo, kanrenKbn, keisanKbn and unit in the
// row's CallNo, KanrenKbn, KeisanKbn and Tani fields, and name becomes its Name. In the first
// test, kanrenKbn 2, 3 and 4 turn into names indented by two, four and six spaces, and kanrenKbn 2
// and 4 come back as Kubun 2 and 4.
struct TemplateRow {
    const char *callNo;
    const char *name;
    int16_t kanrenKbn;
    int16_t keisanKbn;
    const char *unit;
};

// A row of the new estimate's detail sheet.
struct EstimateRow {
    // cnt is the row's position on the sheet, counted from 1; pageCnt is its page-and-line text,
    // such as "  7- 1" for position 109.
    int32_t cnt = 0;
    QString pageCnt, name, kikaku, memo, directCode, unit;
    int16_t kubun = 0, keisanKbn = 0;
    double kazu = 0;
    bool rituKubun0 = false;
};

// Builds a template in the master, writes a parts list, loads it into a new estimate slot and
// reads the slot's first sheet back, so each test can check both the master and the estimate.
class RookCsv : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // The new estimate's working database goes into the test folder, so the failed and
        // cancelled runs can check that none is left behind.
        WinTempPath = folder;
        InitMituSlots();
        // With 17 detail rows a page, every 18th position is a page-carry row: 18, 36, 54 and so
        // on.
        Kankyo.MeisaiRows = {0, 17};
        Kankyo.Indent = true;
        // The expected names follow this table: level 2 gets two spaces, level 3 four and level 4
        // six.
        Kankyo.IndentLen = {0, 2, 4, 6};
        setBeepHook([this] { ++beeps; });
        // The picker is never shown: the hook writes chosen into FormParam. chosen stays "-1"
        // until makeTemplate sets a folder number, and the cancelled test expects "-1" to give
        // RookCsvResult::Cancelled.
        ImportHooks::ShowTemplatePicker = [this] { FormParam = chosen; };
    }
    void TearDown() override
    {
        // Frees every slot still in use (FreeFlg 0), so a test that stops at a failed ASSERT does
        // not leave an open estimate for the next test.
        for (int i = 1; i <= MituSlots.count(); ++i)
            if (MituSlots(i).FreeFlg == 0)
                FreeMituSlot(int16_t(i), false);
        // Both hooks capture this, so they are cleared before the fixture goes away.
        ImportHooks::ShowTemplatePicker = {};
        setBeepHook({});
        ImportTest::TearDown();
    }

    // A template folder (FolderNo 7) with its rows, chosen in the picker.
    void makeTemplate(const std::vector<TemplateRow> &rows)
    {
        // The number addRow returns is the row's AutoNo: setFields finds the row by it, each
        // template row gets it as its second argument, and the picker answers with it.
        const double folderNo = addRow(1, 0, 1, "雛形");
        setFields(folderNo, {{"FolderNo", int16_t(7)}});
        // The template rows are numbered 1, 2, 3 in the order given, and the estimate lists the
        // rows in that same order.
        int code = 0;
        for (const TemplateRow &t : rows) {
            const double row = addRow(++code, folderNo, 4, t.name);
            setFields(row, {{"CallNo", QString::fromUtf8(t.callNo)},
                            {"KanrenKbn", t.kanrenKbn},
                            {"KeisanKbn", t.keisanKbn},
                            {"Tani", QString::fromUtf8(t.unit)}});
        }
        // The folder's AutoNo as text with no decimals, such as "12", which the picker hook puts
        // into FormParam.
        chosen = QString::number(folderNo, 'f', 0);
    }
    // Edits the row with this AutoNo in one Edit/Update pair, setting each named field from its
    // value.
    void setFields(double autoNo, const std::vector<std::pair<const char *, FieldValue>> &values)
    {
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE AutoNo = ?"), {autoNo});
        rs.Edit();
        for (const auto &[field, value] : values)
            rs.setField(QString::fromLatin1(field), value);
        rs.Update();
    }

    // A parts list: its caption line, then one line a part ("number,name,code,quantity").
    QString partsList(const QStringList &parts)
    {
        // Every call writes parts.csv, so load names each new estimate after that file.
        return write("parts.csv", cp932Lines(QStringList{QStringLiteral("No,品名,品番,数量")} + parts));
    }
    static QString part(const QString &code, const char *name, const char *quantity)
    {
        // The line number is always 1, name and code are quoted and the quantity is written as
        // given: part(P, "分岐P", "3") gives 1,"分岐P","01000001",3.
        return QStringLiteral("1,\"%1\",\"%2\",%3").arg(QString::fromUtf8(name), code, QString::fromLatin1(quantity));
    }

    // Opens a new slot named after the file and runs the import into it. slot is kept so that
    // rows(), the tests and TearDown can reach the same estimate, and the RookCsvResult code is
    // returned.
    int16_t load(const QString &path)
    {
        QString name = QFileInfo(path).fileName();
        slot = NewMituSlot(folder, name);
        return LoadRookCsv(path, slot);
    }
    // Reads sheet 0 of the slot's database in the order its query returns. Kazu is read as
    // currency and turned into double so that whole quantities such as 7 compare exactly.
    std::vector<EstimateRow> rows() const
    {
        std::vector<EstimateRow> rows;
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        for (; !rs.Eof(); rs.MoveNext()) {
            EstimateRow r;
            r.cnt = RowLong(rs, MituFld::Cnt0);
            r.pageCnt = RowText(rs, MituFld::PageCnt0);
            r.kubun = RowInt(rs, MituFld::Kubun);
            r.keisanKbn = RowInt(rs, MituFld::KeisanKbn);
            r.name = RowText(rs, MituFld::Name);
            r.kikaku = RowText(rs, MituFld::Kikaku);
            r.kazu = RowCur(rs, MituFld::Kazu).toDouble();
            r.memo = RowText(rs, MituFld::Memo);
            r.directCode = RowText(rs, MituFld::DirectCode);
            r.unit = RowText(rs, MituFld::Tani);
            r.rituKubun0 = RowInt(rs, MituFld::RituKubun0) != 0;
            rows.push_back(r);
        }
        return rows;
    }
    // The rows made from the template (blank and page-carry rows left out).
    std::vector<EstimateRow> madeRows() const
    {
        std::vector<EstimateRow> made;
        for (const EstimateRow &r : rows())
            if (r.kubun != KubunCode::Blank && r.keisanKbn != KeisanKbnCode::Carry)
                made.push_back(r);
        return made;
    }

    QString chosen = QStringLiteral("-1");
    int16_t slot = 0;
    int beeps = 0;
};

// "*2" makes a row of quantity 2 with no part; "@v01000001,@v21000002" adds P (3) and Q (4) into
// its own row as 7, with no code of its own in Memo; R, which no call code names, lands under the
// "-" row with its name in Kikaku and its code in Memo and DirectCode.
TEST_F(RookCsv, PartsBecomeRowsByTheTemplatesCallCodes)
{
    makeTemplate({{"*2", "幹線", 2, 0, "式"},
                  {"@v01000001,@v21000002", "分電盤", 3, 0, "面"},
                  {"-", "配線", 4, 0, "m"}});
    const QString path = partsList({part(P, "分岐P", "3"), part(Q, "分岐Q", "4"), part(R, "ケーブルR", "1")});
    ASSERT_EQ(load(path), RookCsvResult::Built);
    EXPECT_TRUE(boxes.empty());

    const std::vector<EstimateRow> all = rows();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0].cnt, 1);
    EXPECT_EQ(all[0].name, QStringLiteral("  幹線"));
    EXPECT_EQ(all[0].kazu, 2);
    EXPECT_EQ(all[0].kubun, 2);
    EXPECT_EQ(all[0].unit, QStringLiteral("式"));
    EXPECT_EQ(all[1].name, QStringLiteral("    分電盤"));
    EXPECT_EQ(all[1].kazu, 7);
    EXPECT_EQ(all[1].memo, QString());
    EXPECT_EQ(all[2].cnt, 3);
    EXPECT_EQ(all[2].name, QStringLiteral("      配線"));
    EXPECT_EQ(all[2].kikaku, QStringLiteral("ケーブルR"));
    EXPECT_EQ(all[2].memo, R);
    EXPECT_EQ(all[2].directCode, R);
    EXPECT_EQ(all[2].kubun, 4);
    EXPECT_EQ(all[2].unit, QStringLiteral("m"));
    EXPECT_EQ(all[2].kazu, 1);

    // 100 blank rows follow on the lines 4-17, 19-35 …; 18, 36 … carry the page.
    std::vector<int32_t> blanks, carries;
    for (const EstimateRow &r : all)
        (r.keisanKbn == KeisanKbnCode::Carry ? carries : blanks).push_back(r.cnt);
    // The three made rows are not carry rows, so they come first in blanks and are cut off here.
    blanks.erase(blanks.begin(), blanks.begin() + 3);
    ASSERT_EQ(blanks.size(), 100u);
    EXPECT_EQ(blanks.front(), 4);
    // Positions 4 to 17 fill indices 0 to 13; index 14 skips the carry at 18 and lands on 19.
    EXPECT_EQ(blanks[14], 19);
    EXPECT_EQ(blanks.back(), 109);
    // 3 made rows, 100 blanks and 6 carries give 109 positions.
    EXPECT_EQ(all.size(), 109u);
    EXPECT_EQ(carries, (std::vector<int32_t>{18, 36, 54, 72, 90, 108}));
    EXPECT_EQ(all.back().cnt, 109);
    EXPECT_EQ(all.back().pageCnt, QStringLiteral("  7- 1"));

    // The parts are in the master under the CAD folder, by class.
    const BuzaiRow top = rowWithKey(QStringLiteral("F "));
    EXPECT_EQ(text(top, "Name"), QStringLiteral("ロックデザインＣＡＤデータ"));
    EXPECT_EQ(text(top, "DirectCode"), QString());
    const struct {
        const char *key;
        const char *name;
    } classes[] = {{"F 01", "一般配線"}, {"F 21", "21"}, {"F 00", "ﾛｯｸﾃﾞｻﾞｲﾝのコード"}};
    for (const auto &c : classes) {
        const BuzaiRow folderRow = rowWithKey(QString::fromLatin1(c.key));
        EXPECT_EQ(text(folderRow, "Name"), QString::fromUtf8(c.name)) << c.key;
        EXPECT_EQ(number(folderRow, "FolderNo"), 6) << c.key;
    }
    // The registered item takes its name from the parts list and keeps its code in both Memo and
    // DirectCode.
    const BuzaiRow item = rowWithKey(QStringLiteral("F ") + R);
    EXPECT_EQ(text(item, "Name"), QStringLiteral("ケーブルR"));
    EXPECT_EQ(text(item, "Memo"), R);
    EXPECT_EQ(text(item, "DirectCode"), R);
}

// Each template row on its own against the list P (3), Q (4), R (1).
TEST_F(RookCsv, RowsMadeByOneTemplateRow)
{
    struct Case {
        const char *callNo;
        std::vector<std::pair<const char *, double>> made;   // Kikaku, Kazu of each row made
    };
    const Case cases[] = {
        {"", {}},                                                    // no call code: no row
        {"x01000001y00000003", {{"分岐P", 3}, {"ケーブルR", 1}}},   // list order, not call order
        {"@s21000002", {{"分岐Q", 4}}},
        {"*", {{"", 0}}},                                            // a star without a number
        {"00000009", {}},                                            // a code not in the list
        // F11: Q's own row first, then the template row carries P's quantity alone.
        {"21000002,@v01000001", {{"分岐Q", 4}, {"", 3}}},
        {"@v21000002,@v00000003", {{"", 5}}},
    };
    // Each case starts from an empty master and its own slot, so the parts one case registered
    // cannot show up in the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.callNo);
        BuzaiDB.Execute(QStringLiteral("DELETE FROM Buzai"));
        makeTemplate({{c.callNo, "行", 4, 0, "個"}});
        // The list gives Q before P and R, an order that differs from the call order in the F11
        // case.
        const QString path = partsList({part(Q, "分岐Q", "4"), part(P, "分岐P", "3"), part(R, "ケーブルR", "1")});
        ASSERT_EQ(load(path), RookCsvResult::Built);
        const std::vector<EstimateRow> made = madeRows();
        ASSERT_EQ(made.size(), c.made.size());
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].kikaku, QString::fromUtf8(c.made[i].first)) << i;
            EXPECT_EQ(made[i].kazu, c.made[i].second) << i;
            // Every row a case makes carries the template row's name, indented to level 4, and its
            // unit.
            EXPECT_EQ(made[i].name, QStringLiteral("      行")) << i;
            EXPECT_EQ(made[i].unit, QStringLiteral("個")) << i;
        }
        // Frees this case's slot so that the next load opens a fresh one.
        FreeMituSlot(slot, true);
    }
}

TEST_F(RookCsv, APartInTwoTemplateRowsMakesARowInEach)
{
    // R is named by both 照明 and 器具, so "-" has nothing left over and makes no row.
    makeTemplate({{"00000003", "照明", 4, 0, "台"}, {"-", "その他", 4, 0, "式"}, {"@s00000003", "器具", 4, 0, "台"}});
    ASSERT_EQ(load(partsList({part(R, "ダウンライト", "5")})), RookCsvResult::Built);
    const std::vector<EstimateRow> made = madeRows();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].name, QStringLiteral("      照明"));
    EXPECT_EQ(made[1].name, QStringLiteral("      器具"));
    EXPECT_EQ(made[1].kikaku, QStringLiteral("ダウンライト"));
    EXPECT_EQ(made[1].memo, R);
    // Only the row made through "@s" is checked for the RituKubun0 flag.
    EXPECT_TRUE(made[1].rituKubun0);
}

TEST_F(RookCsv, ListWithoutPartsGivesBlankRowsOnly)
{
    const struct {
        const char *what;
        QByteArray bytes;
    } lists[] = {{"caption only", "No,品名,品番,数量\r\n"}, {"empty file", ""}, {"end-of-text mark", "\x1a"}};
    for (const auto &list : lists) {
        SCOPED_TRACE(list.what);
        BuzaiDB.Execute(QStringLiteral("DELETE FROM Buzai"));
        makeTemplate({{"*2", "幹線", 2, 0, "式"}});
        ASSERT_EQ(load(write("empty.csv", list.bytes)), RookCsvResult::Built);
        EXPECT_TRUE(madeRows().empty());
        // 105 positions hold carries at 18, 36, 54, 72 and 90, leaving 100 blank rows.
        EXPECT_EQ(rows().size(), 100u + 5u);   // five page-carry rows up to position 105
        // With no parts, no CAD folder is registered; only the template folder and its one row
        // stay in the master.
        EXPECT_EQ(rowCount(), 2);              // the template alone
        FreeMituSlot(slot, true);
    }
    EXPECT_TRUE(boxes.empty());
}

// Calls the parser directly on bytes, with no template or estimate.
TEST_F(RookCsv, PartCodesAreEightCharacters)
{
    const struct {
        const char *field;
        const char *code;
    } cases[] = {
        {"123", "00000123"},
        {"1234567890", "34567890"},
        {"\"55\"", "00000055"},
        {"12", "00000012"},   // a short code is kept (F7), not taken as empty
        {"", "00000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // The parser skips the first line; the part line has name ab, the code under test and
        // quantity 2.5.
        const QByteArray bytes = "caption\r\n1,ab," + QByteArray(c.field) + ",2.5\r\n";
        const std::vector<RookPart> parts = ParseRookCsv(bytes);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].code, QString::fromLatin1(c.code));
        EXPECT_EQ(parts[0].name, QStringLiteral("ab"));
        EXPECT_EQ(parts[0].quantity, Currency::fromDouble(2.5));
    }
}

// A picker answer of "-1" beeps once and leaves no trace: the master is unchanged, no working
// database exists and no message box appears.
TEST_F(RookCsv, CancelledPickerChangesNothing)
{
    makeTemplate({{"*2", "幹線", 2, 0, "式"}});
    chosen = QStringLiteral("-1");
    const QStringList before = dumpMaster();
    EXPECT_EQ(load(partsList({part(P, "分岐P", "3")})), RookCsvResult::Cancelled);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(dumpMaster(), before);
    EXPECT_FALSE(QFileInfo::exists(MituSlots(slot).MituDbPath));
    EXPECT_TRUE(boxes.empty());
}

// A failed run keeps nothing: the parts registered before the failure go too (W26), and no
// working database is left.
TEST_F(RookCsv, FailedRunShowsTheFormatMessageAndKeepsNothing)
{
    // In the first two cases a good line for P comes before the bad one, so P has been registered
    // when the run fails; the last case never writes a file.
    const struct {
        const char *what;
        bool writeFile;
        QStringList parts;
    } cases[] = {
        {"class that is no number", true, {part(P, "分岐P", "3"), part(QStringLiteral("AB123456"), "不明", "1")}},
        {"quantity too large", true, {part(P, "分岐P", "3"), part(Q, "分岐Q", "1E300")}},
        {"missing file", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BuzaiDB.Execute(QStringLiteral("DELETE FROM Buzai"));
        boxes.clear();
        makeTemplate({{"*2", "幹線", 2, 0, "式"}, {"-", "配線", 4, 0, "m"}});
        const QString path = c.writeFile ? partsList(c.parts) : folder + QStringLiteral("none.csv");
        const QStringList before = dumpMaster();
        EXPECT_EQ(load(path), RookCsvResult::Failed);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, QStringLiteral("ファイルの形式が不正です。\r\rロックソフトウェア社のＣＳＶのファイルか確認してください。\r"));
        EXPECT_EQ(boxes[0].buttons, Vb::OKOnly | Vb::Critical);
        // Whatever part was registered before the failure has gone from the master.
        EXPECT_EQ(dumpMaster(), before);
        EXPECT_FALSE(QFileInfo::exists(MituSlots(slot).MituDbPath));
        FreeMituSlot(slot, true);
    }
}

// The window is disabled while the estimate is built and its status bar follows the run.
TEST_F(RookCsv, ProgressTextsAndTheOwnerWindow)
{
    makeTemplate({{"*1", "a", 4, 0, ""}, {"-", "b", 4, 0, ""}});
    QStringList texts;
    std::vector<bool> enabled;
    ImportHooks::StatusText = [&](const QString &t) { texts << t; };
    ImportHooks::EnableOwner = [&](bool on) { enabled.push_back(on); };
    const QString path = partsList({part(P, "分岐P", "3"), part(Q, "分岐Q", "4")});
    ASSERT_EQ(load(path), RookCsvResult::Built);
    ImportHooks::StatusText = {};
    // The hooks capture locals by reference, so they are cleared before those locals go out of
    // scope.
    ImportHooks::EnableOwner = {};
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("データ読込と部材マスタへ登録 ")));
    EXPECT_EQ(texts[1], QStringLiteral("データ読込と部材マスタへ登録 100% 終了"));
    EXPECT_EQ(texts[2], QStringLiteral("雛形に合わせ見積作成中 50% 終了"));
    EXPECT_EQ(texts[3], QStringLiteral("雛形に合わせ見積作成中 100% 終了"));
    // The owner window is disabled once at the start and enabled once at the end.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
}

}

// The master cannot be written part-way through the registration of the parts: one box, then
// 再試行 (room freed) builds the estimate a clean run builds over the master a clean run leaves;
// 無視 and 中止 keep nothing, neither parts nor working database.
TEST_F(RookCsv, AFailingMasterEndsInACleanRunOrLeavesNothing)
{
    // 150 parts of class 01, codes 01000000 to 01000149, each with quantity 2.
    QStringList lines;
    for (int i = 0; i < 150; ++i)
        lines << part(QStringLiteral("01%1").arg(i, 6, 10, QChar(u'0')), "部品", "2");
    // Each call frees the current slot, closes the master and makes a new master file (m1.barx,
    // m2.barx, ...), then rebuilds the template, so every pass starts from an empty master of its
    // own.
    auto freshMaster = [&, masters = 0]() mutable {
        if (slot > 0)
            FreeMituSlot(slot, true);
        BuzaiDB.Close();
        const QString path = folder + QStringLiteral("m%1.barx").arg(++masters);
        MakeBuzaiDB(path);
        makeTemplate({{"*2", "幹線", 2, 0, "式"}, {"-", "配線", 4, 0, "m"}});
        return path;
    };
    freshMaster();
    ASSERT_EQ(load(partsList(lines)), RookCsvResult::Built);
    const QStringList cleanMaster = canonicalMaster();
    const std::vector<EstimateRow> cleanRows = madeRows();
    // "*2" makes one row and the "-" row takes all 150 unnamed parts, giving 151 rows.
    ASSERT_EQ(cleanRows.size(), 151u);

    for (const int answer : {Vb::Retry, Vb::Ignore, Vb::Abort}) {
        SCOPED_TRACE(answer);
        const QString master = freshMaster();
        const QString path = partsList(lines);
        const QStringList before = dumpMaster();
        MasterFault fault(MasterFault::WriteFails, master);
        boxes.clear();
        // When the box appears the fault is lifted, as if room had been freed, and the answer
        // under test is returned.
        setMsgBoxHook([&](const MsgBoxCall &call) {
            boxes.push_back(call);
            fault.lift();
            return answer;
        });
        fault.arm();
        const int16_t result = load(path);
        // Lifted again in case the run ended without showing the box.
        fault.lift();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].prompt.startsWith(fault.boxText())) << boxes[0].prompt.toStdString();
        // No answer may leave a transaction open on the master.
        EXPECT_EQ(BuzaiDB.transactionDepth(), 0);
        if (answer == Vb::Retry) {
            ASSERT_EQ(result, RookCsvResult::Built);
            EXPECT_EQ(canonicalMaster(), cleanMaster);
            const std::vector<EstimateRow> made = madeRows();
            ASSERT_EQ(made.size(), cleanRows.size());
            for (size_t i = 0; i < made.size(); ++i) {
                EXPECT_EQ(made[i].cnt, cleanRows[i].cnt);
                EXPECT_EQ(made[i].name, cleanRows[i].name);
                EXPECT_EQ(made[i].memo, cleanRows[i].memo);
                EXPECT_EQ(made[i].kazu, cleanRows[i].kazu);
            }
        } else {
            EXPECT_EQ(result, RookCsvResult::Failed);
            EXPECT_EQ(dumpMaster(), before);
            EXPECT_FALSE(QFileInfo::exists(MituSlots(slot).MituDbPath));
        }
    }
}
