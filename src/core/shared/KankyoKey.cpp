#include "core/shared/KankyoKey.h"

#include "platform/ResStrings.h"
#include "platform/VbRuntime.h"

#include <QHash>
#include <cmath>
#include <limits>

namespace {

// Item name → item number, built once from the string table. When two items share a name
// the lower number wins, as the scan from 800 upward would decide.
const QHash<QString, int16_t> &itemsByName()
{
    static const QHash<QString, int16_t> items = [] {
        QHash<QString, int16_t> map;
        auto add = [&map](int16_t first, int16_t last) {
            for (int16_t item = first; item <= last; ++item) {
                const QString name = KankyoItemName(item);
                if (!name.isEmpty() && !map.contains(name))
                    map.insert(name, item);
            }
        };
        add(KankyoItem::FirstCompany, KankyoItem::LastCompany);
        add(KankyoItem::FirstEnvironment, KankyoItem::LastEnvironment);
        return map;
    }();
    return items;
}

QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front() == QLatin1Char(' '))
        text = text.mid(1);
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    return text;
}

// The text between the first `open` and the first `close` of the key; empty when either is
// missing. Found is set when both are there.
QStringView between(QStringView key, QChar open, QChar close, bool &found)
{
    const qsizetype from = key.indexOf(open);
    const qsizetype to = key.indexOf(close);
    found = from >= 0 && to >= 0;
    if (!found || to <= from)
        return {};
    return key.mid(from + 1, to - from - 1);
}

// A number that fits no array of the records: the reader drops the line.
constexpr int16_t OutsideEveryArray = -1;

int16_t elementIndex(QStringView t)
{
    const double number = Val(t);
    if (number != 0) {
        const double index = std::nearbyint(number) - 1;   // rounds half to even, as VB does
        if (index < std::numeric_limits<int16_t>::min() || index > std::numeric_limits<int16_t>::max())
            return OutsideEveryArray;
        return static_cast<int16_t>(index);
    }
    for (int row = 0; row < KankyoItem::CalcRowCount; ++row) {
        if (t == LoadResString(KankyoItem::FirstCalcRowName + row))
            return static_cast<int16_t>(row);
    }
    return 0;
}

int16_t partIndex(QStringView t)
{
    if (t == u"明細")
        return 1;
    return 0;   // "表紙" and anything else
}

} // namespace

QString KankyoItemName(int item)
{
    return LoadResString(item);
}

int16_t GetKankyoKey(QStringView line, int16_t &index, int16_t &part)
{
    index = 0;
    part = 0;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const QStringView key = equals < 0 ? line : line.left(equals);

    QStringView name = key;
    for (QChar stop : {QLatin1Char('<'), QLatin1Char('[')}) {
        const qsizetype at = name.indexOf(stop);
        if (at >= 0)
            name = name.left(at);
    }
    const int16_t item = itemsByName().value(trimBlanks(name).toString(), 0);
    if (item == 0)
        return 0;

    bool found = false;
    const QStringView angle = between(key, QLatin1Char('<'), QLatin1Char('>'), found);
    if (found)
        index = elementIndex(angle);
    const QStringView bracket = between(key, QLatin1Char('['), QLatin1Char(']'), found);
    if (found)
        part = partIndex(bracket);
    return item;
}
