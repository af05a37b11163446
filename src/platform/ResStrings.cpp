#include "ResStrings.h"

#include <QFile>
#include <QHash>

// The resources live in a static library; nothing else refers to them, so without this
// call the linker drops them and every lookup comes back empty. It must stand outside
// any namespace.
void InitProgramResources()
{
    static const bool done = [] { Q_INIT_RESOURCE(tamaro_resources); return true; }();
    (void)done;
}

namespace {
// One entry a line: the number, a TAB, the text. Lines starting with "#" and blank lines are
// comments. In the text, "\r", "\n", "\t" and "\\" stand for CR, LF, TAB and a backslash;
// a "\s" at either end keeps a blank that an editor would strip.
QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        switch (text[++i].unicode()) {
        case 'r': out += QLatin1Char('\r'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 's': out += QLatin1Char(' '); break;
        default: out += text[i]; break;
        }
    }
    return out;
}

const QHash<int, QString> &table()
{
    static const QHash<int, QString> entries = [] {
        QHash<int, QString> map;
        InitProgramResources();
        QFile file(QStringLiteral(":/strings.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return map;
        const QString all = QString::fromUtf8(file.readAll());
        for (QStringView line : QStringView(all).split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            bool ok = false;
            const int id = (tab < 0 ? line : line.left(tab)).toInt(&ok);
            if (ok)
                map.insert(id, tab < 0 ? QString() : unescape(line.mid(tab + 1)));
        }
        return map;
    }();
    return entries;
}
}

QString LoadResString(int id)
{
    return table().value(id);
}

bool HasResString(int id)
{
    return table().contains(id);
}
