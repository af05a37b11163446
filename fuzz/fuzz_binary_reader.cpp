// Feeds arbitrary bytes to the binary reader, the list-file reader and the CP932 codec.
// Any input may be refused with TruncatedData; none may crash, hang or break the rules the
// file formats rely on (a fixed text always reads back at its width).
#include "platform/BinaryIO.h"
#include "platform/SjisCodec.h"

#include <cstddef>
#include <cstdint>

namespace {

// The input is both the program and the data: each step takes an operation byte from the
// stream and reads the value it names from the bytes that follow.
void readAsFields(QByteArrayView bytes)
{
    BinaryReader reader(bytes);
    try {
        for (int step = 0; step < 4096 && !reader.atEnd(); ++step) {
            switch (reader.readByte() % 10) {
            case 0: reader.readInt16(); break;
            case 1: reader.readInt32(); break;
            case 2: reader.readSingle(); break;
            case 3: reader.readDouble(); break;
            case 4: reader.readCurrency(); break;
            case 5: {
                const int chars = reader.readByte();
                const qsizetype start = reader.position();
                // Written back at its width, a fixed text takes as many bytes as it was read from.
                BinaryWriter writer;
                writer.writeFixedText(reader.readFixedText(chars), chars);
                if (writer.size() != reader.position() - start)
                    __builtin_trap();
                break;
            }
            case 6: reader.readVarText(); break;
            case 7: reader.readBytes(reader.readByte()); break;
            case 8: reader.skip(reader.readByte()); break;
            default: reader.seek(uint16_t(reader.readInt16())); break;
            }
        }
    } catch (const TruncatedData &) {
    }
}

void readAsListFile(QByteArrayView bytes)
{
    try {
        RecordFile::readRecords(bytes);
    } catch (const TruncatedData &) {
    }
}

// Whatever text a file decodes to keeps a character for every byte; stored in a fixed field it
// is read back up to where the writer ended the field, and a list record of it stays readable.
void checkRoundTrips(QByteArrayView bytes)
{
    const QString text = SjisCodec::decode(bytes);
    if (text.size() > bytes.size())
        __builtin_trap();
    const QByteArray encoded = SjisCodec::encode(text);
    if (encoded.size() != bytes.size() || SjisCodec::decode(encoded) != text)
        __builtin_trap();
    const int width = bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes[0]) % 64;
    BinaryWriter writer;
    writer.writeFixedText(text, width);
    const qsizetype fixedEnd = writer.size();
    writer.writeVarText(text);
    BinaryReader reader(writer.data());
    reader.readFixedText(width);
    if (reader.position() != fixedEnd)
        __builtin_trap();
    reader.readVarText();
    if (!reader.atEnd())
        __builtin_trap();
    if (RecordFile::readRecords(RecordFile::encodeRecord(text)).size() != 1)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readAsFields(bytes);
    readAsListFile(bytes);
    checkRoundTrips(bytes);
    return 0;
}
