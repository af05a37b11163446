// The calculator's keys without its window: key sequences and what the display shows, the
// error state, the tax keys, copy and paste, and the keyboard keys it takes.
#include "core/CalcEngine.h"
#include "core/mdlKankyo.h"
#include "platform/Clipboard.h"
#include "platform/UiSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The key of a caption; a run of digits is typed digit by digit.
std::vector<CalcKey> keysOf(const QString &captions)
{
    // Splits on spaces with empty tokens skipped, so "12 ＋ 3 ＝" gives three tokens. An all-digit
    // token becomes one digit key per character. "Copy" and "Paste" are matched by these names.
    // Any other token is searched by caption.
    std::vector<CalcKey> keys;
    for (const QString &token : captions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // No token is empty here, so digits stays true only when every character of the token is a
        // digit.
        bool digits = true;
        for (QChar c : token)
            digits = digits && c.isDigit();
        if (digits) {
            for (QChar c : token)
                keys.push_back(CalcKey(int(CalcKey::Digit0) + c.digitValue()));
            continue;
        }
        // These two are matched by name before the caption search, so the search never sees them.
        if (token == QLatin1String("Copy") || token == QLatin1String("Paste")) {
            keys.push_back(token == QLatin1String("Copy") ? CalcKey::Copy : CalcKey::Paste);
            continue;
        }
        bool found = false;
        // The search runs over every key's caption and stops at the first match. An unknown token
        // fails the test but adds no key, so the rest of the sequence still runs.
        for (int k = 0; k < CalcKeyCount && !found; ++k)
            if (CalcKeyCaption(CalcKey(k)) == token) {
                keys.push_back(CalcKey(k));
                found = true;
            }
        EXPECT_TRUE(found) << "no key " << token.toStdString();
    }
    return keys;
}

// One step of a case: keys pressed ("reopen" closes and opens the window), then the display.
struct Step {
    // Space-separated tokens for keysOf, or the single word "reopen".
    const char *keys;
    // What the display must read after this step's keys, compared as exact text.
    const char *display;
};

struct KeyCase {
    const char *name;
    std::vector<Step> steps;
    // Beeps expected over the whole case, counted by the hook installed in SetUp; zero when left
    // out.
    int beeps = 0;
};

class CalcKeys : public ::testing::Test {
protected:
    // Each test starts with a beep counter and a tax table of its own. Only the first entry of
    // each tax array is filled; the other two are left zero.
    void SetUp() override
    {
        setBeepHook([this] { ++beeps; });
        // The tax cases are figured at one rate from 1997/4 on: 5 %.
        SetJisyaDefault();
        Jisya.ZeiNen = {1997, 0, 0};
        Jisya.ZeiTuki = {4, 0, 0};
        Jisya.ZeiRitu = {5, 0, 0};
        engine.Open();
    }
    // Removes the hook and restores the settings' defaults, so the 5 % table set in SetUp does not
    // reach later tests.
    void TearDown() override
    {
        setBeepHook({});
        SetJisyaDefault();
    }

    // The display is checked after every step. The beep count is checked once, after the last
    // step.
    void run(const KeyCase &c)
    {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case, so no entry, operand or error state carries over from the
        // case before.
        engine = CalcEngine();
        engine.Open();
        beeps = 0;
        for (const Step &step : c.steps) {
            const QString keys = QString::fromUtf8(step.keys);
            // "reopen" calls Open again on the same engine instead of replacing it. This lets the
            // error-state case check that エラー survives a reopen: the display reads "0.", yet
            // further keys change nothing until C.
            if (keys == QLatin1String("reopen"))
                engine.Open();
            else
                for (CalcKey key : keysOf(keys))
                    engine.Press(key);
            EXPECT_EQ(engine.display(), QString::fromUtf8(step.display)) << "after " << step.keys;
        }
        EXPECT_EQ(beeps, c.beeps);
    }

