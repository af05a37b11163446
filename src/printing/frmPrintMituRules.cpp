/*
 * Maps the estimate dialog's four tabs to sheets and derives what each tab needs: page counts from
 * the cover and detail forms, which controls are in use, and the page arrays of a run.
 * MituRunArrays writes into the sheet slot that SheetOfTab gives each tab, so the tab order and
 * the sheet order differ.
 */
#include "printing/frmPrintMituRules.h"

#include "printing/PrintMeisaiPage.h"

#include "estimate/documents/MituSlot.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"
#include "printform/mdlPrnFormFile.h"

int16_t SheetOfTab(int t)
{
    // Tab 3 gives sheet 0; tab 0 gives 1 and tab 2 gives 3.
    return int16_t(t == MituTabCount - 1 ? 0 : t + 1);
}

std::optional<MituPrnForms> ReadMituPrnForms(const QString &cover, const QString &detail)
{
    MituPrnForms forms;
    // Short-circuits, so the detail form is not read when the cover fails.
    if (LoadPrnForm(cover, forms[0]) != PrnFormResult::Read || LoadPrnForm(detail, forms[1]) != PrnFormResult::Read)
        return std::nullopt;
    return forms;
}

std::array<std::optional<int>, MituTabCount> MituTabPageCounts(const MituPrnForms &forms, int16_t slot)
{
    std::array<std::optional<int>, MituTabCount> counts{};
    for (int t = 0; t < MituTabCount; ++t) {
        const int16_t s = SheetOfTab(t);
        // Only a sheet whose flag is -1 is counted.
        if (MituSlots(slot).SheetFlg[std::size_t(s)] != -1)
            continue;
        // A count of 0 stays nullopt, keeping that tab's range.
        if (const int pages = MituSheetPageCount(forms, slot, s); pages > 0)
            counts[std::size_t(t)] = pages;
    }
    return counts;
}

bool CoverPageChoosable(const PrnFormData &cover)
{
    return cover.MeisaiRows == 0;
}

MituTabEnabling MituTabEnabled(bool part, bool built, bool pageRange, bool autoNumbers)
{
    const bool on = part && built;
    // Each level needs the one before: part and built with ページ指定 and auto numbers give {true,
    // true, false}.
    return {on, on && pageRange, on && pageRange && !autoNumbers};
}

QString LastPrintedNumber(QStringView firstNumber, QStringView to, QStringView from)
{
    // First "5", to "12", from "3" gives 5 + (12 − 3) = 14, returned as "14".
    return CStr(Val(firstNumber) + (Val(to) - Val(from)));
}

int FirstPrintedNumber(QStringView text)
{
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    if (!isNumber)
        throw VbError(VbErr::TypeMismatch);
    return CInt(value);
}

MituRunPages MituRunArrays(const std::array<MituTabRun, MituTabCount> &tabs)
{
    MituRunPages run;
    for (int t = 0; t < MituTabCount; ++t) {
        const MituTabRun &tab = tabs[std::size_t(t)];
        const auto s = std::size_t(SheetOfTab(t));
        // MaxPage is written for every tab, chosen or not; the other arrays stay 0 for a tab not
        // chosen.
        run.MaxPage[s] = tab.pageCount;
        if (!tab.chosen)
            continue;
        if (tab.allPages) {
            run.StartPage[s] = tab.firstPage;
            run.EndPage[s] = tab.pageCount;
            run.OutPage[s] = -1;
        } else {
            run.StartPage[s] = tab.from;
            run.EndPage[s] = tab.to;
            // A first number not in use is sent as -1, as 全て印刷する sends.
            run.OutPage[s] = tab.firstNumber.value_or(-1);
        }
    }
    return run;
}

int MituHyousiFlg(bool checked, bool enabled)
{
    return checked && enabled ? -1 : 0;
}
