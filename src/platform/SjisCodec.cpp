#include "SjisCodec.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char *NativeUtf16 = "UTF-16LE";
#else
constexpr const char *NativeUtf16 = "UTF-16BE";
#endif

constexpr char Unencodable = '?';

// The characters that stand for bytes starting no character of the code page (see the header).
constexpr char16_t C1Control80 = 0x0080;
constexpr char16_t WindowsA0 = 0xF8F0;         // 0xA0; 0xFD-0xFF follow at U+F8F1-U+F8F3
constexpr char16_t StrayLeadBase = 0xF700;     // + the lead byte
constexpr char16_t HalfWidthKanaA1 = 0xFF61;   // 0xA1-0xDF are the half-width katakana block

using SjisCodec::isLeadByte;

constexpr char16_t singleByteCharacter(unsigned char b)
{
    if (b < 0x80)
        return b;
    if (b == 0x80)
        return C1Control80;
    if (b == 0xA0)
        return WindowsA0;
    if (b <= 0xDF && b >= 0xA1)
        return char16_t(HalfWidthKanaA1 + (b - 0xA1));
    if (b >= 0xFD)
        return char16_t(WindowsA0 + 1 + (b - 0xFD));
    return char16_t(StrayLeadBase + b);
}

// The same for every byte at once, for the runs of single-byte characters.
constexpr std::array<char16_t, 256> SingleByteCharacters = [] {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[size_t(b)] = singleByteCharacter(static_cast<unsigned char>(b));
    return table;
}();

// The byte a character of the single-byte rule stands for, -1 for any other character.
int byteOfSingleCharacter(char16_t u)
{
    if (u < 0x80)
        return u;
    if (u == C1Control80)
        return 0x80;
    if (u == WindowsA0)
        return 0xA0;
    if (u > WindowsA0 && u <= WindowsA0 + 3)
        return 0xFD + (u - WindowsA0 - 1);
    if (u >= HalfWidthKanaA1 && u <= HalfWidthKanaA1 + (0xDF - 0xA1))
        return 0xA1 + (u - HalfWidthKanaA1);
    if (u > StrayLeadBase && u <= StrayLeadBase + 0xFF && isLeadByte(static_cast<unsigned char>(u - StrayLeadBase)))
        return u - StrayLeadBase;
    return -1;
}

// Bytes at the start of `bytes` that make no character: a lead byte with the byte after it (or
// alone at the end), any other byte alone.
qsizetype undecodableWidth(const char *bytes, qsizetype left)
{
    return isLeadByte(static_cast<unsigned char>(bytes[0])) && left >= 2 ? 2 : 1;
}

const auto NoConverter = reinterpret_cast<iconv_t>(-1);

// One iconv descriptor per direction and thread, opened on first use and reset before each call.
class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != NoConverter)
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != NoConverter; }
    void reset()
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        m_clean = true;
    }
    // Resets the descriptor unless every conversion since the last reset went through: a reset
    // costs as much as converting a few dozen characters, and a stateless code page is back in
    // its initial state after each complete conversion.
    void resetUnlessClean()
    {
        if (!m_clean)
            reset();
    }
    // Converts as far as it can; returns 0 when all input is done, else the errno that stopped it.
    int convert(char **in, size_t *inLeft, char **out, size_t *outLeft)
    {
        errno = 0;
        if (iconv(m_cd, in, inLeft, out, outLeft) != size_t(-1))
            return 0;
        m_clean = false;
        return errno;
    }

private:
    iconv_t m_cd;
    bool m_clean = false;
};

Converter &decoder()
{
    thread_local Converter cd(NativeUtf16, "CP932");
    return cd;
}

Converter &encoder()
{
    thread_local Converter cd("CP932", NativeUtf16);
    return cd;
}

