#include "VbRuntime.h"

#include "Currency.h"
#include "VbError.h"

#include <QList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

[[noreturn]] void invalidCall() { throw VbError(VbErr::InvalidProcedureCall); }
[[noreturn]] void overflow() { throw VbError(VbErr::Overflow); }

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// What Val passes over anywhere in a number.
bool isValBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// ---------------------------------------------------------------------------------------------
// Numbers as decimal digits: value = 0.d1 d2 d3 … × 10^pointPos, no leading or trailing zeros.
// Texts and patterns work on these digits, so what is printed is the decimal value, never a
// binary artefact.

struct DecimalDigits {
    bool negative = false;
    std::string digits;   // empty for zero
    int pointPos = 0;     // digits before the decimal point; ≤ 0 for values below 0.1
    bool isZero() const { return digits.empty(); }
};

void stripZeros(DecimalDigits &d)
{
    const size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d = DecimalDigits{};
        return;
    }
    d.digits.erase(0, lead);
    d.pointPos -= int(lead);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// Adds one unit in the last place; true when the digits grew by a new leading "1".
bool incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// The Double in `significant` digits. Halves go away from zero, judged on the exact binary value:
// 40 exact decimals are printed, and the digit after the kept ones decides.
DecimalDigits decimalOf(double value, int significant)
{
    if (!std::isfinite(value))
        overflow();
    DecimalDigits d;
    if (value == 0)
        return d;
    d.negative = value < 0;
    constexpr int Printed = 40;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, Printed);
    const std::string text(buffer, result.ptr);           // d.ddd…e±xx
    const std::string mantissa = text.substr(0, 1) + text.substr(2, Printed);
    const int exponent = std::stoi(text.substr(text.find('e') + 1));
    d.digits = mantissa.substr(0, significant);
    d.pointPos = exponent + 1;
    if (mantissa[significant] >= '5' && incrementDigits(d.digits)) {
        d.digits.pop_back();
        ++d.pointPos;
    }
    stripZeros(d);
    return d;
}

DecimalDigits decimalOf(const Currency &value)
{
    DecimalDigits d;
    const int64_t raw = value.raw();
    if (raw == 0)
        return d;
    d.negative = raw < 0;
    const uint64_t magnitude = d.negative ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    d.digits = std::to_string(magnitude);
    d.pointPos = int(d.digits.size()) - 4;
    stripZeros(d);
    return d;
}

