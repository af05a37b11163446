/*
 * Checks the number rules the estimate calculations rest on, each through small tables of inputs
 * and expected results. DigitCount and a position text with one character per digit count together
 * choose the power of ten at which RoundByPositions rounds a price. Those texts come from the
 * simulation table or from MarumePositions and its picks. ColRound rounds to the decimals a column
 * keeps in Kankyo.ColKeta, whose fixture defaults are checked first since later expectations
 * depend on them. Reading a percentage from 規格 text and quotients taken into Currency end the
 * file.
 */
#include "CalcTesting.h"

#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/mdlMarume.h"

TEST_F(CalcTest, DefaultColumnDecimalsAreThoseTheFormulasExpect)
{
    // Pairs of column index and the decimals it keeps.
    const std::pair<int, int> expected[] = {{4, 2}, {6, 0}, {7, 0}, {8, 2}, {9, 0}, {10, 0}, {11, 0}, {12, 2}, {13, 2}, {21, 4}, {30, 4}};
    for (const auto &[col, decimals] : expected)
        EXPECT_EQ(Kankyo.ColKeta[std::size_t(col)], decimals) << "column " << col;
    EXPECT_EQ(Jisya.HasuuMarume, 1);
    EXPECT_EQ(Jisya.ZeiMarume, 1);
    EXPECT_EQ(Kankyo.SimulationLevel, 4);
}

// The sign counts as a digit, and a value below 1 still has the digit 0. So -0.5 and -0.0001 give
// 2, while 0.9999 gives 1.
TEST(KeisanRules, DigitCountCountsTheIntegerPartWithItsSign)
{
    const std::pair<double, int> cases[] = {{7.9, 1},    {12, 2},   {12345.6, 5}, {-5, 2},        {-0.5, 2},
                                            {0, 1},      {-123, 4}, {1234.5, 4},  {0.9999, 1},    {-0.0001, 2},
                                            {-10, 3},    {99.99, 2}, {100, 3},    {123456789, 9}, {-12345.6, 6}};
    for (const auto &[value, digits] : cases)
        EXPECT_EQ(DigitCount(M(value)), digits) << value;
}

// Each level after 0 gives an 18-character text. PositionAt reads the character for a digit count,
// so at level 4 one or two digits give power 0, three or four give 1, and so on up to 5 for 13 to
// 18 digits. Nineteen digits, past the text, and the empty level 0 give 0.
TEST(KeisanRules, SimulationTableGivesThePowerByDigitCount)
{
    std::array<QString, SimulationLevelMax + 1> table;
    SetSimulationTable(table);
    EXPECT_TRUE(table[0].isEmpty());
    for (int level = 1; level <= SimulationLevelMax; ++level)
        EXPECT_EQ(table[std::size_t(level)].size(), 18) << level;
    struct Case {
        int level;
        int digits;
        int power;
    } const cases[] = {{4, 1, 0}, {4, 2, 0}, {4, 3, 1}, {4, 4, 1},  {4, 5, 2}, {4, 6, 2}, {4, 7, 3}, {4, 8, 3},
                       {4, 9, 4}, {4, 12, 4}, {4, 13, 5}, {4, 18, 5}, {4, 19, 0}, {7, 7, 5}, {1, 9, 0}, {0, 5, 0},
                       {2, 5, 1}, {6, 18, 6}};
    for (const Case &c : cases)
        EXPECT_EQ(PositionAt(table[std::size_t(c.level)], c.digits), c.power) << c.level << "/" << c.digits;
    // 1234 has four digits, so level 4 rounds it at tens; 12 has two and keeps its units.
    const std::pair<double, int> prices[] = {{1234, 1}, {500, 1}, {12, 0}, {123456, 2}};
    for (const auto &[price, power] : prices)
        EXPECT_EQ(PositionAt(table[4], DigitCount(M(price))), power) << price;
}

TEST(KeisanRules, SimulationLevelIsKeptInsideTheTable)
{
    // Stored levels are clamped into 0 to 7: negatives give 0, anything above gives 7.
    const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {1, 1}, {4, 4}, {7, 7}, {8, 7}, {300, 7}};
    for (const auto &[stored, used] : cases)
        EXPECT_EQ(ClampSimulationLevel(stored), used) << stored;
}

TEST_F(CalcTest, PricesRoundAtThePositionOfTheirSize)
{
    // The first character covers one-digit prices. The default picks round three- and four-digit
    // prices at tens, five and six at hundreds, and seven digits or more at thousands.
    const QString positions = MarumePositions(DefaultMarumePicks());
    EXPECT_EQ(positions, QStringLiteral("001122333333333"));
    // 1234.4 has four digits and rounds half up at tens to 1230, and 45.5 has two and rounds at
    // units to 46. -123 counts four characters with its sign, so it rounds at tens to -120. Mode 0
    // cuts 1299 to 1290 and 7.5 to 7, and mode 2 raises 1299 to 1300 and 7.2 to 8.
    struct Case {
        double price;
        int16_t mode;
        double result;
    } const cases[] = {{1234.4, 1, 1230},      {45, 1, 45},       {45.5, 1, 46},     {56789, 1, 56800},
                       {1234567, 1, 1235000},  {123456789, 1, 123457000},             {-123, 1, -120},
                       {1299, 0, 1290},        {1299, 2, 1300},   {7.5, 0, 7},       {7.2, 2, 8}};
    for (const Case &c : cases)
        EXPECT_EQ(RoundByPositions(M(c.price), positions, c.mode), M(c.result)) << c.price << " mode " << c.mode;
    // 16 characters with the sign: beyond the text, so whole units only.
    const Currency longest = Currency::fromRaw(-1234567890123455000);
    EXPECT_EQ(RoundByPositions(longest, positions, 1), Currency::fromRaw(-1234567890123450000));
    std::array<QString, SimulationLevelMax + 1> table;
    SetSimulationTable(table);
    // -12345.6 counts six characters, for which level 4 gives power 2, hence -12300.
    EXPECT_EQ(RoundByPositions(M(-12345.6), table[4], 1), M(-12300));
}

