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
    qsizetype start = 0;   // position of text in the data
    qsizetype equals = -1; // position of the first "=" outside quotes, within text
    // Ends at the end of the data inside quotes, with a "\" that would escape whatever follows,
    // or with a "\" before a lone CR or LF that would take a following LF or CR too.
    bool openQuote = false, openEscape = false, escapedBreak = false;
};

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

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
    bool inQuotes = false, escapeOpen = false, escapedBreak = false;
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
        else if (c == '\\' && pos < size) {
            const bool pair = pos + 1 < size && ((data[pos] == '\n' && data[pos + 1] == '\r') || (data[pos] == '\r' && data[pos + 1] == '\n'));
            escapedBreak = !pair && pos + 1 == size && isLineBreak(data[pos]);
            pos += pair ? 2 : 1;
        } else if (c == '\\') {
            escapeOpen = true;
        }
    }
    line.text = data.sliced(start, pos - start);
    line.start = start;
    line.openQuote = pos == size && inQuotes;
    line.openEscape = escapeOpen;
    line.escapedBreak = escapedBreak;
    return true;
}

// Past the line end after a logical line that ended at `end` (a comment after ";" included);
// the end of the data when no line end follows.
qsizetype pastLineEnd(QByteArrayView data, qsizetype end)
{
    const qsizetype size = data.size();
    while (end < size && !isLineBreak(data[end]))
        ++end;
    if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
        return end + 2;
    return end < size ? end + 1 : end;
}

// The start of the physical line of a logical line starting at `start` (the blanks before it
// belong to it).
qsizetype lineStartOf(QByteArrayView data, qsizetype start, qsizetype first)
{
    qsizetype at = start;
    while (at > first && (data[at - 1] == ' ' || data[at - 1] == '\t'))
        --at;
    return at == first || isLineBreak(data[at - 1]) ? at : start;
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
    doc.m_bytes = bytes.toByteArray();
    doc.index();
    return doc;
}

void Document::index()
{
    m_places.clear();
    const QByteArrayView data(m_bytes);
    const qsizetype first = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qsizetype pos = first;
    QString current;
    Line line;
    m_openQuote = m_openEscape = m_escapedBreak = false;
    while (readLine(data, pos, line)) {
        Place place;
        place.lineStart = lineStartOf(data, line.start, first);
        place.lineEnd = pastLineEnd(data, pos);
        m_openQuote = line.openQuote;
        m_openEscape = line.openEscape;
        m_escapedBreak = line.escapedBreak;
        if (line.text.startsWith('[')) {
            const qsizetype close = line.text.indexOf(']');
            current = sectionNameOf(trimmedBlanks(close < 0 ? line.text.sliced(1) : line.text.sliced(1, close - 1)));
            place.section = current;
            place.header = true;
            m_places.append(place);
            continue;
        }
        if (line.equals < 0)
            continue;
        place.section = current;
        place.key = unescapedKey(trimmedBlanks(line.text.first(line.equals)));
        place.valueStart = line.start + line.equals + 1;
        place.valueEnd = pos;
        m_places.append(place);
    }
}

// The line that QSettings reads for the key: the later of two lines wins.
const Document::Place *Document::lastEntry(const QString &section, const QString &key) const
{
    for (qsizetype i = m_places.size() - 1; i >= 0; --i) {
        const Place &p = m_places[i];
        if (!p.header && p.section == section && p.key == key)
            return &p;
    }
    return nullptr;
}

std::optional<QString> Document::value(const QString &sectionName, const QString &key) const
{
    const Place *entry = lastEntry(sectionName, key);
    if (!entry)
        return std::nullopt;
    return unescapedValue(QByteArrayView(m_bytes).sliced(entry->valueStart, entry->valueEnd - entry->valueStart));
}

// The line end of the file's first line, "\n" for a file of one line.
QByteArray Document::lineBreakOfFile() const
{
    for (qsizetype i = 0; i < m_bytes.size(); ++i) {
        if (m_bytes[i] == '\r')
            return i + 1 < m_bytes.size() && m_bytes[i + 1] == '\n' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
        if (m_bytes[i] == '\n')
            return QByteArrayLiteral("\n");
    }
    return QByteArrayLiteral("\n");
}

// The line end of the line that ends at `at`; the file's own when it has none.
QByteArray Document::lineBreakBefore(qsizetype at) const
{
    if (at >= 2 && m_bytes[at - 2] == '\r' && m_bytes[at - 1] == '\n')
        return QByteArrayLiteral("\r\n");
    if (at >= 1 && isLineBreak(m_bytes[at - 1]))
        return QByteArray(1, m_bytes[at - 1]);
    return lineBreakOfFile();
}

// Inserts whole lines at `at`, a line start or the end of the file; lines that end there
// are ended first, so that what is added starts a line of its own.
void Document::insert(qsizetype at, QByteArray text)
{
    if (at == m_bytes.size()) {
        // A damaged last line may run on: its lone "\" escapes a character of its own, its open
        // quote is closed, and a line end it escaped gets one more, so that what is added is
        // read as lines of their own.
        QByteArray before;
        if (m_openEscape)
            before += '\\';
        if (m_openQuote)
            before += '"';
        if (before.isEmpty() && m_escapedBreak)
            before += lineBreakOfFile();
        if (!before.isEmpty() || (at > 0 && !isLineBreak(m_bytes[at - 1])))
            before += lineBreakOfFile();
        text.prepend(before);
    }
    m_bytes.insert(at, text);
    index();
}

void Document::setValue(const QString &sectionName, const QString &key, const QString &value)
{
    if (const Place *entry = lastEntry(sectionName, key)) {
        m_bytes.replace(entry->valueStart, entry->valueEnd - entry->valueStart, escapedValue(value));
        index();
        return;
    }
    const Place *last = nullptr;
    for (const Place &p : m_places)
        if (p.section == sectionName)
            last = &p;
    if (last) {
        const QByteArray lineBreak = lineBreakBefore(last->lineEnd);
        insert(last->lineEnd, escapedKey(key) + '=' + escapedValue(value) + lineBreak);
        return;
    }
    const QByteArray lineBreak = lineBreakOfFile();
    QByteArray text = '[' + sectionHeaderOf(sectionName) + ']' + lineBreak + escapedKey(key) + '=' + escapedValue(value) + lineBreak;
    if (!m_bytes.isEmpty())
        text.prepend(lineBreak);
    insert(m_bytes.size(), text);
}

bool Document::remove(const QString &sectionName, const QString &key)
{
    bool removed = false;
    for (qsizetype i = m_places.size() - 1; i >= 0; --i) {
        const Place &p = m_places[i];
        if (p.section != sectionName || (!key.isEmpty() && p.key != key))
            continue;
        m_bytes.remove(p.lineStart, p.lineEnd - p.lineStart);
        removed = true;
    }
    if (removed)
        index();
    return removed;
}
}
