/*
 * Puts a DAO-style database layer over SQLite. Database shares one DaoConnection per canonical
 * file path and translates Jet-style SQL. It offers transactions, layout changes and integrity
 * checks, plus repair, backup and compaction, which build a temporary sibling file and rename it
 * into place. Recordset is a keyset cursor: it loads row ids once and fetches each row by id,
 * caching it against the connection's dataStamp, which every change bumps. Edits are stored
 * through statements cached per set of changed fields. TableInserter and TableScan are bulk paths
 * with statements of their own.
 */
#include "platform/Dao.h"

#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUuid>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

const QString Source = QStringLiteral("DAO");
// Marks the files this program made, so that a foreign database is refused on opening.
constexpr int ApplicationId = 0x54616D61;

[[noreturn]] void fail(int number, const QString &description = {})
{
    throw VbError(number, Source, description);
}

// --- whole numbers and conversions -----------------------------------------------------------

int64_t roundHalfEven(double d)
{
    // NaN, infinities and anything outside ±2^63 (the upper bound excluded) throw Overflow instead
    // of reaching an undefined conversion.
    if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18)
        fail(VbErr::Overflow);
    return int64_t(std::nearbyint(d));   // the default rounding mode rounds ties to even
}

int64_t currencyToWhole(Currency c)
{
    // C++ division truncates toward zero, so q and r share the raw value's sign. A dropped part
    // over half, or exactly half with an odd q, moves q one step away from zero: 2.5 (raw 25000)
    // gives q 2, r 5000 and stays 2; 3.5 gives 4; -2.5 gives -2.
    const int64_t q = c.raw() / Currency::Scale;
    const int64_t r = c.raw() % Currency::Scale;
    const int64_t twice = 2 * (r < 0 ? -r : r);
    if (twice > Currency::Scale || (twice == Currency::Scale && (q % 2) != 0))
        return q + (r < 0 ? -1 : 1);
    return q;
}

double parseNumber(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are ignored. Text that Qt cannot read as a number, the empty text
    // included, throws TypeMismatch.
    const double d = text.trimmed().toDouble(&ok);
    if (!ok)
        fail(DaoErr::TypeMismatch);
    return d;
}

int64_t checkedRange(int64_t v, int64_t lo, int64_t hi)
{
    if (v < lo || v > hi)
        fail(VbErr::Overflow);
    return v;
}

// Characters as the user counts them (a surrogate pair is one).
int characterCount(const QString &s)
{
    // Every UTF-16 unit counts except a low surrogate, so a surrogate pair counts once.
    int n = 0;
    for (QChar c : s)
        n += c.isLowSurrogate() ? 0 : 1;
    return n;
}

} // namespace

// --- FieldValue ------------------------------------------------------------------------------

int64_t FieldValue::toInt64() const
{
    // Doubles and numeric text are rounded half to even (2.5 → 2, 3.5 → 4), and Currency likewise
    // through currencyToWhole. Null throws InvalidUseOfNull, and Date falls out of the switch into
    // TypeMismatch.
    switch (kind()) {
    case Kind::Null: fail(DaoErr::InvalidUseOfNull);
    case Kind::Integer: return std::get<int64_t>(m_v);
    case Kind::Double: return roundHalfEven(std::get<double>(m_v));
    case Kind::Currency: return currencyToWhole(std::get<Currency>(m_v));
    case Kind::Text: return roundHalfEven(parseNumber(std::get<QString>(m_v)));
    case Kind::Date: break;
    }
    fail(DaoErr::TypeMismatch);
}

int FieldValue::toInt() const
{
    // The value is narrowed through checkedRange, so one outside int throws Overflow instead of
    // wrapping.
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
    // Integers are scaled with an overflow check. Doubles and numeric text go through
    // Currency::fromDouble, so they round half to even at the fourth decimal.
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
    // Double and Currency are tested against zero directly, so 0.4 is true. Every other kind goes
    // through toInt64, which rounds first: the text "0.4" gives 0 and so false. Null and Date
    // throw there.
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
    // Fifteen significant digits in 'g' form hide binary noise: 0.1 + 0.2, held as
    // 0.30000000000000004, prints as "0.3".
    case Kind::Double: return QString::number(std::get<double>(m_v), 'g', 15);
    case Kind::Currency: return std::get<Currency>(m_v).toString();
    case Kind::Text: return std::get<QString>(m_v);
    // Dates become ISO 8601 text, the form bindValue stores them in and readColumn parses back.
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
        // Only a trimmed text in ISO 8601 form converts; any other text, and every other kind,
        // ends in TypeMismatch.
        const QDateTime t = QDateTime::fromString(std::get<QString>(m_v).trimmed(), Qt::ISODate);
        if (t.isValid())
            return t;
    }
    fail(DaoErr::TypeMismatch);
}

// --- LIKE with the wildcards of the program's queries ------------------------------------------

namespace {

inline QChar folded(QChar c)
{
    // ASCII letters are lowered by arithmetic, without a call. Other characters use Unicode case
    // folding, so every comparison of the matcher ignores case.
    if (c.unicode() < 0x80)
        return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
    return c.toCaseFolded();
}

// Tests one pattern element (not "*") at pattern[p] against ch; length receives its size.
bool matchElement(QStringView pattern, qsizetype p, QChar ch, qsizetype &length)
{
    // '?' takes any one character and '#' one ASCII digit. '[' opens a class that runs to the next
    // ']', where a leading '!' negates and "a-c" is a range. Any other character must equal the
    // value's character, ignoring case.
    const QChar pc = pattern[p];
    length = 1;
    if (pc == u'?')
        return true;
    if (pc == u'#')
        return ch >= u'0' && ch <= u'9';
    if (pc == u'[') {
        const qsizetype close = pattern.indexOf(u']', p + 1);
        // A '[' with no ']' after it is compared as the literal character '['.
        if (close > p) {
            length = close - p + 1;
            qsizetype i = p + 1;
            const bool negate = i < close && pattern[i] == u'!';
            if (negate)
                ++i;
            const QChar f = folded(ch);
            bool inClass = false;
            for (; i < close; ++i) {
                const QChar lo = folded(pattern[i]);
                // A '-' is a range only when a character stands on both sides of it inside the
                // brackets. In "[a-]" it is a literal '-'.
                if (i + 2 < close && pattern[i + 1] == u'-') {
                    inClass = inClass || (f >= lo && f <= folded(pattern[i + 2]));
                    i += 2;
                } else {
                    inClass = inClass || f == lo;
                }
            }
            // With negation, a character outside the listed ones matches: "[!0-9]" takes 'x' but
            // not '5'.
            return inClass != negate;
        }
    }
    return folded(pc) == folded(ch);
}

void sqlLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A NULL on either side gives NULL. The function is registered for two arguments only, so argc
    // is always 2 in practice.
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto text = [](sqlite3_value *v) {
        // sqlite3_value_text16 gives UTF-16 in native byte order, and its byte count divided by
        // two is the number of units.
        const auto *data = static_cast<const QChar *>(sqlite3_value_text16(v));
        return QString(data, sqlite3_value_bytes16(v) / 2);
    };
    // "value LIKE pattern" reaches the function as like(pattern, value).
    sqlite3_result_int(ctx, jetLikeMatch(text(argv[1]), text(argv[0])) ? 1 : 0);
}

} // namespace

// Greedy matching with one backtrack point. A '*' remembers the pattern position after it and the
// value position; when a later element fails, matching restarts there, one character further into
// the value. Example: "a*c" on "abc". 'a' matches, '*' remembers p 2 and v 1, 'c' fails on 'b', so
// v becomes 2, 'c' matches, and the pattern's end means a match.
bool jetLikeMatch(QStringView value, QStringView pattern)
{
    qsizetype v = 0, p = 0, starP = -1, starV = 0;
    while (v < value.size()) {
        qsizetype len = 0;
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = ++p;
            starV = v;
        } else if (p < pattern.size() && matchElement(pattern, p, value[v], len)) {
            p += len;
            ++v;
        } else if (starP >= 0) {
            p = starP;
            v = ++starV;
        } else {
            return false;
        }
    }
    // Once the value is used up, only trailing stars may remain, as they match nothing. Any other
    // leftover element fails, so "ab" does not match "ab?".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

QString jetLikeEscape(QStringView text)
{
    // Each wildcard character is put in brackets so that it matches only itself: "50*" becomes
    // "50[*]". ']' and '!' stay as they are, since they are plain outside a class.
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[') {
            out += u'[';
            out += c;
            out += u']';
        } else {
            out += c;
        }
    }
    return out;
}

QString jetLikeContains(QStringView text)
{
    // Used to build a "contains" test: the escaped text with a star on each side matches any value
    // holding it.
    return u'*' + jetLikeEscape(text) + u'*';
}

// --- SQL text ----------------------------------------------------------------------------------

namespace {

QString quoteIdentifier(QStringView name)
{
    // Embedded double quotes are doubled, so any name becomes one SQL identifier: a"b becomes
    // "a""b".
    QString s = name.toString();
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// The translated text with every literal and quoted name blanked, for keyword searches.
QString maskQuoted(const QString &sql)
{
    // Characters inside quotes become blanks while the quote characters stay, so lengths and
    // positions match the input. An "ORDER BY" written inside a literal is then not found by the
    // keyword searches. A doubled quote closes and reopens the quote, so its text stays blanked.
    QString out = sql;
    QChar quote;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out[i] = u' ';
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        }
    }
    return out;
}

} // namespace

