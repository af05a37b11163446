/*
 * Keeps a map from slot to open designer window, and installs once the hooks through which dialogs
 * reach the designer of a slot. The constructor binds each object and line box to its number and
 * registers the window. Form_Load builds the toolbar, lists and zoom, deletes the boxes of unused
 * records and lays out the canvas. SetFormSize and SetAllyouso rebuild the canvas geometry and
 * every box from the slot's record. Activation, resizing and deactivation set the estimate
 * window's commands through PrnFormMituHooks. Closing may ask to save, and Form_Unload frees the
 * slot and drops the window from the map.
 */
#include "printform/window/frmPrnForm.h"
#include "printform/window/PrnFormCanvas.h"

#include "core/window/ClsGeneral.h"
#include "core/MdlMain.h"
#include "core/shared/ErrorMsg.h"
#include "platform/CloseReason.h"
#include "platform/MsgBox.h"
#include "platform/TextMeasurer.h"
#include "platform/UiSupport.h"
#include "printform/PrnCanvas.h"
#include "printform/window/PrnDesignerHooks.h"
#include "printform/window/PrnFormMituHooks.h"
#include "printform/PrnText.h"
#include "printform/PrnToolBoxes.h"
#include "printform/mdlPMoji.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace {

// The open designer windows by slot.
std::map<int16_t, QPointer<frmPrnForm>> &frmPrnForms()
{
    // Entries are QPointers, so an entry whose window was destroyed reads as null instead of
    // dangling.
    static std::map<int16_t, QPointer<frmPrnForm>> windows;
    return windows;
}

// An unset hook is skipped, so callers need not test each hook first.
template <typename Hook, typename... Args>
void call(const Hook &hook, Args &&...args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

bool slotTaken(int16_t slot)
{
    // A slot counts as taken when it is in range and its FreeFlg is 0. Form_Unload sets FreeFlg to
    // -1 to free it.
    return slot >= 1 && slot <= PrnFormSlots.count() && PrnFormSlots(slot).FreeFlg == 0;
}

// What the dialogs and the settings refresh ask of the designer of a slot. A slot without a
// designer window has nothing to redraw.
void installDesignerHooks()
{
    // Each hook takes a slot and optional extra arguments, then looks up the slot's window. For
    // example, RedrawMeisai(3, n) runs SetAllyouso on window 3 and drops n.
    const auto onWindow = [](auto operation) {
        return [operation](auto slot, auto... args) {
            if (frmPrnForm *w = PrnFormWindow(int16_t(slot)))
                operation(*w, args...);
        };
    };
    PrnDesignerHooks::SetFormSize = onWindow([](frmPrnForm &w) { w.SetFormSize(); });
    PrnDesignerHooks::SetInsert = onWindow([](frmPrnForm &w) { w.SetInsert(); });
    PrnDesignerHooks::RedrawSelection = onWindow([](frmPrnForm &w) {
        w.SetKakomi();
        w.SetSensyu();
    });
    // The detail number is ignored: the whole form is redrawn.
    PrnDesignerHooks::RedrawMeisai = onWindow([](frmPrnForm &w, int) { w.SetAllyouso(); });
    PrnFormHooks::SetAllyouso = onWindow([](frmPrnForm &w) { w.SetAllyouso(); });
}

} // namespace

frmPrnForm *PrnFormWindow(int16_t slot)
{
    const auto found = frmPrnForms().find(slot);
    // An entry can outlive its window, and data() then yields nullptr.
    return found == frmPrnForms().end() ? nullptr : found->second.data();
}

// ---- The boxes ------------------------------------------------------------------------------

void clsMovePic::SetChar(const frmPrnForm &owner)
{
    // The box is computed from the object's record at the window's zoom z.
    box = ObjectBox(owner.form(), Index, owner.z());
    Visible = true;
    BringToFront();
}

void clsMovePic::Delete(frmPrnForm &owner)
{
    Visible = false;
    Bordered = false;
    ClearPrnMoji(owner.form(), Index);
}

void clsMoveLine::SetChar(const frmPrnForm &owner)
{
    box = LineBox(owner.form().Lines[size_t(Index)], owner.z());
    Visible = true;
    BringToFront();
}