    CalcEngine engine;
    int beeps = 0;
};

TEST_F(CalcKeys, SequencesShowTheirDisplay)
{
    // An entry being typed shows a trailing point ("05.", "50."), while a computed result has none
    // ("15"). Operations apply left to right, so 2 ＋ 3 × 4 is (2+3)×4 = 20. Percent after ＋ adds
    // that share of the first operand: 200 ＋ 10 ％ = 200 + 20 = 220.
    const KeyCase cases[] = {
        {"equals, and equals again", {{"12 ＋ 3 ＝", "15"}, {"＝", "15"}}},
        {"a quotient cut to the display", {{"10 ÷ 3 ＝", "3.333333333333"}}},
        {"percent of the first operand added", {{"200 ＋ 10 ％", "220"}}},
        {"percent of the first operand taken off", {{"200 － 10 ％", "180"}}},
        {"percent as a factor", {{"200 × 10 ％", "20"}}},
        {"percent alone", {{"50 ％", "0.5"}}},
        {"after a tax key the operator takes no operand", {{"100 税込 ＋ 50 ＝", "50."}}},
        {"leading zeros stay while typing", {{"0 5", "05."}}},
        {"CE drops the pending addition", {{"5 ＋ 3 CE ＝", "0."}}},
        {"percent after equals does nothing", {{"5 ＋ 3 ＝ 50 ％", "50."}}},
        {"a point and decimals", {{"． 5", "0.5"}, {"＋ 1 ． 2 5 ＝", "1.75"}}},
        {"operations run as they come", {{"2 ＋ 3 × 4 ＝", "20"}}},
        {"the last of two operator keys counts", {{"6 ＋ × 2 ＝", "12"}}},
        {"a number after equals starts afresh", {{"2 ＋ 3 ＝ 4 × 5 ＝", "20"}}},
        {"a computed result keeps its sign", {{"2 ＋ 3 ＝ ±", "5"}}},
        {"a negative entry", {{"2 ± × 3 ＝", "-6"}}},
        {"a negative result is cut within its decimals", {{"1 ± ÷ 3 ＝", "-0.33333333333"}}},
        {"C clears operands and entry", {{"7 ＋ 2 C", "0."}, {"＝", "0."}, {"4 ＝", "4."}}},
        {"division by zero", {{"5 ÷ 0 ＝", "エラー"}, {"7", "エラー"}, {"CE", "0."}, {"7", "7."}}, 1},
        {"the error state outlives closing",
         {{"5 ÷ 0 ＝", "エラー"}, {"reopen", "0."}, {"5 ＋ 税込 ． ±", "0."}, {"C 5", "5."}},
         1},
        {"the fourteenth character beeps", {{"1234567890123", "1234567890123."}, {"4", "1234567890123."}}, 1},
        {"with a sign one digit fewer fits",
         {{"1 ± 23456789012", "-123456789012."}, {"3", "-123456789012."}},
         1},
        {"decimals stop at the display's length", {{"1 ． 234567890123", "1.234567890123"}, {"4", "1.234567890123"}}, 1},
    };
    for (const KeyCase &c : cases)
        run(c);
}

