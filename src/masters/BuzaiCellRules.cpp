#include "masters/BuzaiCellRules.h"

#include <optional>

namespace {

constexpr char16_t Triangle = u'▲';

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits cut off behind the fourth decimal against one half of the last kept one:
// −1 less, 0 exactly half, 1 more.
int comparedToHalf(QStringView dropped)
{
    if (dropped.isEmpty())
        return -1;
    if (dropped[0] != u'5')
        return dropped[0] > u'5' ? 1 : -1;
    for (QChar c : dropped.mid(1))
        if (c != u'0')
            return 1;
    return 0;
}

// The digits of an unsigned decimal text with thousands separators and at most one point,
// as ten-thousandths rounded half to even at the fourth decimal; nothing when the text is no
// such number or its value is out of range.
std::optional<int64_t> tenThousandthsOf(QStringView text)
{
    QString whole;
    QString fraction;
    bool seenPoint = false;
    for (QChar c : text) {
        if (c == u',' && !seenPoint)
            continue;
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!isDigit(c))
            return std::nullopt;
        (seenPoint ? fraction : whole) += c;
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    constexpr qsizetype MaxWholeDigits = 15;   // 922,337,203,685,477 is the largest amount
    if (whole.size() > MaxWholeDigits)
        return std::nullopt;
    const QString kept = (fraction + QStringLiteral("0000")).left(4);
    int64_t raw = 0;
    if (__builtin_mul_overflow(whole.toLongLong(), Currency::Scale, &raw)
        || __builtin_add_overflow(raw, kept.toLongLong(), &raw))
        return std::nullopt;
    const int half = comparedToHalf(QStringView(fraction).mid(4));
    if ((half > 0 || (half == 0 && raw % 2 != 0)) && __builtin_add_overflow(raw, 1, &raw))
        return std::nullopt;
    return raw;
}

} // namespace

bool IsNumericBuzaiColumn(int16_t logicalColumn)
{
    return (logicalColumn >= 6 && logicalColumn <= 12) || (logicalColumn >= 21 && logicalColumn <= 30);
}

bool IsRateClassColumn(int16_t logicalColumn)
{
    return logicalColumn >= 16 && logicalColumn <= 20;
}

bool OpensInputMethod(int16_t logicalColumn)
{
    switch (logicalColumn) {
    case 2: case 3: case 5: case 14: case 15:
        return true;
    default:
        return false;
    }
}

NumericCellText ReadNumericCellText(const QString &text)
{
    if (text.isEmpty())
        return {true, Currency()};
    QStringView digits = text;
    bool negative = false;
    if (digits.startsWith(u'-') || digits.startsWith(Triangle)) {
        negative = true;
        digits = digits.mid(1);
    }
    const std::optional<int64_t> raw = tenThousandthsOf(digits);
    if (!raw)
        return {false, Currency()};
    return {true, Currency::fromRaw(negative ? -*raw : *raw)};
}

RateClassKey RateClassKeyAction(int16_t keyAscii)
{
    constexpr int16_t Space = 32;
    if (keyAscii == Space)
        return RateClassKey::ToggleAndStop;
    return keyAscii == 0 ? RateClassKey::Proceed : RateClassKey::Stop;
}

int16_t ToggledRateClass(int16_t mark)
{
    return int16_t(~mark);
}
