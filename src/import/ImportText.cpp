#include "import/ImportText.h"

#include "platform/SjisCodec.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"

namespace {
constexpr char EndOfText = 0x1A;

bool isBlankLine(const QString &line)
{
    for (QChar c : line) {
        if (c != u' ' && c != u'\t' && c != QChar(0x3000))
            return false;
    }
    return true;
}
}

std::vector<ImportLine> ImportLines(QByteArrayView bytes, bool withHeader)
{
    // Only the text before an end-of-file mark is read; a last single byte is never a record.
    const qsizetype eot = bytes.indexOf(EndOfText);
    const qsizetype textEnd = eot < 0 ? bytes.size() : eot;
    const qsizetype lastRead = bytes.size() - 1;
    std::vector<ImportLine> lines;
    lines.reserve(size_t(bytes.first(textEnd).count('\n')) + 1);
    qsizetype at = 0;
    bool header = withHeader;
    if (header && textEnd == 0)
        throw VbError(62);
    while (at < textEnd && (header || at < lastRead)) {
        qsizetype end = at;
        while (end < textEnd && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        qsizetype next = end;
        if (next < bytes.size() && bytes[next] == '\r')
            ++next;
        if (next < bytes.size() && bytes[next] == '\n' && (next == end || bytes[next - 1] == '\r'))
            ++next;
        const QString text = SjisCodec::decode(bytes.sliced(at, end - at));
        if (header)
            header = false;
        else if (!isBlankLine(text))
            lines.push_back({text, qint64(next) + 1});
        at = next;
    }
    return lines;
}

Currency ImportNumber(QStringView field)
{
    return CCur(Val(field));
}

ImportFields::ImportFields(const QString &line, QChar separator) : m_fields(line.split(separator)) {}

QString ImportFields::operator[](int n) const
{
    return n >= 1 && n <= m_fields.size() ? m_fields[n - 1] : QString();
}

QStringView FixedField(QStringView line, int start, int length)
{
    return line.mid(start - 1, length);
}
