// Opens nothing until the dialog is built.
#include "printform/PrnFormDialogs.h"

void ShowFrmMoji() {}
