#include "platform/SjisCodec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <string_view>

using namespace std::string_view_literals;

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Characters that must survive a save and a load byte for byte, with their code-page bytes.
struct RoundTripCase {
    const char *utf8;
    const char *cp932Hex;
};

const RoundTripCase roundTripCases[] = {
    {"№", "8782"},
    {"①", "8740"},
    {"～", "8160"},
    {"－", "817c"},
    {"㈱", "878a"},
    {"▲", "81a3"},
    {"ﾌｧｲﾙ", "cca7b2d9"},
    {"見積工房かなめまる", "8ca990cf8d48965b82a982c882df82dc82e9"},
    {"見積工房かなめまる 見積書ﾌｧｲﾙ", "8ca990cf8d48965b82a982c882df82dc82e9208ca990cf8f91cca7b2d9"},
    {"ＭＳ 明朝", "826c82722096be92a9"},
    {"C:\\App 1~", "433a5c41707020317e"},
    {"", ""},
};

TEST(SjisCodec, EncodesAndDecodesTheCharactersFilesHold)
{
    for (const auto &c : roundTripCases) {
        const QString text = QString::fromUtf8(c.utf8);
        const QByteArray bytes = hex(c.cp932Hex);
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(SjisCodec::encode(text).toHex(), bytes.toHex());
        EXPECT_EQ(SjisCodec::decode(bytes), text);
        EXPECT_EQ(SjisCodec::byteLength(text), bytes.size());
    }
}

// Bytes as damaged or foreign files hold them: a byte that starts no character keeps a
// character of its own, a lead byte takes the byte after it, and decoding carries on.
struct DecodeCase {
    const char *bytesHex;
    std::u16string_view expected;
};

const DecodeCase decodeCases[] = {
    {"8160", u"～"sv},
    {"80", u"\u0080"sv},
    {"a0fdfeff", u"\uF8F0\uF8F1\uF8F2\uF8F3"sv},   // as the Windows conversion gives them
    {"4181", u"A\uF781"sv},                 // lead byte cut off at the end
    {"8120", u"\uF781 "sv},                 // lead byte without a valid second byte
    {"817f", u"\uF781\u007F"sv},
    {"8540", u"\uF785@"sv},                 // two-byte code the code page leaves empty
    {"85818140", u"\uF785\uF781\u3000"sv},  // the second byte of a bad pair is not a lead byte
    {"e0fdfc", u"\uF7E0\uF8F1\uF7FC"sv},
    {"8ca98c", u"見\uF78C"sv},
    {"f040", u"\uE000"sv},                  // user-defined character
    {"f9fc", u"\uE757"sv},
    {"ed40", u"纊"sv},                       // vendor extension row
    {"fa40", u"ⅰ"sv},
    {"b1b2", u"ｱｲ"sv},
    {"41004200", u"A\u0000B\u0000"sv},
    {"835c20415c", u"ソ A\\"sv},          // a second byte in the ASCII range before ASCII text
    {"81205c", u"\uF781 \\"sv},
};

TEST(SjisCodec, DecodesHandWrittenBytes)
{
    for (const auto &c : decodeCases) {
        SCOPED_TRACE(c.bytesHex);
        EXPECT_EQ(SjisCodec::decode(hex(c.bytesHex)), QStringView(c.expected).toString());
    }
}

// Characters the code page cannot hold become one "?" each, so the character count is kept.
struct EncodeCase {
    const char16_t *text;
    const char *expected;
};

const EncodeCase unencodableCases[] = {
    {u"é", "?"},
    {u"a€b", "a?b"},
    {u"\U00020BB7", "?"},                  // one character outside the basic plane
    {u"a\U000E0041b", "a?b"},              // a tag character, which the C library's converter drops
    {u"x\U0001F600\U0001F600y", "x??y"},
    {u"\xD800", "?"},                      // lone high surrogate
    {u"\xDC00z", "?z"},                    // lone low surrogate
    {u"a\xD800", "a?"},                    // high surrogate at the very end
    {u"\xD800\xD800\xDC00", "??"},         // a lone high surrogate before a pair
    {u"\uFFFD見", "?\x8c\xa9"},
    {u"\uF780\uF7A0\uF7FD\uF8F4", "????"},   // private characters that stand for no byte
};

