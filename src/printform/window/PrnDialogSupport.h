#pragma once
// What the designer's dialogs share: the print form they work on, and the frame of a fixed
// tool dialog centred on the screen.
#include "printform/mdlPrnForm.h"

#include <QDialog>

class QFont;

// The slot of the active designer window, 0 when there is none.
int ActiveDesignerSlot();

// A fixed tool window (not in the task bar) of the given size in twips, with its caption.
void SetUpFixedDialog(QDialog *dialog, const QString &caption, int widthTwips, int heightTwips);
// Centres the dialog on the screen.
void CentreOnScreen(QDialog *dialog);
// A printer font of the form's kind ("ＭＳ 明朝" 9 and the like).
QFont DialogFont(const QString &name, int points);

// The colour dialog of the designer window of a slot (of the common dialog when the slot has
// no window), opened at `start`; the colour chosen, -1 when cancelled.
int32_t SelectDesignerColour(int slot, int32_t start);
