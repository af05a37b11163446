/*
 * Supplies the toolbar's size and zoom lists and checks what is typed into the size and zoom
 * boxes. It writes a size or font name to every selected object. The Set functions return the
 * indexes they wrote, and they clear SaveFlg only when a stored value differs.
 */
#include "printform/PrnToolBoxes.h"

#include "printform/PrnText.h"
#include "printform/mdlPrnForm.h"

#include "platform/VbRuntime.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// A typed zoom is accepted from 10 to 500 %, and a font size is capped at 1000.
constexpr double MinimumZoom = 10;
constexpr double MaximumZoom = 500;
constexpr double MaximumSize = 1000;

bool isSelected(const PrnMoji &m)
{
    // An object must be both in use and selected.
    return m.UseFlg != 0 && m.SelFlg != 0;
}

} // namespace

QStringList SetSizeList()
{
    return {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
            QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
            QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
            QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};
}

QStringList SetZoomList()
{
    return {QStringLiteral("200"), QStringLiteral("150"), QStringLiteral("100"), QStringLiteral("75"),
            QStringLiteral("50")};
}

std::optional<float> ZoomBoxValue(const QString &text)
{
    bool ok = false;
    // Read in the C locale, so "1,5" is refused. "5" and "600" fail the range check.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !(value >= MinimumZoom && value <= MaximumZoom))
        return std::nullopt;
    return float(value);
}

QString SizeBoxText(const QString &text)
{
    // The sign is dropped and the value capped: "-12" becomes "12", "1500" becomes "1000".
    const double v = std::abs(Val(text));
    return v > MaximumSize ? QStringLiteral("1000") : CStr(v);
}

std::vector<int> SetSelFontSize(PrnFormData &form, const QString &boxText)
{
    std::vector<int> changed;
    // The box's change caps its text first; a value beyond that is no font size either.
    const double value = std::min(std::abs(Val(boxText)), MaximumSize);
    // A size of 0, including empty or non-numeric text, changes nothing.
    if (value == 0)
        return changed;
    for (int i = 0; i < PrnMojiCount; ++i) {
        PrnMoji &m = form.Moji[std::size_t(i)];
        if (!isSelected(m))
            continue;
        if (value != m.FontSize)
            form.SaveFlg = 0;
        // CInt rounds the value; each selected index is returned whether or not its size differed.
        m.FontSize = CInt(value);
        changed.push_back(i);
    }
    return changed;
}

std::vector<int> SetSelFontName(PrnFormData &form, const QString &boxText)
{
    std::vector<int> changed;
    // Empty text leaves every object's font unchanged.
    if (boxText.isEmpty())
        return changed;
    // Trailing blanks are removed and the name is cut to FontNameChars before it is compared.
    const QString name = RTrimBlanks(boxText).left(FontNameChars);
    for (int i = 0; i < PrnMojiCount; ++i) {
        PrnMoji &m = form.Moji[std::size_t(i)];
        if (!isSelected(m))
            continue;
        if (m.FontName != name)
            form.SaveFlg = 0;
        m.FontName = name;
        changed.push_back(i);
    }
    return changed;
}