void clsMoveLine::Delete(frmPrnForm &owner)
{
    Visible = false;
    Blue = false;
    ClearPrnLine(owner.form(), Index);
}

// ---- The window -----------------------------------------------------------------------------

frmPrnForm::frmPrnForm(int16_t slot, QWidget *parent)
    : QWidget(parent), m_measurer(std::make_unique<FontMetricsMeasurer>()), m_general(std::make_unique<ClsGeneral>())
{
    // The slot is kept as text in Tag: slot() parses it back, and Form_Unload treats an empty Tag
    // as no slot.
    Tag = QString::number(slot);
    setObjectName(QStringLiteral("frmPrnForm"));
    // Every box knows its number before any record is read, so pic[i] always stands for record i.
    for (int i = 0; i < PrnMojiCount; ++i)
        pic[size_t(i)].Index = i;
    for (int i = 0; i < PrnLineCount; ++i)
        pline[size_t(i)].Index = i;
    tbPform = new QToolBar(this);
    tbPform->setObjectName(QStringLiteral("tbPform"));
    scrForm = new QScrollArea(this);
    scrForm->setObjectName(QStringLiteral("scrForm"));
    scrForm->setWidgetResizable(false);
    scrForm->setBackgroundRole(QPalette::Dark);
    picBack = new QWidget;
    picBack->setObjectName(QStringLiteral("picBack"));
    scrForm->setWidget(picBack);
    // The canvas is a child of picBack, which the scroll area scrolls, so scrolling moves the
    // canvas.
    picForm = new PrnFormCanvas(this, picBack);
    picForm->setObjectName(QStringLiteral("picForm"));
    createToolBoxes();
    // This overwrites any earlier entry for the same slot.
    frmPrnForms()[slot] = this;
    installMouseEditing();
    // The static initialiser runs installDesignerHooks only for the first window the program
    // creates.
    static const bool hooksInstalled = (installDesignerHooks(), true);
    (void)hooksInstalled;
}

frmPrnForm::~frmPrnForm()
{
    // Form_Unload guards itself with m_unloaded, so after closeEvent already unloaded the window
    // this call does nothing.
    Form_Unload();
}

int16_t frmPrnForm::slot() const
{
    // An empty or non-numeric Tag gives 0, which slotTaken rejects.
    return int16_t(Tag.toInt());
}

PrnFormData &frmPrnForm::form() const
{
    return PrnFormSlots(slot());
}

float frmPrnForm::z() const
{
    return DesignScale(form());
}

double frmPrnForm::twipsPerPixel() const
{
    // At 96 dpi, for example, one pixel is 1440 / 96 = 15 twips. max(1, …) keeps a 0 dpi from
    // dividing by zero.
    return 1440.0 / std::max(1, logicalDpiX());
}

const QImage &frmPrnForm::pictureOf(const QString &path)
{
    auto found = m_pictures.find(path);
    if (found == m_pictures.end())
        found = m_pictures.emplace(path, QImage(path)).first;
    return found->second;
}

bool frmPrnForm::isActiveChild() const
{
    // Without the hook no window counts as the active child.
    return PrnFormHooks::ActivePrnFormSlot && PrnFormHooks::ActivePrnFormSlot() == slot();
}

void frmPrnForm::Form_Load()
{
    ErrorFlow flow;
    // The chain stops at the first failing step, but the estimate window is enabled again below
    // either way.
    flow.step([&] { SetToolBar(); })
        && flow.step([&] { call(PrnFormMituHooks::EnableMain, false); })
        && flow.step([&] {
               SetToolComboBox();
               DoEvents();
           })
        // The object and line boxes are bound to their numbers from the window's start.
        && flow.step([&] { picBack->resize(picForm->size()); })
        && flow.step([&] {
               m_general->SetTbHammer(tbPform);
               tbPform->lower();
           })
        && flow.step([&] {
               SetFontList();
               SetSizeList();
               SetZoomList();
           })
        && flow.step([&] {
               // Every form opens at the zoom box's "75", whatever the file stored.
               {
                   const QSignalBlocker quiet(cboZoom);
                   // The blocker keeps the programmatic change from firing the box's own handlers,
                   // so the zoom is applied once, by the explicit click below.
                   cboZoom->setCurrentIndex(ZoomListStart);
               }
               cboZoom_Click();
           })
        && flow.step([&] { showToolBoxes(); })
        && flow.step([&] {
               // Boxes of unused records are deleted, which hides them and clears their records.
               for (int i = 0; i < PrnMojiCount; ++i)
                   if (form().Moji[size_t(i)].UseFlg == 0)
                       pic[size_t(i)].Delete(*this);
               for (int i = 0; i < PrnLineCount; ++i)
                   if (form().Lines[size_t(i)].UseFlg == 0)
                       pline[size_t(i)].Delete(*this);
           })
        && flow.step([&] {
               picForm->show();
               SetFormSize();
               SetIcomMoji();
               DoEvents();
           });
    call(PrnFormMituHooks::EnableMain, true);
    // The keyboard starts on the canvas, not in the font box: Delete removes what the user
    // selects right after opening.
    setFocusProxy(picForm);
    picForm->setFocus();
}

