// Defaults of the settings records, the material-grid column numbering and the dated tax rate.
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Each test starts from fresh defaults in both global records.
class KankyoDefaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        // StandPath is set before the defaults because BuzaiPath is built from it, as the expected
        // "/srv/kaname/Standard/Buzai.barx" shows.
        StandPath = QStringLiteral("/srv/kaname/Standard/");
        SetJisyaDefault();
        SetKankyoDefault();
    }
};

TEST_F(KankyoDefaults, CompanyRecord)
{
    EXPECT_EQ(Jisya.JisyaName, QString());
    EXPECT_EQ(Jisya.Touza, (std::array<bool, 2>{false, false}));
    EXPECT_FALSE(Jisya.Seireki);
    EXPECT_EQ(Jisya.Nengou, (std::array<QString, 2>{QStringLiteral("平成"), QStringLiteral("令和")}));
    // GanNen holds the first Western year of each era and pairs with Nengou by index.
    EXPECT_EQ(Jisya.GanNen, (std::array<int16_t, 2>{1989, 2019}));
    // ZeiNen, ZeiTuki and ZeiRitu are parallel: element i gives the year and month from which rate
    // i applies.
    EXPECT_EQ(Jisya.ZeiNen, (std::array<int16_t, 3>{1997, 2014, 2019}));
    EXPECT_EQ(Jisya.ZeiTuki, (std::array<int16_t, 3>{4, 4, 10}));
    EXPECT_EQ(Jisya.ZeiRitu, (std::array<int16_t, 3>{5, 8, 10}));
    EXPECT_EQ(Jisya.ZeiMarume, 1);
    EXPECT_EQ(Jisya.HasuuMarume, 1);
    EXPECT_TRUE(Jisya.AutoSave);
    EXPECT_EQ(Jisya.AutoSaveTime, 10);
}

