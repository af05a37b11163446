/*
 * Checks the fixed-point Currency type, which holds an amount as a 64-bit count of ten-thousandths
 * that raw() returns. Each test builds values through fromDouble, fromUnits, fromRaw or the
 * whole-unit constructor. It then checks either the raw count or the number of the VbError a call
 * raises, which errorOf returns. Conversions from Double round the product by 10000 half to even.
 * Every tested addition, subtraction, negation or product that leaves the 64-bit range raises
 * VbErr::Overflow. Division yields a Double, and toString prints only the decimals it needs.
 */
#include "platform/Currency.h"
#include "platform/VbError.h"

#include <QString>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// MaxRaw prints as 922337203685477.5807 and MinRaw as -922337203685477.5808, as the toString cases
// below show.
constexpr int64_t MaxRaw = std::numeric_limits<int64_t>::max();
constexpr int64_t MinRaw = std::numeric_limits<int64_t>::min();

// The run-time error a call raises, 0 when it returns normally.
int errorOf(const std::function<void()> &call)
{
    // Only VbError is caught, so any other exception still escapes and fails the test instead of
    // reading as 0.
    try {
        call();
    } catch (const VbError &e) {
        return e.number();
    }
    return 0;
}

// Ties are judged on the Double product, not on the decimal literal. 1.23455 × 10000 gives exactly
// 12345.5, a tie, so half to even picks 12346. 0.00025 gives 2.5 and picks 2. 2.00005 is stored
// just below its literal, yet its product rounds to exactly 20000.5, so it lands on the even
// 20000.
TEST(Currency, FromDoubleRoundsTheDoubleProductHalfToEven)
{
    // Expected values worked out by hand from the binary value of each Double times 10000.
    const struct { double value; int64_t raw; } cases[] = {
        {1.0, 10000},
        {0.00005, 0},                 // product exactly 0.5 → even 0
        {-0.00005, 0},
        {0.00025, 2},                 // 2.5 → 2
        {-0.00025, -2},
        {0.00015, 1},                 // binary 0.000149999… → 1.4999999999999998
        {1.00005, 10001},             // binary 1.0000500000000001 → 10000.500000000002
        {2.00005, 20000},             // binary 2.0000499999… but the product rounds to exactly 20000.5
        {1.23455, 12346},             // exactly 12345.5 → even 12346
        {-1.23455, -12346},
        {12345.67895, 123456790},     // exactly 123456789.5 → even
        {0.1 + 0.2, 3000},            // 3000.0000000000005
        {1.005, 10050},               // 10049.999999999998 → 10050
        {-922337203685477.5808, MinRaw},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::fromDouble(c.value).raw(), c.raw) << c.value;
}

