// The material window's clipboard and row commands.
#include "masters/frmBuzai.h"

void frmBuzai::RunEditCommand(BuzaiCommand command)
{
    (void)command;
}
