// The values of the database layer: the whole numbers of its conversions and FieldValue; also
// the error every part of the layer raises.
#include "platform/DaoInternal.h"

#include "platform/VbError.h"

#include <climits>
#include <cmath>

using namespace dao_detail;

namespace {

// The source name carried by every error raised through fail.
const QString Source = QStringLiteral("DAO");

} // namespace

namespace dao_detail {

// Throws rather than returns. A conversion can therefore end its switch with fail, and no return
// value is needed after it.
[[noreturn]] void fail(int number, const QString &description)
{
    throw VbError(number, Source, description);
}

} // namespace dao_detail

// --- whole numbers and conversions -----------------------------------------------------------

namespace dao_detail {

int64_t roundHalfEven(double d)
{
    // 9.2233720368547758e18 is 2^63, the first double above the int64_t range. The lower bound is
    // allowed because -2^63 fits exactly. NaN and both infinities raise Overflow too.
    if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18)
        fail(VbErr::Overflow);
    return int64_t(std::nearbyint(d));   // the default rounding mode rounds ties to even
}

} // namespace dao_detail

namespace {

// Rounds a Currency to whole units, with ties to even. 2.5 gives 2, 3.5 gives 4, and -3.5 gives q
// = -3 (odd), so the result is -4.
int64_t currencyToWhole(Currency c)
{
    const int64_t q = c.raw() / Currency::Scale;
    const int64_t r = c.raw() % Currency::Scale;
    // Integer division truncates toward zero, so q and r share a sign. Doubling the size of r
    // compares the fraction with one half without leaving integers.
    const int64_t twice = 2 * (r < 0 ? -r : r);
    if (twice > Currency::Scale || (twice == Currency::Scale && (q % 2) != 0))
        return q + (r < 0 ? -1 : 1);
    return q;
}

double parseNumber(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are allowed. Empty or non-numeric text raises TypeMismatch.
    const double d = text.trimmed().toDouble(&ok);
    if (!ok)
        fail(DaoErr::TypeMismatch);
    return d;
}

} // namespace

namespace dao_detail {

int64_t checkedRange(int64_t v, int64_t lo, int64_t hi)
{
    // Both bounds are inclusive.
    if (v < lo || v > hi)
        fail(VbErr::Overflow);
    return v;
}

// Characters as the user counts them (a surrogate pair is one).
int characterCount(const QString &s)
{
    int n = 0;
    for (QChar c : s)
        n += c.isLowSurrogate() ? 0 : 1;
    return n;
}

} // namespace dao_detail

// --- FieldValue ------------------------------------------------------------------------------

int64_t FieldValue::toInt64() const
{
    switch (kind()) {
    // Null raises InvalidUseOfNull. Date falls through to TypeMismatch below.
    case Kind::Null: fail(DaoErr::InvalidUseOfNull);
    case Kind::Integer: return std::get<int64_t>(m_v);
    case Kind::Double: return roundHalfEven(std::get<double>(m_v));
    case Kind::Currency: return currencyToWhole(std::get<Currency>(m_v));
    // Text is parsed and then rounded like a Double, so " 2.5 " gives 2.
    case Kind::Text: return roundHalfEven(parseNumber(std::get<QString>(m_v)));
    case Kind::Date: break;
    }
    fail(DaoErr::TypeMismatch);
}

int FieldValue::toInt() const
{
    // The value is range-checked against int before narrowing, so 3000000000 raises Overflow
    // rather than wrapping.
    return int(checkedRange(toInt64(), INT_MIN, INT_MAX));
}

double FieldValue::toDouble() const
{
    switch (kind()) {
    case Kind::Null: fail(DaoErr::InvalidUseOfNull);
    case Kind::Integer: return double(std::get<int64_t>(m_v));
    case Kind::Double: return std::get<double>(m_v);
    case Kind::Currency: return std::get<Currency>(m_v).toDouble();
    case Kind::Text: return parseNumber(std::get<QString>(m_v));
    case Kind::Date: break;
    }
    fail(DaoErr::TypeMismatch);
}

Currency FieldValue::toCurrency() const
{
    switch (kind()) {
    case Kind::Null: fail(DaoErr::InvalidUseOfNull);
    case Kind::Integer: return Currency::fromUnits(std::get<int64_t>(m_v));
    case Kind::Double: return Currency::fromDouble(std::get<double>(m_v));
    case Kind::Currency: return std::get<Currency>(m_v);
    case Kind::Text: return Currency::fromDouble(parseNumber(std::get<QString>(m_v)));
    case Kind::Date: break;
    }
    fail(DaoErr::TypeMismatch);
}

bool FieldValue::toBool() const
{
    // Double and Currency are tested directly, so 0.4 is true. Through toInt64 it would round to 0
    // and give false. Text still goes through toInt64, so "0.4" is false.
    if (kind() == Kind::Double)
        return std::get<double>(m_v) != 0.0;
    if (kind() == Kind::Currency)
        return !std::get<Currency>(m_v).isZero();
    return toInt64() != 0;
}

QString FieldValue::toString() const
{
    switch (kind()) {
    case Kind::Null: fail(DaoErr::InvalidUseOfNull);
    case Kind::Integer: return QString::number(std::get<int64_t>(m_v));
    // Uses up to 15 significant digits in the shortest of fixed or exponent form.
    case Kind::Double: return QString::number(std::get<double>(m_v), 'g', 15);
    case Kind::Currency: return std::get<Currency>(m_v).toString();
    case Kind::Text: return std::get<QString>(m_v);
    case Kind::Date: return std::get<QDateTime>(m_v).toString(Qt::ISODate);
    }
    return {};
}

QDateTime FieldValue::toDateTime() const
{
    if (kind() == Kind::Null)
        fail(DaoErr::InvalidUseOfNull);
    if (kind() == Kind::Date)
        return std::get<QDateTime>(m_v);
    if (kind() == Kind::Text) {
        // Only ISO 8601 text converts. Any other form, or an invalid date, raises TypeMismatch.
        const QDateTime t = QDateTime::fromString(std::get<QString>(m_v).trimmed(), Qt::ISODate);
        if (t.isValid())
            return t;
    }
    fail(DaoErr::TypeMismatch);
}
