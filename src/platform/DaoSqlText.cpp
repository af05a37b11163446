// The program's SQL text as the engine reads it.
#include "platform/DaoInternal.h"

using namespace dao_detail;

// --- SQL text ----------------------------------------------------------------------------------

namespace dao_detail {

void appendQuotedIdentifier(QString &to, QStringView name)
{
    to += u'"';
    for (const QChar c : name) {
        if (c == u'"')
            to += u'"';
        to += c;
    }
    to += u'"';
}

QString quoteIdentifier(QStringView name)
{
    QString quoted;
    quoted.reserve(name.size() + 2);
    appendQuotedIdentifier(quoted, name);
    return quoted;
}

// The translated text with every literal and quoted name blanked, for keyword searches.
QString maskQuoted(const QString &sql)
{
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

} // namespace dao_detail

namespace {
// The characters translateJetSql rewrites or reads: literals, quoted names and the end.
bool needsTranslation(QChar c)
{
    return c == u'\'' || c == u'"' || c == u'[' || c == u';';
}
} // namespace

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
            body.replace(u'\'', QStringLiteral("''"));
            out += u'\'' + body + u'\'';
            i = j;
        } else if (c == u'[') {
            const qsizetype close = sql.indexOf(u']', i + 1);
            if (close < 0)
                fail(DaoErr::SyntaxError, QStringLiteral("unterminated [name]"));
            appendQuotedIdentifier(out, QStringView(sql).mid(i + 1, close - i - 1));
            i = close;
        } else if (c == u';') {
            for (qsizetype j = i + 1; j < n; ++j) {
                if (!sql[j].isSpace() && sql[j] != u';')
                    fail(DaoErr::TextAfterStatement);
            }
            break;
        } else {
            // Plain text up to the next character that needs a look: appended at once.
            qsizetype end = i + 1;
            while (end < n && !needsTranslation(sql[end]))
                ++end;
            out += QStringView(sql).mid(i, end - i);
            i = end - 1;
        }
    }
    return out.trimmed();
}
