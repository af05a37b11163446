#pragma once
// The INI text of the shared settings file, read and written byte for byte as QSettings
// (IniFormat) reads and writes it, so that files written by either stay readable by the
// other: section and key names escaped with "%XX" / "%UXXXX", values UTF-8 with C escapes,
// quoted when they hold ";", "," or "=" or start or end with a blank, and a value starting
// with "@" doubled to "@@".
//
// Entries that are not changed keep their bytes exactly, so values that are not plain texts
// (lists, typed values another program stored) survive a rewrite of the file.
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
    // Lines that are neither a section nor a key=value pair (comments, damage) are dropped,
    // as QSettings drops them when it rewrites the file.
    static Document parse(QByteArrayView bytes);
    QByteArray bytes() const;

    // The value of a key of a section (the section "" holds the keys outside any section).
    std::optional<QString> value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    // Removes one key, or the whole section when key is empty; false when there was none.
    bool remove(const QString &section, const QString &key = {});

private:
    struct Entry {
        QString key;
        QByteArray rawKey;
        QByteArray rawValue;
    };
    struct Section {
        QString name;
        QByteArray rawName;
        QList<Entry> entries;
    };
    Section *section(const QString &name);
    const Section *section(const QString &name) const;
    Section &addSection(const QString &name, QByteArray rawName);

    QList<Section> m_sections;
};
}