// Output of a conversion written straight into a QByteArray or QString that grows when needed;
// `cursor`/`left` follow iconv's conventions, counted in bytes.
template<typename Storage>
class OutputBuffer {
public:
    explicit OutputBuffer(Storage &storage) : m_storage(storage) { bindAt(0); }
    char **cursor() { return &m_cursor; }
    size_t *left() { return &m_left; }
    void put(const void *bytes, size_t count)
    {
        while (m_left < count)
            grow();
        std::memcpy(m_cursor, bytes, count);
        m_cursor += count;
        m_left -= count;
    }
    void grow()
    {
        const qsizetype done = used();
        m_storage.resize(m_storage.size() + m_storage.size() / 2 + 16);
        bindAt(done);
    }
    // Bytes that are characters of one byte each, as those characters (only for a QString).
    void putSingleBytes(const char *bytes, qsizetype count)
    {
        while (m_left < size_t(count) * sizeof(char16_t))
            grow();
        auto *out = reinterpret_cast<char16_t *>(m_cursor);
        for (qsizetype i = 0; i < count; ++i)
            out[i] = SingleByteCharacters[static_cast<unsigned char>(bytes[i])];
        m_cursor += count * qsizetype(sizeof(char16_t));
        m_left -= size_t(count) * sizeof(char16_t);
    }
    qsizetype used() const { return m_cursor - begin(); }
    // Cuts the storage to what was written.
    void finish() { m_storage.truncate(used() / qsizetype(sizeof(*m_storage.data()))); }

private:
    char *begin() const { return reinterpret_cast<char *>(m_storage.data()); }
    void bindAt(qsizetype done)
    {
        m_cursor = begin() + done;
        m_left = size_t(m_storage.size()) * sizeof(*m_storage.data()) - size_t(done);
    }
    Storage &m_storage;
    char *m_cursor = nullptr;
    size_t m_left = 0;
};

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Units of the character at the start of `text` that the encoder refused: a surrogate pair is
// one character, anything else one unit.
size_t refusedUnits(const char16_t *text, size_t unitsLeft)
{
    return unitsLeft >= 2 && isHighSurrogate(text[0]) && isLowSurrogate(text[1]) ? 2 : 1;
}

// Without the converter (a C library built without CP932) no double-byte character is known,
// but every byte still comes back unchanged; never crash.
QString decodeSingleBytesOnly(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(singleByteCharacter(static_cast<unsigned char>(bytes[i])));
    return text;
}

QByteArray encodeSingleBytesOnly(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); i += qsizetype(refusedUnits(text.utf16() + i, text.size() - i))) {
        const int b = byteOfSingleCharacter(text[i].unicode());
        bytes.append(b >= 0 ? char(b) : Unencodable);
    }
    return bytes;
}

