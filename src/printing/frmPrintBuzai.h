#pragma once
// "部材印刷": prints or previews the material list with a chosen list form, range, copies
// and printer. Its 参照 button uses the common dialog of the window that opened it.
class CommonDialog;
class QWidget;

// Shows the dialog modally over owner and returns when it has closed (after its run, if any).
void ShowFrmPrintBuzai(QWidget *owner, CommonDialog &dlgBuzai);
