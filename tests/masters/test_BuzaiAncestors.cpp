// A list shown with the folders above it: the walk up, the level path it leaves, the kept
// position of each ancestor's level and the status panels.
#include "masters/BuzaiAncestors.h"

#include "masters/mdlBuzaiDB.h"
#include "platform/Dao.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A master in memory: 大科目 D (100) > 中科目 T (200) > 小科目 S (300), and a 大科目 E (110)
// holding materials directly.
class Ancestors : public ::testing::Test {
protected:
    void add(double autoNo, double oyaNo, int16_t kubun, int32_t code, const char *name)
    {
        rows[autoNo] = BuzaiAncestor{autoNo, oyaNo, kubun, code, QString::fromUtf8(name)};
    }
    void SetUp() override
    {
        add(100, 0, 1, 4, "D");
        add(200, 100, 2, 12, "T");
        add(300, 200, 3, 1, "S");
        add(110, 0, 1, 5, "E");
    }
    BuzaiAncestorReader reader()
    {
        return [this](double key) -> std::optional<BuzaiAncestor> {
            // A walk without an end would never stop: fail it instead.
            if (++reads > 10) {
                ADD_FAILURE() << "the walk does not end";
                return std::nullopt;
            }
            const auto it = rows.find(key);
            if (it == rows.end())
                return std::nullopt;
            return it->second;
        };
    }
    std::vector<double> keysOf(const std::vector<BuzaiAncestor> &ancestors) const
    {
        std::vector<double> keys;
        for (const BuzaiAncestor &a : ancestors)
            keys.push_back(a.AutoNo);
        return keys;
    }

    std::map<double, BuzaiAncestor> rows;
    int reads = 0;
};

TEST_F(Ancestors, WalkGoesUpToTheTopLevelNearestFirst)
{
    EXPECT_EQ(keysOf(WalkBuzaiAncestors(4, 300, reader())), (std::vector<double>{300, 200, 100}));
    EXPECT_EQ(keysOf(WalkBuzaiAncestors(3, 200, reader())), (std::vector<double>{200, 100}));
    EXPECT_EQ(keysOf(WalkBuzaiAncestors(4, 110, reader())), (std::vector<double>{110}));
    EXPECT_TRUE(WalkBuzaiAncestors(1, 0, reader()).empty());      // the top list has none
    EXPECT_TRUE(WalkBuzaiAncestors(4, 999, reader()).empty());    // a parent the master lacks
}

TEST_F(Ancestors, WalkEndsInAMasterWhoseParentKeysRunInACircle)
{
    // T and S name each other as parent.
    rows[200].OyaNo = 300;
    EXPECT_EQ(keysOf(WalkBuzaiAncestors(4, 300, reader())), (std::vector<double>{300, 200}));
    EXPECT_LE(reads, 3);
    // A folder naming itself.
    reads = 0;
    rows[300].OyaNo = 300;
    EXPECT_EQ(keysOf(WalkBuzaiAncestors(4, 300, reader())), (std::vector<double>{300}));
    EXPECT_LE(reads, 2);
    // Folders of one level naming each other.
    reads = 0;
    add(400, 401, 3, 1, "X");
    add(401, 400, 3, 2, "Y");
    EXPECT_EQ(keysOf(WalkBuzaiAncestors(4, 400, reader())), (std::vector<double>{400}));
    EXPECT_LE(reads, 2);
}

// Going down by hand from the top through D, T and S leaves the path the shown list needs.
TEST_F(Ancestors, PathIsTheOneGoingDownTheSamePathLeaves)
{
    BuzaiLevelPath byHand;
    byHand.goDown(2, 100);
    byHand.goDown(3, 200);
    byHand.goDown(4, 300);
    BuzaiLevelPath path = PathThroughAncestors(4, 300, WalkBuzaiAncestors(4, 300, reader()));
    EXPECT_EQ(path, byHand);
    EXPECT_EQ(path.parent(), 300.0);
    path.goUp(3);
    EXPECT_EQ(path.parent(), 200.0);   // the 小科目 list: under the 中科目
    path.goUp(2);
    EXPECT_EQ(path.parent(), 100.0);
    path.goUp(1);
    EXPECT_EQ(path.parent(), 0.0);
}

