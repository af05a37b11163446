// Row formulas on the current row, and the status-bar totals.
#include "estimate/calc/mdlKeisan.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "estimate/calc/KeisanRow.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "platform/Dao.h"
#include "platform/VbRuntime.h"

namespace {

// A KeisanTiming of 2 keeps CompRowEdit from recalculating the whole estimate.
constexpr int16_t TimingOnRequest = 2;

// The record set of the slot's current sheet, or nullptr when no sheet is shown.
Recordset *currentSheet(int16_t slot)
{
    if (slot < 1 || slot > MituSlots.count())
        return nullptr;
    MituSlot &m = MituSlots(slot);
    // A sheet number outside 0 to SheetCount − 1, or a closed set, counts as no sheet shown.
    if (m.SheetNo < 0 || m.SheetNo >= SheetCount || !m.MituRs[std::size_t(m.SheetNo)].isOpen())
        return nullptr;
    return &m.MituRs[std::size_t(m.SheetNo)];
}

using Derivation = bool (*)(MituCalcRow &, ErrorFlow &);

// Reads the current row, derives, and writes the derivation's fields back.
void deriveOnCurrentRow(int16_t slot, Derivation derive, std::initializer_list<int> written)
{
    Recordset *rs = currentSheet(slot);
    if (!rs)
        return;
    ErrorFlow flow;
    MituCalcRow row;
    // If the read fails, or the flow stops after reporting, the row is left unwritten.
    if (!flow.step([&] { row = ReadCalcRow(*rs); }) || !flow.running())
        return;
    // A derivation that returns false leaves the row as it was. Only the fields in `written` are
    // ever stored back.
    if (!derive(row, flow))
        return;
    flow.step([&] { WriteCalcFields(*rs, row, written); });
}

} // namespace

int16_t ActiveKeisanSlot()
{
    // The result is 0 when the active number is out of range or that slot is marked free (FreeFlg
    // not 0).
    if (ActiveMituNo < 1 || ActiveMituNo > MituSlots.count() || MituSlots(ActiveMituNo).FreeFlg != 0)
        return 0;
    return ActiveMituNo;
}

void CompRow(Recordset &rs)
{
    // Inside a command's transaction a failure that ended it is the command's to report.
    const Database db = rs.database();
    ErrorFlow flow;
    flow.passOnWhenTransactionEnds(db);
    MituCalcRow row;
    if (!flow.step([&] { row = ReadCalcRow(rs); }) || !flow.running())
        return;
    // Kijun is taken before CompRowValues runs, which may change it. When Kijun is nonzero, Tanka
    // is written back; when it is 0, Ritu is written back instead.
    const bool rateDrivesPrice = row.Kijun != 0;
    if (!CompRowValues(row, flow))
        return;
    flow.step([&] {
        if (rateDrivesPrice)
            WriteCalcFields(rs, row, {MituFld::Tanka, MituFld::Kijun, MituFld::Yosan, MituFld::Kingaku, MituFld::Arari,
                                      MituFld::ArariRitu});
        else
            WriteCalcFields(rs, row, {MituFld::Ritu, MituFld::Kijun, MituFld::Yosan, MituFld::Kingaku, MituFld::Arari,
                                      MituFld::ArariRitu});
    });
}

void CompRowEdit(int16_t slot, bool flag)
{
    Recordset *rs = currentSheet(slot);
    if (!rs)
        return;
    CompRow(*rs);
    // The whole-estimate recalculation runs only when the caller asks for it and the timing is not
    // 2.
    if (flag && Kankyo.KeisanTiming != TimingOnRequest)
        CompMitu(slot, false);
}

void CompTankaFromKingaku(int16_t slot)
{
    deriveOnCurrentRow(slot, TankaFromKingaku, {MituFld::Tanka});
}

void CompGenkaFromYosan(int16_t slot)
{
    deriveOnCurrentRow(slot, GenkaFromYosan, {MituFld::Genka});
}

void CompKingakuFromArari(int16_t slot)
{
    deriveOnCurrentRow(slot, KingakuFromArari, {MituFld::Kingaku});
}

void CompKingakuFromArariRitu(int16_t slot)
{
    deriveOnCurrentRow(slot, KingakuFromArariRitu, {MituFld::Kingaku});
}

void CompKingakuFromHenkou(int16_t slot)
{
    // Henkou is written back together with Kingaku.
    deriveOnCurrentRow(slot, KingakuFromHenkou, {MituFld::Kingaku, MituFld::Henkou});
}

GoukeiPanelTexts MakeGoukeiPanelTexts(Currency total, Currency budget)
{
    const QString pattern = QStringLiteral("\\\\#,##0");
    GoukeiPanelTexts texts;
    texts.mitu = QStringLiteral("見 ") + Format(total, pattern);
    texts.yosan = QStringLiteral("実 ") + Format(budget, pattern);
    ErrorFlow flow;
    // The difference gets a step of its own: if subtracting or formatting fails, this is reported
    // through the flow, arari is not set, and the other two texts still stand.
    flow.step([&] { texts.arari = QStringLiteral("粗 ") + Format(total - budget, pattern); });
    return texts;
}

void SetMituGoukeiPanel(int16_t slot)
{
    // Without a panel hook set, nothing is shown.
    if (slot < 1 || slot > MituSlots.count() || !KeisanHooks::SetPanelText)
        return;
    const MituSlot &m = MituSlots(slot);
    // SumGoukei[0] feeds the 見 text and SumGoukei[1] the 実 text; 粗 is their difference.
    const GoukeiPanelTexts texts = MakeGoukeiPanelTexts(m.SumGoukei[0], m.SumGoukei[1]);
    KeisanHooks::SetPanelText(QStringLiteral("Mitu"), texts.mitu);
    KeisanHooks::SetPanelText(QStringLiteral("Yosan"), texts.yosan);
    KeisanHooks::SetPanelText(QStringLiteral("Arari"), texts.arari);
}

static_assert(SheetCount == 4);

KeisanTotalsBefore::KeisanTotalsBefore(int16_t slot) : m_slot(slot)
{
    // For a slot out of range, m_totals keeps its default value, and putBack does nothing for it.
    if (slot >= 1 && slot <= MituSlots.count())
        m_totals = MituSlots(slot).SumGoukei;
}

void KeisanTotalsBefore::putBack() const
{
    if (m_slot < 1 || m_slot > MituSlots.count())
        return;
    MituSlot &m = MituSlots(m_slot);
    // The totals and the panel are touched only when the totals changed. The grid is refreshed in
    // either case whenever its hook is set.
    if (m.SumGoukei != m_totals) {
        m.SumGoukei = m_totals;
        if (m_slot == ActiveKeisanSlot())   // the status bar shows the active estimate only
            SetMituGoukeiPanel(m_slot);
    }
    if (KeisanHooks::RefreshGrid)
        KeisanHooks::RefreshGrid(m_slot);
}
