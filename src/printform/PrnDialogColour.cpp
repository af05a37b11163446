/*
 * Picks a colour through the slot's designer window when one is open, else through the platform
 * colour dialog.
 */
#include "printform/PrnDialogSupport.h"

#include "platform/CommonDialog.h"
#include "printform/frmPrnForm.h"

int32_t SelectDesignerColour(int slot, int32_t start)
{
    if (frmPrnForm *designer = PrnFormWindow(int16_t(slot)))
        return designer->SelectColor(start);
    return ShowColorDialog(start);
}
