#pragma once
// Money and every amount the estimates store: a signed 64-bit count of ten-thousandths,
// computing exactly like the Currency type the stored files were made with.
#include <compare>
#include <cstdint>

class QString;

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    // Whole units (1 → 1.0000).
    constexpr Currency(int units) : m_raw(int64_t(units) * Scale) {}
    static constexpr Currency fromRaw(int64_t tenThousandths) { Currency c; c.m_raw = tenThousandths; return c; }
    static Currency fromUnits(int64_t units);    // throws VbError(6) when out of range
    // d × 10000 rounded half to even; throws VbError(6) when out of range or not a number.
    static Currency fromDouble(double d);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }
    constexpr bool isZero() const { return m_raw == 0; }

    // Arithmetic throws VbError(6) on overflow, VbError(11) on division by zero.
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    Currency operator*(Currency o) const;   // keeps four decimals, rounded half to even
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    double operator/(Currency o) const;     // as VB: the quotient of two Currency values is a Double

    constexpr auto operator<=>(const Currency &) const = default;

    // The value as CStr shows it: no thousands separators, no trailing zeros ("1234.5", "-0.25", "0").
    QString toString() const;

private:
    int64_t m_raw = 0;
};
