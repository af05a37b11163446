/*
 * Turns the current row of an estimate sheet or of the material master into the text of one
 * printed table cell, formats amounts by a block's number options, and cuts a text to the width of
 * its cell. GetColMoji chooses between the material mapping and the estimate mapping by FormParam.
 * Both mappings set the alignment through the reference and pass amounts to SetKanma, which builds
 * its decimal part with SetKeta. setPrnMoji sets the control's font and splits a text into two
 * lines with fittingLength, which measures prefixes on the PrintDoc in whole twips.
 */
#include "printing/GetColMoji.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/MdlGenral.h"
#include "estimate/documents/mdlMitu.h"
#include "platform/Dao.h"
#include "platform/PrintDoc.h"
#include "platform/VbRuntime.h"

#include <algorithm>

namespace {

// Marks of the rate-kind columns 16-20: the estimate shows either mark, the material list only
// Maru or nothing.
const QString Maru = QStringLiteral("○");
const QString Batu = QStringLiteral("×");

bool isBuzaiList()
{
    return FormParam == QStringLiteral("部材");
}

// The estimate field shown in an amount column (4, 6-13, 21-30).
int mituAmountField(int col)
{
    // Only called for columns that isAmountColumn accepts: col 4 is Kazu, 6-13 run from Genka, and
    // 21-30 run from Kakari0 (col 23 gives Kakari0 + 2).
    if (col == 4)
        return MituFld::Kazu;
    if (col >= 6 && col <= 13)
        return MituFld::Genka + (col - 6);
    return MituFld::Kakari0 + (col - 21);
}

bool isAmountColumn(int col)
{
    return col == 4 || (col >= 6 && col <= 13) || (col >= 21 && col <= 30);
}

QString mituColMoji(const PrnMeisai &block, const Recordset &rs, int col, int16_t &align, int syukei)
{
    const int32_t printMask = RowLong(rs, MituFld::Print);
    const int16_t kubun = RowInt(rs, MituFld::Kubun);
    // A set bit of the row's Print mask for this column, or Kubun 9, empties the cell before align
    // is written, so the caller's previous alignment stays.
    if (GetBit(printMask, int16_t(col)) || kubun == 9)
        return QString();
    const int16_t keisanKbn = RowInt(rs, MituFld::KeisanKbn);
    // Numbers show when the row has a KeisanKbn, or when its Kubun reaches the sheet's level: for
    // Syukei 0 that means Kubun 4 or more, and for Syukei 2 it means Kubun 2 or more.
    const bool numbers = keisanKbn != 0 || (syukei == 0 ? kubun >= 4 : kubun >= syukei);
    if (isAmountColumn(col)) {
        align = CellAlign::Right;
        // An amount column of a row without numbers stays empty but is still right-aligned.
        if (!numbers)
            return QString();
        // A set Zero bit passes ZeroFlg -1, so SetKanma prints a zero amount as "0" instead of a
        // blank.
        const int zero = GetBit(RowLong(rs, MituFld::Zero), int16_t(col)) ? -1 : 0;
        return SetKanma(block, RowCur(rs, mituAmountField(col)), Kankyo.ColKeta[std::size_t(col)], zero);
    }
    if (col >= 16 && col <= 20) {
        align = CellAlign::Center;
        return RowInt(rs, MituFld::RituKubun0 + (col - 16)) != 0 ? Maru : Batu;
    }
    switch (col) {
    case 0: align = CellAlign::Left; return RowText(rs, MituFld::DirectCode);
    case 1: align = CellAlign::Center; return RowText(rs, MituFld::Number);
    case 2: align = CellAlign::Left; return RowText(rs, MituFld::Name);
    case 3: align = CellAlign::Left; return keisanKbn == 4 ? QString() : RowText(rs, MituFld::Kikaku);
    // Units are shown only where the amounts are.
    case 5: align = CellAlign::Center; return numbers ? RowText(rs, MituFld::Tani) : QString();
    case 14: align = CellAlign::Left; return RowText(rs, MituFld::Bikou);
    case 15: align = CellAlign::Left; return RowText(rs, MituFld::Memo);
    default: return QString();
    }
}

// A field of the material row by name; Null reads as "" or 0.
QString buzaiText(const Recordset &rs, const QString &name)
{
    const FieldValue v = rs.field(name);
    return v.isNull() ? QString() : v.toString();
}

Currency buzaiAmount(const Recordset &rs, const QString &name)
{
    const FieldValue v = rs.field(name);
    return v.isNull() ? Currency() : v.toCurrency();
}

QString buzaiColMoji(const PrnMeisai &block, const Recordset &rs, int col, int16_t &align)
{
    // The field name and decimal digits of the column come from the environment settings, by
    // column index.
    const QString field = Kankyo.ColField[std::size_t(col)];
    const int keta = Kankyo.ColKeta[std::size_t(col)];
    switch (col) {
    case 2: {
        align = CellAlign::Left;
        QString indent;
        const int64_t kubun = rs.field(QStringLiteral("Kubun")).isNull() ? 0 : rs.field(QStringLiteral("Kubun")).toInt64();
        // Indentation by level: with Kankyo.Indent on, Kubun k from 1 to IndentLen.size() puts
        // IndentLen[k-1] blanks before the name, with a negative length giving none. Kubun 2 with
        // IndentLen[1] = 4 gives four blanks; any other Kubun gives no indent.
        if (Kankyo.Indent && kubun >= 1 && kubun <= int64_t(Kankyo.IndentLen.size()))
            indent = Space(std::max<int>(0, Kankyo.IndentLen[std::size_t(kubun - 1)]));
        return indent + buzaiText(rs, QStringLiteral("Name"));
    }
    case 3:
    case 14: align = CellAlign::Left; return buzaiText(rs, field);
    case 5: align = CellAlign::Center; return buzaiText(rs, field);
    case 7:
    case 8:
    case 11:
    case 12:
        align = CellAlign::Right;
        // These price columns read the column's field name with the suffix Kankyo.TankaSet[0]
        // appended, and they never print zero as "0".
        return SetKanma(block, buzaiAmount(rs, field + Kankyo.TankaSet[0]), keta, 0);
    case 15:
        align = CellAlign::Left;
        // The heading text of column 15 decides which field it shows: CallNo under "呼出コード", Memo
        // under any other heading.
        return RTrim(block.ColPrnName[15]) == QStringLiteral("呼出コード") ? buzaiText(rs, QStringLiteral("CallNo"))
                                                                           : buzaiText(rs, QStringLiteral("Memo"));
    default: break;
    }
    if (col == 6 || (col >= 21 && col <= 30)) {
        align = CellAlign::Right;
        return SetKanma(block, buzaiAmount(rs, field), keta, 0);
    }
    if (col >= 16 && col <= 20) {
        align = CellAlign::Center;
        const FieldValue v = rs.field(QStringLiteral("RituKubun%1").arg(col - 16));
        // A Null or false rate kind prints nothing instead of the cross.
        return !v.isNull() && v.toBool() ? Maru : QString();
    }
    return QString();   // 0, 1, 4, 9, 10, 13: nothing, alignment unchanged
}

// Widths are measured in whole twips, as the control's extents are taken into Integers.
double wholeTwips(double twips)
{
    return roundHalfEven(twips);
}

// The longest prefix of text whose width plus `extra` still fits `room`.
qsizetype fittingLength(const PrintDoc &doc, const QString &text, double extra, double room)
{
    // A longer prefix is never narrower, so a text that fits whole fits at every length: most
    // cells are measured once instead of once per character.
    if (wholeTwips(extra + doc.TextWidth(text)) <= room)
        return text.size();
    // The first prefix that overflows gives the length before it: when "ABC" overflows but "AB"
    // fits, the result is 2. It can be 0 when even one character does not fit.
    for (qsizetype k = 1; k <= text.size(); ++k)
        if (wholeTwips(extra + doc.TextWidth(text.left(k))) > room)
            return k - 1;
    return text.size();
}

QString leadingBlanks(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && (text[n] == u' ' || text[n] == u'　'))
        ++n;
    // Half-width and full-width blanks both count; a text made only of blanks yields "", so a
    // blank text is never repeated on a second line.
    return n == text.size() ? QString() : text.left(n);
}

} // namespace