TEST(SjisCodec, ReplacesEachUnencodableCharacterByOneQuestionMark)
{
    for (const auto &c : unencodableCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(SjisCodec::encode(text), QByteArray(c.expected));
        EXPECT_EQ(SjisCodec::byteLength(text), qsizetype(strlen(c.expected)));
    }
}

TEST(SjisCodec, LongTextsRoundTripWhole)
{
    const QString unit = QStringLiteral("見積工房ﾌｧｲﾙ ①№～－㈱ abc\r\n");
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += unit;
    const QByteArray bytes = SjisCodec::encode(text);
    EXPECT_EQ(bytes.size(), 20000 * SjisCodec::byteLength(unit));
    EXPECT_EQ(SjisCodec::decode(bytes), text);
}

TEST(SjisCodec, ManyBadBytesStillDecodeOneCharacterEach)
{
    const QByteArray bytes(5000, char(0xFF));
    const QString text = SjisCodec::decode(bytes);
    EXPECT_EQ(text, QString(5000, QChar(0xF8F3)));
}

// Whatever bytes a file holds come back unchanged after a decode and an encode: every single
// byte alone, before a blank and before a double-byte character, and every pair of bytes the
// code page has no character for.
TEST(SjisCodec, BytesWithoutACharacterComeBackUnchanged)
{
    QList<QByteArray> samples;
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        samples << one << one + " " << QByteArray::fromHex("8ca9") + one;
        if (!SjisCodec::isLeadByte(static_cast<unsigned char>(b)))
            samples << one + QByteArray::fromHex("8ca9");
    }
    for (const int lead : {0x81, 0x85, 0x9F, 0xE0, 0xEB, 0xF0, 0xF9, 0xFC}) {
        for (int trail = 0; trail < 256; ++trail) {
            const QByteArray pair{char(lead), char(trail)};
            if (SjisCodec::decode(pair).size() == 2)   // no character: each byte stands for itself
                samples << pair << pair + "A" << "A" + pair;
        }
    }
    for (const QByteArray &bytes : samples)
        EXPECT_EQ(SjisCodec::encode(SjisCodec::decode(bytes)).toHex(), bytes.toHex());
}

// Between CP932 and UTF-8 without a text between them, the bytes are those of the text: every
// decode case, every character a file holds, and texts the code page lacks (a character beyond
// the basic plane is one "?"), cut to a number of characters.
TEST(SjisCodec, ConvertsBetweenCodePageAndUtf8AsTheTextDoes)
{
    QList<QByteArray> cp932;
    for (const auto &c : decodeCases)
        cp932 << hex(c.bytesHex);
    for (const auto &c : roundTripCases)
        cp932 << hex(c.cp932Hex);
    for (const QByteArray &bytes : cp932) {
        QByteArray utf8(3 * bytes.size(), Qt::Uninitialized);
        utf8.truncate(SjisCodec::decodeToUtf8(bytes, utf8.data()));
        EXPECT_EQ(utf8.toHex(), SjisCodec::decode(bytes).toUtf8().toHex()) << bytes.toHex().constData();
    }

    QList<QString> texts;
    for (const auto &c : roundTripCases)
        texts << QString::fromUtf8(c.utf8);
    for (const auto &c : decodeCases)
        texts << QString::fromUtf16(c.expected.data(), qsizetype(c.expected.size()));
    texts << QStringLiteral("絵文字😀です") << QStringLiteral("😀😀") << QStringLiteral("é ü ©") << QStringLiteral("ࠀ�");
    for (const QString &text : texts) {
        const QByteArray utf8 = text.toUtf8();
        for (qsizetype chars : {qsizetype(0), qsizetype(1), qsizetype(3), qsizetype(1000)}) {
            qsizetype units = 0;
            for (qsizetype n = 0; n < chars && units < text.size(); ++n)
                units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
            QByteArray bytes(2 * utf8.size(), Qt::Uninitialized);
            bytes.truncate(SjisCodec::encodeUtf8(utf8, chars, bytes.data()));
            EXPECT_EQ(bytes.toHex(), SjisCodec::encode(text.first(units)).toHex()) << text.toStdString() << " " << chars;
        }
    }

    // Bytes that are no UTF-8 text, and a byte-order mark, are left to the caller.
    for (const char *notText : {"c0af", "e080af", "eda080", "f4908080", "ff", "e381", "80", "efbbbf41"}) {
        char out[16];
        EXPECT_EQ(SjisCodec::encodeUtf8(hex(notText), 10, out), -1) << notText;
    }
}

