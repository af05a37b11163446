#include "SjisCodec.h"

#include <QtEndian>

#include <atomic>
#include <bit>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

char16_t singleByteCharacter(unsigned char b)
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

// The same for the 32 bytes at `at`: the blank padding of a wide field goes by in a few steps.
bool isAsciiBlock(const unsigned char *at)
{
    uint64_t words[4];
    std::memcpy(words, at, sizeof words);
    return ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) == 0;
}

bool isAsciiText(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// What the converter gives for each character, asked once and kept: a file's texts then take a
// table look-up per character instead of a call of the C library's converter, which costs more
// than the text itself. The converter stays the authority (the code page is stateless, so a text
// converts as its characters do one by one); a character never met is never asked.
//
// Decoding: index b for a single byte, lead byte × 256 + second byte for a pair (lead bytes are
// 0x81 and above, so the two never meet). Encoding: index the UTF-16 unit; a single byte is kept
// as itself, a pair as lead × 256 + second byte (0x8140 and above). Entries are set once, to
// the same value by whichever thread asks first.
constexpr char16_t NotAsked = 0;
constexpr char16_t NoCharacter = 0xFFFF;   // the bytes make no character / the unit has no code
std::atomic<char16_t> decodedCharacters[0x10000];
std::atomic<char16_t> encodedCharacters[0x10000];

// The character the bytes (one, or a lead byte and the next) decode to, or NoCharacter.
char16_t decodedCharacter(const unsigned char *bytes, int count)
{
    const unsigned index = count == 1 ? bytes[0] : unsigned(bytes[0]) << 8 | bytes[1];
    char16_t known = decodedCharacters[index].load(std::memory_order_relaxed);
    if (known != NotAsked)
        return known;
    Converter &cd = decoder();
    cd.reset();
    char *in = reinterpret_cast<char *>(const_cast<unsigned char *>(bytes));
    size_t inLeft = size_t(count);
    char16_t unit = 0;
    char *out = reinterpret_cast<char *>(&unit);
    size_t outLeft = sizeof unit;
    known = cd.convert(&in, &inLeft, &out, &outLeft) == 0 && inLeft == 0 && outLeft == 0 && unit != NotAsked ? unit
                                                                                                          : NoCharacter;
    decodedCharacters[index].store(known, std::memory_order_relaxed);
    return known;
}

// The code of a unit that is no surrogate (one byte, or lead × 256 + second byte), or
// NoCharacter.
char16_t encodedCharacter(char16_t unit)
{
    char16_t known = encodedCharacters[unit].load(std::memory_order_relaxed);
    if (known != NotAsked)
        return known;
    Converter &cd = encoder();
    cd.reset();
    char *in = reinterpret_cast<char *>(&unit);
    size_t inLeft = sizeof unit;
    unsigned char bytes[4] = {};
    char *out = reinterpret_cast<char *>(bytes);
    size_t outLeft = sizeof bytes;
    known = NoCharacter;
    if (cd.convert(&in, &inLeft, &out, &outLeft) == 0 && inLeft == 0) {
        const size_t written = sizeof bytes - outLeft;
        if (written == 1 && bytes[0] != 0)
            known = bytes[0];
        else if (written == 2 && isLeadByte(bytes[0]))
            known = char16_t(bytes[0] << 8 | bytes[1]);
    }
    encodedCharacters[unit].store(known, std::memory_order_relaxed);
    return known;
}

} // namespace

namespace SjisCodec {

bool isAscii(QByteArrayView bytes)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = at + bytes.size();
#ifdef __SSE2__
    // Sixteen bytes at a time; a wide field of blanks takes a few steps.
    if (end - at >= 16) {
        __m128i any = _mm_setzero_si128();
        for (; end - at > 16; at += 16)
            any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)));
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i *>(end - 16)));
        return _mm_movemask_epi8(any) == 0;
    }
#endif
    if (end - at < 8) {
        for (; at < end; ++at) {
            if (*at >= 0x80)
                return false;
        }
        return true;
    }
    for (; end - at > 32; at += 32) {
        if (!isAsciiBlock(at))
            return false;
    }
    for (; end - at > 8; at += 8) {
        if (!isAsciiWord(at))
            return false;
    }
    return isAsciiWord(end - 8);   // the last eight bytes, partly checked already
}

namespace {

// Hands each character of the bytes to put, one UTF-16 unit each (the code page has no character
// outside the basic plane, and the stand-ins for bytes are in it too).
template <class Put>
void decodeEach(QByteArrayView bytes, Put &&put)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = at + bytes.size();
    if (!decoder().valid()) {
        for (; at < end; ++at)
            put(singleByteCharacter(*at));
        return;
    }
    while (at < end) {
        if (*at < 0x80) {
            put(char16_t(*at++));
            continue;
        }
        // A lead byte takes the byte after it; when the two make no character, each byte keeps
        // a character of its own (and so does a lead byte that ends the text).
        const int width = isLeadByte(*at) && end - at >= 2 ? 2 : 1;
        const char16_t decoded = isLeadByte(*at) && width == 1 ? NoCharacter : decodedCharacter(at, width);
        if (decoded != NoCharacter) {
            put(decoded);
        } else {
            for (int k = 0; k < width; ++k)
                put(singleByteCharacter(at[k]));
        }
        at += width;
    }
}

