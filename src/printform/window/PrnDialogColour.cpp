/*
 * Opens a colour picker for a designer slot: the slot window's own picker when the window exists,
 * otherwise the common colour dialog.
 */
#include "printform/window/PrnDialogSupport.h"

#include "platform/CommonDialog.h"
#include "printform/window/frmPrnForm.h"

int32_t SelectDesignerColour(int slot, int32_t start)
{
    if (frmPrnForm *designer = PrnFormWindow(int16_t(slot)))
        return designer->SelectColor(start);
    return ShowColorDialog(start);
}
