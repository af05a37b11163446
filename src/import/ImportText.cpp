#include "import/ImportText.h"

#include "platform/SjisCodec.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
constexpr char EndOfText = 0x1A;
constexpr int DamagedLine = 13;

// Where the line from `at` ends: its CR or LF, or `end`. Record lines are long and hold neither
// byte elsewhere, so sixteen (or eight) bytes are tested at a time.
qsizetype lineEnd(const char *data, qsizetype at, qsizetype end)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - at >= 16; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
        if (const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))))
            return at + std::countr_zero(unsigned(found));
    }
#endif
    constexpr uint64_t Ones = 0x0101010101010101u;
    constexpr uint64_t Highs = 0x8080808080808080u;
    const auto hasByte = [](uint64_t word, char byte) {
        const uint64_t x = word ^ (Ones * static_cast<unsigned char>(byte));
        return ((x - Ones) & ~x & Highs) != 0;
    };
    for (; end - at >= 8; at += 8) {
        uint64_t word;
        std::memcpy(&word, data + at, sizeof word);
        if (hasByte(word, '\r') || hasByte(word, '\n'))
            break;
    }
    while (at < end && data[at] != '\r' && data[at] != '\n')
        ++at;
    return at;
}

bool isControlByte(unsigned char c)
{
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

// After an end-of-file mark a text file holds text, line ends and more marks only; a picture
// has its mark in its signature and binary bytes after it.
bool holdsBinaryByte(QByteArrayView tail)
{
    return std::any_of(tail.begin(), tail.end(), [](char c) {
        return isControlByte(static_cast<unsigned char>(c)) && c != EndOfText && c != '\r' && c != '\n';
    });
}

// Shift-JIS trail bytes are 0x40 and above, so a control byte is never part of a character.
// Every byte of every line is tested: sixteen at a time.
bool holdsControlByte(QByteArrayView raw)
{
    const auto *at = reinterpret_cast<const unsigned char *>(raw.data());
    const auto *end = at + raw.size();
#ifdef __SSE2__
    const __m128i below20 = _mm_set1_epi8(0x1F);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i del = _mm_set1_epi8(0x7F);
    for (; end - at >= 16; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i control = _mm_andnot_si128(_mm_cmpeq_epi8(block, tab),
                                                 _mm_cmpeq_epi8(_mm_min_epu8(block, below20), block));
        if (_mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(block, del))) != 0)
            return true;
    }
#endif
    for (; at < end; ++at) {
        if (isControlByte(*at))
            return true;
    }
    return false;
}
}

bool IsBlankText(QStringView text)
{
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != QChar(0x3000))
            return false;
    }
    return true;
}

const QString &RequireImportName(const QString &name)
{
    if (IsBlankText(name))
        throw VbError(DamagedLine);
    return name;
}

ImportLineReader::ImportLineReader(QByteArrayView bytes, bool withHeader) : m_bytes(bytes), m_header(withHeader)
{
    // Only the text before an end-of-file mark is read.
    const qsizetype eot = bytes.indexOf(EndOfText);
    m_textEnd = eot < 0 ? bytes.size() : eot;
    if (m_header && m_textEnd == 0)
        throw VbError(62);
}

bool ImportLineReader::next(ImportLine &line)
{
    // A last single byte is never a record.
    const qsizetype lastRead = m_bytes.size() - 1;
    while (m_at < m_textEnd && (m_header || m_at < lastRead)) {
        const qsizetype end = lineEnd(m_bytes.data(), m_at, m_textEnd);
        qsizetype next = end;
        if (next < m_bytes.size() && m_bytes[next] == '\r')
            ++next;
        if (next < m_bytes.size() && m_bytes[next] == '\n' && (next == end || m_bytes[next - 1] == '\r'))
            ++next;
        const QByteArrayView raw = m_bytes.sliced(m_at, end - m_at);
        m_at = next;
        if (holdsControlByte(raw))
            throw VbError(DamagedLine);
        if (m_header) {
            m_header = false;
            continue;
        }
        // Into the text of the line before: its room is used again.
        SjisCodec::decode(raw, line.text);
        if (IsBlankText(line.text))
            continue;
        line.position = qint64(next) + 1;
        return true;
    }
    // The tail after the mark, once the text is done: a run commits only after the last read.
    if (m_textEnd < m_bytes.size() && holdsBinaryByte(m_bytes.sliced(m_textEnd + 1)))
        throw VbError(DamagedLine);
    return false;
}

std::vector<ImportLine> ImportLines(QByteArrayView bytes, bool withHeader)
{
    ImportLineReader reader(bytes, withHeader);
    std::vector<ImportLine> lines;
    ImportLine line;
    while (reader.next(line))
        lines.push_back(line);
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
