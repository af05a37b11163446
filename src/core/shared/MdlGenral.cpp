#include "MdlGenral.h"

#include "ErrorMsg.h"
#include "platform/AppFolders.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

namespace {
const QChar Slash = QLatin1Char('/');
const QChar Dot = QLatin1Char('.');
const QChar Quote = QLatin1Char('"');

// Position of the file name's last "." in the path, or -1 when the file name has none.
qsizetype extensionDot(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(Dot);
    return dot > path.lastIndexOf(Slash) ? dot : -1;
}

int16_t checkedInt16(int64_t value)
{
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        throw VbError(VbErr::Overflow);
    return int16_t(value);
}
}

// --- text and file names ---------------------------------------------------------------

QString GetExtName(const QString &path)
{
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? QString() : path.mid(dot + 1).toUpper();
}

QString CutExtName(const QString &path)
{
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? path : path.left(dot);
}

QString GetFileName(const QString &path)
{
    return path.mid(path.lastIndexOf(Slash) + 1);
}

QString GetPathName(const QString &path)
{
    return path.left(path.lastIndexOf(Slash) + 1);
}

QString AddBackSlash(const QString &text)
{
    return text.endsWith(Slash) ? text : text + Slash;
}

QString FromWindowsPath(const QString &path)
{
    return QString(path).replace(QLatin1Char('\\'), Slash);
}

QString CutNull(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString NullToStr(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    QString text;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: text = CStr(value.toDouble()); break;
    case QMetaType::Bool: text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False"); break;
    default: text = value.toString(); break;
    }
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text;
}

double NullToNum(const QVariant &value)
{
    return Val(NullToStr(value));
}

QString CutQuote(const QString &text)
{
    QStringView rest(text);
    if (rest.startsWith(Quote))
        rest = rest.mid(1);
    if (rest.endsWith(Quote))
        rest.chop(1);
    return rest.toString();
}

QString KetaFormat(int16_t decimals)
{
    return decimals <= 0 ? QString() : Dot + QString(decimals, QLatin1Char('0'));
}

QString GetField(const QString &text, int16_t n, const QString &separator)
{
    if (separator.isEmpty())
        return n <= 1 ? text : QString();
    const qsizetype s = separator.size();
    qsizetype before = -s;  // index of the separator in front of the field
    for (int i = 1; i < n; ++i) {
        before = text.indexOf(separator, before + s);
        if (before < 0)
            return {};
    }
    // The end is searched with one more separator appended, so the last field ends too.
    const qsizetype start = before + s;
    const qsizetype after = (text + separator).indexOf(separator, start);
    return text.mid(start, after - start);
}

int16_t CountStr(const QString &text, const QString &search)
{
    if (search.isEmpty())
        return 0;
    int64_t count = 0;
    for (qsizetype p = text.indexOf(search); p >= 0; p = text.indexOf(search, p + search.size()))
        ++count;
    return checkedInt16(count);
}

// --- folders and the system --------------------------------------------------------------

QString GetWinDir()
{
    return {};
}

QString GetSysDir()
{
    return {};
}

int16_t GetTempDir(QString &folder)
{
    folder.clear();
    ErrorFlow flow;
    flow.step([&] { folder = AppFolders::privateTempFolder(); });
    if (folder.isEmpty())
        return -1;
    folder = AddBackSlash(folder);
    return 0;
}

bool IsWin95()
{
    return false;
}

QString MakeRelPath(const QString &path, const QString &baseFolder)
{
    if (baseFolder.isEmpty())
        return path;
    // The base is a folder: "/x/PrnForm" must not claim "/x/PrnForm2/a.qvp".
    const QString base = AddBackSlash(baseFolder);
    return path.startsWith(base) ? QLatin1Char('#') + path.mid(base.size()) : path;
}

QString MakeFullPath(const QString &path, const QString &baseFolder)
{
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == QLatin1Char(' '))
        --end;
    const QString trimmed = path.left(end);
    if (!trimmed.startsWith(QLatin1Char('#')))
        return trimmed;
    const QString base = baseFolder.isEmpty() ? baseFolder : AddBackSlash(baseFolder);
    return base + trimmed.mid(1);
}

// --- screen measures -----------------------------------------------------------------------

double TwipsPerPixel(double logicalDpi)
{
    constexpr double TwipsPerInch = 1440.0;
    if (!(logicalDpi > 0.0) || !std::isfinite(logicalDpi))
        logicalDpi = 96.0;
    return TwipsPerInch / logicalDpi;
}

