/*
 * Exercises CtrTaniData, the unit master kept in Tani.tarx. Setdb opens or creates the file in a
 * folder, and every instance shares one connection to it. OpenTaniSet chooses the order of the
 * current set: 0 by use, 1 by input, 2 by name. Insert, Update, deltani and Pick change rows, Pick
 * moves a unit to the front of the use order, and TaniClose renumbers that order. PageEntries,
 * PageCount and CheckList read pages and places. Message boxes go through a hook: the fixture
 * fails on any box, while the damaged-file test counts boxes and answers them.
 */
#include "masters/CtrTaniData.h"

#include "platform/MsgBox.h"
#include "platform/VbError.h"

#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

namespace {

// Writes files directly through SQLite, shapes the class would not write itself, and shows
// SQLite's error text on failure.
void runSql(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// The names of the units on a page (from 1).
QStringList pageUnits(CtrTaniData &units, int page, int16_t maxRow)
{
    QStringList names;
    for (const TaniEntry &e : units.PageEntries(page, maxRow))
        names << e.name;
    return names;
}

QStringList namesInOrder(CtrTaniData &units)
{
    // Three pages of 5 × 5 = 25 units each, enough for every master these tests build.
    return pageUnits(units, 1, 5) + pageUnits(units, 2, 5) + pageUnits(units, 3, 5);
}

class TaniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No operation of these tests should show a box, so any box fails the test.
        setMsgBoxHook([](const MsgBoxCall &call) {
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::Abort;
        });
        // Setdb takes the folder with its trailing separator.
        folder = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())) + '/';
        units.Setdb(folder);
    }
    void TearDown() override { setMsgBoxHook({}); }
    void insertAll(const QStringList &names)
    {
        units.OpenTaniSet(1);
        for (const QString &n : names)
            units.Insert(n);
    }
    QString folder;
    CtrTaniData units;
};

} // namespace

TEST_F(TaniTest, TheFirstSetdbCreatesAnEmptyUnitMaster)
{
    ASSERT_TRUE(QFileInfo::exists(folder + "Tani.tarx"));
    const QList<FieldDef> expected{{"AutoNo", FieldType::Double, 0}, {"Ai", FieldType::Double, 0}, {"TaniName", FieldType::Text, 0}};
    EXPECT_EQ(units.database().fields("Tani"), expected);
    units.OpenTaniSet(0);
    EXPECT_EQ(units.currentSet().RecordCount(), 0);
    // An empty master still counts as one page.
    EXPECT_EQ(CtrTaniData::PageCount(0, 5), 1);
    EXPECT_TRUE(pageUnits(units, 1, 5).isEmpty());
}