TEST_F(KankyoDefaults, EnvironmentRecord)
{
    const KankyoData &k = Kankyo;
    EXPECT_TRUE(k.Indent);
    EXPECT_EQ(k.IndentLen, (std::array<int16_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(k.SimulationLevel, 4);
    EXPECT_EQ(k.SyukeiKigou, (std::array<int16_t, 3>{0, 2, 3}));
    EXPECT_EQ(k.KoteiCol, 1);
    EXPECT_EQ(k.BuzaiSize, 2175.0f);
    EXPECT_EQ(k.KeisanTiming, 1);
    EXPECT_EQ(k.KeisanLag, 15);
    EXPECT_EQ(k.TensyaMove, 0);
    EXPECT_EQ(k.BuzaiPath, QStringLiteral("/srv/kaname/Standard/Buzai.barx"));
    EXPECT_EQ(k.BuzaiPrnForm, QStringLiteral("#部材一覧.qvp"));
    // TankaSet[0] is "0" while elements 1 to 10 carry names; only the ends are sampled.
    EXPECT_EQ(k.TankaSet[0], QStringLiteral("0"));
    EXPECT_EQ(k.TankaSet[1], QStringLiteral("単価 1"));
    EXPECT_EQ(k.TankaSet[10], QStringLiteral("単価 10"));
    EXPECT_EQ(k.PrnName, (std::array<QString, 4>{QStringLiteral("見積書"), QStringLiteral("請求書"),
                                                  QStringLiteral("実行予算書"), QStringLiteral("その他")}));
    EXPECT_EQ(k.StdPrnForm[0][0], QStringLiteral("#B5見積表紙横税抜.qvp"));
    EXPECT_EQ(k.StdPrnForm[1][0], QStringLiteral("#B5請求表紙横税抜.qvp"));
    EXPECT_EQ(k.StdPrnForm[1][1], QStringLiteral("#B5明細横.qvp"));
    EXPECT_EQ(k.StdPrnForm[2][1], QStringLiteral("#A4実行明細横.qvp"));
    // The fourth print kind has no default cover form.
    EXPECT_EQ(k.StdPrnForm[3][0], QString());
    EXPECT_EQ(k.MeisaiRows, (std::array<int16_t, 2>{0, 17}));
    EXPECT_TRUE(k.HabaFit);
    EXPECT_EQ(k.KoumokuName[0], QStringLiteral("工事名称"));
    EXPECT_EQ(k.KoumokuName[4], QStringLiteral("有効期限"));
    // Every remaining index up to KoumokuCount is checked, not just the first blank one.
    for (int i = 5; i < KoumokuCount; ++i)
        EXPECT_EQ(k.KoumokuName[i], QString()) << i;   // a single blank in the table, removed
    EXPECT_EQ(k.TaniOrder, 0);
    EXPECT_EQ(k.CodeInput, 2);
    EXPECT_TRUE(k.CodeLink);
    EXPECT_FALSE(k.MatusitaAdd);
    EXPECT_FALSE(k.BuzaiFind);
}

TEST_F(KankyoDefaults, CalculationOptionsPerKind)
{
    // Element 4 of each five-element option array has no named default and comes out false.
    EXPECT_EQ(Kankyo.Update, (std::array<bool, 5>{true, true, true, true, false}));
    EXPECT_EQ(Kankyo.Kaisi, (std::array<bool, 5>{}));
    EXPECT_EQ(Kankyo.Kamoku, (std::array<bool, 5>{}));
    EXPECT_EQ(Kankyo.Kikaku, (std::array<bool, 5>{}));
    EXPECT_EQ(Kankyo.SyukeiHani, (std::array<bool, 4>{true, true, true, false}));
}

TEST_F(KankyoDefaults, ClearingAgainResetsTheElementsWithoutANamedDefault)
{
    // These elements are set first so that the test shows SetKankyoDefault resets them rather than
    // leaving them as they were.
    Kankyo.Kaisi[4] = Kankyo.Update[4] = Kankyo.Kamoku[4] = Kankyo.Kikaku[4] = true;
    Kankyo.SyukeiHani[3] = true;
    SetKankyoDefault();
    EXPECT_FALSE(Kankyo.Kaisi[4]);
    EXPECT_FALSE(Kankyo.Update[4]);
    EXPECT_FALSE(Kankyo.Kamoku[4]);
    EXPECT_FALSE(Kankyo.Kikaku[4]);
    EXPECT_FALSE(Kankyo.SyukeiHani[3]);
}

// Records in which every field differs from any default, as after a long session.
template <typename A, typename V>
void fillAll(A &array, const V &value)
{
    // Works for any container with begin and end; nested arrays are filled through an outer loop.
    std::fill(array.begin(), array.end(), value);
}

// Every field gets a value no default uses ("x", 77 or the opposite flag), so any field
// SetJisyaDefault skips shows up in the comparison.
JisyaData dirtyJisya()
{
    const QString x = QStringLiteral("x");
    JisyaData j;
    j.JisyaName = j.Siten = j.Daihyou = x;
    fillAll(j.Yuubin, x);
    fillAll(j.Jusyo, x);
    fillAll(j.Tel, x);
    fillAll(j.Fax, x);
    fillAll(j.Bank, x);
    fillAll(j.BankSiten, x);
    fillAll(j.Touza, true);
    fillAll(j.BankNumber, x);
    j.Seireki = true;
    fillAll(j.Nengou, x);
    fillAll(j.GanNen, int16_t(77));
    fillAll(j.ZeiNen, int16_t(77));
    fillAll(j.ZeiTuki, int16_t(77));
    fillAll(j.ZeiRitu, int16_t(77));
    j.ZeiMarume = j.HasuuMarume = 77;
    j.AutoSave = false;
    j.AutoSaveTime = 77;
    return j;
}

// Covers every field of the environment record in the same way, so a field left out by
// SetKankyoDefault keeps 77, "x" or a flipped flag.
KankyoData dirtyKankyo()
{
    const QString x = QStringLiteral("x");
    const int16_t n = 77;
    KankyoData k;
    k.Indent = false;
    fillAll(k.IndentLen, n);
    k.SimulationLevel = k.KoteiCol = k.KeisanTiming = k.KeisanLag = k.TensyaMove = n;
    fillAll(k.SyukeiHani, true);
    fillAll(k.SyukeiKigou, n);
    k.BuzaiSize = 77;
    k.BuzaiPath = k.BuzaiPrnForm = x;
    fillAll(k.TankaSet, x);
    fillAll(k.PrnName, x);
    for (auto &kind : k.StdPrnForm)
        fillAll(kind, x);
    fillAll(k.MeisaiRows, n);
    k.HabaFit = false;
    // Looping over pointers lets one fill cover several arrays that share an element type.
    for (auto *texts : {&k.ColName, &k.ColField, &k.ColCaption})
        fillAll(*texts, x);
    for (auto *numbers : {&k.ColOrder, &k.BuzaiColOrder, &k.ColKeta, &k.ColNumeric, &k.ColMaxLen})
        fillAll(*numbers, n);
    for (auto *flags : {&k.ColVisible, &k.ColBuzaiVisible})
        fillAll(*flags, true);
    for (auto *widths : {&k.ColWidth, &k.ColFitWidth, &k.ColBuzaiFitWidth})
        fillAll(*widths, 77.0f);
    fillAll(k.ColForeColor, 77);
    fillAll(k.KoumokuName, x);
    for (auto *options : {&k.Kaisi, &k.Update, &k.Kamoku, &k.Kikaku})
        fillAll(*options, true);
    k.TaniOrder = k.CodeInput = n;
    k.CodeLink = false;
    k.MatusitaAdd = k.BuzaiFind = true;
    return k;
}

TEST_F(KankyoDefaults, ClearingReplacesEveryFieldOfUsedRecords)
{
    // The defaults as the program's start gives them: from zeroed records.
    Jisya = JisyaData();
    // Value-initialised records give the baseline the program starts from.
    Kankyo = KankyoData();
    SetJisyaDefault();
    SetKankyoDefault();
    const JisyaData freshJisya = Jisya;
    const KankyoData freshKankyo = Kankyo;

    Jisya = dirtyJisya();
    Kankyo = dirtyKankyo();
    SetJisyaDefault();
    SetKankyoDefault();
    // The baseline and the cleared dirty records must match field for field.
    EXPECT_TRUE(Jisya == freshJisya);
    EXPECT_TRUE(Kankyo == freshKankyo);
}

// One expected row of the column table at index i; colour is the expected ColForeColor value.
struct ColumnRow {
    int i;
    const char *field, *name, *caption;
    bool visible, buzaiVisible;
    int order, keta;
    float width, fitWidth, buzaiFitWidth;
    int numeric, maxLen;
    int32_t colour;
};

// A sample of indices, each checked field by field against the defaults.
const ColumnRow ColumnTable[] = {
    {0, "DirectCode", "コード", "コード", true, true, -1, 0, 1000, 2057, 1666, 0, 100, 0},
    {1, "Number", "№", "№", true, true, 2, 0, 500, 591, 490, 0, 10, 0},
    {2, "Name", "名称", "名     称", true, true, 3, 0, 3450, 3411, 2842, 0, 100, 0},
    {4, "Kazu", "数量", "数 量", true, true, 5, 2, 1200, 968, 784, 1, 14, 0},
    {6, "Genka", "原価", "原   価", false, true, 7, 0, 1200, 1815, 1470, 1, 14, 12583104},
    {8, "Ritu", "掛け率", "掛け率", false, true, 9, 2, 850, 1694, 1372, 3, 7, 0},
    {9, "Yosan", "実行金額", "実 行 金 額", false, true, 10, 0, 1800, 1815, 1470, 2, 14, 12583104},
    {15, "Memo", "メモ", "メ　　モ", false, true, 16, 0, 1800, 3381, 3234, 0, 100, 0},
    {16, "RituKubun0", "率区分1", "労務費", false, false, 17, 0, 600, 605, 490, 0, 0, 0},
    {21, "Kakari0", "歩掛り1", "労務歩掛", false, false, 22, 4, 1200, 968, 784, 3, 7, 0},
    {30, "Kakari9", "歩掛り10", "歩掛１０", false, false, 31, 4, 1200, 968, 784, 3, 7, 0},
};

TEST_F(KankyoDefaults, ColumnTableFromTheStringTable)
{
    for (const ColumnRow &row : ColumnTable) {
        // Tags any failure with the column index.
        SCOPED_TRACE(row.i);
        const KankyoData &k = Kankyo;
        EXPECT_EQ(k.ColField[row.i], QString::fromUtf8(row.field));
        EXPECT_EQ(k.ColName[row.i], QString::fromUtf8(row.name));
        EXPECT_EQ(k.ColCaption[row.i], QString::fromUtf8(row.caption));
        EXPECT_EQ(k.ColVisible[row.i], row.visible);
        EXPECT_EQ(k.ColBuzaiVisible[row.i], row.buzaiVisible);
        EXPECT_EQ(k.ColOrder[row.i], row.order);
        EXPECT_EQ(k.ColKeta[row.i], row.keta);
        EXPECT_EQ(k.ColWidth[row.i], row.width);
        EXPECT_EQ(k.ColFitWidth[row.i], row.fitWidth);
        EXPECT_EQ(k.ColBuzaiFitWidth[row.i], row.buzaiFitWidth);
        EXPECT_EQ(k.ColNumeric[row.i], row.numeric);
        EXPECT_EQ(k.ColMaxLen[row.i], row.maxLen);
        EXPECT_EQ(k.ColForeColor[row.i], row.colour);
    }
}

TEST_F(KankyoDefaults, MaterialGridNumberingOfTheDefaultTable)
{
    // Column 0, with ColOrder -1, gets -1; the other entries are the numbering SetColNumber
    // derives, compared as a whole.
    const ColArray<int16_t> expected = {-1, 0, 2, 3, 0, 4, 5, 6, 7, 0, 0, 8, 9, 0, 10, 11,
                                        12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    EXPECT_EQ(Kankyo.BuzaiColOrder, expected);
}

TEST_F(KankyoDefaults, ColumnTakenOutOfUseKeepsItsPlaceWithANegativeNumber)
{
    const ColArray<int16_t> before = Kankyo.BuzaiColOrder;
    // A negative ColOrder takes column 3 out of use; after SetColNumber only that column's number
    // changes, to -3.
    Kankyo.ColOrder[3] = -4;
    // BuzaiColOrder follows ColOrder only after SetColNumber runs; assigning ColOrder alone does
    // not update it.
    SetColNumber();
    for (int i = 0; i < ColCount; ++i)
        EXPECT_EQ(Kankyo.BuzaiColOrder[i], i == 3 ? -3 : before[i]) << i;
}

TEST_F(KankyoDefaults, ReorderedColumnsAreNumberedByPosition)
{
    std::swap(Kankyo.ColOrder[2], Kankyo.ColOrder[3]);   // 規格 before 名称
    SetColNumber();
    // Swapping the positions swaps the material-grid numbers 2 and 3 of the two columns.
    EXPECT_EQ(Kankyo.BuzaiColOrder[3], 2);
    EXPECT_EQ(Kankyo.BuzaiColOrder[2], 3);
}

// asked is the year times 100 plus the month, e.g. 201909 for September 2019.
struct RateCase {
    const char *title;
    std::array<int16_t, 3> years, months, rates;
    int32_t asked;
    int expected;
};

// Starts are compared as dates, not by array order: for 201909 with starts 199704, 201404 and
// 201910, the latest start not after it is 201404, giving 8.
const RateCase RateCases[] = {
    {"defaults, April 1997", {1997, 0, 0}, {4, 0, 0}, {5, 0, 0}, 199704, 5},
    {"defaults, before any rate", {1997, 0, 0}, {4, 0, 0}, {5, 0, 0}, 199703, 5},
    {"three rates, before the third", {1997, 2014, 2019}, {4, 4, 10}, {5, 8, 10}, 201909, 8},
    {"three rates, from the third", {1997, 2014, 2019}, {4, 4, 10}, {5, 8, 10}, 201910, 10},
    {"reversed order, before the newest", {2019, 2014, 1997}, {10, 4, 4}, {10, 8, 5}, 201909, 8},
    {"reversed order, from the newest", {2019, 2014, 1997}, {10, 4, 4}, {10, 8, 5}, 202001, 10},
    {"equal starts: lower element wins", {2014, 2014, 0}, {4, 4, 0}, {8, 9, 0}, 201405, 8},
    {"nothing qualifies: element 0", {2014, 2019, 0}, {4, 10, 0}, {8, 10, 0}, 200001, 8},
};

TEST(GetZeiRitu, PicksTheLatestRateInForce)
{
    for (const RateCase &c : RateCases) {
        // A local record is passed, so this overload reads neither the defaults nor the global
        // Jisya.
        JisyaData j;
        j.ZeiNen = c.years;
        j.ZeiTuki = c.months;
        j.ZeiRitu = c.rates;
        EXPECT_EQ(GetZeiRitu(j, c.asked), Currency(c.expected)) << c.title;
    }
}

TEST_F(KankyoDefaults, ZeroMonthMeansThisMonth)
{
    // The default table: 5 % from April 1997, 8 % from April 2014, 10 % from October 2019.
    EXPECT_EQ(GetZeiRitu(0, 0), Currency(10));
    EXPECT_EQ(GetZeiRitu(2019, 9), Currency(8));
    EXPECT_EQ(GetZeiRitu(2005, 6), Currency(5));
    // With the third entry zeroed, its start is the earliest, so the April 2014 start is the
    // latest in force and the current month gives 8.
    Jisya.ZeiNen = {1997, 2014, 0};
    Jisya.ZeiTuki = {4, 4, 0};
    Jisya.ZeiRitu = {5, 8, 0};
    EXPECT_EQ(GetZeiRitu(0, 0), Currency(8));
    EXPECT_EQ(GetZeiRitu(2000, 1), Currency(5));
}

TEST_F(KankyoDefaults, EraConversionsReadTheCompanyRecord)
{
    QString era;
    // 2000 falls in the era that begins in 1989: 2000 - 1989 + 1 = 12.
    EXPECT_EQ(SeirekiToWareki(2000, era, JisyaEras()), 12);
    EXPECT_EQ(era, QStringLiteral("平成"));
    // 2026 - 2019 + 1 = 8.
    EXPECT_EQ(SeirekiToWareki(2026, era, JisyaEras()), 8);
    EXPECT_EQ(era, QStringLiteral("令和"));
    // The reverse step: 2019 + 5 - 1 = 2023.
    EXPECT_EQ(WarekiToSeireki(5, QStringLiteral("令和"), JisyaEras()), 2023);
    // JisyaEras takes its first years from GanNen in the global company record.
    EXPECT_EQ(JisyaEras().ganNen[1], 2019);
}

} // namespace