// The characters of bytes at out (one unit per byte at most); returns the end of what was written.
// A line of a publisher's file is mostly codes, digits and blanks around a few Japanese names:
// sixteen ASCII bytes at a time become their sixteen units in one step, the rest goes by
// character.
char16_t *decodeTo(QByteArrayView bytes, char16_t *out)
{
#ifdef __SSE2__
    if (decoder().valid()) {
        const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
        const auto *end = at + bytes.size();
        const auto *runStart = at;
        const auto flushRun = [&](const unsigned char *runEnd) {
            decodeEach(QByteArrayView(runStart, runEnd - runStart), [&out](char16_t unit) { *out++ = unit; });
        };
        while (end - at >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            const int high = _mm_movemask_epi8(block);
            // The ASCII bytes before the first byte of 0x80 or above (all sixteen when there is
            // none) are widened together; the room holds sixteen units, since no byte makes more
            // than one and sixteen bytes remain.
            if (const int ascii = high ? std::countr_zero(unsigned(high)) : 16) {
                flushRun(at);
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(block, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(block, zero));
                out += ascii;
                at += ascii;
                runStart = at;
            }
            // The characters from there to the next ASCII byte join the run decoded character by
            // character (a double-byte character is never split, its second byte may be ASCII).
            while (high && at < end && *at >= 0x80)
                at += isLeadByte(*at) && end - at >= 2 ? 2 : 1;
        }
        flushRun(end);
        return out;
    }
#endif
    decodeEach(bytes, [&out](char16_t unit) { *out++ = unit; });
    return out;
}

// The CP932 bytes of a unit that is no surrogate at out; returns the end of what was written.
char *putEncoded(char16_t unit, char *out)
{
    const char16_t code = encodedCharacter(unit);
    if (code == NoCharacter) {
        const int own = byteOfSingleCharacter(unit);
        *out++ = own >= 0 ? char(own) : Unencodable;
    } else if (code < 0x100) {
        *out++ = char(code);
    } else {
        *out++ = char(code >> 8);
        *out++ = char(code & 0xFF);
    }
    return out;
}

// The code point of the well-formed UTF-8 sequence at `at` that is not ASCII (2 to 4 bytes, none
// overlong, no surrogate, at most U+10FFFF), its length in `length`; -1 for anything else.
int32_t utf8CodePoint(const unsigned char *at, const unsigned char *end, int &length)
{
    const unsigned lead = *at;
    length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || end - at < length)
        return -1;
    int32_t code = int32_t(lead & (0x7F >> length));
    for (int k = 1; k < length; ++k) {
        if ((at[k] & 0xC0) != 0x80)
            return -1;
        code = code << 6 | (at[k] & 0x3F);
    }
    constexpr int32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return -1;
    return code;
}

// Moves over the characters of [at, end) until `left` of them are passed or the bytes end (a
// lead byte at the end takes the byte after it with it); `left` keeps how many were not passed.
const unsigned char *walkCharacters(const unsigned char *at, const unsigned char *end, qsizetype &left)
{
    while (left > 0 && at < end) {
        // Eight bytes below 0x80 at a time are eight characters.
        if (left >= 32 && end - at >= 32 && isAsciiBlock(at)) {
            at += 32;
            left -= 32;
            continue;
        }
        if (left >= 8 && end - at >= 8 && isAsciiWord(at)) {
            at += 8;
            left -= 8;
            continue;
        }
        // A run of double-byte characters (a Japanese name) goes character by character.
        do {
            at += isLeadByte(*at) ? 2 : 1;
            --left;
        } while (left > 0 && at < end && *at >= 0x80);
    }
    return at;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    // Code page 932 keeps ASCII as it is (0x5C stays the backslash), and most fields are ASCII.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // Every CP932 character, one or two bytes, is at most one UTF-16 unit per byte.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *begin = reinterpret_cast<char16_t *>(text.data());
    text.truncate(decodeTo(bytes, begin) - begin);
    return text;
}

void decode(QByteArrayView bytes, QString &into)
{
    into.resize(bytes.size());
    char16_t *begin = reinterpret_cast<char16_t *>(into.data());
    into.truncate(decodeTo(bytes, begin) - begin);
}

QByteArray encode(QStringView text)
{
    if (text.isEmpty())
        return {};
    if (isAsciiText(text))
        return text.toLatin1();
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    bytes.truncate(encode(text, bytes.data()));
    return bytes;
}

