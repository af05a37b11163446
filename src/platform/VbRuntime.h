#pragma once
// The conversions and text functions of the language the stored files were made with, with the
// same results: amounts, codes and printed numbers depend on them. Texts are counted in
// characters (UTF-16 units, as that language counts them); positions are 1-based.
// Failures throw VbError: 5 for an invalid argument, 6 for an overflow.
#include <QString>
#include <QStringView>
#include <cstdint>

class Currency;

// x rounded to a whole number, a half going to the even neighbour (2.5 → 2, 3.5 → 4, -2.5 → -2).
double roundHalfEven(double x);

// ---- Numbers ----

// The number at the start of a text. Blanks, tabs and line feeds are ignored anywhere; reading stops
// at the first character that cannot continue the number ("  1 2.5x" → 12.5, "1e3" → 1000,
// "-.5" → -0.5, "abc" → 0). "&H" and "&O" introduce hexadecimal and octal numbers, read as a
// 16-bit integer when they fit in four hex digits ("&HFFFF" → -1), else as a 32-bit one.
// Full-width digits are not digits here. An exponent beyond the range of a Double throws 6.
double Val(QStringView text);

Currency CCur(double value);   // rounds half to even at the fourth decimal
int16_t CInt(double value);    // half to even; outside -32768..32767 throws 6
int32_t CLng(double value);    // half to even; outside the 32-bit range throws 6

// A Double in 15 significant digits, without trailing zeros; exponent form ("1E+15", "1.5E-05")
// from 10^15 up and below 10^-4. Str puts a blank before a number that is not negative.
QString Str(double value);
QString CStr(double value);
QString CStr(const Currency &value);
// A Single in 7 significant digits ("2175", "1.234568E+07").
QString StrSingle(float value);

// A number laid out by a pattern of up to three sections "positive;negative;zero".
// 0 and # are digit places (0 always printed), "." the decimal point, "," between digit places
// groups thousands and right before the point divides by 1000, "%" multiplies by 100,
// "\x" prints x and "text" prints text; any other character prints itself.
// Only a single-section pattern prints a "-" by itself; with a negative section the sign is
// whatever that section writes ("▲#,##0"). An empty pattern gives CStr.
QString Format(double value, QStringView pattern);
QString Format(const Currency &value, QStringView pattern);

// ---- Texts ----

// Conversions of StrConv; combine with +. Wide/Narrow and Katakana/Hiragana exclude each other.
inline constexpr int vbUpperCase = 1;
inline constexpr int vbLowerCase = 2;
inline constexpr int vbProperCase = 3;
inline constexpr int vbWide = 4;
inline constexpr int vbNarrow = 8;
inline constexpr int vbKatakana = 16;
inline constexpr int vbHiragana = 32;

// Wide: ASCII → full-width (blank → U+3000, "\" → "￥"), half-width katakana → full-width, a
// half-width voiced or semi-voiced mark joining its kana (ｶﾞ → ガ, ﾊﾟ → パ, ｳﾞ → ヴ).
// Narrow: the reverse; full-width characters without a half-width form stay as they are.
QString StrConv(QStringView text, int conversion);

QString Left(QStringView text, qsizetype length);
QString Right(QStringView text, qsizetype length);

// Only the half-width blank U+0020 is trimmed, as the original does.
QString Trim(QStringView text);
QString LTrim(QStringView text);
QString RTrim(QStringView text);
// RTrim as a view into the text (no copy).
QStringView RTrimmedView(QStringView text);
QString UCase(QStringView text);
QString LCase(QStringView text);
QString Space(qsizetype count);
QString String(qsizetype count, QChar character);
