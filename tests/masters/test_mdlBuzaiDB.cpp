/*
 * Tests the material master: creating one in the current field order and types, opening files, and
 * upgrading older layouts through VerUpBuzaiTable's field-adding steps and migrations. It also
 * covers the DirectCode migration under failing writes, SetNewBuzai's defaults, refusal of
 * foreign, missing or damaged files, locking and durability settings, and the grid-to-logical
 * column lookups. makeLegacy writes older layouts straight through sqlite3, with declared type
 * names that the engine reads back as field types. BuzaiDB is one shared handle: each test opens
 * into it and the fixture closes it afterwards. Any message box a test did not expect fails it.
 */
#include "masters/mdlBuzaiDB.h"
#include "masters/BuzaiQueries.h"
#include "masters/CtrTaniData.h"

#include "core/shared/ErrorMsg.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"

#include "masters/DamagedMasterTesting.h"
#include "FileFaults.h"
#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The fields of a table that went through every upgrade, in their physical order.
QStringList upgradedOrder()
{
    // Upgrades append fields at the end, so the renamed first-set fields (Tanka0, Ritu0, Arari0,
    // ArariRitu0) stay among the base 18 and sets 1–9 follow them. The total is 75, the same names
    // as a new master's order but arranged differently.
    QStringList names{"AutoNo", "Code", "Kubun", "OyaNo", "Name", "Kikaku", "Tani", "Genka", "Kijun", "KeisanKbn",
                      "KanrenKbn", "Bikou", "Tanka0", "Ritu0", "DataCode", "Arari0", "ArariRitu0", "Memo"};
    for (const char *stem : {"Tanka", "Ritu", "Arari", "ArariRitu"})
        for (int i = 1; i <= 9; ++i)
            names << QString(stem) + QString::number(i);
    for (int i = 0; i <= 9; ++i)
        names << QStringLiteral("Kakari%1").arg(i);
    for (int i = 0; i <= 4; ++i)
        names << QStringLiteral("RituKubun%1").arg(i);
    return names << "CompRituNo" << "CompKakariNo" << "CompAdd" << "FolderNo" << "CallNo" << "DirectCode";
}

// The declared type an earlier version wrote for a field of that name.
QString declaredTypeOf(const QString &name)
{
    // Any name not listed here, such as Genka and every Tanka, Ritu, Arari or Kakari field, is
    // declared as currency. The new-master test checks that these declarations map by their first
    // word onto the field types.
    static const QStringList texts{"Name", "Kikaku", "Tani", "Bikou", "DataCode", "Memo", "CallNo", "DirectCode"};
    static const QStringList shorts{"Kubun", "Kijun", "KeisanKbn", "KanrenKbn", "CompRituNo", "CompKakariNo",
                                    "CompAdd", "FolderNo"};
    if (texts.contains(name))
        return "TEXT COLLATE NOCASE";
    if (shorts.contains(name) || name.startsWith("RituKubun"))
        return "SHORT INTEGER";
    if (name == "Code")
        return "LONG INTEGER";
    if (name == "AutoNo" || name == "OyaNo")
        return "DOUBLE REAL";
    return "CURRENCY INTEGER";
}