TEST_F(TaniTest, EveryPickerOfTheProgramSharesOneConnection)
{
    CtrTaniData second;
    second.Setdb(folder);
    // The second instance gets the same connection, so it sees the first one's inserts without
    // reopening.
    EXPECT_TRUE(second.database() == units.database());
    insertAll({"m", "kg"});
    second.OpenTaniSet(1);
    EXPECT_EQ(second.currentSet().RecordCount(), 2);

    // Another program cannot open the file meanwhile.
    sqlite3 *other = nullptr;
    // A second SQLite connection to the file meets SQLITE_BUSY while the shared connection holds
    // it.
    sqlite3_open_v2((folder + "Tani.tarx").toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
    EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM Tani", nullptr, nullptr, nullptr), SQLITE_BUSY);
    sqlite3_close(other);
}

TEST_F(TaniTest, CheckListFindsExactNamesByTheirPlace)
{
    insertAll({"ｍ３", "Ｍ３", "it's", "本", "m"});
    units.OpenTaniSet(1);
    struct Case {
        QString name;
        int16_t place;
    } cases[] = {{"ｍ３", 1}, {"Ｍ３", 2}, {"it's", 3}, {"本", 4}, {"M", 0}, {"", 0}, {"*", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(units.CheckList(c.name), c.place) << c.name.toStdString();
    units.OpenTaniSet(2);   // by name: "it's", "m", "Ｍ３"/"ｍ３" ...
    EXPECT_EQ(units.CheckList("it's"), 1);
}

TEST_F(TaniTest, PagesHoldMaxRowTimesFiveUnits)
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("u%1").arg(i);
    insertAll(names);
    units.OpenTaniSet(1);
    // A page holds maxRow × 5 units, 10 for maxRow 2, so 10 units fit one page while 11 or 12 need
    // two.
    EXPECT_EQ(CtrTaniData::PageCount(12, 2), 2);
    EXPECT_EQ(CtrTaniData::PageCount(10, 2), 1);
    EXPECT_EQ(CtrTaniData::PageCount(11, 2), 2);
    EXPECT_EQ(pageUnits(units, 2, 2), (QStringList{"u11", "u12"}));
    EXPECT_EQ(pageUnits(units, 1, 2).size(), 10);
    // Both heights agree with 300 per row plus 120: 2 × 300 + 120 = 720 and 5 × 300 + 120 = 1620.
    EXPECT_EQ(CtrTaniData::TaniHeight(2), 720);
    EXPECT_EQ(CtrTaniData::TaniHeight(5), 1620);
}

TEST_F(TaniTest, PickingPutsTheUnitFirstInUseOrder)
{
    insertAll({"m", "kg", "本", "式"});
    units.OpenTaniSet(0);
    // The picked unit moves to the front of the use order, and the others keep their order behind
    // it.
    units.Pick("本");
    units.OpenTaniSet(0);
    EXPECT_EQ(namesInOrder(units), (QStringList{"本", "m", "kg", "式"}));
    units.Pick("kg");
    units.OpenTaniSet(0);
    EXPECT_EQ(namesInOrder(units), (QStringList{"kg", "本", "m", "式"}));
    units.Pick("nothing");
    units.Pick("");
    units.Pick("KG");   // names compare exactly
    units.OpenTaniSet(0);
    EXPECT_EQ(namesInOrder(units), (QStringList{"kg", "本", "m", "式"}));

    // TaniClose renumbers the use order to 1 to 4 in its current order, so the names come back
    // unchanged.
    units.TaniClose();
    const Recordset set = units.database().OpenRecordset("SELECT * FROM Tani ORDER BY Ai");
    Recordset walk = set;
    QList<double> keys;
    for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext())
        keys << walk.field("Ai").toDouble();
    EXPECT_EQ(keys, (QList<double>{1, 2, 3, 4}));
    units.OpenTaniSet(0);
    EXPECT_EQ(namesInOrder(units), (QStringList{"kg", "本", "m", "式"}));
}

TEST_F(TaniTest, RenamesAndDeletesByAutoNo)
{
    insertAll({"m", "kg", "it's"});
    units.OpenTaniSet(1);
    Recordset set = units.currentSet();
    set.MoveLast();
    const double apostrophe = set.field("AutoNo").toDouble();
    set.MoveFirst();
    const double first = set.field("AutoNo").toDouble();

    units.Update(first, "ｍ");
    // An AutoNo that no unit has is passed over.
    units.Update(12345, "none");
    EXPECT_TRUE(units.deltani(apostrophe));
    // The second delete finds nothing and returns false.
    EXPECT_FALSE(units.deltani(apostrophe));
    // The open set already counts the deletion.
    EXPECT_EQ(units.currentSet().RecordCount(), 2);
    units.OpenTaniSet(1);
    EXPECT_EQ(namesInOrder(units), (QStringList{"ｍ", "kg"}));
}

TEST_F(TaniTest, APickPromotesExactlyTheClickedUnit)
{
    // Full-width ｍ and Ｍ differ only in case: a pick of one never moves the other.
    insertAll({"ｍ３", "Ｍ３", "本"});
    units.OpenTaniSet(1);
    // The entries are read once in input order; their keys serve every case.
    const QList<TaniEntry> entries = units.PageEntries(1, 5);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(pageUnits(units, 1, 5), (QStringList{"ｍ３", "Ｍ３", "本"}));
    for (const TaniEntry &e : entries)
        ASSERT_TRUE(e.autoNo.has_value()) << e.name.toStdString();

    struct Case {
        const char *how;
        std::function<void()> pick;
        QStringList useOrder;
    } const cases[] = {
        {"Ｍ３ by its AutoNo", [&] { units.Pick(*entries[1].autoNo); }, {"Ｍ３", "ｍ３", "本"}},
        {"ｍ３ by its AutoNo", [&] { units.Pick(*entries[0].autoNo); }, {"ｍ３", "Ｍ３", "本"}},
        {"Ｍ３ by its name", [&] { units.Pick(QStringLiteral("Ｍ３")); }, {"Ｍ３", "ｍ３", "本"}},
        {"本 by its AutoNo", [&] { units.Pick(*entries[2].autoNo); }, {"本", "Ｍ３", "ｍ３"}},
        {"an AutoNo no unit has", [&] { units.Pick(12345.0); }, {"本", "Ｍ３", "ｍ３"}},
        {"ｍ３ by its name", [&] { units.Pick(QStringLiteral("ｍ３")); }, {"ｍ３", "本", "Ｍ３"}},
    };
    // The cases run in turn on one master, each starting from the use order the previous pick
    // left; the unknown AutoNo leaves that order as it was.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        units.OpenTaniSet(1);   // input order: ｍ３ comes before Ｍ３
        c.pick();
        units.OpenTaniSet(0);
        EXPECT_EQ(namesInOrder(units), c.useOrder);
    }
}

