#pragma once
// The designer's four dialogs, each modal and loaded afresh at every opening. They work on the
// print form of the estimate window's active child (PrnFormHooks::ActivePrnFormSlot) and read
// their mode from FormParam, which the designer sets before it opens them.

// "用紙設定": paper size and orientation.
void ShowFrmPaper();
// "文字挿入": inserts a template text as a new object; with FormParam "Hina" the template
// picker "雛形選択", which leaves the chosen row's AutoNo as text in FormParam, or "-1".
void ShowFrmMoji();
// "線種設定" (FormParam "線種") or "文字囲み設定" (FormParam "囲み"): the width of the selected
// lines or the frame of the selected objects.
void ShowFrmSensyu();
// "明細1入力" / "明細2入力" (FormParam "0" / "1"): the detail table's block.
void ShowFrmMeisai();
