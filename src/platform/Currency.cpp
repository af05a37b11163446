/*
 * Does the Currency arithmetic on the raw count of ten-thousandths. Each operation works on the
 * signed 64-bit raw value and catches overflow with the compiler's checked builtins or a 128-bit
 * intermediate, throwing VbError Overflow instead of wrapping. Multiplication rounds the four
 * dropped decimals half to even, division yields a double, and toString writes the shortest
 * decimal text.
 */
#include "Currency.h"
#include "VbError.h"
#include "VbRuntime.h"

#include <QString>
#include <cmath>
#include <limits>

namespace {
[[noreturn]] void overflow() { throw VbError(VbErr::Overflow); }
}

Currency Currency::fromUnits(int64_t units)
{
    int64_t raw = 0;
    // The multiplication by Scale is checked, so any count beyond INT64_MAX / 10000 (about 922
    // trillion units) either way throws Overflow.
    if (__builtin_mul_overflow(units, Scale, &raw))
        overflow();
    return fromRaw(raw);
}

Currency Currency::fromDouble(double d)
{
    // The product is taken in double precision first, as the stored files were computed:
    // 1.00005 × 10000 is 10000.500000000002 and becomes 10001, while 2.00005 × 10000 is
    // exactly 20000.5 and becomes 20000.
    const double scaled = roundHalfEven(d * double(Scale));
    // The bounds are ±2^63 as doubles. The upper one is excluded because 2^63 itself has no
    // int64_t value, so the conversion below stays defined; NaN and infinities fail the finiteness
    // test first.
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        overflow();
    return fromRaw(int64_t(scaled));
}

Currency Currency::operator+(Currency o) const
{
    int64_t r = 0;
    if (__builtin_add_overflow(m_raw, o.m_raw, &r))
        overflow();
    return fromRaw(r);
}

Currency Currency::operator-(Currency o) const
{
    int64_t r = 0;
    if (__builtin_sub_overflow(m_raw, o.m_raw, &r))
        overflow();
    return fromRaw(r);
}

Currency Currency::operator-() const
{
    // INT64_MIN has no positive counterpart, so its negation cannot be represented.
    if (m_raw == std::numeric_limits<int64_t>::min())
        overflow();
    return fromRaw(-m_raw);
}

Currency Currency::operator*(Currency o) const
{
    // The raw product carries eight decimals, so it is taken in 128 bits and divided by Scale
    // once: 1.5 × 2.5 is 15000 × 25000 = 375000000, giving q = 37500 (3.75) and rem 0.
    const __int128 product = __int128(m_raw) * o.m_raw;
    __int128 q = product / Scale;
    const __int128 rem = product % Scale;
    // Half to even on the dropped four decimals.
    const __int128 twice = rem < 0 ? -rem * 2 : rem * 2;
    // Division truncates toward zero, so a correction moves one step away from zero by the
    // product's sign. For 0.0001 × 0.5 the product is 5000: q 0, twice 10000 equals Scale and q is
    // even, so the result stays 0.
    if (twice > Scale || (twice == Scale && (q & 1)))
        q += product < 0 ? -1 : 1;
    if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
        overflow();
    return fromRaw(int64_t(q));
}

double Currency::operator/(Currency o) const
{
    if (o.m_raw == 0)
        throw VbError(VbErr::DivisionByZero);
    return double(m_raw) / double(o.m_raw);
}

QString Currency::toString() const
{
    const bool negative = m_raw < 0;
    // The magnitude is taken in unsigned arithmetic so that INT64_MIN, whose positive value does
    // not fit int64_t, still converts.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(m_raw) : uint64_t(m_raw);
    QString text = QString::number(magnitude / Scale);
    uint64_t frac = magnitude % Scale;
    if (frac) {
        // The fraction is padded to four digits and then loses its trailing zeros: raw 12345000
        // gives 1234 and frac 5000, so "5000" becomes "5" and the text is "1234.5".
        QString digits = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}
