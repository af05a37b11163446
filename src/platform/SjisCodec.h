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
}
