// The LIKE of the program's queries, in C++ and as the engine's like() function.
#include "platform/DaoInternal.h"

using namespace dao_detail;

// --- LIKE with the wildcards of the program's queries ------------------------------------------

namespace {

// Tests one pattern element (not "*") at pattern[p] against ch; length receives its size.
bool matchElement(QStringView pattern, qsizetype p, QChar ch, qsizetype &length)
{
    const QChar pc = pattern[p];
    length = 1;
    if (pc == u'?')
        return true;
    if (pc == u'#')
        return ch >= u'0' && ch <= u'9';
    if (pc == u'[') {
        // A "[" with no later "]" falls through to the plain comparison below and so matches a
        // literal "[" in the value.
        const qsizetype close = pattern.indexOf(u']', p + 1);
        if (close > p) {
            // The length spans both brackets: "[a-c]" at p = 0 has close = 4, so length is 5.
            length = close - p + 1;
            qsizetype i = p + 1;
            const bool negate = i < close && pattern[i] == u'!';
            if (negate)
                ++i;
            const QChar f = folded(ch);
            bool inClass = false;
            for (; i < close; ++i) {
                const QChar lo = folded(pattern[i]);
                // A "-" forms a range only when another member follows it before "]"; in "[a-]"
                // the "-" is a plain member.
                if (i + 2 < close && pattern[i + 1] == u'-') {
                    inClass = inClass || (f >= lo && f <= folded(pattern[i + 2]));
                    i += 2;
                } else {
                    inClass = inClass || f == lo;
                }
            }
            return inClass != negate;
        }
    }
    return folded(pc) == folded(ch);
}

} // namespace

namespace dao_detail {

void sqlLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A Null argument, or a call with other than two arguments, gives Null rather than 0.
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto text = [](sqlite3_value *v) {
        // bytes16 is read after text16 and counts bytes, so halving it gives the number of UTF-16
        // units.
        const auto *data = static_cast<const QChar *>(sqlite3_value_text16(v));
        return QString(data, sqlite3_value_bytes16(v) / 2);
    };
    // "value LIKE pattern" reaches the function as like(pattern, value).
    sqlite3_result_int(ctx, jetLikeMatch(text(argv[1]), text(argv[0])) ? 1 : 0);
}

} // namespace dao_detail

bool jetLikeMatch(QStringView value, QStringView pattern)
{
    // starP marks the pattern just after the latest "*", and starV marks where that star's run
    // began. On a mismatch the star takes one more value character, and matching resumes at starP.
    // For example, "a*c" against "abc": "b" fails against "c", so starV becomes 2 and "c" then
    // matches.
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
    // Trailing stars match nothing, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

QString jetLikeEscape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Each wildcard is wrapped in brackets so it matches only itself: "50#" becomes "50[#]".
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

