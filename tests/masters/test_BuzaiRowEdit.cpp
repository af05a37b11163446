// The shape of a material list under the row commands: deletion with whole branches, the gap
// of an insertion, clearing a row, and Code running 1..N afterwards.
#include "masters/BuzaiRowEdit.h"

#include "core/shared/WholeAttempt.h"
#include "masters/BuzaiQueries.h"
#include "masters/mdlBuzaiDB.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// 大科目 1-3; 大科目 1 holds a 中科目 with a 小科目 holding two 部材; 大科目 2 holds six 部材.
class BuzaiRowEdit : public ::testing::Test {
protected:
    // Deleting 大1 later removes five rows: itself, 中, 小 and its two 部材.
    void SetUp() override
    {
        MakeBuzaiDB(testTempDir("buzai-rows") + "Buzai.barx");
        for (int code = 1; code <= 3; ++code)
            dai.push_back(add(code, 0, BuzaiKubun::Dai, QStringLiteral("大%1").arg(code)));
        const double tyuu = add(1, dai[0], BuzaiKubun::Tyuu, "中");
        const double syou = add(1, tyuu, BuzaiKubun::Syou, "小");
        for (int code = 1; code <= 2; ++code)
            add(code, syou, BuzaiKubun::Buzai, QStringLiteral("部材%1").arg(code));
        for (int code = 1; code <= 6; ++code)
            materials.push_back(add(code, dai[1], BuzaiKubun::Buzai, QStringLiteral("M%1").arg(code)));
    }
    void TearDown() override { BuzaiDB.Close(); }

    // AutoNo is read before Update as the key the new row keeps.
    static double add(int32_t code, double parent, int16_t kubun, const QString &name)
    {
        Recordset rs = BuzaiDB.OpenRecordset("SELECT * FROM Buzai");
        rs.AddNew();
        SetNewBuzai(rs, code, parent, kubun);
        rs.setField("Name", name);
        const double autoNo = rs.field("AutoNo").toDouble();
        rs.Update();
        return autoNo;
    }

    // "Code:Name" of a list in Code order.
    static QString list(double parent, int16_t kubun)
    {
        QStringList out;
        // Each row is shown as Code:Name, so a blank row reads as its code and a colon.
        for (Recordset rs = OpenKubunSet(BuzaiDB, parent, kubun); !rs.Eof(); rs.MoveNext())
            out << rs["Code"].toString() + ":" + rs["Name"].toString();
        return out.join(' ');
    }
    static int rowCount() { return BuzaiDB.Scalar("SELECT COUNT(*) FROM Buzai").toInt(); }

    std::vector<double> dai;
    std::vector<double> materials;
};

TEST_F(BuzaiRowEdit, DeletedRowsCloseTheirGap)
{
    Recordset work = OpenKubunSet(BuzaiDB, dai[1], BuzaiKubun::Buzai);
    // The three steps run as one transaction; a depth of 0 afterwards shows it was closed.
    InTransaction(BuzaiDB, [&] {
        // 12345 is no row of the list and is passed over.
        for (double autoNo : {materials[1], materials[3], 12345.0})
            MarkBuzaiRowDeleted(work, autoNo);
        PurgeBuzaiDelRows(work);
        // Renumbering closes the gaps left by M2 and M4, so M3, M5 and M6 become 2, 3 and 4.
        RenumberBuzaiList(work);
    });
    EXPECT_EQ(list(dai[1], BuzaiKubun::Buzai), "1:M1 2:M3 3:M5 4:M6");
    EXPECT_EQ(BuzaiDB.transactionDepth(), 0);
}

TEST_F(BuzaiRowEdit, ADeletedFolderTakesItsBranchAtEveryDepth)
{
    const int before = rowCount();
    Recordset work = OpenKubunSet(BuzaiDB, 0, BuzaiKubun::Dai);
    MarkBuzaiRowDeleted(work, dai[0]);
    // Purging the folder takes its whole branch, at every depth below it.
    PurgeBuzaiDelRows(work);
    RenumberBuzaiList(work);
    EXPECT_EQ(rowCount(), before - 5);
    // The remaining folders are renumbered from 1, and the other branch keeps its codes.
    EXPECT_EQ(list(0, BuzaiKubun::Dai), "1:大2 2:大3");
    EXPECT_EQ(list(dai[1], BuzaiKubun::Buzai), "1:M1 2:M2 3:M3 4:M4 5:M5 6:M6");
}

