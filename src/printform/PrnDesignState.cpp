/*
 * Classifies an object's right-trimmed text as a picture, a detail table or the default class,
 * together with the picture's or table's number.
 */
#include "printform/PrnDesignState.h"

#include "printform/PrnText.h"

PrnObjectClass PrnObjectClassOf(const QString &Moji)
{
    const QString text = RTrimBlanks(Moji);
    if (text.startsWith(QStringLiteral("{Bmp"))) {
        // Example: "{Bmp3}" gives picture 3, while "{Bmp}" or a digit from PrnBmpCount up gives
        // -1.
        const QChar digit = text.size() > 4 ? text.at(4) : QChar();
        const bool numbered = digit >= u'0' && digit < QChar(u'0' + PrnBmpCount);
        return {PrnObjectKind::Picture, numbered ? digit.unicode() - u'0' : -1};
    }
    if (text == QStringLiteral("{明細1}"))
        return {PrnObjectKind::Table, 0};
    if (text == QStringLiteral("{明細2}"))
        return {PrnObjectKind::Table, 1};
    return {};
}
