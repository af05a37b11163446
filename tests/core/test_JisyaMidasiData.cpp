// The rows of the settings dialog's column-name page: listing, switching, the decimals rule
// and the write-back into the column table.
#include "core/JisyaMidasiData.h"
#include "core/mdlKankyo.h"

#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Logical columns of the default column table.
constexpr int CodeCol = 0;
// Indices into the column arrays of KankyoData, not display positions; the tests compare them with
// MidasiRow::Col.
constexpr int KikakuCol = 3;
constexpr int KazuCol = 4;
constexpr int TaniCol = 5;
constexpr int BikouCol = 14;

// SetKankyoDefault writes the global Kankyo record, and returning it by value gives each test its
// own copy to change without touching the global.
KankyoData defaults()
{
    SetKankyoDefault();
    return Kankyo;
}

// Rebuilds the whole listing on each call and takes the row whose Col matches; an unlisted column
// records a failure and returns a default-constructed row, so the test still runs to its end.
MidasiRow rowOf(const KankyoData &kankyo, int col)
{
    for (const MidasiRow &row : MakeMidasiData(kankyo))
        if (row.Col == col)
            return row;
    ADD_FAILURE() << "column " << col << " not listed";
    return {};
}

// Column indices in row order, which is display order, so layouts can be compared as plain lists.
QList<int> listedColumns(const MidasiTable &rows)
{
    QList<int> cols;
    for (const MidasiRow &row : rows)
        cols.append(row.Col);
    return cols;
}

struct ListingCase {
    const char *name;
    // Edits the copied defaults before the listing is built; the empty lambda keeps the defaults.
    std::function<void(KankyoData &)> change;
    int rows;
    QList<int> firstColumns;   // the columns of the first rows, in display order
};

class MidasiListing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(MidasiListing, ListsTheColumnsInUseInDisplayOrder)
{
    KankyoData kankyo = defaults();
    GetParam().change(kankyo);
    const MidasiTable rows = MakeMidasiData(kankyo);
    // ASSERT ends the case before the rows are indexed if the count is wrong.
    ASSERT_EQ(rows.size(), GetParam().rows);
    // Only the leading columns are compared, cut to the length of the expected prefix.
    EXPECT_EQ(listedColumns(rows).mid(0, GetParam().firstColumns.size()), GetParam().firstColumns);
    // No counts the rows from 1 in listing order, whatever column each row holds.
    for (int r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r].No, r + 1);
    // Column 0 has order -1 by default and stays unlisted in every layout here.
    EXPECT_FALSE(listedColumns(rows).contains(CodeCol));
}

// In SharedPosition, column 4 is given order 4, a position another column already holds; the
// listing keeps column 3 and drops column 4, so 29 rows remain and the prefix reads 1, 2, 3, 5.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MidasiListing,
    ::testing::Values(
        // コード is not in use by default: 30 rows from № to 歩掛り10.
        ListingCase{"Defaults", [](KankyoData &) {}, 30, {1, 2, 3, 4, 5, 6}},
        // A column taken out of use leaves its position empty.
        ListingCase{"TaniNotInUse", [](KankyoData &k) { k.ColOrder[TaniCol] = -6; }, 29, {1, 2, 3, 4, 6, 7}},
        // Display order, not column order: 規格 shown before 名称.
        ListingCase{"Swapped", [](KankyoData &k) { std::swap(k.ColOrder[2], k.ColOrder[3]); }, 30, {1, 3, 2, 4}},
        // Two columns claiming one position: the lower column is listed, the other nowhere.
        ListingCase{"SharedPosition", [](KankyoData &k) { k.ColOrder[4] = 4; }, 29, {1, 2, 3, 5}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MidasiRows, CarryTheColumnTableValues)
{
    const KankyoData kankyo = defaults();
    const MidasiTable rows = MakeMidasiData(kankyo);
    EXPECT_EQ(rows.first().Name, QStringLiteral("№"));
    EXPECT_EQ(rows.last().Name, QStringLiteral("歩掛り10"));
    // Column 6 is hidden on the estimate grid but shown on the material grid by default, so the
    // two flags come from separate arrays.
    const MidasiRow genka = rowOf(kankyo, 6);
    EXPECT_EQ(genka.Caption, QStringLiteral("原   価"));
    EXPECT_FALSE(genka.Visible);
    EXPECT_TRUE(genka.BuzaiVisible);
    // Decimals travel as text: column 21's default of 4 becomes "4".
    EXPECT_EQ(rowOf(kankyo, 21).Keta, QStringLiteral("4"));
}

// column is a MidasiCol cell identifier; toggles is the value ToggleMidasiCell is expected to
// return.
struct ToggleCase {
    int col;
    int column;
    bool toggles;
};

TEST(MidasiRows, OnlyTheMarksOfOtherColumnsThanMeisyouSwitch)
{
    const KankyoData kankyo = defaults();
    // Only the two mark cells switch, and never on the MeisyouCol row; caption, decimals and name
    // cells return false.
    const ToggleCase cases[] = {
        {KikakuCol, MidasiCol::Visible, true},       {KikakuCol, MidasiCol::BuzaiVisible, true},
        {MeisyouCol, MidasiCol::Visible, false},     {MeisyouCol, MidasiCol::BuzaiVisible, false},
        {KikakuCol, MidasiCol::Caption, false},      {KikakuCol, MidasiCol::Keta, false},
        {KikakuCol, MidasiCol::Name, false},
    };
    for (const ToggleCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "col " << c.col << " column " << c.column);
        const MidasiRow before = rowOf(kankyo, c.col);
        MidasiRow row = before;
        EXPECT_EQ(ToggleMidasiCell(row, c.column), c.toggles);
        // A flag changes exactly when the case switches that same cell; != works as exclusive or.
        EXPECT_EQ(row.Visible, before.Visible != (c.toggles && c.column == MidasiCol::Visible));
        EXPECT_EQ(row.BuzaiVisible, before.BuzaiVisible != (c.toggles && c.column == MidasiCol::BuzaiVisible));
        // Switching twice gives the former state back.
        ToggleMidasiCell(row, c.column);
        // Row equality covers every field, so a refused switch must also leave the row untouched.
        EXPECT_EQ(row, before);
    }
}