TEST(KeisanRules, PositionTextRepeatsTheLastListForLargerPrices)
{
    // In both texts character 0 is 0 and pick i sets character i + 1 for the first six picks. The
    // last pick fills the remaining eight, so {0, 2, 3, 4, 5, 6, 6} reads 0, then 023456, then
    // eight 6s.
    EXPECT_EQ(MarumePositions({0, 2, 3, 4, 5, 6, 6}), QStringLiteral("002345666666666"));
    EXPECT_EQ(MarumePositions({1, 1, 1, 1, 1, 1, 0}), QStringLiteral("011111100000000"));
    // List 0 offers two choices, list 4 six and list 6 seven.
    EXPECT_EQ(MarumeListEntries(0).size(), 2);
    EXPECT_EQ(MarumeListEntries(4).size(), 6);
    EXPECT_EQ(MarumeListEntries(6).size(), 7);
    EXPECT_EQ(MarumeListEntries(6).last(), QStringLiteral("十万の位で丸め"));
    // Captions keep their first 15 characters, and an option whose text is only spaces is not
    // shown.
    EXPECT_EQ(MarumeOptionCaption(QStringLiteral("あいうえおかきくけこさしすせそたち")), QStringLiteral("あいうえおかきくけこさしすせそ"));
    EXPECT_FALSE(MarumeOptionShown(QStringLiteral("   ")));
    EXPECT_TRUE(MarumeOptionShown(QStringLiteral(" 基礎")));
}

TEST(KeisanRules, OverheadPercentageIsReadFromTheSpecification)
{
    // Full-width and half-width digits both count, and spaces inside the number, the full-width
    // one included, are skipped. The number ends at the first other character, so 7率 gives 7,
    // while A5, starting with a letter, gives 0.
    const std::pair<const char *, double> cases[] = {{"１０％", 10},  {"10%", 10},  {"A5", 0},       {"", 0},
                                                     {" 5 . 5 ", 5.5}, {"１２．５％", 12.5}, {"３　０", 30}, {"-2", -2},
                                                     {"7率", 7}};
    for (const auto &[text, percent] : cases)
        EXPECT_DOUBLE_EQ(KikakuPercent(QString::fromUtf8(text)), percent) << text;
}

// Currency keeps four decimals, so 1000 / 3 is stored as 3333333 (333.3333). 0.00005, exactly half
// the last unit, goes to the even 0. Dividing by zero raises VbError instead of giving a value.
TEST(KeisanRules, QuotientsTakenIntoMoneyRoundHalfToEven)
{
    EXPECT_EQ(MoneyQuotient(M(1000), M(3)), Currency::fromRaw(3333333));
    EXPECT_EQ(MoneyQuotient(M(1), M(8)), M(0.125));
    EXPECT_EQ(MoneyOf(0.00005), Currency());
    EXPECT_THROW(MoneyQuotient(M(1), Currency()), VbError);
}

TEST_F(CalcTest, RoundingToAColumnOrPositionIsExact)
{
    struct Case {
        double value;
        int col;
        int16_t mode;
        double result;
    } const columns[] = {{-2.5, MituCol::Kingaku, 1, -2},  {-2.5, MituCol::Kingaku, 0, -3},   {2.0001, MituCol::Kingaku, 2, 3},
                         {0.5, MituCol::Kingaku, 1, 1},    {-0.5, MituCol::Kingaku, 1, 0},    {12.345, MituCol::Ritu, 1, 12.35},
                         {12.345, MituCol::Ritu, 0, 12.34}, {12.341, MituCol::Ritu, 2, 12.35}, {23.455, MituCol::ArariRitu, 1, 23.46},
                         {5, MituCol::Kingaku, 3, 0}};
    for (const Case &c : columns)
        EXPECT_EQ(ColRound(M(c.value), c.col, c.mode), M(c.result)) << c.value << " mode " << c.mode;
    // A position of hundreds: 49.9999 lies below half of 100, so half up gives 0, not 100.
    const QString hundreds = QStringLiteral("0222");
    const std::pair<double, double> positions[] = {{49.9999, 0}, {50, 100}, {-49.9999, 0}, {149.9999, 100}, {150, 200}};
    for (const auto &[value, result] : positions)
        EXPECT_EQ(RoundByPositions(M(value), hundreds, 1), M(result)) << value;
}
