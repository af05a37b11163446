// The engine's search over the whole master and its end.
#include "masters/clsBuzai.h"

#include "platform/DbGrid.h"

void clsBuzai::Find() {}
void clsBuzai::FindNothing() {}
