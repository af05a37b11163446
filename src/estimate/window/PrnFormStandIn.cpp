/*
 * Runs the child window of one open print form inside the estimate window. The window is found by
 * its slot through the MDI area and shows a text summary of the form's slot record. On activation,
 * deactivation, resize and unload it makes the estimate window's command-enabling calls. The slot
 * is kept as text in Tag and read back by slot(), and every call to the estimate window goes
 * through mainWindow(). Unloading runs once, from the close or from the destructor: it frees the
 * slot, then recomputes the commands.
 */
#include "estimate/window/PrnFormStandIn.h"
#include "estimate/window/WindowTwips.h"

#include "core/shared/ErrorMsg.h"
#include "estimate/window/frmMitu.h"
#include "printform/mdlPrnForm.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using WindowTwips::px;

bool slotTaken(int16_t slot)
{
    // A slot is in use when it lies within 1..count and its FreeFlg is 0; slot 0, from an empty or
    // non-numeric Tag, is never taken, so callers then do nothing.
    return slot >= 1 && slot <= PrnFormSlots.count() && PrnFormSlots(slot).FreeFlg == 0;
}

} // namespace

PrnFormStandIn *PrnFormWindow(int16_t slot)
{
    // Slots below 1 find nothing; otherwise the loaded estimate window's MDI children are
    // searched, and the first form window whose Tag gives the slot is returned.
    frmMitu *main = frmMitu::Loaded();
    if (!main || slot < 1)
        return nullptr;
    for (QMdiSubWindow *child : main->mdiArea->subWindowList())
        if (auto *form = qobject_cast<PrnFormStandIn *>(child->widget()); form && form->slot() == slot)
            return form;
    return nullptr;
}

QString PrnFormSummary(const PrnFormData &form)
{
    // Counts the entries whose UseFlg is non-zero, for the text objects and the lines alike; three
    // used of five Moji entries gives 3.
    const auto inUse = [](const auto &items) {
        return std::count_if(items.begin(), items.end(), [](const auto &item) { return item.UseFlg != 0; });
    };
    // A blank or all-space paper size shows as unset; the orientation reads landscape only for 1,
    // and any other value reads portrait.
    const QString paper = form.PaperSize.trimmed().isEmpty() ? QStringLiteral("（未設定）") : form.PaperSize.trimmed();
    return QStringLiteral("用紙：%1\n向き：%2\nオブジェクト：%3 個\n線：%4 本")
        .arg(paper, form.Orientation == 1 ? QStringLiteral("横") : QStringLiteral("縦"))
        .arg(inUse(form.Moji))
        .arg(inUse(form.Lines));
}

PrnFormStandIn::PrnFormStandIn(int16_t slot, frmMitu *main) : m_main(main)
{
    // Form_Unload skips its work when Tag is empty, so the window must get its slot here.
    Tag = QString::number(slot);
    setObjectName(QStringLiteral("frmPrnForm"));
    lblForm = new QLabel(this);
    lblForm->setObjectName(QStringLiteral("lblForm"));
    lblForm->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *note = new QLabel(QStringLiteral("印刷形式の編集画面は準備中です。\n保存・印刷・印刷ｲﾒｰｼﾞはできます。"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    // Margins and sizes are in twips at 15 a pixel: 240 twips gives 16 pixels, and the minimum of
    // 4800 by 2700 twips gives 320 by 180 pixels.
    layout->setContentsMargins(px(240), px(180), px(240), px(180));
    layout->setSpacing(px(180));
    layout->addWidget(lblForm);
    layout->addWidget(note);
    layout->addStretch(1);
    setMinimumSize(px(4800), px(2700));
}

PrnFormStandIn::~PrnFormStandIn()
{
    // A window destroyed without a close event still frees its slot; m_unloaded keeps the unload
    // to one run.
    Form_Unload();
}

int16_t PrnFormStandIn::slot() const
{
    return int16_t(Tag.toInt());
}

frmMitu *PrnFormStandIn::mainWindow() const
{
    // Compared with the currently loaded estimate window, so calls stop once that window is gone
    // or replaced.
    return frmMitu::Loaded() == m_main ? m_main : nullptr;
}

bool PrnFormStandIn::isActiveChild() const
{
    frmMitu *main = mainWindow();
    // The form sits inside an MDI child frame, and the estimate window reports that frame, not the
    // form, as current.
    return main && parentWidget() && main->currentChild() == parentWidget();
}

void PrnFormStandIn::SetFormSize()
{
    // Nothing happens for a free or out-of-range slot, and the label keeps its text.
    if (slotTaken(slot()))
        lblForm->setText(PrnFormSummary(PrnFormSlots(slot())));
}

void PrnFormStandIn::Form_Activate()
{
    frmMitu *main = mainWindow();
    if (!main || m_unloaded)
        return;
    // The two steps are joined by &&, so the command calls run only when the first step returns
    // true.
    ErrorFlow flow;
    flow.step([&] {
        // The designer wants the whole window: the material pane goes while it shows by itself.
        if (QAction *automatic = main->menuItem(QStringLiteral("mnuViewBuzaiAuto")); automatic && automatic->isChecked())
            main->picBuzai->hide();
    }) && flow.step([&] {
        // The format menu stays off until the designer can use it.
        main->SetCommandMitu(0);
        // -1 turns a group on and 0 off, as frmDoc passes them; the shared estimate-and-form group
        // stays on, so saving and printing the form remain available.
        main->SetCommandMituAndPForm(-1);
        main->SetCommandALL(0);
    });
}

void PrnFormStandIn::Form_Deactivate()
{
    // Nothing happens after unloading, since Form_Unload has already turned the form commands off.
    if (frmMitu *main = mainWindow(); main && !m_unloaded)
        TidyUp([&] { main->SetCommandPForm(0); });
}

void PrnFormStandIn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void PrnFormStandIn::Form_Resize()
{
    // Only the active child speaks for the commands: a form resized behind an estimate (a
    // tiling) leaves the estimate's commands alone.
    if (m_unloaded || !slotTaken(slot()) || !isActiveChild())
        return;
    frmMitu *main = mainWindow();
    TidyUp([&] {
        const QWidget *frame = parentWidget() ? parentWidget() : this;
        // When either window is minimised every group goes off, the form's own included; otherwise
        // only the estimate commands go off and the shared group stays on.
        if (frame->isMinimized() || main->isMinimized()) {
            main->SetCommandPForm(0);
            main->SetCommandMitu(0);
            main->SetCommandMituAndPForm(-1);
            main->SetCommandALL(0);
        } else {
            main->SetCommandMitu(0);
            main->SetCommandMituAndPForm(-1);
        }
    });
}

void PrnFormStandIn::closeEvent(QCloseEvent *event)
{
    // The form is never changed here: nothing to ask.
    event->accept();
    Form_Unload();
}

void PrnFormStandIn::Form_Unload()
{
    // A close followed by destruction reaches here twice, and the second call returns at once.
    if (m_unloaded || Tag.isEmpty())
        return;
    m_unloaded = true;
    const int16_t n = slot();
    // The slot number is read before the steps run; FreeFlg -1 marks the slot free, because
    // slotTaken needs 0. The commands are recomputed after that.
    TidyUp(
        [&] {
            if (slotTaken(n))
                PrnFormSlots(n).FreeFlg = -1;
        },
        [&] {
            if (frmMitu *main = mainWindow()) {
                main->SetCommandPForm(0);
                main->SetCommandloc();
            }
        });
}