void frmPrnForm::SetFormSize()
{
    // A freed or out-of-range slot has no form to lay out.
    if (!slotTaken(slot()))
        return;
    picForm->hide();
    hideHandles();
    const double tpp = twipsPerPixel();
    // The window's pixel size goes to the layout in twips. An 800-pixel-wide window at 15 twips
    // per pixel, for example, gives 12000.
    const CanvasLayout layout = SetFormSizeLayout(form(), float(width() * tpp), float(height() * tpp));
    // Twips are rounded to the nearest pixel. At 15 twips per pixel, 7 twips round to 0 and 8
    // round to 1.
    const auto px = [tpp](double twips) { return int(std::lround(twips / tpp)); };
    picBack->resize(px(layout.scrollWidth), px(layout.scrollHeight));
    picForm->setGeometry(px(layout.left), px(layout.top), px(layout.width), px(layout.height));
    SetGrid();
    SetAllyouso();
    // After a new layout the view starts at the canvas's top left.
    scrForm->horizontalScrollBar()->setValue(0);
    scrForm->verticalScrollBar()->setValue(0);
    picForm->show();
}

void frmPrnForm::SetGrid()
{
    picForm->update();
}

void frmPrnForm::SetAllyouso()
{
    if (!slotTaken(slot()))
        return;
    PrnFormData &f = form();
    f.DesignTexts.startPass();
    for (int i = 0; i < PrnMojiCount; ++i) {
        PrnMoji &m = f.Moji[size_t(i)];
        clsMovePic &box = pic[size_t(i)];
        // Every box is hidden first. Only used records bring their box back through SetChar, so
        // boxes of cleared records stay hidden.
        box.Visible = false;
        if (m.UseFlg == 0)
            continue;
        if (PrnObjectClassOf(m.Moji).kind == PrnObjectKind::Picture) {
            // A picture whose file is gone keeps its place, path and number; the user is told
            // once for the window.
            if (PrnBmpFileMissing(m) && !m_bmpMessageShown) {
                m_bmpMessageShown = true;
                ShowPrnBmpNotFound();
            }
        } else {
            // The shown text is the expanded source text cut to MojiChars characters.
            m.DispMoji = f.DesignTexts.textOf(m.Moji).left(MojiChars);
        }
        box.SetChar(*this);
        // SelFlg -1 marks a selected record, which shows a border.
        box.Bordered = m.SelFlg == -1;
    }
    for (int i = 0; i < PrnLineCount; ++i) {
        clsMoveLine &box = pline[size_t(i)];
        box.Visible = false;
        if (f.Lines[size_t(i)].UseFlg == 0)
            continue;
        box.SetChar(*this);
        box.Blue = f.Lines[size_t(i)].SelFlg == -1;
    }
    // The current object or line, if still selected, gets its handles back. For an object,
    // PicVisible replaces the border with the handles.
    if (st.NowKind == 1 && f.Moji[size_t(st.NowMoji)].SelFlg == -1)
        PicVisible(st.NowMoji, true);
    else if (st.NowKind == 2 && f.Lines[size_t(st.NowLine)].SelFlg == -1)
        LineVisible(st.NowLine, true);
    picForm->update();
}

void frmPrnForm::hideHandles()
{
    PicSize.clear();
    picForm->update();
}

