#pragma once
// The shape of one material list under the row commands (delete, insert, paste, clear): the
// working copy is a second record set over the list shown, walked in the list's order; within
// a list Code runs 1..N without gaps, and every command leaves it so.
#include "platform/Dao.h"

#include <cstdint>
#include <functional>
#include <vector>

class ErrorFlow;

// The row commands, each the work of one attempt of RunWholeAttempt on the list's database: its
// statements run through `statements`, and it returns false when an answer left it, so that
// nothing of it stays. Every attempt opens its own working copy over the rows as stored: the
// rows an attempt the engine rolled back had deleted or added are no rows of the next one.

// A working copy of the list over the rows as they are stored now, walked in the list's order.
Recordset BuzaiWorkingCopy(const Recordset &list);

// Deletes the rows with those keys, each with its branch, and numbers the rest 1..N in their
// order. A key not in the list is passed over.
bool DeleteBuzaiRows(ErrorFlow &statements, const Recordset &list, const std::vector<double> &autoNos);

// Where an insertion goes: its Code, and the parent and level of the list.
struct BuzaiGap {
    int32_t insertCode = 1;
    double parent = 0;
    int16_t kubun = 0;
};
// Fills the gap of an insertion through the working copy; `next` starts at the insertion's
// Code and follows each row the fill puts into the list, so that a fill ending early still
// tells where the rows moved out of the way go on.
using BuzaiGapFill = std::function<void(Recordset &work, int32_t &next)>;
// Opens a gap at the insertion's Code, fills it and puts the rows moved out of the way behind
// the new ones.
bool InsertBuzaiRows(ErrorFlow &statements, const Recordset &list, const BuzaiGap &gap, const BuzaiGapFill &fill);

// Resets the rows with those keys to a new row's values (ClearBuzaiRow).
bool ClearBuzaiRows(ErrorFlow &statements, const Recordset &list, const std::vector<double> &autoNos);

// Marks the row with that AutoNo as being deleted (Kubun 10); a row not in the list is left.
void MarkBuzaiRowDeleted(Recordset &work, double autoNo);
// Deletes every marked row with everything below it.
void PurgeBuzaiDelRows(Recordset &work);
// Gives the rows with a Code above 0 the codes 1, 2, … in list order.
void RenumberBuzaiList(Recordset &work);

// Opens a gap at insertCode: the rows from that Code on get -1, -2, … in list order.
void OpenBuzaiGap(Recordset &work, int32_t insertCode);
// Where the rows moved out of the way go on after the gap was filled: after the rows the paste
// put into the list, never in front of the insertion point (a paste that stored nothing
// reports no code) and never below 1.
int32_t FirstShiftedCode(int32_t pasteResult, int32_t insertCode);
// Closes the gap in the list of that level under parent: the rows with a negative Code get
// firstCode, firstCode + 1, … in the order they had (-1 first). Only they are read, however
// many rows went into the gap.
void CloseBuzaiGap(Database &db, double parent, int16_t kubun, int32_t firstCode);

// Adds count blank rows of the list at next, next + 1, …; next follows each row added.
void AddBlankBuzaiRows(Recordset &work, int32_t &next, int count, double parent, int16_t kubun);
// Resets the row with that AutoNo to a new row's values: its Code, level, parent and AutoNo
// stay, so the rows below a cleared folder stay where they were. A row not in the list is left.
void ClearBuzaiRow(Recordset &work, double autoNo);
