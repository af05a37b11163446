#pragma once
// The grid engine's reads of the open material master: the list of one level under one
// parent, the kind of a row's children and a row found by its key. Every value is bound as a
// parameter; a key is compared as the Double the table stores.
#include "platform/Dao.h"

#include <cstdint>

// The rows of kind kubun under the parent, in Code order, as an updatable record set.
Recordset OpenKubunSet(Database &db, double parent, int16_t kubun);

// The Kubun of the first row, in the table's own order, whose parent is autoNo and whose Kubun
// is kubun or more; 0 when there is none. It tells whether a row has children at a level from
// kubun down, and of which kind.
int16_t CheckKamoku(Database &db, double autoNo, int16_t kubun);

// Moves the record set to its row with that key; false, with the set where it was, when the
// set holds no such row.
bool FindBuzaiRow(Recordset &rs, double autoNo);
