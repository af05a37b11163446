/*
 * Turns the settings' per-column arrays into heading rows in display order, lets the grid edit
 * those rows, and writes them back. Each row keeps its settings index in Col, so StoreMidasiData
 * puts every value back in its own slot whatever order the rows are in. The decimals cell holds
 * text as typed and is only checked, not converted, until it is stored.
 */
#include "core/JisyaMidasiData.h"

#include "platform/VbRuntime.h"

#include <cmath>

namespace {

// The characters a decimals entry may hold: digits and what a typed number may carry.
const QString KetaCharacters = QStringLiteral("0123456789,.-▲");

// Adding 0.0 turns a −0 (from "-0") into 0, so the text put back never reads "-0".
double wholeValue(const QString &text) { return roundHalfEven(Val(text)) + 0.0; }

bool isNumberText(const QString &text)
{
    bool ok = false;
    Trim(text).toDouble(&ok);
    return ok;
}

// The decimals entry is refused by one beep for each character it may not hold, and by one
// more when its value is above 4.
int refusalsOf(const QString &text)
{
    int beeps = 0;
    for (const QChar ch : text)
        if (!KetaCharacters.contains(ch))
            ++beeps;
    // "5" gives one beep, "12" one, "-1" none.
    if (wholeValue(text) > 4)
        ++beeps;
    return beeps;
}

int writeKeta(MidasiRow &row, const QString &text)
{
    // The former value is read back as a whole number, so a refused entry restores 2.6 as "3".
    const QString former = QString::number(wholeValue(row.Keta));
    row.Keta = text;
    const int beeps = refusalsOf(text);
    if (beeps > 0)
        row.Keta = former;
    return beeps;
}

} // namespace

MidasiTable MakeMidasiData(const KankyoData &kankyo)
{
    MidasiTable rows;
    for (int position = 1; position <= ColCount; ++position) {
        for (int c = 0; c < ColCount; ++c) {
            // Rows follow ColOrder positions 1 to ColCount. A position no column holds is skipped,
            // and of columns sharing a position only the first gets a row, so a column whose order
            // is out of range gets none.
            if (kankyo.ColOrder[c] != position)
                continue;
            // The row number counts the rows made, so it stays consecutive when positions are
            // skipped.
            rows.append({static_cast<int>(rows.size()) + 1, kankyo.ColName[c], kankyo.ColVisible[c],
                          kankyo.ColBuzaiVisible[c], kankyo.ColCaption[c], QString::number(kankyo.ColKeta[c]), c});
            break;
        }
    }
    return rows;
}

bool ToggleMidasiCell(MidasiRow &row, int column)
{
    // A MeisyouCol row cannot be toggled, and WriteMidasiCell keeps both its flags true.
    if (row.Col == MeisyouCol)
        return false;
    if (column == MidasiCol::Visible)
        row.Visible = !row.Visible;
    else if (column == MidasiCol::BuzaiVisible)
        row.BuzaiVisible = !row.BuzaiVisible;
    else
        return false;
    return true;
}

int WriteMidasiCell(MidasiRow &row, int column, const QVariant &value)
{
    switch (column) {
    case MidasiCol::Name:
        row.Name = value.toString();
        break;
    case MidasiCol::Visible:
        row.Visible = row.Col == MeisyouCol || value.toBool();
        break;
    case MidasiCol::BuzaiVisible:
        row.BuzaiVisible = row.Col == MeisyouCol || value.toBool();
        break;
    case MidasiCol::Caption:
        row.Caption = value.toString();
        break;
    case MidasiCol::Keta:
        return writeKeta(row, value.toString());
    default:
        break;
    }
    return 0;
}

bool MidasiKetaHidden(const MidasiRow &row, const KankyoData &kankyo)
{
    return row.Col >= 0 && row.Col < ColCount && kankyo.ColNumeric[row.Col] == 0;
}

QString MidasiKetaText(const MidasiRow &row)
{
    // Text that does not read as a number, including text with a comma or ▲, is shown as typed.
    if (!isNumberText(row.Keta))
        return row.Keta;
    return Format(Val(row.Keta), u"##0;-##0;0");
}

void StoreMidasiData(const MidasiTable &rows, KankyoData &kankyo)
{
    for (const MidasiRow &row : rows) {
        const int c = row.Col;
        if (c < 0 || c >= ColCount)
            continue;
        kankyo.ColName[c] = row.Name;
        kankyo.ColVisible[c] = row.Visible;
        kankyo.ColBuzaiVisible[c] = row.BuzaiVisible;
        kankyo.ColCaption[c] = row.Caption;
        kankyo.ColKeta[c] = CInt(Val(row.Keta));
    }
}