// Uses its own connection and closes it again, so it can only work while BuzaiDB is closed,
// because an open master holds the file exclusively.
void runSql(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *message = nullptr;
    // sqlite3_exec stops at the first failing statement and reports its message here; statements
    // that ran before it stay applied.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// A material master of an older layout with the given fields and rows (SQL value lists in
// the order of the fields).
QString makeLegacy(const QString &name, const QStringList &fields, const QStringList &rows)
{
    const QString path = testTempDir("buzai-" + name) + "/Buzai.barx";
    // Field names are quoted in the CREATE TABLE only; each row string must list its values in the
    // order of fields.
    QStringList columns;
    for (const QString &f : fields)
        columns << '"' + f + "\" " + declaredTypeOf(f);
    QString sql = "PRAGMA application_id = 1415671137; CREATE TABLE Buzai (" + columns.join(", ") + ");";
    for (const QString &row : rows)
        sql += "INSERT INTO Buzai (" + fields.join(", ") + ") VALUES (" + row + ");";
    runSql(path, sql);
    return path;
}

// Whole-file snapshot, used to show that a refused master was not written.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Overwrites bytes of a file in place, as a failing disk or an interrupted copy leaves them.
void damage(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    // A short write would leave less damage than the case describes, so it fails the test.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The fields of the first layout, which every upgrade step would extend.
const QStringList FirstLayout{"AutoNo", "Code", "Kubun", "OyaNo", "Name", "Kikaku", "Tani",
                              "Genka", "Kijun", "KeisanKbn", "KanrenKbn", "Bikou", "Tanka", "Ritu"};

// A master of the first layout filling several pages of the file.
QString manyPageLegacy(const QString &name)
{
    // 400 rows with long names spread the table over many 4096-byte pages, so the damage offsets
    // below land in real data pages. Cost 80000 and price 100000 are raw currency amounts, 8 and
    // 10, which give profit 2 (raw 20000) and rate 20% (raw 200000).
    QStringList rows;
    for (int i = 1; i <= 400; ++i)
        rows << QStringLiteral("%1, %1, 4, 0, '部材%1の名称をすこし長く', '', 'm', 80000, 0, 0, 4, '', 100000, 0").arg(i);
    return makeLegacy(name, FirstLayout, rows);
}

// The opening as the material window runs it: open, then upgrade, under the reporter.
ErrorFlow openAndUpgrade(const QString &path)
{
    // The upgrade runs only if the opening step lets the flow go on; after a reported failure the
    // flow stands at its exit point instead.
    ErrorFlow flow;
    if (flow.step([&] { OpenBuzaiDB(path); }))
        flow.step([] { VerUpBuzaiTable(ArariRounding{1, 1}); });
    return flow;
}

// Names in the physical order of the open master's table.
QStringList fieldNames()
{
    QStringList names;
    for (const FieldDef &f : BuzaiDB.fields(BuzaiTable))
        names << f.name;
    return names;
}

// The row with that AutoNo.
Recordset rowOf(double autoNo)
{
    // AutoNo is a double field, so the key is bound as a double; exactly one row must match.
    Recordset rs = BuzaiDB.OpenRecordset("SELECT * FROM Buzai WHERE AutoNo = ?", {autoNo});
    EXPECT_EQ(rs.RecordCount(), 1) << autoNo;
    return rs;
}

// Returns the number of the VbError that the action throws, or 0 if none is thrown; other
// exceptions pass through.
int errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const VbError &e) {
        return e.number();
    }
    return 0;
}

class BuzaiDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Any box a test did not expect fails it and is answered with Abort; tests that expect
        // boxes install their own hook.
        setMsgBoxHook([](const MsgBoxCall &call) {
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::Abort;
        });
    }
    void TearDown() override
    {
        // BuzaiDB is shared by all tests, so closing it here keeps one test's file from carrying
        // into the next.
        BuzaiDB.Close();
        setMsgBoxHook({});
    }
    static constexpr ArariRounding oneDecimalHalfUp{1, 1};
};

} // namespace

TEST_F(BuzaiDBTest, ANewMaterialMasterHoldsTheTableInItsOrderAndTheUpgradeLeavesItAlone)
{
    const QString path = testTempDir("buzai-new") + "/Buzai.barx";
    // MakeBuzaiDB leaves the new master open.
    MakeBuzaiDB(path);
    ASSERT_TRUE(BuzaiDB.isOpen());
    QStringList newOrder{"AutoNo", "Code", "Kubun", "OyaNo", "Name", "Kikaku", "Tani", "Genka", "Kijun",
                         "KeisanKbn", "KanrenKbn", "Bikou", "DataCode", "Memo"};
    // A new master keeps each set's ten fields together, unlike an upgraded one.
    for (const char *stem : {"Tanka", "Ritu", "Arari", "ArariRitu", "Kakari"})
        for (int i = 0; i <= 9; ++i)
            newOrder << QString(stem) + QString::number(i);
    for (int i = 0; i <= 4; ++i)
        newOrder << QStringLiteral("RituKubun%1").arg(i);
    newOrder << "CompRituNo" << "CompKakariNo" << "CompAdd" << "FolderNo" << "CallNo" << "DirectCode";
    // The list must cover every field before the order comparison means anything.
    ASSERT_EQ(newOrder.size(), BuzaiFieldCount);
    EXPECT_EQ(fieldNames(), newOrder);
    const QList<std::pair<const char *, FieldType>> kinds{{"TEXT", FieldType::Text}, {"SHORT", FieldType::Integer},
                                                          {"LONG", FieldType::Long}, {"DOUBLE", FieldType::Double},
                                                          {"CURRENCY", FieldType::Currency}};
    for (const FieldDef &f : BuzaiDB.fields(BuzaiTable)) {
        const QString declared = declaredTypeOf(f.name);
        // Matches on the first word of the type older versions declared for the name, so a new
        // master must use that same type for each field.
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto &k) { return declared.startsWith(k.first); });
        EXPECT_EQ(f.type, kind->second) << f.name.toStdString();
    }

    BuzaiDB.Close();
    OpenBuzaiDB(path);
    // Upgrading a current master must change neither its order nor its rows.
    VerUpBuzaiTable(oneDecimalHalfUp);
    EXPECT_EQ(fieldNames(), newOrder);
    EXPECT_EQ(BuzaiDB.Scalar("SELECT count(*) FROM Buzai"), FieldValue(int64_t(0)));

    // Creating over an existing file is reported to the user, not thrown.
    BuzaiDB.Close();
    int boxes = 0;
    // Counts the boxes so that exactly one report is required; it is answered with Abort.
    setMsgBoxHook([&](const MsgBoxCall &) {
        ++boxes;
        return Vb::Abort;
    });
    EXPECT_EQ(errorOf([&] { MakeBuzaiDB(path); }), 0);
    EXPECT_EQ(boxes, 1);
    // The failed creation leaves no master open.
    EXPECT_FALSE(BuzaiDB.isOpen());
}

