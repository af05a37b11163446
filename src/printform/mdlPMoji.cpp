#include "mdlPMoji.h"

#include "PrnText.h"
#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "platform/ResStrings.h"
#include "platform/VbRuntime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {
inline constexpr int16_t PrintMode = -1;
inline constexpr int16_t DesignMode = 0;
const QString AmountPattern = QStringLiteral("#,##0;-#,##0;0");
const QString BuzaiFormParam = QStringLiteral("部材");

// Entries whose value exists only when printing (P) and entries that empty the whole text
// while the material list is printed (M).
bool printOnly(int n)
{
    return n <= 1 || n == 16 || (n >= 29 && n <= 55);
}

bool emptyForBuzai(int n)
{
    return n <= 1 || (n >= 29 && n <= 48) || n == 52 || n == 53;
}

// The data an expansion reads, gathered once per call.
struct PMojiData {
    int16_t printFlg = DesignMode;
    int16_t page = 0;
    PMojiMitu mitu;
    // Today's date, asked of the clock only when a placeholder wants it: the clock reads the
    // time zone file on every call, and the designer expands every text at each redraw.
    QDate today() const
    {
        if (!m_today)
            m_today = PMojiHooks::Today ? PMojiHooks::Today() : QDate::currentDate();
        return *m_today;
    }

private:
    mutable std::optional<QDate> m_today;
};

QString amount(const Currency &value)
{
    return Format(value, AmountPattern);
}

QString dateOf(int16_t value, int kind, const QString &arg)
{
    return GetDateMoji(value, kind, arg);
}

QString todayPart(const QDate &today, int kind, const QString &arg)
{
    const int part = kind == 0 ? today.year() : kind == 1 ? today.month() : today.day();
    return GetDateMoji(static_cast<int16_t>(part), kind, arg);
}

// The value of entry n before the width mode is applied.
QString valueOf(int n, const PMojiData &d, const QString &arg)
{
    const JisyaData &j = Jisya;
    const PMojiMitu &m = d.mitu;
    if (n >= 17 && n <= 28)
        return TrimBlanks(Kankyo.KoumokuName[static_cast<size_t>(n - 17)]);
    if (n >= 29 && n <= 40)
        return TrimBlanks(m.HyousiKoumoku[static_cast<size_t>(n - 29)]);
    switch (n) {
    case 0: return amount(m.SumGoukei[0]);
    case 1: return amount(m.SumGoukei[2]);
    case 2: return PMojiCode(2);
    case 3: return RTrimBlanks(j.JisyaName);
    case 4: return RTrimBlanks(j.Siten);
    case 5: return RTrimBlanks(j.Daihyou);
    case 6: case 7: return RTrimBlanks(j.Yuubin[static_cast<size_t>(n - 6)]);
    case 8: case 9: return RTrimBlanks(j.Jusyo[static_cast<size_t>(n - 8)]);
    case 10: case 11: case 12: return RTrimBlanks(j.Tel[static_cast<size_t>(n - 10)]);
    case 13: case 14: case 15: return RTrimBlanks(j.Fax[static_cast<size_t>(n - 13)]);
    case 16: return QString::number(d.page);
    case 41: return amount(m.SumGoukei[1]);
    case 42: return RTrimBlanks(m.Atena);
    case 43: return RTrimBlanks(m.Keisyou);
    case 44: return dateOf(m.Nen, 0, arg);
    case 45: return dateOf(m.Tuki, 1, arg);
    case 46: return dateOf(m.Hi, 2, arg);
    case 47: return RTrimBlanks(m.MituNumber);
    case 48: return RTrimBlanks(m.MituMemo);
    case 49: return todayPart(d.today(), 0, arg);
    case 50: return todayPart(d.today(), 1, arg);
    case 51: return todayPart(d.today(), 2, arg);
    case 52: return amount(m.SumGoukei[0]);
    case 53: return amount(m.SumGoukei[0] - m.SumGoukei[2]);
    case 54: return QString::number(2 * int(d.page) - 1);
    case 55: return QString::number(2 * int(d.page));
    case 56: case 57: return RTrimBlanks(j.Bank[static_cast<size_t>(n - 56)]);
    case 58: case 59: return RTrimBlanks(j.BankSiten[static_cast<size_t>(n - 58)]);
    case 60: case 61:
        return j.Touza[static_cast<size_t>(n - 60)] ? QStringLiteral("当座") : QStringLiteral("普通");
    case 62: case 63: return RTrimBlanks(j.BankNumber[static_cast<size_t>(n - 62)]);
    default: return {};
    }
}

