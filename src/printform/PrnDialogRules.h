#pragma once
// The rules of the designer's paper, width and detail-table dialogs that need no widget:
// which choice a stored value shows, what a choice writes back, which typed text is taken.
#include "printform/mdlPrnForm.h"

#include <QStringList>

#include <optional>

// ---- Paper ---------------------------------------------------------------------------------
// The sizes the paper dialog offers, in list order.
const QStringList &PaperSizeNames();
// The list index of the form's stored size. A size the dialog does not offer opens on "A4":
// leaving the list empty would store no size at all and the canvas would lose its paper.
int PaperSizeIndex(const QString &paperSize);
// OK of the paper dialog: size and orientation written, the form marked changed.
void StorePaperChoice(PrnFormData &form, const QString &sizeName, bool portrait);

// ---- Line and frame widths ------------------------------------------------------------------
// The fixed widths of the width dialog's first six choices.
inline constexpr std::array<int16_t, 6> FixedFutosa{1, 5, 10, 20, 30, 50};
inline constexpr int FutosaCustomChoice = 6;   // "指定"
inline constexpr int FutosaNoFrameChoice = 7;  // "文字囲みしない"
inline constexpr int FutosaMax = 99;

// The width the dialog opens on: the first selected line's width (none when no line is
// selected or its width is 0) ...
std::optional<int> SelectedLineWidth(const PrnFormData &form);
// ... or the frame shared by the selected objects, 0 when they differ (none when nothing is
// selected).
std::optional<int> SelectedFrameWidth(const PrnFormData &form);
// The choice showing width w: one of the six fixed ones, else "指定".
int FutosaChoiceFor(int width);
// The custom box and its bar hold 0..99; a stored width outside that shows at its nearest end.
int ClampedFutosa(int width);
// The custom box's text as a width: its whole number, 0 when empty.
int CustomFutosaValue(const QString &text);
// The width a choice stands for (no choice, or "文字囲みしない", is 0).
int FutosaForChoice(int choice, const QString &customText);
// OK of the width dialog: every selected line's width or every selected object's frame
// becomes w; the form is marked changed either way, so that closing the designer keeps it.
void StoreSelectedWidth(PrnFormData &form, bool frameMode, int width);

// ---- Detail table ----------------------------------------------------------------------------
// The separator-line lists (instead of the thousands comma or the decimal point): entries
// and the (width, style) each stands for.
struct SenStyle {
    int16_t width;
    int16_t style;
};
const QStringList &SeparatorEntries();
// The entry showing a stored pair; any pair not in the list shows "線無し".
int SetSenIndex(int width, int style);
// The pair of an entry; no entry (-1) gives a thin solid line.
SenStyle SetSenStile(int index);

// The rule-width lists (outer, vertical, heading and horizontal rules).
const QStringList &RuleEntries();
// The entry of a stored rule width; -1 when the width is not in the list.
int RuleIndexFor(int width);
int RuleWidthFor(int index);

// The characters a number cell of the column grid takes.
inline const QString MeisaiCellChars = QStringLiteral("0123456789,.-▲");
// A typed order, width or size: the value stored, or none when the cell must be refused
// (a character outside the set, a negative value, or a size of 0).
enum class MeisaiNumberColumn { Order, Width, Size };
std::optional<double> MeisaiCellValue(MeisaiNumberColumn column, const QString &text);
