#pragma once
// The INI text of the shared settings file, read and written byte for byte as QSettings
// (IniFormat) reads and writes it, so that files written by either stay readable by the
// other: section and key names escaped with "%XX" / "%UXXXX", values UTF-8 with C escapes,
// quoted when they hold ";", "," or "=" or start or end with a blank, and a value starting
// with "@" doubled to "@@".
//
// Only the entries the program changes are rewritten; every other byte stays as it was, so
// values that are not plain texts (lists, typed values another program stored) and lines this
// reader cannot make sense of (damage, another encoding) survive a rewrite of the file.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace Ini {
QByteArray escapedKey(QStringView key);
QString unescapedKey(QByteArrayView key);
// The value text as a QString value is stored (after the "@" doubling).
QByteArray escapedValue(const QString &value);
// The text of a stored value; none for a value stored as "no value". A list of texts (unquoted
// commas) reads as its texts joined by ",", a typed value other than a text as its stored form.
std::optional<QString> unescapedValue(QByteArrayView value);

class Document {
public:
    // Every byte of the file is kept: lines that are neither a section nor a key=value pair
    // (comments, damage, text in another encoding) come out of bytes() exactly as they came in,
    // and so does every entry the program does not change.
    static Document parse(QByteArrayView bytes);
    QByteArray bytes() const { return m_bytes; }

    // The value of a key of a section (the section "" holds the keys outside any section).
    std::optional<QString> value(const QString &section, const QString &key) const;
    // Replaces the value of the key's line in place, or adds a line after the section's last
    // entry (a new section at the end), in the line ends of the file.
    void setValue(const QString &section, const QString &key, const QString &value);
    // Removes the lines of one key, or of a whole section when key is empty (the lines that are
    // no entries stay); false when there was none.
    bool remove(const QString &section, const QString &key = {});

private:
    // Where a section header or an entry lies in m_bytes: the line from its first to past its
    // line end, and for an entry the value text.
    struct Place {
        QString section;
        QString key;
        bool header = false;
        qsizetype lineStart = 0, lineEnd = 0;
        qsizetype valueStart = 0, valueEnd = 0;
    };
    void index();
    const Place *lastEntry(const QString &section, const QString &key) const;
    QByteArray lineBreakOfFile() const;
    QByteArray lineBreakBefore(qsizetype at) const;
    void insert(qsizetype at, QByteArray text);

    QByteArray m_bytes;
    QList<Place> m_places;   // in file order
    // The last line runs on into whatever is appended (a quote or a "\" left open, or a line
    // end escaped that would take the next one with it).
    bool m_openQuote = false, m_openEscape = false, m_escapedBreak = false;
};
}
