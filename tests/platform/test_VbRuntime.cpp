/*
 * Tests the run-time functions: Val parsing, the rounding conversions CInt, CLng and CCur, Str,
 * CStr and StrSingle text, Format with sectioned patterns for double and Currency, StrConv width,
 * kana and case conversion, and the substring, trim, case and repetition helpers. Most tests are
 * tables of input and expected result run in a loop. errorOf turns a raised VbError into its
 * number, so error cases compare numbers against VbErr constants instead of catching in each test.
 */
#include "platform/VbRuntime.h"

#include "platform/Currency.h"
#include "platform/VbError.h"

#include <QString>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The run-time error a call raises, 0 when it returns normally.
int errorOf(const std::function<void()> &call)
{
    // Only VbError is caught; any other exception leaves errorOf and fails the test.
    try {
        call();
    } catch (const VbError &e) {
        return e.number();
    }
    return 0;
}

QString q(const char16_t *text) { return QString::fromUtf16(text); }

// NaN checks that conversions and formatting raise Overflow instead of giving a value.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(VbRuntime, ValReadsTheLeadingNumber)
{
    // Blanks, tabs and line feeds are skipped even inside the number ("3\t4\n5" reads 345), but a
    // carriage return or an ideographic space ends it. Reading stops at the first other character,
    // so "1,000" is 1, and an incomplete exponent ("1e", "1e+") keeps the mantissa. D works as an
    // exponent letter. &H and &O values that fit 16 bits read as signed 16-bit ("&HFFFF" is -1,
    // "&H8000" is -32768), larger ones as 32-bit ("&H10000" is 65536). A bad digit stops the scan
    // ("&HFG" is 15).
    const struct { const char16_t *text; double value; } cases[] = {
        {u" 1 2.5x", 12.5},
        {u"1e3", 1000},
        {u"-.5", -0.5},
        {u"", 0},
        {u"abc", 0},
        {u"12abc", 12},
        {u"  -  3", -3},
        {u"+7", 7},
        {u"1,000", 1},
        {u"1.2.3", 1.2},
        {u"1e", 1},
        {u"1e+", 1},
        {u"1.5e1x", 15},
        {u"2E-2", 0.02},
        {u"1D2", 100},
        {u"3\t4\n5", 345},
        {u"00012", 12},
        {u"   155 ", 155},                                   // a number padded to its column
        {u"\t9 9\n", 99},
        {u"   ", 0},
        {u"123456789012345", 123456789012345.0},             // as many digits as a double holds
        {u"1234567890123456789", 1234567890123456789.0},     // more: the nearest double
        {u"0000000000000000012", 12},
        {u"--5", 0},
        {u".e5", 0},
        {u"1e-400", 0},
        {u"１２", 0},             // full-width digits are not digits
        {u"12\u30003", 12},       // nor is the ideographic space a blank
        {u"12\r3", 12},
        {u"&HFF", 255},
        {u"&h ff", 255},
        {u"&HFFFF", -1},
        {u"&H8000", -32768},
        {u"&H10000", 65536},
        {u"&HFFFFFFFF", -1},
        {u"&HFG", 15},
        {u"&O17", 15},
        {u"&O177777", -1},
        {u"&O8", 0},
        {u"&", 0},
        {u"&Z1", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Val(q(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(VbRuntime, ValOverflowsBeyondTheRange)
{
    // Overflow comes from an exponent past the double range, leading zeros in the exponent
    // included, and from a hex value past 32 bits.
    const char16_t *cases[] = {u"1e400", u"1e0000000000000400", u"&H100000000"};
    for (const char16_t *text : cases)
        EXPECT_EQ(errorOf([&] { Val(q(text)); }), VbErr::Overflow) << QString::fromUtf16(text).toStdString();
}

TEST(VbRuntime, IntegerConversionsRoundHalfToEven)
{
    // Halves go to the even integer: 2.5 gives 2 and 3.5 gives 4. So 32767.4 and -32768.5 still
    // land in range, at 32767 and -32768.
    const struct { double value; int16_t cint; int32_t clng; } cases[] = {
        {2.5, 2, 2},       {3.5, 4, 4},       {-2.5, -2, -2},   {-3.5, -4, -4},
        {0.5, 0, 0},       {1.5, 2, 2},       {2.4999, 2, 2},   {-0.5, 0, 0},
        {32767.4, 32767, 32767},            {-32768.5, -32768, -32768},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CInt(c.value), c.cint) << c.value;
        EXPECT_EQ(CLng(c.value), c.clng) << c.value;
    }
    EXPECT_EQ(CLng(2147483647.4), 2147483647);
    EXPECT_EQ(CLng(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(CCur(1.00005).raw(), 10001);
}

TEST(VbRuntime, IntegerConversionsOverflow)
{
    // 32767.5 rounds to the even 32768, one past the Integer range, so it overflows although
    // 32767.4 does not.
    const double cintCases[] = {32767.5, -32768.6, 1e10, NaN};
    for (double value : cintCases)
        EXPECT_EQ(errorOf([&] { CInt(value); }), VbErr::Overflow) << value;
    // 2147483647.5 rounds to 2147483648, past the Long range.
    const double clngCases[] = {2147483647.5, -2147483649.0, 1e19, NaN};
    for (double value : clngCases)
        EXPECT_EQ(errorOf([&] { CLng(value); }), VbErr::Overflow) << value;
}

TEST(VbRuntime, StrShowsFifteenSignificantDigits)
{
    // Str puts a blank before a value that is not negative and CStr puts none; -0.0 prints as "
    // 0". Fifteen significant digits are kept, so 0.1 + 0.2 prints 0.3. Values from 1E+15 and
    // below 0.0001 use exponent form with at least two exponent digits (1e-5 is "1E-05").
    // 999999999999999.9 rounds to sixteen digits and so switches to exponent form.
    const struct { double value; const char16_t *str; const char16_t *cstr; } cases[] = {
        {146354123000000, u" 146354123000000", u"146354123000000"},
        {0.1 + 0.2, u" 0.3", u"0.3"},
        {10.0 / 3, u" 3.33333333333333", u"3.33333333333333"},
        {2.0 / 3, u" 0.666666666666667", u"0.666666666666667"},
        {-1.5, u"-1.5", u"-1.5"},
        {0, u" 0", u"0"},
        {-0.0, u" 0", u"0"},
        {100, u" 100", u"100"},
        {1e15, u" 1E+15", u"1E+15"},
        {999999999999999.9, u" 1E+15", u"1E+15"},       // rounding carries into a new digit
        {1000000000000005, u" 1.00000000000001E+15", u"1.00000000000001E+15"},   // a half goes up
        {123456789012345678.0, u" 1.23456789012346E+17", u"1.23456789012346E+17"},
        {1e100, u" 1E+100", u"1E+100"},
        {0.0001, u" 0.0001", u"0.0001"},
        {0.000123, u" 0.000123", u"0.000123"},
        {1e-5, u" 1E-05", u"1E-05"},
        {-1.5e-7, u"-1.5E-07", u"-1.5E-07"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Str(c.value), q(c.str)) << c.value;
        EXPECT_EQ(CStr(c.value), q(c.cstr)) << c.value;
    }
    // Currency's raw value counts ten-thousandths, so raw -12345 is -1.2345.
    EXPECT_EQ(CStr(Currency::fromRaw(-12345)), u"-1.2345");
    EXPECT_EQ(errorOf([] { Str(NaN); }), VbErr::Overflow);
}

TEST(VbRuntime, StrSingleShowsSevenSignificantDigits)
{
    // StrSingle keeps seven significant digits and adds no leading blank; 12345678 needs eight, so
    // it becomes 1.234568E+07.
    const struct { float value; const char16_t *text; } cases[] = {
        {2175.0f, u"2175"},
        {1815.5f, u"1815.5"},
        {0.1f, u"0.1"},
        {3.14159265f, u"3.141593"},
        {1234567.0f, u"1234567"},
        {12345678.0f, u"1.234568E+07"},
        {-0.5f, u"-0.5"},
        {1e-5f, u"1E-05"},
        {0.0f, u"0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrSingle(c.value), q(c.text)) << c.value;
}

struct FormatCase {
    double value;
    const char16_t *pattern;
    const char16_t *text;
};

TEST(VbRuntime, FormatLaysOutNumbersBySection)
{
    // Sections are positive;negative;zero. Only an exact zero takes the zero section, and the
    // section is chosen on the sign before rounding, so -0.4 with "-#,##0" prints "-0". With one
    // section the minus goes before everything, literal backslash included. A negative section
    // without a minus prints none, and an empty zero or negative section falls back to the first,
    // signed for a negative. Rounding is half away from zero on the decimal value, so 2.675 gives
    // 2.68. "#" prints no zero digit (0.5 with "###.0" gives ".5"), a trailing comma divides by
    // 1000, "%" multiplies by 100, and an empty pattern gives the plain number.
    const FormatCase cases[] = {
        // grid number kinds and the status bar
        {-1500, u"#,##0;▲#,##0;#", u"▲1,500"},
        {0, u"#,##0;▲#,##0;#", u""},
        {1500, u"#,##0;▲#,##0;#", u"1,500"},
        {0.0001, u"#,##0;▲#,##0;#", u"0"},               // only exactly zero takes the zero section
        {1234567, u"\\\\#,##0", u"\\1,234,567"},
        {-1234567, u"\\\\#,##0", u"-\\1,234,567"},         // one section: the sign comes first
        {1234.5, u"#,##0.00;-#,##0.00;#", u"1,234.50"},
        {-1234.5, u"#,##0.00;-#,##0.00;#", u"-1,234.50"},
        {0, u"#,##0.00;-#,##0.00;#", u""},
        {-12, u"##0;-##0;#", u"-12"},
        // placeholders and printed amounts
        {0, u"#,##0;-#,##0;0", u"0"},
        {-0.4, u"#,##0;-#,##0;0", u"-0"},                // the section follows the sign before rounding
        {1234567.891, u"#,##0", u"1,234,568"},
        {999.995, u"#,##0.00", u"1,000.00"},
        {1e20, u"#,##0", u"100,000,000,000,000,000,000"},
        {1200, u"###0;▲###0; ", u"1200"},
        {-1200, u"###0;▲###0; ", u"▲1200"},
        {0, u"###0;▲###0; ", u" "},
        {0.5, u"##0.00", u"0.50"},
        {0, u"##0.00", u"0.00"},
        {0, u"###", u""},
        {0, u"#,###", u""},
        {1234, u"#,###;-#,###;#", u"1,234"},
        {-1234, u"#,###;-#,###;#", u"-1,234"},
        {0.5, u"###.0;###.0;#", u".5"},
        {-1.5, u"###.0;###.0;#", u"1.5"},               // a negative section without sign prints none
        {0, u"###.0;###.0;#", u""},
        {1234.5, u"#,##0.###", u"1,234.5"},
        {1234, u"#,##0.###", u"1,234."},
        {4, u"00", u"04"},
        {2026, u"00", u"2026"},
        {7, u"0000", u"0007"},
        {123, u"000000", u"000123"},
        {12.5, u".0", u"12.5"},
        // half away from zero on the decimal value
        {2.5, u"0", u"3"},
        {-2.5, u"0", u"-3"},
        {0.15, u"0.0", u"0.2"},
        {2.675, u"0.00", u"2.68"},
        {1.005, u"0.00", u"1.01"},
        // other pattern characters
        {0.256, u"0%", u"26%"},
        {1234567, u"#,##0,", u"1,235"},
        {5, u"\"No.\"0", u"No.5"},
        {-12, u"0;(0)", u"(12)"},
        {0, u"0;-0;", u"0"},                              // empty zero section: the first one
        {-5, u"0;;x", u"-5"},                             // empty negative section: the first one, signed
        {1.5, u"", u"1.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format(c.value, q(c.pattern)), q(c.text))
            << c.value << " with " << QString::fromUtf16(c.pattern).toStdString();
}

// Every pattern the program builds, by where it is built: grid columns (three kinds, with and
// without decimals, zero section "#"), numeric boxes, printed amounts and placeholders, print-form
// column settings, the status bar and two-digit dates.
TEST(VbRuntime, FormatCoversEveryPatternTheProgramBuilds)
{
    // 12345.5 with "##0" gives 12346 without separators, since the pattern has no comma, and 0.004
    // with two decimals shows 0.00 because it is not exactly zero.
    const FormatCase cases[] = {
        // grid columns, kind 1: "#,##0" d ";-#,##0" d ";#"
        {1234567, u"#,##0;-#,##0;#", u"1,234,567"},
        {-1234567, u"#,##0;-#,##0;#", u"-1,234,567"},
        {0, u"#,##0;-#,##0;#", u""},
        {0.004, u"#,##0.00;-#,##0.00;#", u"0.00"},        // not zero, so not the zero section
        {-0.5, u"#,##0.0000;-#,##0.0000;#", u"-0.5000"},
        // kind 2: "#,##0" d ";▲#,##0" d ";#"
        {-1234.5, u"#,##0.00;▲#,##0.00;#", u"▲1,234.50"},
        {1234.5, u"#,##0.00;▲#,##0.00;#", u"1,234.50"},
        {0, u"#,##0.00;▲#,##0.00;#", u""},
        {-999.5, u"#,##0;▲#,##0;#", u"▲1,000"},
        // kind 3: "##0" d ";-##0" d ";#"
        {7, u"##0;-##0;#", u"7"},
        {0, u"##0;-##0;#", u""},
        {12345.5, u"##0;-##0;#", u"12346"},               // no grouping without a comma
        {1.23456, u"##0.0000;-##0.0000;#", u"1.2346"},
        {-0.25, u"##0.00;-##0.00;#", u"-0.25"},
        // the column list of the column-name page
        {0, u"##0;-##0;0", u"0"},
        {-3, u"##0;-##0;0", u"-3"},
        {42, u"##0;-##0;0", u"42"},
        // numeric boxes: "##" or "#,##" followed by "#" or "0." and the decimals
        {12.6, u"###", u"13"},
        {1234567, u"#,###", u"1,234,567"},
        {1234.5678, u"##0.0000", u"1234.5678"},
        {0, u"#,##0.00", u"0.00"},
        {-1234.5, u"#,##0.00", u"-1,234.50"},
        // placeholders of print forms
        {1234567, u"#,##0;-#,##0;0", u"1,234,567"},
        {1175778, u"#,##0;-#,##0;0", u"1,175,778"},
        {-58789, u"#,##0;-#,##0;0", u"-58,789"},
        // printed amounts: N d ";" minus N d ";" zero, N = "#,##0" or "###0", zero = "0" or " "
        {1234.5, u"#,##0.00;-#,##0.00;0", u"1,234.50"},
        {1200, u"#,##0.00;-#,##0.00;0", u"1,200.00"},
        {0, u"#,##0.00;-#,##0.00;0", u"0"},
        {0, u"#,##0;-#,##0; ", u" "},
        {1234.5, u"###0.00;▲###0.00;0", u"1234.50"},
        {-0.5, u"###0.00;▲###0.00;0", u"▲0.50"},
        {-500, u"###0;▲###0; ", u"▲500"},
        {2.5, u"#,##0.0000;-#,##0.0000; ", u"2.5000"},
        // print-form column settings
        {2.1, u"###.0;###.0;#", u"2.1"},
        {30, u"###.0;###.0;#", u"30.0"},
        {150, u"#,###;-#,###;#", u"150"},
        {0, u"#,###;-#,###;#", u""},
        // status bar: one section, no decimals
        {1234.5, u"\\\\#,##0", u"\\1,235"},
        {0, u"\\\\#,##0", u"\\0"},
        {-1500, u"\\\\#,##0", u"-\\1,500"},
        // years, months and days of file names
        {3, u"00", u"03"},
        {12, u"00", u"12"},
        {2026, u"00", u"2026"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format(c.value, q(c.pattern)), q(c.text))
            << c.value << " with " << QString::fromUtf16(c.pattern).toStdString();

    // Amounts are Currency; they take the same patterns on their exact decimals.
    const struct { int64_t raw; const char16_t *pattern; const char16_t *text; } amounts[] = {
        {-12345000, u"#,##0.00;▲#,##0.00;#", u"▲1,234.50"},
        {12345678900, u"#,##0;-#,##0;0", u"1,234,568"},
        {5000, u"#,##0;-#,##0;0", u"1"},                   // 0.5 goes away from zero
        {-5000, u"#,##0;-#,##0;0", u"-1"},
        {12345000, u"\\\\#,##0", u"\\1,235"},
        {0, u"#,##0;-#,##0; ", u" "},
        {25000, u"##0.0000;-##0.0000;#", u"2.5000"},
    };
    // Raw values are ten-thousandths, so -12345000 is -1234.5 and 5000 is 0.5, which rounds away
    // from zero to 1.
    for (const auto &c : amounts)
        EXPECT_EQ(Format(Currency::fromRaw(c.raw), q(c.pattern)), q(c.text))
            << c.raw << " with " << QString::fromUtf16(c.pattern).toStdString();
}

TEST(VbRuntime, FormatOfCurrencyUsesItsExactDecimals)
{
    // Raw 12345678 is 1234.5678 and rounds to 1,234.57, and 1250 is 0.125 and rounds to 0.13. The
    // int64 extremes are formatted digit for digit; the minimum, -922337203685477.5808, rounds to
    // ...478 with no decimals.
    const struct { int64_t raw; const char16_t *pattern; const char16_t *text; } cases[] = {
        {-15000000, u"#,##0;▲#,##0;#", u"▲1,500"},
        {12345678, u"#,##0.00", u"1,234.57"},
        {1250, u"0.00", u"0.13"},
        {-1250, u"0.00", u"-0.13"},
        {12345000, u"#,##0.00;-#,##0.00;0", u"1,234.50"},
        {0, u"#,##0.00;-#,##0.00;0", u"0"},
        {-5000000, u"###0;▲###0; ", u"▲500"},
        {std::numeric_limits<int64_t>::max(), u"#,##0.0000", u"922,337,203,685,477.5807"},
        {std::numeric_limits<int64_t>::min(), u"#,##0", u"-922,337,203,685,478"},
        {12345000, u"", u"1234.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format(Currency::fromRaw(c.raw), q(c.pattern)), q(c.text))
            << c.raw << " with " << QString::fromUtf16(c.pattern).toStdString();
    EXPECT_EQ(errorOf([] { Format(NaN, u"0"); }), VbErr::Overflow);
}

TEST(VbRuntime, StrConvConvertsWidthKanaAndCase)
{
    // vbWide turns ASCII into full-width forms and the blank into an ideographic space, and joins
    // a half-width kana with a following voiced mark (ｶﾞ becomes ガ). A mark that cannot join
    // becomes a separate ゛ or ゜. The backslash widens to ￥, and both ￥ and ＼ narrow back to it.
    // Characters with no counterpart (▲, kanji, ヶ, ヮ) pass unchanged. Flags add, so vbWide +
    // vbHiragana widens and then turns katakana to hiragana; vbProperCase capitalizes each word
    // and lowers the rest.
    const struct { const char16_t *text; int conversion; const char16_t *result; } cases[] = {
        {u"ABC xyz 123", vbWide, u"ＡＢＣ　ｘｙｚ　１２３"},
        {u"ＡＢＣ　ｘｙｚ　１２３", vbNarrow, u"ABC xyz 123"},
        {u"ｶﾞｷﾞｸﾞｻﾞﾀﾞ", vbWide, u"ガギグザダ"},
        {u"ﾊﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", vbWide, u"バパピプペポ"},
        {u"ｳﾞ", vbWide, u"ヴ"},
        {u"ｱﾞﾏﾟ", vbWide, u"ア゛マ゜"},
        {u"ﾞ", vbWide, u"゛"},
        {u"ﾌｧｲﾙ", vbWide, u"ファイル"},
        {u"ファイル", vbNarrow, u"ﾌｧｲﾙ"},
        {u"ガパヴヅボ", vbNarrow, u"ｶﾞﾊﾟｳﾞﾂﾞﾎﾞ"},
        {u"｡｢｣､･ｰｯ", vbWide, u"。「」、・ーッ"},
        {u"-%", vbWide, u"－％"},
        {u"－％", vbNarrow, u"-%"},
        {u"\u2212", vbNarrow, u"-"},
        {u"\\", vbWide, u"￥"},
        {u"￥＼", vbNarrow, u"\\\\"},
        {u"▲1,500", vbWide, u"▲１，５００"},
        {u"▲", vbNarrow, u"▲"},
        {u"あいう漢字ヶヮ", vbNarrow, u"あいう漢字ヶヮ"},
        {u"ｱｲｳ", vbWide + vbHiragana, u"あいう"},
        {u"あいう", vbNarrow + vbKatakana, u"ｱｲｳ"},
        {u"がぱゝ", vbKatakana, u"ガパヽ"},
        {u"カタカナヾ", vbHiragana, u"かたかなゞ"},
        {u"abc Def", vbUpperCase, u"ABC DEF"},
        {u"abc Def", vbLowerCase, u"abc def"},
        {u"hello wORLD", vbProperCase, u"Hello World"},
        {u"ａｂｃ", vbUpperCase, u"ＡＢＣ"},
        {u"abc", vbUpperCase + vbWide, u"ＡＢＣ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrConv(q(c.text), c.conversion), q(c.result)) << QString::fromUtf16(c.text).toStdString();
}

TEST(VbRuntime, StrConvNarrowUndoesWideForEveryAsciiAndHalfWidthKana)
{
    QString ascii;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        ascii += QChar(c);
    QString kana;
    for (char16_t c = 0xFF61; c <= 0xFF9F; ++c)
        kana += QChar(c);
    // Every printable ASCII character (0x20 to 0x7E) and every half-width kana (U+FF61 to U+FF9F)
    // must narrow back to itself after widening. Each widened character must lie at U+3000 or
    // above, so none is left as it was.
    for (const QString &text : {ascii, kana}) {
        const QString wide = StrConv(text, vbWide);
        EXPECT_EQ(StrConv(wide, vbNarrow), text);
        for (const QChar c : wide)
            EXPECT_GE(c.unicode(), 0x3000) << "not widened: " << int(c.unicode());
    }
}

TEST(VbRuntime, StrConvRefusesContradictoryConversions)
{
    // Wide with narrow and katakana with hiragana contradict each other; 64 also raises
    // InvalidProcedureCall.
    const int cases[] = {vbWide + vbNarrow, vbKatakana + vbHiragana, 64};
    for (int conversion : cases)
        EXPECT_EQ(errorOf([&] { StrConv(u"a", conversion); }), VbErr::InvalidProcedureCall) << conversion;
}

TEST(VbRuntime, SubstringsCountCharacters)
{
    // Left and Right count UTF-16 characters, not code-page bytes, and a count beyond the length
    // returns the whole text.
    const QString name = q(u"見積工房かなめ");
    const struct { QString result; const char16_t *expected; } checks[] = {
        {Left(name, 2), u"見積"},
        {Left(u"abc", 5), u"abc"},
        {Left(u"abc", 0), u""},
        {Right(name, 3), u"かなめ"},
        {Right(u"abc", 9), u"abc"},
    };
    for (const auto &c : checks)
        EXPECT_EQ(c.result, q(c.expected));
}

TEST(VbRuntime, NegativeCountsAndPositionsAreInvalidCalls)
{
    // Each of these negative counts raises InvalidProcedureCall instead of returning an empty
    // text.
    const std::function<void()> calls[] = {
        [] { Left(u"abc", -1); },      [] { Right(u"abc", -1); },
        [] { Space(-1); },             [] { String(-1, QChar(u'a')); },
    };
    for (const auto &call : calls)
        EXPECT_EQ(errorOf(call), VbErr::InvalidProcedureCall);
}

TEST(VbRuntime, TrimRemovesOnlyHalfWidthBlanks)
{
    // Only U+0020 is removed; tabs and ideographic spaces at either end stay.
    const struct { const char16_t *text, *trim, *ltrim, *rtrim; } cases[] = {
        {u"  a b  ", u"a b", u"a b  ", u"  a b"},
        {u"\ta\t", u"\ta\t", u"\ta\t", u"\ta\t"},
        {u"\u3000a\u3000", u"\u3000a\u3000", u"\u3000a\u3000", u"\u3000a\u3000"},
        {u"   ", u"", u"", u""},
        {u"", u"", u"", u""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Trim(q(c.text)), q(c.trim));
        EXPECT_EQ(LTrim(q(c.text)), q(c.ltrim));
        EXPECT_EQ(RTrim(q(c.text)), q(c.rtrim));
    }
}

TEST(VbRuntime, CaseAndRepetition)
{
    // UCase converts full-width letters too but leaves ß as it is instead of expanding it.
    EXPECT_EQ(UCase(u"abc ａｂｃ ß"), q(u"ABC ＡＢＣ ß"));
    EXPECT_EQ(LCase(u"ABC ＡＢＣ"), q(u"abc ａｂｃ"));
    EXPECT_EQ(Space(3), u"   ");
    EXPECT_EQ(Space(0), u"");
    EXPECT_EQ(String(3, QChar(u'x')), u"xxx");
}

} // namespace