qsizetype encode(QStringView text, char *out)
{
    if (!encoder().valid()) {
        const QByteArray bytes = encodeSingleBytesOnly(text);
        std::memcpy(out, bytes.constData(), size_t(bytes.size()));
        return bytes.size();
    }
    char *const begin = out;
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            *out++ = char(unit);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            // A surrogate pair is one character outside the code page; a lone surrogate is none.
            *out++ = Unencodable;
            i += qsizetype(refusedUnits(units + i, size_t(size - i)));
        } else {
            out = putEncoded(unit, out);
            ++i;
        }
    }
    return out - begin;
}

qsizetype decodeToUtf8(QByteArrayView bytes, char *out)
{
    char *const begin = out;
    decodeEach(bytes, [&out](char16_t unit) {
        if (unit < 0x80) {
            *out++ = char(unit);
        } else if (unit < 0x800) {
            *out++ = char(0xC0 | unit >> 6);
            *out++ = char(0x80 | (unit & 0x3F));
        } else {
            *out++ = char(0xE0 | unit >> 12);
            *out++ = char(0x80 | (unit >> 6 & 0x3F));
            *out++ = char(0x80 | (unit & 0x3F));
        }
    });
    return out - begin;
}

namespace {

// What encoding a text for a fixed field of `fieldChars` characters learns on the way: the
// characters encoded, the bytes the first `fieldChars` of them took, and whether each came out
// as one character to a reader (a stray lead byte would take the byte after it along).
struct FieldTally {
    qsizetype fieldChars = -1;
    qsizetype chars = 0;
    qsizetype bytesAtField = -1;
    bool plain = true;
};

template <bool Tally>
qsizetype encodeUtf8Into(QByteArrayView utf8, qsizetype maxChars, char *out, FieldTally &tally)
{
    const auto *at = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = at + utf8.size();
    // A leading byte-order mark is left to the converter that knows what to do with it.
    if (!encoder().valid() || (end - at >= 3 && at[0] == 0xEF && at[1] == 0xBB && at[2] == 0xBF))
        return -1;
    char *const begin = out;
    const auto putCounted = [&](char16_t unit, char *to) {
        char *const after = putEncoded(unit, to);
        if constexpr (Tally) {
            if (after - to == 1 && isLeadByte(static_cast<unsigned char>(*to)))
                tally.plain = false;
        }
        return after;
    };
    qsizetype n = 0;
    for (; n < maxChars && at < end; ++n) {
        if constexpr (Tally) {
            if (n == tally.fieldChars)
                tally.bytesAtField = out - begin;
        }
        if (*at < 0x80) {
            *out++ = char(*at++);
            continue;
        }
        // Japanese text is three bytes a character; anything else takes the whole check.
        if ((*at & 0xF0) == 0xE0 && end - at >= 3 && (at[1] & 0xC0) == 0x80 && (at[2] & 0xC0) == 0x80) {
            const auto unit = char16_t((at[0] & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F));
            if (unit >= 0x800 && !isHighSurrogate(unit) && !isLowSurrogate(unit)) {
                out = putCounted(unit, out);
                at += 3;
                continue;
            }
        }
        int length = 0;
        const int32_t code = utf8CodePoint(at, end, length);
        if (code < 0)
            return -1;
        at += length;
        if (code < 0x80)
            *out++ = char(code);
        else if (code > 0xFFFF)
            *out++ = Unencodable;   // as its surrogate pair encodes
        else
            out = putCounted(char16_t(code), out);
    }
    tally.chars = n;
    return out - begin;
}

} // namespace

qsizetype encodeUtf8(QByteArrayView utf8, qsizetype maxChars, char *out)
{
    FieldTally unused;
    return encodeUtf8Into<false>(utf8, maxChars, out, unused);
}

qsizetype encodeUtf8Field(QByteArrayView utf8, qsizetype fieldChars, char *out, qsizetype &span)
{
    FieldTally tally{fieldChars};
    const qsizetype written = encodeUtf8Into<true>(utf8, 2 * fieldChars, out, tally);
    if (written < 0 || !tally.plain)
        span = -1;
    else
        span = tally.chars <= fieldChars ? written + (fieldChars - tally.chars) : tally.bytesAtField;
    return written;
}

qsizetype byteLength(QStringView text)
{
    return encode(text).size();
}

qsizetype spanOfCharacters(QByteArrayView bytes, qsizetype chars)
{
    // Called for every fixed field read or written, mostly ASCII and blanks: `chars` bytes below
    // 0x80 are `chars` characters.
    if (chars <= 0)
        return 0;
    if (chars <= bytes.size() && isAscii(bytes.first(chars)))
        return chars;
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = begin + bytes.size();
    qsizetype left = chars;
    const unsigned char *at = walkCharacters(begin, end, left);
    return left == 0 && at <= end ? at - begin : -1;
}

qsizetype spanOfPadded(QByteArrayView bytes, qsizetype chars)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    qsizetype left = qMax(chars, qsizetype(0));
    const unsigned char *at = walkCharacters(begin, begin + bytes.size(), left);
    // A lead byte that ends the bytes has taken the first blank; each blank after is one.
    return at - begin + left;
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
