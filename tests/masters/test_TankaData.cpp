/*
 * Checks the ten-row unit-price table. SetTankaData builds the rows from an 11-slot settings
 * array, where slot 0 holds the current set and slots 1–10 hold the names. ChooseTankaSet moves
 * the single mark, PutTankaCell accepts only names, and PutTankaSet writes the mark and the names
 * back into the array.
 */
#include "masters/TankaData.h"

#include <gtest/gtest.h>

namespace {

// Slot n holds 名前n, so table row n−1 should carry that name.
std::array<QString, 11> settings(const QString &current)
{
    std::array<QString, 11> set;
    set[0] = current;
    for (int n = 1; n <= 10; ++n)
        set[size_t(n)] = QStringLiteral("名前%1").arg(n);
    return set;
}

// Returns the marked row, or −1 if none is marked, and fails the test if a second row is also
// marked.
int markedRow(const TankaTable &table)
{
    int marked = -1;
    for (int r = 0; r < TankaSetCount; ++r) {
        if (table[size_t(r)].mark) {
            EXPECT_EQ(marked, -1) << "a second mark on row " << r;
            marked = r;
        }
    }
    return marked;
}

TEST(SetTankaData, RowsCarryNumberFullWidthLabelAndName)
{
    const TankaTable table = SetTankaData(settings(QStringLiteral("0")));
    EXPECT_EQ(table[0].number, 1);
    EXPECT_EQ(table[0].label, QStringLiteral("単価 １"));
    EXPECT_EQ(table[0].name, QStringLiteral("名前1"));
    EXPECT_EQ(table[9].number, 10);
    EXPECT_EQ(table[9].label, QStringLiteral("単価 １０"));
    EXPECT_EQ(table[9].name, QStringLiteral("名前10"));
    EXPECT_EQ(TankaCell(table, 9, TankaField::Mark), FieldValue(false));
    EXPECT_EQ(TankaCell(table, 0, TankaField::Number), FieldValue(int16_t(1)));
}

TEST(SetTankaData, TheCurrentSetByItsNumberValueIsMarkedAlone)
{
    const struct {
        const char *current;
        int marked;
    } cases[] = {{"3", 3}, {"9", 9}, {"0", 0}, {"", 0}, {"x", 0}, {" 4", 4}, {"12", -1}, {"10", -1}, {"-1", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(markedRow(SetTankaData(settings(QString::fromUtf8(c.current)))), c.marked) << c.current;
}

TEST(ChooseTankaSet, MovesTheMarkAndLeavesTheMarkedRowAsItIs)
{
    TankaTable table = SetTankaData(settings(QStringLiteral("2")));
    // Choosing the row that is already marked reports no change.
    EXPECT_FALSE(ChooseTankaSet(table, 2));
    EXPECT_EQ(markedRow(table), 2);
    EXPECT_TRUE(ChooseTankaSet(table, 7));
    EXPECT_EQ(markedRow(table), 7);
    // With no row marked, a choice marks one.
    TankaTable none = SetTankaData(settings(QStringLiteral("12")));
    EXPECT_TRUE(ChooseTankaSet(none, 0));
    EXPECT_EQ(markedRow(none), 0);
}

TEST(PutTankaSet, WritesTheMarkedDigitAndEveryNameAsTyped)
{
    TankaTable table = SetTankaData(settings(QStringLiteral("1")));
    ChooseTankaSet(table, 5);
    // Row 0's name becomes empty and row 9's keeps its spaces; they land in slots 1 and 10.
    PutTankaCell(table, 0, TankaField::Name, FieldValue(QString()));
    PutTankaCell(table, 9, TankaField::Name, FieldValue(QStringLiteral(" 特別 ")));
    // Only the name column takes a typed value.
    PutTankaCell(table, 1, TankaField::Label, FieldValue(QStringLiteral("typed")));
    PutTankaCell(table, 1, TankaField::Mark, FieldValue(true));
    std::array<QString, 11> set = settings(QStringLiteral("1"));
    PutTankaSet(table, set);
    EXPECT_EQ(set[0], QStringLiteral("5"));
    EXPECT_EQ(set[1], QString());
    EXPECT_EQ(set[10], QStringLiteral(" 特別 "));
    EXPECT_EQ(set[2], QStringLiteral("名前2"));
    EXPECT_EQ(table[1].label, QStringLiteral("単価 ２"));
    EXPECT_EQ(markedRow(table), 5);

    // No mark: the current set stays as it was.
    std::array<QString, 11> outside = settings(QStringLiteral("12"));
    // With 12, no row is marked, so slot 0 keeps its old value.
    PutTankaSet(SetTankaData(outside), outside);
    EXPECT_EQ(outside[0], QStringLiteral("12"));
}

} // namespace
