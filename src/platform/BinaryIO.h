#pragma once
// Little-endian fixed-layout records of the program's own binary files.
//
// Fixed-length text of width n: the text is cut or blank-padded to exactly n characters and
// stored as the CP932 bytes of those n characters (1 byte for a single-byte character, 2 for
// a double-byte one), so the byte length varies; the reader reads exactly n characters. A lead
// byte and the byte after it count as one character even when they make none (a damaged
// text): they then read as two characters of their own (see SjisCodec) and are written back
// as the same two bytes, so such a field keeps its bytes and never shifts the next field.
// Variable text: a 16-bit count of its CP932 bytes followed by those bytes.
#include "Currency.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtEndian>
#include <bit>
#include <cstdint>
#include <memory>

class QFile;
class QSaveFile;
class EarlySync;

// Raised by BinaryReader when a record ends before a value is complete (a truncated or
// damaged file). Readers of file formats turn it into their "damaged file" result.
struct TruncatedData {};

class BinaryReader {
public:
    explicit BinaryReader(QByteArrayView bytes) : m_bytes(bytes) {}

    // The numbers are read in place: a record of a large file holds dozens of them.
    int16_t readInt16() { return qFromLittleEndian<int16_t>(take(2)); }
    int32_t readInt32() { return qFromLittleEndian<int32_t>(take(4)); }
    uint8_t readByte() { return static_cast<uint8_t>(*take(1)); }
    float readSingle() { return std::bit_cast<float>(qFromLittleEndian<uint32_t>(take(4))); }
    double readDouble() { return std::bit_cast<double>(qFromLittleEndian<uint64_t>(take(8))); }
    Currency readCurrency() { return Currency::fromRaw(qFromLittleEndian<int64_t>(take(8))); }
    QString readFixedText(int chars);     // `chars` characters as stored, trailing blanks kept
    // The same without its trailing blanks (never a null text), trimmed on the bytes so the
    // padding of long fields never goes through the conversion.
    QString readFixedTextTrimmed(int chars);
    // The CP932 bytes of the same text, a view of the reader's bytes (empty, never null, when
    // the field is all blanks).
    QByteArrayView readFixedBytesTrimmed(int chars);
    QString readVarText();                 // 16-bit byte count + CP932 bytes
    QByteArray readBytes(qsizetype count);
    void skip(qsizetype count);

    qsizetype position() const { return m_pos; }
    void seek(qsizetype pos);              // throws TruncatedData beyond the end
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }

private:
    // Throws TruncatedData when fewer bytes remain.
    const char *take(qsizetype count)
    {
        if (count < 0 || count > remaining())
            throw TruncatedData{};
        const char *at = m_bytes.data() + m_pos;
        m_pos += count;
        return at;
    }
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

class BinaryWriter {
public:
    BinaryWriter() = default;
    BinaryWriter(const BinaryWriter &) = delete;   // the room is the writer's own
    BinaryWriter &operator=(const BinaryWriter &) = delete;

    // Each number is written straight into room made ahead.
    void writeInt16(int16_t v) { qToLittleEndian(v, grow(2)); }
    void writeInt32(int32_t v) { qToLittleEndian(v, grow(4)); }
    void writeByte(uint8_t v) { *grow(1) = char(v); }
    void writeSingle(float v) { qToLittleEndian(std::bit_cast<uint32_t>(v), grow(4)); }
    void writeDouble(double v) { qToLittleEndian(std::bit_cast<uint64_t>(v), grow(8)); }
    void writeCurrency(Currency v) { qToLittleEndian(v.raw(), grow(8)); }
    void writeFixedText(QStringView text, int chars);
    // The same for a text given as UTF-8 bytes (as a database stores it): an ASCII text is
    // written as it is, without a conversion.
    void writeFixedUtf8(QByteArrayView utf8, int chars);
    void writeVarText(QStringView text);   // a text over 32767 bytes is cut at a character boundary
    void writeBytes(QByteArrayView bytes);
    // Room for `bytes` more bytes, so a large file is not copied over and over as it grows.
    void reserve(qsizetype bytes);
    // Empties the writer but keeps its room, so that a file written piece by piece reuses one
    // buffer.
    void clear() { m_size = 0; }
    // Removes the first `bytes` bytes written and keeps the rest at the start, so that a file
    // can be written in pieces of one exact size whatever the size of its records.
    void dropFront(qsizetype bytes);

