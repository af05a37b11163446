// The material window's search over the master.
#include "masters/frmBuzai.h"

void frmBuzai::RunFindCommand(BuzaiCommand command)
{
    (void)command;
}

void frmBuzai::BuzaiFindStart()
{
}
