#pragma once
// Page-carry rows (KeisanKbn 10) of a sheet: taken away before the sheet's rows are renumbered
// and put back afterwards at every page end up to the sheet's last row.
#include <cstdint>

class Recordset;

// Both run inside a row command's transaction: their errors go to the error reporter one
// statement at a time, but one after which the engine has ended that transaction is thrown on
// to the command, which reports it once and runs again whole or leaves nothing.
//
// Deletes every row of the record set whose KeisanKbn is 10 (page-carry rows, and rows that a
// deletion has marked).
void DelPageRows(Recordset &rows);
// Adds the page-carry rows of the slot's sheet through the record set (the sheet's rows in
// ascending position order), at every page end before the sheet's last position, and always at
// the first page end; all of them or none.
void AddPageRows(int16_t slot, int16_t sheet, Recordset &rows);

// The remembered scroll place of the estimate grid (SaveGridPos): how many rows of the sheet
// stand above the top row in view, and the current row's index in view, for the current row at
// sheet position `position` shown at index `rowInView` (negative when it is out of view). A row
// out of view is shown at the top afterwards, so position − 1 rows stand above it.
struct GridTopPlace {
    int32_t topRow = 0;
    int32_t rowInView = 0;
};
GridTopPlace GridTopPlaceOf(int32_t position, int32_t rowInView);
