#pragma once
// The reading rules every price-data file shares: Shift-JIS text read line by line, a header
// line where the format has one, one record a line while the next read starts before the
// file's last byte, blank lines skipped, 0x1A ending the text. A line holding a control byte
// (below 0x20 but TAB, or 0x7F) is damaged: no text file of the publishers has one, while an
// executable or a UTF-16 file chosen by mistake has them on its first lines. What follows the
// 0x1A is left unread when it is text; a control byte there other than TAB, CR, LF and 0x1A
// refuses the file as well (a PNG picture has its 0x1A right after its first line). Each line
// carries the read position after it, which the progress bar shows.
#include "platform/Currency.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

struct ImportLine {
    QString text;
    qint64 position = 0;   // 1-based position of the next read after this line
};

// The record lines of a file one after the other, each decoded when it is reached, so that a
// reader keeps no more than the line it works on. withHeader: the first line is read and dropped;
// an empty file is then error 62 (thrown by the constructor). Blank lines (empty or only blanks)
// are not records; a damaged line, the header included, or a damaged tail after the 0x1A is
// error 13 (thrown by next; the tail when the text is done).
class ImportLineReader {
public:
    ImportLineReader(QByteArrayView bytes, bool withHeader);
    // The next record line into `line`; false when there is none.
    bool next(ImportLine &line);

private:
    QByteArrayView m_bytes;
    qsizetype m_textEnd = 0;
    qsizetype m_at = 0;
    bool m_header = false;
};

// True for a text that is empty or only blanks (half- or full-width blanks, TAB).
bool IsBlankText(QStringView text);

// A record's name: error 13 when it is blank, for a record without a name is a damaged line.
const QString &RequireImportName(const QString &name);

// All record lines of a file at once (ImportLineReader's lines).
std::vector<ImportLine> ImportLines(QByteArrayView bytes, bool withHeader);

// A number field as the publishers write it: blanks ignored, read up to the first character
// that cannot continue a number, 0 when there is none; error 6 when too large for Currency.
Currency ImportNumber(QStringView field);

// The fields of a line cut at a separator, in one pass for a reader that takes many of them:
// field n (from 1) is GetField's field n, empty for a line that does not reach it. Quotes do
// not protect a separator.
class ImportFields {
public:
    ImportFields(const QString &line, QChar separator);
    QString operator[](int n) const;   // n from 1

private:
    QStringList m_fields;
};

// Characters start..start+length-1 (from 1) of a line; "" beyond its end. A view into the line.
QStringView FixedField(QStringView line, int start, int length);
