// The material window's row properties command.
#include "masters/frmBuzai.h"

void frmBuzai::RunPropertiesCommand()
{
}
