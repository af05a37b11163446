// The designer's commands: the toolbar and its boxes, the 書式設定 menu's operations and what
// the dialogs call after OK.
#include "printform/frmPrnForm.h"

#include "platform/CommonDialog.h"

void frmPrnForm::SetToolBar() {}
void frmPrnForm::SetToolComboBox() {}
void frmPrnForm::tbPform_ButtonClick(const QString &) {}
int frmPrnForm::toolButtonValue(const QString &key) const
{
    if (key == QLatin1String("Grid"))
        return GridPressed ? 1 : 0;
    const auto found = ToolButtons.find(key);
    return found == ToolButtons.end() ? -1 : found->second;
}
void frmPrnForm::setToolButtonValue(const QString &key, int value)
{
    if (key == QLatin1String("Grid"))
        GridPressed = value == 1;
    else if (ToolButtons.count(key))
        ToolButtons[key] = value;
}
int32_t frmPrnForm::SelectColor(int32_t ColorNo)
{
    return ShowColorDialog(ColorNo);
}
void frmPrnForm::SetIcomMoji() {}
void frmPrnForm::SetToolState() {}

