// What the material grid accepts in its cells.
#include "masters/BuzaiCellRules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// One input text, whether it is accepted, and the value expected, which is 0 when the text is
// refused.
struct CellCase {
    const char *text;
    bool accepted;
    double value;
};

// Values are rounded to four decimals. "922337203685478" is one more than the integer part of the
// largest amount, 922337203685477.5807, so it is refused.
const CellCase CellCases[] = {
    {"", true, 0},
    {"1,234", true, 1234},
    {"1234.5", true, 1234.5},
    {"-5", true, -5},
    {"▲5", true, -5},
    {"▲1,500.25", true, -1500.25},
    {".5", true, 0.5},
    {"0.00005", true, 0},          // half to even at the fourth decimal
    {"0.00015", true, 0.0002},
    {"0.000151", true, 0.0002},
    {"12a", false, 0},
    {"1-2", false, 0},
    {"1.2.3", false, 0},
    {"5▲", false, 0},
    {"-", false, 0},
    {"▲", false, 0},
    {"-▲5", false, 0},
    {" 5", false, 0},
    {"１２", false, 0},            // full-width digits are not the number's own
    {"1,234,567.89", true, 1234567.89},
    {"922337203685478", false, 0},
    {"9999999999999999", false, 0},
};

TEST(NumericCellText, ReadsNumbersAndRefusesEverythingElse)
{
    for (const CellCase &c : CellCases) {
        SCOPED_TRACE(c.text);
        const NumericCellText r = ReadNumericCellText(QString::fromUtf8(c.text));
        EXPECT_EQ(r.accepted, c.accepted);
        // A refused text must also leave the value at zero.
        EXPECT_EQ(r.value, Currency::fromDouble(c.value));
    }
}

TEST(NumericCellText, TheLargestAmountIsTheLimit)
{
    // Currency keeps four decimals, so raw INT64_MAX reads as 922337203685477.5807. The negative
    // limit tested is -INT64_MAX, not INT64_MIN.
    EXPECT_EQ(ReadNumericCellText("922337203685477.5807"),
              (NumericCellText{true, Currency::fromRaw(INT64_MAX)}));
    EXPECT_EQ(ReadNumericCellText("-922337203685477.5807"),
              (NumericCellText{true, Currency::fromRaw(-INT64_MAX)}));
    EXPECT_FALSE(ReadNumericCellText("922337203685477.5808").accepted);
}

TEST(BuzaiColumnKinds, NumericRateClassAndJapaneseInput)
{
    for (int16_t c = 0; c <= 30; ++c) {
        SCOPED_TRACE(c);
        // Columns 0–5 and 13–15 are neither numeric nor rate class.
        EXPECT_EQ(IsNumericBuzaiColumn(c), (c >= 6 && c <= 12) || c >= 21);
        EXPECT_EQ(IsRateClassColumn(c), c >= 16 && c <= 20);
        EXPECT_EQ(OpensInputMethod(c), c == 2 || c == 3 || c == 5 || c == 14 || c == 15);
    }
    EXPECT_FALSE(IsNumericBuzaiColumn(-1));
}

TEST(RateClassCells, SpaceTurnsTheMarkOverOtherKeysDoNothingTheMouseEdits)
{
    // Key 32 is the space character.
    EXPECT_EQ(RateClassKeyAction(32), RateClassKey::ToggleAndStop);
    EXPECT_EQ(RateClassKeyAction('a'), RateClassKey::Stop);
    EXPECT_EQ(RateClassKeyAction(0), RateClassKey::Proceed);
    // Toggling swaps -1 and 0.
    EXPECT_EQ(ToggledRateClass(-1), 0);
    EXPECT_EQ(ToggledRateClass(0), -1);
}

} // namespace
