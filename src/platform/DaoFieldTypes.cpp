// How fields and their values are kept in the file: the declared types of fields, the values a
// field accepts, and the reading and binding of values in the engine's statements.
#include "platform/DaoInternal.h"

#include "platform/VbError.h"

#include <QRegularExpression>

#include <climits>
#include <cmath>

using namespace dao_detail;

// --- field types in the file ------------------------------------------------------------------

namespace dao_detail {

// The declared type of a field in the file: its first word names our type, the rest gives
// SQLite the storage class (integer, real or text affinity).
QString declaredType(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::Boolean: return QStringLiteral("BOOLEAN INTEGER");
    case FieldType::Byte: return QStringLiteral("BYTE INTEGER");
    case FieldType::Integer: return QStringLiteral("SHORT INTEGER");
    case FieldType::Long: return QStringLiteral("LONG INTEGER");
    case FieldType::Currency: return QStringLiteral("CURRENCY INTEGER");
    case FieldType::Single: return QStringLiteral("SINGLE REAL");
    case FieldType::Double: return QStringLiteral("DOUBLE REAL");
    case FieldType::Date: return QStringLiteral("DATE TEXT");
    case FieldType::Text:
        return (f.size > 0 ? QStringLiteral("TEXT(%1)").arg(f.size) : QStringLiteral("TEXT"))
               + QStringLiteral(" COLLATE NOCASE");
    case FieldType::Memo: return QStringLiteral("MEMO TEXT COLLATE NOCASE");
    }
    return {};
}

FieldDef storedField(const FieldDef &f)
{
    // Only a text field's declaration carries a size, and only a size above 0.
    return FieldDef{f.name, f.type, f.type == FieldType::Text && f.size > 0 ? f.size : 0};
}

FieldDef fieldFromDeclaration(const QString &name, const QString &declared)
{
    FieldDef f{name, FieldType::Memo, 0};
    const QString d = declared.trimmed().toUpper();
    static const QRegularExpression textSize(QStringLiteral("^TEXT\\s*\\(\\s*(\\d+)\\s*\\)"));
    const struct {
        const char *word;
        FieldType type;
    } words[] = {{"BOOLEAN", FieldType::Boolean}, {"BYTE", FieldType::Byte}, {"SHORT", FieldType::Integer},
                 {"LONG", FieldType::Long}, {"CURRENCY", FieldType::Currency}, {"SINGLE", FieldType::Single},
                 {"DOUBLE", FieldType::Double}, {"DATE", FieldType::Date}, {"MEMO", FieldType::Memo}};
    const QString first = d.section(u' ', 0, 0);
    for (const auto &w : words) {
        if (first == QLatin1StringView(w.word)) {
            f.type = w.type;
            return f;
        }
    }
    if (const auto m = textSize.match(d); m.hasMatch()) {
        f.type = FieldType::Text;
        f.size = m.captured(1).toInt();
    } else if (first == u"TEXT") {
        f.type = FieldType::Text;
    } else if (d.contains(u"INT")) {      // a table of another making: by storage class
        f.type = FieldType::Long;
    } else if (d.contains(u"REAL") || d.contains(u"FLOA") || d.contains(u"DOUB")) {
        f.type = FieldType::Double;
    }
    return f;
}

} // namespace dao_detail

// The value a FieldValue holds, for the stores and bindings of this file, which run for every
// field of every row of bulk work: no conversion where the kind is already the right one.
struct FieldValueAccess {
    static const auto &held(const FieldValue &v) { return v.m_v; }
    static auto &held(FieldValue &v) { return v.m_v; }
};

namespace dao_detail {

FieldValue coerce(const FieldDef &f, const FieldValue &v)
{
    if (v.isNull())
        return v;
    switch (f.type) {
    case FieldType::Boolean: return FieldValue(v.toBool());
    case FieldType::Byte: return FieldValue(checkedRange(v.toInt64(), 0, 255));
    case FieldType::Integer: return FieldValue(checkedRange(v.toInt64(), -32768, 32767));
    case FieldType::Long: return FieldValue(checkedRange(v.toInt64(), INT_MIN, INT_MAX));
    case FieldType::Currency: return FieldValue(v.toCurrency());
    case FieldType::Single: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 3.402823466e38)
            fail(VbErr::Overflow);
        return FieldValue(double(float(d)));
    }
    case FieldType::Double: return FieldValue(v.toDouble());
    case FieldType::Date: return FieldValue(v.toDateTime());
    case FieldType::Text:
    case FieldType::Memo: {
        QString s = v.toString();
        if (f.type == FieldType::Text && characterCount(s) > f.textCapacity())
            fail(DaoErr::FieldTooLong, QStringLiteral("%1: %2 > %3").arg(f.name).arg(s.size()).arg(f.textCapacity()));
        return FieldValue(std::move(s));
    }
    }
    return v;
}

