// Column mapping, material rows into estimate rows, and page-carry rows.
#include "CalcTesting.h"

#include "estimate/calc/BuzaiToMitu.h"
#include "estimate/calc/MituColumns.h"
#include "estimate/calc/PageRows.h"
#include "masters/mdlBuzaiDB.h"

TEST_F(CalcTest, ColumnMappingFollowsTheDisplayOrder)
{
    // With the default order, each id here maps to grid column id + 16; grid columns 5, 0, 15 and
    // 47 map back to 0, just as grid 16 does.
    const std::pair<int16_t, int16_t> toGrid[] = {{0, 16}, {4, 20}, {1, 17}, {30, 46}};
    const std::pair<int16_t, int16_t> fromGrid[] = {{20, 4}, {16, 0}, {5, 0}, {0, 0}, {15, 0}, {17, 1}, {46, 30}, {47, 0}};
    auto check = [&](const char *label) {
        for (const auto &[id, grid] : toGrid)
            EXPECT_EQ(ColNoToGridCol(id), grid) << label << " id " << id;
        for (const auto &[grid, id] : fromGrid)
            EXPECT_EQ(GridColToColNo(grid), id) << label << " grid " << grid;
        EXPECT_EQ(PosToColNo(0), 0) << label;
    };
    check("defaults");
    // Negating the ColOrder entry of the quantity column leaves every mapping checked above
    // unchanged.
    Kankyo.ColOrder[4] = int16_t(-Kankyo.ColOrder[4]);
    check("quantity hidden");
    // Ids outside 0-30 throw VbError.
    EXPECT_THROW(ColNoToGridCol(31), VbError);
    EXPECT_THROW(ColNoToGridCol(-1), VbError);

    Kankyo.ColOrder[7] = Kankyo.ColOrder[6];   // a damaged order: two columns share a place
    // PosToColNo takes a column's place minus one; when two columns share a place, it gives 6, not
    // 7.
    EXPECT_EQ(PosToColNo(int16_t(Kankyo.ColOrder[6] - 1)), 6);
    EXPECT_EQ(PosToColNo(7), 0);                // the place of 単価 is missing now
}

class BuzaiToMituTest : public CalcTest {
protected:
    // Each test gets a new material database in its own temp folder, and TearDown closes it again.
    void SetUp() override
    {
        CalcTest::SetUp();
        MakeBuzaiDB(testTempDir(QStringLiteral("calc-buzai")) + "Buzai.barx");
        ASSERT_TRUE(BuzaiDB.isOpen());
    }
    void TearDown() override
    {
        BuzaiDB.Close();
        CalcTest::TearDown();
    }
    // Adds one material record and returns the recordset positioned on it. Tanka0-Tanka9 are
    // 1000-1009, so price set n gives 1000 + n, and RituKubun1 is set to -1.
    Recordset source(int16_t kubun, int16_t kanren)
    {
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        rs.AddNew();
        rs.setField("Kubun", kubun);
        rs.setField("KanrenKbn", kanren);
        rs.setField("KeisanKbn", int16_t(6));
        rs.setField("CompRituNo", int16_t(2));
        rs.setField("Name", QStringLiteral("銅管"));
        rs.setField("Kikaku", QStringLiteral("15A"));
        rs.setField("Tani", QStringLiteral("m"));
        rs.setField("Genka", M(800));
        for (int i = 0; i < 10; ++i)
            rs.setField(QStringLiteral("Tanka%1").arg(i), M(1000 + i));
        rs.setField("RituKubun1", int16_t(-1));
        rs.setField("Kakari3", M(0.25));
        rs.setField("DirectCode", QStringLiteral("D-1"));
        rs.Update();
        rs.MoveLast();
        return rs;
    }
    // Copies src over the only row of a fresh one-row estimate, reads that row back, then frees
    // the slot.
    MituCalcRow transfer(const Recordset &src, bool material)
    {
        const int16_t slot = estimate({detailRow(M(25), M(1), M(1))});
        Recordset &target = MituSlots(slot).MituRs[0];
        target.MoveFirst();
        target.Edit();
        BuzaiToMitu(src, material, target);
        target.Update();
        MituCalcRow row = ReadCalcRow(target);
        FreeMituSlot(slot, true);
        return row;
    }
};

TEST_F(BuzaiToMituTest, IndentFollowsTheLevelTheRowTakes)
{
    // With Indent on, kubun 1, 2 and 3 get 0, 1 and 2 leading spaces. Kubun-4 material rows follow
    // kanren instead: 4 gives three spaces, 2 gives one, and 0 and 9 give none. With Indent off,
    // nothing is indented.
    struct Case {
        int16_t kubun, kanren;
        bool material, indent;
        const char *name;
    } const cases[] = {
        {1, 0, false, true, "銅管"},  {2, 0, false, true, " 銅管"}, {3, 0, false, true, "  銅管"},
        {4, 4, true, true, "   銅管"}, {4, 2, true, true, " 銅管"}, {4, 0, true, true, "銅管"},
        {4, 9, true, true, "銅管"},   {4, 4, true, false, "銅管"},  {3, 0, false, false, "銅管"},
    };
    for (const Case &c : cases) {
        Kankyo.Indent = c.indent;
        const MituCalcRow row = transfer(source(c.kubun, c.kanren), c.material);
        EXPECT_EQ(row.Name, QString::fromUtf8(c.name)) << c.kubun << "/" << c.kanren << "/" << c.indent;
    }
}

