// The estimate window's file commands: new print form, open, save, save as, save all, the
// recent files and the hand-over files.
#include "estimate/window/frmMitu.h"

void frmMitu::mnuFileNewPForm_Click() {}
void frmMitu::mnuFileOpen_Click() {}
void frmMitu::mnuFileOpenPrn_Click() {}
void frmMitu::mnuFileOpenRook_Click() {}
void frmMitu::mnuFileSave_Click() {}
void frmMitu::mnuFileSaveAs_Click() {}
void frmMitu::mnuFileAll_Click() {}
void frmMitu::mnuEditOut_Click() {}
void frmMitu::mnuFileMRU_Click(int index) { (void)index; }
void frmMitu::mnuEditIn_Click() {}