void frmPrnForm::PicVisible(int i, bool on)
{
    // The current object shows its handles and no border.
    pic[size_t(i)].Bordered = false;
    // The handle map is cleared first, so handles of only one box show at a time.
    PicSize.clear();
    if (on)
        for (const HandlePlace &h : ObjectHandlePlaces(pic[size_t(i)].box))
            PicSize[h.index] = PrnBox{h.left, h.top, HandleSize, HandleSize};
    picForm->update();
}

void frmPrnForm::LineVisible(int i, bool on)
{
    PicSize.clear();
    if (on)
        for (const HandlePlace &h : LineHandlePlaces(pline[size_t(i)].box))
            PicSize[h.index] = PrnBox{h.left, h.top, HandleSize, HandleSize};
    picForm->update();
}

void frmPrnForm::placeViewport()
{
    const double tpp = twipsPerPixel();
    const auto px = [tpp](double twips) { return int(std::lround(twips / tpp)); };
    const ViewportPlace viewport = FormResizeViewport(float(width() * tpp), float(height() * tpp));
    const int top = px(viewport.top);
    tbPform->setGeometry(0, 0, width(), top);
    // Rounded to pixels, the viewport's bottom edge still lies in the window.
    scrForm->setGeometry(px(viewport.left), top, px(viewport.width), std::min(px(viewport.height), std::max(0, height() - top)));
}

void frmPrnForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The viewport is placed before Form_Resize runs, so the command updates see the new layout.
    placeViewport();
    Form_Resize();
}

void frmPrnForm::Form_Activate()
{
    // A closed window or a freed slot leaves the estimate window's panels and commands alone.
    if (m_unloaded || !slotTaken(slot()))
        return;
    PrnFormData &f = form();
    TidyUp(
        [&] {
            // Only a selected current object speaks; otherwise the panel keeps its text.
            const PrnMoji &m = f.Moji[size_t(st.NowMoji)];
            // Panel 1 gets the trimmed source text of the current object only while it is
            // selected.
            if (st.NowKind == 1 && m.SelFlg == -1)
                call(PrnFormMituHooks::SetStatusPanel, 1, RTrimBlanks(m.Moji));
        },
        [&] {
            for (int panel = 5; panel <= 7; ++panel)
                call(PrnFormMituHooks::SetStatusPanel, panel, QString());
        },
        [&] {
            if (PrnFormMituHooks::BuzaiAutoChecked && PrnFormMituHooks::BuzaiAutoChecked())
                call(PrnFormMituHooks::ShowBuzaiPane, false);
        },
        [&] {
            call(PrnFormMituHooks::SetCommandMitu, int16_t(0));
            call(PrnFormMituHooks::SetCommandMituAndPForm, int16_t(-1));
            call(PrnFormMituHooks::SetCommandALL, int16_t(0));
            call(PrnFormMituHooks::SetCommandPForm, int16_t(-1));
        },
        // The 書式設定 items and their checks last showed another designer's selection.
        [&] { SetIcomMoji(); },
        [&] { showStyleChecks(); },
        [&] {
            call(PrnFormMituHooks::CheckFormItem, QStringLiteral("mnufromGrid"), GridPressed);
            // A pitch of 2.5, for example, gives 25, so only the 25 item is checked. Rounding
            // keeps a stored 2.4999 from missing it.
            const int pitch10 = int(std::lround(f.GridPitch * 10));
            call(PrnFormMituHooks::CheckFormItem, QStringLiteral("mnufromGridSize20"), pitch10 == 20);
            call(PrnFormMituHooks::CheckFormItem, QStringLiteral("mnufromGridSize25"), pitch10 == 25);
            call(PrnFormMituHooks::CheckFormItem, QStringLiteral("mnufromGridSize50"), pitch10 == 50);
        },
        [&] {
            // A form flagged with RedrawFlg -1 is rebuilt from its records on activation.
            if (f.RedrawFlg == -1)
                SetAllyouso();
        });
}

void frmPrnForm::Form_Deactivate()
{
    if (!m_unloaded)
        TidyUp([&] { call(PrnFormMituHooks::SetCommandPForm, int16_t(0)); });
}