// Encoding for a fixed field gives the bytes encodeUtf8 gives and learns the field's span on the
// way, as the walk over the bytes finds it; a kept stray lead byte (U+F781 stands for 0x81
// alone) pairs with what follows it, and only the walk can tell the span then.
TEST(SjisCodec, FieldEncodingKnowsItsSpanUnlessAStrayLeadByteIsWritten)
{
    const struct {
        const char16_t *text;
        bool spanKnown;
    } cases[] = {
        {u"", true},           {u"abc", true},        {u"配管 12", true},   {u"ｱｲｳ配管", true},
        {u"配管配管配管配管", true}, {u"😀é", true}, {u"a\uF781b", false}, {u"\uF781", false},
    };
    for (const auto &c : cases) {
        const QByteArray utf8 = QString::fromUtf16(c.text).toUtf8();
        for (qsizetype chars : {1, 2, 3, 5, 8, 40}) {
            SCOPED_TRACE(utf8.toStdString() + " " + std::to_string(chars));
            QByteArray bytes(2 * utf8.size() + 1, Qt::Uninitialized);
            qsizetype span = 0;
            const qsizetype written = SjisCodec::encodeUtf8Field(utf8, chars, bytes.data(), span);
            QByteArray plain(2 * utf8.size() + 1, Qt::Uninitialized);
            ASSERT_EQ(written, SjisCodec::encodeUtf8(utf8, 2 * chars, plain.data()));
            bytes.truncate(written);
            EXPECT_EQ(bytes.toHex(), plain.first(written).toHex());
            EXPECT_EQ(span, c.spanKnown ? SjisCodec::spanOfPadded(bytes, chars) : -1);
        }
    }
}

TEST(SjisCodec, TellsLeadBytes)
{
    struct Case {
        unsigned char byte;
        bool lead;
    };
    const Case cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false}, {0xDF, false},
                          {0xE0, true}, {0xFC, true}, {0xFD, false}, {0x41, false}, {0x00, false}};
    for (const auto &c : cases)
        EXPECT_EQ(SjisCodec::isLeadByte(c.byte), c.lead) << int(c.byte);
}

TEST(SjisCodec, CountsTheBytesOfAText)
{
    const struct { const char16_t *text; qsizetype bytes; } cases[] = {
        {u"", 0}, {u"abc", 3}, {u"見積", 4}, {u"ﾌｧｲﾙ", 4}, {u"見積工房かなめまる 見積書ﾌｧｲﾙ", 29},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SjisCodec::byteLength(QStringView(c.text)), c.bytes) << QString::fromUtf16(c.text).toStdString();
}

