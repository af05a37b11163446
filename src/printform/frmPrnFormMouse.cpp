// The designer's mouse: presses, drags and drops of the object and line boxes, the resize
// handles, the canvas and the Delete key.
#include "printform/frmPrnForm.h"

void frmPrnForm::ObjectDblClick(int) {}
void frmPrnForm::LineDblClick(int) {}
