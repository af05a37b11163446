#include "BinaryIO.h"

#include "DiskSync.h"
#include "FileRelease.h"
#include "KeptThreads.h"
#include "SjisCodec.h"
#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr qsizetype MaxVarTextBytes = std::numeric_limits<int16_t>::max();
constexpr qsizetype RecordTextBytes = RecordFile::RecordSize - 2;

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
    QString text = SjisCodec::decode(readFixedBytesTrimmed(chars));
    return text.isNull() ? QStringLiteral("") : text;
}

QByteArrayView BinaryReader::readFixedBytesTrimmed(int chars)
{
    if (chars <= 0)
        return QByteArrayView("", 0);
    const qsizetype span = SjisCodec::spanOfCharacters(m_bytes.sliced(m_pos), chars);
    if (span < 0)
        throw TruncatedData{};
    const char *at = take(span);
    // A blank byte is never the second byte of a double-byte character, so trimming the bytes
    // gives what trimming the decoded text gives.
    qsizetype kept = span;
#ifdef __SSE2__
    const __m128i blanks = _mm_set1_epi8(' ');
    for (; kept >= 16; kept -= 16) {
        const auto last = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + kept - 16));
        const auto blank = uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(last, blanks)));
        if (blank != 0xFFFF)
            return QByteArrayView(at, kept - std::countl_one(blank));
    }
#endif
    constexpr uint64_t EightBlanks = 0x2020202020202020u;
    for (uint64_t word = 0; kept >= 8 && (std::memcpy(&word, at + kept - 8, 8), word == EightBlanks);)
        kept -= 8;
    while (kept > 0 && at[kept - 1] == ' ')
        --kept;
    return QByteArrayView(at, kept);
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

void BinaryWriter::writeBytes(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        std::memcpy(grow(bytes.size()), bytes.data(), size_t(bytes.size()));
}

void BinaryWriter::reserve(qsizetype bytes)
{
    if (m_roomSize - m_size < bytes)
        makeRoom(bytes);
}

void BinaryWriter::makeRoom(qsizetype bytes)
{
    // Growing to the capacity first uses room already allocated; beyond it the array grows by
    // a share of its size, so the bytes are copied a bounded number of times.
    const qsizetype wanted = m_size + bytes;
    m_room.resize(m_size);
    m_room.resize(qMax(wanted, m_room.capacity()));
    m_roomStart = m_room.data();   // a copy lent out by data() is left to its holder
    m_roomSize = m_room.size();
}

void BinaryWriter::dropFront(qsizetype bytes)
{
    bytes = qBound(qsizetype(0), bytes, m_size);
    m_room.truncate(m_size);
    char *start = m_room.data();   // a copy lent out by data() is left to its holder
    std::memmove(start, start + bytes, size_t(m_size - bytes));
    m_size -= bytes;
    m_roomStart = start;
    m_roomSize = m_room.size();
}

