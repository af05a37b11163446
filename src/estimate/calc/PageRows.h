#pragma once
// Page-carry rows (KeisanKbn 10) of a sheet: taken away before the sheet's rows are renumbered
// and put back afterwards at every page end up to the sheet's last row.
#include <cstdint>

class Recordset;

// Deletes every row of the record set whose KeisanKbn is 10 (page-carry rows, and rows that a
// deletion has marked). Errors go to the error reporter.
void DelPageRows(Recordset &rows);
// Adds the page-carry rows of the active estimate's current sheet through the record set (the
// sheet's rows in ascending position order), at every page end before the sheet's last
// position, and always at the first page end. Errors go to the error reporter.
void AddPageRows(Recordset &rows);
void AddPageRows(int16_t slot, int16_t sheet, Recordset &rows);