// Removes a two-character width mark ("&L", "&S", in either case and width) from the end of
// head; true when it was there.
bool takeWidthMark(QString &head, QStringView mark)
{
    if (head.size() < 2)
        return false;
    if (UCase(StrConv(QStringView(head).right(2), vbNarrow)) != mark)
        return false;
    head.chop(2);
    return true;
}

// ChangePMojiOne with the data of the page gathered once by the caller: ChangePMoji
// replaces up to 64 placeholders of one text from the same data.
QString ChangePMojiOne(const QString &text, const QString &tableText, int start, int n,
                       const PMojiData &d, const QString &arg)
{
    const qsizetype close = text.indexOf(QLatin1Char('}'), start);
    if (start < 0 || start > text.size() || close < 0)
        throw VbError(5);
    QString head = text.left(start);
    const QString tail = text.mid(close + 1);
    int mode = 0;
    if (takeWidthMark(head, u"&L"))
        mode = 1;
    if (takeWidthMark(head, u"&S"))
        mode = 2;
    if (emptyForBuzai(n) && FormParam == BuzaiFormParam)
        return {};
    QString value = (printOnly(n) && d.printFlg != PrintMode) ? QString() : valueOf(n, d, arg);
    if (value.isEmpty() && d.printFlg == DesignMode)
        value = tableText;
    if (mode == 1)
        value = StrConv(value, vbWide);
    else if (mode == 2)
        value = StrConv(value, vbNarrow);
    return head + value + tail;
}

PMojiData gatherData(int16_t printFlg, int16_t page)
{
    PMojiData d;
    d.printFlg = printFlg;
    d.page = page;
    if (printFlg == PrintMode && PMojiHooks::ActiveMitu)
        d.mitu = PMojiHooks::ActiveMitu();
    return d;
}

// The search key of a table text: an argument placeholder ("&{YEAR}") is looked for
// without its "&" and its closing brace.
QString keyOf(const QString &tableText, bool takesArg)
{
    if (!takesArg)
        return tableText;
    QString key = tableText.mid(1);
    if (key.endsWith(QLatin1Char('}')))
        key.chop(1);
    return key;
}

// The leading whole number of the option text, 0 when there is none or it is out of range.
int optionFlags(const QString &arg)
{
    const double value = Val(StrConv(arg, vbNarrow));
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<int16_t>::max())
        return 0;
    return static_cast<int>(roundHalfEven(value));
}
}

QString PMojiCode(int n)
{
    return LoadResString(PMojiCodeFirst + n);
}

namespace {

// The placeholders of the string table as ChangePMoji looks for them; read once, since the
// designer expands every text of a form at each redraw.
struct PMojiKey {
    QString tableText;
    bool takesArg = false;
    QString key;
};

const std::vector<PMojiKey> &pMojiKeys()
{
    static const std::vector<PMojiKey> keys = [] {
        std::vector<PMojiKey> table;
        for (int n = 0; n < PMojiCodeCount; ++n) {
            PMojiKey k;
            k.tableText = PMojiCode(n);
            k.takesArg = k.tableText.startsWith(QLatin1Char('&'));
            k.key = keyOf(k.tableText, k.takesArg);
            table.push_back(k);
        }
        return table;
    }();
    return keys;
}

// Whether every placeholder starts with "{": then a text without one has nothing to expand,
// and a placeholder can only start where the text holds one.
bool everyKeyBraced()
{
    static const bool braced = std::all_of(pMojiKeys().begin(), pMojiKeys().end(),
                                           [](const PMojiKey &k) { return k.key.isEmpty() || k.key.startsWith(QLatin1Char('{')); });
    return braced;
}

// The first place of key in text, in any case (as indexOf with Qt::CaseInsensitive), looked
// for only at the text's braces when every key starts with one.
qsizetype findKey(const QString &text, const QString &key)
{
    if (!everyKeyBraced())
        return text.indexOf(key, 0, Qt::CaseInsensitive);
    for (qsizetype at = text.indexOf(QLatin1Char('{')); at >= 0; at = text.indexOf(QLatin1Char('{'), at + 1))
        if (QStringView(text).mid(at).startsWith(key, Qt::CaseInsensitive))
            return at;
    return -1;
}

} // namespace

