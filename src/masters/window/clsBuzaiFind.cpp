// The engine's search over the whole master and its end.
#include "masters/window/clsBuzai.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "masters/BuzaiFindQuery.h"
#include "masters/window/frmBuzaiFind.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/DbGrid.h"
#include "platform/RecordsetModel.h"

void clsBuzai::Find()
{
    if (const frmBuzaiFind *dialog = frmBuzaiFind::Loaded())
        Find(dialog->request());
}

void clsBuzai::Find(const BuzaiFindRequest &request)
{
    if (!m_masterOpen)
        return;
    ErrorFlow flow;
    SaveBuzaiPos(BuzaiKubun::Buzai);
    // The list shown comes back when the search ends; the result takes the material level's
    // slot meanwhile.
    m_keepRs = m_rs[std::size_t(m_path.CurKubun)];
    m_keepKubun = m_path.CurKubun;
    m_path.CurKubun = BuzaiKubun::Buzai;
    Recordset &result = m_rs[std::size_t(BuzaiKubun::Buzai)];
    // The columns of the material level are built before the result is bound: building them
    // over a long result costs several times the search itself, over the short list still
    // bound next to nothing, and the result binds to them the same way.
    flow.step([&] { result = OpenBuzaiFindSet(BuzaiDB, Kankyo, request); })
        && flow.step([&] {
               m_grid->setBackColor(FindBackColor);
               // A result lists materials of many folders: a row typed below it would have none.
               m_grid->setAllowAddNew(false);
           })
        && flow.step([&] { MakeBuzaiColom(true); })
        && flow.step([&] {
               m_dat->setRecordset(result);
               m_recCount = GetRecCount(BuzaiKubun::Buzai);
           })
        && flow.step([&] { moveToFirstRow(); });
}

void clsBuzai::FindNothing()
{
    // Nothing to end without a search.
    if (!m_keepRs.isOpen())
        return;
    m_rs[std::size_t(m_path.CurKubun)] = m_keepRs;
    m_dat->setRecordset(m_keepRs);
    m_recCount = GetRecCount(m_path.CurKubun);
    m_path.CurKubun = m_keepKubun;
    m_grid->setBackColor(m_normalBack);
    m_grid->setAllowAddNew(m_masterOpen);
    m_keepRs = Recordset();
    moveToFirstRow();
    MakeBuzaiColom(m_path.CurKubun == BuzaiKubun::Buzai);
    LoadBuzaiPos(BuzaiKubun::Buzai);
    m_grid->setFocus();
}
