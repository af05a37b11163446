// The material search over a small master: the column list, the conditions and what they find.
#include "masters/BuzaiFindQuery.h"

#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "masters/mdlBuzaiDB.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Logical columns of the default column table.
constexpr int16_t NameColumn = 2;
constexpr int16_t KikakuColumn = 3;
constexpr int16_t GenkaColumn = 6;
constexpr int16_t TankaColumn = 7;
constexpr int16_t RituKubunColumn = 16;

struct Material {
    const char *name;      // nullptr: Null
    const char *kikaku;    // nullptr: Null
    int64_t genka;         // ten-thousandths
    int64_t tanka0;
    int64_t tanka3;
    int16_t rituKubun0;
};

// Materials under two folders (Code order is the order below), and a 小科目 whose name also
// holds "ケーブル": folders are never found.
const Material materials[] = {
    {"ＶＶＦケーブル 2.0-3C", "abc", 12345000, 0, 120000, 1},
    {"ＣＶケーブル", "ABC", -30000, 120000, 0, 0},
    {"He said \"x\" it's 50%", "abd", 0, 0, 0, 0},
    {nullptr, nullptr, 120000, 0, 0, 0},
    {"電線*", "", 2500, 0, 0, 0},
};

class BuzaiFindQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandPath = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        SetJisyaDefault();
        SetKankyoDefault();
        k = Kankyo;
        MakeBuzaiDB(StandPath + BuzaiDefaultFileName);
        Recordset rs = BuzaiDB.OpenRecordset("SELECT * FROM Buzai");
        const double dai = add(rs, 1, 0, BuzaiKubun::Dai, "ケーブル類");
        const double syou = add(rs, 1, dai, BuzaiKubun::Syou, "ケーブル");
        int code = 0;
        for (const Material &m : materials) {
            // Alternate parents, stored against Code order, so that the order is the query's.
            ++code;
            rs.AddNew();
            SetNewBuzai(rs, int32_t(std::size(materials)) + 1 - code, code % 2 ? syou : dai, BuzaiKubun::Buzai);
            rs.setField("Name", m.name ? FieldValue(QString::fromUtf8(m.name)) : FieldValue());
            rs.setField("Kikaku", m.kikaku ? FieldValue(QString::fromUtf8(m.kikaku)) : FieldValue());
            rs.setField("Genka", Currency::fromRaw(m.genka));
            rs.setField("Tanka0", Currency::fromRaw(m.tanka0));
            rs.setField("Tanka3", Currency::fromRaw(m.tanka3));
            rs.setField("RituKubun0", m.rituKubun0);
            rs.Update();
        }
    }
    void TearDown() override { BuzaiDB.Close(); }

    static double add(Recordset &rs, int32_t code, double parent, int16_t kubun, const char *name)
    {
        rs.AddNew();
        SetNewBuzai(rs, code, parent, kubun);
        rs.setField("Name", QString::fromUtf8(name));
        const double autoNo = rs.field("AutoNo").toDouble();
        rs.Update();
        return autoNo;
    }

    // The Code values found, in the order found; a material's Code is 6 − its place above.
    QList<int> found(const BuzaiFindRequest &request)
    {
        QList<int> codes;
        for (Recordset rs = OpenBuzaiFindSet(BuzaiDB, k, request); !rs.Eof(); rs.MoveNext()) {
            EXPECT_EQ(rs.field("Kubun").toInt(), BuzaiKubun::Buzai);
            codes << rs.field("Code").toInt();
        }
        return codes;
    }
    static BuzaiFindRequest one(int16_t column, int16_t comparison, const QString &text)
    {
        BuzaiFindRequest request;
        request.conditions[0] = {column, comparison, text};
        return request;
    }

    KankyoData k;
};