TEST(SjisCodec, MeasuresCharacterSpans)
{
    struct Case {
        const char *bytesHex;
        qsizetype chars;
        qsizetype span;
    };
    const Case cases[] = {
        {"8ca9b141", 3, 4}, {"8ca9b141", 2, 3}, {"8ca9b141", 0, 0},
        {"8ca9b141", 4, -1},                  // fewer characters than asked
        {"418c", 2, -1},                      // the second character lacks its second byte
        {"", 1, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SjisCodec::spanOfCharacters(hex(c.bytesHex), c.chars), c.span) << c.bytesHex << " " << c.chars;
}

// The checks look at many bytes at a time: a byte of 0x80 or above (here a lead byte, with the
// byte after it one character) is found at every place of a text of every length, and spans
// count the characters one by one (a padded text's span as if its blanks followed it).
TEST(SjisCodec, AsciiChecksAndSpansHoldAtEveryLengthAndPlace)
{
    const auto spanOneByOne = [](const QByteArray &bytes, qsizetype chars) -> qsizetype {
        qsizetype pos = 0;
        for (qsizetype k = 0; k < chars; ++k) {
            if (pos >= bytes.size())
                return -1;
            pos += SjisCodec::isLeadByte(static_cast<unsigned char>(bytes[pos])) ? 2 : 1;
        }
        return pos <= bytes.size() ? pos : -1;
    };
    for (int size = 0; size <= 70; ++size) {
        for (int at = -1; at < size; ++at) {
            QByteArray bytes(size, 'a');
            if (at >= 0)
                bytes[at] = char(0x8c);
            EXPECT_EQ(SjisCodec::isAscii(bytes), at < 0) << size << " " << at;
            for (qsizetype chars : {0, 1, size / 2, size - 1, size, size + 1}) {
                EXPECT_EQ(SjisCodec::spanOfCharacters(bytes, chars), spanOneByOne(bytes, chars))
                    << size << " " << at << " " << chars;
                EXPECT_EQ(SjisCodec::spanOfPadded(bytes, chars), spanOneByOne(bytes + QByteArray(chars, ' '), chars))
                    << size << " " << at << " " << chars;
            }
        }
    }
}

TEST(SjisCodec, CutsAtCharacterBoundaries)
{
    struct Case {
        const char *bytesHex;
        qsizetype maxBytes;
        const char *expectedHex;
    };
    const Case cases[] = {
        {"418ca98ca9", 5, "418ca98ca9"},
        {"418ca98ca9", 4, "418ca9"},          // never half a double-byte character
        {"418ca98ca9", 1, "41"},
        {"418ca98ca9", 0, ""},
        {"41428c", 3, "41428c"},              // a lead byte that ends the text is a character
        {"41428c41", 3, "4142"},              // ... but not when a byte follows it
        {"4142", 10, "4142"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SjisCodec::cutToBytes(hex(c.bytesHex), c.maxBytes).toByteArray().toHex(), QByteArray(c.expectedHex))
            << c.bytesHex << " " << c.maxBytes;
}

// A line decodes as its characters do one by one, however its single-byte and double-byte
// characters mix: runs of blanks between double-byte characters, half-width katakana, second
// bytes in the ASCII range (0x5C), bytes and pairs that make no character, a lead byte at the end.
TEST(SjisCodec, ALineDecodesAsItsCharactersOneByOne)
{
    const QList<QByteArray> characters{
        hex("41"), hex("20"), hex("5c"), hex("b1"), hex("df"), hex("80"), hex("a0"), hex("fd"), hex("ff"),
        hex("8ca9"), hex("835c"), hex("8740"), hex("f040"), hex("817f"), hex("8120"), hex("fc4b"), hex("eaa4"),
    };
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    for (int line = 0; line < 3000; ++line) {
        QByteArray bytes;
        QString expected;
        const uint32_t length = next(60);
        for (uint32_t i = 0; i < length; ++i) {
            // Blanks come in runs long and short, as in the fields of a fixed-length line.
            const QByteArray &c = next(4) == 0 ? characters[1] : characters[qsizetype(next(uint32_t(characters.size())))];
            const uint32_t repeat = c == characters[1] ? next(24) + 1 : 1;
            for (uint32_t r = 0; r < repeat; ++r) {
                bytes += c;
                expected += SjisCodec::decode(c);
            }
        }
        if (next(5) == 0) {
            bytes += hex("8c");
            expected += SjisCodec::decode(hex("8c"));
        }
        ASSERT_EQ(SjisCodec::decode(bytes), expected) << bytes.toHex().toStdString();
    }
}

// ASCII goes sixteen bytes at a time: a character that is not ASCII decodes the same wherever it
// falls against those blocks, a pair whose second byte is ASCII (835c) or a lead byte that ends
// the text included; decoding into a text used before gives the same.
TEST(SjisCodec, ALineDecodesTheSameWhereverItsBlocksOfSixteenFall)
{
    const QList<QByteArray> others{hex("8ca9"), hex("835c"), hex("b1"), hex("80"), hex("8c")};
    QString reused = QStringLiteral("a longer text decoded before, whose room is used again");
    for (const QByteArray &other : others) {
        for (int before = 0; before <= 40; ++before) {
            for (int after : {0, 1, 15, 16, 17, 33}) {
                if (other == hex("8c") && after > 0)
                    continue;   // a lead byte that ends the text only
                const QByteArray bytes = QByteArray(before, 'a') + other + QByteArray(after, 'b');
                const QString expected = QString(before, u'a') + SjisCodec::decode(other) + QString(after, u'b');
                ASSERT_EQ(SjisCodec::decode(bytes), expected) << bytes.toHex().toStdString();
                SjisCodec::decode(bytes, reused);
                ASSERT_EQ(reused, expected) << bytes.toHex().toStdString();
            }
        }
    }
}

} // namespace
