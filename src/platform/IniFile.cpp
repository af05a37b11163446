#include "IniFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {
bool isAsciiLetterOrNumber(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendHexUpper(QByteArray &out, uint value, int digits)
{
    static const char hex[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xF];
}

// Escapes of the value text: the letter after "\" for each control character that has one.
struct CharEscape {
    char letter;
    char16_t character;
};
constexpr CharEscape ValueEscapes[] = {{'a', u'\a'}, {'b', u'\b'}, {'f', u'\f'}, {'n', u'\n'}, {'r', u'\r'},
                                       {'t', u'\t'}, {'v', u'\v'}, {'"', u'"'},  {'\\', u'\\'}};
// Read also: escapes that the writer never produces but a hand-edited file may hold.
constexpr CharEscape ExtraReadEscapes[] = {{'?', u'?'}, {'\'', u'\''}};

std::optional<char16_t> escapedCharacter(char letter)
{
    for (const CharEscape &escape : ValueEscapes)
        if (letter == escape.letter)
            return escape.character;
    for (const CharEscape &escape : ExtraReadEscapes)
        if (letter == escape.letter)
            return escape.character;
    return std::nullopt;
}

// --- reading the lines -------------------------------------------------------------------

struct Line {
    QByteArrayView text;   // without leading blanks and the line end
    qsizetype equals = -1; // position of the first "=" outside quotes, within text
};

bool isLineSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The next logical line from pos: a line end inside quotes or after "\" continues it, a ";"
// outside quotes ends it, and a line starting with ";" is a comment.
bool readLine(QByteArrayView data, qsizetype &pos, Line &line)
{
    const qsizetype size = data.size();
    while (true) {
        while (pos < size && isLineSpace(data[pos]))
            ++pos;
        if (pos >= size)
            return false;
        if (data[pos] != ';')
            break;
        while (pos < size && data[pos] != '\n' && data[pos] != '\r')
            ++pos;
    }
    const qsizetype start = pos;
    bool inQuotes = false;
    line.equals = -1;
    while (pos < size) {
        const char c = data[pos];
        if ((c == '\n' || c == '\r' || c == ';') && !inQuotes)
            break;
        ++pos;
        if (c == '=' && !inQuotes && line.equals < 0)
            line.equals = pos - 1 - start;
        else if (c == '"')
            inQuotes = !inQuotes;
        else if (c == '\\' && pos < size)
            pos += (pos + 1 < size && ((data[pos] == '\n' && data[pos + 1] == '\r') || (data[pos] == '\r' && data[pos + 1] == '\n'))) ? 2 : 1;
    }
    line.text = data.sliced(start, pos - start);
    return true;
}

QByteArrayView trimmedBlanks(QByteArrayView text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t'))
        ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t'))
        --last;
    return text.sliced(first, last - first);
}

// The section of a "[name]" line: "General" is the keys outside any section, "%General"
// the section that is really called so.
QString sectionNameOf(QByteArrayView header)
{
    if (header.compare("general", Qt::CaseInsensitive) == 0)
        return {};
    if (header.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(header.sliced(1));
    return Ini::unescapedKey(header);
}

QByteArray sectionHeaderOf(const QString &name)
{
    if (name.isEmpty())
        return QByteArrayLiteral("General");
    QByteArray header = Ini::escapedKey(name);
    if (header.compare("general", Qt::CaseInsensitive) == 0)
        header.prepend('%');
    return header;
}

// --- the value text ----------------------------------------------------------------------

void chopTrailingBlanks(QString &text, qsizetype limit)
{
    qsizetype end = text.size();
    while (end > limit && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    text.truncate(end);
}

// Reads a numeric escape ("\x41", "\101") from pos; the digits end at the first that does
// not fit or when the value would leave 16 bits.
char16_t readNumericEscape(QByteArrayView str, qsizetype &pos, int base)
{
    uint value = 0;
    while (pos < str.size()) {
        const int digit = base == 16 ? hexValue(str[pos]) : (str[pos] >= '0' && str[pos] <= '7' ? str[pos] - '0' : -1);
        if (digit < 0 || value * base + digit > 0xFFFF)
            break;
        value = value * base + digit;
        ++pos;
    }
    return char16_t(value);
}

// The texts of a value: one text, or several when unquoted commas separate them.
QStringList unescapedTexts(QByteArrayView str)
{
    QStringList texts;
    QString text;
    bool inQuotes = false, quoted = false;
    qsizetype pos = 0, chopLimit = 0;
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    auto skipBlanks = [&] {
        while (pos < str.size() && (str[pos] == ' ' || str[pos] == '\t'))
            ++pos;
        chopLimit = text.size();
    };
    skipBlanks();
    while (pos < str.size()) {
        const char c = str[pos];
        if (c == '\\') {
            if (++pos >= str.size())
                break;
            const char e = str[pos++];
            if (const std::optional<char16_t> simple = escapedCharacter(e)) {
                text += QChar(*simple);
                continue;
            }
            if (e == 'x' && pos < str.size() && hexValue(str[pos]) >= 0)
                text += QChar(readNumericEscape(str, pos, 16));
            else if (e >= '0' && e <= '7')
                text += QChar(readNumericEscape(str, --pos, 8));
            else if ((e == '\n' || e == '\r') && pos < str.size() && (str[pos] == '\n' || str[pos] == '\r') && str[pos] != e)
                ++pos;
            chopLimit = text.size();
        } else if (c == '"') {
            ++pos;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingBlanks(text, chopLimit);
            texts.append(text);
            text.clear();
            quoted = false;
            ++pos;
            skipBlanks();
        } else {
            qsizetype end = pos + 1;
            while (end < str.size() && str[end] != '\\' && str[end] != '"' && str[end] != ',')
                ++end;
            text += fromUtf8(str.sliced(pos, end - pos));
            pos = end;
        }
    }
    if (!quoted)
        chopTrailingBlanks(text, chopLimit);
    texts.append(text);
    return texts;
}
}

namespace Ini {
QByteArray escapedKey(QStringView key)
{
    QByteArray out;
    out.reserve(key.size() * 3 / 2);
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if (isAsciiLetterOrNumber(c) || c == u'_' || c == u'-' || c == u'.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            appendHexUpper(out, c, 2);
        } else {
            out += "%U";
            appendHexUpper(out, c, 4);
        }
    }
    return out;
}

QString unescapedKey(QByteArrayView key)
{
    const QString decoded = QString::fromUtf8(key);
    QString out;
    out.reserve(decoded.size());
    qsizetype i = 0;
    while (i < decoded.size()) {
        const QChar c = decoded[i];
        if (c == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == decoded.size() - 1) {
            out += c;
            ++i;
            continue;
        }
        const bool wide = decoded[i + 1] == u'U';
        const qsizetype first = i + (wide ? 2 : 1);
        const int digits = wide ? 4 : 2;
        bool ok = first + digits <= decoded.size();
        const ushort code = ok ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            out += u'%';
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    return out;
}

QByteArray escapedValue(const QString &value)
{
    // A text holding a NUL is stored in the typed form; one starting with "@" gets a second "@"
    // so that it is not read as a typed value.
    QString text = value;
    if (text.contains(QChar::Null))
        text = QStringLiteral("@String(") + text + u')';
    else if (text.startsWith(u'@'))
        text.prepend(u'@');

    QByteArray out;
    QStringEncoder toUtf8(QStringEncoder::Utf8);  // keeps the first half of a surrogate pair
    bool needsQuotes = false, escapeNextIfHexDigit = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u';' || c == u',' || c == u'=')
            needsQuotes = true;
        if (escapeNextIfHexDigit && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(uint(c), 16);
            continue;
        }
        escapeNextIfHexDigit = false;
        if (c == 0) {
            out += "\\0";
            escapeNextIfHexDigit = true;
            continue;
        }
        bool escaped = false;
        for (const CharEscape &escape : ValueEscapes)
            if (c == escape.character) {
                out += '\\';
                out += escape.letter;
                escaped = true;
                break;
            }
        if (escaped)
            continue;
        if (c <= 0x1F) {
            out += "\\x" + QByteArray::number(uint(c), 16);
            escapeNextIfHexDigit = true;
        } else {
            out += toUtf8(QStringView(&qc, 1));
        }
    }
    if (needsQuotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

std::optional<QString> unescapedValue(QByteArrayView value)
{
    const QStringList texts = unescapedTexts(value);
    if (texts.size() > 1)
        return texts.join(u',');
    const QString &text = texts.front();
    if (text == QLatin1String("@Invalid()"))
        return std::nullopt;
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    if (text.startsWith(QLatin1String("@String(")) && text.endsWith(u')'))
        return text.mid(8, text.size() - 9);
    return text;
}

Document Document::parse(QByteArrayView bytes)
{
    Document doc;
    qsizetype pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    Section *current = nullptr;
    Line line;
    while (readLine(bytes, pos, line)) {
        if (line.text.startsWith('[')) {
            const qsizetype close = line.text.indexOf(']');
            const QByteArray header = trimmedBlanks(close < 0 ? line.text.sliced(1) : line.text.sliced(1, close - 1)).toByteArray();
            const QString name = sectionNameOf(header);
            current = doc.section(name);
            if (!current)
                current = &doc.addSection(name, header);
            continue;
        }
        if (line.equals < 0)
            continue;
        if (!current)
            current = &doc.addSection({}, QByteArrayLiteral("General"));
        const QByteArray rawKey = trimmedBlanks(line.text.first(line.equals)).toByteArray();
        const QByteArray rawValue = line.text.sliced(line.equals + 1).toByteArray();
        const QString key = unescapedKey(rawKey);
        auto same = std::find_if(current->entries.begin(), current->entries.end(), [&](const Entry &e) { return e.key == key; });
        if (same != current->entries.end())
            same->rawValue = rawValue;  // the later line wins, as QSettings reads it
        else
            current->entries.append({key, rawKey, rawValue});
    }
    return doc;
}

QByteArray Document::bytes() const
{
    QByteArray out;
    for (const Section &s : m_sections) {
        if (s.entries.isEmpty())
            continue;
        if (!out.isEmpty())
            out += '\n';
        out += '[' + s.rawName + "]\n";
        for (const Entry &e : s.entries)
            out += e.rawKey + '=' + e.rawValue + '\n';
    }
    return out;
}

std::optional<QString> Document::value(const QString &sectionName, const QString &key) const
{
    const Section *s = section(sectionName);
    if (!s)
        return std::nullopt;
    for (const Entry &e : s->entries)
        if (e.key == key)
            return unescapedValue(e.rawValue);
    return std::nullopt;
}

void Document::setValue(const QString &sectionName, const QString &key, const QString &value)
{
    Section *s = section(sectionName);
    if (!s)
        s = &addSection(sectionName, sectionHeaderOf(sectionName));
    for (Entry &e : s->entries)
        if (e.key == key) {
            e.rawValue = escapedValue(value);
            return;
        }
    s->entries.append({key, escapedKey(key), escapedValue(value)});
}

bool Document::remove(const QString &sectionName, const QString &key)
{
    Section *s = section(sectionName);
    if (!s)
        return false;
    if (key.isEmpty()) {
        m_sections.removeIf([&](const Section &each) { return each.name == sectionName; });
        return true;
    }
    return s->entries.removeIf([&](const Entry &e) { return e.key == key; }) > 0;
}

Document::Section *Document::section(const QString &name)
{
    for (Section &s : m_sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

const Document::Section *Document::section(const QString &name) const
{
    for (const Section &s : m_sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

Document::Section &Document::addSection(const QString &name, QByteArray rawName)
{
    m_sections.append({name, std::move(rawName), {}});
    return m_sections.back();
}
}
