#pragma once
// Row properties of the material master: what the selected rows do when they are copied into
// an estimate (row kind, calculation kind, adding to the total, rate class, labour column, CAD
// call codes) and, for folder rows, the folder kind. None of these is a column of the
// material grid; the properties dialog shows what the selected rows have in common and
// writes the user's choices to all of them at once.
//
// The dialog's state is kept here as plain values (BuzaiProForm), so that the rules of
// opening, choosing and writing hold without a widget; the dialog only mirrors it.
#include "core/shared/ErrorMsg.h"
#include "platform/Dao.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A property on which the selected rows differ.
inline constexpr int16_t ProMixed = -1;
// Folder kinds of rows that differ, but only between standard (0) and template (7) folders.
inline constexpr int16_t ProMixedStandardOrTemplate = -2;
// Folder kinds: a standard folder, a template folder for the CAD link; 1-6 are made by imports.
inline constexpr int16_t FolderStandard = 0;
inline constexpr int16_t FolderTemplate = 7;
// Row kind "未入力 " as stored.
inline constexpr int16_t KanrenUnset = 9;

// The call-code text of rows whose codes differ. It only stands for "keep each row's code":
// it is never written to a row.
inline const QString MixedCallNoText = QStringLiteral("同じ値でありません（変更すると選択行に共通値が入ります）");

inline const QString ProRefusalText = QStringLiteral("部材は、非計算行以外の設定はできません。");
inline const QString ProRefusalTitle = QStringLiteral("プロパティー");

// The properties of one row as stored.
struct BuzaiRowProps {
    int16_t KanrenKbn = 0;
    int16_t KeisanKbn = 0;
    int16_t CompAdd = 0;
    int16_t CompKakariNo = 0;
    int16_t CompRituNo = 0;
    QString CallNo;
    int16_t FolderNo = 0;
};

// A row's properties read field by field through `cell` (a Null reads as 0 or "").
BuzaiRowProps ReadBuzaiRowProps(const std::function<FieldValue(const QString &field)> &cell);

// What the selected rows have in common: each value, or ProMixed where they differ; the call
// codes, or MixedCallNoText; the folder kind, or ProMixedStandardOrTemplate while only
// standard and template folders differ, ProMixed once another kind is involved.
struct BuzaiProData {
    int16_t Kubun = 0;        // KanrenKbn
    int16_t KeisanKbn = 0;
    int16_t CompAddFlg = 0;   // CompAdd
    int16_t Kakari = 0;       // CompKakariNo
    int16_t Ritu = 0;         // CompRituNo
    QString CallFlg;          // CallNo
    int16_t FolderFlg = 0;    // FolderNo

    bool operator==(const BuzaiProData &) const = default;
};
BuzaiProData SetProData(const std::vector<BuzaiRowProps> &rows);

// Material mode while the material level or a search result is shown, folder mode otherwise.
enum class BuzaiProMode : uint8_t { Material, Folder };
BuzaiProMode ProModeOf(bool materialLevelShown, bool searchResultShown);

// One frame of options: which one is chosen (-1 none) and which can be chosen.
template <std::size_t N>
struct ProOptions {
    int16_t chosen = -1;
    std::array<bool, N> enabled = [] {
        std::array<bool, N> all{};
        all.fill(true);
        return all;
    }();
};

// A drop-down list: its position (-1 no entry shown) and whether it can be used.
struct ProList {
    int16_t position = -1;
    bool enabled = true;
    bool operator==(const ProList &) const = default;
};

// Option indices of the frames.
namespace ProOption {
inline constexpr int16_t KamokuBuzai = 4;     // "部材"
inline constexpr int16_t KamokuUnset = 5;     // "未入力 "
inline constexpr int16_t KeisanNone = 0;      // "非計算・見出し行"
inline constexpr int16_t KeisanSyokei = 4;    // "諸経費行"
inline constexpr int16_t KeisanBukakari = 5;  // "歩掛り計算行"
inline constexpr int16_t KeisanOther = 6;     // "その他の計算行"
inline constexpr int16_t TokusyuStandard = 0;
inline constexpr int16_t TokusyuTemplate = 1;
inline constexpr int16_t TokusyuImported = 2; // stands for the kinds 1-6
}

// The dialog's choices and what can be changed.
struct BuzaiProForm {
    ProOptions<6> kamoku;     // row kind: 全体, 大科目, 中科目, 小科目, 部材, 未入力
    ProOptions<7> keisan;     // calculation kind 0-6
    ProOptions<2> compAdd;    // 合計に加算する, 合計に加算しない
    ProOptions<3> tokusyu;    // 標準の科目, 雛形科目, その他の特殊な科目
    ProList ritu;             // 全行 and the five rate classes
    ProList kakari;           // the ten labour columns
    QString call;
    bool callEnabled = true;
    // In folder mode the two lists and the text box look inactive (button face).
    bool inputsGreyed = false;
};

// The dialog as it opens on the common values in the given mode.
BuzaiProForm ProFormOnOpening(const BuzaiProData &data, BuzaiProMode mode);
// A calculation kind chosen: 諸経費行 opens the rate-class list, 歩掛り計算行 both lists, any
// other kind neither. Only the lists' enabled states follow.
void ChooseKeisan(BuzaiProForm &form, int16_t keisan);

// True when the choice is refused: 部材 with any calculation kind but 非計算・見出し行 and
// その他の計算行 (also with none chosen).
bool ProRefused(const BuzaiProForm &form);
// The same rule on the chosen option indices (-1 none) of the row-kind and calculation-kind frames.
bool ProRefused(int16_t kamokuChosen, int16_t keisanChosen);

// What OK writes to each row: -1 (or no call codes) keeps the row's value.
struct BuzaiProValues {
    int16_t KanrenKbn = -1;
    int16_t KeisanKbn = -1;
    int16_t CompAdd = -1;
    int16_t FolderNo = -1;
    int16_t CompKakariNo = -1;
    int16_t CompRituNo = -1;
    std::optional<QString> CallNo;

    bool operator==(const BuzaiProValues &) const = default;
};
BuzaiProValues ProValuesToWrite(const BuzaiProForm &form);

// Writes the values to the row of that AutoNo in `list` (a set over the shown list); a row the
// list does not hold is left alone.
void WriteBuzaiProps(Recordset &list, double autoNo, const BuzaiProValues &values);

// The rows the dialog works on: the first one still selected (its AutoNo), and taking it out
// of the selection once it is written.
struct BuzaiProRows {
    std::function<std::optional<double>()> first;
    std::function<void()> takeOutFirst;
};

// OK: refuses a 部材 with a calculation kind (message, answer -1, nothing written); otherwise
// writes the choices to every selected row through a clone of shownList and answers 0. An
// error while writing goes to the reporter: retry writes again from the row that failed; any
// other answer ends the writing with the rows written so far (answer 0, the dialog closes).
int16_t PutProData(const BuzaiProForm &form, const Recordset &shownList, const BuzaiProRows &rows,
                   ErrorFlow::Reporter reporter = ErrorMsg);
