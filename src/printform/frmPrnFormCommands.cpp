// The designer's commands: the toolbar and its boxes, the 書式設定 menu's operations and what
// the dialogs call after OK.
#include "printform/frmPrnForm.h"

#include "platform/CommonDialog.h"

void frmPrnForm::SetKakomi() {}
void frmPrnForm::SetSensyu() {}
void frmPrnForm::SetBmp(int16_t &) {}
QString frmPrnForm::LoadBmp() { return {}; }
void frmPrnForm::SetSelWidth() {}
void frmPrnForm::SetSelHeight() {}
void frmPrnForm::SetSelLeft() {}
void frmPrnForm::SetSelSenter() {}
void frmPrnForm::SetSelRight() {}
void frmPrnForm::SetSelUp() {}
void frmPrnForm::SetSelDown() {}
void frmPrnForm::SetFontStile(const QString &, int32_t) {}
void frmPrnForm::SetPrnColor(const QString &) {}
int32_t frmPrnForm::SelectColor(int32_t ColorNo)
{
    return ShowColorDialog(ColorNo);
}
void frmPrnForm::SetLine() {}
void frmPrnForm::SetInsert() {}
void frmPrnForm::DelFoucus() {}
void frmPrnForm::formEdit() {}
