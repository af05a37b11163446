/*
 * Computes the material print dialog's window-free values: the row count of table Buzai, the pages
 * it takes at a form's detail rows per page, the stored form setting and a spin box's clamped
 * number. GetBuzaiPageCount counts the rows first and reads the form only when counting went on.
 */
#include "printing/frmPrintBuzaiRules.h"

#include "core/shared/ErrorMsg.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/Dao.h"
#include "platform/VbRuntime.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"

#include <QDir>

int CountBuzaiRows()
{
    return int(BuzaiDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM Buzai")).toInt64());
}

std::optional<int> BuzaiListPages(int rows, int meisaiRows)
{
    if (meisaiRows <= 0)
        return std::nullopt;
    if (rows <= 0)
        return 0;
    // Ceiling division in 64 bits, so rows + meisaiRows - 1 cannot overflow: 101 rows at 25 a page
    // give (101 + 24) / 25 = 5.
    return int((int64_t(rows) + meisaiRows - 1) / meisaiRows);
}

std::optional<int> GetBuzaiPageCount(const QString &formPath)
{
    int rows = 0;
    ErrorFlow flow;
    flow.step([&] { rows = CountBuzaiRows(); });
    // An error during counting that the user ended leaves the flow stopped.
    if (!flow.running())
        return std::nullopt;
    PrnFormData form;
    if (LoadPrnForm(formPath, form) != PrnFormResult::Read)
        return std::nullopt;
    return BuzaiListPages(rows, form.MeisaiRows);
}

QString BuzaiPrnFormSetting(const QString &shown)
{
    if (shown.isEmpty() || QDir::isAbsolutePath(shown))
        return shown;
    return QLatin1Char('#') + shown;
}

int SpinFieldValue(QStringView text, int lowest, int highest)
{
    // Half to even: "2.5" gives 2 and "3.5" gives 4, before the clamping to lowest..highest.
    double v = roundHalfEven(Val(text));
    if (v < lowest)
        v = lowest;
    if (v > highest)
        v = highest;
    return int(v);
}