// Plain notation within the range the digits can show, exponent form outside it.
QString numberText(const DecimalDigits &d, int significant)
{
    if (d.isZero())
        return QStringLiteral("0");
    const std::string &digits = d.digits;
    const int count = int(digits.size());
    const int exponent = d.pointPos - 1;
    std::string text;
    if (exponent >= significant || exponent < -4) {
        text = digits.substr(0, 1);
        if (count > 1)
            text += '.' + digits.substr(1);
        const std::string power = std::to_string(std::abs(exponent));
        text += exponent < 0 ? "E-" : "E+";
        text += (power.size() < 2 ? "0" : "") + power;
    } else if (d.pointPos <= 0) {
        text = "0." + std::string(size_t(-d.pointPos), '0') + digits;
    } else if (d.pointPos >= count) {
        text = digits + std::string(size_t(d.pointPos - count), '0');
    } else {
        text = digits.substr(0, size_t(d.pointPos)) + '.' + digits.substr(size_t(d.pointPos));
    }
    if (d.negative)
        text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

constexpr int DoubleDigits = 15;
constexpr int SingleDigits = 7;

// ---------------------------------------------------------------------------------------------
// Val: a cursor over the text that passes over the ignorable characters.

class ValReader {
public:
    explicit ValReader(QStringView text) : m_text(text) {}
    char16_t peek()
    {
        while (m_pos < m_text.size() && isValBlank(m_text[m_pos].unicode()))
            ++m_pos;
        return m_pos < m_text.size() ? m_text[m_pos].unicode() : u'\0';
    }
    void advance() { ++m_pos; }
    qsizetype position() const { return m_pos; }
    void rewind(qsizetype pos) { m_pos = pos; }
    std::string takeDigits()
    {
        std::string digits;
        while (isAsciiDigit(peek())) {
            digits += char(peek());
            advance();
        }
        return digits;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// "&H…" or "&O…": a 16-bit integer when the value fits in 16 bits, else a 32-bit one.
double valOfRadix(ValReader &reader, int radix)
{
    uint64_t value = 0;
    for (;;) {
        const char16_t c = reader.peek();
        int digit = -1;
        if (isAsciiDigit(c))
            digit = c - u'0';
        else if (radix == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (radix == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0 || digit >= radix)
            break;
        value = value * uint64_t(radix) + uint64_t(digit);
        if (value > 0xFFFFFFFFu)
            overflow();
        reader.advance();
    }
    if (value <= 0xFFFFu)
        return int16_t(uint16_t(value));
    return int32_t(uint32_t(value));
}

// Decimal exponent of the leading digit of integer digits and fraction digits (not all zeros).
long leadingExponent(const std::string &whole, const std::string &fraction)
{
    const size_t wholeLead = whole.find_first_not_of('0');
    if (wholeLead != std::string::npos)
        return long(whole.size() - wholeLead) - 1;
    return -long(fraction.find_first_not_of('0')) - 1;
}

// ---------------------------------------------------------------------------------------------
// Format patterns.

struct PatternToken {
    enum Kind { Literal, IntDigit, FracDigit, Point, Comma } kind;
    QString text;   // the literal, or "0"/"#" for a digit place
};

struct NumberSection {
    QList<PatternToken> tokens;
    QString intPlaces;    // the integer digit places, "0" or "#" each
    QString fracPlaces;   // the decimal digit places
    bool grouping = false;
    int thousandsScale = 0;
    bool percent = false;
};

// The sections of a pattern; ";" inside quotes or after "\" does not separate.
QList<QStringView> splitSections(QStringView pattern)
{
    QList<QStringView> sections;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\\' && !quoted)
            ++i;
        else if (c == u';' && !quoted) {
            sections.append(pattern.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.append(pattern.mid(start));
    return sections;
}

QList<PatternToken> tokenize(QStringView section)
{
    QList<PatternToken> tokens;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype close = section.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? section.size() : close;
            tokens.append({PatternToken::Literal, section.mid(i + 1, end - i - 1).toString()});
            i = end;
        } else if (c == u'\\') {
            if (++i < section.size())
                tokens.append({PatternToken::Literal, QString(section[i])});
        } else if (c == u'0' || c == u'#') {
            tokens.append({afterPoint ? PatternToken::FracDigit : PatternToken::IntDigit, QString(c)});
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            tokens.append(PatternToken{PatternToken::Point, {}});
        } else if (c == u',') {
            if (!afterPoint)   // a comma among the decimals means nothing
                tokens.append(PatternToken{PatternToken::Comma, {}});
        } else {
            tokens.append({PatternToken::Literal, QString(c)});
        }
    }
    return tokens;
}

bool hasIntDigit(const QList<PatternToken> &tokens, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (tokens[i].kind == PatternToken::IntDigit)
            return true;
        if (tokens[i].kind == PatternToken::Point)
            return false;
    }
    return false;
}

// A comma between integer digit places groups thousands; one after the last integer place
// divides by 1000; one before any digit place is printed.
NumberSection parseSection(QStringView text)
{
    NumberSection section;
    const QList<PatternToken> raw = tokenize(text);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const PatternToken &token = raw[i];
        if (token.kind == PatternToken::Comma) {
            const bool digitBefore = hasIntDigit(raw, 0, i);
            if (digitBefore && hasIntDigit(raw, i + 1, raw.size()))
                section.grouping = true;
            else if (digitBefore)
                ++section.thousandsScale;
            else
                section.tokens.append({PatternToken::Literal, QStringLiteral(",")});
            continue;
        }
        if (token.kind == PatternToken::IntDigit)
            section.intPlaces += token.text;
        else if (token.kind == PatternToken::FracDigit)
            section.fracPlaces += token.text;
        else if (token.kind == PatternToken::Literal && token.text == u"%")
            section.percent = true;
        section.tokens.append(token);
    }
    return section;
}

struct RoundedDigits {
    std::string whole;      // integer digits, no leading zeros ("" for a zero integer part)
    std::string fraction;   // exactly as many digits as the pattern has decimal places
};

// Rounding of the printed number: half away from zero on the decimal value, so 2.675 with two
// decimals prints 2.68 and -0.125 prints -0.13, whatever the binary Double underneath holds.
RoundedDigits roundDigits(const DecimalDigits &value, int decimals)
{
    const int count = int(value.digits.size());
    const int keep = value.isZero() ? 0 : value.pointPos + decimals;
    std::string units;   // the value in units of 10^-decimals
    if (keep > 0) {
        units = value.digits.substr(0, size_t(std::min(keep, count)));
        units.append(size_t(std::max(0, keep - count)), '0');
    }
    if (keep >= 0 && keep < count && value.digits[size_t(keep)] >= '5')
        incrementDigits(units);
    if (int(units.size()) < decimals)
        units.insert(0, size_t(decimals) - units.size(), '0');
    RoundedDigits rounded;
    rounded.fraction = units.substr(units.size() - size_t(decimals));
    rounded.whole = units.substr(0, units.size() - size_t(decimals));
    rounded.whole.erase(0, std::min(rounded.whole.find_first_not_of('0'), rounded.whole.size()));
    return rounded;
}

class SectionRenderer {
public:
    SectionRenderer(const NumberSection &section, DecimalDigits magnitude) : m_section(section)
    {
        if (!magnitude.isZero())
            magnitude.pointPos += (section.percent ? 2 : 0) - 3 * section.thousandsScale;
        const RoundedDigits rounded = roundDigits(magnitude, int(section.fracPlaces.size()));
        m_whole = rounded.whole;
        m_fraction = rounded.fraction;
        const qsizetype firstZero = section.intPlaces.indexOf(u'0');
        const size_t minimum = firstZero < 0 ? 0 : size_t(section.intPlaces.size() - firstZero);
        if (m_whole.size() < minimum)
            m_whole.insert(0, minimum - m_whole.size(), '0');
        m_fractionShown = shownDecimals();
    }

    QString render()
    {
        const int placeCount = int(m_section.intPlaces.size());
        const int wholeCount = int(m_whole.size());
        int intIndex = 0;
        int fracIndex = 0;
        for (const PatternToken &token : m_section.tokens) {
            switch (token.kind) {
            case PatternToken::Literal:
                m_out += token.text;
                break;
            case PatternToken::IntDigit: {
                // The first place takes every digit the pattern has no place for.
                const int last = wholeCount - placeCount + intIndex;
                const int first = intIndex == 0 ? 0 : last;
                for (int j = std::max(first, 0); j <= last; ++j)
                    emitWholeDigit(j);
                ++intIndex;
                break;
            }
            case PatternToken::Point:
                if (placeCount == 0)
                    for (int j = 0; j < wholeCount; ++j)
                        emitWholeDigit(j);
                m_out += u'.';
                break;
            case PatternToken::FracDigit:
                if (fracIndex < m_fractionShown)
                    m_out += QLatin1Char(m_fraction[size_t(fracIndex)]);
                ++fracIndex;
                break;
            case PatternToken::Comma:
                break;
            }
        }
        return m_out;
    }

private:
    // Decimals up to the last "0" place or the last non-zero digit; trailing "#" places stay empty.
    int shownDecimals() const
    {
        for (int f = int(m_fraction.size()) - 1; f >= 0; --f)
            if (m_fraction[size_t(f)] != '0' || m_section.fracPlaces[f] == u'0')
                return f + 1;
        return 0;
    }

    void emitWholeDigit(int index)
    {
        m_out += QLatin1Char(m_whole[size_t(index)]);
        const int fromRight = int(m_whole.size()) - 1 - index;
        if (m_section.grouping && fromRight > 0 && fromRight % 3 == 0)
            m_out += u',';
    }

    const NumberSection &m_section;
    std::string m_whole;
    std::string m_fraction;
    int m_fractionShown = 0;
    QString m_out;
};

// Section choice: the zero section for exactly zero, the negative section for a value below zero,
// the first section otherwise. An empty or missing section falls back to the first one, which
// then prints the minus sign itself.
QString formatDecimal(DecimalDigits value, QStringView pattern)
{
    const QList<QStringView> sections = splitSections(pattern);
    QStringView chosen = sections[0];
    bool writeSign = value.negative;
    if (value.isZero() && sections.size() >= 3 && !sections[2].isEmpty()) {
        chosen = sections[2];
    } else if (value.negative && sections.size() >= 2 && !sections[1].isEmpty()) {
        chosen = sections[1];
        writeSign = false;
    }
    value.negative = false;
    const NumberSection section = parseSection(chosen);
    const QString text = SectionRenderer(section, value).render();
    return writeSign ? u'-' + text : text;
}

// ---------------------------------------------------------------------------------------------
// Width and kana conversion.

// Full-width forms of the half-width katakana U+FF61 … U+FF9F, in code order.
constexpr char16_t FullKana[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
constexpr char16_t HalfKanaFirst = 0xFF61;
constexpr char16_t HalfKanaLast = 0xFF9F;
constexpr char16_t HalfVoicedMark = 0xFF9E;
constexpr char16_t HalfSemiVoicedMark = 0xFF9F;
constexpr QStringView Voiceable = u"カキクケコサシスセソタチツテトハヒフヘホ";
constexpr QStringView SemiVoiceable = u"ハヒフヘホ";
constexpr char16_t IdeographicSpace = 0x3000;
constexpr char16_t FullYen = 0xFFE5;
constexpr char16_t FullOverline = 0xFFE3;
constexpr char16_t MinusSign = 0x2212;
constexpr char16_t FullAsciiOffset = 0xFEE0;

char16_t voicedForm(char16_t kana, char16_t mark)
{
    if (mark == HalfVoicedMark && kana == u'ウ')
        return u'ヴ';
    if (mark == HalfVoicedMark && Voiceable.contains(QChar(kana)))
        return char16_t(kana + 1);
    if (mark == HalfSemiVoicedMark && SemiVoiceable.contains(QChar(kana)))
        return char16_t(kana + 2);
    return 0;
}

QString toWide(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u' ') {
            out += QChar(IdeographicSpace);
        } else if (c == u'\\') {
            // The Japanese code page shows this byte as the yen sign; its full-width form is ￥.
            out += QChar(FullYen);
        } else if (c > 0x20 && c < 0x7F) {
            out += QChar(char16_t(c + FullAsciiOffset));
        } else if (c >= HalfKanaFirst && c <= HalfKanaLast) {
            const char16_t kana = FullKana[c - HalfKanaFirst];
            const char16_t joined = i + 1 < text.size() ? voicedForm(kana, text[i + 1].unicode()) : 0;
            out += QChar(joined ? joined : kana);
            if (joined)
                ++i;
        } else {
            out += QChar(c);
        }
    }
    return out;
}

// Half-width form of one full-width character: one or two characters, or empty when it has none.
QString narrowForm(char16_t c)
{
    if (c == IdeographicSpace)
        return QStringLiteral(" ");
    if (c == FullYen)
        return QStringLiteral("\\");
    if (c == FullOverline)
        return QStringLiteral("~");
    if (c == MinusSign)
        return QStringLiteral("-");
    if (c >= 0xFF01 && c <= 0xFF5E)
        return QString(QChar(char16_t(c - FullAsciiOffset)));
    const QStringView kana(FullKana);
    if (const qsizetype at = kana.indexOf(QChar(c)); at >= 0)
        return QString(QChar(char16_t(HalfKanaFirst + at)));
    if (c == u'ヴ')
        return QString(QChar(u'ｳ')) + QChar(HalfVoicedMark);
    if (Voiceable.contains(QChar(char16_t(c - 1))))
        return narrowForm(char16_t(c - 1)) + QChar(HalfVoicedMark);
    if (SemiVoiceable.contains(QChar(char16_t(c - 2))))
        return narrowForm(char16_t(c - 2)) + QChar(HalfSemiVoicedMark);
    return {};
}

QString toNarrow(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const QString half = narrowForm(c.unicode());
        out += half.isEmpty() ? QString(c) : half;
    }
    return out;
}

