/*
 * Maps the Windows Japanese font names of print forms onto the four IPA families and builds fonts
 * measured in twips. Names are matched through a folded key, so full-width, half-width and English
 * spellings all reach one table entry. installSubstitutions registers every spelling with QFont
 * once, and pageFont calls it first.
 */
#include "FontMap.h"

#include "PrintDisplayList.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

const QString Mincho = QStringLiteral("IPAMincho");
const QString PMincho = QStringLiteral("IPAPMincho");
const QString Gothic = QStringLiteral("IPAGothic");
const QString PGothic = QStringLiteral("IPAPGothic");

// The Windows names as the forms and dialogs write them.
const QStringList WindowsNames = {
    QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ Ｐ明朝"),
    QStringLiteral("ＭＳ ゴシック"), QStringLiteral("ＭＳ Ｐゴシック"),
};

// Compatibility-folded (full-width letters and half-width katakana become their ordinary
// forms), without blanks, upper case: every spelling of a name gives the same key.
QString nameKey(const QString &name)
{
    // For example, "ＭＳ Ｐ明朝" folds to "MS P明朝" and then loses its blank to become "MSP明朝"; "ms p明朝"
    // reaches the same key after upper-casing.
    QString key = name.normalized(QString::NormalizationForm_KC);
    key.remove(QChar(' '));
    return key.toUpper();
}

const QHash<QString, QString> &familyByKey()
{
    static const QHash<QString, QString> table = {
        {nameKey(QStringLiteral("MS 明朝")), Mincho},
        {nameKey(QStringLiteral("MS P明朝")), PMincho},
        {nameKey(QStringLiteral("MS ゴシック")), Gothic},
        {nameKey(QStringLiteral("MS Pゴシック")), PGothic},
        {nameKey(QStringLiteral("MS Mincho")), Mincho},
        {nameKey(QStringLiteral("MS PMincho")), PMincho},
        {nameKey(QStringLiteral("MS Gothic")), Gothic},
        {nameKey(QStringLiteral("MS PGothic")), PGothic},
    };
    return table;
}

} // namespace

namespace FontMap {

void installSubstitutions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QStringList spellings = WindowsNames + QStringList{
            QStringLiteral("MS 明朝"), QStringLiteral("MS P明朝"),
            QStringLiteral("MS ゴシック"), QStringLiteral("MS Pゴシック"),
            QStringLiteral("MS Mincho"), QStringLiteral("MS PMincho"),
            QStringLiteral("MS Gothic"), QStringLiteral("MS PGothic")};
        for (const QString &name : spellings)
            QFont::insertSubstitution(name, familyFor(name));
    });
}

QString familyFor(const QString &printFontName)
{
    const QString trimmed = printFontName.trimmed();
    if (trimmed.isEmpty())
        return Mincho;
    // A name outside the table comes back trimmed but otherwise unchanged, so an installed family
    // passes through.
    return familyByKey().value(nameKey(trimmed), trimmed);
}

QFont pageFont(const PrintFont &font)
{
    installSubstitutions();
    QFont f(familyFor(font.name));
    // Twenty twips to the point; a font never shrinks below one twip.
    const double pixels = std::isfinite(font.size) ? font.size * 20.0 : 0.0;
    // For example, 10.5 points gives 210 pixels; a NaN or infinite size gives 0 and is raised to
    // 1, and a huge size is held at 100000.
    f.setPixelSize(int(std::clamp(std::lround(pixels), 1L, 100000L)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QStringList printerFontNames()
{
    QStringList names = WindowsNames;
    for (const QString &family : QFontDatabase::families()) {
        // The match is exact and case-sensitive, so a family spelled differently from a Windows
        // name is listed as well.
        if (!names.contains(family))
            names.append(family);
    }
    return names;
}

} // namespace FontMap
