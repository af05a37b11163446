#pragma once
// The two choice-list files (cover items, addressees): 128-byte records, each one text of a
// 16-bit byte count and its CP932 bytes. Record 1 is the file's header text, record 2 the
// version "100", then the entries. Both lists share this reading and writing.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace ListFile {

inline constexpr int RecordCount = 1202;     // records of a new file
inline constexpr int FirstEntryRecord = 3;

enum class Status { Ok, Damaged, BadVersion };

struct Kind {
    QString header;           // text of record 1
    QString damagedMessage;   // shown for a wrong header or a damaged record
    QString versionMessage;   // shown for a version other than 100.x
    void (*newFile)(const QString &path) = nullptr;   // writes a new file of the kind
};

// A new file: header, "100", records 3 to 1202 empty.
QByteArray newFileBytes(const QString &header);
// Writes such a new file at path (replacing what is there).
void writeNewFile(const QString &path, const QString &header);

// Entries of records first .. first + count - 1 that are not blank-only, as stored. Records
// beyond the end of the file read as empty; a text cut off by the end of the file, a negative
// byte count or one larger than a record holds make the file Damaged.
Status readEntries(QByteArrayView bytes, const QString &header, int first, int count, QStringList &entries);

// Puts the texts into records first .. first + count - 1 (the empty text beyond the list's
// end); the file grows as needed. A text longer than a record holds is refused with
// VbError 3163 before anything is changed.
void putEntries(QByteArray &bytes, int first, int count, const QStringList &texts);

// Loading as the program does it: a missing or empty file is created whole (kind.newFile); a damaged file or
// an unknown version shows its message (critical icon, OK) and gives an empty list. File
// errors go to the error reporter.
QStringList load(const QString &path, const Kind &kind, int first, int count);

// Rewrites records first .. first + count - 1 (and, with withHead, records 1 and 2). A missing
// or empty file is created whole first (kind.newFile), so that it always keeps its header and version.
void save(const QString &path, const Kind &kind, int first, int count, const QStringList &texts, bool withHead);

// The version part of the messages: major "." minor "." revision of the program.
QString programVersion();

} // namespace ListFile
