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
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return value.toDouble();
    default: return Val(value.toString());
    }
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

QString GetField(QStringView text, int16_t n, QStringView separator)
{
    if (separator.isEmpty())
        return {};
    qsizetype from = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0)
            return {};
        from = at + separator.size();
    }
    qsizetype end = text.indexOf(separator, from);
    if (end < 0 && separator.size() == 1)
        end = text.size();
    if (end < 0) {
        // Over the separator appended, a longer one may begin in the text's last characters.
        const qsizetype tail = std::max(from, text.size() - separator.size() + 1);
        end = tail + (text.sliced(tail).toString() + separator.toString()).indexOf(separator);
    }
    return text.sliced(from, end - from).toString();
}

int16_t CountStr(QStringView text, QStringView search)
{
    int64_t count = 0;
    if (!search.isEmpty()) {
        for (qsizetype at = text.indexOf(search); at >= 0; at = text.indexOf(search, at + search.size()))
            ++count;
    }
    return checkedInt16(count);
}

// --- folders and the system --------------------------------------------------------------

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

// --- row keys ------------------------------------------------------------------------------

namespace {
constexpr int64_t KeysPerSecond = 100000;
constexpr int32_t LastCounter = 99999;
// How long to wait at most for the clock to reach the next second (pauses of 10 ms, timed by
// the monotonic clock of the sleep); after that the keys stay unique by the last-key rule.
constexpr int MaxPauses = 200;

// The local time, read from the system once per UTC second. Every local-time read asks the C
// library to look at the time zone file again, which costs more than the rest of a key; within one
// UTC second the local second cannot change (zone offsets are whole seconds and change only at a
// second's start), so the moment read at the start of the second serves until the next one.
QDateTime systemClock()
{
    thread_local qint64 readSecond = std::numeric_limits<qint64>::min();
    thread_local QDateTime readMoment;
    if (QDateTime::currentSecsSinceEpoch() != readSecond) {
        readMoment = QDateTime::currentDateTime();
        readSecond = readMoment.toSecsSinceEpoch();
    }
    return readMoment;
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
// Beyond this power of ten every amount lies within one unit of 0; the result is the same as here.
constexpr int64_t HighestDigit = 29;

Wide powerOfTen(int64_t exponent)
{
    Wide result = 1;
    for (int64_t i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// The greatest whole number not greater than numerator / denominator (denominator > 0).
Wide floorDiv(Wide numerator, Wide denominator)
{
    Wide quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0)
        --quotient;
    return quotient;
}

// The whole number of units the kind rounds value / unit to (unit > 0), exactly: cut is the
// floor, half up the floor after adding half a unit, up the ceiling. The ceiling is taken as
// such and not as the floor after adding 0.9999: the quotient may carry more than four
// decimals (1200.0001 in tens is 120.00001), and those must still round up.
Wide roundedUnits(Wide value, Wide unit, int16_t kind)
{
    switch (kind) {
    case RoundKind::HalfUp: return floorDiv(2 * value + unit, 2 * unit);
    case RoundKind::Up: return -floorDiv(-value, unit);
    default: return floorDiv(value, unit);
    }
}

Currency fromWideRaw(Wide raw)
{
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        throw VbError(VbErr::Overflow);
    return Currency::fromRaw(int64_t(raw));
}

// Rounding on a whole digit position, computed exactly in ten-thousandths, so no intermediate
// rounding of the quotient can tip the result (holding the quotient at four decimals first
// would turn 49.9999 at hundreds into 100). Only the result has to fit a Currency: a quotient
// with more decimals than an amount can carry is no error (9,300,000,000,000 at hundredths
// stays itself).
Currency roundAtWholeDigit(Currency amount, int64_t digit, int16_t kind)
{
    const int64_t unitExponent = std::min(digit, HighestDigit) + 4;  // the unit in ten-thousandths
    if (unitExponent <= 0)
        return amount;  // already a whole multiple of the unit: nothing to round
    const Wide unit = powerOfTen(unitExponent);
    return fromWideRaw(roundedUnits(amount.raw(), unit, kind) * unit);
}

// A digit position with a fraction has a unit that is no power of ten in whole digits: the
// quotient and the product go through Double as Currency arithmetic does; the quotient then
// holds four decimals.
Currency roundAtFractionalDigit(Currency amount, Currency digit, int16_t kind)
{
    const double unit = std::pow(10.0, digit.toDouble());
    const Currency q = Currency::fromDouble(amount.toDouble() / unit);
    const Wide r = roundedUnits(q.raw(), RawPerUnit, kind);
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
