/*
 * Pure rules of the settings dialog: each function derives its answer only from the texts, flags
 * and years passed in and touches no widget or setting. FittedWidthsChanged gives the flag that
 * OkSteps takes as fittedChanged.
 */
#include "core/JisyaRules.h"

#include "core/shared/MdlGenral.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"

#include <QDir>

namespace JisyaRules {

QString NowYearCaption(bool seireki, const QString &nengou0, const QString &ganNen0Text,
                       const QString &nengou1, const QString &ganNen1Text, int currentYear)
{
    if (seireki)
        return QStringLiteral("※ 現在は 西暦 %1 年です").arg(currentYear);
    const int g0 = NumBoxValue(ganNen0Text, 0);
    const int g1 = NumBoxValue(ganNen1Text, 0);
    // Equal first years pick the first era. Example: first years 1989 and 2019 with current year
    // 2024 pick the second era and show year 6 (2024 − 2019 + 1).
    const bool second = g0 < g1;
    const int first = second ? g1 : g0;
    const QString name = second ? nengou1 : nengou0;
    if (first < 1980 || first > currentYear)
        return QStringLiteral("※ 現在は ") + name + QStringLiteral(" ----年です");
    return QStringLiteral("※ 現在は %1 %2 年です").arg(name).arg(currentYear - first + 1);
}

int16_t NumBoxValue(const QString &text, int16_t previous)
{
    try {
        // Val reads the leading number and CInt rounds half to even, so "2.5" gives 2, while
        // "40000" is outside the 16-bit range and lands in the catch.
        return CInt(Val(text));
    } catch (const VbError &) {
        // The overflow passes silently: the field keeps what it held.
        return previous;
    }
}

namespace {
bool isRelativeName(const QString &path)
{
    return !path.contains(QLatin1Char(':')) && !QDir::isAbsolutePath(path) && !path.startsWith(QLatin1Char('\\'));
}
}

QString PrnFormStored(const QString &shown)
{
    // Example: "form1.prn  " is stored as "#form1.prn"; "C:\forms\a.prn" and an empty box are
    // stored unchanged.
    const QString text = RTrim(shown);
    if (text.isEmpty() || !isRelativeName(text))
        return text;
    return QLatin1Char('#') + text;
}

QString PrnFormShown(const QString &stored)
{
    return MakeFullPath(stored, QString());
}

QString PrnFormShownForChoice(const QString &chosenPath, const QString &prnPath)
{
    return PrnFormShown(MakeRelPath(chosenPath, prnPath));
}

bool FittedWidthsChanged(bool oldHabaFit, bool habaFit, const QString &oldMeisaiForm, const QString &meisaiForm)
{
    // The opening form is compared as given; only the new form is trimmed.
    return oldHabaFit != habaFit || Trim(meisaiForm) != oldMeisaiForm;
}

std::vector<OkStep> OkSteps(const QString &opener, bool fittedChanged, bool midasiFlg)
{
    using K = OkStep::Kind;
    std::vector<OkStep> steps;
    if (opener == QStringLiteral("見積")) {
        if (fittedChanged)
            steps.push_back({K::ReMakeHaba, 1});
        if (fittedChanged || midasiFlg)
            steps.push_back({K::MituMakeNewBuzai});
        // Example: from "見積" with only midasiFlg set the steps are MituMakeNewBuzai, ReSetMitu −1,
        // ReSetPrnForm, LoadGridPos; any other opener without fittedChanged gets no step at all.
        steps.push_back({K::ReSetMitu, int16_t(midasiFlg ? -1 : 0)});
        steps.push_back({K::ReSetPrnForm});
        steps.push_back({K::LoadGridPos});
    } else if (opener == QStringLiteral("部材")) {
        if (fittedChanged)
            steps.push_back({K::ReMakeHaba, 2});
        if (fittedChanged || midasiFlg)
            steps.push_back({K::BuzaiMakeNewBuzai});
    } else if (fittedChanged) {
        steps.push_back({K::ReMakeHaba, 3});
    }
    return steps;
}

}
