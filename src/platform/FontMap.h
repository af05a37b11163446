#pragma once
// The font names of the print forms are the Windows names ("ＭＳ 明朝", "ＭＳ ゴシック", ...).
// They are mapped once onto the IPA fonts (IPAMincho, IPAPMincho, IPAGothic, IPAPGothic)
// so that printed estimates keep their look and every Japanese character has a glyph.
#include <QStringList>

class QFont;
struct PrintFont;

namespace FontMap {
// Registers the Windows names as substitutes of the IPA fonts with QFont. Runs once; later
// calls do nothing.
void installSubstitutions();

// The installed family that prints a print-form font name: the IPA font for the Windows
// Japanese names in any of their spellings (full- or half-width letters, with or without the
// blank, the English names), the name itself (trimmed) otherwise, IPAMincho for an empty name.
QString familyFor(const QString &printFontName);

// The font that draws and measures a print font in page units: 1 pixel = 1 twip, so a font
// of p points is 20·p pixels high. Hinting is off so that the extents do not depend on the
// device.
QFont pageFont(const PrintFont &font);

// The names a font list offers: the four Windows Japanese names first, then the installed
// families.
QStringList printerFontNames();
}
