// The material window's file, print, settings and tool commands.
#include "masters/frmBuzai.h"

void frmBuzai::RunFileCommand(BuzaiCommand command)
{
    (void)command;
}
