// The engine's row commands and the material clipboard: copy, cut, paste, insert, delete, clear.
#include "masters/clsBuzai.h"

#include "platform/DbGrid.h"

void clsBuzai::EditCopy(int16_t, int16_t) {}
void clsBuzai::EditDelete() {}
void clsBuzai::EditInsert(int16_t) {}
void clsBuzai::EditClear() {}
