#pragma once
// Shift-JIS (Windows code page 932) text of the files the program reads and writes.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace SjisCodec {
// Every byte of a file survives a decode and an encode, so a text read and written back keeps
// the user's bytes. Bytes that start no character of the code page decode to characters of
// their own that encode back to the same byte (shown with the font's missing-glyph box):
//   0x80 → U+0080, 0xA0 → U+F8F0, 0xFD-0xFF → U+F8F1-U+F8F3 (as the Windows conversion does);
//   a lead byte that does not make a character with the byte after it → U+F700 + the byte
//   (U+F781-U+F79F, U+F7E0-U+F7FC: clear of the user-defined characters U+E000-U+E757).
// A lead byte always takes the byte after it: when the two make no character, each becomes a
// character of its own (the second one by the single-byte rule above), so that a text is cut
// into characters the same way whether it decodes or not.

// CP932 bytes → text; never fails.
QString decode(QByteArrayView bytes);
// The same into `into`, whose storage is reused: a reader of many texts makes none of its own.
void decode(QByteArrayView bytes, QString &into);
// Text → CP932 bytes. A character CP932 cannot encode becomes one "?", so character counts hold.
QByteArray encode(QStringView text);
// The same written at `out`, which has room for 2 × text.size() bytes; returns their count.
qsizetype encode(QStringView text, char *out);
// Between CP932 and the UTF-8 a database stores, without a text between them. decodeToUtf8
// writes the UTF-8 bytes of decode(bytes) at `out` (room for 3 × bytes.size()) and returns
// their count. encodeUtf8 writes the CP932 bytes of the first maxChars characters of the UTF-8
// text at `out` (room for 2 × utf8.size()) as encode() gives them and returns their count, or
// -1 for a text that is not well-formed UTF-8 or starts with a byte-order mark (its reader
// decides what such bytes are).
qsizetype decodeToUtf8(QByteArrayView bytes, char *out);
qsizetype encodeUtf8(QByteArrayView utf8, qsizetype maxChars, char *out);
// encodeUtf8 of the first 2 × fieldChars characters, for a fixed field of fieldChars characters:
// also sets `span` to what spanOfPadded(the bytes written, fieldChars) gives, learnt while
// encoding, or to -1 when a byte written pairs with the next one to a reader (a stray lead byte
// kept from a damaged text), where only spanOfPadded can tell.
qsizetype encodeUtf8Field(QByteArrayView utf8, qsizetype fieldChars, char *out, qsizetype &span);
// Number of CP932 bytes of the text (LenB of the stored text).
qsizetype byteLength(QStringView text);

// True when every byte is below 0x80: such bytes are the same text in CP932 and in UTF-8.
bool isAscii(QByteArrayView bytes);

// True for a byte that starts a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// Bytes taken by the first `chars` characters of a CP932 byte stream (a lead byte takes the next
// byte with it). Returns -1 when the stream ends before those characters are complete.
qsizetype spanOfCharacters(QByteArrayView bytes, qsizetype chars);
// The same for the bytes followed by as many blanks as the characters need: how a fixed field
// written from them ends.
qsizetype spanOfPadded(QByteArrayView bytes, qsizetype chars);
// The longest head of the CP932 bytes of a whole text that fits `maxBytes` without splitting a
// character; a lead byte that ends the text is a character of its own.
QByteArrayView cutToBytes(QByteArrayView bytes, qsizetype maxBytes);
}