TEST_F(BuzaiDBTest, TheFirstLayoutRunsEveryStepAndMigration)
{
    const QString path = testTempDir("buzai-14") + "/Buzai.barx";
    QFile script(fixturePath("masters/buzai_14fields.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    // The fixture script builds the 14-field first layout with five rows, AutoNo 100 to 500, as
    // the expectations and the final count show.
    runSql(path, QString::fromUtf8(script.readAll()));

    OpenBuzaiDB(path);
    VerUpBuzaiTable(oneDecimalHalfUp);
    EXPECT_EQ(fieldNames(), upgradedOrder());

    struct Expect {
        double autoNo;
        const char *field;
        FieldValue value;
    } expected[] = {
        {100, "Arari0", Currency()},                      // a folder row: no profit
        {100, "ArariRitu0", Currency()},
        {100, "Tanka0", Currency(500)},
        {200, "Arari0", Currency(200)},                   // 1000 − 800
        {200, "ArariRitu0", Currency(20)},
        {200, "Ritu0", Currency(125)},
        {300, "Arari0", Currency(-50)},
        {300, "ArariRitu0", Currency()},                  // price 0
        {300, "Name", "スイッチ"},                        // trailing CR LF removed
        {300, "Kikaku", ""},
        {300, "Bikou", ""},
        {300, "KeisanKbn", int64_t(0)},
        {400, "Name", ""},
        {400, "Arari0", Currency()},                      // Null price and cost count as 0
        {400, "ArariRitu0", Currency()},
        {400, "Tanka0", Currency()},
        {400, "Genka", FieldValue()},                     // no step touches the cost
        {500, "ArariRitu0", Currency::fromRaw(333000)},   // 33.33… to one decimal
        {100, "KanrenKbn", int64_t(1)},
        {200, "FolderNo", int64_t(0)},
        {200, "CallNo", ""},
        {200, "DirectCode", ""},
        {200, "DataCode", ""},
        {200, "Memo", ""},
        {200, "Tanka9", Currency()},
        {200, "ArariRitu5", Currency()},
        {200, "Kakari0", Currency()},
        {200, "CompAdd", int64_t(0)},
    };
    for (const Expect &e : expected)
        EXPECT_EQ(rowOf(e.autoNo).field(e.field), e.value) << e.autoNo << " " << e.field;

    // Every row: all rate classes marked, no Null left in a text field or in a field a step added.
    const QStringList added = upgradedOrder().mid(upgradedOrder().indexOf("DataCode"));
    Recordset all = BuzaiDB.OpenRecordset("SELECT * FROM Buzai");
    for (all.MoveFirst(); !all.Eof(); all.MoveNext()) {
        const double autoNo = all.field("AutoNo").toDouble();
        for (int i = 0; i <= 4; ++i) {
            // Each rate class is set to −1 on every row.
            EXPECT_EQ(all.field(QStringLiteral("RituKubun%1").arg(i)), FieldValue(-1));
        }
        for (int i = 0; i < all.fieldCount(); ++i) {
            const FieldDef f = all.fieldDef(i);
            if (f.type == FieldType::Text || added.contains(f.name)) {
                EXPECT_FALSE(all.field(i).isNull()) << autoNo << " " << f.name.toStdString();
            }
        }
    }

    // A second opening finds every step applied.
    BuzaiDB.Execute("UPDATE Buzai SET KanrenKbn = 9");
    VerUpBuzaiTable(oneDecimalHalfUp);
    EXPECT_EQ(fieldNames(), upgradedOrder());
    EXPECT_EQ(BuzaiDB.Scalar("SELECT count(*) FROM Buzai WHERE KanrenKbn = 9"), FieldValue(int64_t(5)));
}

TEST_F(BuzaiDBTest, ALayoutLackingOnlyDirectCodeGainsOnlyThatField)
{
    QStringList fields = upgradedOrder();
    fields.removeLast();
    // Every value is 0 apart from the ones set below, so a migration that ran again would show in
    // the row.
    QStringList values(fields.size(), "0");
    values[fields.indexOf("AutoNo")] = "7";
    values[fields.indexOf("Kubun")] = "4";
    values[fields.indexOf("KanrenKbn")] = "9";
    values[fields.indexOf("DataCode")] = "'B 12'";
    OpenBuzaiDB(makeLegacy("no-direct", fields, {values.join(",")}));
    VerUpBuzaiTable(oneDecimalHalfUp);
    EXPECT_EQ(fieldNames(), upgradedOrder());
    Recordset rs = rowOf(7);
    EXPECT_EQ(rs.field("DirectCode"), FieldValue(""));
    EXPECT_EQ(rs.field("KanrenKbn"), FieldValue(int64_t(9)));   // the earlier steps did not run again
    EXPECT_EQ(rs.field("FolderNo"), FieldValue(int64_t(0)));
    // RituKubun0 stays 0 rather than becoming −1, another sign that the earlier migrations were
    // skipped.
    EXPECT_EQ(rs.field("RituKubun0"), FieldValue(int64_t(0)));
}

TEST_F(BuzaiDBTest, AStepLeftHalfDoneIsCompletedAndMigrated)
{
    // Price-set fields appended only up to Tanka5, no renames, no migration yet.
    QStringList halfFour{"AutoNo", "Code", "Kubun", "OyaNo", "Name", "Kikaku", "Tani", "Genka", "Kijun", "KeisanKbn",
                         "KanrenKbn", "Bikou", "Tanka", "Ritu", "DataCode", "Arari", "ArariRitu", "Memo",
                         "Tanka1", "Tanka2", "Tanka3", "Tanka4", "Tanka5"};
    // The price 70000 is raw currency, so it reads as 7 once Tanka becomes Tanka0.
    OpenBuzaiDB(makeLegacy("half-four", halfFour,
                           {"1, 1, 4, 0, 'a', '', '', 0, 0, 0, 4, '', 70000, 0, 'C 1', 0, 0, '', NULL, NULL, NULL, NULL, NULL"}));
    VerUpBuzaiTable(oneDecimalHalfUp);
    EXPECT_EQ(fieldNames(), upgradedOrder());
    Recordset rs = rowOf(1);
    EXPECT_EQ(rs.field("Tanka0"), FieldValue(Currency(7)));
    EXPECT_EQ(rs.field("Tanka3"), FieldValue(Currency()));
    EXPECT_EQ(rs.field("Kakari9"), FieldValue(Currency()));
    EXPECT_EQ(rs.field("RituKubun4"), FieldValue(-1));
    // As these cases show, FolderNo comes from the first letter of DataCode: C gives 3 here, while
    // below b gives 2 and A gives 1, and G, empty and Null give 0.
    EXPECT_EQ(rs.field("FolderNo"), FieldValue(3));
    BuzaiDB.Close();

    // Step 5 stopped after two fields: the rest is added and the migration runs.
    QStringList halfFive = upgradedOrder().mid(0, upgradedOrder().indexOf("CompAdd"));
    QStringList rows;
    const QList<std::pair<const char *, int>> codes{{"'b12'", 2}, {"'G 5'", 0}, {"''", 0}, {"NULL", 0}, {"'A x'", 1}};
    for (int i = 0; i < codes.size(); ++i) {
        QStringList values(halfFive.size(), "0");
        values[halfFive.indexOf("AutoNo")] = QString::number(i + 1);
        values[halfFive.indexOf("Kubun")] = "2";
        values[halfFive.indexOf("KanrenKbn")] = "0";
        values[halfFive.indexOf("DataCode")] = codes[i].first;
        values[halfFive.indexOf("CompRituNo")] = "NULL";
        rows << values.join(",");
    }
    OpenBuzaiDB(makeLegacy("half-five", halfFive, rows));
    VerUpBuzaiTable(oneDecimalHalfUp);
    EXPECT_EQ(fieldNames(), upgradedOrder());
    for (int i = 0; i < codes.size(); ++i) {
        Recordset row = rowOf(i + 1);
        EXPECT_EQ(row.field("FolderNo"), FieldValue(codes[i].second)) << codes[i].first;
        // Kubun 2 with KanrenKbn 0 comes out as KanrenKbn 2, and the Null CompRituNo comes out as
        // 0.
        EXPECT_EQ(row.field("KanrenKbn"), FieldValue(2));
        EXPECT_EQ(row.field("CompRituNo"), FieldValue(0));
        EXPECT_EQ(row.field("CallNo"), FieldValue(""));
    }
}

// A migration's pass when the master cannot be written part-way: a file-size limit (box 57;
// "room freed" = the limit lifted before the answer) with a small page cache, so that the engine
// writes while the pass runs, at its first write or once the journal holds a few pages. One box;
// 再試行 migrates every row as a clean pass does, 無視 and 中止 leave every row as it was.
TEST_F(BuzaiDBTest, AFailedWriteMigratesEveryRowOrNone)
{
    constexpr int Rows = 400;
    struct Case {
        rlim_t limit;
        int answer;
        bool migrated;
    };
    std::vector<Case> cases;
    for (rlim_t limit : {rlim_t(4096), rlim_t(16384)}) {
        cases.push_back({limit, Vb::Retry, true});
        cases.push_back({limit, Vb::Ignore, false});
        cases.push_back({limit, Vb::Abort, false});
    }
    QStringList rows;
    for (int i = 1; i <= Rows; ++i) {
        QStringList values(upgradedOrder().size(), "0");
        values[upgradedOrder().indexOf("AutoNo")] = QString::number(i);
        values[upgradedOrder().indexOf("Kubun")] = "4";
        values[upgradedOrder().indexOf("Name")] = QStringLiteral("'部材%1の名称をすこし長く'").arg(i);
        // DirectCode is Null in every row, so VerUpDirectCode has every row to migrate.
        values[upgradedOrder().indexOf("DirectCode")] = "NULL";
        rows << values.join(",");
    }
    for (const Case &c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + ", answer " + std::to_string(c.answer));
        // Each case rebuilds the master with all 400 rows unmigrated.
        OpenBuzaiDB(makeLegacy(QStringLiteral("migration-faults"), upgradedOrder(), rows));
        std::optional<FileSizeLimit> limit;
        int boxes = 0;
        QString prompt;
        setMsgBoxHook([&](const MsgBoxCall &call) {
            ++boxes;
            prompt = call.prompt;
            limit.reset();   // room freed before the answer
            return c.answer;
        });
        BuzaiDB.Execute("PRAGMA cache_size = 4");
        limit.emplace(c.limit);
        VerUpDirectCode();
        limit.reset();

        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。"))) << prompt.toStdString();
        // Whatever the answer, no transaction is left open.
        EXPECT_EQ(BuzaiDB.transactionDepth(), 0);
        // An empty DirectCode on every row means the rows were migrated, and Null on every row
        // means they were untouched; any mix fails both counts.
        EXPECT_EQ(BuzaiDB.Scalar("SELECT count(*) FROM Buzai WHERE DirectCode = ''"), FieldValue(int64_t(c.migrated ? Rows : 0)));
        EXPECT_EQ(BuzaiDB.Scalar("SELECT count(*) FROM Buzai WHERE DirectCode IS NULL"), FieldValue(int64_t(c.migrated ? 0 : Rows)));
        BuzaiDB.Close();
    }
}

TEST_F(BuzaiDBTest, ANewRowGetsEveryDefault)
{
    MakeBuzaiDB(testTempDir("buzai-setnew") + "/Buzai.barx");
    Recordset rs = BuzaiDB.OpenRecordset("SELECT * FROM Buzai");
    rs.AddNew();
    // BuzaiKubun::Buzai is stored as Kubun 4 and also sets KanrenKbn to 4.
    SetNewBuzai(rs, 3, 150.0, BuzaiKubun::Buzai);
    rs.Update();
    rs.MoveFirst();
    // AutoNo gets a positive value even though the caller passed none.
    EXPECT_GT(rs.field("AutoNo").toDouble(), 0.0);
    EXPECT_EQ(rs.field("Code"), FieldValue(3));
    EXPECT_EQ(rs.field("OyaNo"), FieldValue(150.0));
    EXPECT_EQ(rs.field("Kubun"), FieldValue(4));
    EXPECT_EQ(rs.field("KanrenKbn"), FieldValue(4));
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const FieldDef f = rs.fieldDef(i);
        const FieldValue v = rs.field(i);
        ASSERT_FALSE(v.isNull()) << f.name.toStdString();
        const bool keyField = QStringList{"AutoNo", "Code", "OyaNo", "Kubun", "KanrenKbn"}.contains(f.name);
        // For a number the expected value is v itself when v is zero, so a zero of any stored type
        // passes and any nonzero value fails; text must be empty.
        const FieldValue expected = f.type == FieldType::Text ? FieldValue("") : FieldValue(v.toDouble() == 0.0 ? v : 0);
        if (!keyField) {
            EXPECT_EQ(v, expected) << f.name.toStdString();
        }
    }

    // Clearing a row: its fields go back to the defaults, the caller restores the key.
    const FieldValue key = rs.field("AutoNo");
    rs.Edit();
    rs.setField("Name", "x");
    SetNewBuzai(rs, 3, 150.0, BuzaiKubun::Buzai);
    rs.setField("AutoNo", key);
    rs.Update();
    EXPECT_EQ(rs.field("Name"), FieldValue(""));
    EXPECT_EQ(rs.field("AutoNo"), key);
}

