#pragma once
// Row properties of an estimate: for the rows selected on a sheet, their row kind (Kubun), their
// calculation kind (KeisanKbn), whether they add to the totals (CompAdd) and, per user column,
// whether it is printed in them (Print mask) and whether a zero in it is printed as a zero (Zero
// mask). The properties dialog shows what the rows have in common, and writes the user's choices
// to all of them at once, keeping each row's own value where the rows differ and the user left
// it undecided.
//
// The rows are handed over as their positions on the sheet (Cnt<s>), in selection order.
#include "masters/BuzaiProperties.h"
#include "platform/MsgBox.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// One line of the dialog's print grid: a user column and its two mask bits.
struct MituPropEntry {
    QString caption;          // Kankyo.ColCaption
    int16_t print = 0;        // -1: the column is not printed in these rows
    int16_t zero = 0;         // -1: a zero in the column is printed as a zero
    bool printMixed = false;  // the rows differ on `print`
    bool zeroMixed = false;   // the rows differ on `zero`
    int16_t column = 0;       // logical column (MituCol)
};

// The lines of the print grid: the user columns with a positive display place (Kankyo.ColOrder),
// in that order; bits clear, nothing mixed.
std::vector<MituPropEntry> MituPropEntries();

// Grid columns of the print grid whose values flip.
inline constexpr int PropPrintColumn = 1;
inline constexpr int PropZeroColumn = 2;
// A click, Space or the double-byte space on a print-grid cell: its value flips (0 ↔ −1) and
// holds from now on for every selected row.
void ToggleMituProp(MituPropEntry &entry, int gridColumn);

// What the selected rows have in common: each kind, or ProMixed where they differ, and the print
// grid with its mixed marks.
struct MituProData {
    int16_t Kubun = ProMixed;
    int16_t KeisanKbn = ProMixed;
    int16_t CompAdd = ProMixed;
    std::vector<MituPropEntry> entries;
};
// Reads the rows at the positions of sheet `sheet` of the slot. No data (the dialog closes at
// once) when no position holds a row.
std::optional<MituProData> SetProData(int16_t slot, int16_t sheet, const std::vector<int32_t> &positions);

// The dialog's three frames of options.
struct MituProForm {
    ProOptions<6> kamoku;   // 全体, 大科目, 中科目, 小科目, 部材, 未入力 (Kubun 0-4, 9)
    ProOptions<7> keisan;   // 非計算・見出し行 … その他の計算行 (KeisanKbn 0-6)
    ProOptions<2> compAdd;  // 合計に加算する, 合計に加算しない (CompAdd 0, 1)
};
// The options as the dialog opens on the common values: all blank rows fix 未入力; one common row
// kind is chosen and 未入力 cannot be chosen any more; rows that differ choose none.
MituProForm MituProFormOnOpening(const MituProData &data);

// OK of the dialog. A 部材 with a calculation kind other than 非計算・見出し行 or その他の計算行
// (or none) is refused: the message comes back for the window to show and nothing is written.
// Otherwise every row at the positions gets the chosen kinds, the print and zero bits that are
// not mixed, and loses its prices, price basis, rate classes and labour rates unless it ends as a
// 歩掛り row or as a material or blank row that is not calculated. All rows are written in one
// transaction, and the estimate is marked changed. The caller recalculates as KeisanTiming says.
struct MituProPut {
    std::optional<MsgBoxCall> refusal;
    bool written = false;   // false also when the database refused (the reporter has spoken)

    bool refused() const { return refusal.has_value(); }
};
MituProPut PutProData(int16_t slot, int16_t sheet, const MituProForm &form, const std::vector<MituPropEntry> &entries,
                      const std::vector<int32_t> &positions);
