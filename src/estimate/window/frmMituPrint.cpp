// The estimate window's print commands: the quick preview and the print dialog.
#include "estimate/window/frmMitu.h"

void frmMitu::mnuFilePrintPreview_Click() {}
void frmMitu::mnuFilePrint_Click() {}