// Rewrites literals in either quote as single-quoted SQL text and [bracketed] names as
// double-quoted identifiers, and stops at a ';'. Example: SELECT * FROM [Item List] WHERE Name =
// "a'b" becomes SELECT * FROM "Item List" WHERE Name = 'a''b'. Since a double-quoted literal
// becomes text, identifiers can only be written in brackets.
QString translateJetSql(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 8);
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A literal: keep its text, written in single quotes.
            QString body;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql[j] == c) {
                    // A doubled quote of the literal's own kind stands for one quote character
                    // inside it.
                    if (j + 1 < n && sql[j + 1] == c) {
                        body += c;
                        ++j;
                        continue;
                    }
                    break;
                }
                body += sql[j];
            }
            if (j >= n)
                fail(DaoErr::SyntaxError, QStringLiteral("unterminated text literal"));
            // Whichever quote the literal used, its single quotes are doubled so that the
            // single-quoted SQLite literal holds them.
            body.replace(u'\'', QStringLiteral("''"));
            out += u'\'' + body + u'\'';
            i = j;
        } else if (c == u'[') {
            const qsizetype close = sql.indexOf(u']', i + 1);
            if (close < 0)
                fail(DaoErr::SyntaxError, QStringLiteral("unterminated [name]"));
            // The name ends at the first ']', so a bracketed name cannot contain ']' itself.
            out += quoteIdentifier(QStringView(sql).mid(i + 1, close - i - 1));
            i = close;
        } else if (c == u';') {
            // Only blanks and further ';' may follow the first ';'. Anything else would be a
            // second statement and is refused.
            for (qsizetype j = i + 1; j < n; ++j) {
                if (!sql[j].isSpace() && sql[j] != u';')
                    fail(DaoErr::TextAfterStatement);
            }
            break;
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

// --- field types in the file ------------------------------------------------------------------

namespace {

// The declared type of a field in the file: its first word names our type, the rest gives
// SQLite the storage class (integer, real or text affinity).
QString declaredType(const FieldDef &f)
{
    // The first word is what fieldFromDeclaration reads back. INTEGER, REAL or TEXT in the rest
    // gives SQLite's column affinity by its type-name rules. NOCASE makes comparisons and sorting
    // of text fields ignore ASCII case.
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

FieldDef fieldFromDeclaration(const QString &name, const QString &declared)
{
    // The field starts as an unsized Memo, so a declaration that none of the rules below
    // recognises reads as Memo.
    FieldDef f{name, FieldType::Memo, 0};
    const QString d = declared.trimmed().toUpper();
    static const QRegularExpression textSize(QStringLiteral("^TEXT\\s*\\(\\s*(\\d+)\\s*\\)"));
    const struct {
        const char *word;
        FieldType type;
    } words[] = {{"BOOLEAN", FieldType::Boolean}, {"BYTE", FieldType::Byte}, {"SHORT", FieldType::Integer},
                 {"LONG", FieldType::Long}, {"CURRENCY", FieldType::Currency}, {"SINGLE", FieldType::Single},
                 {"DOUBLE", FieldType::Double}, {"DATE", FieldType::Date}, {"MEMO", FieldType::Memo}};
    // The first word is taken up to the first blank. "TEXT(50) COLLATE NOCASE" gives "TEXT(50)",
    // which no entry of the list matches, so the size expression below handles it.
    const QString first = d.section(u' ', 0, 0);
    for (const auto &w : words) {
        if (first == QLatin1StringView(w.word)) {
            f.type = w.type;
            return f;
        }
    }
    // "TEXT(50) …" gives a Text field of size 50. A bare TEXT first word gives a Text of size 0,
    // the form declaredType writes for an unsized Text.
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

} // namespace

// The value a FieldValue holds, for the stores and bindings of this file, which run for every
// field of every row of bulk work: no conversion where the kind is already the right one.
struct FieldValueAccess {
    static const auto &held(const FieldValue &v) { return v.m_v; }
    static auto &held(FieldValue &v) { return v.m_v; }
};

namespace {

// Converts a non-null value to the kind and range that a field of type f keeps, with the
// FieldValue conversions doing the parsing and rounding. Byte, Integer and Long round, then check
// their range: 300 for a Byte throws Overflow. Single is rounded to float precision. A Text over
// its capacity in characters throws FieldTooLong. Null passes unchanged for every type.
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
        // The finiteness test and the largest float magnitude make a value that would become
        // infinity as a float throw Overflow.
        if (!std::isfinite(d) || std::fabs(d) > 3.402823466e38)
            fail(VbErr::Overflow);
        // The value is kept as a double but passed through float, so it reads back as a Single
        // holds it: 0.1 becomes 0.100000001490116….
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
    // Fast path for a value already of the field's kind: a whole number within the type's range, a
    // Currency, a double, or a text within capacity is copied straight into the slot. Everything
    // else goes through coerce, which does the conversion or raises the error: Boolean, Single and
    // Date, whole numbers out of range, other kinds, and over-long text.
    const auto &value = FieldValueAccess::held(v);
    auto &target = FieldValueAccess::held(slot);
    const auto wholeIn = [&](int64_t lo, int64_t hi) {
        // Only a held int64 qualifies; a double such as 5.0 for a Long still goes through coerce
        // and is rounded there.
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
    // The byte count is asked after sqlite3_column_text, so it counts the UTF-8 form just
    // produced. A NULL column gives a null QString.
    return utf8 ? QString::fromUtf8(utf8, sqlite3_column_bytes(s, col)) : QString();
}

FieldValue readColumn(sqlite3_stmt *s, int col, FieldType type)
{
    // The declared field type decides the kind; the storage class only picks the route. A Currency
    // stored as an integer is a raw count of ten-thousandths, while one stored as a real goes
    // through fromDouble. Whole-number types round reals half to even. A Date whose text is not
    // valid ISO form reads as Null.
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
    // BLOB columns fall to the default and read as Null, like NULL itself.
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER: return FieldValue(int64_t(sqlite3_column_int64(s, col)));
    case SQLITE_FLOAT: return FieldValue(sqlite3_column_double(s, col));
    case SQLITE_TEXT: return FieldValue(sqliteText(s, col));
    default: return {};
    }
}

void bindUtf8(sqlite3_stmt *s, int index, const QString &text)
{
    // An empty text is bound as a zero-length static string, so it is stored as '' without
    // building a byte array. Other texts are bound with SQLITE_TRANSIENT, so the engine takes its
    // own copy before utf8 goes out of scope.
    if (text.isEmpty()) {
        sqlite3_bind_text(s, index, "", 0, SQLITE_STATIC);
        return;
    }
    const QByteArray utf8 = text.toUtf8();   // see sqliteText
    sqlite3_bind_text(s, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void bindValue(sqlite3_stmt *s, int index, const FieldValue &v)
{
    const auto &value = FieldValueAccess::held(v);
    // Currency is bound as its raw integer, the form readColumn reads back with fromRaw. A Date is
    // bound as the ISO text of toString.
    switch (v.kind()) {
    case FieldValue::Kind::Null: sqlite3_bind_null(s, index); break;
    case FieldValue::Kind::Integer: sqlite3_bind_int64(s, index, *std::get_if<int64_t>(&value)); break;
    case FieldValue::Kind::Double: sqlite3_bind_double(s, index, *std::get_if<double>(&value)); break;
    case FieldValue::Kind::Currency: sqlite3_bind_int64(s, index, std::get_if<Currency>(&value)->raw()); break;
    case FieldValue::Kind::Text: bindUtf8(s, index, *std::get_if<QString>(&value)); break;
    case FieldValue::Kind::Date: bindUtf8(s, index, v.toString()); break;
    }
}

// --- error numbers from the engine --------------------------------------------------------------

int errorNumber(int rc, const QString &message)
{
    // Only the low byte, the primary result code, is switched on, so extended codes map like their
    // primary ones. An unmapped code falls back on the engine's message and then on
    // InvalidArgument: SQLITE_ERROR with "no such table: Foo" gives TableNotFound.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return VbErr::PermissionDenied;
    case SQLITE_READONLY: return DaoErr::ReadOnly;
    case SQLITE_FULL: return VbErr::DiskFull;
    case SQLITE_IOERR: return VbErr::DeviceIo;
    case SQLITE_NOMEM: return VbErr::OutOfMemory;
    case SQLITE_CORRUPT: return DaoErr::Corrupt;
    case SQLITE_NOTADB: return DaoErr::NotOurDatabase;
    case SQLITE_CONSTRAINT: return DaoErr::DuplicateValue;
    case SQLITE_RANGE: return DaoErr::TooFewParameters;
    default: break;
    }
    if (message.startsWith(u"no such table"))
        return DaoErr::TableNotFound;
    // An unknown column name is reported with the same number as a wrong parameter count.
    if (message.startsWith(u"no such column"))
        return DaoErr::TooFewParameters;
    if (message.startsWith(u"duplicate column"))
        return DaoErr::FieldDefinedTwice;
    if (message.contains(u"already exists"))
        return DaoErr::TableExists;
    if (message.contains(u"syntax error") || message.startsWith(u"near "))
        return DaoErr::SyntaxError;
    return DaoErr::InvalidArgument;
}

[[noreturn]] void failSqlite(sqlite3 *db, int rc)
{
    // With a handle, the engine's latest message for it is used; without one, only the generic
    // text for the code.
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    fail(errorNumber(rc, message), message);
}

// A statement of its own, not one of the connection's cached ones, with its parameters bound:
// the visitor of ForEachRow/ForEachResult may run statements of the connection, the same one
// included, while this one is stepped.
std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> prepareOwnStatement(sqlite3 *db, const QByteArray &text,
                                                                          const Params &params)
{
    sqlite3_stmt *raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr);
    // The owner is made before rc is checked, so whatever the engine returned is finalized when
    // failSqlite throws. The statement is never entered in the connection's cache.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> s(raw, &sqlite3_finalize);
    if (rc != SQLITE_OK)
        failSqlite(db, rc);
    // The values must equal the statement's parameters in number exactly; too many is reported as
    // TooFewParameters as well.
    if (int(params.size()) != sqlite3_bind_parameter_count(s.get()))
        fail(DaoErr::TooFewParameters);
    for (size_t i = 0; i < params.size(); ++i)
        bindValue(s.get(), int(i) + 1, params[i]);
    return s;
}

// Lookup of field names without regard to case, without building folded copies.
class FieldLookup {
public:
    // Builds an open-addressing table with linear probing. Its size is a power of two with at
    // least twice as many slots as names: 8 for up to 4 names, 16 for 5 to 8. So at least half the
    // slots stay empty, and every probe ends at an empty slot.
    void build(const QList<FieldDef> &fields)
    {
        m_names.clear();
        for (const FieldDef &f : fields)
            m_names.push_back(f.name);
        size_t size = 8;
        while (size < 2 * m_names.size())
            size *= 2;
        m_slots.assign(size, Slot{});
        for (int i = 0; i < int(m_names.size()); ++i) {
            const size_t h = hashOf(m_names[i]);
            size_t at = h & (size - 1);
            while (m_slots[at].index >= 0)
                at = (at + 1) & (size - 1);
            m_slots[at] = Slot{h, i};
        }
        // The remembered texts point at entries of the old names, so the recent table is emptied
        // with every build.
        m_recent.assign(RecentSize, Recent{});
        m_recentCount = 0;
    }
    int find(QAnyStringView name) const
    {
        // Bulk work names the same fields again and again through the same texts (literals, a
        // list of names): a text met before at the same address, still spelled exactly like the
        // field it found, finds it again without hashing its characters. The texts met are
        // kept by address in a small open table, emptied when it fills up.
        const size_t mask = RecentSize - 1;
        size_t at = recentPlace(name.data());
        for (; m_recent[at].text; at = (at + 1) & mask) {
            Recent &recent = m_recent[at];
            // Same address and length: the spelling check then decides whether the text found
            // there is still the one remembered.
            if (recent.text == name.data() && recent.size == name.size()) {
                if (spelledAs(name, recent.spelling))
                    return recent.index;
                // Another text now lives at that address.
                const int index = lookUp(name);
                if (index >= 0)
                    recent = remembered(name, index);
                return index;
            }
        }
        const int index = lookUp(name);
        if (index < 0)
            return index;
        // Only names that exist are remembered. When more than 128 of the 256 slots would be in
        // use, the table is emptied and this name becomes its first entry again. Keeping at least
        // half the slots empty also makes the probe loop above always end.
        if (2 * ++m_recentCount > RecentSize) {
            m_recent.assign(RecentSize, Recent{});
            m_recentCount = 1;
            at = recentPlace(name.data());
        }
        m_recent[at] = remembered(name, index);
        return index;
    }

private:
    int lookUp(QAnyStringView name) const
    {
        // Probing starts at the hash's low bits. The stored hash is compared first, so the
        // case-insensitive name comparison runs only on a likely hit. The loop ends at the first
        // empty slot, which build guarantees exists.
        const size_t mask = m_slots.size() - 1;
        const size_t h = hashOf(name);
        for (size_t at = h & mask; m_slots[at].index >= 0; at = (at + 1) & mask) {
            const Slot &slot = m_slots[at];
            if (slot.hash == h && sameName(name, m_names[slot.index]))
                return slot.index;
        }
        return -1;
    }

    struct Slot {
        size_t hash = 0;
        int index = -1;
    };
    struct Recent {
        const void *text = nullptr;
        const QChar *spelling = nullptr;   // the characters of the field's name
        qsizetype size = -1;               // of the text and of the name; -1: never met again
        int index = -1;
    };
    // A text that names the field: it is found again by its address while it is written exactly
    // like the name.
    Recent remembered(QAnyStringView name, int index) const
    {
        const QString &spelling = m_names[size_t(index)];
        // A text whose length differs from the name's (a UTF-8 text counts bytes, for example)
        // gets size -1. No text size equals -1, so such an entry never short-cuts a later lookup.
        return Recent{name.data(), spelling.constData(), name.size() == spelling.size() ? name.size() : -1, index};
    }
    static constexpr int RecentBits = 8;
    static constexpr size_t RecentSize = size_t(1) << RecentBits;
    static size_t recentPlace(const void *text)
    {
        // Drops the address's low three bits, multiplies by a fixed odd constant and keeps the top
        // RecentBits bits, giving a slot from 0 to 255.
        return size_t((uint64_t(quintptr(text)) >> 3) * 0x9E3779B97F4A7C15ull >> (64 - RecentBits));
    }
    // The name written exactly as the characters of a field's name of its length (case
    // included); ASCII alone in 8-bit texts.
    static bool spelledAs(QAnyStringView name, const QChar *spelling)
    {
        // Lengths are already known to be equal, from the size check in find. A UTF-8 text is
        // accepted only when every byte is ASCII and equals the stored unit, so a non-ASCII text
        // always falls back to lookUp.
        return name.visit([&](auto view) {
            if constexpr (std::is_same_v<decltype(view), QStringView>) {
                return sameUnits(view.constData(), spelling, view.size());
            } else {
                for (qsizetype i = 0; i < view.size(); ++i) {
                    const uchar c = uchar(view.data()[i]);
                    if (c >= 0x80 || spelling[i].unicode() != c)
                        return false;
                }
                return true;
            }
        });
    }
    // Equal characters, compared four at a time (names are short: a call would cost more).
    static bool sameUnits(const QChar *a, const QChar *b, qsizetype n)
    {
        // Four QChars are eight bytes. memcpy loads them without any alignment requirement, and
        // the leftover units are compared one by one.
        qsizetype i = 0;
        for (; i + 4 <= n; i += 4) {
            uint64_t x, y;
            std::memcpy(&x, a + i, sizeof x);
            std::memcpy(&y, b + i, sizeof y);
            if (x != y)
                return false;
        }
        for (; i < n; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    static bool sameName(QAnyStringView name, const QString &stored)
    {
        // Latin-1 texts are compared exactly first, then ignoring case. UTF-8 texts go straight to
        // QAnyStringView's case-insensitive comparison.
        return name.visit([&](auto view) {
            using View = decltype(view);
            // Callers mostly spell the name as the table does: compare exactly first.
            if constexpr (std::is_same_v<View, QStringView>) {
                if (view.size() == stored.size() && sameUnits(view.constData(), stored.constData(), view.size()))
                    return true;
                return view.compare(QStringView(stored), Qt::CaseInsensitive) == 0;
            } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
                return QStringView(stored) == view || QStringView(stored).compare(view, Qt::CaseInsensitive) == 0;
            } else {
                return QAnyStringView::compare(view, stored, Qt::CaseInsensitive) == 0;
            }
        });
    }
    // The length and four characters (folded) of the name, mixed: a lookup runs for every field
    // of every row that bulk work stores by name, and the names of one table that agree in
    // length mostly differ at their start, middle or end ("Tanka0" … "Tanka9").
    template <class CharAt>
    static size_t mix(qsizetype n, CharAt &&at)
    {
        // Example: "Tanka0" (n 6) mixes the folded units at 5 ('0'), 0 ('t'), 3 ('k') and 4 ('a')
        // with the length 6, so "Tanka1" differs at position 5 and hashes apart. Names of one
        // length that differ only where nothing is sampled collide, and sameName tells them apart.
        // Folding gives every spelling by case the same hash, which case-insensitive lookup needs.
        if (n == 0)
            return 0;
        const auto f = [&](qsizetype i) { return uint64_t(folded(at(i)).unicode()); };
        constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
        // For a one-character name, n - 2 would be negative, so position 0 is sampled again
        // instead.
        uint64_t h = (f(n - 1) | f(0) << 16 | f(n / 2) << 32 | f(n < 2 ? 0 : n - 2) << 48) ^ uint64_t(n);
        h *= k;
        h = (h ^ (h >> 32)) * k;   // every character reaches the low bits that pick the slot
        return size_t(h ^ (h >> 29));
    }
    static size_t hashOf(QAnyStringView name)
    {
        // Each text form hashes the same folded units, so a name given as UTF-16, Latin-1 or UTF-8
        // reaches the same slot. Only a non-ASCII UTF-8 text is decoded first, since its bytes are
        // not units.
        return name.visit([](auto view) -> size_t {
            using View = decltype(view);
            if constexpr (std::is_same_v<View, QStringView>) {
                return mix(view.size(), [view](qsizetype i) { return view[i]; });
            } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
                return mix(view.size(), [view](qsizetype i) { return QChar(uchar(view.data()[i])); });
            } else {
                const bool ascii = std::all_of(view.begin(), view.end(), [](auto c) { return uchar(c) < 0x80; });
                if (ascii)
                    return mix(view.size(), [view](qsizetype i) { return QChar(uchar(view.data()[i])); });
                const QString text = QString::fromUtf8(view.data(), view.size());
                return mix(text.size(), [&text](qsizetype i) { return text[i]; });
            }
        });
    }
    std::vector<QString> m_names;
    std::vector<Slot> m_slots;
    mutable std::vector<Recent> m_recent;
    mutable size_t m_recentCount = 0;
};

// The layout of one table, cached per connection and shared with cursors and bulk objects. fields,
// quotedFields and the lookup's indexes run in column order. fetchKey is fetchSql's UTF-8, used as
// its key in the statement cache.
struct TableInfo {
    QString name;
    QByteArray nameUtf8;
    QString quoted;
    QString fetchSql;     // one row by its row id
    QByteArray fetchKey;
    QList<FieldDef> fields;
    QStringList quotedFields;
    FieldLookup lookup;
};

} // namespace

// --- connection ----------------------------------------------------------------------------------

struct DaoConnection {
    sqlite3 *db = nullptr;
    QString path;
    // The file the connection reads; a file put in its place later is another database.
    dev_t device = 0;
    ino_t inode = 0;
    Database::Mode mode = Database::Mode::Exclusive;
    Database::Durability durability = Database::Durability::Durable;
    // The depth of BeginTrans: 0 outside any transaction and 1 inside the outer BEGIN. At a depth
    // n above 1, the innermost savepoint is dao(n-1).
    int txDepth = 0;
    // Bumped by every change, so that a cursor knows when its copy of a row is stale.
    uint64_t dataStamp = 0;
    // Bumped by every change of the tables' layout: statements made for an older layout are
    // not used again.
    uint32_t schemaVersion = 0;
    // Prepared statements keyed by their UTF-8 text or by a statementKey. The connection owns them
    // and finalizes them when it is destroyed; none is removed earlier.
    QHash<QByteArray, sqlite3_stmt *> statements;
    // Keyed by the case-folded table name, so any spelling by case finds the same entry.
    QHash<QString, std::shared_ptr<const TableInfo>> tables;

    ~DaoConnection();
    sqlite3_stmt *prepare(const QByteArray &key, const QString &sql);
    sqlite3_stmt *prepare(const QString &sql) { return prepare(sql.toUtf8(), sql); }
    void exec(const char *sql);
    std::shared_ptr<const TableInfo> table(const QString &name);
    // Drops the cached layouts and moves both stamps, so cursors refetch their rows and store
    // statements are built anew. A TableInfo still held by a cursor lives on through its
    // shared_ptr.
    void schemaChanged()
    {
        tables.clear();
        ++dataStamp;
        ++schemaVersion;
    }
};

namespace {

// The connections open in this program, so that every part of it shares one per file.
QHash<QString, std::weak_ptr<DaoConnection>> &openConnections()
{
    // Never destroyed: databases held by other globals (the open estimates) close after
    // this function's statics would have gone, and must still find their entry.
    static auto *registry = new QHash<QString, std::weak_ptr<DaoConnection>>;
    return *registry;
}

// One use of a cached statement: bound, stepped, then reset for the next user.
class StatementUse {
public:
    // Rebound: every parameter is bound again at each use (the row fetch and the stores of a
    // record set), so clearing the old values after the use is wasted work on bulk runs.
    enum class Bindings : uint8_t { Clear, Rebound };
    // The destructor resets the statement, so one left by an exception is still ready for its next
    // user.
    StatementUse(DaoConnection &c, sqlite3_stmt *s, Bindings bindings = Bindings::Clear)
        : m_conn(c), m_stmt(s), m_bindings(bindings)
    {
    }
    ~StatementUse()
    {
        sqlite3_reset(m_stmt);
        if (m_bindings == Bindings::Clear)
            sqlite3_clear_bindings(m_stmt);
    }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;

    void bind(const Params &params)
    {
        // The values must equal the statement's parameters in number exactly; the message gives
        // both counts.
        if (int(params.size()) != sqlite3_bind_parameter_count(m_stmt))
            fail(DaoErr::TooFewParameters,
                 QStringLiteral("%1 values for %2 parameters").arg(params.size()).arg(sqlite3_bind_parameter_count(m_stmt)));
        for (size_t i = 0; i < params.size(); ++i)
            bindValue(m_stmt, int(i) + 1, params[i]);
    }
    // True while a row is available.
    bool step()
    {
        // Any result other than a row or the end throws with the connection's message; the
        // destructor resets the statement either way.
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            failSqlite(m_conn.db, rc);
        return false;
    }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    DaoConnection &m_conn;
    sqlite3_stmt *m_stmt;
    Bindings m_bindings;
};

} // namespace

DaoConnection::~DaoConnection()
{
    // The statements are finalized before the handle closes.
    for (sqlite3_stmt *s : std::as_const(statements))
        sqlite3_finalize(s);
    if (db)
        sqlite3_close_v2(db);
    auto &registry = openConnections();
    auto it = registry.find(path);
    // The entry is erased only once it has expired. Open may already have put a newer connection
    // for the same path in its place, and that one must stay.
    if (it != registry.end() && it->expired())
        registry.erase(it);
}

sqlite3_stmt *DaoConnection::prepare(const QByteArray &key, const QString &sql)
{
    // A cached statement is returned as it stands; the caller's StatementUse resets it after use.
    if (sqlite3_stmt *cached = statements.value(key))
        return cached;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *s = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &s, &tail);
    if (rc != SQLITE_OK)
        failSqlite(db, rc);
    // A text holding no statement prepares to none and is refused.
    if (!s)
        fail(DaoErr::SyntaxError, QStringLiteral("empty statement"));
    // Anything after the first statement but blanks is refused, so one cache entry always holds
    // exactly one statement.
    if (tail && QByteArray(tail).trimmed().size() > 0) {
        sqlite3_finalize(s);
        fail(DaoErr::TextAfterStatement);
    }
    statements.insert(key, s);
    return s;
}

void DaoConnection::exec(const char *sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failSqlite(db, rc);
}

std::shared_ptr<const TableInfo> DaoConnection::table(const QString &name)
{
    const QString key = name.toCaseFolded();
    if (auto found = tables.value(key))
        return found;
    auto info = std::make_shared<TableInfo>();
    {
        StatementUse q(*this, prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE")));
        q.bind({FieldValue(name)});
        if (!q.step())
            fail(DaoErr::TableNotFound, name);
        info->name = sqliteText(q.get(), 0);
    }
    StatementUse q(*this, prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)")));
    q.bind({FieldValue(info->name)});
    while (q.step())
        info->fields.push_back(fieldFromDeclaration(sqliteText(q.get(), 0), sqliteText(q.get(), 1)));
    info->quoted = quoteIdentifier(info->name);
    info->nameUtf8 = info->name.toUtf8();
    info->fetchSql = QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(info->quoted);
    info->fetchKey = info->fetchSql.toUtf8();
    for (const FieldDef &f : info->fields)
        info->quotedFields.push_back(quoteIdentifier(f.name));
    info->lookup.build(info->fields);
    tables.insert(key, info);
    return info;
}

// --- Database --------------------------------------------------------------------------------

namespace {

void checkFileForOpening(const QString &path)
{
    // The checks run in this order: an empty path, a missing folder, a missing file, then
    // something that is not a regular file.
    const QFileInfo fi(path);
    if (path.isEmpty())
        fail(VbErr::BadFileName);
    if (!fi.dir().exists())
        fail(VbErr::PathNotFound, path);
    if (!fi.exists())
        fail(VbErr::FileNotFound, path);
    if (!fi.isFile())
        fail(VbErr::PathFileAccess, path);
}

QString createTableSql(const TableDef &t)
{
    if (t.fields.isEmpty())
        fail(DaoErr::InvalidArgument, QStringLiteral("a table needs fields"));
    QStringList columns;
    for (const FieldDef &f : t.fields)
        columns << quoteIdentifier(f.name) + u' ' + declaredType(f);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(t.name), columns.join(QStringLiteral(", ")));
}

void registerFunctions(sqlite3 *db)
{
    // Replaces the engine's two-argument LIKE on this connection, so every LIKE in the program's
    // queries uses the Jet wildcards of jetLikeMatch.
    sqlite3_create_function(db, "like", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, sqlLike, nullptr, nullptr);
}

bool fileIdentity(const QString &path, dev_t &device, ino_t &inode)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

// The journal and disk waits of a connection; see Database::Durability. Both settings last as
// long as the connection and leave the file as it is.
const char *durabilityPragmas(Database::Durability durability)
{
    // Scratch keeps the rollback journal in memory and does not wait for the disk. Every other
    // durability waits for the disk at each commit (synchronous FULL).
    return durability == Database::Durability::Scratch ? "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;"
                                                       : "PRAGMA synchronous = FULL;";
}

std::shared_ptr<DaoConnection> openConnection(const QString &canonical, Database::Mode mode,
                                              Database::Durability durability)
{
    auto c = std::make_shared<DaoConnection>();
    c->path = canonical;
    c->mode = mode;
    c->durability = durability;
    // The identity is recorded before opening. If stat fails, device and inode stay 0, and Open
    // will not share this connection again for that path.
    fileIdentity(canonical, c->device, c->inode);
    // One connection serves one thread, so the engine's own locking is left out.
    const int flags = (mode == Database::Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE)
                      | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(canonical.toUtf8().constData(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK)
        failSqlite(c->db, rc);
    // Extended result codes are switched off, so errorNumber receives primary codes.
    sqlite3_extended_result_codes(c->db, 0);
    // An exclusive connection fails at once on a lock held elsewhere; a shared one waits up to 500
    // ms.
    sqlite3_busy_timeout(c->db, mode == Database::Mode::Exclusive ? 0 : 500);
    if (mode == Database::Mode::Exclusive)
        c->exec("PRAGMA locking_mode = EXCLUSIVE");
    // Record sets read rows one at a time in their own order: keep a large part of the file
    // in memory (32 MB).
    c->exec("PRAGMA cache_size = -32768");
    {
        StatementUse q(*c, c->prepare(QStringLiteral("PRAGMA application_id")));
        q.step();
        // A file that was never given an id reads 0 here, and any id other than ApplicationId is
        // refused before anything is written.
        if (sqlite3_column_int(q.get(), 0) != ApplicationId)
            fail(DaoErr::NotOurDatabase, canonical);
    }
    c->exec(durabilityPragmas(durability));
    // Exclusive use: take the write lock now and keep it until the connection closes.
    if (mode == Database::Mode::Exclusive)
        c->exec("BEGIN EXCLUSIVE; COMMIT");
    registerFunctions(c->db);
    return c;
}

void createOwnerOnlyFile(const QString &path)
{
    // O_EXCL refuses an existing file at the temporary name, and mode 0600 gives read and write to
    // the owner alone.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw VbError::fromErrno(errno);
    ::close(fd);
}

// The new file a step builds beside `path` before it renames it into place: the path, ".~",
// the purpose, "-" and 12 hexadecimal digits (RemoveLeftTemporaries knows the form).
constexpr int TemporaryTagLength = 12;
QString siblingTemporary(const QString &path, const char *purpose)
{
    // Example: "/data/est.barx" with purpose "backup" gives "/data/est.barx.~backup-" followed by
    // 12 lowercase hexadecimal digits, the first 12 of a fresh UUID.
    return path + QStringLiteral(".~%1-%2").arg(QLatin1StringView(purpose),
                                                QUuid::createUuid().toString(QUuid::Id128).left(TemporaryTagLength));
}

} // namespace

DaoConnection &Database::conn() const
{
    // A Database after Close, or one never opened, has no connection and throws ObjectNotSet on
    // any use.
    if (!m_conn)
        fail(DaoErr::ObjectNotSet);
    return *m_conn;
}

Database Database::Create(const QString &path, const QList<TableDef> &tables, Readers readers, Durability durability)
{
    // An existing target is refused. The file is built under a temporary sibling, and the header
    // id and every table are written in one transaction. It is then renamed into place and opened
    // Exclusive, whatever readers was.
    const QFileInfo fi(path);
    if (path.isEmpty())
        fail(VbErr::BadFileName);
    if (!fi.dir().exists())
        fail(VbErr::PathNotFound, path);
    if (fi.exists())
        fail(DaoErr::DatabaseExists, path);
    // Built under a temporary name beside the target and renamed when complete.
    const QString temporary = siblingTemporary(fi.absoluteFilePath(), "new");
    try {
        // The engine keeps the mode of an existing (empty) file and gives its journal the same.
        if (readers == Readers::OwnerOnly)
            createOwnerOnlyFile(temporary);
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(temporary.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The guard closes the handle on every way out of the try block, so the file is closed
        // before the rename below.
        auto closeDb = qScopeGuard([&db] { sqlite3_close_v2(db); });
        if (rc != SQLITE_OK)
            failSqlite(db, rc);
        QString script = QLatin1StringView(durabilityPragmas(durability))
                         + QStringLiteral("PRAGMA application_id = %1; BEGIN;").arg(ApplicationId);
        for (const TableDef &t : tables)
            script += createTableSql(t) + u';';
        script += QStringLiteral("COMMIT;");
        rc = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            failSqlite(db, rc);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // A file that appeared at the target in the meantime makes the rename fail, and that is
    // reported as DatabaseExists.
    if (!QFile::rename(temporary, fi.absoluteFilePath())) {
        QFile::remove(temporary);
        fail(DaoErr::DatabaseExists, path);
    }
    return Open(path, Mode::Exclusive, durability);
}

Database Database::Open(const QString &path, Mode mode, Durability durability)
{
    checkFileForOpening(path);
    // A live connection for the same canonical path is shared only while the path still leads to
    // the same device and inode. A replaced file gets a new connection, which takes over the
    // registry entry, while holders of the old one keep it. mode and durability apply only to a
    // new connection; a shared one keeps those it was opened with.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    auto &registry = openConnections();
    if (auto shared = registry.value(canonical).lock()) {
        dev_t device = 0;
        ino_t inode = 0;
        if (fileIdentity(canonical, device, inode) && device == shared->device && inode == shared->inode)
            return Database(shared);
    }
    auto c = openConnection(canonical, mode, durability);
    registry.insert(canonical, c);
    return Database(c);
}

void Database::CompactDatabase(const QString &source, const QString &destination)
{
    const QFileInfo target(destination);
    if (destination.isEmpty())
        fail(VbErr::BadFileName);
    if (!target.dir().exists())
        fail(VbErr::PathNotFound, destination);
    if (target.exists())
        fail(DaoErr::DatabaseExists, destination);
    // An existing destination is refused. VACUUM INTO writes a compacted copy of the source to the
    // temporary sibling, and the copy is renamed to destination only once it is complete.
    Database db = Open(source, Mode::Shared);
    const QString temporary = siblingTemporary(target.absoluteFilePath(), "compact");
    try {
        StatementUse q(db.conn(), db.conn().prepare(QStringLiteral("VACUUM INTO ?")));
        q.bind({FieldValue(temporary)});
        q.step();
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    if (!QFile::rename(temporary, target.absoluteFilePath())) {
        QFile::remove(temporary);
        fail(DaoErr::DatabaseExists, destination);
    }
}

void Database::RepairDatabase(const QString &path)
{
    // Only a check: the first problem found is thrown as Corrupt, and nothing is rewritten.
    Database db = Open(path, Mode::Exclusive);
    const QStringList problems = db.IntegrityCheck();
    if (!problems.isEmpty())
        fail(DaoErr::Corrupt, problems.first());
}

namespace {

void syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw VbError::fromErrno(errno);
    const int rc = ::fsync(fd);
    // errno is saved before close, so a failing close cannot replace the error of fsync.
    const int err = errno;
    ::close(fd);
    if (rc != 0)
        throw VbError::fromErrno(err);
}

// Puts a finished new file in the place of another by one rename(2), so that the path holds
// either the old file or the new one at every moment, also after a crash: the new file is on
// disk before the rename, and the folder's entry after it. It takes the permissions of
// `permissionsOf` (the file it replaces or copies).
void replaceByRename(const QString &newFile, const QString &target, const QString &permissionsOf)
{
    // The permissions are set first, so the file arrives at its final name with them already in
    // place.
    if (QFileInfo::exists(permissionsOf))
        QFile::setPermissions(newFile, QFile::permissions(permissionsOf));
    syncPath(newFile, O_RDONLY);
    if (::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(target).constData()) != 0)
        throw VbError::fromErrno(errno);
    // Syncing the folder makes its new entry, and so the rename, reach the disk.
    syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
}

void requireFolderOf(const QString &path)
{
    if (path.isEmpty())
        fail(VbErr::BadFileName);
    if (!QFileInfo(path).dir().exists())
        fail(VbErr::PathNotFound, path);
}

class Statement {
public:
    // Owns one uncached statement for a scope. step returns the raw result code, so salvage can
    // tell a damaged page from the end of a table. A failed prepare throws from the constructor.
    Statement(sqlite3 *db, const QString &sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            failSqlite(db, rc);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }
    // SQLITE_ROW, SQLITE_DONE or the error of the step.
    int step() { return sqlite3_step(m_stmt); }
    void restart(int64_t rowid)
    {
        // Resets the statement and binds its one parameter, the row id to start from or to look
        // up.
        sqlite3_reset(m_stmt);
        sqlite3_bind_int64(m_stmt, 1, rowid);
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// The highest row id worth a lookup in a damaged table: its largest row id when the engine can
// still find it, else as many as the file could hold.
int64_t highestRowIdToTry(sqlite3 *db, const QString &quotedTable)
{
    // max(rowid) reads the right edge of the table's tree; an empty table gives NULL, read as 0.
    // If that read fails on damage, the bound is page_count × (page_size / 4): 1000 pages of 4096
    // bytes give 1,024,000 ids to try.
    Statement maxId(db, QStringLiteral("SELECT max(rowid) FROM %1").arg(quotedTable));
    if (maxId.step() == SQLITE_ROW)
        return sqlite3_column_int64(maxId.get(), 0);
    Statement pages(db, QStringLiteral("SELECT page_count * (page_size / 4) FROM pragma_page_count, pragma_page_size"));
    return pages.step() == SQLITE_ROW ? sqlite3_column_int64(pages.get(), 0) : 0;
}

// Copies every row of one table that the damaged file still gives whole, in row-id order and
// keeping the row ids. The rows are read in one ordered pass; where the pass breaks on a
// damaged page, each following row id is looked up on its own until one is found, and the pass
// goes on behind it.
void salvageRows(sqlite3 *from, sqlite3 *to, const TableDef &table)
{
    const QString quotedTable = quoteIdentifier(table.name);
    QStringList names{QStringLiteral("rowid")};
    for (const FieldDef &f : table.fields)
        names << quoteIdentifier(f.name);
    const int columns = int(names.size());
    Statement insert(to, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(quotedTable, names.join(u','), QStringList(columns, QStringLiteral("?")).join(u',')));
    // The pass starts at next, which is INT64_MIN the first time, so its first run covers every
    // row.
    Statement pass(from, QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid >= ? ORDER BY rowid").arg(quotedTable));
    Statement lookup(from, QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?").arg(quotedTable));
    // Binds every column of the row straight into the insert, the row id first, and returns the id
    // that was copied.
    const auto copy = [&](sqlite3_stmt *row) {
        sqlite3_reset(insert.get());
        for (int i = 0; i < columns; ++i)
            sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(row, i));
        const int rc = insert.step();
        if (rc != SQLITE_DONE)
            failSqlite(to, rc);
        return sqlite3_column_int64(row, 0);
    };
    const int64_t highest = highestRowIdToTry(from, quotedTable);
    int64_t next = INT64_MIN;
    for (;;) {
        pass.restart(next);
        int rc;
        while ((rc = pass.step()) == SQLITE_ROW)
            next = copy(pass.get()) + 1;
        // Only SQLITE_DONE means the pass reached the end of the table; any other code is taken as
        // a break on damage.
        if (rc == SQLITE_DONE)
            return;
        // The pass broke behind the last row it gave: look the following ids up one by one.
        bool found = false;
        // Each following id up to highest is looked up on its own. Example: the pass breaks after
        // id 40, ids 41 to 57 are missing and 58 is found; it is copied, the loop's increment
        // makes next 59, and the pass restarts there.
        for (; next <= highest && !found; ++next) {
            lookup.restart(next);
            if (lookup.step() == SQLITE_ROW) {
                copy(lookup.get());
                found = true;
            }
        }
        // No id up to highest could be read, so the salvage of this table ends with the rows
        // copied so far.
        if (!found)
            return;
    }
}

} // namespace

Database::RepairOutcome Database::Repair()
{
    // A check that itself throws Corrupt counts as damage; any other error propagates. The layouts
    // are read before anything is rebuilt. The rows are copied in one transaction into a new file
    // made by Create, which is checked and then renamed over the damaged one.
    DaoConnection &c = conn();
    bool damaged = false;
    try {
        damaged = !IntegrityCheck().isEmpty();
    } catch (const VbError &e) {
        if (e.number() != DaoErr::Corrupt)
            throw;
        damaged = true;
    }
    if (!damaged)
        return RepairOutcome::Sound;

    const QString path = c.path;
    const Mode mode = c.mode;
    const Durability durability = c.durability;
    QList<TableDef> tables;
    for (const QString &name : tableNames())
        tables.push_back(TableDef{name, fields(name)});
    const QString temporary = siblingTemporary(path, "salvage");
    try {
        {
            Database salvaged = Create(temporary, tables);
            DaoConnection &to = salvaged.conn();
            to.exec("BEGIN");
            for (const TableDef &t : tables)
                salvageRows(c.db, to.db, t);
            to.exec("COMMIT");
            const QStringList problems = salvaged.IntegrityCheck();
            if (!problems.isEmpty())
                fail(DaoErr::Corrupt, problems.first());
        }
        // The new file takes the permissions of the damaged file it replaces.
        replaceByRename(temporary, path, path);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // The old file is gone from its path; its connection closes, the new file opens.
    m_conn.reset();
    *this = Open(path, mode, durability);
    return RepairOutcome::Salvaged;
}

void Database::BackupTo(const QString &destination)
{
    DaoConnection &c = conn();
    // Copies the live database with the engine's backup API in one step (-1: every page) into a
    // temporary sibling. It is then renamed over destination, replacing any file there, with the
    // source file's permissions.
    requireFolderOf(destination);
    const QString target = QFileInfo(destination).absoluteFilePath();
    const QString temporary = siblingTemporary(target, "backup");
    try {
        {
            sqlite3 *to = nullptr;
            const auto closeTo = qScopeGuard([&to] { sqlite3_close_v2(to); });
            int rc = sqlite3_open_v2(temporary.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            if (rc != SQLITE_OK)
                failSqlite(to, rc);
            sqlite3_backup *backup = sqlite3_backup_init(to, "main", c.db, "main");
            // A failed init leaves its error on the destination handle, not on the source.
            if (!backup)
                failSqlite(to, sqlite3_errcode(to));
            rc = sqlite3_backup_step(backup, -1);
            // The backup is finished before either result is checked, so it is released whatever
            // happened.
            const int finished = sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                fail(errorNumber(rc, QString::fromUtf8(sqlite3_errstr(rc))), QString::fromUtf8(sqlite3_errstr(rc)));
            if (finished != SQLITE_OK)
                failSqlite(to, finished);
        }
        replaceByRename(temporary, target, c.path);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

void Database::CompactReplacing(const QString &source, const QString &destination)
{
    // Unlike CompactDatabase, this may replace an existing destination, but only after the copy
    // passes an integrity check and each table's row count equals the source's.
    requireFolderOf(destination);
    const QString target = QFileInfo(destination).absoluteFilePath();
    Database from = Open(source, Mode::Shared);
    const QString temporary = siblingTemporary(target, "compact");
    try {
        {
            StatementUse q(from.conn(), from.conn().prepare(QStringLiteral("VACUUM INTO ?")));
            q.bind({FieldValue(temporary)});
            q.step();
        }
        {
            // The copy is opened Exclusive only to be verified, and its connection closes at the
            // end of this block, before the rename.
            Database copy = Open(temporary, Mode::Exclusive);
            const QStringList problems = copy.IntegrityCheck();
            if (!problems.isEmpty())
                fail(DaoErr::Corrupt, problems.first());
            for (const QString &table : from.tableNames()) {
                const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table));
                if (!(copy.Scalar(count) == from.Scalar(count)))
                    fail(DaoErr::Corrupt, QStringLiteral("rows of %1 missing from the compacted copy").arg(table));
            }
        }
        // The copy takes the permissions of the file it replaces, or the source's when there is
        // none.
        replaceByRename(temporary, target, QFileInfo::exists(target) ? target : source);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

int Database::RemoveLeftTemporaries(const QString &path, const QStringList &purposes)
{
    // Removes the files beside path named with path's file name, ".~", one of purposes and a
    // 12-digit tag. An optional ".~new" tag follows for a file Create built for a salvage, and an
    // optional journal suffix. For est.barx and salvage,
    // "est.barx.~salvage-0123456789ab.~new-ba9876543210-journal" matches. With no purposes, only
    // an empty purpose matches.
    const QFileInfo target(path);
    QStringList escaped;
    for (const QString &purpose : purposes)
        escaped << QRegularExpression::escape(purpose);
    // A salvage is built by Create, under a new file of its own; the engine adds the journals.
    const QString tag = QStringLiteral("-[0-9a-f]{%1}").arg(TemporaryTagLength);
    const QRegularExpression left(QStringLiteral("^%1\\.~(%2)%3(\\.~new%3)?(-journal|-wal|-shm)?$")
                                      .arg(QRegularExpression::escape(target.fileName()), escaped.join(u'|'), tag));
    const QDir folder = target.dir();
    int removed = 0;
    // Symbolic links are not listed, and a file that cannot be removed is not counted.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        if (left.match(name).hasMatch() && QFile::remove(folder.filePath(name)))
            ++removed;
    return removed;
}

QString Database::path() const
{
    return m_conn ? m_conn->path : QString();
}

void Database::Close()
{
    // Drops this handle's share only. The connection closes when no Database, Recordset or bulk
    // object holds it any longer.
    m_conn.reset();
}

int Database::Execute(const QString &sql, const Params &params)
{
    // Every row is stepped through, so a SELECT runs to its end and returns 0. A writing statement
    // bumps dataStamp. One starting with CREATE, ALTER or DROP also drops the cached layouts. The
    // count returned is sqlite3_changes for a writing statement.
    DaoConnection &c = conn();
    const QString translated = translateJetSql(sql);
    StatementUse q(c, c.prepare(translated));
    q.bind(params);
    while (q.step()) {
    }
    const bool readOnly = sqlite3_stmt_readonly(q.get());
    if (!readOnly) {
        ++c.dataStamp;
        static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
        if (ddl.match(translated).hasMatch())
            c.schemaChanged();
    }
    return readOnly ? 0 : sqlite3_changes(c.db);
}

FieldValue Database::Scalar(const QString &sql, const Params &params)
{
    DaoConnection &c = conn();
    StatementUse q(c, c.prepare(translateJetSql(sql)));
    q.bind(params);
    // The first column of the first row, read by storage class, or Null when there is no row; the
    // other rows are never stepped.
    return q.step() ? readAny(q.get(), 0) : FieldValue();
}

void Database::BeginTrans()
{
    DaoConnection &c = conn();
    if (c.txDepth == 0)
        c.exec("BEGIN");
    else
        c.exec(QStringLiteral("SAVEPOINT dao%1").arg(c.txDepth).toUtf8().constData());
    ++c.txDepth;
}

void Database::CommitTrans()
{
    DaoConnection &c = conn();
    if (c.txDepth == 0)
        fail(DaoErr::NoTransaction);
    if (c.txDepth == 1)
        c.exec("COMMIT");
    else
        c.exec(QStringLiteral("RELEASE dao%1").arg(c.txDepth - 1).toUtf8().constData());
    --c.txDepth;
}

void Database::Rollback()
{
    DaoConnection &c = conn();
    if (c.txDepth == 0)
        fail(DaoErr::NoTransaction);
    if (c.txDepth == 1)
        c.exec("ROLLBACK");
    else
        c.exec(QStringLiteral("ROLLBACK TO dao%1; RELEASE dao%1").arg(c.txDepth - 1).toUtf8().constData());
    --c.txDepth;
    // A rollback may have undone rows and layout changes, so the caches are dropped and every
    // cursor's row is fetched again.
    c.schemaChanged();
}

int Database::transactionDepth() const
{
    return conn().txDepth;
}

QStringList Database::tableNames() const
{
    DaoConnection &c = conn();
    // The engine's own sqlite_ tables are left out. The order is that of the tables' entries in
    // sqlite_master.
    StatementUse q(c, c.prepare(QStringLiteral(
                          "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid")));
    QStringList names;
    while (q.step())
        names << sqliteText(q.get(), 0);
    return names;
}

bool Database::hasTable(const QString &table) const
{
    return tableNames().contains(table, Qt::CaseInsensitive);
}

QList<FieldDef> Database::fields(const QString &table) const
{
    return conn().table(table)->fields;
}

void Database::CreateTable(const TableDef &table)
{
    if (hasTable(table.name))
        fail(DaoErr::TableExists, table.name);
    Execute(createTableSql(table));
}

void Database::AddField(const QString &table, const FieldDef &field)
{
    const auto info = conn().table(table);
    // The lookup ignores case, so adding "amount" to a table with "Amount" throws
    // FieldDefinedTwice.
    if (info->lookup.find(field.name) >= 0)
        fail(DaoErr::FieldDefinedTwice, field.name);
    // Execute sees ALTER and calls schemaChanged, so later calls read the new layout.
    Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(info->quoted, quoteIdentifier(field.name), declaredType(field)));
}

void Database::RenameField(const QString &table, const QString &from, const QString &to)
{
    const auto info = conn().table(table);
    const int index = info->lookup.find(from);
    if (index < 0)
        fail(DaoErr::ItemNotFound, from);
    if (info->lookup.find(to) >= 0)
        fail(DaoErr::FieldDefinedTwice, to);
    // The old name is written as the table spells it, from quotedFields, whatever case from used.
    Execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                .arg(info->quoted, info->quotedFields[index], quoteIdentifier(to)));
}

QStringList Database::IntegrityCheck(Check depth)
{
    DaoConnection &c = conn();
    // Surface runs the cheap checks of surfaceProblems; Quick and Full run the engine's checks.
    // Lines reading "ok" are dropped, so an empty list means no problem was found.
    if (depth == Check::Surface)
        return surfaceProblems();
    StatementUse q(c, c.prepare(depth == Check::Quick ? QStringLiteral("PRAGMA quick_check")
                                                      : QStringLiteral("PRAGMA integrity_check")));
    QStringList problems;
    while (q.step()) {
        const QString line = sqliteText(q.get(), 0);
        if (line != u"ok")
            problems << line;
    }
    return problems;
}

QStringList Database::surfaceProblems()
{
    // Reads only the header's page count and each table's first and last row. A file whose size is
    // not page_count × page_size is reported: 10 pages of 4096 bytes must be 40960 bytes. A
    // Corrupt error at either end of a table becomes a problem line; any other error propagates.
    DaoConnection &c = conn();
    QStringList problems;
    const auto pragma = [&](const char *name) {
        StatementUse q(c, c.prepare(QStringLiteral("PRAGMA %1").arg(QLatin1StringView(name))));
        return q.step() ? sqlite3_column_int64(q.get(), 0) : int64_t(0);
    };
    const int64_t pages = pragma("page_count");
    const int64_t pageSize = pragma("page_size");
    const qint64 size = QFileInfo(c.path).size();
    if (pages * pageSize != size)
        problems << QStringLiteral("the file holds %1 bytes where its header counts %2 pages of %3 bytes")
                        .arg(size)
                        .arg(pages)
                        .arg(pageSize);
    // Reading the first and the last row walks a table's tree from its root down both edges.
    for (const QString &table : tableNames()) {
        for (const char *order : {"ASC", "DESC"}) {
            try {
                StatementUse q(c, c.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid %2 LIMIT 1")
                                                .arg(quoteIdentifier(table), QLatin1StringView(order))));
                if (q.step()) {
                    for (int i = 0; i < sqlite3_column_count(q.get()); ++i)
                        sqlite3_column_bytes(q.get(), i);
                }
            } catch (const VbError &e) {
                if (e.number() != DaoErr::Corrupt)
                    throw;
                problems << QStringLiteral("%1: %2").arg(table, e.description());
            }
        }
    }
    return problems;
}

// --- Recordset -----------------------------------------------------------------------------------

namespace {

constexpr int BeforeFirst = -1;
constexpr int AfterLast = INT_MAX;

// The rows of a dynaset and of its clones: fixed at opening, new rows appended, deleted
// rows marked.
struct KeySet {
    // ids holds the row ids in the query's order at opening, followed by appended rows, and
    // deleted is parallel to it. live and places are rebuilt only when asked for after a change.
    std::vector<int64_t> ids;
    std::vector<uint8_t> deleted;
    int deletedCount = 0;

    int liveCount() const { return int(ids.size()) - deletedCount; }
    void append(int64_t id)
    {
        ids.push_back(id);
        deleted.push_back(0);
        // The id-to-place map is kept current only if it was built already; the list of live
        // places is rebuilt on its next use.
        if (placesValid)
            places.insert(id, int(ids.size()) - 1);
        liveValid = false;
    }
    void markDeleted(int pos)
    {
        if (!deleted[pos]) {
            deleted[pos] = 1;
            ++deletedCount;
            liveValid = false;
        }
    }
    // BeforeFirst (-1) and AfterLast (INT_MAX) fall outside the bounds, so they are never live.
    bool isLive(int pos) const { return pos >= 0 && pos < int(ids.size()) && !deleted[pos]; }
    // Place of the n-th live row (from 0).
    int placeOfLive(int n) const
    {
        // Without deletions, the n-th live row is at place n. Otherwise the sorted list of live
        // places is indexed: places 0 to 4 with 1 deleted give live {0, 2, 3, 4}, so live row 2 is
        // at place 3. n is not checked here.
        if (deletedCount == 0)
            return n;
        buildLive();
        return live[n];
    }
    // Number of live rows before the place.
    int liveBefore(int pos) const
    {
        if (deletedCount == 0)
            return pos;
        buildLive();
        // The count of live places below pos: in the example above, place 3 has 2 live rows before
        // it.
        return int(std::lower_bound(live.begin(), live.end(), pos) - live.begin());
    }
    int placeOf(int64_t id) const
    {
        // The map from id to place is built on first use; an id not in the set gives -1.
        if (!placesValid) {
            places.clear();
            places.reserve(qsizetype(ids.size()));
            for (int i = 0; i < int(ids.size()); ++i)
                places.insert(ids[i], i);
            placesValid = true;
        }
        return places.value(id, -1);
    }

private:
    void buildLive() const
    {
        if (liveValid)
            return;
        live.clear();
        for (int i = 0; i < int(ids.size()); ++i) {
            if (!deleted[i])
                live.push_back(i);
        }
        liveValid = true;
    }
    mutable std::vector<int> live;
    mutable bool liveValid = false;
    mutable QHash<int64_t, int> places;
    mutable bool placesValid = false;
};

} // namespace

struct RecordsetCursor {
    std::shared_ptr<DaoConnection> conn;
    std::shared_ptr<const TableInfo> table;
    QString keySql;
    Params params;
    // Shared with clones, so rows deleted or added through one cursor are seen by all. Requery
    // gives a cursor a new set of its own.
    std::shared_ptr<KeySet> keys;
    // BeforeFirst, a place in keys (which may be a deleted one), or AfterLast.
    int pos = BeforeFirst;
    // A set opened without rows stands at both ends until it first moves, also after rows
    // were added to it.
    bool openedEmpty = false;
    bool noMatch = false;
    int64_t lastModified = 0;

    Recordset::EditMode mode = Recordset::EditMode::None;
    int64_t editId = 0;
    // The row being edited or added; while adding, only the fields marked dirty hold values.
    std::vector<FieldValue> buffer;
    std::vector<uint8_t> dirty;
    // The statement of the previous store and the fields it wrote (bulk work repeats them).
    char lastKind = 0;
    uint32_t lastSchema = 0;
    std::vector<uint8_t> lastDirty;
    sqlite3_stmt *lastStatement = nullptr;
    sqlite3_stmt *storeStatement(char kind);

    // The current row as last read, valid while rowId and rowStamp match.
    mutable std::vector<FieldValue> row;
    mutable int64_t rowId = 0;
    // UINT64_MAX never equals the connection's stamp in practice, so the first read always
    // fetches.
    mutable uint64_t rowStamp = UINT64_MAX;

    void loadKeys();
    const std::vector<FieldValue> &currentRow() const;
    // The edit buffer stays allocated for the next AddNew or Edit (bulk work adds row after
    // row); outside an edit nothing reads it.
    void cancelEdit() { mode = Recordset::EditMode::None; }
    int firstLive() const { return nextLive(-1); }
    int lastLive() const { return previousLive(int(keys->ids.size())); }
    int nextLive(int from) const
    {
        for (int i = from + 1; i < int(keys->ids.size()); ++i) {
            if (!keys->deleted[i])
                return i;
        }
        return AfterLast;
    }
    int previousLive(int from) const
    {
        // std::min brings AfterLast down to the row count, so stepping back from past the end
        // reaches the last live row.
        for (int i = std::min(from, int(keys->ids.size())) - 1; i >= 0; --i) {
            if (!keys->deleted[i])
                return i;
        }
        return BeforeFirst;
    }
    bool onRow() const { return pos >= 0 && pos < int(keys->ids.size()); }
    void requireRow() const
    {
        if (!onRow())
            fail(DaoErr::NoCurrentRecord);
        // The row may have been deleted through this cursor or through a clone sharing the key
        // set.
        if (keys->deleted[pos])
            fail(DaoErr::RecordDeleted);
    }
    void storeEdit();
    void storeNew();
    // Puts a value of an existing field into the edit buffer (3020 outside Edit/AddNew).
    void setField(int index, const FieldValue &value)
    {
        if (mode == Recordset::EditMode::None)
            fail(DaoErr::UpdateWithoutEdit);
        storeCoerced(table->fields[index], value, buffer[size_t(index)]);
        dirty[size_t(index)] = 1;
    }
};

void RecordsetCursor::loadKeys()
{
    // Runs keySql and replaces the key set with a new one; clones keep the old set they shared.
    // The cursor stands on the first row, or at BeforeFirst with openedEmpty set when there are no
    // rows. Any edit is dropped.
    auto fresh = std::make_shared<KeySet>();
    StatementUse q(*conn, conn->prepare(keySql));
    q.bind(params);
    while (q.step())
        fresh->ids.push_back(sqlite3_column_int64(q.get(), 0));
    fresh->deleted.assign(fresh->ids.size(), 0);
    keys = std::move(fresh);
    pos = keys->ids.empty() ? BeforeFirst : 0;
    openedEmpty = keys->ids.empty();
    cancelEdit();
}

const std::vector<FieldValue> &RecordsetCursor::currentRow() const
{
    requireRow();
    const int64_t id = keys->ids[pos];
    // Served from the cache while the row id and dataStamp are unchanged. Any change on the
    // connection, through any cursor or statement, forces a fetch by row id.
    if (rowId == id && rowStamp == conn->dataStamp)
        return row;
    StatementUse q(*conn, conn->prepare(table->fetchKey, table->fetchSql), StatementUse::Bindings::Rebound);
    sqlite3_bind_int64(q.get(), 1, id);
    // The row is gone from the table, though the key set still lists it as live.
    if (!q.step())
        fail(DaoErr::RecordDeleted);
    // Columns beyond the known layout are ignored, and fields beyond the columns stay Null.
    const int columns = std::min<int>(sqlite3_column_count(q.get()), int(table->fields.size()));
    row.assign(table->fields.size(), FieldValue());
    for (int i = 0; i < columns; ++i)
        row[i] = readColumn(q.get(), i, table->fields[i].type);
    rowId = id;
    rowStamp = conn->dataStamp;
    return row;
}

namespace {
QByteArray statementKey(char kind, uint32_t schemaVersion, const TableInfo &t, const std::vector<uint8_t> &dirty)
{
    // Kind, schema version, table name, a zero byte, then one byte per field's dirty flag. An
    // update of fields 0 and 2 at version 3 of table Items is 'U', "3", "Items", 0, 1, 0, 1.
    // Statements of an older version can no longer be reached by key, though they stay cached
    // until the connection closes.
    QByteArray key;
    key.reserve(qsizetype(dirty.size()) + t.name.size() + 16);
    key += kind;
    key += QByteArray::number(schemaVersion);
    key += t.nameUtf8;
    key += '\0';
    key.append(reinterpret_cast<const char *>(dirty.data()), qsizetype(dirty.size()));
    return key;
}
} // namespace

sqlite3_stmt *RecordsetCursor::storeStatement(char kind)
{
    // A store repeating the previous one's kind, layout and fields skips building the key and
    // searching the cache.
    if (lastStatement && lastKind == kind && lastSchema == conn->schemaVersion && lastDirty == dirty)
        return lastStatement;
    const QByteArray key = statementKey(kind, conn->schemaVersion, *table, dirty);
    sqlite3_stmt *s = conn->statements.value(key);
    if (!s) {
        QStringList names, marks, sets;
        // Fields are listed in layout order, the order in which storeEdit and storeNew bind the
        // buffer.
        for (size_t i = 0; i < dirty.size(); ++i) {
            if (dirty[i]) {
                names << table->quotedFields[int(i)];
                marks << QStringLiteral("?");
                sets << table->quotedFields[int(i)] + QStringLiteral(" = ?");
            }
        }
        QString sql;
        if (kind == 'U')
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table->quoted, sets.join(u','));
        else if (names.isEmpty())
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table->quoted);
        else
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table->quoted, names.join(u','), marks.join(u','));
        s = conn->prepare(key, sql);
    }
    lastKind = kind;
    lastSchema = conn->schemaVersion;
    lastDirty = dirty;
    lastStatement = s;
    return s;
}

void RecordsetCursor::storeEdit()
{
    // Nothing changed: nothing is written, and LastModified stays as it was.
    if (std::find(dirty.begin(), dirty.end(), 1) == dirty.end())
        return;
    sqlite3_stmt *s = storeStatement('U');
    StatementUse q(*conn, s, StatementUse::Bindings::Rebound);
    int n = 0;
    for (size_t i = 0; i < dirty.size(); ++i) {
        if (dirty[i])
            bindValue(s, ++n, buffer[i]);
    }
    // The row id is the last parameter, after one value per changed field.
    sqlite3_bind_int64(s, n + 1, editId);
    q.step();
    // No row changed: the row was deleted after Edit, through another cursor or a statement.
    if (sqlite3_changes(conn->db) == 0)
        fail(DaoErr::RecordDeleted);
    lastModified = editId;
}

void RecordsetCursor::storeNew()
{
    sqlite3_stmt *s = storeStatement('I');
    StatementUse q(*conn, s, StatementUse::Bindings::Rebound);
    int n = 0;
    for (size_t i = 0; i < dirty.size(); ++i) {
        if (dirty[i])
            bindValue(s, ++n, buffer[i]);
    }
    q.step();
    lastModified = sqlite3_last_insert_rowid(conn->db);
    // The new row goes to the end of this key set and of its clones, whatever order the query had.
    keys->append(lastModified);
}

namespace {

// "SELECT * FROM <table> <tail>" of a record set, split; the tail orders rows that sort alike
// in the order in which they were stored.
struct SelectAll {
    QString table;
    QString tail;
};

SelectAll parseSelectAll(const QString &sql)
{
    // Accepts only SELECT * FROM followed by one table name, quoted or plain. The rest (WHERE,
    // ORDER BY …) is the tail. Keyword searches run on the masked tail, so words inside literals
    // do not count.
    const QString translated = translateJetSql(sql);
    static const QRegularExpression selectAll(
        QStringLiteral("^SELECT\\s+\\*\\s+FROM\\s+(\"(?:[^\"]|\"\")+\"|[A-Za-z_][A-Za-z0-9_]*)(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = selectAll.match(translated);
    if (!m.hasMatch())
        fail(DaoErr::InvalidArgument, QStringLiteral("a record set needs SELECT * FROM <table>: ") + sql);
    SelectAll parts{m.captured(1), m.captured(2)};
    if (parts.table.startsWith(u'"'))
        parts.table = parts.table.mid(1, parts.table.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    const QString masked = maskQuoted(parts.tail);
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression limit(QStringLiteral("\\bLIMIT\\b"), QRegularExpression::CaseInsensitiveOption);
    // "WHERE K = ? ORDER BY Code" becomes "… ORDER BY Code, rowid", so rows with equal keys keep
    // their stored order. This assumes ORDER BY closes the tail, which a LIMIT after it would
    // break, hence that exception.
    if (orderBy.match(masked).hasMatch() && !limit.match(masked).hasMatch())
        parts.tail += QStringLiteral(", rowid");
    return parts;
}

} // namespace

Recordset Database::OpenRecordset(const QString &sql, const Params &params)
{
    DaoConnection &c = conn();
    const SelectAll select = parseSelectAll(sql);
    auto cursor = std::make_shared<RecordsetCursor>();
    // The cursor shares the connection, so the set keeps working after the Database it came from
    // is closed.
    cursor->conn = m_conn;
    cursor->table = c.table(select.table);
    cursor->params = params;
    cursor->keySql = QStringLiteral("SELECT rowid FROM %1 %2").arg(cursor->table->quoted, select.tail);
    cursor->loadKeys();
    Recordset rs;
    rs.d = std::move(cursor);
    return rs;
}

void Database::ForEachResult(const QString &sql, const Params &params,
                             const std::function<bool(const std::vector<FieldValue> &)> &visit)
{
    DaoConnection &c = conn();
    // Takes any query and reads values by storage class. The row vector is overwritten for each
    // row, so visit must copy what it keeps; returning false stops the walk. The statement is
    // uncached, so visit may use the connection meanwhile.
    const auto statement = prepareOwnStatement(c.db, translateJetSql(sql).toUtf8(), params);
    sqlite3_stmt *s = statement.get();
    std::vector<FieldValue> row(size_t(sqlite3_column_count(s)));
    for (;;) {
        const int step = sqlite3_step(s);
        if (step == SQLITE_DONE)
            return;
        if (step != SQLITE_ROW)
            failSqlite(c.db, step);
        for (int i = 0; i < int(row.size()); ++i)
            row[size_t(i)] = readAny(s, i);
        if (!visit(row))
            return;
    }
}

void Database::ForEachRow(const QString &sql, const Params &params,
                          const std::function<void(const std::vector<FieldValue> &)> &visit)
{
    DaoConnection &c = conn();
    const SelectAll select = parseSelectAll(sql);
    const std::shared_ptr<const TableInfo> table = c.table(select.table);
    // Like ForEachResult, but the values are typed by the table's fields, and every row is
    // visited.
    const QByteArray text = QStringLiteral("SELECT * FROM %1 %2").arg(table->quoted, select.tail).toUtf8();
    const auto statement = prepareOwnStatement(c.db, text, params);
    sqlite3_stmt *s = statement.get();
    const int columns = std::min<int>(sqlite3_column_count(s), int(table->fields.size()));
    std::vector<FieldValue> row(table->fields.size());
    for (;;) {
        const int step = sqlite3_step(s);
        if (step == SQLITE_DONE)
            return;
        if (step != SQLITE_ROW)
            failSqlite(c.db, step);
        for (int i = 0; i < columns; ++i)
            row[i] = readColumn(s, i, table->fields[i].type);
        visit(row);
    }
}

RecordsetCursor &Recordset::cur() const
{
    if (!d)
        fail(DaoErr::ObjectNotSet);
    return *d;
}

void Recordset::Close()
{
    d.reset();
}

Recordset Recordset::Clone() const
{
    // The clone shares the connection, the layout and the key set. It has its own position, edit
    // buffer, NoMatch and row cache.
    auto copy = std::make_shared<RecordsetCursor>();
    const RecordsetCursor &c = cur();
    copy->conn = c.conn;
    copy->table = c.table;
    copy->keySql = c.keySql;
    copy->params = c.params;
    copy->keys = c.keys;
    copy->pos = BeforeFirst;   // a clone has no current row until it moves
    Recordset rs;
    rs.d = std::move(copy);
    return rs;
}

void Recordset::Requery()
{
    cur().loadKeys();
    d->noMatch = false;
}

Database Recordset::database() const
{
    return Database(cur().conn);
}

QString Recordset::tableName() const
{
    return cur().table->name;
}

uint64_t Recordset::changeStamp() const
{
    return cur().conn->dataStamp;
}

bool Recordset::Bof() const
{
    const RecordsetCursor &c = cur();
    // True before the first row, and whenever no live row is left.
    return c.pos == BeforeFirst || c.keys->liveCount() == 0;
}

bool Recordset::Eof() const
{
    const RecordsetCursor &c = cur();
    // A set opened empty reports EOF while it stands at BeforeFirst, so it is at both ends even
    // after AddNew added rows.
    return c.pos == AfterLast || c.keys->liveCount() == 0 || (c.pos == BeforeFirst && c.openedEmpty);
}

int Recordset::RecordCount() const
{
    return cur().keys->liveCount();
}

int Recordset::AbsolutePosition() const
{
    const RecordsetCursor &c = cur();
    // -1 when the cursor is not on a live row: at either end or on a deleted place.
    if (!c.keys->isLive(c.pos))
        return -1;
    return c.keys->liveBefore(c.pos);
}

void Recordset::setAbsolutePosition(int position)
{
    RecordsetCursor &c = cur();
    // position counts live rows from 0 and must name one of them.
    if (position < 0 || position >= c.keys->liveCount())
        fail(DaoErr::InvalidArgument, QStringLiteral("position %1").arg(position));
    c.cancelEdit();
    c.pos = c.keys->placeOfLive(position);
    c.openedEmpty = false;
}

int64_t Recordset::Bookmark() const
{
    const RecordsetCursor &c = cur();
    c.requireRow();
    return c.keys->ids[c.pos];
}

void Recordset::setBookmark(int64_t bookmark)
{
    RecordsetCursor &c = cur();
    // The bookmark is the row id; an id this key set never held is InvalidBookmark, and a deleted
    // one RecordDeleted.
    const int place = c.keys->placeOf(bookmark);
    if (place < 0)
        fail(DaoErr::InvalidBookmark);
    if (c.keys->deleted[place])
        fail(DaoErr::RecordDeleted);
    c.cancelEdit();
    c.pos = place;
    c.openedEmpty = false;
}

int64_t Recordset::LastModified() const
{
    return cur().lastModified;
}

void Recordset::MoveFirst()
{
    RecordsetCursor &c = cur();
    c.cancelEdit();
    // No live row throws NoCurrentRecord, with the position left unchanged.
    if (c.keys->liveCount() == 0)
        fail(DaoErr::NoCurrentRecord);
    c.pos = c.firstLive();
    c.openedEmpty = false;
}

void Recordset::MoveLast()
{
    RecordsetCursor &c = cur();
    c.cancelEdit();
    if (c.keys->liveCount() == 0)
        fail(DaoErr::NoCurrentRecord);
    c.pos = c.lastLive();
    c.openedEmpty = false;
}

void Recordset::MoveNext()
{
    Move(1);
}

void Recordset::MovePrevious()
{
    Move(-1);
}

void Recordset::Move(int rows)
{
    RecordsetCursor &c = cur();
    c.cancelEdit();
    // Moving forward at EOF or back at BOF throws NoCurrentRecord, as does Move(0) when the cursor
    // is not on a row. Otherwise the steps cross live rows only and stop at AfterLast or
    // BeforeFirst without error: with five rows and the cursor at place 3, Move(5) ends at
    // AfterLast.
    if ((rows > 0 && Eof()) || (rows < 0 && Bof()) || (rows == 0 && !c.onRow()))
        fail(DaoErr::NoCurrentRecord);
    for (; rows > 0 && c.pos != AfterLast; --rows)
        c.pos = c.nextLive(c.pos);
    for (; rows < 0 && c.pos != BeforeFirst; ++rows)
        c.pos = c.previousLive(c.pos == AfterLast ? int(c.keys->ids.size()) : c.pos);
}

namespace {
// Runs the criterion on the row the cursor stands on; a Null met on the way means "no".
bool meets(const Recordset &rs, const Recordset::Criterion &criterion)
{
    try {
        return criterion(rs);
    } catch (const VbError &e) {
        // A row deleted while it is being examined also counts as not matching.
        if (e.number() == DaoErr::InvalidUseOfNull || e.number() == DaoErr::RecordDeleted)
            return false;
        throw;
    }
}

enum class Direction { Forward, Backward };

// Walks the live rows from `from` until the criterion holds there; when no row does, the
// cursor stays where it stood and NoMatch is set.
void seekMatch(const Recordset &rs, RecordsetCursor &c, const Recordset::Criterion &criterion, int from,
               Direction direction)
{
    // The cursor stands on each candidate in turn, so the criterion reads that row through rs. If
    // none matches, the cursor returns to start.
    const int start = c.pos;
    const bool forward = direction == Direction::Forward;
    const int end = forward ? AfterLast : BeforeFirst;
    for (c.pos = from; c.pos != end; c.pos = forward ? c.nextLive(c.pos) : c.previousLive(c.pos)) {
        if (meets(rs, criterion)) {
            c.noMatch = false;
            c.openedEmpty = false;
            return;
        }
    }
    c.pos = start;
    c.noMatch = true;
}
} // namespace

void Recordset::FindFirst(const Criterion &criterion)
{
    RecordsetCursor &c = cur();
    c.cancelEdit();
    seekMatch(*this, c, criterion, c.firstLive(), Direction::Forward);
}

void Recordset::FindNext(const Criterion &criterion)
{
    RecordsetCursor &c = cur();
    const int start = c.pos;
    c.cancelEdit();
    // From AfterLast there is nothing further: NoMatch is set and the cursor stays. From
    // BeforeFirst, nextLive starts at the first row.
    if (start == AfterLast) {
        c.noMatch = true;
        return;
    }
    seekMatch(*this, c, criterion, c.nextLive(start), Direction::Forward);
}

void Recordset::FindLast(const Criterion &criterion)
{
    RecordsetCursor &c = cur();
    c.cancelEdit();
    seekMatch(*this, c, criterion, c.lastLive(), Direction::Backward);
}

void Recordset::FindPrevious(const Criterion &criterion)
{
    RecordsetCursor &c = cur();
    const int start = c.pos;
    c.cancelEdit();
    if (start == BeforeFirst) {
        c.noMatch = true;
        return;
    }
    // From AfterLast, the search starts at the last live row.
    seekMatch(*this, c, criterion, c.previousLive(start == AfterLast ? int(c.keys->ids.size()) : start),
              Direction::Backward);
}

bool Recordset::NoMatch() const
{
    return cur().noMatch;
}

int Recordset::fieldCount() const
{
    return int(cur().table->fields.size());
}

FieldDef Recordset::fieldDef(int index) const
{
    const auto &fields = cur().table->fields;
    if (index < 0 || index >= fields.size())
        fail(DaoErr::ItemNotFound, QString::number(index));
    return fields[index];
}

const QList<FieldDef> &Recordset::fieldDefs() const
{
    return cur().table->fields;
}

int Recordset::fieldIndex(QAnyStringView name) const
{
    return cur().table->lookup.find(name);
}

FieldValue Recordset::field(QAnyStringView name) const
{
    // An unknown name throws ItemNotFound, naming the text that was given.
    const int index = fieldIndex(name);
    if (index < 0)
        fail(DaoErr::ItemNotFound, name.toString());
    return field(index);
}

FieldValue Recordset::field(int index) const
{
    const RecordsetCursor &c = cur();
    if (index < 0 || index >= int(c.table->fields.size()))
        fail(DaoErr::ItemNotFound, QString::number(index));
    // During AddNew a field not set reads Null, whatever the reused buffer holds. During Edit the
    // buffer holds the row as it was at Edit plus the changes. Outside an edit, the current row is
    // fetched if stale.
    if (c.mode == EditMode::Add && !c.dirty[size_t(index)])
        return FieldValue();
    if (c.mode != EditMode::None)
        return c.buffer[index];
    return c.currentRow()[index];
}

void Recordset::setField(QAnyStringView name, const FieldValue &value)
{
    RecordsetCursor &c = cur();
    const int index = c.table->lookup.find(name);
    if (index < 0)
        fail(DaoErr::ItemNotFound, name.toString());
    c.setField(index, value);
}

void Recordset::setField(int index, const FieldValue &value)
{
    RecordsetCursor &c = cur();
    // The mode is checked before the index, so outside an edit a bad index gives
    // UpdateWithoutEdit.
    if (c.mode == EditMode::None)
        fail(DaoErr::UpdateWithoutEdit);
    if (index < 0 || index >= int(c.table->fields.size()))
        fail(DaoErr::ItemNotFound, QString::number(index));
    c.setField(index, value);
}

Recordset::EditMode Recordset::editMode() const
{
    return cur().mode;
}

void Recordset::Edit()
{
    RecordsetCursor &c = cur();
    // currentRow throws for no current row or a deleted one before anything changes. A second Edit
    // discards the changes of the first.
    c.buffer = c.currentRow();
    c.dirty.assign(c.buffer.size(), 0);
    c.editId = c.keys->ids[c.pos];
    c.mode = EditMode::Edit;
}

void Recordset::AddNew()
{
    RecordsetCursor &c = cur();
    // A new row holds Null wherever no value was set: the buffer keeps whatever it held, as
    // only the fields set are read back or stored.
    const size_t fields = size_t(c.table->fields.size());
    // The cursor keeps its position, and no current row is needed.
    c.buffer.resize(fields);
    c.dirty.assign(fields, 0);
    c.mode = EditMode::Add;
}

void Recordset::Update()
{
    RecordsetCursor &c = cur();
    if (c.mode == EditMode::None)
        fail(DaoErr::UpdateWithoutEdit);
    // The mode ends only after a store that succeeded. A store that throws leaves the edit open
    // for CancelUpdate or another Update.
    if (c.mode == EditMode::Edit)
        c.storeEdit();
    else
        c.storeNew();
    // Bumped after either store, so every cursor on the connection fetches its row again.
    ++c.conn->dataStamp;
    c.cancelEdit();
}

void Recordset::CancelUpdate()
{
    RecordsetCursor &c = cur();
    if (c.mode == EditMode::None)
        fail(DaoErr::UpdateWithoutEdit);
    c.cancelEdit();
}

void Recordset::Delete()
{
    RecordsetCursor &c = cur();
    // The row is deleted by its id, and its place is marked in the shared key set. The cursor
    // stays on that place, where reads throw RecordDeleted until it moves.
    c.requireRow();
    c.cancelEdit();
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(c.table->quoted);
    StatementUse q(*c.conn, c.conn->prepare(sql));
    q.bind({FieldValue(c.keys->ids[c.pos])});
    q.step();
    ++c.conn->dataStamp;
    c.keys->markDeleted(c.pos);
}

// --- bulk passes -------------------------------------------------------------------------------

struct TableInserterState {
    std::shared_ptr<DaoConnection> conn;
    std::shared_ptr<const TableInfo> table;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> insert{nullptr, &sqlite3_finalize};
    // The UTF-8 bytes of each text bound, kept until the field is set again.
    std::vector<QByteArray> texts;
    // Stateless: each conversion starts fresh, so setText calls do not depend on one another.
    QStringEncoder toUtf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};

    const FieldDef &field(int index) const
    {
        if (index < 0 || index >= int(table->fields.size()))
            fail(DaoErr::ItemNotFound, QString::number(index));
        return table->fields[index];
    }
    // A value the fast paths do not take goes the record set's way.
    void bindCoerced(int index, const FieldValue &value) { bindValue(insert.get(), index + 1, coerce(field(index), value)); }
};

TableInserter::TableInserter(const Database &db, const QString &table) : d(std::make_unique<TableInserterState>())
{
    DaoConnection &c = db.conn();
    d->conn = db.m_conn;
    d->table = c.table(table);
    // One INSERT naming every field in layout order, prepared outside the connection's cache and
    // owned by this object; parameter i + 1 is field i. Reset keeps the bindings, so a field not
    // set again repeats its last value, and it is Null before its first set.
    QStringList marks;
    for (qsizetype i = 0; i < d->table->fields.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(d->table->quoted, d->table->quotedFields.join(u','), marks.join(u','));
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    const int rc = sqlite3_prepare_v2(c.db, text.constData(), int(text.size()), &raw, nullptr);
    d->insert.reset(raw);
    if (rc != SQLITE_OK)
        failSqlite(c.db, rc);
    d->texts.resize(std::size_t(d->table->fields.size()));
}

TableInserter::~TableInserter() = default;

void TableInserter::setNull(int field)
{
    // Called for its index check, which throws ItemNotFound before anything is bound.
    d->field(field);
    sqlite3_bind_null(d->insert.get(), field + 1);
}

void TableInserter::setValue(int field, const FieldValue &value)
{
    d->bindCoerced(field, value);
}

void TableInserter::setInteger(int field, int64_t value)
{
    // Only Integer and Long take the fast path with a range check. Other field types go through
    // coerce: Byte, Boolean, Currency, text and the rest.
    switch (d->field(field).type) {
    case FieldType::Integer: value = checkedRange(value, -32768, 32767); break;
    case FieldType::Long: value = checkedRange(value, INT_MIN, INT_MAX); break;
    default: d->bindCoerced(field, FieldValue(value)); return;
    }
    sqlite3_bind_int64(d->insert.get(), field + 1, value);
}

void TableInserter::setCurrency(int field, Currency value)
{
    if (d->field(field).type != FieldType::Currency) {
        d->bindCoerced(field, FieldValue(value));
        return;
    }
    // The raw count is bound, as bindValue does for Currency.
    sqlite3_bind_int64(d->insert.get(), field + 1, value.raw());
}

void TableInserter::setText(int field, QStringView value)
{
    const FieldDef &f = d->field(field);
    if (f.type != FieldType::Text && f.type != FieldType::Memo) {
        d->bindCoerced(field, FieldValue(value.toString()));
        return;
    }
    // A text of no more UTF-16 units than the field's size has no more characters either.
    if (f.type == FieldType::Text && value.size() > f.textCapacity() && characterCount(value.toString()) > f.textCapacity())
        fail(DaoErr::FieldTooLong, QStringLiteral("%1: %2 > %3").arg(f.name).arg(value.size()).arg(f.textCapacity()));
    QByteArray &utf8 = d->texts[std::size_t(field)];
    // One UTF-16 unit gives at most three UTF-8 bytes, and a surrogate pair's four bytes cover two
    // units, so the buffer is large enough. SQLITE_STATIC is sound because the bytes stay in texts
    // until this field is set again.
    utf8.resize(value.size() * 3);
    char *end = d->toUtf8.appendToBuffer(utf8.data(), value);
    utf8.truncate(end - utf8.constData());
    sqlite3_bind_text(d->insert.get(), field + 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

void TableInserter::setUtf8(int field, QByteArrayView utf8)
{
    const FieldDef &f = d->field(field);
    // A text of no more bytes than the field's size has no more characters either.
    if (f.type == FieldType::Memo || (f.type == FieldType::Text && utf8.size() <= f.textCapacity())) {
        // The field's buffer only grows: its bytes are bound with their count.
        QByteArray &bound = d->texts[std::size_t(field)];
        if (bound.size() < utf8.size())
            bound.resize(utf8.size());
        std::copy_n(utf8.data(), utf8.size(), bound.data());
        sqlite3_bind_text(d->insert.get(), field + 1, bound.constData(), int(utf8.size()), SQLITE_STATIC);
        return;
    }
    // A text field over its capacity in bytes is decoded, then counted in characters by setText; a
    // field of another type goes on to coerce.
    setText(field, QString::fromUtf8(utf8));
}

void TableInserter::Insert()
{
    sqlite3_stmt *s = d->insert.get();
    const int rc = sqlite3_step(s);
    // The reset comes before the result is checked, so a failed insert leaves the statement ready,
    // with its bindings kept.
    sqlite3_reset(s);
    if (rc != SQLITE_DONE)
        failSqlite(d->conn->db, rc);
    // The row cache of every cursor on the connection is invalidated, since the table changed.
    ++d->conn->dataStamp;
}

struct TableScanState {
    std::shared_ptr<DaoConnection> conn;
    std::shared_ptr<const TableInfo> table;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> select{nullptr, &sqlite3_finalize};
    int columns = 0;
    mutable QStringDecoder fromUtf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};

    sqlite3_value *value(int field) const;
};

TableScan::TableScan(const Database &db, const QString &sql, const Params &params)
    : d(std::make_unique<TableScanState>())
{
    // The query is limited to SELECT * FROM one table, and it runs on a statement of its own. Only
    // columns the layout knows are readable.
    DaoConnection &c = db.conn();
    const SelectAll select = parseSelectAll(sql);
    d->conn = db.m_conn;
    d->table = c.table(select.table);
    const QByteArray text = QStringLiteral("SELECT * FROM %1 %2").arg(d->table->quoted, select.tail).toUtf8();
    d->select = prepareOwnStatement(c.db, text, params);
    d->columns = std::min<int>(sqlite3_column_count(d->select.get()), int(d->table->fields.size()));
}

TableScan::~TableScan() = default;

bool TableScan::Next()
{
    // Each true result makes the next row's values readable until the following call.
    const int step = sqlite3_step(d->select.get());
    if (step == SQLITE_ROW)
        return true;
    if (step != SQLITE_DONE)
        failSqlite(d->conn->db, step);
    return false;
}

// One call of the engine per field read: its value, whose kind and contents are then read
// without the engine's per-call locking (the engine allows that only to a connection that one
// thread uses, as every connection here is).
sqlite3_value *TableScanState::value(int field) const
{
    // A field outside the known columns throws ItemNotFound.
    if (field < 0 || field >= columns)
        fail(DaoErr::ItemNotFound, QString::number(field));
    return sqlite3_column_value(select.get(), field);
}

bool TableScan::isNull(int field) const
{
    return sqlite3_value_type(d->value(field)) == SQLITE_NULL;
}

int64_t TableScan::integer(int field) const
{
    sqlite3_value *v = d->value(field);
    switch (sqlite3_value_type(v)) {
    // A Null reads as 0 instead of throwing. A real rounds half to even, and a text goes through
    // the engine's conversion to a real first.
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER: return sqlite3_value_int64(v);
    default: return roundHalfEven(sqlite3_value_double(v));
    }
}

Currency TableScan::currency(int field) const
{
    sqlite3_value *v = d->value(field);
    switch (sqlite3_value_type(v)) {
    // A Null reads as zero, and an integer as the raw count of ten-thousandths.
    case SQLITE_NULL: return Currency();
    case SQLITE_INTEGER: return Currency::fromRaw(sqlite3_value_int64(v));
    default: return Currency::fromDouble(sqlite3_value_double(v));
    }
}

void TableScan::text(int field, QString &into) const
{
    sqlite3_value *v = d->value(field);
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_value_text(v));
    // A Null gives an empty text. into keeps its storage between rows, so a scan reusing one
    // QString seldom allocates.
    const int bytes = utf8 ? sqlite3_value_bytes(v) : 0;
    // Every UTF-8 byte makes at most one UTF-16 unit.
    into.resize(bytes);
    QChar *end = d->fromUtf8.appendToBuffer(into.data(), QByteArrayView(utf8, bytes));
    into.truncate(end - into.constData());
}

QByteArrayView TableScan::utf8(int field) const
{
    sqlite3_value *v = d->value(field);
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    // The view points into the engine's memory for the current row, so it is valid only until
    // Next. A Null gives an empty view.
    return text ? QByteArrayView(text, sqlite3_value_bytes(v)) : QByteArrayView("", 0);
}
