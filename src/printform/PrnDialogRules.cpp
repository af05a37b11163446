/*
 * Maps what the form stores onto the choices of the paper, width and detail-table dialogs, and
 * maps a dialog's choice or typed text back into the form. Each dialog opens on the index or width
 * these functions derive, and on OK it calls a Store function that writes the selected lines or
 * objects and clears SaveFlg. The separator and rule tables in the anonymous namespace are the
 * only source of both the list texts and the values behind them, so list index and stored value
 * stay in step.
 */
#include "printform/PrnDialogRules.h"

#include "platform/VbRuntime.h"

#include <algorithm>

// ---- Paper ---------------------------------------------------------------------------------

const QStringList &PaperSizeNames()
{
    static const QStringList names{QStringLiteral("A3"), QStringLiteral("A4"), QStringLiteral("B4"),
                                   QStringLiteral("B5")};
    return names;
}

int PaperSizeIndex(const QString &paperSize)
{
    // The stored size is right-trimmed first, so a blank-padded "A4  " still finds its entry.
    const int index = int(PaperSizeNames().indexOf(RTrim(paperSize)));
    // An unknown or empty size falls back to the index of "A4", which is 1 in the list above.
    return index >= 0 ? index : int(PaperSizeNames().indexOf(QStringLiteral("A4")));
}

void StorePaperChoice(PrnFormData &form, const QString &sizeName, bool portrait)
{
    // Cut to PaperSizeChars characters; orientation 0 is portrait and 1 is landscape.
    form.PaperSize = Left(RTrim(sizeName), PaperSizeChars);
    form.Orientation = portrait ? 0 : 1;
    form.SaveFlg = 0;
}

// ---- Line and frame widths ------------------------------------------------------------------

std::optional<int> SelectedLineWidth(const PrnFormData &form)
{
    const auto first = std::find_if(form.Lines.begin(), form.Lines.end(),
                                    [](const PrnLine &line) { return line.SelFlg != 0; });
    // Only the first selected line counts, even when later selected lines have other widths.
    if (first == form.Lines.end() || first->Futosa == 0)
        return std::nullopt;
    return first->Futosa;
}

std::optional<int> SelectedFrameWidth(const PrnFormData &form)
{
    std::optional<int> width;
    for (const PrnMoji &moji : form.Moji) {
        if (moji.SelFlg == 0)
            continue;
        // The first selected object sets the width; any later one that differs ends the scan with
        // 0, e.g. frames 10 and 20 give 0.
        if (!width)
            width = moji.Kakomi;
        else if (*width != moji.Kakomi)
            return 0;
    }
    return width;
}

int FutosaChoiceFor(int width)
{
    const auto fixed = std::find(FixedFutosa.begin(), FixedFutosa.end(), width);
    // A width of 20 gives choice 3; a width of 7, which is not fixed, gives 6 ("指定").
    return fixed != FixedFutosa.end() ? int(fixed - FixedFutosa.begin()) : FutosaCustomChoice;
}

int ClampedFutosa(int width)
{
    return std::clamp(width, 0, FutosaMax);
}

int CustomFutosaValue(const QString &text)
{
    // Val reads the leading number, so "abc" gives 0 and "150" is clamped to 99.
    return ClampedFutosa(int(Val(text)));
}

int FutosaForChoice(int choice, const QString &customText)
{
    if (choice >= 0 && choice < int(FixedFutosa.size()))
        return FixedFutosa[choice];
    if (choice == FutosaCustomChoice)
        return CustomFutosaValue(customText);
    // This covers -1 (nothing chosen) and FutosaNoFrameChoice, which both mean no width.
    return 0;
}

void StoreSelectedWidth(PrnFormData &form, bool frameMode, int width)
{
    if (frameMode) {
        for (PrnMoji &moji : form.Moji)
            if (moji.SelFlg != 0)
                moji.Kakomi = int16_t(width);
    } else {
        for (PrnLine &line : form.Lines)
            if (line.SelFlg != 0)
                line.Futosa = int16_t(width);
    }
    // Cleared even when nothing is selected and nothing changed.
    form.SaveFlg = 0;
}

// ---- Detail table ----------------------------------------------------------------------------

namespace {

struct SeparatorEntry {
    const char16_t *text;
    SenStyle pair;
};
// List order is entry order. SetSenIndex returns the first matching pair, and SetSenStile indexes
// this array directly.
constexpr SeparatorEntry Separators[] = {
    {u"線無し", {0, 0}},      {u"破線(1)", {1, 1}},   {u"点線(1)", {1, 2}},
    {u"一点鎖線(1)", {1, 3}}, {u"二点鎖線(1)", {1, 4}}, {u"極細 (1)", {1, 0}},
    {u"細い (5)", {5, 0}},    {u"普通 (10)", {10, 0}}, {u"中太 (20)", {20, 0}},
    {u"太い (30)", {30, 0}},  {u"極太 (50)", {50, 0}},
};

struct RuleEntry {
    const char16_t *text;
    int16_t width;
};
constexpr RuleEntry Rules[] = {
    {u"線無し", 0},     {u"極細 (1)", 1},  {u"細い (5)", 5},   {u"普通 (10)", 10},
    {u"中太 (20)", 20}, {u"太い (30)", 30}, {u"極太 (50)", 50},
};

} // namespace

const QStringList &SeparatorEntries()
{
    // Built once, on the first call, from the table's UTF-16 texts.
    static const QStringList entries = [] {
        QStringList list;
        for (const SeparatorEntry &entry : Separators)
            list << QString::fromUtf16(entry.text);
        return list;
    }();
    return entries;
}

int SetSenIndex(int width, int style)
{
    for (int i = 0; i < int(std::size(Separators)); ++i)
        if (Separators[i].pair.width == width && Separators[i].pair.style == style)
            return i;
    // A pair absent from the table shows entry 0, "線無し".
    return 0;
}

SenStyle SetSenStile(int index)
{
    if (index < 0 || index >= int(std::size(Separators)))
        return {1, 0};
    return Separators[index].pair;
}

const QStringList &RuleEntries()
{
    static const QStringList entries = [] {
        QStringList list;
        for (const RuleEntry &entry : Rules)
            list << QString::fromUtf16(entry.text);
        return list;
    }();
    return entries;
}

int RuleIndexFor(int width)
{
    for (int i = 0; i < int(std::size(Rules)); ++i)
        if (Rules[i].width == width)
            return i;
    // Callers must handle -1 themselves, since no entry stands for an unknown width.
    return -1;
}

int RuleWidthFor(int index)
{
    return Rules[index].width;
}

std::optional<double> MeisaiCellValue(MeisaiNumberColumn column, const QString &text)
{
    // Any character outside MeisaiCellChars refuses the whole cell. Empty text passes this check,
    // and Val then reads it as 0.
    for (const QChar c : text)
        if (!MeisaiCellChars.contains(c))
            return std::nullopt;
    // Read as a money amount: commas group thousands, "▲" is the minus sign.
    QString number = text;
    // "1,234" becomes "1234"; "▲5" becomes "-5", which the check below refuses.
    number.remove(QLatin1Char(',')).replace(QStringLiteral("▲"), QStringLiteral("-"));
    const double value = Val(number);
    // A negative order or width overlaps the columns; a size of 0 prints nothing.
    if (value < 0 || (column == MeisaiNumberColumn::Size && value == 0))
        return std::nullopt;
    return value;
}