// A unit master of several pages cut in half.
void writeDamagedUnitMaster(const QString &path)
{
    {
        // The inner scope ends this instance before the file is cut.
        CtrTaniData units;
        units.Setdb(QFileInfo(path).path() + '/');
        units.OpenTaniSet(1);
        // One transaction holds all 600 inserts.
        units.database().BeginTrans();
        for (int i = 0; i < 600; ++i)
            units.Insert(QStringLiteral("単位%1").arg(i));
        units.database().CommitTrans();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The file must exceed four 4096-byte pages before half of it is cut away.
    ASSERT_GT(f.size(), 4 * 4096);
    ASSERT_TRUE(f.resize(f.size() / 2));
}

// Unit masters a picker may meet: each failure is told once through the reporter (a damaged
// file only when the opening is to tell it), and no operation throws at its caller.
TEST_F(TaniTest, ADamagedOrHostileUnitMasterIsReportedNotThrown)
{
    struct Case {
        const char *name;
        std::function<void(const QString &path)> make;   // writes Tani.tarx at the path
        std::function<void(CtrTaniData &)> operation;     // runs after Setdb
        int boxes;
        int answer = Vb::Abort;                             // the button pressed in each box
        CtrTaniData::Damage damage = CtrTaniData::Damage::Told;
    } const cases[] = {
        {"a damaged file, told", writeDamagedUnitMaster, {}, 1, Vb::OK},
        {"a damaged file, kept quiet", writeDamagedUnitMaster, {}, 0, Vb::OK, CtrTaniData::Damage::Quiet},
        {"no database at all",
         [](const QString &path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(3000, 'x'));
         },
         {}, 1},
        {"a database without the unit table",
         [](const QString &path) { runSql(path, "PRAGMA application_id = 1415671137; CREATE TABLE Other (a TEXT);"); },
         {}, 1},
        {"a use order that is text: pick",
         [](const QString &path) {
             runSql(path, "PRAGMA application_id = 1415671137; CREATE TABLE Tani (AutoNo DOUBLE REAL, Ai TEXT, TaniName TEXT);"
                          "INSERT INTO Tani VALUES (1, 'abc', 'm'), (2, 'zz', 'kg');");
         },
         [](CtrTaniData &u) {
             u.OpenTaniSet(1);
             u.Pick(QStringLiteral("m"));
         },
         1},
        {"a key that is text: pick by AutoNo",
         [](const QString &path) {
             runSql(path, "PRAGMA application_id = 1415671137; CREATE TABLE Tani (AutoNo TEXT, Ai DOUBLE REAL, TaniName TEXT);"
                          "INSERT INTO Tani VALUES ('one', 0, 'm');");
         },
         [](CtrTaniData &u) {
             u.OpenTaniSet(1);
             u.Pick(1.0);
         },
         1},
        {"a use order beyond every amount: renumbering",
         [](const QString &path) {
             runSql(path, "PRAGMA application_id = 1415671137;"
                          "CREATE TABLE Tani (AutoNo DOUBLE REAL, Ai CURRENCY INTEGER, TaniName TEXT);"
                          "INSERT INTO Tani VALUES (1, 1e400, 'm'), (2, 5, 'kg');");
         },
         [](CtrTaniData &u) { u.TaniClose(); }, 0},   // an overflow passes silently
        {"a missing use order: renumbering",
         [](const QString &path) {
             runSql(path, "PRAGMA application_id = 1415671137; CREATE TABLE Tani (AutoNo DOUBLE REAL, TaniName TEXT);"
                          "INSERT INTO Tani VALUES (1, 'm');");
         },
         [](CtrTaniData &u) { u.TaniClose(); }, 1},
        {"a missing use order, the user going on: renumbering",
         [](const QString &path) {
             runSql(path, "PRAGMA application_id = 1415671137; CREATE TABLE Tani (AutoNo DOUBLE REAL, TaniName TEXT);"
                          "INSERT INTO Tani VALUES (1, 'm');");
         },
         [](CtrTaniData &u) { u.TaniClose(); }, 1, Vb::Ignore},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index in the array names its folder, so no case meets another's file.
        const QString dir = testTempDir(QStringLiteral("tani-hostile-%1").arg(&c - cases)) + '/';
        c.make(dir + CtrTaniData::FileName);
        QStringList boxes;
        // Records every prompt and answers with the case's button.
        setMsgBoxHook([&](const MsgBoxCall &call) {
            boxes << call.prompt;
            return c.answer;
        });
        CtrTaniData hostile;
        // Setdb must not throw. With an operation the file must open and the operation must not
        // throw; without one the file must stay closed.
        EXPECT_NO_THROW(hostile.Setdb(dir, c.damage));
        if (c.operation) {
            ASSERT_TRUE(hostile.isOpen());
            EXPECT_NO_THROW(c.operation(hostile));
        } else {
            EXPECT_FALSE(hostile.isOpen());
        }
        // Each case expects an exact number of boxes, and the prompts are printed when the count
        // differs.
        EXPECT_EQ(boxes.size(), c.boxes) << boxes.join("\n").toStdString();
    }
}