TEST_F(Ancestors, PathOfMaterialsDirectlyUnderATopFolderSkipsTheLevelsBetween)
{
    BuzaiLevelPath byHand;
    byHand.goDown(4, 110);
    EXPECT_EQ(PathThroughAncestors(4, 110, WalkBuzaiAncestors(4, 110, reader())), byHand);
    EXPECT_EQ(PathThroughAncestors(1, 0, {}), BuzaiLevelPath());
}

TEST_F(Ancestors, PathKeepsTheListsParentWhenTheWalkEndsEarly)
{
    // The parent row is missing: the list still hangs under the key it was opened with.
    BuzaiLevelPath path = PathThroughAncestors(4, 999, WalkBuzaiAncestors(4, 999, reader()));
    EXPECT_EQ(path.CurKubun, 4);
    EXPECT_EQ(path.parent(), 999.0);
    // The 中科目's parent is missing: going up to it shows the list under its own parent key.
    rows[200].OyaNo = 555;
    path = PathThroughAncestors(4, 300, WalkBuzaiAncestors(4, 300, reader()));
    EXPECT_EQ(path.parent(), 300.0);
    path.goUp(3);
    EXPECT_EQ(path.parent(), 200.0);
    path.goUp(2);
    EXPECT_EQ(path.parent(), 555.0);
}

TEST(AncestorPosition, GoingUpShowsTheAncestorAsTheCurrentRow)
{
    EXPECT_EQ(AncestorPosition(3, 10, 15), (KeptPosition{2, 15, 0}));
    EXPECT_EQ(AncestorPosition(10, 10, 15), (KeptPosition{8, 15, 1}));   // second-last row shown
    EXPECT_EQ(AncestorPosition(25, 10, 15), (KeptPosition{8, 15, 16}));
    // Whatever the room on screen, the restored place is the ancestor's own.
    constexpr int32_t listRows = 30;
    for (int32_t shown = 0; shown <= 12; ++shown) {
        for (int32_t code = 1; code <= listRows; ++code) {
            const auto restored = LoadBuzaiPos(AncestorPosition(code, shown, 15), listRows);
            ASSERT_TRUE(restored);
            EXPECT_EQ(restored->top + restored->row, code - 1) << "code " << code << " shown " << shown;
            EXPECT_EQ(restored->column, 15);
        }
    }
}

TEST(AncestorPanel, LevelCharacterAndName)
{
    EXPECT_EQ(AncestorPanel({1, 0, 1, 1, QStringLiteral("建築")}), (StatusPanelText{2, QStringLiteral("大) 建築")}));
    EXPECT_EQ(AncestorPanel({2, 1, 2, 1, QStringLiteral("電気")}), (StatusPanelText{3, QStringLiteral("中) 電気")}));
    EXPECT_EQ(AncestorPanel({3, 2, 3, 1, QStringLiteral("幹線")}), (StatusPanelText{4, QStringLiteral("小) 幹線")}));
}

TEST(ReadBuzaiAncestor, ReadsTheRowByItsKey)
{
    const QString path = testTempDir(QStringLiteral("ancestors")) + BuzaiDefaultFileName;
    MakeBuzaiDB(path);
    Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
    rs.AddNew();
    SetNewBuzai(rs, 7, 1234.5, 2);
    rs.setField("Name", QStringLiteral("電気"));
    const double key = rs.field("AutoNo").toDouble();
    rs.Update();
    const auto row = ReadBuzaiAncestor(BuzaiDB, key);
    ASSERT_TRUE(row);
    EXPECT_EQ(*row, (BuzaiAncestor{key, 1234.5, 2, 7, QStringLiteral("電気")}));
    EXPECT_FALSE(ReadBuzaiAncestor(BuzaiDB, key + 1));
    BuzaiDB.Close();
}

} // namespace
