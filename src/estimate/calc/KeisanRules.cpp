/*
 * Implements the shared rounding and conversion helpers. ColRound and RoundByPositions both end in
 * Marume: ColRound rounds at the decimals that Kankyo.ColKeta stores for a column, and
 * RoundByPositions at the power of ten that a position text gives for the value's digit count. The
 * position texts come from SetSimulationTable or MarumePositions.
 */
#include "estimate/calc/KeisanRules.h"

#include "core/mdlKankyo.h"
#include "core/shared/MdlGenral.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"

#include <algorithm>

Currency ColRound(Currency value, int col, int16_t mode)
{
    // A column outside the table rounds to whole units. Marume takes a power of ten, so two
    // decimals become −2.
    const int16_t decimals = (col >= 0 && col < ColCount) ? Kankyo.ColKeta[std::size_t(col)] : 0;
    return Marume(value, Currency(-decimals), mode);
}

Currency MoneyOf(double value)
{
    return Currency::fromDouble(value);
}

Currency MoneyQuotient(Currency a, Currency b)
{
    if (b.isZero())
        throw VbError(VbErr::DivisionByZero);
    return MoneyOf(a / b);
}

int DigitCount(Currency value)
{
    // Integer division truncates toward zero, so a negative value with a fraction is moved down by
    // one to reach the floor: −0.5 first gives 0, then −1.
    int64_t whole = value.raw() / Currency::Scale;
    if (value.raw() % Currency::Scale != 0 && value.raw() < 0)
        --whole;
    return int(QString::number(whole).size());
}

int16_t PositionAt(const QString &positions, int n)
{
    // Example: the text "0012" with n 4 gives 2, while n 0 or 5 gives 0.
    if (n < 1 || n > positions.size())
        return 0;
    const QChar c = positions.at(n - 1);
    return c.isDigit() ? int16_t(c.digitValue()) : int16_t(0);
}

Currency RoundByPositions(Currency value, const QString &positions, int16_t mode)
{
    // Example: with positions "00123", the value 12,345 has 5 digits, so it is rounded at power 3,
    // the digit at character 5.
    return Marume(value, Currency(PositionAt(positions, DigitCount(value))), mode);
}

void SetSimulationTable(std::array<QString, SimulationLevelMax + 1> &table)
{
    table[0] = QString();
    table[1] = QStringLiteral("000000000000000000");
    table[2] = QStringLiteral("000011222233444444");
    table[3] = QStringLiteral("000112233344444555");
    table[4] = QStringLiteral("001122334444555555");
    table[5] = QStringLiteral("001223344555555666");
    table[6] = QStringLiteral("001233445555566666");
    table[7] = QStringLiteral("001234566666666666");
}

int16_t ClampSimulationLevel(int level)
{
    return int16_t(std::clamp(level, 0, SimulationLevelMax));
}

QString MarumePositions(const std::array<int, MarumeListCount> &picks)
{
    // The leading "0" serves one-digit prices, so the pick for list i lands at character i + 2.
    // Example: the default picks give "00112233" followed by seven "3"s, and every pick is clamped
    // to 0-9.
    QString text = QStringLiteral("0");
    for (int pick : picks)
        text += QString::number(std::clamp(pick, 0, 9));
    for (int i = 0; i < MarumeListCount; ++i)
        text += QString::number(std::clamp(picks.back(), 0, 9));
    return text;
}

std::array<int, MarumeListCount> DefaultMarumePicks()
{
    return {0, 1, 1, 2, 2, 3, 3};
}

double KikakuPercent(const QString &kikaku)
{
    // Full-width digits and signs are made half-width first, so that Val can read them.
    QString narrow = StrConv(kikaku, vbNarrow);
    narrow.remove(QLatin1Char(' '));
    return Val(narrow);
}