TEST_F(BuzaiToMituTest, MaterialRowTakesPricesOfTheSelectedSet)
{
    // Price set 3 picks Tanka3 = 1003; the -1 in RituKubun1 comes back as true at index 1, and the
    // amount stays empty.
    Kankyo.TankaSet[0] = QStringLiteral("3");
    const MituCalcRow row = transfer(source(4, 4), true);
    EXPECT_EQ(row.Kubun, 4);
    EXPECT_EQ(row.KeisanKbn, 6);
    EXPECT_EQ(row.CompRituNo, 2);
    EXPECT_EQ(row.Kikaku, QStringLiteral("15A"));
    EXPECT_EQ(row.Tani, QStringLiteral("m"));
    EXPECT_EQ(row.Genka, M(800));
    EXPECT_EQ(row.Tanka, M(1003));
    EXPECT_EQ(row.Kazu, M(1));
    EXPECT_EQ(row.Kingaku, Currency());
    EXPECT_EQ(row.RituKubun, (std::array<bool, 5>{false, true, false, false, false}));
    EXPECT_EQ(row.Kakari[3], M(0.25));
}

TEST_F(BuzaiToMituTest, FolderRowBecomesAHeadingWithoutPrices)
{
    // Passed as not material, a kubun-2 record loses its prices, Kikaku and rate flags, and takes
    // quantity 1 in unit 式.
    const MituCalcRow row = transfer(source(2, 4), false);
    EXPECT_EQ(row.Kubun, 2);
    EXPECT_EQ(row.KeisanKbn, 0);
    EXPECT_EQ(row.Tani, QStringLiteral("式"));
    EXPECT_EQ(row.Kazu, M(1));
    EXPECT_EQ(row.Tanka, Currency());
    EXPECT_EQ(row.Genka, Currency());
    EXPECT_TRUE(row.Kikaku.isEmpty());
    EXPECT_EQ(row.RituKubun, (std::array<bool, 5>{}));
}

TEST_F(CalcTest, PageCarryRowsGoBackAtEveryPageEnd)
{
    struct Case {
        int F, R;
        int32_t last;
        std::vector<int32_t> carries;
    } const cases[] = {{0, 17, 40, {18, 36}}, {5, 17, 40, {6, 24}}, {0, 17, 3, {18}}, {0, 17, 36, {18}}, {0, 17, 37, {18, 36}}};
    for (const Case &c : cases) {
        std::vector<MituCalcRow> rows(std::size_t(c.last), amountRow(M(1)));
        const int16_t slot = estimate(rows);
        MituSlots(slot).PageGyou = {int16_t(c.F), int16_t(c.R)};
        Recordset &rs = MituSlots(slot).MituRs[0];
        AddPageRows(slot, MituSlots(slot).SheetNo, rs);
        std::vector<int32_t> carries;
        // Carry rows are the records with KeisanKbn 10, read in position order.
        Recordset check = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE KeisanKbn = 10 ORDER BY Cnt0"));
        for (check.MoveFirst(); !check.Eof(); check.MoveNext())
            carries.push_back(RowLong(check, MituFld::Cnt0));
        EXPECT_EQ(carries, c.carries) << c.F << "/" << c.R << "/" << c.last;

        // DelPageRows removes every carry row and leaves all c.last ordinary rows in place.
        DelPageRows(rs);
        Recordset after = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE KeisanKbn = 10"));
        EXPECT_EQ(after.RecordCount(), 0);
        EXPECT_EQ(int(rowsOf(slot).size()), c.last);
        FreeMituSlot(slot, true);
    }
}

TEST(PageRows, GridPlaceKeepsTheCurrentRowWhereItWasShown)
{
    struct Case {
        int32_t position, rowInView, topRow, rowAfter;
    } const cases[] = {{30, 4, 25, 4}, {30, 0, 29, 0}, {1, 0, 0, 0}, {30, -1, 29, 0}, {1, -1, 0, 0}};
    for (const Case &c : cases) {
        const GridTopPlace place = GridTopPlaceOf(c.position, c.rowInView);
        EXPECT_EQ(place.topRow, c.topRow) << c.position << "/" << c.rowInView;
        EXPECT_EQ(place.rowInView, c.rowAfter) << c.position << "/" << c.rowInView;
    }
}
