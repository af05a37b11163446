#include "masters/BuzaiFindQuery.h"

#include "core/mdlKankyo.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/VbRuntime.h"

#include <cmath>

namespace {

// The columns whose field takes the digit of the current price set.
bool isPriceSetColumn(int16_t column)
{
    return column == 7 || column == 8 || column == 11 || column == 12;
}

bool isLogicalColumn(int16_t column)
{
    return column >= 0 && column < ColCount;
}

FieldType storageOf(const QList<FieldDef> &fields, const QString &field)
{
    for (const FieldDef &def : fields)
        if (def.name.compare(field, Qt::CaseInsensitive) == 0)
            return def.type;
    return FieldType::Text;
}

// The field's value as the text the program shows for it, for matching against a pattern. A
// Currency field holds ten-thousandths: its text is the signed whole part, the point and four
// decimals with trailing zeros (and a bare point) dropped — "1234.5", "-0.25", "0". Null stays
// Null, so it matches nothing.
QString shownText(const QString &f, FieldType storage)
{
    switch (storage) {
    case FieldType::Currency:
        return QStringLiteral("(CASE WHEN ") + f + QStringLiteral(" IS NULL THEN NULL ELSE (CASE WHEN ") + f
               + QStringLiteral(" < 0 THEN '-' ELSE '' END) || rtrim(rtrim(printf('%d.%04d', abs(") + f
               + QStringLiteral(") / 10000, abs(") + f + QStringLiteral(") % 10000), '0'), '.') END)");
    case FieldType::Single:
    case FieldType::Double:
        return QStringLiteral("(CASE WHEN ") + f + QStringLiteral(" IS NULL THEN NULL ELSE printf('%.15g', ") + f
               + QStringLiteral(") END)");
    default:
        // Whole numbers and texts read as they are.
        return f;
    }
}

// The number typed for a numeric comparison, in the field's stored units. A Currency field
// compares in ten-thousandths: a number it can hold exactly is bound as that whole count, so
// that 同等 meets it; a finer one stays a fraction, which no stored value equals.
FieldValue numberValue(const QString &text, FieldType storage)
{
    const double number = Val(text);
    if (storage != FieldType::Currency)
        return number;
    const double scaled = number * double(Currency::Scale);
    const double whole = std::nearbyint(scaled);
    if (std::abs(whole) < 9.0e18 && double(int64_t(whole)) / double(Currency::Scale) == number)
        return int64_t(whole);
    return scaled;
}

const char *comparisonOperator(int16_t comparison)
{
    return comparison == FindJoukenKind::Greater ? ">" : "<";
}

} // namespace

QList<BuzaiFindColumn> BuzaiFindColumns(const KankyoData &kankyo)
{
    QList<BuzaiFindColumn> columns;
    for (int n = 1; n <= ColCount; ++n) {
        for (int16_t c = 0; c < ColCount; ++c) {
            if (kankyo.BuzaiColOrder[std::size_t(c)] == n) {
                columns.append({kankyo.ColCaption[std::size_t(c)], c});
                break;
            }
        }
    }
    return columns;
}

int BuzaiFindListStart(int remembered, int listSize)
{
    return remembered >= 0 && remembered < listSize ? remembered : 0;
}

QString BuzaiFindField(const KankyoData &kankyo, int16_t column)
{
    if (!isLogicalColumn(column))
        return {};
    const QString &field = kankyo.ColField[std::size_t(column)];
    return isPriceSetColumn(column) ? field + kankyo.TankaSet[0].trimmed() : field;
}

void MakeFindJouken(BuzaiFindQuery &query, const BuzaiFindCondition &condition, const QString &field, bool numeric,
                    FieldType storage)
{
    if (field.isEmpty())
        return;
    const QString name = u'[' + field + u']';
    QString term;
    switch (condition.comparison) {
    case FindJoukenKind::Contains:
        term = shownText(name, storage) + QStringLiteral(" LIKE ?");
        query.params.emplace_back(u'*' + condition.text + u'*');
        break;
    case FindJoukenKind::Equal:
        if (numeric) {
            term = name + QStringLiteral(" = ?");
            query.params.push_back(numberValue(condition.text, storage));
        } else {
            // LIKE over the text with its wildcards made plain: equality that ignores letter
            // case as 含む does, full-width letters included.
            term = name + QStringLiteral(" LIKE ?");
            query.params.emplace_back(jetLikeEscape(condition.text));
        }
        break;
    case FindJoukenKind::Greater:
    case FindJoukenKind::Less:
        if (numeric) {
            term = name + QLatin1Char(' ') + QLatin1String(comparisonOperator(condition.comparison)) + QStringLiteral(" ?");
            query.params.push_back(numberValue(condition.text, storage));
        } else {
            term = name + QLatin1Char(' ') + QLatin1String(comparisonOperator(condition.comparison))
                   + QStringLiteral(" ? COLLATE NOCASE");
            query.params.emplace_back(condition.text);
        }
        break;
    default:
        return;
    }
    query.conditions += term;
}

BuzaiFindQuery MakeBuzaiFindQuery(const KankyoData &kankyo, const QList<FieldDef> &tableFields,
                                  const BuzaiFindRequest &request)
{
    BuzaiFindQuery query;
    auto add = [&](const BuzaiFindCondition &condition) {
        const QString field = BuzaiFindField(kankyo, condition.column);
        const bool numeric = isLogicalColumn(condition.column) && kankyo.ColNumeric[std::size_t(condition.column)] != 0;
        MakeFindJouken(query, condition, field, numeric, storageOf(tableFields, field));
    };
    add(request.conditions[0]);
    const BuzaiFindCondition &second = request.conditions[1];
    if (second.text.trimmed().isEmpty())
        return query;
    BuzaiFindQuery more;
    std::swap(query, more);
    add(second);
    std::swap(query, more);
    if (more.conditions.isEmpty())
        return query;
    if (!query.conditions.isEmpty())
        query.conditions += request.orJoin ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
    query.conditions += more.conditions;
    query.params.insert(query.params.end(), more.params.begin(), more.params.end());
    return query;
}

QString BuzaiFindSql(const BuzaiFindQuery &query)
{
    QString sql = QStringLiteral("SELECT * FROM Buzai WHERE Kubun = ") + QString::number(BuzaiKubun::Buzai);
    if (!query.conditions.isEmpty())
        sql += QStringLiteral(" AND (") + query.conditions + u')';
    return sql + QStringLiteral(" ORDER BY [Code] ASC ;");
}

Recordset OpenBuzaiFindSet(Database &db, const KankyoData &kankyo, const BuzaiFindRequest &request)
{
    const BuzaiFindQuery query = MakeBuzaiFindQuery(kankyo, db.fields(BuzaiTable), request);
    return db.OpenRecordset(BuzaiFindSql(query), query.params);
}
