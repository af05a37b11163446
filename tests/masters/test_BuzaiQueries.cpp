// The grid engine's reads of the material master.
#include "masters/BuzaiQueries.h"

#include "masters/mdlBuzaiDB.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A small master: two 大科目; the first holds (in table order) a 小科目 and two 部材 and,
// after them, a 中科目; the second has no children.
class BuzaiQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeBuzaiDB(testTempDir("buzai-queries") + "Buzai.barx");
        dai1 = add(2, 0, 1, "第二");
        dai2 = add(1, 0, 1, "第一");
        add(1, dai2, 3, "小");
        add(2, dai2, 4, "部材B");
        add(1, dai2, 4, "部材A");
        add(1, dai2, 2, "中");
    }
    void TearDown() override { BuzaiDB.Close(); }

    double add(int32_t code, double parent, int16_t kubun, const char *name)
    {
        Recordset rs = BuzaiDB.OpenRecordset("SELECT * FROM Buzai");
        rs.AddNew();
        SetNewBuzai(rs, code, parent, kubun);
        rs.setField("Name", name);
        const double autoNo = rs.field("AutoNo").toDouble();
        rs.Update();
        return autoNo;
    }

    static QStringList names(Recordset rs)
    {
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.field("Name").toString();
        return out;
    }

    double dai1 = 0;
    double dai2 = 0;
};

TEST_F(BuzaiQueries, ALevelListsItsKindUnderItsParentInCodeOrder)
{
    EXPECT_EQ(names(OpenKubunSet(BuzaiDB, 0, 1)), (QStringList{"第一", "第二"}));
    EXPECT_EQ(names(OpenKubunSet(BuzaiDB, dai2, 4)), (QStringList{"部材A", "部材B"}));
    EXPECT_EQ(names(OpenKubunSet(BuzaiDB, dai1, 4)), QStringList{});
    Recordset list = OpenKubunSet(BuzaiDB, dai2, 4);
    list.Edit();   // the list is updatable
    list.setField("Name", "部材A2");
    list.Update();
    EXPECT_EQ(names(OpenKubunSet(BuzaiDB, dai2, 4)).first(), "部材A2");
}

TEST_F(BuzaiQueries, ChildKindIsTheFirstMatchingChildInTableOrder)
{
    struct {
        double autoNo;
        int16_t from;
        int16_t kind;
    } const cases[] = {
        {dai2, 2, 3},   // the 小科目 comes first, though 部材 and a 中科目 follow
        {dai2, 4, 4},
        {dai1, 2, 0},   // no children
        {12345, 1, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckKamoku(BuzaiDB, c.autoNo, c.from), c.kind) << c.autoNo << " " << c.from;
}

TEST_F(BuzaiQueries, ARowIsFoundByItsKeyWithinTheList)
{
    Recordset top = OpenKubunSet(BuzaiDB, 0, 1);
    ASSERT_TRUE(FindBuzaiRow(top, dai1));
    EXPECT_EQ(top.field("Name").toString(), "第二");

    top.MoveFirst();
    const double material = OpenKubunSet(BuzaiDB, dai2, 4).field("AutoNo").toDouble();
    EXPECT_FALSE(FindBuzaiRow(top, material));   // a row of another list
    EXPECT_EQ(top.field("Name").toString(), "第一");
    EXPECT_FALSE(FindBuzaiRow(top, -1.0));
}

} // namespace