// Puts the value into `slot` as the field keeps it: coerce, without building a second value where
// the value is already of the field's own kind.
void storeCoerced(const FieldDef &f, const FieldValue &v, FieldValue &slot)
{
    const auto &value = FieldValueAccess::held(v);
    auto &target = FieldValueAccess::held(slot);
    const auto wholeIn = [&](int64_t lo, int64_t hi) {
        const int64_t *whole = std::get_if<int64_t>(&value);
        if (!whole || *whole < lo || *whole > hi)
            return false;
        target = *whole;
        return true;
    };
    bool stored = false;
    switch (f.type) {
    case FieldType::Currency:
        if (const Currency *c = std::get_if<Currency>(&value)) {
            target = *c;
            stored = true;
        }
        break;
    case FieldType::Double:
        if (const double *d = std::get_if<double>(&value)) {
            target = *d;
            stored = true;
        }
        break;
    case FieldType::Long: stored = wholeIn(INT_MIN, INT_MAX); break;
    case FieldType::Integer: stored = wholeIn(-32768, 32767); break;
    case FieldType::Byte: stored = wholeIn(0, 255); break;
    case FieldType::Text:
    case FieldType::Memo:
        if (const QString *text = std::get_if<QString>(&value)) {
            if (f.type == FieldType::Memo || characterCount(*text) <= f.textCapacity()) {
                target = *text;
                stored = true;
            }
        }
        break;
    default: break;
    }
    if (!stored)
        slot = coerce(f, v);
}

// Texts are stored as UTF-8 and converted by Qt's converter, which is several times faster
// than the engine's own UTF-16 conversion (bulk reads and writes of estimates spend much of
// their time there).
QString sqliteText(sqlite3_stmt *s, int col)
{
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(s, col));
    return utf8 ? QString::fromUtf8(utf8, sqlite3_column_bytes(s, col)) : QString();
}

FieldValue readColumn(sqlite3_stmt *s, int col, FieldType type)
{
    const int storage = sqlite3_column_type(s, col);
    if (storage == SQLITE_NULL)
        return {};
    switch (type) {
    case FieldType::Currency:
        if (storage == SQLITE_INTEGER)
            return FieldValue(Currency::fromRaw(sqlite3_column_int64(s, col)));
        return FieldValue(Currency::fromDouble(sqlite3_column_double(s, col)));
    case FieldType::Boolean:
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        if (storage == SQLITE_INTEGER)
            return FieldValue(int64_t(sqlite3_column_int64(s, col)));
        return FieldValue(roundHalfEven(sqlite3_column_double(s, col)));
    case FieldType::Single:
    case FieldType::Double:
        return FieldValue(sqlite3_column_double(s, col));
    case FieldType::Date: {
        const QDateTime t = QDateTime::fromString(sqliteText(s, col), Qt::ISODate);
        return t.isValid() ? FieldValue(t) : FieldValue();
    }
    case FieldType::Text:
    case FieldType::Memo:
        return FieldValue(sqliteText(s, col));
    }
    return {};
}

// A value of a query without field types: by storage class.
FieldValue readAny(sqlite3_stmt *s, int col)
{
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER: return FieldValue(int64_t(sqlite3_column_int64(s, col)));
    case SQLITE_FLOAT: return FieldValue(sqlite3_column_double(s, col));
    case SQLITE_TEXT: return FieldValue(sqliteText(s, col));
    default: return {};
    }
}

} // namespace dao_detail

namespace {

void bindUtf8(sqlite3_stmt *s, int index, const QString &text)
{
    if (text.isEmpty()) {
        sqlite3_bind_text(s, index, "", 0, SQLITE_STATIC);
        return;
    }
    const QByteArray utf8 = text.toUtf8();   // see sqliteText
    sqlite3_bind_text(s, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

namespace dao_detail {

void bindValue(sqlite3_stmt *s, int index, const FieldValue &v)
{
    const auto &value = FieldValueAccess::held(v);
    switch (v.kind()) {
    case FieldValue::Kind::Null: sqlite3_bind_null(s, index); break;
    case FieldValue::Kind::Integer: sqlite3_bind_int64(s, index, *std::get_if<int64_t>(&value)); break;
    case FieldValue::Kind::Double: sqlite3_bind_double(s, index, *std::get_if<double>(&value)); break;
    case FieldValue::Kind::Currency: sqlite3_bind_int64(s, index, std::get_if<Currency>(&value)->raw()); break;
    case FieldValue::Kind::Text: bindUtf8(s, index, *std::get_if<QString>(&value)); break;
    case FieldValue::Kind::Date: bindUtf8(s, index, v.toString()); break;
    }
}

} // namespace dao_detail