// Katakana ァ…ヶ and the iteration marks ヽヾ against hiragana ぁ…ゖ and ゝゞ.
constexpr char16_t KanaDistance = 0x60;

QString toHiragana(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if ((u >= 0x30A1 && u <= 0x30F6) || u == 0x30FD || u == 0x30FE)
            c = QChar(char16_t(u - KanaDistance));
    }
    return out;
}

QString toKatakana(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E)
            c = QChar(char16_t(u + KanaDistance));
    }
    return out;
}

// One character at a time, so no text changes its length ("ß" stays one character).
QString mapCase(QStringView text, bool upper)
{
    QString out = text.toString();
    for (QChar &c : out)
        c = upper ? c.toUpper() : c.toLower();
    return out;
}

// Upper case after a blank, tab, line break or at the start; lower case elsewhere.
QString properCase(QStringView text)
{
    QString out = text.toString();
    bool wordStart = true;
    for (QChar &c : out) {
        c = wordStart ? c.toUpper() : c.toLower();
        const char16_t u = c.unicode();
        wordStart = u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f' || u == u'\0'
                    || u == IdeographicSpace;
    }
    return out;
}

void requireCount(qsizetype count)
{
    if (count < 0)
        invalidCall();
}

} // namespace

// ---- Numbers ----

