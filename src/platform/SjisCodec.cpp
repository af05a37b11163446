#include "SjisCodec.h"

#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char *NativeUtf16 = "UTF-16LE";
#else
constexpr const char *NativeUtf16 = "UTF-16BE";
#endif

constexpr char16_t ReplacementChar = 0xFFFD;
constexpr char Unencodable = '?';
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
    void reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }
    // Converts as far as it can; returns 0 when all input is done, else the errno that stopped it.
    int convert(char **in, size_t *inLeft, char **out, size_t *outLeft)
    {
        errno = 0;
        if (iconv(m_cd, in, inLeft, out, outLeft) != size_t(-1))
            return 0;
        return errno;
    }

private:
    iconv_t m_cd;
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

// Without the converter (a C library built without CP932) only ASCII survives; never crash.
QString decodeAsciiOnly(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = b < 0x80 ? QChar(b) : QChar(ReplacementChar);
    }
    return text;
}

QByteArray encodeAsciiOnly(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); i += qsizetype(refusedUnits(text.utf16() + i, text.size() - i))) {
        const char16_t u = text[i].unicode();
        bytes.append(u < 0x80 ? char(u) : Unencodable);
    }
    return bytes;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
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

QString decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    // Code page 932 keeps ASCII as it is (0x5C stays the backslash), and most fields are ASCII.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    Converter &cd = decoder();
    if (!cd.valid())
        return decodeAsciiOnly(bytes);
    cd.reset();
    // Every CP932 character, one or two bytes, is one UTF-16 unit.
    QString text(bytes.size(), Qt::Uninitialized);
    OutputBuffer out(text);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        const int err = cd.convert(&in, &inLeft, out.cursor(), out.left());
        if (err == E2BIG) {
            out.grow();
        } else if (err != 0) {
            // EILSEQ or a character cut short at the end: this byte is bad, the next one may not be.
            out.put(&ReplacementChar, sizeof ReplacementChar);
            ++in;
            --inLeft;
        }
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
        return encodeAsciiOnly(text);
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
            const size_t units = refusedUnits(reinterpret_cast<const char16_t *>(in), inLeft / 2);
            out.put(&Unencodable, 1);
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
    qsizetype pos = 0;
    for (qsizetype i = 0; i < chars; ++i) {
        if (pos >= bytes.size())
            return -1;
        pos += isLeadByte(static_cast<unsigned char>(bytes[pos])) ? 2 : 1;
    }
    return pos <= bytes.size() ? pos : -1;
}

QByteArrayView cutToBytes(QByteArrayView bytes, qsizetype maxBytes)
{
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype width = isLeadByte(static_cast<unsigned char>(bytes[pos])) ? 2 : 1;
        if (pos + width > maxBytes || pos + width > bytes.size())
            break;
        pos += width;
    }
    return bytes.first(pos);
}

} // namespace SjisCodec