QString ChangePMoji(const QString &text, int16_t PrintFlg, int16_t Page)
{
    if (everyKeyBraced() && !text.contains(QLatin1Char('{')))
        return text;
    std::optional<PMojiData> gathered;
    QString work = text;
    for (int n = 0; n < PMojiCodeCount; ++n) {
        const PMojiKey &entry = pMojiKeys()[size_t(n)];
        const QString &tableText = entry.tableText;
        const bool takesArg = entry.takesArg;
        const QString &key = entry.key;
        if (key.isEmpty())
            continue;
        const qsizetype start = findKey(work, key);
        if (start < 0)
            continue;
        const qsizetype close = work.indexOf(QLatin1Char('}'), start);
        // An argument placeholder without its closing brace stays as typed.
        if (close < 0)
            continue;
        const qsizetype argStart = start + key.size();
        const QString arg = takesArg ? work.mid(argStart, close - argStart) : QString();
        if (!gathered)
            gathered = gatherData(PrintFlg, Page);
        ErrorFlow flow;
        flow.step([&] { work = ChangePMojiOne(work, tableText, int(start), n, *gathered, arg); });
        if (!flow.running())
            return {};
    }
    return work;
}

QString ChangePMojiOne(const QString &text, const QString &tableText, int start, int n, int16_t PrintFlg,
                       int16_t Page, const QString &arg)
{
    QString result;
    ErrorFlow flow;
    flow.step([&] { result = ChangePMojiOne(text, tableText, start, n, gatherData(PrintFlg, Page), arg); });
    return flow.running() ? result : QString();
}

QString GetDateMoji(int16_t value, int kind, const QString &arg)
{
    const int flags = optionFlags(arg);
    QString s;
    QString era;
    if (kind == 0) {
        EraTable eras;
        eras.seireki = Jisya.Seireki;
        for (int i = 0; i < 2; ++i) {
            eras.nengou[i] = Jisya.Nengou[static_cast<size_t>(i)];
            eras.ganNen[i] = Jisya.GanNen[static_cast<size_t>(i)];
        }
        if (flags & 16)
            eras.seireki = true;
        if (flags & 8)
            eras.seireki = false;
        s = QString::number(SeirekiToWareki(value, era, eras));
        if ((flags & 4) || era == QStringLiteral("西暦"))
            era.clear();
        else
            era += QLatin1Char(' ');
    } else {
        s = QString::number(value);
    }
    if (s == QStringLiteral("0"))
        s = QStringLiteral(" ");
    if (flags & 32)
        s = Right(s, 2);
    if (!(flags & 1)) {
        const int width = (kind == 1 || kind == 2 || (flags & 32)) ? 2 : 4;
        s = Right(Space(width) + s, width);
    }
    return era + s;
}

PMojiDesignInputs CurrentPMojiDesignInputs()
{
    PMojiDesignInputs inputs;
    const PMojiData design = gatherData(DesignMode, 0);
    for (int n = 0; n < PMojiCodeCount; ++n)
        if (!printOnly(n))
            inputs.values[size_t(n)] = valueOf(n, design, QString());
    inputs.buzai = FormParam == BuzaiFormParam;
    return inputs;
}

void PMojiDesignTexts::startPass()
{
    PMojiDesignInputs now = CurrentPMojiDesignInputs();
    if (m_inputs != now) {
        m_thisPass.clear();
        m_lastPass.clear();
        m_inputs = std::move(now);
        return;
    }
    m_lastPass = std::move(m_thisPass);
    m_thisPass.clear();
}

QString PMojiDesignTexts::textOf(const QString &text)
{
    if (const auto found = m_thisPass.constFind(text); found != m_thisPass.cend())
        return *found;
    const auto kept = m_lastPass.constFind(text);
    const QString expanded = kept != m_lastPass.cend() ? *kept : ChangePMoji(text, DesignMode, 0);
    m_thisPass.insert(text, expanded);
    return expanded;
}