double roundHalfEven(double x)
{
    const double nearest = std::round(x);   // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5 && std::fmod(nearest, 2.0) != 0.0)
        return nearest - std::copysign(1.0, x);
    return nearest;
}

// The value of a text of whole-number digits and blanks alone, as Val reads it, in one pass:
// most numbers of a publisher's file are such, padded to their column. False for anything else
// (a sign, a point, an exponent, another character, no digit) and for more digits than a double
// holds exactly: Val's full reading takes those.
bool plainWholeNumber(QStringView text, double &value)
{
    constexpr int ExactDigits = 15;
    int64_t whole = 0;
    int digits = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isAsciiDigit(u)) {
            if (++digits > ExactDigits)
                return false;
            whole = whole * 10 + (u - u'0');
        } else if (!isValBlank(u)) {
            return false;
        }
    }
    value = double(whole);
    return digits > 0;
}

double Val(QStringView text)
{
    if (double plain = 0; plainWholeNumber(text, plain))
        return plain;
    ValReader reader(text);
    if (reader.peek() == u'&') {
        reader.advance();
        const char16_t kind = reader.peek();
        reader.advance();
        if (kind == u'H' || kind == u'h')
            return valOfRadix(reader, 16);
        if (kind == u'O' || kind == u'o')
            return valOfRadix(reader, 8);
        return 0;
    }
    std::string number;
    if (reader.peek() == u'-' || reader.peek() == u'+') {
        if (reader.peek() == u'-')
            number += '-';
        reader.advance();
    }
    const std::string whole = reader.takeDigits();
    std::string fraction;
    if (reader.peek() == u'.') {
        reader.advance();
        fraction = reader.takeDigits();
    }
    if (whole.empty() && fraction.empty())
        return 0;
    if (whole.find_first_not_of('0') == std::string::npos
        && fraction.find_first_not_of('0') == std::string::npos)
        return 0;
    number += (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);

    // An exponent ("E" or "D") counts only when digits follow it.
    long exponentValue = 0;
    const qsizetype beforeExponent = reader.position();
    const char16_t e = reader.peek();
    if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
        reader.advance();
        std::string exponent = "e";
        if (reader.peek() == u'-' || reader.peek() == u'+') {
            exponent += char(reader.peek());
            reader.advance();
        }
        const std::string digits = reader.takeDigits();
        if (digits.empty()) {
            reader.rewind(beforeExponent);
        } else {
            number += exponent + digits;
            // Nine significant exponent digits are plenty to tell overflow from underflow.
            const size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
            std::string head(1, '0');  // appended, not "0" + …: GCC 12 warns falsely on that form
            head += digits.substr(lead, 9);
            exponentValue = std::stol(head) * (exponent.size() > 1 && exponent[1] == '-' ? -1 : 1);
        }
    }
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (leadingExponent(whole, fraction) + exponentValue > 0)
            overflow();
        return 0;
    }
    return value;
}

