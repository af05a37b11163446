#pragma once
// The rows of the settings dialog's column-name page: one row for every column of the column
// table that is in use, in display order, with what the user may change of it (shown on the
// estimate screen, shown on the material screen, caption, decimals), and the rules for
// changing and storing them. No widgets: the page's grid only shows these rows.
#include "core/mdlKankyo.h"

#include <QList>
#include <QString>
#include <QVariant>

// The columns of the page's grid.
namespace MidasiCol {
inline constexpr int No = 0;
inline constexpr int Name = 1;
inline constexpr int Visible = 2;
inline constexpr int BuzaiVisible = 3;
inline constexpr int Caption = 4;
inline constexpr int Keta = 5;
inline constexpr int Count = 6;
}

// The logical column 名称: every estimate and material row needs it, so it is always shown.
inline constexpr int MeisyouCol = 2;

struct MidasiRow {
    int No = 0;                 // 1, 2, … in display order
    QString Name;               // ColName
    bool Visible = false;       // ColVisible
    bool BuzaiVisible = false;  // ColBuzaiVisible
    QString Caption;            // ColCaption
    QString Keta;               // ColKeta as the user left it ("3", "-", …)
    int Col = 0;                // the logical column of the column table

    bool operator==(const MidasiRow &) const = default;
};
using MidasiTable = QList<MidasiRow>;

// The listed columns: for every display position 1 to 31 the lowest logical column that holds
// it. A column not in use (negative ColOrder) is not listed, nor is a position nobody holds.
MidasiTable MakeMidasiData(const KankyoData &kankyo);

// Switches a 見積/部材 cell (True ↔ False). Refused (false) for every other grid column and for
// the 名称 row, which stays shown.
bool ToggleMidasiCell(MidasiRow &row, int column);

// Stores a value the grid writes into a cell. A 見積/部材 value of the 名称 row is always True.
// The decimals take the text as typed, except that a character outside "0123456789,.-▲" or a
// whole value above 4 puts the former decimals (as a whole number) back. Returns how many beeps
// the refusal gives (0 when the value was taken).
int WriteMidasiCell(MidasiRow &row, int column, const QVariant &value);

// A column that holds text has no decimals: its decimals cell shows nothing and is not edited.
bool MidasiKetaHidden(const MidasiRow &row, const KankyoData &kankyo);
// What a decimals cell shows: a number laid out as "##0;-##0;0", any other text as it is.
QString MidasiKetaText(const MidasiRow &row);

// Takes the listed rows back into the column table: ColName, ColVisible, ColBuzaiVisible,
// ColCaption and ColKeta (the decimals read as a number, rounded half to even) of each row's
// column. ColOrder, the other arrays and the columns not listed keep their values.
void StoreMidasiData(const MidasiTable &rows, KankyoData &kankyo);