// Results from 9999999999999 on, of either sign, are the error state; a result never shows an
// exponent and is cut only within its decimals.
TEST_F(CalcKeys, ResultsBeyondThirteenDigitsAreErrorsAndSmallOnesShowPlainDecimals)
{
    // 9999999999998 ＋ 1 reaches 9999999999999 and is an error, while 9999999999998 ＋ 0 is shown.
    // 12345678 × 1000000 = 12345678000000 has fourteen digits. 9999999999990 税込 at 5 % is beyond
    // the limit too. A small quotient is cut within its decimals and never switches to an
    // exponent.
    const KeyCase cases[] = {
        {"a negative product beyond the limit", {{"12345678 ± × 1000000 ＝", "エラー"}}, 1},
        {"a positive product beyond the limit", {{"12345678 × 1000000 ＝", "エラー"}}, 1},
        {"the largest result", {{"9999999999998 ＋ 0 ＝", "9999999999998"}}},
        {"the limit itself", {{"9999999999998 ＋ 1 ＝", "エラー"}}, 1},
        {"the limit below zero", {{"9999999999998 ± － 1 ＝", "エラー"}}, 1},
        {"just above the limit below zero", {{"9999999999998 ± ＋ 0 ＝", "-9999999999998"}}},
        {"a small quotient", {{"1 ÷ 81000 ＝", "0.000012345679"}}},
        {"a tiny product", {{"． 0001 × ． 0001 ＝", "0.00000001"}}},
        {"a tax beyond the limit", {{"9999999999990 税込", "エラー"}}, 1},
    };
    for (const KeyCase &c : cases)
        run(c);
}

TEST_F(CalcKeys, TaxKeysUseTheRateOfThisMonth)
{
    // At 5 %, 100 税込 = 105 and 105 税抜 = 100. 100 税抜 = 100 / 1.05 = 95.238095238095…, shown cut to
    // 95.23809523809.
    const KeyCase atFivePercent[] = {
        {"tax added", {{"100 税込", "105"}}},
        {"tax removed", {{"105 税抜", "100"}}},
        {"tax removed, cut to the display", {{"100 税抜", "95.23809523809"}}},
    };
    for (const KeyCase &c : atFivePercent)
        run(c);
    // The settings' own table: 10 % since 2019/10.
    SetJisyaDefault();
    const KeyCase atTodaysRate[] = {
        {"tax added today", {{"100 税込", "110"}}},
        {"tax removed today", {{"100 税抜", "90.90909090909"}}},
    };
    for (const KeyCase &c : atTodaysRate)
        run(c);
}

TEST_F(CalcKeys, PercentOfATooLargeNumberOnlyBeeps)
{
    // A pasted number can exceed what a computed result may hold. Percent on such a number only
    // beeps: the display stays as it was and no error state is entered.
    for (const char *pasted : {"1000000000000000000", "-1000000000000000000"}) {
        SCOPED_TRACE(pasted);
        ClipboardSetText(QString::fromLatin1(pasted));
        engine = CalcEngine();
        engine.Open();
        beeps = 0;
        engine.Press(CalcKey::Paste);
        const QString before = engine.display();
        engine.Press(CalcKey::Percent);
        EXPECT_EQ(engine.display(), before);
        EXPECT_FALSE(engine.inError());
        EXPECT_EQ(beeps, 1);
    }
}

TEST_F(CalcKeys, PasteShowsTheClipboardsNumberInPlainDecimals)
{
    // A paste trims spaces and line ends, drops the comma in "1,234", and writes "1E-05" out as
    // 0.00001. It shows 15 digits untouched, and turns text that does not parse ("x", "12a",
    // empty) into "0.".
    struct Case {
        const char *clipboard;
        const char *display;
    };
    const Case cases[] = {
        {"12.5", "12.5"},
        {"12", "12."},
        {"x", "0."},
        {"", "0."},
        {"0.00001", "0.00001"},
        {"123456789012345", "123456789012345."},
        {" -3 \r\n", "-3."},
        {"1,234", "1234."},
        {"1E-05", "0.00001"},
        {"12a", "0."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clipboard);
        ClipboardSetText(QString::fromUtf8(c.clipboard));
        engine.Press(CalcKey::Paste);
        EXPECT_EQ(engine.display(), QString::fromUtf8(c.display));
        // NyuuryokuKbn() reads "NUMS" after every paste, whatever the clipboard held.
        EXPECT_EQ(engine.NyuuryokuKbn(), QStringLiteral("NUMS"));
    }
    // A pasted number is an entry that the next operator takes.
    ClipboardSetText(QStringLiteral("12"));
    // The pasted 12 is taken by × as an operand: 12 × 2 = 24.
    engine.Press(CalcKey::Paste);
    for (CalcKey key : keysOf(QStringLiteral("× 2 ＝")))
        engine.Press(key);
    EXPECT_EQ(engine.display(), QStringLiteral("24"));
}

