// The designer's colour dialog, shared by the colour commands and the detail-table dialog.
#include "printform/window/frmPrnForm.h"

#include "platform/CommonDialog.h"

int32_t frmPrnForm::SelectColor(int32_t ColorNo)
{
    return ShowColorDialog(ColorNo);
}
