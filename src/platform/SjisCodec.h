#pragma once
// Shift-JIS (Windows code page 932) text of the files the program reads and writes.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace SjisCodec {
// CP932 bytes → text. An invalid byte sequence becomes U+FFFD per bad byte; never fails.
QString decode(QByteArrayView bytes);
// Text → CP932 bytes. A character CP932 cannot encode becomes one "?", so character counts hold.
QByteArray encode(QStringView text);
// Number of CP932 bytes of the text (LenB of the stored text).
qsizetype byteLength(QStringView text);

// True for a byte that starts a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// Bytes taken by the first `chars` characters of a CP932 byte stream (a lead byte takes the next
// byte with it). Returns -1 when the stream ends before those characters are complete.
qsizetype spanOfCharacters(QByteArrayView bytes, qsizetype chars);
// The longest head of the CP932 bytes that fits `maxBytes` without splitting a character.
QByteArrayView cutToBytes(QByteArrayView bytes, qsizetype maxBytes);
}