// Codes: ＶＶＦ… 5, ＣＶ… 4, He said… 3, (Null name) 2, 電線* 1.
TEST_F(BuzaiFindQueryTest, OneConditionFindsTheMaterialsOfEveryFolder)
{
    using namespace FindJoukenKind;
    struct {
        int16_t column;
        int16_t comparison;
        const char *text;
        QList<int> codes;
    } const cases[] = {
        {NameColumn, Contains, "ケーブル", {4, 5}},               // the 小科目 "ケーブル" is no material
        {NameColumn, Contains, "", {1, 3, 4, 5}},                 // every name that is not Null
        {NameColumn, Contains, "ケーブル*3C", {5}},               // the user's wildcards act
        {NameColumn, Contains, "線?", {1}},
        {NameColumn, Contains, "\"x\" it's 50%", {3}},            // quotes and % are plain values
        {NameColumn, Contains, "x'); DELETE FROM Buzai; --", {}},
        {NameColumn, Equal, "ｃｖケーブル", {4}},                  // letter case ignored, full width too
        {KikakuColumn, Equal, "abc", {4, 5}},
        {KikakuColumn, Greater, "ABC", {3}},
        {KikakuColumn, Less, "ABD", {1, 4, 5}},                   // "" is less; Null is nothing
        {GenkaColumn, Contains, "1234.5", {5}},                   // the number as shown
        {GenkaColumn, Contains, "34", {5}},
        {GenkaColumn, Contains, "12345000", {}},                  // never its stored form
        {GenkaColumn, Contains, "-3", {4}},
        {GenkaColumn, Contains, "0.25", {1}},
        {GenkaColumn, Contains, "", {1, 2, 3, 4, 5}},
        {GenkaColumn, Equal, "12abc", {2}},                       // the number the text begins with
        {GenkaColumn, Equal, "abc", {3}},                         // no number: 0
        {GenkaColumn, Equal, " 1234.5", {5}},
        {GenkaColumn, Equal, "1234.50001", {}},                   // finer than a Currency holds
        {GenkaColumn, Greater, "12", {5}},
        {GenkaColumn, Less, "0.25", {3, 4}},
        {RituKubunColumn, Equal, "1", {5}},                       // a whole-number field as text
        {RituKubunColumn, Contains, "0", {1, 2, 3, 4}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(found(one(c.column, c.comparison, QString::fromUtf8(c.text))), c.codes)
            << c.column << " " << c.comparison << " " << c.text;
    EXPECT_EQ(BuzaiDB.Scalar("SELECT COUNT(*) FROM Buzai").toInt(), 7);
}

TEST_F(BuzaiFindQueryTest, PriceColumnsSearchTheFieldOfTheCurrentPriceSet)
{
    EXPECT_EQ(found(one(TankaColumn, FindJoukenKind::Equal, "12")), QList<int>{4});
    k.TankaSet[0] = QStringLiteral(" 3 ");
    EXPECT_EQ(BuzaiFindField(k, TankaColumn), "Tanka3");
    EXPECT_EQ(BuzaiFindField(k, 8), "Ritu3");
    EXPECT_EQ(BuzaiFindField(k, 11), "Arari3");
    EXPECT_EQ(BuzaiFindField(k, 12), "ArariRitu3");
    EXPECT_EQ(BuzaiFindField(k, GenkaColumn), "Genka");
    EXPECT_EQ(found(one(TankaColumn, FindJoukenKind::Equal, "12")), QList<int>{5});
}

TEST_F(BuzaiFindQueryTest, TwoConditionsJoinByAndOrOr)
{
    using namespace FindJoukenKind;
    BuzaiFindRequest request = one(NameColumn, Contains, "ケーブル");
    request.conditions[1] = {GenkaColumn, Greater, "0"};
    EXPECT_EQ(found(request), QList<int>{5});
    request.orJoin = true;
    EXPECT_EQ(found(request), (QList<int>{1, 2, 4, 5}));
    // A second condition of blanks is left out, whatever its comparison.
    request.conditions[1] = {GenkaColumn, Equal, "   "};
    EXPECT_EQ(found(request), (QList<int>{4, 5}));
    // The first one counts even when empty.
    request.conditions[0].text.clear();
    request.conditions[1] = {KikakuColumn, Equal, "ABD"};
    request.orJoin = false;
    EXPECT_EQ(found(request), QList<int>{3});
}

TEST_F(BuzaiFindQueryTest, TheTypedTextIsOnlyEverABoundValue)
{
    const QString typed = QStringLiteral("x\" OR 1=1 OR Name LIKE \"");
    for (int16_t comparison = 0; comparison <= 3; ++comparison) {
        const BuzaiFindQuery query = MakeBuzaiFindQuery(k, BuzaiFields(), one(KikakuColumn, comparison, typed));
        EXPECT_FALSE(query.conditions.contains(QStringLiteral("1=1"))) << comparison;
        EXPECT_EQ(query.params.size(), 1u) << comparison;
        EXPECT_TRUE(found(one(KikakuColumn, comparison, typed)).size() < 5) << comparison;
    }
}

TEST_F(BuzaiFindQueryTest, NoComparisonAppendsNothing)
{
    const BuzaiFindQuery query = MakeBuzaiFindQuery(k, BuzaiFields(), one(NameColumn, -1, "x"));
    EXPECT_TRUE(query.conditions.isEmpty());
    EXPECT_TRUE(query.params.empty());
}

TEST(BuzaiFindColumns, TheMaterialGridColumnsInItsOrder)
{
    SetKankyoDefault();
    KankyoData k = Kankyo;
    const QList<BuzaiFindColumn> columns = BuzaiFindColumns(k);
    ASSERT_FALSE(columns.isEmpty());
    // コード is hidden (order -1); №, 数量, 実行金額, 見積金額 and 変更率 have no material column.
    EXPECT_EQ(columns.first(), (BuzaiFindColumn{k.ColCaption[NameColumn], NameColumn}));
    EXPECT_EQ(columns.size(), ColCount - 6);
    for (int n = 1; n < columns.size(); ++n)
        EXPECT_LT(k.BuzaiColOrder[std::size_t(columns[n - 1].column)], k.BuzaiColOrder[std::size_t(columns[n].column)]);

    // The user's order is the list's order.
    std::swap(k.BuzaiColOrder[NameColumn], k.BuzaiColOrder[GenkaColumn]);
    EXPECT_EQ(BuzaiFindColumns(k).first().column, GenkaColumn);
}

TEST(BuzaiFindColumns, AListShorterThanTheRememberedPlaceOpensOnItsFirstEntry)
{
    EXPECT_EQ(BuzaiFindListStart(3, 5), 3);
    EXPECT_EQ(BuzaiFindListStart(5, 5), 0);
    EXPECT_EQ(BuzaiFindListStart(0, 0), 0);
}

} // namespace