double PixelsToTwips(double pixels, double logicalDpi)
{
    return pixels * TwipsPerPixel(logicalDpi);
}

int TwipsToPixels(double twips, double logicalDpi)
{
    return int(std::lround(twips / TwipsPerPixel(logicalDpi)));
}

// --- row keys ------------------------------------------------------------------------------

namespace {
constexpr int64_t KeysPerSecond = 100000;
constexpr int32_t LastCounter = 99999;
// How long to wait at most for the clock to reach the next second (pauses of 10 ms, timed by
// the monotonic clock of the sleep); after that the keys stay unique by the last-key rule.
constexpr int MaxPauses = 200;

QDateTime systemClock()
{
    return QDateTime::currentDateTime();
}

void sleepBriefly()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
}

AutoNoMaker::AutoNoMaker(Clock clock, Pause pause)
    : m_clock(clock ? std::move(clock) : Clock(systemClock))
    , m_pause(pause ? std::move(pause) : Pause(sleepBriefly))
{
}

int64_t AutoNoMaker::baseOf(const QDateTime &moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    const int64_t dayPart = int64_t(date.year() - 1995) * 500 + date.month() * 40 + date.day();
    const int64_t secondPart = time.hour() * 4000 + time.minute() * 60 + time.second();
    return dayPart * 100000 + secondPart;
}

void AutoNoMaker::waitForNextSecond(int64_t base)
{
    for (int i = 0; i < MaxPauses && baseOf(m_clock()) == base; ++i)
        m_pause();
}

double AutoNoMaker::next()
{
    const int64_t base = baseOf(m_clock());
    if (base == m_lastBase) {
        ++m_count;
        if (m_count >= LastCounter)
            waitForNextSecond(base);
    } else {
        m_count = 0;
    }
    m_lastBase = base;
    // A clock set back must not repeat a key: go on from the last one instead.
    m_lastKey = std::max(base * KeysPerSecond + m_count, m_lastKey + 1);
    return double(m_lastKey);
}

void AutoNoMaker::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(systemClock);
}

namespace {
std::mutex autoNoMutex;
AutoNoMaker &programAutoNoMaker()
{
    static AutoNoMaker maker;
    return maker;
}
}

double MakeAutoNo()
{
    std::lock_guard lock(autoNoMutex);
    return programAutoNoMaker().next();
}

void SetAutoNoClock(AutoNoMaker::Clock clock)
{
    std::lock_guard lock(autoNoMutex);
    programAutoNoMaker().setClock(std::move(clock));
}

// --- money rounding ------------------------------------------------------------------------

namespace {
using Wide = __int128;
constexpr int64_t RawPerUnit = Currency::Scale;
// Past this many powers of ten a digit position rounds everything to 0 (or overflows).
constexpr int64_t DigitLimit = 40;

// value × 10^exponent: exact when the exponent is not negative (VbError(6) when the result
// leaves 64 bits), rounded half to even when it is.
int64_t scaleByPowerOfTen(int64_t value, int64_t exponent)
{
    if (value == 0)
        return 0;
    if (exponent >= 0) {
        Wide result = value;
        for (int64_t i = 0; i < exponent; ++i) {
            result *= 10;
            if (result > std::numeric_limits<int64_t>::max() || result < std::numeric_limits<int64_t>::min())
                throw VbError(VbErr::Overflow);
        }
        return int64_t(result);
    }
    if (exponent < -19)  // |value| < 10^19 / 2
        return 0;
    Wide divisor = 1;
    for (int64_t i = 0; i < -exponent; ++i)
        divisor *= 10;
    Wide quotient = value / divisor;
    const Wide remainder = value % divisor;
    const Wide twice = (remainder < 0 ? -remainder : remainder) * 2;
    if (twice > divisor || (twice == divisor && (quotient & 1)))
        quotient += value < 0 ? -1 : 1;
    return int64_t(quotient);
}

// The greatest whole number not greater than q + add, for q and add in ten-thousandths.
int64_t floorUnits(int64_t qRaw, int64_t addRaw)
{
    const Wide sum = Wide(qRaw) + addRaw;
    Wide units = sum / RawPerUnit;
    if (sum % RawPerUnit != 0 && sum < 0)
        --units;
    return int64_t(units);
}

int64_t addendOf(int16_t kind)
{
    switch (kind) {
    case RoundKind::HalfUp: return RawPerUnit / 2;
    case RoundKind::Up: return RawPerUnit - 1;
    default: return 0;
    }
}

// Rounding on a whole digit position, computed exactly: floor(amount / 10^digit + addend)
// as one integer division, so no intermediate rounding of the quotient can tip the result
// (holding the quotient at four decimals first would turn 49.9999 at hundreds into 100).
Currency roundAtWholeDigit(Currency amount, int64_t digit, int16_t kind)
{
    // Beyond 29 digits every quotient lies within (-1, 1); the result is the same as at 29.
    digit = std::clamp<int64_t>(digit, -DigitLimit, 29);
    // The quotient must still fit a Currency, as it did when it was held as one: keeping
    // more decimals than an amount can carry is an overflow, not a silent no-op.
    (void)scaleByPowerOfTen(amount.raw(), -digit);
    const int64_t unitExponent = digit + 4;  // the digit's unit in ten-thousandths
    if (unitExponent <= 0)
        return amount;  // already a whole multiple of the unit: nothing to round
    Wide unit = 1;
    for (int64_t i = 0; i < unitExponent; ++i)
        unit *= 10;
    // Both terms over the common denominator unit × 10^4 (the addend is in ten-thousandths).
    const Wide numerator = Wide(amount.raw()) * RawPerUnit + Wide(addendOf(kind)) * unit;
    const Wide denominator = unit * RawPerUnit;
    Wide quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0)
        --quotient;
    if (quotient > std::numeric_limits<int64_t>::max() || quotient < std::numeric_limits<int64_t>::min())
        throw VbError(VbErr::Overflow);
    return Currency::fromRaw(scaleByPowerOfTen(int64_t(quotient), unitExponent));
}