const QByteArray &BinaryWriter::data() const
{
    m_room.truncate(m_size);
    m_roomSize = 0;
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

void BinaryWriter::writeFixedUtf8(QByteArrayView utf8, int chars)
{
    if (chars <= 0)
        return;
    // ASCII bytes are characters of one byte in both forms.
    const qsizetype kept = qMin(utf8.size(), qsizetype(chars));
    if (SjisCodec::isAscii(utf8.first(kept))) {
        char *out = grow(chars);
        std::memcpy(out, utf8.data(), size_t(kept));
        std::memset(out + kept, ' ', size_t(chars - kept));
        return;
    }
    // As writeEncodedFixedText does, straight from the UTF-8 bytes.
    const qsizetype start = m_size;
    char *out = grow(2 * utf8.size() + chars);
    qsizetype span = -1;
    const qsizetype encoded = SjisCodec::encodeUtf8Field(utf8, chars, out, span);
    if (encoded >= 0) {
        if (span < 0) {
            padFixedText(start, out, encoded, chars);
        } else {
            std::memset(out + encoded, ' ', size_t(chars));
            m_size = start + span;
        }
        return;
    }
    m_size = start;
    // Bytes that are no UTF-8 text read as the database layer reads them.
    thread_local QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    writeFixedText(QString(fromUtf8(utf8)), chars);
}

// The head of the text is encoded from twice as many characters, then blank-padded: a byte kept
// from a damaged text may pair with the character after it, and a lead byte at the end of the
// text pairs with a blank, so the field never ends in a lead byte that the reader would pair with
// the next field's first byte.
void BinaryWriter::writeEncodedFixedText(QStringView text, int chars)
{
    int count = 0;
    const qsizetype units = unitsOfCharacters(text, 2 * chars, count);
    const qsizetype start = m_size;
    // Encoded straight into room for the most it can take.
    char *out = grow(2 * units + chars);
    padFixedText(start, out, SjisCodec::encode(text.first(units), out), chars);
}

// Ends a fixed text whose encoded bytes lie at `out`, from m_size `start` on: each reader
// character beyond them is one blank, or a stray lead byte with one.
void BinaryWriter::padFixedText(qsizetype start, char *out, qsizetype encoded, int chars)
{
    std::memset(out + encoded, ' ', size_t(chars));
    m_size = start + SjisCodec::spanOfPadded(QByteArrayView(out, encoded), chars);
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

ByteWindow::ByteWindow(QByteArrayView bytes) : m_whole(bytes), m_view(bytes), m_total(bytes.size()) {}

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
    const qsizetype moved = qBound(qsizetype(0), bytes, m_view.size());
    m_view = m_view.sliced(moved);
    m_position += moved;
}

void ByteWindow::seek(qsizetype offset)
{
    if (offset == m_position)
        return;   // what is at hand stays at hand
    if (!m_file) {
        m_view = m_whole.sliced(qBound(qsizetype(0), offset, m_whole.size()));
        m_position = m_whole.size() - m_view.size();
        return;
    }
    errno = 0;
    if (offset < 0 || !m_file->seek(offset))
        throw fileError(errno, m_path, *m_file, Access::Read);
    m_view = QByteArrayView();
    m_position = offset;
    m_fileEnded = false;
}

// Moves what is left at hand to the front of the buffer and reads behind it until the buffer
// is full or the file ends.
void ByteWindow::fill(qsizetype bytes)
{
    const qsizetype capacity = qMax(bytes, WindowPieceBytes);
    const qsizetype kept = m_view.size();
    if (m_buffer.size() < capacity) {
        QByteArray larger(capacity, Qt::Uninitialized);
        if (kept > 0)   // an empty view may have no data pointer at all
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

namespace {
// Bytes written before they are handed to the disk together.
constexpr qint64 EarlyWritebackBytes = 256 * 1024;
}

// Makes the disk keep what has been written so far, on a thread of its own while the writer goes
// on: the disk's own cache is emptied piece by piece, so the sync of commit() waits for the last
// piece only. What a background sync reports is kept for commit(): the system tells an error to
// the first sync that asks, and that may be this one.
class EarlySync {
public:
    explicit EarlySync(int handle) : m_handle(handle), m_job([this] { run(); }) {}
    ~EarlySync() { finish(); }
    EarlySync(const EarlySync &) = delete;
    EarlySync &operator=(const EarlySync &) = delete;

    void request()
    {
        {
            const std::lock_guard lock(m_mutex);
            ++m_requested;
        }
        m_wake.notify_one();
    }
    // Waits for the sync under way, if any, and ends the work; the error number of the first
    // background sync that failed, 0 when none did.
    int finish()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_job.wait();
        return m_failure;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_requested != m_served; });
            if (m_stop)
                return;
            const quint64 serving = m_requested;
            lock.unlock();
            const int failed = ::fdatasync(m_handle) == 0 ? 0 : errno;
            lock.lock();
            m_served = serving;
            if (failed != 0 && m_failure == 0)
                m_failure = failed;
        }
    }

    const int m_handle;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    quint64 m_requested = 0;
    quint64 m_served = 0;
    bool m_stop = false;
    int m_failure = 0;
    BackgroundJob m_job;   // last: it starts running as it is made
};

SafeFileWriter::SafeFileWriter(const QString &path) : m_path(path), m_file(std::make_unique<QSaveFile>(path))
{
    errno = 0;
    if (path.isEmpty() || !m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw fileError(errno, path, *m_file, Access::Write);
}

// The background sync stops before the file closes; an uncommitted QSaveFile then removes its
// temporary file.
SafeFileWriter::~SafeFileWriter()
{
    m_sync.reset();
}

void SafeFileWriter::write(QByteArrayView bytes)
{
    errno = 0;
    if (m_file->write(bytes.data(), bytes.size()) != bytes.size()) {
        const int err = errno;
        const VbError error = fileError(err, m_path, *m_file, Access::Write);
        m_sync.reset();
        m_file->cancelWriting();
        throw error;
    }
    m_written += bytes.size();
    // Starts the disk writing what is written so far without waiting for it; the sync of commit()
    // still waits for every byte, so this changes when the disk works, not what it holds.
    if (m_written - m_handedOver >= EarlyWritebackBytes) {
        ::sync_file_range(m_file->handle(), m_handedOver, m_written - m_handedOver, SYNC_FILE_RANGE_WRITE);
        m_handedOver = m_written;
        if (!m_sync) {
            try {
                m_sync = std::make_unique<EarlySync>(m_file->handle());
            } catch (const std::system_error &) {
                return;   // no thread to spare: commit() waits for the whole file, as it must anyway
            }
        }
        m_sync->request();
    }
}

void SafeFileWriter::commit()
{
    const int earlyFailure = m_sync ? m_sync->finish() : 0;
    m_sync.reset();
    if (earlyFailure != 0) {
        m_file->cancelWriting();
        throw fileError(earlyFailure, m_path, *m_file, Access::Write);
    }
    // The file the rename replaces goes away with its last handle: a large one is given back on
    // a thread of its own rather than inside the rename the user waits on.
    const int replaced = HoldFileForRelease(m_path);
    errno = 0;
    const bool committed = m_file->commit();
    const int err = errno;
    ReleaseInBackground(replaced);
    if (!committed)
        throw fileError(err, m_path, *m_file, Access::Write);
    SyncFolderOf(m_path);   // the new name, too, outlasts a power cut before the write counts as done
}
