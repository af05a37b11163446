#include "BinaryIO.h"

#include "SjisCodec.h"
#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

constexpr qsizetype MaxVarTextBytes = std::numeric_limits<int16_t>::max();
constexpr qsizetype RecordTextBytes = RecordFile::RecordSize - 2;

template<typename T>
T fromLittleEndian(const char *bytes)
{
    return qFromLittleEndian<T>(bytes);
}

template<typename T>
void putLittleEndian(char *at, T value)
{
    qToLittleEndian<T>(value, at);
}

bool isSurrogatePairAt(const char16_t *units, qsizetype size, qsizetype i)
{
    return i + 1 < size && QChar::isHighSurrogate(units[i]) && QChar::isLowSurrogate(units[i + 1]);
}

// UTF-16 units of the first `chars` characters of the text (all of it when shorter); `count`
// gets how many characters they are.
qsizetype unitsOfCharacters(QStringView text, int chars, int &count)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qsizetype pos = 0;
    for (count = 0; count < chars && pos < size; ++count)
        pos += isSurrogatePairAt(units, size, pos) ? 2 : 1;
    return pos;
}

// True when the first `chars` characters of the text are all ASCII: each is then its own byte.
bool asciiHead(QStringView text, int chars)
{
    const qsizetype n = qMin(text.size(), qsizetype(chars));
    const char16_t *units = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (units[i] >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// ---- reading ----

const char *BinaryReader::take(qsizetype count)
{
    if (count < 0 || count > remaining())
        throw TruncatedData{};
    const char *at = m_bytes.data() + m_pos;
    m_pos += count;
    return at;
}

int16_t BinaryReader::readInt16() { return fromLittleEndian<int16_t>(take(2)); }
int32_t BinaryReader::readInt32() { return fromLittleEndian<int32_t>(take(4)); }
uint8_t BinaryReader::readByte() { return static_cast<uint8_t>(*take(1)); }
float BinaryReader::readSingle() { return std::bit_cast<float>(fromLittleEndian<uint32_t>(take(4))); }
double BinaryReader::readDouble() { return std::bit_cast<double>(fromLittleEndian<uint64_t>(take(8))); }
Currency BinaryReader::readCurrency() { return Currency::fromRaw(fromLittleEndian<int64_t>(take(8))); }

QString BinaryReader::readFixedText(int chars)
{
    if (chars <= 0)
        return {};
    const qsizetype span = SjisCodec::spanOfCharacters(m_bytes.sliced(m_pos), chars);
    if (span < 0)
        throw TruncatedData{};
    return SjisCodec::decode(QByteArrayView(take(span), span));
}

QString BinaryReader::readFixedTextTrimmed(int chars)
{
    if (chars <= 0)
        return QStringLiteral("");
    const qsizetype span = SjisCodec::spanOfCharacters(m_bytes.sliced(m_pos), chars);
    if (span < 0)
        throw TruncatedData{};
    const char *at = take(span);
    // A blank byte is never the second byte of a double-byte character, so trimming the bytes
    // gives what trimming the decoded text gives.
    qsizetype kept = span;
    constexpr uint64_t EightBlanks = 0x2020202020202020u;
    for (uint64_t word = 0; kept >= 8 && (std::memcpy(&word, at + kept - 8, 8), word == EightBlanks);)
        kept -= 8;
    while (kept > 0 && at[kept - 1] == ' ')
        --kept;
    QString text = SjisCodec::decode(QByteArrayView(at, kept));
    return text.isNull() ? QStringLiteral("") : text;
}

QString BinaryReader::readVarText()
{
    const int16_t length = readInt16();
    if (length < 0)
        throw TruncatedData{};
    return SjisCodec::decode(QByteArrayView(take(length), length));
}

QByteArray BinaryReader::readBytes(qsizetype count)
{
    const char *at = take(count);
    return QByteArray(at, count);
}

void BinaryReader::skip(qsizetype count) { take(count); }

void BinaryReader::seek(qsizetype pos)
{
    if (pos < 0 || pos > m_bytes.size())
        throw TruncatedData{};
    m_pos = pos;
}

// ---- writing ----

void BinaryWriter::writeInt16(int16_t v) { putLittleEndian(grow(2), v); }
void BinaryWriter::writeInt32(int32_t v) { putLittleEndian(grow(4), v); }
void BinaryWriter::writeByte(uint8_t v) { *grow(1) = char(v); }
void BinaryWriter::writeSingle(float v) { putLittleEndian(grow(4), std::bit_cast<uint32_t>(v)); }
void BinaryWriter::writeDouble(double v) { putLittleEndian(grow(8), std::bit_cast<uint64_t>(v)); }
void BinaryWriter::writeCurrency(Currency v) { putLittleEndian(grow(8), v.raw()); }

void BinaryWriter::writeBytes(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        std::memcpy(grow(bytes.size()), bytes.data(), size_t(bytes.size()));
}

void BinaryWriter::reserve(qsizetype bytes)
{
    if (m_room.size() - m_size < bytes)
        makeRoom(bytes);
}

void BinaryWriter::makeRoom(qsizetype bytes)
{
    // Growing to the capacity first uses room already allocated; beyond it the array grows by
    // a share of its size, so the bytes are copied a bounded number of times.
    const qsizetype wanted = m_size + bytes;
    m_room.resize(m_size);
    m_room.resize(qMax(wanted, m_room.capacity()));
}

const QByteArray &BinaryWriter::data() const
{
    m_room.truncate(m_size);
    return m_room;
}

// The CP932 bytes of the text cut or blank-padded to exactly `chars` characters as the reader
// counts them (a lead byte and the byte after it are one character). Only the text itself goes
// through the code page; the blanks are added as bytes, as a wide field is mostly blanks.
void BinaryWriter::writeFixedText(QStringView text, int chars)
{
    if (chars <= 0)
        return;
    if (!asciiHead(text, chars)) {
        writeEncodedFixedText(text, chars);
        return;
    }
    const qsizetype kept = qMin(text.size(), qsizetype(chars));
    char *out = grow(chars);
    const char16_t *units = text.utf16();
    for (qsizetype i = 0; i < kept; ++i)
        out[i] = char(units[i]);
    std::memset(out + kept, ' ', size_t(chars - kept));
}

// The head of the text is encoded from twice as many characters, then blank-padded: a byte kept
// from a damaged text may pair with the character after it, and a lead byte at the end of the
// text pairs with a blank, so the field never ends in a lead byte that the reader would pair with
// the next field's first byte.
void BinaryWriter::writeEncodedFixedText(QStringView text, int chars)
{
    int count = 0;
    const qsizetype units = unitsOfCharacters(text, 2 * chars, count);
    const QByteArray encoded = SjisCodec::encode(text.first(units));
    const qsizetype start = m_size;
    // Each reader character beyond the encoded text is one blank, or a stray lead byte with one.
    char *out = grow(encoded.size() + chars);
    std::memcpy(out, encoded.constData(), size_t(encoded.size()));
    std::memset(out + encoded.size(), ' ', size_t(chars));
    m_size = start + SjisCodec::spanOfCharacters(QByteArrayView(out, encoded.size() + chars), chars);
}

void BinaryWriter::writeVarText(QStringView text)
{
    const QByteArray encoded = SjisCodec::encode(text);
    const QByteArrayView stored = SjisCodec::cutToBytes(encoded, MaxVarTextBytes);
    writeInt16(int16_t(stored.size()));
    writeBytes(stored);
}

QString fitText(QStringView text, int chars)
{
    if (chars <= 0) {
        QString empty;
        empty.reserve(0);
        return empty;
    }
    int count = 0;
    const qsizetype units = unitsOfCharacters(text, chars, count);
    QString fitted(units + (chars - count), Qt::Uninitialized);
    QChar *out = fitted.data();
    std::copy_n(text.data(), units, out);
    std::fill(out + units, out + fitted.size(), QLatin1Char(' '));
    return fitted;
}

// ---- list files of 128-byte records ----

namespace RecordFile {

QString readRecord(QByteArrayView bytes, int recordNo)
{
    if (recordNo < 1)
        throw TruncatedData{};
    const qsizetype offset = qsizetype(recordNo - 1) * RecordSize;
    if (offset + RecordSize > bytes.size())
        throw TruncatedData{};
    BinaryReader reader(bytes.sliced(offset, RecordSize));
    const int16_t length = reader.readInt16();
    if (length < 0 || length > RecordTextBytes)
        throw TruncatedData{};
    return SjisCodec::decode(reader.readBytes(length));
}

QList<QString> readRecords(QByteArrayView bytes)
{
    if (bytes.size() % RecordSize != 0)
        throw TruncatedData{};
    const int count = int(bytes.size() / RecordSize);
    QList<QString> texts;
    texts.reserve(count);
    for (int n = 1; n <= count; ++n)
        texts.append(readRecord(bytes, n));
    return texts;
}

QByteArray encodeRecord(QStringView text)
{
    const QByteArray encoded = SjisCodec::encode(text);
    const QByteArrayView stored = SjisCodec::cutToBytes(encoded, RecordTextBytes);
    BinaryWriter writer;
    writer.writeInt16(int16_t(stored.size()));
    writer.writeBytes(stored);
    QByteArray record = writer.data();
    record.append(RecordSize - record.size(), '\0');
    return record;
}

QByteArray writeRecords(const QList<QString> &texts)
{
    QByteArray file;
    file.reserve(texts.size() * RecordSize);
    for (const QString &text : texts)
        file.append(encodeRecord(text));
    return file;
}

void putRecord(QByteArray &file, int recordNo, QStringView text)
{
    if (recordNo < 1)
        return;
    const qsizetype offset = qsizetype(recordNo - 1) * RecordSize;
    // A file whose length is not whole records gets its broken tail completed as empty space.
    if (file.size() < offset + RecordSize)
        file.append(offset + RecordSize - file.size(), '\0');
    file.replace(offset, RecordSize, encodeRecord(text));
}

} // namespace RecordFile

// ---- whole files ----

namespace {

enum class Access { Read, Write };

// The error number for a failed file operation: errno when the C library left one, otherwise
// what the file system says about the path.
int fileErrorNumber(int err, const QString &path, QFileDevice::FileError qtError, Access access)
{
    const QFileInfo info(path);
    if (path.isEmpty())
        return VbErr::BadFileName;
    if ((err == ENOENT || err == 0) && !info.absoluteDir().exists())
        return VbErr::PathNotFound;
    if (err != 0)
        return errnoToVbError(err);
    if (info.isDir())
        return VbErr::PathFileAccess;
    if (access == Access::Write && info.exists() && !info.isWritable())
        return VbErr::PermissionDenied;
    if (qtError == QFileDevice::ResourceError)
        return VbErr::DiskFull;
    if (qtError == QFileDevice::ReadError || qtError == QFileDevice::WriteError)
        return VbErr::DeviceIo;
    return VbErr::PathFileAccess;
}

VbError fileError(int err, const QString &path, const QFileDevice &file, Access access)
{
    return VbError(fileErrorNumber(err, path, file.error(), access), QStringLiteral("Tamaro"),
                   file.errorString() + QStringLiteral(": ") + path);
}

} // namespace

QByteArray readWholeFile(const QString &path)
{
    // Only a plain file has an end; opening a pipe or a device could block or never stop.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        throw VbError(VbErr::PathFileAccess, QStringLiteral("Tamaro"), QStringLiteral("not a plain file: ") + path);
    QFile file(path);
    errno = 0;
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw fileError(errno, path, file, Access::Read);
    errno = 0;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw fileError(errno, path, file, Access::Read);
    return bytes;
}

void writeWholeFile(const QString &path, QByteArrayView bytes)
{
    SafeFileWriter file(path);
    file.write(bytes);
    file.commit();
}

// ---- files in pieces ----

namespace {
// Large enough that a read costs little per byte, small enough to stay clear of the sizes the
// allocator maps afresh from the system on every use.
constexpr qsizetype WindowPieceBytes = 64 * 1024;
}

ByteWindow::ByteWindow(QByteArrayView bytes) : m_view(bytes), m_total(bytes.size()) {}

ByteWindow::ByteWindow(const QString &path) : m_path(path), m_fileEnded(false)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        throw VbError(VbErr::PathFileAccess, QStringLiteral("Tamaro"), QStringLiteral("not a plain file: ") + path);
    m_file = std::make_unique<QFile>(path);
    errno = 0;
    if (path.isEmpty() || !m_file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw fileError(errno, path, *m_file, Access::Read);
    m_total = m_file->size();
}

ByteWindow::~ByteWindow() = default;

QByteArrayView ByteWindow::ahead(qsizetype bytes)
{
    if (m_view.size() < bytes && !m_fileEnded)
        fill(bytes);
    return m_view;
}

void ByteWindow::advance(qsizetype bytes)
{
    m_view = m_view.sliced(qBound(qsizetype(0), bytes, m_view.size()));
}

// Moves what is left at hand to the front of the buffer and reads behind it until the buffer
// is full or the file ends.
void ByteWindow::fill(qsizetype bytes)
{
    const qsizetype capacity = qMax(bytes, WindowPieceBytes);
    const qsizetype kept = m_view.size();
    if (m_buffer.size() < capacity) {
        QByteArray larger(capacity, Qt::Uninitialized);
        std::memcpy(larger.data(), m_view.data(), size_t(kept));
        m_buffer = std::move(larger);
    } else if (kept > 0) {
        std::memmove(m_buffer.data(), m_view.data(), size_t(kept));
    }
    qsizetype end = kept;
    while (end < m_buffer.size()) {
        errno = 0;
        const qint64 got = m_file->read(m_buffer.data() + end, m_buffer.size() - end);
        if (got < 0)
            throw fileError(errno, m_path, *m_file, Access::Read);
        if (got == 0) {
            m_fileEnded = true;
            break;
        }
        end += qsizetype(got);
    }
    m_view = QByteArrayView(m_buffer.constData(), end);
}

SafeFileWriter::SafeFileWriter(const QString &path) : m_path(path), m_file(std::make_unique<QSaveFile>(path))
{
    errno = 0;
    if (path.isEmpty() || !m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw fileError(errno, path, *m_file, Access::Write);
}

SafeFileWriter::~SafeFileWriter() = default;   // an uncommitted QSaveFile removes its temporary file

void SafeFileWriter::write(QByteArrayView bytes)
{
    errno = 0;
    if (m_file->write(bytes.data(), bytes.size()) != bytes.size()) {
        const int err = errno;
        const VbError error = fileError(err, m_path, *m_file, Access::Write);
        m_file->cancelWriting();
        throw error;
    }
}

void SafeFileWriter::commit()
{
    errno = 0;
    if (!m_file->commit())
        throw fileError(errno, m_path, *m_file, Access::Write);
}
