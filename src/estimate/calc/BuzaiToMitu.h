#pragma once
// One row of the material master (table Buzai) turned into one estimate row (table Mitu): the
// single place where material data enters an estimate. Only the fields are filled; opening the
// target row for editing, storing it, recalculating and moving the cursor are the caller's.
class Recordset;

// Fills the target's current row (already in edit or add mode) from the source's current row.
// material: the source is a material row (else a folder row, 大科目 to 小科目). Database errors
// reach the caller.
void BuzaiToMitu(const Recordset &source, bool material, Recordset &target);