void frmPrnForm::Form_Resize()
{
    // Only the active child speaks for the commands: a form resized behind an estimate (a
    // tiling) leaves the estimate's commands alone.
    if (m_unloaded || !slotTaken(slot()) || !isActiveChild())
        return;
    TidyUp([&] {
        // Minimizing is judged on the child frame around the window when there is one.
        const QWidget *frame = parentWidget() ? parentWidget() : this;
        if (frame->isMinimized()) {
            call(PrnFormMituHooks::SetCommandPForm, int16_t(0));
            call(PrnFormMituHooks::SetCommandMitu, int16_t(0));
            call(PrnFormMituHooks::SetCommandMituAndPForm, int16_t(-1));
            call(PrnFormMituHooks::SetCommandALL, int16_t(0));
        } else {
            call(PrnFormMituHooks::SetCommandPForm, int16_t(-1));
            call(PrnFormMituHooks::SetCommandMitu, int16_t(0));
            call(PrnFormMituHooks::SetCommandMituAndPForm, int16_t(-1));
        }
    });
}

void frmPrnForm::closeEvent(QCloseEvent *event)
{
    // A window already unloaded, or whose slot is free, closes without asking.
    if (!slotTaken(slot()) || m_unloaded) {
        event->accept();
        return;
    }
    CloseReason reason = CloseReasons::of(this);
    // The close comes through the child frame around the window.
    if (reason == CloseReason::User && parentWidget())
        reason = CloseReasons::of(parentWidget());
    // The close box does nothing while the program is busy.
    if (reason == CloseReason::User && IsBusyPointer()) {
        event->ignore();
        return;
    }
    PrnFormData &f = form();
    // SaveFlg other than -1 means unsaved changes. No question is asked when the program is ending
    // and the window closes along with its parent.
    if (f.SaveFlg != -1 && !(AppEnding && reason == CloseReason::WithParent)) {
        const bool keepPane = PrnFormMituHooks::BuzaiViewChecked && PrnFormMituHooks::BuzaiViewChecked();
        const int paneHeight = PrnFormMituHooks::PaneHeight ? PrnFormMituHooks::PaneHeight() : 0;
        // The pane is collapsed while the question shows and gets its old height back afterwards,
        // unless the view item keeps it shown.
        if (!keepPane)
            call(PrnFormMituHooks::SetPaneHeight, 0);
        // While the program ends, the question offers only Yes and No, with no way to cancel the
        // close.
        const int buttons = AppEnding ? (Vb::YesNo | Vb::Question | Vb::SystemModal) : (Vb::YesNoCancel | Vb::Question);
        const int answer = MsgBox(windowTitle() + QStringLiteral("は 変更されています。保存しますか？"), buttons);
        if (!keepPane)
            call(PrnFormMituHooks::SetPaneHeight, paneHeight);
        if (answer == Vb::Cancel) {
            event->ignore();
            return;
        }
        if (answer == Vb::Yes) {
            // A form without a file path is saved through Save As.
            const bool untitled = RTrimBlanks(f.FilePath).isEmpty();
            const auto &save = untitled ? PrnFormMituHooks::SaveMituAs : PrnFormMituHooks::SaveMitu;
            // A save that did not happen (cancelled, failed) keeps the window and its changes.
            if (!save || save(slot()) != 0 || f.SaveFlg != -1) {
                event->ignore();
                return;
            }
        }
    }
    event->accept();
    // The window is accepted first and then unloaded. The destructor's later Form_Unload then does
    // nothing.
    Form_Unload();
}

void frmPrnForm::Form_Unload()
{
    if (m_unloaded || Tag.isEmpty())
        return;
    m_unloaded = true;
    const int16_t n = slot();
    // The entry is removed only when it is this window or a dead one. A newer window registered
    // for the same slot keeps its entry.
    if (frmPrnForms()[n] == this || frmPrnForms()[n].isNull())
        frmPrnForms().erase(n);
    TidyUp(
        [&] {
            // Freeing the slot makes slotTaken false for it from here on.
            if (slotTaken(n))
                PrnFormSlots(n).FreeFlg = -1;
        },
        [&] {
            if (PrnFormMituHooks::BuzaiAutoChecked && PrnFormMituHooks::BuzaiAutoChecked())
                call(PrnFormMituHooks::ShowBuzaiPane, true);
        },
        [&] {
            call(PrnFormMituHooks::SetCommandPForm, int16_t(0));
            call(PrnFormMituHooks::SetCommandloc);
        },
        [&] { m_general->UnSetTbHammer(); });
}
