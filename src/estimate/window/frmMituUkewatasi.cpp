// The hand-over commands: 受渡しﾃﾞｰﾀ保存 writes the shown sheet's rows for another estimate,
// 受渡しﾃﾞｰﾀ読込み inserts such a file at the current row.
#include "estimate/window/frmMitu.h"

void frmMitu::mnuEditOut_Click() {}
void frmMitu::mnuEditIn_Click() {}
