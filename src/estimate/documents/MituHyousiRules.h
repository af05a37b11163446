#pragma once
// The rules of an estimate's cover page that need no window: how a typed field lands in the
// estimate's record, how the year box converts between the era shown and the Western year
// stored, and how tall the item frame and its scrolling view become.
#include "core/mdlKankyo.h"
#include "estimate/documents/MituSlot.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>

struct EraTable;

// The cover's fixed-width text fields (each item row is a field of its own, by index).
enum class HyousiText { Atena, Keisyou, MituNumber, MituMemo };

// Characters the record keeps of the field.
int HyousiTextWidth(HyousiText field);
// Characters a cover box takes: the number box stops at 15, the memo box at its field's 30
// (a longer box would take characters the record then drops without a word).
inline constexpr int HyousiNumberMaxLength = 15;
inline constexpr int HyousiMemoMaxLength = MituWidth::MituMemo;
inline constexpr int HyousiYearMaxLength = 4;
inline constexpr int HyousiDayMaxLength = 2;

// A typed text into its field, cut or blank-padded to the field's width; the estimate is
// marked changed.
void PutHyousiText(MituSlot &slot, HyousiText field, QStringView text);
void PutHyousiKoumoku(MituSlot &slot, int index, QStringView text);
// The month or day box's text as a whole number (0 when it begins with none); marks changed.
void PutHyousiTuki(MituSlot &slot, QStringView text);
void PutHyousiHi(MituSlot &slot, QStringView text);
int16_t HyousiWholeNumber(QStringView text);

// What the date line shows: the era name (or "西暦") and the year text.
struct HyousiYear {
    QString eraName;
    QString yearText;
};
// The year line of a stored Western year; year 0 shows an empty box under era display and
// "0" under Western display.
HyousiYear HyousiYearShown(int16_t nen, const EraTable &eras);

// Leaving the year box: the typed era year under the shown era becomes a Western year; when
// that year lies in another era, the line switches to it. An empty or zero box stores 0 and
// leaves the line as it is.
struct HyousiYearLeft {
    HyousiYear shown;
    int16_t nen = 0;
};
HyousiYearLeft LeaveHyousiYear(const HyousiYear &typed, const EraTable &eras);
// The same, stored: Nen set and the estimate marked changed even when nothing was typed,
// because leaving the box is what stores the year.
HyousiYear PutHyousiYear(MituSlot &slot, const HyousiYear &typed, const EraTable &eras);

// The item rows: a row is shown when its item name holds more than blanks.
bool HyousiKoumokuShown(const QString &koumokuName);
// The last shown row, 0 when none is shown (the frame keeps room for one row then).
int HyousiLastKoumoku(const std::array<QString, KoumokuCount> &koumokuNames);
// Heights in twips of the item frame and of the scrolling view's area.
int HyousiKoumokuHeight(int lastKoumoku);
int HyousiScrollHeight(int koumokuHeight);

// The honorifics the honorific box offers, in order.
QStringList HyousiKeisyouList();
