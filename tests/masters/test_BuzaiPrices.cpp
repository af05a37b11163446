// Prices of a material row: what storing a cost, price, rate, gross profit or gross-profit
// percent does to the other values of the chosen price set.
#include "masters/BuzaiPrices.h"

#include "masters/mdlBuzaiDB.h"
#include "platform/Dao.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Wraps Currency::fromDouble so that the tables below can be written with plain numbers.
Currency cur(double v)
{
    return Currency::fromDouble(v);
}

// 単価 0, 掛け率 2, 粗利率 2 decimals, half up.
constexpr PriceRounding Defaults{0, 2, 2, 1};

// One store into a row. It holds the row before the store, the logical column typed into, and the
// whole row expected after RecomputeAfterStore. A row lists cost, price, rate, gross profit and
// percent (members G, T, R, A, AR), then a flag.
struct PriceCase {
    const char *what;
    PriceRow before;
    int16_t column;     // the logical column typed into
    PriceRow after;
};

// For "rate typed", cost 1000 at rate 25 gives price 1250, profit 250 and percent 250/1250 = 20.
// "percent typed" works back from 20% as 1000 / 0.8 = 1250. At 100% no price follows, so price,
// rate and profit fall to 0, -100 and -1000. With no cost the rate stays 0.
const PriceCase PriceCases[] = {
    {"rate typed", {cur(1000), cur(0), cur(25), cur(0), cur(0), 0}, PriceColumn::Ritu,
     {cur(1000), cur(1250), cur(25), cur(250), cur(20), 1}},
    {"price typed", {cur(1000), cur(1300), cur(0), cur(0), cur(0), 1}, PriceColumn::Tanka,
     {cur(1000), cur(1300), cur(30), cur(300), cur(23.08), 0}},
    {"gross profit typed", {cur(1000), cur(0), cur(0), cur(300), cur(0), 0}, PriceColumn::Arari,
     {cur(1000), cur(1300), cur(30), cur(300), cur(23.08), 0}},
    {"percent typed", {cur(1000), cur(0), cur(0), cur(0), cur(20), 0}, PriceColumn::ArariRitu,
     {cur(1000), cur(1250), cur(25), cur(250), cur(20), 0}},
    {"percent 100", {cur(1000), cur(700), cur(0), cur(0), cur(100), 0}, PriceColumn::ArariRitu,
     {cur(1000), cur(0), cur(-100), cur(-1000), cur(0), 0}},
    {"no cost", {cur(0), cur(500), cur(12), cur(0), cur(0), 0}, PriceColumn::Tanka,
     {cur(0), cur(500), cur(0), cur(500), cur(100), 0}},
    {"cost typed under a rate", {cur(800), cur(1250), cur(25), cur(250), cur(20), 1}, PriceColumn::Genka,
     {cur(800), cur(1250), cur(56.25), cur(450), cur(36), 0}},
    {"name typed", {cur(800), cur(1), cur(2), cur(3), cur(4), 1}, 2, {cur(800), cur(1), cur(2), cur(3), cur(4), 0}},
};

TEST(BuzaiPrices, StoringACellRecomputesThePriceSet)
{
    for (const PriceCase &c : PriceCases) {
        SCOPED_TRACE(c.what);
        PriceRow row = c.before;
        RecomputeAfterStore(row, c.column, Defaults);
        // The message prints every derived value, so a mismatch shows which one went astray.
        EXPECT_EQ(row, c.after) << "T " << row.T.toDouble() << " R " << row.R.toDouble() << " A "
                                << row.A.toDouble() << " AR " << row.AR.toDouble();
    }
}