TEST_F(BuzaiDBTest, ANewRowOnAnOldLayoutSetsTheFieldsItHas)
{
    // Only four fields exist; SetNewBuzai must set those and skip the rest without throwing.
    OpenBuzaiDB(makeLegacy("setnew-old", {"AutoNo", "Code", "Kubun", "Name"}, {}));
    Recordset rs = BuzaiDB.OpenRecordset("SELECT * FROM Buzai");
    rs.AddNew();
    EXPECT_NO_THROW(SetNewBuzai(rs, 1, 0, BuzaiKubun::Dai));
    rs.Update();
    rs.MoveFirst();
    // BuzaiKubun::Dai is stored as Kubun 1.
    EXPECT_EQ(rs.field("Kubun"), FieldValue(1));
    EXPECT_EQ(rs.field("Name"), FieldValue(""));
}

TEST_F(BuzaiDBTest, NewRowsOfSetsWithOtherFieldOrdersTakeTheirOwnPlaces)
{
    // Rows are added through two sets by turns: the places found for one set's fields must
    // never be used for the other's.
    MakeBuzaiDB(testTempDir("buzai-setnew-two") + "/Buzai.barx");
    // Four of the master's fields, in a different order from a full master's.
    Database other = Database::Create(testTempDir("buzai-setnew-other") + "/other.db",
                                      {TableDef{"Buzai", {{"Name", FieldType::Text, 50}, {"Kubun", FieldType::Integer, 0},
                                                          {"OyaNo", FieldType::Double, 0}, {"Code", FieldType::Long, 0}}}});
    Recordset full = BuzaiDB.OpenRecordset("SELECT * FROM Buzai");
    Recordset few = other.OpenRecordset("SELECT * FROM Buzai");
    for (int16_t code = 1; code <= 3; ++code) {
        for (Recordset *rs : {&full, &few}) {
            rs->AddNew();
            // Kubun is passed here as a plain integer code, and the two sets receive their rows in
            // turn.
            SetNewBuzai(*rs, code, 100.0 + code, code);
            rs->Update();
            // Moving to the last modified row reads back the row just added.
            rs->setBookmark(rs->LastModified());
            EXPECT_EQ(rs->field("Code"), FieldValue(int(code)));
            EXPECT_EQ(rs->field("Kubun"), FieldValue(int(code)));
            EXPECT_EQ(rs->field("OyaNo"), FieldValue(100.0 + code));
            EXPECT_EQ(rs->field("Name"), FieldValue(""));
        }
    }
    few.Close();
    other.Close();
}

