#pragma once
// The shape of one material list under the row commands (delete, insert, paste, clear): the
// working copy is a second record set over the list shown, walked in the list's order; within
// a list Code runs 1..N without gaps, and every command leaves it so.
#include "platform/Dao.h"

#include <cstdint>

// The material master's transaction of one row command: bulk work is written at once, and
// what was stored before a failing step stays (it is committed however the command ends), so
// that the list can be numbered on from there.
class BuzaiEditTransaction {
public:
    explicit BuzaiEditTransaction(Database db);
    ~BuzaiEditTransaction();
    void commit();
    BuzaiEditTransaction(const BuzaiEditTransaction &) = delete;
    BuzaiEditTransaction &operator=(const BuzaiEditTransaction &) = delete;

private:
    Database m_db;
    bool m_open = true;
};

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

// Adds count blank rows of the list at insertCode, insertCode + 1, …; the Code after them.
int32_t AddBlankBuzaiRows(Recordset &work, int32_t insertCode, int count, double parent, int16_t kubun);
// Resets the row with that AutoNo to a new row's values: its Code, level, parent and AutoNo
// stay, so the rows below a cleared folder stay where they were. A row not in the list is left.
void ClearBuzaiRow(Recordset &work, double autoNo);
