#pragma once
// What the material grid accepts in a cell and how the cell's column behaves: the numeric
// columns and the reading of a typed number, the rate-class marks and the columns that take
// Japanese text input.
#include "platform/Currency.h"

#include <QString>
#include <cstdint>

// Logical columns 6 to 12 (原価 … 粗利率) and 21 to 30 (歩掛り1-10) hold numbers.
bool IsNumericBuzaiColumn(int16_t logicalColumn);
// Logical columns 16 to 20 hold the rate-class marks 率区分1-5.
bool IsRateClassColumn(int16_t logicalColumn);
// 名称, 規格, 単位, 備考 and メモ are typed in Japanese: the input method opens there.
bool OpensInputMethod(int16_t logicalColumn);

// The outcome of reading a typed number.
struct NumericCellText {
    bool accepted = false;   // false: the edit is refused with a beep
    Currency value;          // what the cell stores (0 when refused)

    bool operator==(const NumericCellText &) const = default;
};
// Reads the text of a numeric cell: "" stores 0; digits with thousands separators, at most
// one decimal point and one leading sign ("-" or "▲") store their value ("1,234" → 1234,
// "▲5" → −5); every other text — a character outside the number's own, a sign inside the
// number, a second point, a value beyond the range of amounts — is refused.
NumericCellText ReadNumericCellText(const QString &text);

// What a key does in a rate-class cell before editing starts.
enum class RateClassKey : uint8_t {
    Proceed,        // editing started without a key (mouse): it goes ahead
    ToggleAndStop,  // Space: the mark turns over, no editing
    Stop,           // any other key: no editing
};
RateClassKey RateClassKeyAction(int16_t keyAscii);
// The mark turned over: the bitwise complement of the whole number (−1 ↔ 0).
int16_t ToggledRateClass(int16_t mark);
