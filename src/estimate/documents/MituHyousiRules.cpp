#include "estimate/documents/MituHyousiRules.h"

#include "core/shared/MdlGenral.h"
#include "estimate/documents/mdlMitu.h"
#include "platform/VbRuntime.h"

#include <algorithm>
#include <cmath>

namespace {
// Twips of the item frame's caption strip and of one item row.
constexpr int KoumokuFrameTop = 375;
constexpr int KoumokuRowHeight = 360;
// The view keeps room below the frame, and never gets shorter than the basic data frame.
constexpr int ScrollMargin = 180;
constexpr int ScrollMinimum = 3015;

QString &textField(MituSlot &slot, HyousiText field)
{
    switch (field) {
    case HyousiText::Atena:
        return slot.Atena;
    case HyousiText::Keisyou:
        return slot.Keisyou;
    case HyousiText::MituNumber:
        return slot.MituNumber;
    case HyousiText::MituMemo:
        break;
    }
    return slot.MituMemo;
}

// The typed number as a 16-bit whole number. The boxes take at most four characters, so a
// value outside the range cannot be typed; one set from outside counts as none.
int16_t wholeNumber(double value)
{
    return std::fabs(value) < 32767.5 ? CInt(value) : int16_t(0);
}
}

int HyousiTextWidth(HyousiText field)
{
    switch (field) {
    case HyousiText::Atena:
        return MituWidth::Atena;
    case HyousiText::Keisyou:
        return MituWidth::Keisyou;
    case HyousiText::MituNumber:
        return MituWidth::MituNumber;
    case HyousiText::MituMemo:
        break;
    }
    return MituWidth::MituMemo;
}

void PutHyousiText(MituSlot &slot, HyousiText field, QStringView text)
{
    slot.SaveFlg = 0;
    textField(slot, field) = FixedText(text, HyousiTextWidth(field));
}

void PutHyousiKoumoku(MituSlot &slot, int index, QStringView text)
{
    slot.SaveFlg = 0;
    slot.HyousiKoumoku.at(std::size_t(index)) = FixedText(text, MituWidth::HyousiKoumoku);
}

int16_t HyousiWholeNumber(QStringView text)
{
    return wholeNumber(Val(text));
}

void PutHyousiTuki(MituSlot &slot, QStringView text)
{
    slot.SaveFlg = 0;
    slot.Tuki = HyousiWholeNumber(text);
}

void PutHyousiHi(MituSlot &slot, QStringView text)
{
    slot.SaveFlg = 0;
    slot.Hi = HyousiWholeNumber(text);
}

HyousiYear HyousiYearShown(int16_t nen, const EraTable &eras)
{
    HyousiYear shown;
    const int16_t year = SeirekiToWareki(nen, shown.eraName, eras);
    // Under era display a year never stored shows an empty box; the Western year shows as it is.
    if (nen != 0 || eras.seireki)
        shown.yearText = QString::number(year);
    return shown;
}

HyousiYearLeft LeaveHyousiYear(const HyousiYear &typed, const EraTable &eras)
{
    HyousiYearLeft left{typed, 0};
    const double typedValue = Val(typed.yearText);
    if (typedValue == 0)
        return left;
    left.nen = WarekiToSeireki(wholeNumber(typedValue), typed.eraName, eras);
    QString eraName;
    const int16_t shownYear = SeirekiToWareki(left.nen, eraName, eras);
    // A year typed past the end of its era is shown in the era it falls into.
    if (!eraName.isEmpty() && eraName != typed.eraName)
        left.shown = {eraName, QString::number(shownYear)};
    return left;
}

HyousiYear PutHyousiYear(MituSlot &slot, const HyousiYear &typed, const EraTable &eras)
{
    const HyousiYearLeft left = LeaveHyousiYear(typed, eras);
    slot.SaveFlg = 0;
    slot.Nen = left.nen;
    return left.shown;
}

bool HyousiKoumokuShown(const QString &koumokuName)
{
    return !Trim(koumokuName).isEmpty();
}

int HyousiLastKoumoku(const std::array<QString, KoumokuCount> &koumokuNames)
{
    int last = 0;
    for (int i = 0; i < KoumokuCount; ++i)
        if (HyousiKoumokuShown(koumokuNames[std::size_t(i)]))
            last = i;
    return last;
}

int HyousiKoumokuHeight(int lastKoumoku)
{
    return KoumokuFrameTop + (lastKoumoku + 1) * KoumokuRowHeight;
}

int HyousiScrollHeight(int koumokuHeight)
{
    return std::max(koumokuHeight + ScrollMargin, ScrollMinimum);
}

QStringList HyousiKeisyouList()
{
    return {QStringLiteral("殿"), QStringLiteral("様"), QStringLiteral("御中")};
}
