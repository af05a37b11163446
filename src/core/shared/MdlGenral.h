#pragma once
// The small routines every part of both programs shares: row keys, money rounding, era
// years, file names and folders, field splitting, bit flags and number-format pieces.
//
// Paths follow Linux rules: the separator is "/", a folder text ends in "/", and texts read
// from files written on Windows pass through FromWindowsPath first.
#include "platform/Currency.h"
#include "platform/ScreenTwips.h" // the screen measures in twips and pixels come with these routines

#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

class QDateTime;
class QVariant;

// --- text and file names ---------------------------------------------------------------

// The extension of the path's file name: the part after the file name's last ".", in upper
// case; "" when the file name has no ".". Dots in folder names (".local") do not count.
QString GetExtName(const QString &path);
// The path less the file name's last "." and what follows; the whole text when the file
// name has no ".".
QString CutExtName(const QString &path);
// The part after the last "/"; the whole text when it holds none.
QString GetFileName(const QString &path);
// The folder part of the path up to and including its last "/"; "" when it holds none.
QString GetPathName(const QString &path);
// The text with "/" appended unless it already ends in "/"; "" gives "/".
QString AddBackSlash(const QString &text);
// Backslashes of a path written on Windows turned into "/".
QString FromWindowsPath(const QString &path);
// Null (an invalid or null variant) gives ""; otherwise the value as text, less one
// trailing CR LF pair.
QString NullToStr(const QVariant &value);
// Null gives 0; a number its value; any other value the number its text begins with (as Val
// reads it: blanks skipped, reading stops where a number cannot go on), 0 when there is none.
double NullToNum(const QVariant &value);
// The text without one leading and one trailing double quote, each only where present.
QString CutQuote(const QString &text);
// "." followed by that many "0"; "" for 0 or less.
QString KetaFormat(int16_t decimals);
// The n-th field (from 1) of the text cut at the separator; n of 1 or less gives field 1, a
// text of fewer fields "". The last field is searched for over one more separator appended
// to the text. An empty separator gives "".
QString GetField(QStringView text, int16_t n, QStringView separator);
// How often the search text occurs in the text, counted from the left without overlap; 0 for
// an empty search text. More than 32767 throws VbError(6).
int16_t CountStr(QStringView text, QStringView search);

// --- folders and the system --------------------------------------------------------------

// 0 with the program's private temporary folder (AppFolders::privateTempFolder, ending in
// "/") in folder, or -1 with an empty text when it cannot be had. A folder refused as not
// private is reported to the error reporter first.
int16_t GetTempDir(QString &folder);
// "#" and the rest of the path when it begins with the base folder (case-sensitive);
// otherwise the path unchanged. An empty base leaves every path unchanged.
QString MakeRelPath(const QString &path, const QString &baseFolder);
// The path less trailing blanks; when it then begins with "#", the base folder followed by
// the rest.
QString MakeFullPath(const QString &path, const QString &baseFolder);

// --- numbers and flags ---------------------------------------------------------------------

// Makes the clock-based unique row keys: (day part × 100000 + second part) × 100000 + the
// same-second counter. A key is never less than or equal to one issued before, even when the
// clock goes back. The clock and the pause between clock reads can be replaced (tests).
class AutoNoMaker {
public:
    using Clock = std::function<QDateTime()>;
    using Pause = std::function<void()>;

    explicit AutoNoMaker(Clock clock = {}, Pause pause = {});
    double next();
    // Later keys read this clock; the keys already issued still bound them from below.
    void setClock(Clock clock);
    // The base (day part × 100000 + second part) of a moment.
    static int64_t baseOf(const QDateTime &moment);

private:
    void waitForNextSecond(int64_t base);

    Clock m_clock;
    Pause m_pause;
    int64_t m_lastBase = 0;
    int32_t m_count = 0;
    int64_t m_lastKey = 0;
};

// A new row key from the program's one key maker.
double MakeAutoNo();
// Points the program's key maker at another clock (an empty clock: the system clock).
void SetAutoNoClock(AutoNoMaker::Clock clock);

namespace RoundKind {
inline constexpr int16_t Cut = 0;
inline constexpr int16_t HalfUp = 1;
inline constexpr int16_t Up = 2;
}
// The amount rounded to a multiple of 10^digit (0 units, 1 tens, −1 tenths) by the kind:
// 0 cut and 1 half up towards minus infinity after adding 0 or half a unit, 2 up to the next
// multiple (the exact ceiling). Any other kind gives 0; a result that does not fit a Currency
// goes to the error reporter and gives 0.
Currency Marume(Currency amount, Currency digit, int16_t kind);

// The two eras of the settings and whether dates are shown as Western years. The members'
// own defaults are the oldest table the stored files know; the program's defaults for a new
// installation come from the settings record.
struct EraTable {
    bool seireki = false;
    QString nengou[2] = {QStringLiteral("平成"), QString()};
    int ganNen[2] = {1989, 0};
};
// The era year of a Western year; eraName receives the era's name ("西暦" when Western
// years are shown). Year 0, a negative result and an overflow give 0.
int16_t SeirekiToWareki(int16_t year, QString &eraName, const EraTable &eras);
// The Western year of an era year; when both eras carry the name the second one counts. An
// era name matching neither era gives 0; a match whose year overflows is passed over.
int16_t WarekiToSeireki(int16_t eraYear, const QString &eraName, const EraTable &eras);

// Bit n (0 to 30) of the flags; another n throws VbError(6).
bool GetBit(int32_t flags, int16_t n);
void SetBit(int32_t &flags, int16_t n, bool on);

// --- values ------------------------------------------------------------------------------------

// Exchanges two values of any type (a backward page range, a paper's sides when it is turned).
template <class T>
void SwapVar(T &a, T &b)
{
    using std::swap;
    swap(a, b);
}