    const QByteArray &data() const;
    qsizetype size() const { return m_size; }

private:
    // Where the next `bytes` bytes go; they count as written. Each value of a record is written
    // straight into room made ahead, so a large file costs no more per value than a small one.
    char *grow(qsizetype bytes)
    {
        if (m_roomSize - m_size < bytes)
            makeRoom(bytes);
        char *at = m_roomStart + m_size;
        m_size += bytes;
        return at;
    }
    void makeRoom(qsizetype bytes);
    void writeEncodedFixedText(QStringView text, int chars);
    void padFixedText(qsizetype start, char *out, qsizetype encoded, int chars);

    mutable QByteArray m_room;   // the bytes written, then room made ahead (cut off by data())
    qsizetype m_size = 0;
    // Where the room starts and how far it goes while the writer alone holds it; data() lends
    // the bytes out and marks the room used up, so that the next value makes room of its own.
    char *m_roomStart = nullptr;
    mutable qsizetype m_roomSize = 0;
};

// The text cut or blank-padded to exactly `chars` characters (the fixed-length rule). A surrogate
// pair counts as one character, as its CP932 form is one "?", so the stored width always holds.
QString fitText(QStringView text, int chars);

// Random-access list files of 128-byte records, each holding one text as a 16-bit length
// and its CP932 bytes (the rest of the record is zero). Record numbers start at 1.
namespace RecordFile {
inline constexpr int RecordSize = 128;
// Texts of all records; a record whose length does not fit its record is damaged → TruncatedData.
QList<QString> readRecords(QByteArrayView bytes);
// One record per text; a text longer than fits a record is cut at a character boundary.
QByteArray writeRecords(const QList<QString> &texts);
// Text of record `recordNo` (from 1); a missing or damaged record → TruncatedData.
QString readRecord(QByteArrayView bytes, int recordNo);
// The 128 bytes of one record holding the text (cut at a character boundary when too long).
QByteArray encodeRecord(QStringView text);
// Replaces record `recordNo` (from 1) of the file's bytes, adding empty records up to it.
void putRecord(QByteArray &file, int recordNo, QStringView text);
}

// Reads a whole file; throws VbError (53 missing, 70 permission, …) when it cannot.
QByteArray readWholeFile(const QString &path);
// Writes a whole file through a temporary file beside it and a rename, so the old file
// survives a failed write; throws VbError when it cannot.
void writeWholeFile(const QString &path, QByteArrayView bytes);

// The bytes of a file read front to back through a buffer of bounded size, so that a large file
// never sits in memory whole (nor in memory the allocator hands back to the system after each
// use): a reader asks for at most the next record's bytes, reads them through a BinaryReader
// and moves past them. Over bytes already in memory the window shows all of them. Opening and
// reading a file throw VbError as readWholeFile does.
class ByteWindow {
public:
    explicit ByteWindow(QByteArrayView bytes);
    explicit ByteWindow(const QString &path);
    ~ByteWindow();
    ByteWindow(const ByteWindow &) = delete;
    ByteWindow &operator=(const ByteWindow &) = delete;

    // The bytes from the current place on: at least `bytes` of them, or all that is left.
    QByteArrayView ahead(qsizetype bytes);
    // Moves the current place on (at most to the end of what ahead() showed).
    void advance(qsizetype bytes);
    bool atEnd() { return ahead(1).isEmpty(); }
    // Bytes of the whole input (of the file when it was opened).
    qsizetype totalSize() const { return m_total; }
    // The current place, counted from the start of the input.
    qsizetype position() const { return m_position; }
    // Makes `offset` (from the start of the input) the current place, so that a reader can go
    // over the same bytes again without opening the file again.
    void seek(qsizetype offset);

private:
    void fill(qsizetype bytes);

    QString m_path;
    std::unique_ptr<QFile> m_file;
    QByteArray m_buffer;
    QByteArrayView m_whole;    // the input, when it is bytes in memory
    QByteArrayView m_view;     // what is at hand, from the current place
    qsizetype m_position = 0;  // where m_view starts in the input
    qsizetype m_total = 0;
    bool m_fileEnded = true;
};

// A file written piece by piece through a temporary file beside it, renamed over the old one by
// commit(): a write that fails or is left before commit() keeps the old file and leaves no
// temporary file. commit() returns once the disk holds the new file's bytes and its folder the
// new name (when the folder's sync fails it throws, the new file being in place unsynced); the
// bytes of a large file are handed to the disk, and synced on a thread of its own, while the
// rest is still being written, so that the wait is for the last of them only. Throws VbError as
// writeWholeFile does.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const QString &path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    void write(QByteArrayView bytes);
    void commit();

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_written = 0;      // bytes written so far
    qint64 m_handedOver = 0;   // of them, bytes already handed to the disk
    std::unique_ptr<EarlySync> m_sync;   // started once a file is large enough to need it
};