QString GetColMoji(const PrintEngine &engine, const Recordset &WkSet, int PNo, int Col, int16_t &Align,
                   int Syukei, int HCnt)
{
    // A column outside 0 to PrnColCount-1 gives an empty text and leaves Align as it was.
    if (Col < 0 || Col >= PrnColCount)
        return QString();
    const PrnMeisai &block = engine.PrnForm[std::size_t(PNo)].Meisai[std::size_t(HCnt)];
    return isBuzaiList() ? buzaiColMoji(block, WkSet, Col, Align) : mituColMoji(block, WkSet, Col, Align, Syukei);
}

QString SetKeta(int Keta)
{
    // Keta 2 gives ".00".
    return Keta <= 0 ? QString() : QStringLiteral(".") + QString(Keta, u'0');
}

QString SetKanma(const PrnMeisai &block, const Currency &Kazu, int Keta, int ZeroFlg)
{
    const QString minus = block.MinusMoji != 0 ? QStringLiteral("▲") : QStringLiteral("-");
    const QString dec = SetKeta(Keta);
    const QString zero = ZeroFlg != 0 ? QStringLiteral("0") : QStringLiteral(" ");
    const QString digits = block.Kanma != 0 ? QStringLiteral("###0") : QStringLiteral("#,##0");
    // The pattern has positive, negative and zero sections. For Keta 2, Kanma 0, MinusMoji set and
    // ZeroFlg 0 it is "#,##0.00;▲#,##0.00; ", so zero trims to "". A nonzero Kanma drops the
    // commas.
    QString text = Trim(Format(Kazu, digits + dec + u';' + minus + digits + dec + u';' + zero));
    // "12.50" becomes "12.5 ". "12.00" becomes "12   " when Ten is 0, and stops at the point when
    // Ten is set. The loop always stops at the point because Keta > 0 puts one in the text.
    if (Keta > 0 && block.TenVisible != 0 && text != QStringLiteral("0")) {
        // Trailing decimal zeros become blanks so that the digits of a column stay aligned.
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            if (text[i] == u'0') {
                text[i] = u' ';
                continue;
            }
            if (text[i] == u'.' && block.Ten == 0)
                text[i] = u' ';
            break;
        }
    }
    // With Ten set, the point is removed and its place is marked by the decimal-point rule that
    // drawSeparators draws.
    if (block.Ten != 0)
        text.remove(u'.');
    return text;
}

QString setPrnMoji(PrintDoc &doc, double x1, double X2, const QString &FontName, double FontSize,
                   const QString &moji, QString &EndMoji, double MojiHanba)
{
    // The leading blanks are taken before cutting, so the second line can start at the same indent
    // as the first.
    const QString indent = leadingBlanks(moji);
    doc.FontName = FontName;
    doc.FontSize = FontSize;
    doc.FontBold = false;
    doc.FontItalic = false;
    doc.FontUnderline = false;
    // The gap is MojiHanba percent of the width of a full-width "０": MojiHanba 50 with a 200-twip
    // "０" gives 100 twips.
    const double gap = MojiHanba * doc.TextWidth(QStringLiteral("０")) / 100;
    const double room = X2 - x1;
    const qsizetype first = fittingLength(doc, moji, gap, room);
    if (first == moji.size()) {
        EndMoji.clear();
        return moji;
    }
    const QString rest = moji.mid(first);
    const double indentWidth = indent.isEmpty() ? 0 : doc.TextWidth(indent);
    // The second line counts the repeated indent's width as well as the gap. Whatever does not fit
    // on it is dropped.
    EndMoji = indent + rest.left(fittingLength(doc, rest, gap + indentWidth, room));
    return moji.left(first);
}
