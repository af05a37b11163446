#include "masters/BuzaiRowEdit.h"

#include "masters/BuzaiClipText.h"
#include "masters/BuzaiQueries.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/VbError.h"

#include <algorithm>
#include <utility>

namespace {

int32_t codeOf(const Recordset &row)
{
    const FieldValue code = row.field("Code");
    return code.isNull() ? 0 : int32_t(code.toInt64());
}

void setCode(Recordset &row, int32_t code)
{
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
    if (work.RecordCount() == 0)
        return;
    for (work.MoveFirst(); !work.Eof(); work.MoveNext())
        visit(work);
}

} // namespace

BuzaiEditTransaction::BuzaiEditTransaction(Database db) : m_db(std::move(db))
{
    m_db.BeginTrans();
}

BuzaiEditTransaction::~BuzaiEditTransaction()
{
    if (!m_open)
        return;
    try {
        m_db.CommitTrans();
    } catch (const VbError &) {
        // Already failing: the error on its way to the reporter is the one that counts.
    }
}

void BuzaiEditTransaction::commit()
{
    m_open = false;
    m_db.CommitTrans();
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
    for (work.FindFirst(marked); !work.NoMatch(); work.FindFirst(marked)) {
        DeleteBuzaiBranch(db, work.field("AutoNo").toDouble());
        work.Delete();
    }
}

void RenumberBuzaiList(Recordset &work)
{
    int32_t next = 1;
    forEachRow(work, [&](Recordset &row) {
        if (codeOf(row) > 0)
            setCode(row, next++);
    });
}

void OpenBuzaiGap(Recordset &work, int32_t insertCode)
{
    int32_t next = -1;
    forEachRow(work, [&](Recordset &row) {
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
    int32_t next = firstCode;
    forEachRow(moved, [&](Recordset &row) { setCode(row, next++); });
}

int32_t AddBlankBuzaiRows(Recordset &work, int32_t insertCode, int count, double parent, int16_t kubun)
{
    int32_t code = insertCode;
    for (int i = 0; i < count; ++i) {
        work.AddNew();
        SetNewBuzai(work, code++, parent, kubun);
        work.Update();
    }
    return code;
}

void ClearBuzaiRow(Recordset &work, double autoNo)
{
    if (!FindBuzaiRow(work, autoNo))
        return;
    const int32_t code = codeOf(work);
    const double parent = work.field("OyaNo").toDouble();
    const auto kubun = int16_t(work.field("Kubun").toInt64());
    work.Edit();
    SetNewBuzai(work, code, parent, kubun);
    work.setField("AutoNo", autoNo);
    work.Update();
}