TEST_F(BuzaiDBTest, OpeningRefusesFilesThatAreNoMaterialMaster)
{
    const QString dir = testTempDir("buzai-refuse");
    QFile jet(dir + "/Buzai.barx");
    ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
    // A file with a Jet database header rather than SQLite is one of the two kinds that must be
    // refused.
    jet.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(8192, '\x11'));
    jet.close();
    // A valid SQLite database without a Buzai table is the other kind.
    Database::Create(dir + "/other.db", {TableDef{"Mitu", {{"Cnt0", FieldType::Long, 0}}}}).Close();

    for (const QString &file : {QString("Buzai.barx"), QString("other.db")}) {
        try {
            OpenBuzaiDB(dir + '/' + file);
            ADD_FAILURE() << "opened " << file.toStdString();
        } catch (const VbError &e) {
            EXPECT_EQ(e.number(), DaoErr::NotOurDatabase);
            EXPECT_TRUE(e.description().contains("部材マスタではない")) << e.description().toStdString();
        }
        EXPECT_FALSE(BuzaiDB.isOpen());
    }
    // A missing path raises file-not-found rather than the not-our-database error.
    EXPECT_EQ(errorOf([&] { OpenBuzaiDB(dir + "/none.barx"); }), VbErr::FileNotFound);
}