TEST_F(CalcKeys, CopyPutsTheDisplayOnTheClipboard)
{
    // 10 ÷ 4 = 2.5. Copy takes the display text as shown, and an error display is copied as the
    // word エラー.
    for (CalcKey key : keysOf(QStringLiteral("10 ÷ 4 ＝ Copy")))
        engine.Press(key);
    EXPECT_EQ(ClipboardGetText(), QStringLiteral("2.5"));
    for (CalcKey key : keysOf(QStringLiteral("1 ÷ 0 ＝")))
        engine.Press(key);
    engine.Press(CalcKey::Copy);
    EXPECT_EQ(ClipboardGetText(), QStringLiteral("エラー"));
}

TEST(CalcNumberTexts, AreShortAndNeverCarryAnExponent)
{
    struct Case {
        double value;
        const char *text;
    };
    // Texts carry at most 15 significant digits. 0.1 + 0.2 shows as "0.3", and 1/81000 rounds to
    // 0.0000123456790123457. 1e20 is written out in full, and -0.0 loses its sign.
    const Case cases[] = {
        {15, "15"},
        {0.5, "0.5"},
        {-3, "-3"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 81000, "0.0000123456790123457"},
        {1e20, "100000000000000000000"},
        {-0.00001, "-0.00001"},
        {123456789012345.0, "123456789012345"},
        {-0.0, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalcNumberText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(CalcKeyboard, OnlyTheNumericPadAndTheNamedKeysCount)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<CalcKey> calcKey;
    };
    // Digits and operators count only with KeypadModifier. Return counts without it. Percent comes
    // from Key_Percent or from Shift+5. The keypad point and the main-keyboard digits and
    // operators map to nothing.
    const Case cases[] = {
        {Qt::Key_0, Qt::KeypadModifier, CalcKey::Digit0},
        {Qt::Key_7, Qt::KeypadModifier, CalcKey::Digit7},
        {Qt::Key_9, Qt::KeypadModifier, CalcKey::Digit9},
        {Qt::Key_Asterisk, Qt::KeypadModifier, CalcKey::Multiply},
        {Qt::Key_Slash, Qt::KeypadModifier, CalcKey::Divide},
        {Qt::Key_Minus, Qt::KeypadModifier, CalcKey::Subtract},
        {Qt::Key_Plus, Qt::KeypadModifier, CalcKey::Add},
        {Qt::Key_Equal, Qt::KeypadModifier, CalcKey::Equals},
        {Qt::Key_Enter, Qt::KeypadModifier, CalcKey::Equals},
        {Qt::Key_Return, Qt::NoModifier, CalcKey::Equals},
        {Qt::Key_Delete, Qt::NoModifier, CalcKey::CancelEntry},
        {Qt::Key_Escape, Qt::NoModifier, CalcKey::Cancel},
        {Qt::Key_Percent, Qt::ShiftModifier, CalcKey::Percent},
        {Qt::Key_5, Qt::ShiftModifier, CalcKey::Percent},
        {Qt::Key_5, Qt::NoModifier, std::nullopt},
        {Qt::Key_7, Qt::NoModifier, std::nullopt},
        {Qt::Key_Period, Qt::KeypadModifier, std::nullopt},
        {Qt::Key_Plus, Qt::NoModifier, std::nullopt},
        {Qt::Key_Asterisk, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Equal, Qt::NoModifier, std::nullopt},
        {Qt::Key_A, Qt::NoModifier, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalcKeyForKeyboard(c.key, c.modifiers), c.calcKey) << std::hex << c.key << " " << c.modifiers.toInt();
}

} // namespace
