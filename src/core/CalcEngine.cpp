/*
 * Runs the calculator's key logic on a display string and two operands. Press sends each key to
 * its handler. Digit, point and sign keys edit the entry in m_display. Operator keys go through
 * operate, which stores the first operand and, once m_kouSuu reaches 2, applies the pending
 * operator, remembered by its caption in m_enzanKigou. m_nyuuryokuKbn records what the last input
 * was, which decides whether a digit starts a new entry and whether an operator counts the display
 * as an operand. An error is held as ErrorText in m_atai1; while it lasts, every key but C, CE,
 * copy and paste is ignored.
 */
#include "core/CalcEngine.h"

#include "core/mdlKankyo.h"
#include "platform/Clipboard.h"
#include "platform/UiSupport.h"
#include "platform/VbRuntime.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The states m_nyuuryokuKbn takes: an entry being typed or pasted, a key that ended it (operator,
// ％, tax), nothing since Open, or CE.
const QString Nums = QStringLiteral("NUMS");
const QString Ops = QStringLiteral("OPS");
const QString None = QStringLiteral("NONE");
const QString Ce = QStringLiteral("CE");
// The pending operation after Open; operate treats it like ＝.
const QString NoOperator = QStringLiteral(" ");
// An empty entry keeps its point, as every typed entry does.
const QString ZeroEntry = QStringLiteral("0.");

// Results from this magnitude on do not fit the display's 13 digits and a sign.
constexpr double Limit = 9999999999999.0;
// QString::number's 'e' format with 14 decimals gives exactly these 15 digits.
constexpr int SignificantDigits = 15;

bool beyondLimit(double value)
{
    // Infinity and NaN count as beyond, and so do 9999999999999 itself and -9999999999999.
    return !std::isfinite(value) || std::fabs(value) >= Limit;
}

// A text of 14 characters or more keeps its first 14. Below the limit a result has at most 13
// integer digits and a sign, so the cut only ever takes decimals.
QString cutToDisplay(const QString &text)
{
    // E.g. 1 / 3 gives "0.333333333333333" (17 characters), which is cut to "0.333333333333".
    return text.size() >= CalcEngine::DisplayLength ? text.left(CalcEngine::DisplayLength) : text;
}

// An operand as a number: a computed number as it is, a display's text ("12.", "-0.5") by its value.
double valueOf(const QVariant &operand)
{
    if (operand.typeId() == QMetaType::Double)
        return operand.toDouble();
    return Val(operand.toString());
}

QString textOf(const QVariant &operand)
{
    if (operand.typeId() == QMetaType::Double)
        return CalcNumberText(operand.toDouble());
    return operand.toString();
}

// A computed number, or its text cut to the display when that is too long.
QVariant displayable(double value)
{
    // A result stays a double only while its text is shorter than 14 characters. 2.5 stays 2.5,
    // while 1 / 3 becomes the cut text, so later steps compute with the 14 characters shown.
    const QString text = CalcNumberText(value);
    if (text.size() >= CalcEngine::DisplayLength)
        return cutToDisplay(text);
    return value;
}

