#include "printing/frmPrintBuzai.h"

void ShowFrmPrintBuzai(QWidget *owner, CommonDialog &dlgBuzai)
{
    (void)owner;
    (void)dlgBuzai;
}