// True when the eight bytes at `at` are all below 0x80.
bool isAsciiWord(const unsigned char *at)
{
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

bool isAscii(QByteArrayView bytes)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = at + bytes.size();
    for (; end - at >= 8; at += 8) {
        if (!isAsciiWord(at))
            return false;
    }
    for (; at < end; ++at) {
        if (*at >= 0x80)
            return false;
    }
    return true;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

namespace SjisCodec {

// Single bytes between double-byte characters that are passed to the converter with them rather
// than decoded apart (a call of the converter costs about as much as this many bytes).
constexpr qsizetype SingleBytesWorthACall = 16;

// Converts bytes that start and end at character boundaries; a byte sequence that makes no
// character keeps a character of its own for each byte (see the header).
void convertRun(Converter &cd, QByteArrayView bytes, OutputBuffer<QString> &out)
{
    cd.resetUnlessClean();
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        const int err = cd.convert(&in, &inLeft, out.cursor(), out.left());
        if (err == E2BIG) {
            out.grow();
        } else if (err != 0) {
            // EILSEQ, or a lead byte at the very end: each byte keeps a character of its own.
            const qsizetype width = undecodableWidth(in, qsizetype(inLeft));
            for (qsizetype k = 0; k < width; ++k) {
                const char16_t own = singleByteCharacter(static_cast<unsigned char>(in[k]));
                out.put(&own, sizeof own);
            }
            in += width;
            inLeft -= size_t(width);
        }
    }
}

QString decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    // Code page 932 keeps ASCII as it is (0x5C stays the backslash), and most fields are ASCII.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    Converter &cd = decoder();
    if (!cd.valid())
        return decodeSingleBytesOnly(bytes);
    // Every CP932 character, one or two bytes, is one UTF-16 unit.
    QString text(bytes.size(), Qt::Uninitialized);
    OutputBuffer out(text);
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size) {
        // Single-byte characters decode by the code page's own rule (ASCII, the half-width
        // katakana, and the bytes that make no character), the runs of blanks and digits of a
        // fixed field eight at a time.
        const qsizetype single = at;
        while (at < size && !isLeadByte(data[at])) {
            if (size - at >= 8 && isAsciiWord(data + at))
                at += 8;
            else
                ++at;
        }
        if (at > single)
            out.putSingleBytes(bytes.data() + single, at - single);
        if (at == size)
            break;
        // Double-byte characters go through the converter, a run of them in one call (single
        // bytes between them too, unless there are enough of them to be worth a call of their
        // own): each call costs as much as a few dozen characters.
        const qsizetype run = at;
        qsizetype gap = 0;   // single bytes since the run's last double-byte character
        while (at < size && gap < SingleBytesWorthACall) {
            if (isLeadByte(data[at])) {
                at = std::min(at + 2, size);
                gap = 0;
            } else {
                ++at;
                ++gap;
            }
        }
        at -= gap;
        convertRun(cd, bytes.sliced(run, at - run), out);
    }
    out.finish();
    return text;
}

QByteArray encode(QStringView text)
{
    if (text.isEmpty())
        return {};
    if (isAscii(text))
        return text.toLatin1();
    Converter &cd = encoder();
    if (!cd.valid())
        return encodeSingleBytesOnly(text);
    cd.reset();
    QByteArray storage(text.size() * 2, Qt::Uninitialized);
    OutputBuffer out(storage);
    char *in = reinterpret_cast<char *>(const_cast<char16_t *>(text.utf16()));
    size_t inLeft = size_t(text.size()) * 2;
    while (inLeft > 0) {
        const int err = cd.convert(&in, &inLeft, out.cursor(), out.left());
        if (err == E2BIG) {
            out.grow();
        } else if (err != 0) {
            const auto *unit = reinterpret_cast<const char16_t *>(in);
            const int own = byteOfSingleCharacter(*unit);
            const size_t units = own >= 0 ? 1 : refusedUnits(unit, inLeft / 2);
            const char stored = own >= 0 ? char(own) : Unencodable;
            out.put(&stored, 1);
            in += units * 2;
            inLeft -= units * 2;
        }
    }
    out.finish();
    return storage;
}

qsizetype byteLength(QStringView text)
{
    return encode(text).size();
}

qsizetype spanOfCharacters(QByteArrayView bytes, qsizetype chars)
{
    // Called for every fixed field read or written, mostly ASCII and blanks: eight bytes below
    // 0x80 at a time are eight characters.
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = begin + bytes.size();
    const unsigned char *at = begin;
    qsizetype left = chars;
    while (left > 0) {
        if (left >= 8 && end - at >= 8 && isAsciiWord(at)) {
            at += 8;
            left -= 8;
            continue;
        }
        if (at >= end)
            return -1;
        at += isLeadByte(*at) ? 2 : 1;
        --left;
    }
    return at <= end ? at - begin : -1;
}

QByteArrayView cutToBytes(QByteArrayView bytes, qsizetype maxBytes)
{
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype width = isLeadByte(static_cast<unsigned char>(bytes[pos])) && pos + 1 < bytes.size() ? 2 : 1;
        if (pos + width > maxBytes)
            break;
        pos += width;
    }
    return bytes.first(pos);
}

} // namespace SjisCodec
