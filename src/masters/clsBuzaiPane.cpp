// What the estimate window's material pane asks of the engine: registering estimate rows as
// materials, and showing a given list with its whole path.
#include "masters/clsBuzai.h"

#include "platform/DbGrid.h"

void clsBuzai::EditBuzai() {}
void clsBuzai::SetNewRecord(int16_t, double, int32_t) {}