TEST(BuzaiPrices, AnEditBetweenRateAndCostLetsThePriceDriveTheRate)
{
    PriceRow row{cur(1000), cur(0), cur(25), cur(0), cur(0), 0};
    RecomputeAfterStore(row, PriceColumn::Ritu, Defaults);   // price 1250 from the rate
    RecomputeAfterStore(row, 2, Defaults);                   // the name: basis back to the price
    row.G = cur(500);
    // The price stays at 1250, and the new cost of 500 gives rate 1250/500 − 1 = 150% and profit
    // 750.
    RecomputeAfterStore(row, PriceColumn::Genka, Defaults);
    EXPECT_EQ(row.T, cur(1250));
    EXPECT_EQ(row.R, cur(150));
    EXPECT_EQ(row.A, cur(750));
}

TEST(BuzaiPrices, DerivedPricesRoundHalfUpWhateverTheSetting)
{
    // Same decimals as Defaults, but the last setting is 0, so prices are cut rather than rounded.
    const PriceRounding cutting{0, 2, 2, 0};
    PriceRow fromProfit{cur(1000), cur(0), cur(0), cur(0.5), cur(0), 0};
    // 1000 + 0.5 = 1000.5 comes out as 1001 here even though the setting cuts.
    CompArari(fromProfit, cutting);
    EXPECT_EQ(fromProfit.T, cur(1001));

    PriceRow fromRate{cur(1000), cur(0), cur(0.05), cur(0), cur(0), 1};
    CompTanka(fromRate, cutting);   // 1000.5 cut by the setting
    EXPECT_EQ(fromRate.T, cur(1000));
}

TEST(BuzaiPrices, DispatchByColumn)
{
    using S = PriceStep;
    // Each column maps to an ordered list of steps; after a profit or percent store the price step
    // comes last.
    EXPECT_EQ(PriceStepsAfterStore(6), (std::vector<S>{S::CompTanka}));
    EXPECT_EQ(PriceStepsAfterStore(7), (std::vector<S>{S::CompTanka}));
    EXPECT_EQ(PriceStepsAfterStore(8), (std::vector<S>{S::CompTanka}));
    EXPECT_EQ(PriceStepsAfterStore(11), (std::vector<S>{S::CompArari, S::CompTanka}));
    EXPECT_EQ(PriceStepsAfterStore(12), (std::vector<S>{S::CompArariRitu, S::CompTanka}));
    // Columns outside the price set run no step at all.
    EXPECT_TRUE(PriceStepsAfterStore(2).empty());
    EXPECT_TRUE(PriceStepsAfterStore(21).empty());
    // The flag written after a store is 1 for column 8 and 0 for column 7.
    EXPECT_EQ(KijunAfterStore(8), 1);
    EXPECT_EQ(KijunAfterStore(7), 0);
}

TEST(BuzaiPrices, RowValuesOfTheChosenPriceSet)
{
    MakeBuzaiDB(testTempDir("prices-row") + "Buzai.barx");
    Recordset rs = BuzaiDB.OpenRecordset("SELECT * FROM Buzai");
    rs.AddNew();
    // The new row holds cost 1000 and a price of 1300 in set 3 only.
    SetNewBuzai(rs, 1, 0, 4);
    rs.setField("Genka", cur(1000));
    rs.setField("Tanka3", cur(1300));
    rs.Update();
    rs.MoveFirst();

    // The suffix "3" chooses the columns of price set 3.
    PriceRow row = ReadPriceRow(rs, "3");
    EXPECT_EQ(row.T, cur(1300));
    // Price 1300 over cost 1000 gives profit 300, rate 30 and percent 300/1300 = 23.08.
    RecomputeAfterStore(row, PriceColumn::Tanka, Defaults);
    rs.Edit();
    WritePriceRow(rs, row, "3");
    rs.Update();
    rs.MoveFirst();
    EXPECT_EQ(rs.field("Arari3"), FieldValue(cur(300)));
    EXPECT_EQ(rs.field("Arariritu3"), FieldValue(cur(23.08)));
    EXPECT_EQ(rs.field("Ritu3"), FieldValue(cur(30)));
    // The write touches only set 3; set 0 keeps its 0.
    EXPECT_EQ(rs.field("Tanka0"), FieldValue(cur(0)));
    BuzaiDB.Close();
}

} // namespace
