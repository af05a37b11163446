/*
 * Moves a detail table's settings between the stored form and the dialog's editing buffer.
 * ReadMeisaiChoice fills the buffer from table n's block, RefusedMeisaiBox checks it, and
 * StoreMeisaiChoice writes it back, so the check must come first. The grid's column order and
 * names come from the environment, and each row keeps the index of the column it came from.
 */
#include "printform/MeisaiGrid.h"

#include "core/mdlKankyo.h"
#include "printform/PrnDialogRules.h"
#include "platform/VbRuntime.h"

namespace {

QString NumberText(double value)
{
    // QString::number uses its default of six significant digits, so 12.5 shows as "12.5" and 3.0
    // shows as "3".
    return QString::number(value);
}

// The number at the start of a box, 0 when there is none.
double BoxNumber(const QString &text)
{
    return Val(text);
}

} // namespace

std::vector<MeisaiGridRow> MeisaiGridRows(const PrnMeisai &block, const std::array<int16_t, PrnColCount> &colOrder,
                                          const std::array<QString, PrnColCount> &colName)
{
    std::vector<MeisaiGridRow> rows;
    // Positions are taken in order, and for each one the columns are scanned from index 0. A
    // column that shares its position with a lower one gets no row, so StoreMeisaiChoice leaves
    // that column untouched.
    for (int position = 1; position <= PrnColCount; ++position) {
        for (int c = 0; c < PrnColCount; ++c) {
            if (colOrder[c] != position)
                continue;
            rows.push_back({colName[c], block.ColPrnName[c], block.ColSortNo[c], block.ColHaba[c], block.ColFont[c],
                            block.ColSize[c], c});
            break;
        }
    }
    return rows;
}

MeisaiChoice ReadMeisaiChoice(const PrnFormData &form, int n)
{
    const PrnMeisai &block = form.Meisai[n];
    MeisaiChoice choice;
    // The order comes from the environment and not from the block, so both tables list the same
    // columns in the same order.
    choice.rows = MeisaiGridRows(block, Kankyo.ColOrder, Kankyo.ColName);
    choice.maxRows = QString::number(form.MeisaiRows);
    choice.rowHeight = NumberText(block.RowHeight);
    choice.headingSize = QString::number(block.FontSize);
    choice.headingFont = block.FontName;
    choice.midasiHeight = NumberText(block.MidasiHeight);
    choice.mojiKankaku = NumberText(block.MojiKankaku);
    choice.backColor = block.BackColor;
    choice.foreColor = block.ForeColor;
    for (int k = 0; k < 4; ++k)
        choice.rules[k] = RuleIndexFor(block.Sen[k]);
    choice.kanmaIndex = SetSenIndex(block.KanmaWidth, block.KanmaStyle);
    choice.tenIndex = SetSenIndex(block.TenWidth, block.TenStyle);
    // Stored flags are nonzero when the second button is chosen, so any nonzero value reads as
    // chosen.
    choice.noKanma = block.Kanma != 0;
    choice.noTen = block.Ten != 0;
    choice.hideZeros = block.TenVisible != 0;
    choice.minusTriangle = block.MinusMoji != 0;
    choice.minusRed = block.MinusIro != 0;
    choice.orikaesi = block.Orikaesi != 0;
    return choice;
}

std::optional<MeisaiField> RefusedMeisaiBox(const MeisaiChoice &choice)
{
    // Row height goes through Val, so "abc" or "-3" is refused. The heading size is read strictly,
    // so "12pt" is refused even though Val would read it as 12.
    if (BoxNumber(choice.rowHeight) <= 0)
        return MeisaiField::RowHeight;
    bool isNumber = false;
    const double size = choice.headingSize.trimmed().toDouble(&isNumber);
    // This range keeps the CInt call in StoreMeisaiChoice from throwing.
    if (!isNumber || size < 1 || size > 32767)
        return MeisaiField::HeadingSize;
    return std::nullopt;
}

void StoreMeisaiChoice(PrnFormData &form, int n, const MeisaiChoice &choice)
{
    PrnMeisai &block = form.Meisai[n];
    // Only columns with a grid row are written.
    for (const MeisaiGridRow &row : choice.rows) {
        block.ColPrnName[row.col] = Left(row.caption, FontNameChars);
        block.ColSortNo[row.col] = float(row.order);
        block.ColHaba[row.col] = float(row.width);
        block.ColFont[row.col] = Left(row.font, FontNameChars);
        block.ColSize[row.col] = CInt(row.size);
    }
    block.RowHeight = float(BoxNumber(choice.rowHeight));
    block.BackColor = choice.backColor;
    block.ForeColor = choice.foreColor;
    block.FontName = choice.headingFont;
    // CInt rounds half to even, so "10.5" stores 10 and "11.5" stores 12.
    block.FontSize = CInt(choice.headingSize.trimmed().toDouble());
    // The cast drops the fraction, so "12.9" stores 12.
    form.MeisaiRows = int16_t(BoxNumber(choice.maxRows));
    for (int k = 0; k < 4; ++k)
        if (choice.rules[k] >= 0)
            block.Sen[k] = int16_t(RuleWidthFor(choice.rules[k]));
    const SenStyle kanma = SetSenStile(choice.kanmaIndex);
    block.KanmaWidth = kanma.width;
    block.KanmaStyle = kanma.style;
    const SenStyle ten = SetSenStile(choice.tenIndex);
    block.TenWidth = ten.width;
    block.TenStyle = ten.style;
    // A chosen button is stored as -1, except Orikaesi, which stores 1.
    block.Kanma = choice.noKanma ? -1 : 0;
    block.Ten = choice.noTen ? -1 : 0;
    block.MinusMoji = choice.minusTriangle ? -1 : 0;
    block.MinusIro = choice.minusRed ? -1 : 0;
    block.TenVisible = choice.hideZeros ? -1 : 0;
    block.Orikaesi = choice.orikaesi ? 1 : 0;
    block.MidasiHeight = float(BoxNumber(choice.midasiHeight));
    block.MojiKankaku = float(BoxNumber(choice.mojiKankaku));
    // The table's new layout must survive closing the designer.
    form.SaveFlg = 0;
}