// Whether the clipboard's text reads as one number: blanks around it, a sign, digits with
// thousands commas, a point, an exponent.
std::optional<double> numberOnClipboard(const QString &text)
{
    // Commas may stand anywhere after the first digit ("1,2,3" reads as 123); a lone point or sign
    // does not match.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?(?:\d[\d,]*(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?)\s*$)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).remove(QLatin1Char(',')).toDouble(&ok);
    // A number too large for a double, such as 1e999, fails here and counts as no number.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// The full-width operator captions double as the stored pending operation, so operate compares
// m_enzanKigou against these strings.
QString CalcKeyCaption(CalcKey key)
{
    switch (key) {
    case CalcKey::Decimal: return QStringLiteral("．");
    case CalcKey::Fugou: return QStringLiteral("±");
    case CalcKey::ZeiAdd: return QStringLiteral("税込");
    case CalcKey::ZeiSub: return QStringLiteral("税抜");
    case CalcKey::Cancel: return QStringLiteral("C");
    case CalcKey::CancelEntry: return QStringLiteral("CE");
    case CalcKey::Copy:
    case CalcKey::Paste: return {};
    case CalcKey::Divide: return QStringLiteral("÷");
    case CalcKey::Add: return QStringLiteral("＋");
    case CalcKey::Multiply: return QStringLiteral("×");
    case CalcKey::Subtract: return QStringLiteral("－");
    case CalcKey::Equals: return QStringLiteral("＝");
    case CalcKey::Percent: return QStringLiteral("％");
    // Only the digit keys reach here: Digit7 gives "7".
    default: return QString::number(int(key) - int(CalcKey::Digit0));
    }
}

std::optional<CalcKey> CalcKeyForKeyboard(int key, Qt::KeyboardModifiers modifiers)
{
    const bool pad = modifiers.testFlag(Qt::KeypadModifier);
    // Keypad 7 arrives as Qt::Key_7 with KeypadModifier and gives Digit0 + 7; without that
    // modifier a digit key gives nothing.
    if (pad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return CalcKey(int(CalcKey::Digit0) + key - Qt::Key_0);
    if (pad) {
        switch (key) {
        case Qt::Key_Asterisk: return CalcKey::Multiply;
        case Qt::Key_Slash: return CalcKey::Divide;
        case Qt::Key_Minus: return CalcKey::Subtract;
        case Qt::Key_Plus: return CalcKey::Add;
        case Qt::Key_Equal: return CalcKey::Equals;
        default: break;
        }
    }
    switch (key) {
    case Qt::Key_Delete: return CalcKey::CancelEntry;
    case Qt::Key_Escape: return CalcKey::Cancel;
    case Qt::Key_Return:
    case Qt::Key_Enter: return CalcKey::Equals;
    // Only Shift alone counts: % with no modifier, or Shift together with the pad modifier, gives
    // no key.
    case Qt::Key_Percent:
    case Qt::Key_5:
        // Shift+5 (the symbol the layout gives it arrives as the key itself).
        if (modifiers == Qt::ShiftModifier)
            return CalcKey::Percent;
        return std::nullopt;
    default: return std::nullopt;
    }
}

QString CalcNumberText(double value)
{
    // Zero, infinity and NaN all write as "0".
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    // "d.dddddddddddddde±x": the significant digits and where the point belongs.
    const QString scientific = QString::number(std::fabs(value), 'e', SignificantDigits - 1);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    // 1234.5 gives "1.23450000000000e+03", whose digits, without the point and trailing zeros, are
    // "12345".
    QString digits = scientific.left(e).remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    // The exponent plus one is the count of digits before the point. For 1234.5 it is 4, giving
    // "1234.5"; for 0.05 it is −1, giving "0." + "0" + "5"; 1500 has digits "15" and pads to
    // "1500".
    const int integerDigits = scientific.mid(e + 1).toInt() + 1;
    QString text;
    if (integerDigits <= 0)
        text = QStringLiteral("0.") + QString(-integerDigits, QLatin1Char('0')) + digits;
    else if (integerDigits >= digits.size())
        text = digits + QString(integerDigits - digits.size(), QLatin1Char('0'));
    else
        text = digits.left(integerDigits) + QLatin1Char('.') + digits.mid(integerDigits);
    // The digits came from the absolute value, so the sign goes back on last.
    return value < 0 ? QLatin1Char('-') + text : text;
}

// ---- State -------------------------------------------------------------------------------------

bool CalcEngine::inError() const
{
    // The error is kept in m_atai1 rather than the display, so pasting over the error text does
    // not leave the error state.
    return m_atai1.typeId() == QMetaType::QString && m_atai1.toString() == ErrorText;
}

// The operands are left as they are, so an error held in m_atai1 survives Open; Cancel_Click
// resets them before calling it.
void CalcEngine::Open()
{
    m_syousuFlg = false;
    m_kouSuu = 0;
    m_nyuuryokuKbn = None;
    m_enzanKigou = NoOperator;
    m_display = ZeroEntry;
}

void CalcEngine::enterError()
{
    Beep();
    // m_kouSuu and the pending operator stay as they were; C or CE resets them on the way out of
    // the error.
    m_atai1 = ErrorText;
    m_display = ErrorText;
}

void CalcEngine::Press(CalcKey key)
{
    switch (key) {
    case CalcKey::Decimal: Decimal_Click(); break;
    case CalcKey::Fugou: Fugou_Click(); break;
    case CalcKey::ZeiAdd: zei(true); break;
    case CalcKey::ZeiSub: zei(false); break;
    case CalcKey::Cancel: Cancel_Click(); break;
    case CalcKey::CancelEntry: CancelEntry_Click(); break;
    case CalcKey::Copy: cmdCopy_Click(); break;
    case CalcKey::Paste: cmdPaste_Click(); break;
    case CalcKey::Divide:
    case CalcKey::Add:
    case CalcKey::Multiply:
    case CalcKey::Subtract:
    case CalcKey::Equals: Operator_Click(key); break;
    case CalcKey::Percent: Percent_Click(); break;
    default: Number_Click(int(key) - int(CalcKey::Digit0)); break;
    }
}

// ---- Clearing ----------------------------------------------------------------------------------

void CalcEngine::Cancel_Click()
{
    m_display = ZeroEntry;
    // Setting the operands back to numbers also ends the error state, which inError reads from
    // m_atai1.
    m_atai1 = 0.0;
    m_atai2 = 0.0;
    Open();
}

void CalcEngine::CancelEntry_Click()
{
    // In the error state CE clears everything, as C does; otherwise only the entry is emptied, and
    // the operands and pending operator stay.
    if (inError())
        Cancel_Click();
    m_display = ZeroEntry;
    m_syousuFlg = false;
    // With CE as the last input, the next operator key does not count the display as a new
    // operand.
    m_nyuuryokuKbn = Ce;
}

// ---- Typing a number ---------------------------------------------------------------------------

void CalcEngine::Number_Click(int digit)
{
    if (inError())
        return;
    if (m_nyuuryokuKbn != Nums) {
        // A new entry starts as a bare point, so the first digit gives "7." rather than "07.".
        m_display = QStringLiteral(".");
        m_syousuFlg = false;
    }
    // The 14 characters include the sign and point, so "-" plus 12 digits and "." takes no more; a
    // further digit is dropped with a beep.
    if (m_display.size() >= DisplayLength) {
        Beep();
    } else if (m_syousuFlg) {
        m_display += QString::number(digit);
    } else {
        // Integer digits go in before the point the entry always carries.
        m_display = m_display.left(m_display.indexOf(QLatin1Char('.'))) + QString::number(digit) + QLatin1Char('.');
    }
    m_nyuuryokuKbn = Nums;
}

void CalcEngine::Decimal_Click()
{
    if (inError())
        return;
    // A point starts a new entry as "0."; pressed again while typing, it only keeps decimals on,
    // since the entry already has its point.
    if (m_nyuuryokuKbn != Nums)
        m_display = ZeroEntry;
    m_syousuFlg = true;
    m_nyuuryokuKbn = Nums;
}

void CalcEngine::Fugou_Click()
{
    // Only the number being typed changes its sign, never a computed result.
    if (inError() || m_nyuuryokuKbn != Nums)
        return;
    if (m_display.startsWith(QLatin1Char('-')))
        m_display.remove(0, 1);
    else
        m_display.prepend(QLatin1Char('-'));
}

// ---- Operations --------------------------------------------------------------------------------

void CalcEngine::Operator_Click(CalcKey key)
{
    if (inError())
        return;
    operate(CalcKeyCaption(key));
}

void CalcEngine::operate(const QString &caption)
{
    // The entry is taken before the result overwrites the display, so it becomes the second
    // operand.
    m_hyoujiTemp = m_display;
    // Only a typed or pasted entry counts as a new operand; an operator pressed right after
    // another just replaces the pending one.
    if (m_nyuuryokuKbn == Nums)
        ++m_kouSuu;
    // With one operand, the display's text becomes the first. With m_kouSuu still 0 (an operator
    // before any entry), only the operator is remembered.
    if (m_kouSuu == 1) {
        m_atai1 = m_display;
    } else if (m_kouSuu >= 2) {
        // Trace 12 ＋ 3 ＝: ＋ stored "12." in m_atai1; ＝ stores "3." here, finds ＋ pending and gives
        // 15.0, shown as "15".
        m_atai2 = m_hyoujiTemp;
        const double a = valueOf(m_atai1);
        const double b = valueOf(m_atai2);
        bool computed = true;
        if (m_enzanKigou == CalcKeyCaption(CalcKey::Add)) {
            m_atai1 = a + b;
        } else if (m_enzanKigou == CalcKeyCaption(CalcKey::Subtract)) {
            m_atai1 = a - b;
        } else if (m_enzanKigou == CalcKeyCaption(CalcKey::Multiply)) {
            m_atai1 = a * b;
        } else if (m_enzanKigou == CalcKeyCaption(CalcKey::Divide)) {
            if (b == 0) {
                enterError();
                computed = false;
            } else {
                m_atai1 = a / b;
            }
        } else if (m_enzanKigou == CalcKeyCaption(CalcKey::Equals) || m_enzanKigou == NoOperator) {
            // No pending operation (％ alone) counts as ＝: the second operand is the result.
            m_atai1 = m_atai2;
        }
        if (computed) {
            // The check reads the operand whether it is a double or the text passed on by ＝, so a
            // pasted entry over the limit also gives the error.
            if (beyondLimit(valueOf(m_atai1))) {
                enterError();
            } else {
                if (m_atai1.typeId() == QMetaType::Double)
                    m_atai1 = displayable(m_atai1.toDouble());
                else
                    m_atai1 = cutToDisplay(m_atai1.toString());
                m_display = textOf(m_atai1);
            }
            // The result stays as the first operand, so a further operator chains on it: 2 ＋ 3 ＋ 4
            // ＝ gives 9.
            m_kouSuu = 1;
        }
    }
    m_nyuuryokuKbn = Ops;
    m_enzanKigou = caption;
}

void CalcEngine::Percent_Click()
{
    // Ignored while ＝ is the pending operation, which is also the case after a ％.
    if (inError() || m_enzanKigou == CalcKeyCaption(CalcKey::Equals))
        return;
    const double x = Val(m_display) / 100;
    if (beyondLimit(x)) {
        // Unlike an overflowing result, an overflowing percentage beeps without entering the error
        // state.
        Beep();
        return;
    }
    const QVariant percent = displayable(x);
    const bool ofFirstOperand =
        m_enzanKigou == CalcKeyCaption(CalcKey::Add) || m_enzanKigou == CalcKeyCaption(CalcKey::Subtract);
    // With ＋ or － pending, the percentage is taken of the first operand: 200 ＋ 10 ％ shows 20 and
    // gives 220. Otherwise it is the number itself: 200 × 10 ％ gives 200 × 0.1 = 20, and 50 ％
    // alone gives 0.5.
    m_display = ofFirstOperand ? CalcNumberText(valueOf(m_atai1) * valueOf(percent)) : textOf(percent);
    // Raising the count makes operate compute even when no digit was typed since the operator: 200
    // ＋ ％ takes 200 % of 200 and gives 600.
    ++m_kouSuu;
    m_syousuFlg = true;
    operate(CalcKeyCaption(CalcKey::Equals));
}

void CalcEngine::zei(bool adding)
{
    if (inError())
        return;
    m_hyoujiTemp = m_display;
    const double rate = GetZeiRitu(0, 0).toDouble();
    const double amount = Val(m_hyoujiTemp);
    // Trace at rate 10: 1000 税込 gives 1100, and 1000 税抜 gives 909.090909090909, which is cut to
    // "909.0909090909".
    const double result = adding ? amount + rate * amount / 100 : amount / (rate / 100 + 1);
    m_display = CalcNumberText(result);
    // The tax result ends the entry: the next digit starts a new one and ± leaves it alone. The
    // operands and m_kouSuu are not touched.
    m_nyuuryokuKbn = Ops;
    if (beyondLimit(result))
        enterError();
    else
        m_display = cutToDisplay(m_display);
}

// ---- Clipboard ---------------------------------------------------------------------------------

void CalcEngine::cmdCopy_Click()
{
    ClipboardClear();
    // The display is copied as shown, including the trailing point of an entry or the error text.
    ClipboardSetText(m_display);
}

void CalcEngine::cmdPaste_Click()
{
    // A pasted number is an entry like a typed one, but not held to the display's length.
    const std::optional<double> pasted = numberOnClipboard(ClipboardGetText());
    // Clipboard text that is not one number pastes as zero. "1,234.50" becomes "1234.5", and
    // "1,000" becomes "1000." once the point is added below so it reads as an entry.
    m_display = pasted ? CalcNumberText(*pasted) : QStringLiteral("0");
    if (!m_display.contains(QLatin1Char('.')))
        m_display += QLatin1Char('.');
    m_nyuuryokuKbn = Nums;
}
