/*
 * Carries out the material list's row commands on a working copy requeried from the list. Deleting
 * marks rows as Deleting, purges them with their branches and renumbers the rest. Inserting moves
 * the rows from the insertion Code to negative codes, lets the fill write at next, then gives the
 * moved rows the codes after it. Each command chains its statements through ErrorFlow::step and
 * returns running().
 */
#include "masters/BuzaiRowEdit.h"

#include "core/shared/ErrorMsg.h"
#include "masters/BuzaiClipText.h"
#include "masters/BuzaiQueries.h"
#include "masters/mdlBuzaiDB.h"

#include <algorithm>

namespace {

int32_t codeOf(const Recordset &row)
{
    const FieldValue code = row.field("Code");
    // A null Code reads as 0, which RenumberBuzaiList passes over.
    return code.isNull() ? 0 : int32_t(code.toInt64());
}

void setCode(Recordset &row, int32_t code)
{
    // An unchanged Code costs no Edit and Update.
    if (codeOf(row) == code)
        return;
    row.Edit();
    row.setField("Code", code);
    row.Update();
}

// Walks the rows of the working copy in list order, handing each to visit.
template <class Visit>
void forEachRow(Recordset &work, Visit &&visit)
{
    // An empty set is left before MoveFirst is called on it.
    if (work.RecordCount() == 0)
        return;
    for (work.MoveFirst(); !work.Eof(); work.MoveNext())
        visit(work);
}

} // namespace

// A clone alone would share the list's key set, which still names the rows an attempt rolled
// back had deleted or added.
Recordset BuzaiWorkingCopy(const Recordset &list)
{
    Recordset work = list.Clone();
    work.Requery();
    return work;
}

bool DeleteBuzaiRows(ErrorFlow &statements, const Recordset &list, const std::vector<double> &autoNos)
{
    Recordset work;
    statements.step([&] { work = BuzaiWorkingCopy(list); });
    for (double autoNo : autoNos) {
        if (!statements.running())
            break;
        statements.step([&] { MarkBuzaiRowDeleted(work, autoNo); });
    }
    // Renumbering runs only when the purge step returned true.
    statements.step([&] { PurgeBuzaiDelRows(work); }) && statements.step([&] { RenumberBuzaiList(work); });
    return statements.running();
}

bool InsertBuzaiRows(ErrorFlow &statements, const Recordset &list, const BuzaiGap &gap, const BuzaiGapFill &fill)
{
    Recordset work;
    int32_t next = gap.insertCode;
    statements.step([&] { work = BuzaiWorkingCopy(list); }) && statements.step([&] { OpenBuzaiGap(work, gap.insertCode); })
        && statements.step([&] { fill(work, next); }) && statements.step([&] {
               Database db = work.database();
               // Example: insertCode 4 and a fill of three rows leave next at 7, so the moved rows
               // start at 7. A fill that stored nothing leaves next at 4.
               CloseBuzaiGap(db, gap.parent, gap.kubun, FirstShiftedCode(next, gap.insertCode));
           });
    return statements.running();
}

bool ClearBuzaiRows(ErrorFlow &statements, const Recordset &list, const std::vector<double> &autoNos)
{
    Recordset work;
    statements.step([&] { work = BuzaiWorkingCopy(list); });
    for (double autoNo : autoNos) {
        if (!statements.running())
            break;
        statements.step([&] { ClearBuzaiRow(work, autoNo); });
    }
    return statements.running();
}

void MarkBuzaiRowDeleted(Recordset &work, double autoNo)
{
    if (!FindBuzaiRow(work, autoNo))
        return;
    work.Edit();
    work.setField("Kubun", BuzaiKubun::Deleting);
    work.Update();
}

void PurgeBuzaiDelRows(Recordset &work)
{
    Database db = work.database();
    const auto marked = [](const Recordset &row) {
        const FieldValue kubun = row.field("Kubun");
        return !kubun.isNull() && kubun.toInt64() == BuzaiKubun::Deleting;
    };
    // Each Delete removes the current row, so the search restarts from the first row until no row
    // is marked. The branch goes before the row itself.
    for (work.FindFirst(marked); !work.NoMatch(); work.FindFirst(marked)) {
        DeleteBuzaiBranch(db, work.field("AutoNo").toDouble());
        work.Delete();
    }
}

void RenumberBuzaiList(Recordset &work)
{
    int32_t next = 1;
    forEachRow(work, [&](Recordset &row) {
        // Example: Codes 1, 3, 0, 5 become 1, 2, 0, 3.
        if (codeOf(row) > 0)
            setCode(row, next++);
    });
}

void OpenBuzaiGap(Recordset &work, int32_t insertCode)
{
    int32_t next = -1;
    forEachRow(work, [&](Recordset &row) {
        // Example: insertCode 3 over Codes 1..5 gives 1, 2, -1, -2, -3, which frees 3 onward for
        // the fill.
        if (codeOf(row) >= insertCode)
            setCode(row, next--);
    });
}

int32_t FirstShiftedCode(int32_t pasteResult, int32_t insertCode)
{
    return std::max({pasteResult, insertCode, 1});
}

void CloseBuzaiGap(Database &db, double parent, int16_t kubun, int32_t firstCode)
{
    Recordset moved = db.OpenRecordset(
        QStringLiteral("SELECT * FROM Buzai WHERE OyaNo = ? AND Kubun = ? AND Code < 0 ORDER BY [Code] DESC ;"),
        {parent, kubun});
    // Descending order reads -1 first; with firstCode 7, the Codes -1, -2, -3 become 7, 8, 9.
    int32_t next = firstCode;
    forEachRow(moved, [&](Recordset &row) { setCode(row, next++); });
}

void AddBlankBuzaiRows(Recordset &work, int32_t &next, int count, double parent, int16_t kubun)
{
    for (int i = 0; i < count; ++i) {
        work.AddNew();
        SetNewBuzai(work, next, parent, kubun);
        work.Update();
        // On return, next is the first Code after the added rows.
        ++next;
    }
}

void ClearBuzaiRow(Recordset &work, double autoNo)
{
    if (!FindBuzaiRow(work, autoNo))
        return;
    // Code, parent and level are read before SetNewBuzai rewrites the row, and autoNo is written
    // after it so the row keeps its key.
    const int32_t code = codeOf(work);
    const double parent = work.field("OyaNo").toDouble();
    const auto kubun = int16_t(work.field("Kubun").toInt64());
    work.Edit();
    SetNewBuzai(work, code, parent, kubun);
    work.setField("AutoNo", autoNo);
    work.Update();
}