TEST_F(BuzaiDBTest, AnOpenMasterKeepsOtherProgramsOut)
{
    const QString path = testTempDir("buzai-lock") + "/Buzai.barx";
    MakeBuzaiDB(path);
    sqlite3 *other = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
    // The open master holds an exclusive lock, so even a read from another connection is busy
    // until Close.
    EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM Buzai", nullptr, nullptr, nullptr), SQLITE_BUSY);
    BuzaiDB.Close();
    EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM Buzai", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
}

TEST_F(BuzaiDBTest, BothMastersWaitForTheDiskAtEveryCommitBehindTheirJournal)
{
    const QString folder = testTempDir("buzai-durable") + "/";
    MakeBuzaiDB(folder + "Buzai.barx");
    BuzaiDB.Close();
    OpenBuzaiDB(folder + "Buzai.barx");
    CtrTaniData units;
    units.Setdb(folder);
    // Both the material master and the unit database opened through CtrTaniData must use full
    // sync, a delete journal and exclusive locking.
    for (Database db : {BuzaiDB, units.database()}) {
        SCOPED_TRACE(db.path().toStdString());
        EXPECT_EQ(db.Scalar("PRAGMA synchronous"), FieldValue(int64_t(2)));   // FULL
        EXPECT_EQ(db.Scalar("PRAGMA journal_mode").toString(), "delete");
        EXPECT_EQ(db.Scalar("PRAGMA locking_mode").toString(), "exclusive");
    }
}

