#pragma once
// The material list's walk over table Buzai of the material master in tree order: every
// folder before its children, the children of a folder in ascending Code. One record at a
// time, one recordset per level, so memory does not grow with the master.
#include "printing/PrintEngine.h"

#include <cstdint>

class Recordset;

// newFlg ≠ 0: arms a fresh start and returns 0 without reading. newFlg 0: moves WkSet to the
// next record in tree order and returns 0, or -1 when the list has no further record. A read
// the engine refuses is answered with one box: 再試行 reads again, any other answer ends the
// run (PrnCancel) and returns -1; a run that has ended reads nothing more.
int16_t NextBuzai(PrintEngine &engine, int newFlg, Recordset &WkSet);

// Arms a fresh start and skips the records of the pages before StartPage (MeisaiRows of the
// list form a page); stops at the end of the list or when PrnCancel is set.
void SeekBuzaiPage(PrintEngine &engine, int StartPage, Recordset &WkSet);

// True when the list has a further record. Reads it ahead; the next NextBuzai delivers it.
bool BuzaiListGoesOn(PrintEngine &engine, Recordset &WkSet);