TEST_F(BuzaiRowEdit, BlankRowsGoIntoTheGapAndTheRestFollowsThem)
{
    Recordset work = OpenKubunSet(BuzaiDB, dai[1], BuzaiKubun::Buzai);
    // Opening a gap at Code 3 moves M3 to M6 to negative codes, later rows further down: M3
    // becomes -1 and M6 becomes -4.
    OpenBuzaiGap(work, 3);
    EXPECT_EQ(list(dai[1], BuzaiKubun::Buzai), "-4:M6 -3:M5 -2:M4 -1:M3 1:M1 2:M2");
    int32_t next = 3;
    // The two blank rows take codes 3 and 4, and `next` ends at 5, the first code after them.
    AddBlankBuzaiRows(work, next, 2, dai[1], BuzaiKubun::Buzai);
    EXPECT_EQ(next, 5);
    // The shifted rows are numbered from 5 in their earlier order.
    CloseBuzaiGap(BuzaiDB, dai[1], BuzaiKubun::Buzai, FirstShiftedCode(next, 3));
    EXPECT_EQ(list(dai[1], BuzaiKubun::Buzai), "1:M1 2:M2 3: 4: 5:M3 6:M4 7:M5 8:M6");
    // Blank rows belong to the list's parent and kind and carry new keys.
    for (Recordset rs = OpenKubunSet(BuzaiDB, dai[1], BuzaiKubun::Buzai); !rs.Eof(); rs.MoveNext()) {
        if (!rs["Name"].toString().isEmpty())
            continue;
        EXPECT_EQ(rs["KanrenKbn"].toInt(), BuzaiKubun::Buzai);
        EXPECT_EQ(rs["OyaNo"].toDouble(), dai[1]);
        EXPECT_EQ(std::count(materials.begin(), materials.end(), rs["AutoNo"].toDouble()), 0);
    }
}

// A paste that stored nothing reports no Code (0): the moved rows go back to where they were
// instead of being numbered from 1 over the rows in front of the insertion point.
TEST_F(BuzaiRowEdit, MovedRowsNeverGoInFrontOfTheInsertionPoint)
{
    const struct {
        int32_t pasteResult, insertCode, first;
    } cases[] = {{0, 3, 3}, {5, 3, 5}, {3, 3, 3}, {0, 0, 1}, {-2, 0, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(FirstShiftedCode(c.pasteResult, c.insertCode), c.first) << c.pasteResult << " " << c.insertCode;

    Recordset work = OpenKubunSet(BuzaiDB, dai[1], BuzaiKubun::Buzai);
    OpenBuzaiGap(work, 2);
    // With paste result 0 at insertion code 2, the moved rows start again at 2, so M2 to M6 return
    // to codes 2 to 6.
    CloseBuzaiGap(BuzaiDB, dai[1], BuzaiKubun::Buzai, FirstShiftedCode(0, 2));
    EXPECT_EQ(list(dai[1], BuzaiKubun::Buzai), "1:M1 2:M2 3:M3 4:M4 5:M5 6:M6");
}

TEST_F(BuzaiRowEdit, AClearedRowKeepsItsPlaceAndKeyOnly)
{
    const double material = materials[2];
    // Fills every field the clear must empty, including a row kind of 9.
    BuzaiDB.Execute("UPDATE Buzai SET Kikaku = 'x', Tani = 'm', Genka = 10000, Tanka3 = 20000, Kakari9 = 5, "
                    "RituKubun4 = 1, CallNo = 'A', KeisanKbn = 5, KanrenKbn = 9 WHERE AutoNo = ?",
                    {material});
    BuzaiDB.Execute("UPDATE Buzai SET FolderNo = 3 WHERE AutoNo = ?", {dai[0]});
    for (const auto &[autoNo, kubun] : {std::pair{material, BuzaiKubun::Buzai}, std::pair{dai[0], BuzaiKubun::Dai}}) {
        Recordset work = OpenKubunSet(BuzaiDB, kubun == BuzaiKubun::Dai ? 0.0 : dai[1], kubun);
        // Each row is cleared through the list of its own parent and kind.
        ClearBuzaiRow(work, autoNo);
    }
    Recordset rs = BuzaiDB.OpenRecordset("SELECT * FROM Buzai WHERE AutoNo = ?", {material});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs["Code"].toInt(), 3);
    EXPECT_EQ(rs["OyaNo"].toDouble(), dai[1]);
    // The row kind returns to the list's kind even though it was set to 9.
    EXPECT_EQ(rs["KanrenKbn"].toInt(), BuzaiKubun::Buzai);
    for (const char *text : {"Name", "Kikaku", "Tani", "CallNo"})
        EXPECT_EQ(rs[text].toString(), "") << text;
    for (const char *number : {"Genka", "Tanka3", "Kakari9", "RituKubun4", "KeisanKbn"})
        EXPECT_EQ(rs[number].toDouble(), 0) << number;
    EXPECT_EQ(BuzaiDB.Scalar("SELECT FolderNo FROM Buzai WHERE AutoNo = ?", {dai[0]}).toInt(), 0);
    // The branch below the cleared folder stays where it was.
    EXPECT_EQ(list(dai[0], BuzaiKubun::Tyuu), "1:中");
}

} // namespace
