// The calculation commands of the estimate window: the calculation rows, the rounding of unit
// prices, the summary sheets and the calculator.
#include "estimate/window/frmMitu.h"

#include "core/MdlMain.h"
#include "core/shared/ErrorMsg.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmCounter.h"
#include "platform/MsgBox.h"
#include "estimate/calc/SyukeiRun.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/window/MituCalcTarget.h"
#include "estimate/window/frmDoc.h"
#include "estimate/window/frmKeisan.h"
#include "estimate/window/frmMaru.h"
#include "estimate/window/frmSyuukei.h"
#include "platform/DbGrid.h"
#include "platform/UiSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The grid that has the cell marquee is the current grid.
constexpr int CurrentGridMarquee = 6;

// The progress window as the summary run reports to it.
class CounterView : public SyukeiRunView {
public:
    explicit CounterView(frmCounter *counter)
        : m_counter(counter)
    {
    }
    void ShowStep(const QString &text) override
    {
        m_counter->lblMsg->setText(text);
        DoEvents();
    }
    void SetMax(int max) override { m_counter->PrsbCount->setMaximum(max); }
    void SetValue(int value) override { ShowProgress(m_counter->PrsbCount, value); }
    void Finished() override { m_counter->comOk->setEnabled(true); }
    void Undone() override { m_counter->Unload(); }

private:
    frmCounter *m_counter;
};

// A calculation dialog waits while a delayed recalculation of the document is pending.
bool recalculationPending(const frmDoc *doc)
{
    return MituSlots(doc->slot()).KeisanFlg != 0;
}

void markChanged(const frmDoc *doc)
{
    MituSlots(doc->slot()).SaveFlg = 0;
}

} // namespace

void frmMitu::mnuCompKeisan_Click(int16_t kind)
{
    frmDoc *doc = activeDoc();
    if (!doc)
        return;
    if (recalculationPending(doc)) {
        Beep();
        return;
    }
    if (ShowKeisan(doc, kind))
        markChanged(doc);
}

void frmMitu::mnuEditMarume_Click()
{
    frmDoc *doc = activeDoc();
    if (!doc)
        return;
    if (recalculationPending(doc)) {
        Beep();
        return;
    }
    if (ShowMarume(doc))
        markChanged(doc);
    SetFocusMitu();
}

void frmMitu::mnuCompSyukei_Click()
{
    frmDoc *doc = activeDoc();
    if (!doc)
        return;
    if (recalculationPending(doc)) {
        Beep();
        return;
    }
    frmSyuukei dialog(this);
    dialog.exec();
    if (FormParam == QLatin1String("OK")) {
        setEnabled(false);
        frmCounter *counter = frmCounter::Load();
        CounterView view(counter);
        const HiddenWhileMessageShown outOfTheWay(counter);
        CntCompMain(doc->slot(), view);
        // The run opened the shown sheet's rows anew, also after it was undone: the grid follows
        // them without opening them again, which could ask again while the disk still refuses.
        TidyUp([&] { doc->FollowShownSheetRows(); });
        setEnabled(true);
    }
    SetFocusMitu();
}

void frmMitu::mnuCompCalc_Click()
{
    CalcTargetInputs in;
    in.mituCount = GetMituCount();
    if (frmDoc *doc = activeDoc()) {
        in.activeIsEstimate = true;
        in.mituGridCurrent = doc->tdbgrdMitu->marqueeStyle() == CurrentGridMarquee;
    }
    in.activeIsPrnForm = activePrnForm() != nullptr;
    in.paneGridCurrent = tdbgrdBuzai->marqueeStyle() == CurrentGridMarquee;
    FormParam = CalcTarget(in);
    ShowFrmCalc();
    SetFocusMitu();
}