TEST_F(BuzaiDBTest, ADamagedMasterIsReportedOnceAndNotWritten)
{
    struct Case {
        const char *name;
        qint64 offset;           // where the damage starts (4096-byte pages)
        QByteArray bytes;
    } const cases[] = {
        {"cell pointers of a data page", 3 * 4096 + 8, QByteArray(40, '\xff')},
        {"the middle of a data page", 5 * 4096 + 1000, QByteArray(2000, '\x5a')},
        {"the table's definition", 100 + 8, QByteArray(200, '\x07')},
        {"the root page of the table", 4096, QByteArray(64, '\x0d')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index keeps each damaged file in its own directory.
        const QString path = manyPageLegacy(QStringLiteral("damaged-%1").arg(&c - cases));
        damage(path, c.offset, c.bytes);
        const QByteArray before = bytesOf(path);
        QStringList boxes;
        setMsgBoxHook([&](const MsgBoxCall &call) {
            boxes << call.prompt;
            return Vb::OK;
        });

        const ErrorFlow flow = openAndUpgrade(path);
        // The opening failed, so the flow stops and the upgrade step never runs.
        EXPECT_TRUE(flow.atExitPoint());
        EXPECT_FALSE(BuzaiDB.isOpen());
        VerUpBuzaiTable(oneDecimalHalfUp);   // with nothing open it does nothing
        // Exactly one box is allowed in all, counting the opening, the upgrade and the extra
        // VerUpBuzaiTable call together.
        ASSERT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
        EXPECT_EQ(boxes[0], QStringLiteral("部材マスタのファイルが壊れているため開けません。\r\r"
                                           "部材台帳整理（Mastrim）で修復してから、もう一度開いてください。"));
        // The file must be byte-for-byte as it was before the opening.
        EXPECT_EQ(bytesOf(path), before);
    }
}

TEST_F(BuzaiDBTest, AnUndamagedMasterOfManyPagesOpensAndUpgrades)
{
    const QString path = manyPageLegacy("sound");
    const ErrorFlow flow = openAndUpgrade(path);
    EXPECT_TRUE(flow.running());
    EXPECT_EQ(fieldNames(), upgradedOrder());
    // Raw 20000 and 200000 are profit 2 and rate 20%, from price 10 and cost 8 on every row.
    EXPECT_EQ(BuzaiDB.Scalar("SELECT count(*) FROM Buzai WHERE Arari0 = 20000 AND ArariRitu0 = 200000"),
              FieldValue(int64_t(400)));
}

TEST_F(BuzaiDBTest, ACurrentMasterCutShortOrWithAnUnreadableTableIsReportedOnceAndNotWritten)
{
    // A master of today's layout is not upgraded, so its opening reads only the surface of the
    // file: what it reads must still refuse a cut-off file or a table whose root is overwritten.
    struct Case {
        const char *name;
        qint64 cutBy;      // bytes cut off the end
        qint64 offset;     // where the damage starts, -1 for none
        QByteArray bytes;
    } const cases[] = {
        {"cut inside its last page", 1000, -1, {}},
        {"the root page of the table", 0, 4096, QByteArray(64, '\x0d')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = testTempDir(QStringLiteral("buzai-current-damaged-%1").arg(&c - cases)) + "/Buzai.barx";
        MakeBuzaiDB(path);
        // Closed first so that runSql's connection can write the rows.
        BuzaiDB.Close();
        // 400 rows make the table span several pages, so cutting 1000 bytes lands inside its last
        // page.
        runSql(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                     "INSERT INTO Buzai (AutoNo, Code, Kubun, OyaNo, Name) "
                     "SELECT i, i, 4, 0, '部材' || i || 'の名称をすこし長く' FROM n;");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        if (c.cutBy > 0) {
            ASSERT_TRUE(file.resize(file.size() - c.cutBy));
        }
        file.close();
        if (c.offset >= 0)
            damage(path, c.offset, c.bytes);
        const QByteArray before = bytesOf(path);
        QStringList boxes;
        setMsgBoxHook([&](const MsgBoxCall &call) {
            boxes << call.prompt;
            return Vb::OK;
        });

        const ErrorFlow flow = openAndUpgrade(path);
        EXPECT_TRUE(flow.atExitPoint());
        EXPECT_FALSE(BuzaiDB.isOpen());
        ASSERT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("部材マスタのファイルが壊れているため開けません。")));
        EXPECT_EQ(bytesOf(path), before);
    }
}