// 922337203685477.5807 has no exact Double. Its nearest, …477.625, times 10000 lies past MaxRaw,
// so even the largest written amount overflows. Infinity and NaN overflow too instead of giving a
// value.
TEST(Currency, FromDoubleOutOfRangeIsOverflow)
{
    const double cases[] = {
        922337203685477.5807,   // the nearest Double is …477.625, one past the largest amount
        -922337203685477.7,
        1e300,
        std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (double value : cases)
        EXPECT_EQ(errorOf([&] { Currency::fromDouble(value); }), VbErr::Overflow) << value;
}

TEST(Currency, FromUnitsChecksTheRange)
{
    // fromUnits multiplies whole units by 10000. 922337203685477 × 10000 = 9223372036854770000,
    // which stays under MaxRaw, while one more unit passes it.
    EXPECT_EQ(Currency::fromUnits(922337203685477).raw(), 9223372036854770000);
    EXPECT_EQ(Currency::fromUnits(-922337203685477).raw(), -9223372036854770000);
    EXPECT_EQ(errorOf([] { Currency::fromUnits(922337203685478); }), VbErr::Overflow);
    EXPECT_EQ(errorOf([] { Currency::fromUnits(-922337203685478); }), VbErr::Overflow);
}

TEST(Currency, AdditionAndSubtractionOverflow)
{
    const Currency max = Currency::fromRaw(MaxRaw);
    const Currency min = Currency::fromRaw(MinRaw);
    const Currency tick = Currency::fromRaw(1);
    // Stepping down one tick and back up returns exactly to MaxRaw, so a result at the edge of the
    // range is not refused.
    EXPECT_EQ((max - tick + tick).raw(), MaxRaw);
    // Whole-unit construction: 3 - 5 = -2 units, that is -20000 raw.
    EXPECT_EQ((Currency(3) - Currency(5)).raw(), -20000);
    EXPECT_EQ(errorOf([&] { (void)(max + tick); }), VbErr::Overflow);
    EXPECT_EQ(errorOf([&] { (void)(min - tick); }), VbErr::Overflow);
    // MinRaw has no positive counterpart in 64 bits, so negating it overflows. Negating MaxRaw is
    // exact.
    EXPECT_EQ(errorOf([&] { (void)(-min); }), VbErr::Overflow);
    EXPECT_EQ((-max).raw(), -MaxRaw);

    Currency sum = max;
    EXPECT_EQ(errorOf([&] { sum += tick; }), VbErr::Overflow);
    // The failing += must raise before it assigns, so sum still holds MaxRaw.
    EXPECT_EQ(sum.raw(), MaxRaw) << "a failed addition leaves the target unchanged";
}

// The product of the two raw counts is divided by 10000 and rounded half to even. 3 × 5000 = 15000
// gives 1.5, which rounds to the even 2. 1 × 6000 gives 0.6, which rounds to 1. The last case
// multiplies 9e18 by 10, which needs more than 64 bits before the division brings it back to 9e15.
TEST(Currency, ProductKeepsFourDecimalsHalfToEven)
{
    const struct { int64_t a, b, product; } cases[] = {
        {15000, 15000, 22500},                  // 1.5 × 1.5 = 2.25
        {1, 5000, 0},                           // 0.00005 → even 0
        {3, 5000, 2},                           // 0.00015 → even 0.0002
        {-3, 5000, -2},
        {3, -5000, -2},
        {1, 6000, 1},                           // 0.00006 → 0.0001
        {-1, 6000, -1},
        {1, 1, 0},
        {123456789, 1000, 12345679},            // 12345.6789 × 0.1 = 1234.56789
        {9000000000000000000, 10, 9000000000000000},   // 900 trillion × 0.001, beyond 64 bits inside
    };
    for (const auto &c : cases)
        EXPECT_EQ((Currency::fromRaw(c.a) * Currency::fromRaw(c.b)).raw(), c.product) << c.a << " × " << c.b;
    // -10000 raw is -1 unit. Times MinRaw, the result would be -MinRaw, one tick past MaxRaw.
    EXPECT_EQ(errorOf([] { (void)(Currency::fromRaw(-10000) * Currency::fromRaw(MinRaw)); }), VbErr::Overflow)
        << "-1 × the smallest amount does not fit";
    // 922337203685477 units doubled is far past the range.
    EXPECT_EQ(errorOf([] { (void)(Currency::fromUnits(922337203685477) * Currency(2)); }), VbErr::Overflow);
}

TEST(Currency, QuotientIsADoubleAndZeroDivisorFails)
{
    // The quotient is the ratio of the raw counts, so the scale cancels: 100000 / 40000 = 2.5.
    EXPECT_DOUBLE_EQ(Currency(10) / Currency(4), 2.5);
    // -1 raw over 10000 raw gives -0.0001.
    EXPECT_DOUBLE_EQ(Currency::fromRaw(-1) / Currency(1), -0.0001);
    // Currency() is zero, and dividing by it raises DivisionByZero.
    EXPECT_EQ(errorOf([] { (void)(Currency(1) / Currency()); }), VbErr::DivisionByZero);
}

// Trailing zero decimals and a bare point are dropped. 12345000 raw is 1234.5000 and prints as
// 1234.5. Raw 1 keeps its leading zeros as 0.0001. MinRaw checks the one amount whose magnitude
// has no positive raw value.
TEST(Currency, ToStringShowsOnlyTheNeededDecimals)
{
    const struct { int64_t raw; const char16_t *text; } cases[] = {
        {0, u"0"},
        {10000, u"1"},
        {-10000, u"-1"},
        {12345000, u"1234.5"},
        {-2500, u"-0.25"},
        {1, u"0.0001"},
        {-1, u"-0.0001"},
        {MaxRaw, u"922337203685477.5807"},
        {MinRaw, u"-922337203685477.5808"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::fromRaw(c.raw).toString(), QString::fromUtf16(c.text)) << c.raw;
}

TEST(Currency, ToDoubleDividesByTheScale)
{
    // EXPECT_EQ holds here because 12345 divided by 10000.0 rounds to the same Double the literal
    // 1.2345 does.
    EXPECT_EQ(Currency::fromRaw(12345).toDouble(), 1.2345);
    EXPECT_EQ(Currency::fromRaw(-5).toDouble(), -0.0005);
}

} // namespace
