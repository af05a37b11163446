#include "estimate/window/MituColumns.h"

void MakeMituColom(DbGrid &grid, int slot)
{
    (void)grid;
    (void)slot;
}
