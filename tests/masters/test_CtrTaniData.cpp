#include "masters/CtrTaniData.h"

#include "platform/MsgBox.h"
#include "platform/VbError.h"

#include "TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QStringList namesInOrder(CtrTaniData &units)
{
    return units.PageUnits(1, 5) + units.PageUnits(2, 5) + units.PageUnits(3, 5);
}

class TaniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setMsgBoxHook([](const MsgBoxCall &call) {
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::Abort;
        });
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
    EXPECT_EQ(CtrTaniData::PageCount(0, 5), 1);
    EXPECT_TRUE(units.PageUnits(1, 5).isEmpty());
}

TEST_F(TaniTest, EveryPickerOfTheProgramSharesOneConnection)
{
    CtrTaniData second;
    second.Setdb(folder);
    EXPECT_TRUE(second.database() == units.database());
    insertAll({"m", "kg"});
    second.OpenTaniSet(1);
    EXPECT_EQ(second.currentSet().RecordCount(), 2);

    // Another program cannot open the file meanwhile.
    sqlite3 *other = nullptr;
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
    EXPECT_EQ(CtrTaniData::PageCount(12, 2), 2);
    EXPECT_EQ(CtrTaniData::PageCount(10, 2), 1);
    EXPECT_EQ(CtrTaniData::PageCount(11, 2), 2);
    EXPECT_EQ(units.PageUnits(2, 2), (QStringList{"u11", "u12"}));
    EXPECT_EQ(units.PageUnits(1, 2).size(), 10);
    EXPECT_EQ(CtrTaniData::TaniHeight(2), 720);
    EXPECT_EQ(CtrTaniData::TaniHeight(5), 1620);
}

TEST_F(TaniTest, PickingPutsTheUnitFirstInUseOrder)
{
    insertAll({"m", "kg", "本", "式"});
    units.OpenTaniSet(0);
    units.Pick("本");
    units.OpenTaniSet(0);
    EXPECT_EQ(namesInOrder(units), (QStringList{"本", "m", "kg", "式"}));
    units.Pick("KG");   // compared without regard to case
    units.OpenTaniSet(0);
    EXPECT_EQ(namesInOrder(units), (QStringList{"kg", "本", "m", "式"}));
    units.Pick("nothing");
    units.Pick("");
    units.OpenTaniSet(0);
    EXPECT_EQ(namesInOrder(units), (QStringList{"kg", "本", "m", "式"}));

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
    units.Update(12345, "none");
    EXPECT_TRUE(units.deltani(apostrophe));
    EXPECT_FALSE(units.deltani(apostrophe));
    EXPECT_EQ(units.currentSet().RecordCount(), 2);
    units.OpenTaniSet(1);
    EXPECT_EQ(namesInOrder(units), (QStringList{"ｍ", "kg"}));
}