// A digit position with a fraction has a unit that is no power of ten in whole digits: the
// quotient and the product go through Double as Currency arithmetic does.
Currency roundAtFractionalDigit(Currency amount, Currency digit, int16_t kind)
{
    const double unit = std::pow(10.0, digit.toDouble());
    const Currency q = Currency::fromDouble(amount.toDouble() / unit);
    const int64_t r = floorUnits(q.raw(), addendOf(kind));
    return Currency::fromDouble(double(r) * unit);
}
}

Currency Marume(Currency amount, Currency digit, int16_t kind)
{
    if (kind != RoundKind::Cut && kind != RoundKind::HalfUp && kind != RoundKind::Up)
        return Currency();
    Currency result;
    ErrorFlow flow;
    flow.step([&] {
        result = digit.raw() % RawPerUnit == 0 ? roundAtWholeDigit(amount, digit.raw() / RawPerUnit, kind)
                                               : roundAtFractionalDigit(amount, digit, kind);
    });
    return result;
}

// --- era years -----------------------------------------------------------------------------

namespace {
const QString Western = QStringLiteral("西暦");

// The era with the latest begin year not after the year; when the year precedes both, the
// era that begins first; on equal begin years era 0 once the year has reached it.
int eraIndexOf(int year, const EraTable &eras)
{
    const int g0 = eras.ganNen[0];
    const int g1 = eras.ganNen[1];
    if (year >= g0 && g1 < g0)
        return 0;
    if (year >= g1 && g1 > g0)
        return 1;
    if (year >= g0)
        return 0;
    if (year >= g1)
        return 1;
    return g0 < g1 ? 0 : 1;
}
}

int16_t SeirekiToWareki(int16_t year, QString &eraName, const EraTable &eras)
{
    if (eras.seireki) {
        eraName = Western;
        return year;
    }
    const int era = eraIndexOf(year, eras);
    eraName = eras.nengou[era];
    if (year == 0)
        return 0;
    int16_t result = 0;
    ErrorFlow flow;
    flow.step([&] { result = checkedInt16(std::max<int64_t>(int64_t(year) - eras.ganNen[era] + 1, 0)); });
    return result;
}

int16_t WarekiToSeireki(int16_t eraYear, const QString &eraName, const EraTable &eras)
{
    if (eraName == Western)
        return eraYear;
    int16_t result = 0;
    ErrorFlow flow;
    for (int era = 0; era < 2; ++era)
        if (eraName == eras.nengou[era])
            flow.step([&] { result = checkedInt16(int64_t(eras.ganNen[era]) + eraYear - 1); });
    return result;
}

// --- bit flags -----------------------------------------------------------------------------

namespace {
int32_t bitValue(int16_t n)
{
    if (n < 0 || n > 30)
        throw VbError(VbErr::Overflow);
    return int32_t(1) << n;
}
}

bool GetBit(int32_t flags, int16_t n)
{
    return (flags & bitValue(n)) != 0;
}

void SetBit(int32_t &flags, int16_t n, bool on)
{
    flags = on ? (flags | bitValue(n)) : (flags & ~bitValue(n));
}