TEST_F(BuzaiDBTest, ACurrentMasterDamagedInsidePassesTheOpeningAndIsRefusedAtItsFirstReading)
{
    // The opening keeps its cheap check: a damaged page inside is met by the first reading,
    // which refuses the master as the opening refuses one cut short.
    const QString path = testTempDir("buzai-current-damaged-inside") + "/Buzai.barx";
    // makeMasterDamagedInside returns the file's state, so the test can show that the failed reads
    // wrote nothing.
    const FileState before = makeMasterDamagedInside(path);
    OpenBuzaiDB(path);
    ASSERT_TRUE(BuzaiDB.isOpen());
    // Reads to the end of the top level, which runs into the damaged page.
    const auto firstLevel = [] {
        Recordset rs = OpenKubunSet(BuzaiDB, 0, BuzaiKubun::Dai);
        rs.MoveLast();
    };
    // Read directly, the damage surfaces as the engine's corrupt error.
    EXPECT_EQ(errorOf(firstLevel), DaoErr::Corrupt);
    // ReadOpenedBuzaiDB turns that error into the damaged-material-master error.
    EXPECT_EQ(errorOf([&] { ReadOpenedBuzaiDB(firstLevel); }), VbErr::DamagedMaterialMaster);
    // Any other failure passes as it is.
    EXPECT_EQ(errorOf([] { ReadOpenedBuzaiDB([] { throw VbError(VbErr::DeviceIo); }); }), VbErr::DeviceIo);
    BuzaiDB.Close();
    EXPECT_EQ(fileStateOf(path), before);
}

TEST_F(BuzaiDBTest, AnAmountBeyondEveryCurrencyPassesTheMigrationsSilently)
{
    // Old layouts hold numbers as the engine stored them: a cost beyond any amount (1e400 reads
    // as infinity) or a price far beyond the Currency range.
    const QString path = makeLegacy("overflow", FirstLayout,
                                    {"1, 1, 4, 0, 'ok', '', '', 80000, 0, 0, 4, '', 100000, 0",
                                     "2, 2, 4, 0, 'cost', '', '', 1e400, 0, 0, 4, '', 100000, 0",
                                     "3, 3, 4, 0, 'price', '', '', 80000, 0, 0, 4, '', -1e300, 0",
                                     "4, 4, 4, 0, 'after', '', '', 80000, 0, 0, 4, '', 100000, 0"});
    OpenBuzaiDB(path);
    EXPECT_NO_THROW(VerUpBuzaiTable(oneDecimalHalfUp));
    EXPECT_EQ(fieldNames(), upgradedOrder());
    for (double autoNo : {1.0, 4.0}) {
        Recordset rs = rowOf(autoNo);
        // Price 10 and cost 8 give profit 2 and rate 20%.
        EXPECT_EQ(rs.field("Arari0"), FieldValue(Currency(2))) << autoNo;
        EXPECT_EQ(rs.field("ArariRitu0"), FieldValue(Currency(20))) << autoNo;
        EXPECT_EQ(rs.field("DirectCode"), FieldValue("")) << autoNo;
        EXPECT_EQ(rs.field("RituKubun0"), FieldValue(-1)) << autoNo;
    }
}

TEST(BuzaiColumns, TranslateBetweenGridAndLogicalColumns)
{
    // The numbering the settings give by default; column 3 hidden in the second table.
    BuzaiColOrderTable order{-1, 0, 2, 3, 0, 4, 5, 6, 7, 0, 0, 8, 9, 0, 10, 11,
                             12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    BuzaiColOrderTable hidden = order;
    // With column 3 hidden this way, logical column 2 moves from grid place 15 to 16.
    hidden[2] = -3;
    hidden[3] = -2;
    // pos and grid undo each other on these cases (2↔15, 7↔19, 0↔14). A grid place before the
    // first logical column, or an index past the last one, gives NoLogicalColumn.
    struct Case {
        const BuzaiColOrderTable *table;
        const char *call;
        int16_t argument, result;
    } cases[] = {
        {&order, "pos", 2, 15},          {&order, "pos", 7, 19},        {&order, "pos", 0, 14},
        {&order, "grid", 19, 7},         {&order, "grid", 14, 0},       {&order, "grid", 39, 30},
        {&order, "index", 0, 0},         {&order, "index", 5, 7},       {&order, "index", 26, NoLogicalColumn},
        {&order, "grid", 13, NoLogicalColumn},
        {&hidden, "pos", 2, 16},         {&hidden, "grid", 16, 2},      {&hidden, "index", 1, 3},
    };
    for (const Case &c : cases) {
        int16_t got = 0;
        if (QByteArray(c.call) == "pos")
            got = GetColPos(*c.table, c.argument);
        else if (QByteArray(c.call) == "grid")
            got = GetColIndexOfGrid(*c.table, c.argument);
        else
            got = GetColIndex(*c.table, c.argument);
        EXPECT_EQ(got, c.result) << c.call << "(" << c.argument << ")";
    }
    // An index past the table's 31 entries raises error 9.
    EXPECT_EQ(errorOf([&] { GetColPos(order, 31); }), 9);
}
