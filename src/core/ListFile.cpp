/*
 * Reads and writes the choice-list record files as whole byte arrays. load and save read the file,
 * creating it through the kind's newFile when it is missing or empty; then readEntries or
 * putEntries work on the bytes, and save writes them back whole. recordText is the one reader of
 * records and turns a cut file into TruncatedData, which readEntries reports as Damaged. Each file
 * step runs inside an ErrorFlow, and a failed step ends load with an empty list and save without
 * writing.
 */
#include "core/ListFile.h"

#include "core/shared/ErrorMsg.h"
#include "platform/BinaryIO.h"
#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"

#include <QFileInfo>

namespace ListFile {

namespace {

const QString VersionText = QStringLiteral("100");
// Two bytes of each record hold the byte count, so a 128-byte record holds 126 bytes of text.
constexpr qsizetype RecordTextBytes = RecordFile::RecordSize - 2;

bool isBlankOnly(const QString &text) { return Trim(text).isEmpty(); }

// Text of record n; a record past the end of the file is an empty text. A record whose
// byte count is negative, runs past its record or past the end of the file is damaged
// (TruncatedData).
QString recordText(QByteArrayView bytes, int n)
{
    // Record 1 starts at byte 0, so record 3 starts at 2 × 128 = 256.
    const qsizetype offset = qsizetype(n - 1) * RecordFile::RecordSize;
    if (offset >= bytes.size())
        return {};
    const qsizetype present = bytes.size() - offset;
    if (present < RecordFile::RecordSize) {
        // A cut last record: its text must still lie wholly inside the file; only the
        // meaningless rest of the record may be missing.
        if (present < 2)
            throw TruncatedData{};
        // The count is stored low byte first. Example: 10 bytes left and a count of 12 need 14
        // bytes, so the file is damaged.
        const int length = uint8_t(bytes[offset]) | (uint8_t(bytes[offset + 1]) << 8);
        if (2 + length > present)
            throw TruncatedData{};
        // The cut record is padded with zeros to a whole record so that it can be read as record 1
        // of its own buffer.
        QByteArray tail = bytes.sliced(offset).toByteArray();
        tail.append(RecordFile::RecordSize - tail.size(), '\0');
        return RecordFile::readRecord(tail, 1);
    }
    return RecordFile::readRecord(bytes, n);
}

void showMessage(const QString &text) { MsgBox(text, Vb::Critical | Vb::OKOnly); }

// A missing or empty file made new by its kind's own routine, and what it then holds.
QByteArray createdFile(const QString &path, const Kind &kind)
{
    kind.newFile(path);
    return readWholeFile(path);
}

} // namespace

QByteArray newFileBytes(const QString &header)
{
    QList<QString> texts(RecordCount);
    texts[0] = header;
    texts[1] = VersionText;
    return RecordFile::writeRecords(texts);
}

void writeNewFile(const QString &path, const QString &header)
{
    writeWholeFile(path, newFileBytes(header));
}

Status readEntries(QByteArrayView bytes, const QString &header, int first, int count, QStringList &entries)
{
    entries.clear();
    try {
        if (recordText(bytes, 1) != header)
            return Status::Damaged;
        const double version = Val(recordText(bytes, 2));
        // Any version from 100 up to below 101 passes: "100.5" is read, "101" is refused.
        if (!(version >= 100 && version < 101))
            return Status::BadVersion;
        for (int n = first; n < first + count; ++n) {
            const QString entry = recordText(bytes, n);
            if (!isBlankOnly(entry))
                entries.append(entry);
        }
    } catch (const TruncatedData &) {
        // Damage found midway must not leave the entries read before it.
        entries.clear();
        return Status::Damaged;
    }
    return Status::Ok;
}

void putEntries(QByteArray &bytes, int first, int count, const QStringList &texts)
{
    // Every text is checked before any record is written, so a refusal leaves the bytes unchanged;
    // texts beyond count are neither checked nor written.
    for (int i = 0; i < count && i < texts.size(); ++i) {
        if (SjisCodec::byteLength(texts[i]) > RecordTextBytes)
            throw VbError(VbErr::FieldTooLong);
    }
    for (int i = 0; i < count; ++i)
        RecordFile::putRecord(bytes, first + i, i < texts.size() ? QStringView(texts[i]) : QStringView());
}

QStringList load(const QString &path, const Kind &kind, int first, int count)
{
    QByteArray bytes;
    ErrorFlow flow;
    if (!flow.step([&] {
            if (QFileInfo::exists(path))
                bytes = readWholeFile(path);
        }))
        return {};
    // An existing file of zero bytes counts as missing and is rebuilt whole.
    if (bytes.isEmpty() && !flow.step([&] { bytes = createdFile(path, kind); }))
        return {};
    QStringList entries;
    // readEntries cleared the list on Damaged and returned before reading on BadVersion, so both
    // give an empty list.
    switch (readEntries(bytes, kind.header, first, count, entries)) {
    case Status::Ok: break;
    case Status::Damaged: showMessage(kind.damagedMessage); break;
    case Status::BadVersion: showMessage(kind.versionMessage); break;
    }
    return entries;
}

void save(const QString &path, const Kind &kind, int first, int count, const QStringList &texts, bool withHead)
{
    ErrorFlow flow;
    QByteArray bytes;
    if (!flow.step([&] {
            if (QFileInfo::exists(path))
                bytes = readWholeFile(path);
        }))
        return;
    if (bytes.isEmpty() && !flow.step([&] { bytes = createdFile(path, kind); }))
        return;
    // A file whose header or version was wrong gets the right ones again, before the entries are
    // written.
    if (withHead) {
        RecordFile::putRecord(bytes, 1, kind.header);
        RecordFile::putRecord(bytes, 2, VersionText);
    }
    if (!flow.step([&] { putEntries(bytes, first, count, texts); }))
        return;
    // Reached only when every text fitted, so a refused text leaves the file on disk as it was.
    flow.step([&] { writeWholeFile(path, bytes); });
}

QString programVersion()
{
    return QStringLiteral(TAMARO_VERSION);
}

} // namespace ListFile
