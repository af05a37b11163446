#pragma once
// One row of the material master (table Buzai) turned into one estimate row (table Mitu): the
// single place where material data enters an estimate. Only the fields are filled; opening the
// target row for editing, storing it, recalculating and moving the cursor are the caller's.
#include <QString>

#include <cstdint>

class Recordset;

// The blanks in front of the name of a row that takes the level (1 大科目 … 4 部材) in an
// estimate, by the indentation settings; none for other levels or with indentation off.
QString MituNameIndent(int64_t level);

// Fills the target's current row (already in edit or add mode) from the source's current row.
// material: the source is a material row (else a folder row, 大科目 to 小科目). Database errors
// reach the caller.
void BuzaiToMitu(const Recordset &source, bool material, Recordset &target);
