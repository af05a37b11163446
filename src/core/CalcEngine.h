#pragma once
// The calculator's keys and what they do to its display, without a window: the window 電卓
// forwards its buttons and keyboard keys here and shows `display()`.
//
// A number being typed always carries its point (‹123.›, ‹12.5›); a computed result is written
// in plain decimals without a trailing point (‹15›, ‹0.5›) and cut to the display's 14
// characters. A result of 9999999999999 or more, of either sign, or a division by zero puts the
// calculator into the error state (‹エラー›, a beep); only C and CE leave it.
#include <QString>
#include <QVariant>
#include <Qt>

#include <cstdint>
#include <optional>

// The keys of the calculator, one per button.
enum class CalcKey {
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Decimal,       // ．
    Fugou,         // ±
    ZeiAdd,        // 税込
    ZeiSub,        // 税抜
    Cancel,        // C
    CancelEntry,   // CE
    Copy,
    Paste,
    Divide,        // the operator keys, in the order of their index 0-4
    Add,
    Multiply,
    Subtract,
    Equals,
    Percent,       // ％
};

inline constexpr int CalcKeyCount = int(CalcKey::Percent) + 1;

// The caption a key shows (empty for the picture keys copy and paste). The operator keys'
// captions are also what the calculator remembers as its pending operation.
QString CalcKeyCaption(CalcKey key);
// The key a keyboard key stands for: the numeric pad's digits and operators, its = key, Delete
// (CE), Esc (C), Shift+5 (％) and Enter (＝). Every other key, the main keyboard's digits and the
// pad's point among them, stands for none.
std::optional<CalcKey> CalcKeyForKeyboard(int key, Qt::KeyboardModifiers modifiers);

// The text of a result: at most 15 significant digits, without trailing zeros, in plain
// decimals however large or small the number (1 / 81000 → "0.0000123456790123457"), never
// with an exponent.
QString CalcNumberText(double value);

class CalcEngine {
public:
    static inline const QString ErrorText = QStringLiteral("エラー");
    static constexpr int DisplayLength = 14;

    // The steps of opening the window: everything but the two operands set afresh.
    void Open();
    // One key pressed. Copy and paste go through the system clipboard; the tax keys take the
    // consumption-tax rate of this month from the settings.
    void Press(CalcKey key);

    QString display() const { return m_display; }
    bool inError() const;

    // The input state, for the window's tests.
    QString NyuuryokuKbn() const { return m_nyuuryokuKbn; }

private:
    void Cancel_Click();
    void CancelEntry_Click();
    void Number_Click(int digit);
    void Decimal_Click();
    void Fugou_Click();
    void Operator_Click(CalcKey key);
    // The operation of an operator key with that caption (％ runs the one of ＝).
    void operate(const QString &caption);
    void Percent_Click();
    // 税込 (adding) and 税抜 (removing the tax).
    void zei(bool adding);
    void cmdCopy_Click();
    void cmdPaste_Click();
    void enterError();

    // Operands: the display's text taken at an operator key, a computed number, its text cut
    // to the display's length, or the error text.
    QVariant m_atai1 = 0.0;
    QVariant m_atai2 = 0.0;
    bool m_syousuFlg = false;
    int16_t m_kouSuu = 0;
    QString m_nyuuryokuKbn = QStringLiteral("NONE");
    QString m_enzanKigou = QStringLiteral(" ");
    QString m_hyoujiTemp;
    QString m_display = QStringLiteral("0.");
};
