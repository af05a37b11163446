#pragma once
// Texts of the cells of a printed detail table: which text a column shows for an estimate row
// or a material row, the number formats of a block, and the cutting of a text to its cell.
#include "printing/PrintEngine.h"

#include "platform/Currency.h"

#include <QString>

#include <cstdint>

class Recordset;
class PrintDoc;
struct PrnMeisai;

// Alignment codes of a cell.
namespace CellAlign {
inline constexpr int16_t Left = 0;
inline constexpr int16_t Center = 1;
inline constexpr int16_t Right = 2;
}

// The text of column Col (0-30) for the current row of WkSet; Align receives the alignment
// (left unchanged where the cell is emptied by the row's Print bit or a blank row, and for the
// material columns that show nothing). Syukei is the sheet printed; the options of block HCnt
// of form PNo apply. A Null field counts as "" or 0. A value that cannot be read throws: the
// page being drawn answers it, since a cell left blank would print a page without its row.
QString GetColMoji(const PrintEngine &engine, const Recordset &WkSet, int PNo, int Col, int16_t &Align,
                   int Syukei, int HCnt);

// An amount by the block's number options: commas or none, point or none, the minus sign,
// blanks for trailing decimal zeros, "0" or nothing for zero.
QString SetKanma(const PrnMeisai &block, const Currency &Kazu, int Keta, int ZeroFlg);

// "" for Keta ≤ 0, else "." and Keta zeros.
QString SetKeta(int Keta);

// Sets the control's font (not bold, italic or underlined) and cuts moji to the cell x1..X2
// with the gap MojiHanba (percent of a full-width "０"): returns the first line, EndMoji the
// second (the text's leading blanks again, then what fits of the rest).
QString setPrnMoji(PrintDoc &doc, double x1, double X2, const QString &FontName, double FontSize,
                   const QString &moji, QString &EndMoji, double MojiHanba);
