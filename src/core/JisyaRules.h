#pragma once
// The rules of the settings dialog that need no widget: the caption of the current-year
// label, the stored and shown forms of a print-form file, how a numeric box becomes its
// field, and what OK refreshes for each opener.
#include <QString>

#include <cstdint>
#include <vector>

namespace JisyaRules {

// The caption of lblNowYear. Under 西暦 the current year itself; otherwise the era in use —
// the second when its first year is later than the first era's, else the first — counted from
// its first year, or "----" when that year is before 1980 or after the current year.
QString NowYearCaption(bool seireki, const QString &nengou0, const QString &ganNen0Text,
                       const QString &nengou1, const QString &ganNen1Text, int currentYear);

// A numeric box's text as its 16-bit field: the leading number of the text rounded half to
// even (empty or no number: 0). A value the field cannot hold keeps the previous one.
int16_t NumBoxValue(const QString &text, int16_t previous);

// The settings keep a print form inside the print-form folder as "#" and its name relative to
// that folder, any other as it is. The stored form of what a box shows: blanks at the right
// removed, then "#" before a relative name; an absolute path, or a path written on Windows
// (it holds ":"), stays as it is.
QString PrnFormStored(const QString &shown);
// What a box shows for a stored form: the relative name without its "#", or the full path.
QString PrnFormShown(const QString &stored);
// The shown form of a file chosen with the file dialog (relative when inside prnPath).
QString PrnFormShownForChoice(const QString &chosenPath, const QString &prnPath);

// The fitted widths are rebuilt when the fitted-width option or the standard 見積書 detail
// form (compared without blanks at both ends) differs from the dialog's opening.
bool FittedWidthsChanged(bool oldHabaFit, bool habaFit, const QString &oldMeisaiForm,
                         const QString &meisaiForm);

// One call OK makes to refresh the windows, in order.
struct OkStep {
    enum Kind {
        ReMakeHaba,        // arg: the caller kind 1 estimate window, 2 material window, 3 other
        MituMakeNewBuzai,  // the estimate window's material pane columns
        BuzaiMakeNewBuzai, // the material window's grid columns
        ReSetMitu,         // arg: −1 when the columns changed too, else 0
        ReSetPrnForm,
        LoadGridPos,       // only when an estimate is open and its active document shows a sheet
    };
    Kind kind;
    int16_t arg = 0;
    bool operator==(const OkStep &) const = default;
};
// The refresh of OK by the window that opened the dialog ("見積", "部材", anything else).
std::vector<OkStep> OkSteps(const QString &opener, bool fittedChanged, bool midasiFlg);

}
