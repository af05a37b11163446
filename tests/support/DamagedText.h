#pragma once
// Texts whose bytes make no CP932 character, as damaged or foreign files hold them, for the
// tests that read such a file and write it back: the same bytes must come out.
#include "platform/SjisCodec.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <vector>

struct DamagedText {
    const char *what;
    QByteArray bytes;   // the text's own bytes
    int chars;          // characters a fixed-length field counts for them; 0: variable texts only
};

inline const std::vector<DamagedText> &damagedTexts()
{
    static const std::vector<DamagedText> texts = {
        {"C1 byte", QByteArray::fromHex("418042"), 3},
        {"0xA0 and 0xFD-0xFF", QByteArray::fromHex("a0fdfeff"), 4},
        {"lead byte before a blank", QByteArray::fromHex("8ca98120"), 2},
        {"lead byte before a control", QByteArray::fromHex("817f41"), 2},
        {"two-byte codes left empty", QByteArray::fromHex("8540eb40"), 2},
        {"lead byte after a lead byte", QByteArray::fromHex("85818140"), 2},
        {"user-defined characters", QByteArray::fromHex("f040f9fc"), 2},
        {"lead byte ending the text", QByteArray::fromHex("418c"), 0},
    };
    return texts;
}

// The text a test stores where the damaged bytes go: `chars` characters "〓".
inline QString damageMarker(int chars)
{
    return QString(qMax(chars, 1), QChar(0x3013));
}

// The file with every marker of the damaged text replaced by its bytes: a fixed-length field
// that held the marker then holds the damaged text, still in the same number of characters.
inline QByteArray withDamagedText(QByteArray file, const DamagedText &text)
{
    const QByteArray marker = SjisCodec::encode(damageMarker(text.chars));
    EXPECT_TRUE(file.contains(marker)) << "no marker in the file";
    file.replace(marker, text.bytes);
    EXPECT_FALSE(file.contains(SjisCodec::encode(damageMarker(1)))) << "a marker left over";
    return file;
}