TEST(MidasiRows, AFalseWrittenToTheMeisyouRowIsStoredTrue)
{
    const KankyoData kankyo = defaults();
    for (const int column : {MidasiCol::Visible, MidasiCol::BuzaiVisible}) {
        MidasiRow meisyou = rowOf(kankyo, MeisyouCol);
        MidasiRow kikaku = rowOf(kankyo, KikakuCol);
        // The return value is the number of beeps; neither write beeps, yet the MeisyouCol row
        // still holds true afterwards.
        EXPECT_EQ(WriteMidasiCell(meisyou, column, false), 0);
        EXPECT_EQ(WriteMidasiCell(kikaku, column, false), 0);
        EXPECT_TRUE(column == MidasiCol::Visible ? meisyou.Visible : meisyou.BuzaiVisible);
        EXPECT_FALSE(column == MidasiCol::Visible ? kikaku.Visible : kikaku.BuzaiVisible);
    }
}

// beeps is the expected return of WriteMidasiCell for the decimals cell.
struct KetaCase {
    const char *former;
    const char *typed;
    const char *kept;
    int beeps;
};

TEST(MidasiRows, DecimalsTakeZeroToFourAndPutTheFormerValueBackOtherwise)
{
    const KetaCase cases[] = {
        {"2", "3", "3", 0},
        {"2", "4", "4", 0},
        {"2", "0", "0", 0},
        {"2", "5", "2", 1},    // above 4
        {"2", "x", "2", 1},    // not a number character
        {"2", "-", "-", 0},    // a number character; reads as 0
        {"2", "", "", 0},
        {"-", "9", "0", 1},    // the former value goes back as a whole number
        {"2", "9x", "2", 2},   // one beep for the character, one for the value
        {"2", "ab", "2", 2},   // one beep for each character
        {"2", "4.6", "2", 1},  // rounds to 5
        {"2", "4.5", "4.5", 0} // rounds half to even: 4
    };
    for (const KetaCase &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from a default row that holds only the former text in Keta.
        MidasiRow row;
        row.Col = KazuCol;
        row.Keta = QString::fromUtf8(c.former);
        EXPECT_EQ(WriteMidasiCell(row, MidasiCol::Keta, QString::fromUtf8(c.typed)), c.beeps);
        EXPECT_EQ(row.Keta, QString::fromUtf8(c.kept));
    }
}

TEST(MidasiRows, TheDecimalsOfATextColumnAreHidden)
{
    const KankyoData kankyo = defaults();
    // MidasiKetaHidden takes the environment record, so whether a column counts as text follows
    // its settings there.
    EXPECT_TRUE(MidasiKetaHidden(rowOf(kankyo, BikouCol), kankyo));
    EXPECT_TRUE(MidasiKetaHidden(rowOf(kankyo, MeisyouCol), kankyo));
    EXPECT_FALSE(MidasiKetaHidden(rowOf(kankyo, KazuCol), kankyo));

    MidasiRow row = rowOf(kankyo, KazuCol);
    // MidasiKetaText shows Keta as stored, "-" and empty included, without the conversion
    // WriteMidasiCell applies.
    const std::pair<const char *, const char *> shown[] = {{"2", "2"}, {"-", "-"}, {"", ""}, {"0", "0"}};
    for (const auto &[keta, text] : shown) {
        row.Keta = QString::fromUtf8(keta);
        EXPECT_EQ(MidasiKetaText(row), QString::fromUtf8(text)) << keta;
    }
}

TEST(MidasiRows, WriteBackTouchesOnlyTheFiveFieldsOfTheListedColumns)
{
    KankyoData kankyo = defaults();
    kankyo.ColOrder[TaniCol] = -6;   // not listed: must stay as it is
    MidasiTable rows = MakeMidasiData(kankyo);
    for (MidasiRow &row : rows) {
        if (row.Col == KikakuCol) {
            row.Caption = QStringLiteral("仕様");
            ToggleMidasiCell(row, MidasiCol::Visible);
        }
        if (row.Col == KazuCol)
            row.Keta = QStringLiteral("-");
        if (row.Col == 8)
            row.Keta = QStringLiteral("3");
    }
    // The expected record starts from the same record, so any other field changed by the
    // write-back breaks the comparison.
    KankyoData expected = kankyo;
    expected.ColCaption[KikakuCol] = QStringLiteral("仕様");
    expected.ColVisible[KikakuCol] = false;
    // The "-" typed for KazuCol reads as 0, so the stored decimals become 0.
    expected.ColKeta[KazuCol] = 0;
    expected.ColKeta[8] = 3;

    StoreMidasiData(rows, kankyo);
    EXPECT_EQ(kankyo, expected);
}

TEST(MidasiRows, UnchangedRowsStoreTheTableAsItWas)
{
    KankyoData kankyo = defaults();
    // Column 0 is not listed, so custom values here must survive a round trip through an unchanged
    // listing.
    kankyo.ColCaption[CodeCol] = QStringLiteral("品番");
    kankyo.ColVisible[CodeCol] = false;
    const KankyoData before = kankyo;
    StoreMidasiData(MakeMidasiData(kankyo), kankyo);
    EXPECT_EQ(kankyo, before);
}

} // namespace