Currency CCur(double value) { return Currency::fromDouble(value); }

int16_t CInt(double value)
{
    const double rounded = roundHalfEven(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        overflow();
    return int16_t(rounded);
}

int32_t CLng(double value)
{
    const double rounded = roundHalfEven(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        overflow();
    return int32_t(rounded);
}

QString Str(double value)
{
    const QString text = CStr(value);
    return text.startsWith(u'-') ? text : u' ' + text;
}

QString CStr(double value) { return numberText(decimalOf(value, DoubleDigits), DoubleDigits); }
QString CStr(const Currency &value) { return value.toString(); }
QString StrSingle(float value) { return numberText(decimalOf(double(value), SingleDigits), SingleDigits); }

QString Format(double value, QStringView pattern)
{
    if (pattern.isEmpty())
        return CStr(value);
    return formatDecimal(decimalOf(value, DoubleDigits), pattern);
}

QString Format(const Currency &value, QStringView pattern)
{
    if (pattern.isEmpty())
        return CStr(value);
    return formatDecimal(decimalOf(value), pattern);
}

// ---- Texts ----

QString StrConv(QStringView text, int conversion)
{
    constexpr int Known = vbProperCase | vbWide | vbNarrow | vbKatakana | vbHiragana;
    const bool wideAndNarrow = (conversion & vbWide) && (conversion & vbNarrow);
    const bool bothKana = (conversion & vbKatakana) && (conversion & vbHiragana);
    if ((conversion & ~Known) || wideAndNarrow || bothKana)
        invalidCall();
    QString out;
    switch (conversion & vbProperCase) {
    case vbUpperCase: out = mapCase(text, true); break;
    case vbLowerCase: out = mapCase(text, false); break;
    case vbProperCase: out = properCase(text); break;
    default: out = text.toString(); break;
    }
    // Widening first and narrowing last, so half-width kana can become hiragana and hiragana
    // can become half-width kana in one call.
    if (conversion & vbWide)
        out = toWide(out);
    if (conversion & vbKatakana)
        out = toKatakana(out);
    if (conversion & vbHiragana)
        out = toHiragana(out);
    if (conversion & vbNarrow)
        out = toNarrow(out);
    return out;
}

QString Left(QStringView text, qsizetype length)
{
    requireCount(length);
    return text.left(length).toString();
}

QString Right(QStringView text, qsizetype length)
{
    requireCount(length);
    return text.right(length).toString();
}

QString LTrim(QStringView text)
{
    qsizetype from = 0;
    while (from < text.size() && text[from] == u' ')
        ++from;
    return text.sliced(from).toString();
}

QStringView RTrimmedView(QStringView text)
{
    qsizetype to = text.size();
    while (to > 0 && text[to - 1] == u' ')
        --to;
    return text.left(to);
}

QString RTrim(QStringView text) { return RTrimmedView(text).toString(); }

QString Trim(QStringView text) { return LTrim(RTrim(text)); }
QString UCase(QStringView text) { return mapCase(text, true); }
QString LCase(QStringView text) { return mapCase(text, false); }

QString Space(qsizetype count) { return String(count, QChar(u' ')); }

QString String(qsizetype count, QChar character)
{
    requireCount(count);
    return QString(count, character);
}
