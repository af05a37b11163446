// The designer's mouse: presses, drags and drops of the object and line boxes, the resize
// handles, the canvas and the Delete key.
//
// The boxes are records the one canvas widget paints, so the canvas routes each pointer event
// itself, the way separate box windows would receive them: a shown handle first, then the
// front-most shown box; a box that is not enabled lets the event through to the canvas. The
// press's receiver keeps the rest of the press (its moves and its release), except that a box
// which disables itself during its own press hands the rest of that press to the canvas (that
// is how the canvas takes over a drag).
#include "printform/window/frmPrnForm.h"
#include "printform/window/PrnFormCanvas.h"

#include "core/MdlMain.h"
#include "platform/InputBox.h"
#include "platform/UiSupport.h"
#include "printform/PrnDesignCommands.h"
#include "printform/window/PrnFormDialogs.h"
#include "printform/window/PrnFormMituHooks.h"
#include "printform/PrnText.h"
#include "printform/mdlPMoji.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>

namespace {

const QString ObjectToolTip = QStringLiteral("ﾀﾞﾌﾞﾙｸﾘｯｸで内容変更できます");
const QString LineToolTip = QStringLiteral("ﾀﾞﾌﾞﾙｸﾘｯｸで縦横を変更します");
const QString EditPrompt = QStringLiteral("表示する文字列または文字式を入力してください。");
const QString EditTitle = QStringLiteral("文字入力");

// Form_KeyUp acts only on this code. KeyPreview passes it in place of Qt::Key_Delete, and every
// other key goes through as its Qt key number.
constexpr int DeleteKeyCode = 46;

// Hands out stacking stamps from one counter shared by object and line boxes. Each call returns
// one more than the last (1, 2, 3, …), so the box stamped last sorts last in StackingOrder and is
// tested first by PointerTargetAt.
uint64_t NextZOrder()
{
    static uint64_t counter = 0;
    return ++counter;
}

// The pointer over a handle shows the way it resizes.
Qt::CursorShape handleCursor(int handle)
{
    // Handles 0, 1, 10 and 11 resize up and down, and handles 2, 3, 12 and 13 resize sideways.
    // Handles 4 and 6 take one diagonal, and every other index takes the other diagonal.
    switch (handle) {
    case 0:
    case 1:
    case 10:
    case 11: return Qt::SizeVerCursor;
    case 2:
    case 3:
    case 12:
    case 13: return Qt::SizeHorCursor;
    case 4:
    case 6: return Qt::SizeFDiagCursor;
    default: return Qt::SizeBDiagCursor;
    }
}

// The box is half-open: with Left 100 and Width 50, X 100 is inside but X 150 is not. Two boxes
// that touch therefore never both claim the same point.
bool contains(const PrnBox &box, float X, float Y)
{
    return X >= box.Left && X < box.Left + box.Width && Y >= box.Top && Y < box.Top + box.Height;
}

// Turns Qt's button set into the designer's bit flags. Several held buttons OR together, and no
// button gives 0, which RouteMouseEvent reads as a move with nothing held.
int buttonCode(Qt::MouseButtons buttons)
{
    int code = 0;
    if (buttons & Qt::LeftButton)
        code |= MouseButtons::Left;
    if (buttons & Qt::RightButton)
        code |= MouseButtons::Right;
    if (buttons & Qt::MiddleButton)
        code |= MouseButtons::Middle;
    return code;
}

// Builds the Shift, Ctrl and Alt bits that KeepsSelection and IsPlainRightButton test. Other
// modifiers are dropped.
int shiftCode(Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= ShiftKeys::Shift;
    if (modifiers & Qt::ControlModifier)
        code |= ShiftKeys::Ctrl;
    if (modifiers & Qt::AltModifier)
        code |= ShiftKeys::Alt;
    return code;
}

// The designer window sees every key released in it before its controls do, also in the
// toolbar's boxes; it takes the event once, at the widget that has the keyboard.
class KeyPreview : public QObject {
public:
    // The window is the parent, so the filter is deleted with the window even though it is
    // installed on the whole application.
    explicit KeyPreview(frmPrnForm *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only releases count, so the Delete command runs once per key stroke, at the release.
        if (event->type() != QEvent::KeyRelease)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // Auto-repeated releases come while the key is held, so skipping them means a held Delete
        // removes the selection only once.
        if (key->isAutoRepeat() || !widget || !receivesFirst(widget))
            return false;
        // Returning false leaves the key to its widget, so the toolbar's boxes still get their own
        // Delete for editing text.
        m_window->Form_KeyUp(key->key() == Qt::Key_Delete ? DeleteKeyCode : key->key(), shiftCode(key->modifiers()));
        return false;
    }

private:
    // The widget the key went to first: the one with the keyboard (or the window when nothing
    // in it has the keyboard); the event's passing up to the parents is not a second key.
    bool receivesFirst(QWidget *widget) const
    {
        // Keys in other windows of the application are not the designer's.
        if (widget != m_window && !m_window->isAncestorOf(widget))
            return false;
        QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == m_window || m_window->isAncestorOf(focus)))
            return widget == focus;
        return widget == m_window;
    }
    frmPrnForm *m_window;
};

// The tooltips over the boxes.
class CanvasToolTips : public QObject {
public:
    // Owned by the window, like KeyPreview.
    explicit CanvasToolTips(frmPrnForm *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        // RouteToolTip always returns true, so the canvas's own tooltip handling never runs.
        return m_window->RouteToolTip(static_cast<QHelpEvent *>(event));
    }

private:
    frmPrnForm *m_window;
};

} // namespace

// ---- The boxes ------------------------------------------------------------------------------

void clsMovePic::BringToFront()
{
    // Makes this box the front-most one for hit-testing from now on.
    ZOrder = NextZOrder();
}

void clsMoveLine::BringToFront()
{
    ZOrder = NextZOrder();
}

// Only the left button selects and starts a drag. Other buttons keep the press on the box, so the
// right button's release can open the menu through MovePic_MouseUp.
void clsMovePic::MovePic_MouseDown(frmPrnForm &owner, int Button, int Shift, float X, float Y)
{
    if (Button != MouseButtons::Left)
        return;
    PrnFormData &f = owner.form();
    PrnMoji &m = f.Moji[size_t(Index)];
    // The current object and its selection mark are set before the handles are shown and before
    // any later drag reads them.
    owner.st.NowMoji = int16_t(Index);
    m.SelFlg = -1;
    const bool picture = PrnObjectClassOf(m.Moji).kind == PrnObjectKind::Picture;
    if (PrnFormMituHooks::SetStatusPanel)
        PrnFormMituHooks::SetStatusPanel(1, RTrimBlanks(picture ? m.DispMoji : m.Moji));
    // X and Y arrive relative to the box's top-left, because RouteMouseEvent subtracts the box
    // origin. The grab point is therefore an offset inside the box.
    owner.st.GrabX = X;
    owner.st.GrabY = Y;
    // Disabled, the box hands the rest of the press to the canvas, which drags the selection.
    Enabled = false;
    SelectOn();
    // DragOn -1 marks a pending drag. The canvas's next left-button move sees it and calls
    // firstDragMove.
    owner.st.DragOn = -1;
    owner.PicVisible(Index, true);
    // Unless the modifiers keep the earlier selection, ClearSelection runs with this object's
    // index. This happens after the object was marked above.
    if (!KeepsSelection(Shift))
        ClearSelection(f, Index);
    owner.st.NowKind = 1;
    BringToFront();
}

// With the left button held, the other boxes are disabled so that the pointer passes through them.
// AllEnabled does nothing while DragOn is still -1.
void clsMovePic::MovePic_MouseMove(frmPrnForm &owner, int Button, int, float, float)
{
    if (Button == MouseButtons::Left)
        owner.AllEnabled();
}

// The box-relative X and Y plus the box origin give canvas coordinates again, so the menu opens
// where the pointer is.
void clsMovePic::MovePic_MouseUp(frmPrnForm &owner, int Button, int Shift, float X, float Y)
{
    if (IsPlainRightButton(Button, Shift))
        owner.PopupFormMenuAt(box.Left + X, box.Top + Y);
}

void clsMoveLine::MoveLine_MouseDown(frmPrnForm &owner, int Button, int Shift, float X, float Y)
{
    // Same rule as for object boxes: only the left button selects and arms a drag.
    if (Button != MouseButtons::Left)
        return;
    PrnFormData &f = owner.form();
    PrnLine &l = f.Lines[size_t(Index)];
    // The grab point is measured from the line itself across its thickness.
    owner.st.GrabX = X;
    owner.st.GrabY = Y;
    // For example, if the margin were 30 and the press were at Y 45 in a wide box, GrabY would
    // become 15. A narrow box shifts X instead.
    const float margin = LineBoxMargin(l.Futosa, owner.z());
    if (IsWide(box))
        owner.st.GrabY -= margin;
    else
        owner.st.GrabX -= margin;
    l.SelFlg = -1;
    Enabled = false;
    owner.st.DragOn = -1;
    owner.LineVisible(Index, true);
    if (!KeepsSelection(Shift))
        ClearSelection(f, -1, Index);
    owner.st.NowLine = int16_t(Index);
    owner.st.NowKind = 2;
    // A pressed line also becomes the top of the stacking order.
    BringToFront();
}

void clsMoveLine::MoveLine_MouseMove(frmPrnForm &owner, int Button, int, float, float)
{
    if (Button == MouseButtons::Left)
        owner.AllEnabled();
}

// Same as for object boxes: a plain right release opens the menu at canvas coordinates.
void clsMoveLine::MoveLine_MouseUp(frmPrnForm &owner, int Button, int Shift, float X, float Y)
{
    if (IsPlainRightButton(Button, Shift))
        owner.PopupFormMenuAt(box.Left + X, box.Top + Y);
}

// ---- Double-click editors -------------------------------------------------------------------

void frmPrnForm::ObjectDblClick(int i)
{
    // An index outside the object records is ignored.
    if (i < 0 || i >= PrnMojiCount)
        return;
    PrnMoji &m = form().Moji[size_t(i)];
    const PrnObjectClass kind = PrnObjectClassOf(m.Moji);
    if (kind.kind == PrnObjectKind::Table) {
        SetBusyPointer(true);
        // The dialog's loop starting is its load, which gives the pointer back.
        QTimer::singleShot(0, qApp, [] { SetBusyPointer(false); });
        // FormParam is set to the table number just before the table dialog is shown. Afterwards
        // the box is redrawn from its record.
        FormParam = QString::number(kind.number);
        ShowFrmMeisai();
        SetBusyPointer(false);
        pic[size_t(i)].SetChar(*this);
    } else if (kind.kind == PrnObjectKind::Picture) {
        // A picture without a number of 0-4 owns no holder: there is nothing to replace.
        if (kind.number < 0)
            return;
        // SetBmp takes its number by reference and inserts when it is -1. A copy holding 0–4 makes
        // it replace this holder's picture.
        int16_t n = int16_t(kind.number);
        SetBmp(n);
        pic[size_t(i)].SetChar(*this);
    } else {
        // The box opens with the object's text, trailing blanks trimmed. An empty answer leaves
        // the record as it was.
        const QString answer = InputBox(EditPrompt, EditTitle, RTrimBlanks(m.Moji));
        if (answer.isEmpty())
            return;
        // Moji keeps at most MojiChars characters with trailing blanks trimmed. DispMoji is worked
        // out from the whole answer by ChangePMoji and only then cut to MojiChars.
        m.Moji = RTrimBlanks(answer.left(MojiChars));
        m.DispMoji = ChangePMoji(answer, 0, 0).left(MojiChars);
        form().SaveFlg = 0;
        pic[size_t(i)].SetChar(*this);
    }
    picForm->update();
}

void frmPrnForm::LineDblClick(int i)
{
    // An index outside the line records is ignored.
    if (i < 0 || i >= PrnLineCount)
        return;
    clsMoveLine &line = pline[size_t(i)];
    // The handles go before the box turns, so none are left at the old shape. LineVisible shows
    // the current ones again at the end.
    hideHandles();
    line.box = TurnLineBox(line.box);
    // The record is recomputed from the turned box at the current zoom, with the grid setting
    // applied.
    SetLineSize(form().Lines[size_t(i)], line.box, z(), 0, -1, GridPressed);
    form().SaveFlg = 0;
    line.SetChar(*this);
    LineVisible(i, true);
}

// ---- The canvas -----------------------------------------------------------------------------

void frmPrnForm::PicForm_MouseDown(int Button, int Shift, float, float)
{
    // The menu comes at the release.
    if (IsPlainRightButton(Button, Shift))
        return;
    // A press in the middle of a drag abandons it: what shows must be what prints.
    if (st.MoveFlg == -1)
        putBoxesBackToRecords();
    // A click on the bare canvas ends every selection: handles, selection marks and SelFlg are all
    // cleared.
    hideHandles();
    st.MoveFlg = 0;
    DelFoucus();
    ClearSelection(form());
    // Every box is enabled again, undoing what AllEnabled and firstDragMove switched off, so the
    // next press can reach any box.
    for (clsMovePic &box : pic)
        box.Enabled = true;
    for (clsMoveLine &box : pline)
        box.Enabled = true;
    picForm->update();
}

// The sequence runs: a box press sets DragOn -1; the first move calls firstDragMove, which sets
// MoveFlg -1 and DragOn 0; later moves call dragStep; the release calls drop.
void frmPrnForm::PicForm_MouseMove(int Button, int Shift, float X, float Y)
{
    if (Button != MouseButtons::Left)
        return;
    if (st.DragOn == -1)
        firstDragMove(Shift, X, Y);
    else if (st.MoveFlg == -1)
        dragStep(X, Y);
}

void frmPrnForm::PicForm_MouseUp(int Button, int Shift, float X, float Y)
{
    // A plain right release opens the menu here, because PicForm_MouseDown ignored the press.
    if (IsPlainRightButton(Button, Shift)) {
        PopupFormMenuAt(X, Y);
    } else if (Button == MouseButtons::Left && st.MoveFlg == -1) {
        drop(X, Y);
    } else if (Button == MouseButtons::Left) {
        // Released without a move: the pressed box takes the pointer again, so that the second
        // click of a double-click reaches it.
        if (st.DragOn == -1) {
            if (st.NowKind == 1)
                pic[size_t(st.NowMoji)].Enabled = true;
            else if (st.NowKind == 2)
                pline[size_t(st.NowLine)].Enabled = true;
        }
        // The armed drag is dropped, so the next move is not taken as the start of one.
        st.DragOn = 0;
    }
    // The toolbar and the status boxes follow the selection after every release on the canvas,
    // whatever the button.
    SetToolState();
    SetIcomMoji();
}

// Once a drag is under way, every box except the current one is disabled, so it no longer catches
// the pointer.
void frmPrnForm::AllEnabled()
{
    if (st.DragOn != -1)
        return;
    for (int i = 0; i < PrnMojiCount; ++i)
        if (!(st.NowKind == 1 && i == st.NowMoji))
            pic[size_t(i)].Enabled = false;
    for (int i = 0; i < PrnLineCount; ++i)
        if (!(st.NowKind == 2 && i == st.NowLine))
            pline[size_t(i)].Enabled = false;
}

void frmPrnForm::firstDragMove(int Shift, float X, float Y)
{
    // BaseX and BaseY are where the drag starts. dragStep measures each move from them and then
    // advances them.
    st.BaseX = X;
    st.BaseY = Y;
    hideHandles();
    const bool keep = KeepsSelection(Shift);
    const PrnFormData &f = form();
    // With Shift or Ctrl the earlier selection shows and travels along; else only the pressed
    // item moves.
    for (int i = 0; i < PrnMojiCount; ++i) {
        clsMovePic &box = pic[size_t(i)];
        // A kept item stays enabled and shows its mark only if its box is visible. It is skipped
        // so that it is not disabled.
        if (keep && f.Moji[size_t(i)].SelFlg == -1) {
            if (box.Visible)
                box.SelectOn();
            continue;
        }
        if (!keep)
            box.SelectOff();
        // Disabled boxes let the moves through to the canvas for the rest of the drag.
        box.Enabled = false;
    }
    for (int i = 0; i < PrnLineCount; ++i) {
        clsMoveLine &box = pline[size_t(i)];
        if (keep && f.Lines[size_t(i)].SelFlg == -1) {
            if (box.Visible)
                box.SelectOn();
            continue;
        }
        if (!keep)
            box.SelectOff();
        box.Enabled = false;
    }
    // From here on, moves are drag steps and the pending-drag mark is spent.
    st.MoveFlg = -1;
    st.DragOn = 0;
    picForm->update();
}

// Packs the pointer, the base and grab points, the current box, the zoom, the grid pitch and the
// grid setting for DragStepMove and DropStepMove. The current box is a line box when NowKind is 2
// and an object box otherwise.
DragInput frmPrnForm::dragInput(float X, float Y) const
{
    DragInput in;
    in.pointerX = X;
    in.pointerY = Y;
    in.baseX = st.BaseX;
    in.baseY = st.BaseY;
    in.grabX = st.GrabX;
    in.grabY = st.GrabY;
    in.currentIsLine = st.NowKind == 2;
    if (in.currentIsLine) {
        in.current = pline[size_t(st.NowLine)].box;
        // Only a line passes its Futosa.
        in.currentFutosa = form().Lines[size_t(st.NowLine)].Futosa;
    } else {
        in.current = pic[size_t(st.NowMoji)].box;
    }
    in.z = z();
    in.pitch = form().GridPitch;
    in.grid = GridPressed;
    return in;
}

void frmPrnForm::dragStep(float X, float Y)
{
    PrnFormData &f = form();
    // Each step marks the form as changed.
    f.SaveFlg = 0;
    // One offset moves every selected box alike, objects and lines, keeping their positions
    // relative to each other.
    const DragMove move = DragStepMove(dragInput(X, Y));
    // Only where the moved boxes were and now are is painted again.
    auto *canvas = static_cast<PrnFormCanvas *>(picForm);
    QRegion dirty;
    // Each moved box adds both its old and its new pixels to the dirty region, so trails are
    // cleared without repainting the whole canvas.
    for (int i = 0; i < PrnMojiCount; ++i)
        if (f.Moji[size_t(i)].SelFlg == -1) {
            dirty += canvas->objectPixels(i);
            SetAddXY(pic[size_t(i)].box, move.dx, move.dy);
            dirty += canvas->objectPixels(i);
        }
    for (int i = 0; i < PrnLineCount; ++i)
        if (f.Lines[size_t(i)].SelFlg == -1) {
            dirty += canvas->linePixels(i);
            SetAddXY(pline[size_t(i)].box, move.dx, move.dy);
            dirty += canvas->linePixels(i);
        }
    // The next step's offset is measured from this pointer position.
    st.BaseX = X;
    st.BaseY = Y;
    picForm->update(dirty);
}

void frmPrnForm::drop(float X, float Y)
{
    PrnFormData &f = form();
    // The drop commits the move: the records are recomputed from the moved boxes.
    f.SaveFlg = 0;
    const DragInput in = dragInput(X, Y);
    const DropMove move = DropStepMove(in);
    const bool currentWide = in.currentIsLine && IsWide(in.current);
    const float scale = z();
    // Lines and objects take separate offsets from DropStepMove. Every box is enabled again,
    // whether or not it moved.
    for (int i = 0; i < PrnLineCount; ++i) {
        clsMoveLine &box = pline[size_t(i)];
        box.Enabled = true;
        PrnLine &l = f.Lines[size_t(i)];
        if (l.SelFlg != -1)
            continue;
        SetAddXY(box.box, move.lines.dx, move.lines.dy);
        // DropGsetFlg decides one SetLineSize argument from whether the current item is a line,
        // whether it is wide, this line's box and the grid setting.
        SetLineSize(l, box.box, scale, 0, DropGsetFlg(in.currentIsLine, currentWide, box.box, GridPressed), GridPressed);
        box.SetChar(*this);
        // The current item gets its handles. Every other selected item keeps its selection mark.
        if (st.NowKind == 2 && i == st.NowLine)
            LineVisible(i, true);
        else
            box.SelectOn();
    }
    for (int i = 0; i < PrnMojiCount; ++i) {
        clsMovePic &box = pic[size_t(i)];
        box.Enabled = true;
        if (f.Moji[size_t(i)].SelFlg != -1)
            continue;
        SetAddXY(box.box, move.objects.dx, move.objects.dy);
        // SetMojiSize stores the moved box in the object record at the current zoom, and SetChar
        // then redraws the box from that record.
        SetMojiSize(f, i, box.box, scale);
        box.SetChar(*this);
        if (st.NowKind == 1 && i == st.NowMoji)
            PicVisible(i, true);
        else
            box.SelectOn();
    }
    // Both drag flags return to 0, so the next move starts nothing.
    st.MoveFlg = 0;
    st.DragOn = 0;
    picForm->update();
}

// Redraws every used box from its record. Offsets added during an unfinished drag are discarded.
void frmPrnForm::putBoxesBackToRecords()
{
    const PrnFormData &f = form();
    for (clsMovePic &box : pic)
        if (f.Moji[size_t(box.Index)].UseFlg != 0)
            box.SetChar(*this);
    for (clsMoveLine &box : pline)
        if (f.Lines[size_t(box.Index)].UseFlg != 0)
            box.SetChar(*this);
}

void frmPrnForm::PopupFormMenuAt(float X, float Y)
{
    // Canvas coordinates are divided by twipsPerPixel and rounded: at 15 per pixel, X 1500 becomes
    // pixel 100 before the mapping to the screen.
    const double tpp = twipsPerPixel();
    const QPoint global = picForm->mapToGlobal(QPoint(int(std::lround(X / tpp)), int(std::lround(Y / tpp))));
    if (PrnFormMituHooks::PopupFormMenu)
        PrnFormMituHooks::PopupFormMenu(global);
}

// ---- The handles ----------------------------------------------------------------------------

PrnBox &frmPrnForm::currentSizeBox()
{
    // SizeNo counts from 1, and 0 means no handle is held. Handles 10 and up belong to the current
    // line, so SizeNo 11 gives handle 10 and the line's box.
    const int handle = st.SizeNo - 1;
    if (handle >= 10)
        return pline[size_t(st.NowLine)].box;
    return pic[size_t(st.NowMoji)].box;
}

void frmPrnForm::PicSize_MouseDown(int Index, int, int, float, float)
{
    // SizePress decides whether the press starts a resize, and it is told whether the current
    // object is a table. Nothing else happens when it refuses.
    const bool currentIsTable = st.NowKind == 1 && IsPrnTable(form().Moji[size_t(st.NowMoji)]);
    if (!SizePress(st, Index, currentIsTable))
        return;
    // Only for an object do the handles stay up at the press.
    if (st.NowKind != 1)
        hideHandles();
}

void frmPrnForm::PicSize_MouseMove(int, int Button, int, float X, float Y)
{
    if (Button != MouseButtons::Left || st.SizeNo == 0)
        return;
    // Each resize step marks the form as changed.
    form().SaveFlg = 0;
    const int handle = st.SizeNo - 1;
    // On the first move of a resize, the handles give way to the selection mark of the box being
    // resized.
    if (st.SizeStartFlg == -1) {
        st.SizeStartFlg = 0;
        hideHandles();
        if (handle >= 10)
            pline[size_t(st.NowLine)].SelectOn();
        else
            pic[size_t(st.NowMoji)].SelectOn();
    }
    // SizeStep reshapes the box in place, applying the zoom, the grid and its pitch.
    SizeStep(st, currentSizeBox(), X, Y, GridPressed, z(), form().GridPitch);
    picForm->update();
}

void frmPrnForm::PicSize_MouseUp(int, int, int, float X, float Y)
{
    // Unless SizeStep has set SizeMoveFlg, the release only resets SizeStartFlg, and the records
    // stay as they were.
    if (st.SizeNo != 0 && st.SizeMoveFlg == -1) {
        PrnFormData &f = form();
        f.SaveFlg = 0;
        const int handle = st.SizeNo - 1;
        // The release is the resize's last step.
        SizeStep(st, currentSizeBox(), X, Y, GridPressed, z(), f.GridPitch);
        // SizeNo returns to 0, so later moves no longer resize.
        st.SizeMoveFlg = 0;
        st.SizeNo = 0;
        if (handle < 10) {
            clsMovePic &box = pic[size_t(st.NowMoji)];
            PicVisible(st.NowMoji, true);
            box.SelectOff();
            SetMojiSize(f, st.NowMoji, box.box, z());
            box.SetChar(*this);
        } else {
            clsMoveLine &box = pline[size_t(st.NowLine)];
            LineVisible(st.NowLine, true);
            box.SelectOff();
            // Handles 10 and 11 pass 1 to SetLineSize, and handles 12 and 13 pass 2.
            SetLineSize(f.Lines[size_t(st.NowLine)], box.box, z(), handle <= 11 ? 1 : 2, -1, GridPressed);
            box.SetChar(*this);
        }
        picForm->update();
    }
    // Reset on every release, so the next resize starts with its first-move step again.
    st.SizeStartFlg = 0;
}

// ---- The Delete key -------------------------------------------------------------------------

void frmPrnForm::Form_KeyUp(int KeyCode, int)
{
    // Only the designer's Delete code acts here.
    if (KeyCode != DeleteKeyCode)
        return;
    // In the toolbar's font, size and zoom boxes (which lie over the toolbar) Delete edits
    // their text.
    QWidget *focus = QApplication::focusWidget();
    // A box counts as being typed in when it has the keyboard or one of its children has it.
    const auto typingIn = [focus](const QWidget *box) { return box && (box == focus || box->isAncestorOf(focus)); };
    if (focus && (typingIn(tbPform) || typingIn(cboFont) || typingIn(cboSize) || typingIn(cboZoom)))
        return;
    // DeleteSelected changes the records and returns the indices it removed. Here only those boxes
    // are hidden and lose their marks.
    const DeletedItems deleted = DeleteSelected(form());
    for (int i : deleted.objects) {
        pic[size_t(i)].Visible = false;
        pic[size_t(i)].Bordered = false;
    }
    for (int i : deleted.lines) {
        pline[size_t(i)].Visible = false;
        pline[size_t(i)].Blue = false;
    }
    // The handles go because the current item may be among those removed.
    hideHandles();
    SetIcomMoji();
    picForm->update();
}

// ---- Routing --------------------------------------------------------------------------------

std::vector<frmPrnForm::PointerTarget> frmPrnForm::StackingOrder() const
{
    // Only visible boxes take part, so hidden ones are never hit.
    std::vector<std::pair<uint64_t, PointerTarget>> shown;
    for (const clsMovePic &box : pic)
        if (box.Visible)
            shown.push_back({box.ZOrder, PointerTarget{PointerTarget::Object, box.Index}});
    for (const clsMoveLine &box : pline)
        if (box.Visible)
            shown.push_back({box.ZOrder, PointerTarget{PointerTarget::Line, box.Index}});
    // Ascending ZOrder puts the front-most box last. On equal stamps, stable_sort keeps objects
    // before lines, so a line counts as in front.
    std::stable_sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<PointerTarget> order;
    order.reserve(shown.size());
    for (const auto &item : shown)
        order.push_back(item.second);
    return order;
}

frmPrnForm::PointerTarget frmPrnForm::PointerTargetAt(float X, float Y) const
{
    // Handles are tested before any box, so they win wherever they overlap one.
    for (const auto &[index, handle] : PicSize)
        if (contains(handle, X, Y))
            return PointerTarget{PointerTarget::Handle, index};
    const std::vector<PointerTarget> order = StackingOrder();
    // Boxes are tested from the front. Enabled is not checked here; RouteMouseEvent applies it.
    for (auto item = order.rbegin(); item != order.rend(); ++item) {
        const PrnBox &box = item->kind == PointerTarget::Object ? pic[size_t(item->index)].box : pline[size_t(item->index)].box;
        if (contains(box, X, Y))
            return *item;
    }
    return PointerTarget{};
}

namespace {

// Handles and the canvas always take the pointer. Boxes take it only when enabled.
bool takesPointer(const frmPrnForm &w, const frmPrnForm::PointerTarget &t)
{
    switch (t.kind) {
    case frmPrnForm::PointerTarget::Object: return w.pic[size_t(t.index)].Enabled;
    case frmPrnForm::PointerTarget::Line: return w.pline[size_t(t.index)].Enabled;
    default: return true;
    }
}

} // namespace

void frmPrnForm::RouteMouseEvent(QMouseEvent *event)
{
    // Every pointer event is accepted, so none reaches the canvas's parents, even when it is
    // ignored below.
    event->accept();
    // With no valid slot, or a form record whose FreeFlg is not 0, the canvas ignores the pointer.
    if (slot() < 1 || slot() > PrnFormSlots.count() || form().FreeFlg != 0)
        return;
    const double tpp = twipsPerPixel();
    // Pixels times twipsPerPixel gives the canvas coordinates that the records use.
    const float X = float(event->position().x() * tpp);
    const float Y = float(event->position().y() * tpp);
    const int shift = shiftCode(event->modifiers());
    const auto receiverAt = [&] {
        PointerTarget t = PointerTargetAt(X, Y);
        // A box that is not enabled lets the pointer through to the canvas.
        return takesPointer(*this, t) ? t : PointerTarget{};
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const int button = buttonCode(event->button());
        // A second button pressed during a press goes to the same receiver, with the same origin.
        if (m_grab.active) {
            deliverPress(m_grab.target, button, shift, X - m_grab.originX, Y - m_grab.originY);
            break;
        }
        const PointerTarget to = receiverAt();
        // The grab holds the receiver and its origin. Handles, objects and lines get coordinates
        // relative to their own top-left, and the canvas keeps origin 0.
        m_grab = PointerGrab{to, 0, 0, true};
        if (to.kind == PointerTarget::Handle) {
            m_grab.originX = PicSize[to.index].Left;
            m_grab.originY = PicSize[to.index].Top;
        } else if (to.kind == PointerTarget::Object) {
            m_grab.originX = pic[size_t(to.index)].box.Left;
            m_grab.originY = pic[size_t(to.index)].box.Top;
        } else if (to.kind == PointerTarget::Line) {
            m_grab.originX = pline[size_t(to.index)].box.Left;
            m_grab.originY = pline[size_t(to.index)].box.Top;
        }
        deliverPress(to, button, shift, X - m_grab.originX, Y - m_grab.originY);
        // A box that disabled itself during its own press hands the rest of it to the canvas.
        if (!takesPointer(*this, m_grab.target))
            m_grab = PointerGrab{PointerTarget{}, 0, 0, true};
        break;
    }
    case QEvent::MouseButtonDblClick: {
        // The second click of a double-click: the box under it edits its item; anywhere else
        // it is a press like any other.
        const PointerTarget to = m_grab.active ? m_grab.target : receiverAt();
        if (to.kind == PointerTarget::Object || to.kind == PointerTarget::Line) {
            m_grab = PointerGrab{to, 0, 0, true};
            if (to.kind == PointerTarget::Object) {
                m_grab.originX = pic[size_t(to.index)].box.Left;
                m_grab.originY = pic[size_t(to.index)].box.Top;
            } else {
                m_grab.originX = pline[size_t(to.index)].box.Left;
                m_grab.originY = pline[size_t(to.index)].box.Top;
            }
            deliverDoubleClick(to);
        } else {
            // Off the boxes, the double-click is turned into a plain press and routed again, so
            // the canvas clears the selection as on a first press.
            QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(), event->globalPosition(),
                              event->button(), event->buttons(), event->modifiers());
            RouteMouseEvent(&press);
        }
        break;
    }
    case QEvent::MouseMove: {
        const int buttons = buttonCode(event->buttons());
        // Mouse tracking brings moves with no button held. These only set the cursor shape.
        if (buttons == 0) {
            // No button held: the handle under the pointer shows which way it resizes.
            const PointerTarget t = PointerTargetAt(X, Y);
            if (t.kind == PointerTarget::Handle)
                picForm->setCursor(handleCursor(t.index));
            else
                picForm->unsetCursor();
            break;
        }
        // A held move goes to the grab's receiver. Without a grab, X and Y are used as they stand,
        // because the origin is then 0.
        const PointerTarget to = m_grab.active ? m_grab.target : receiverAt();
        deliverMove(to, buttons, shift, X - m_grab.originX, Y - m_grab.originY);
        break;
    }
    case QEvent::MouseButtonRelease: {
        const int button = buttonCode(event->button());
        const PointerTarget to = m_grab.active ? m_grab.target : receiverAt();
        // The origin is read before the grab may end.
        const float originX = m_grab.active ? m_grab.originX : 0;
        const float originY = m_grab.active ? m_grab.originY : 0;
        // The grab lasts until the last held button is released.
        if (event->buttons() == Qt::NoButton)
            m_grab = PointerGrab{};
        deliverRelease(to, button, shift, X - originX, Y - originY);
        break;
    }
    default:
        break;
    }
}

void frmPrnForm::deliverPress(const PointerTarget &to, int Button, int Shift, float X, float Y)
{
    switch (to.kind) {
    // Handles get the handle index from PicSize. Boxes get the owner window and their box-relative
    // point.
    case PointerTarget::Handle: PicSize_MouseDown(to.index, Button, Shift, X, Y); break;
    case PointerTarget::Object: pic[size_t(to.index)].MovePic_MouseDown(*this, Button, Shift, X, Y); break;
    case PointerTarget::Line: pline[size_t(to.index)].MoveLine_MouseDown(*this, Button, Shift, X, Y); break;
    case PointerTarget::Canvas: PicForm_MouseDown(Button, Shift, X, Y); break;
    }
    picForm->update();
}

// Moves do not repaint everything: dragStep repaints only its dirty region, and a resize step
// repaints the canvas itself.
void frmPrnForm::deliverMove(const PointerTarget &to, int Button, int Shift, float X, float Y)
{
    switch (to.kind) {
    case PointerTarget::Handle: PicSize_MouseMove(to.index, Button, Shift, X, Y); break;
    case PointerTarget::Object: pic[size_t(to.index)].MovePic_MouseMove(*this, Button, Shift, X, Y); break;
    case PointerTarget::Line: pline[size_t(to.index)].MoveLine_MouseMove(*this, Button, Shift, X, Y); break;
    case PointerTarget::Canvas: PicForm_MouseMove(Button, Shift, X, Y); break;
    }
}

void frmPrnForm::deliverRelease(const PointerTarget &to, int Button, int Shift, float X, float Y)
{
    switch (to.kind) {
    case PointerTarget::Handle: PicSize_MouseUp(to.index, Button, Shift, X, Y); break;
    case PointerTarget::Object: pic[size_t(to.index)].MovePic_MouseUp(*this, Button, Shift, X, Y); break;
    case PointerTarget::Line: pline[size_t(to.index)].MoveLine_MouseUp(*this, Button, Shift, X, Y); break;
    case PointerTarget::Canvas: PicForm_MouseUp(Button, Shift, X, Y); break;
    }
    picForm->update();
}

void frmPrnForm::deliverDoubleClick(const PointerTarget &to)
{
    if (to.kind == PointerTarget::Object)
        ObjectDblClick(to.index);
    else if (to.kind == PointerTarget::Line)
        LineDblClick(to.index);
}

bool frmPrnForm::RouteToolTip(QHelpEvent *event)
{
    const double tpp = twipsPerPixel();
    // The tooltip position is converted to canvas coordinates the same way as the pointer, so
    // tooltips follow the same hit-testing.
    const PointerTarget t = PointerTargetAt(float(event->pos().x() * tpp), float(event->pos().y() * tpp));
    if (t.kind == PointerTarget::Object)
        QToolTip::showText(event->globalPos(), ObjectToolTip, picForm);
    else if (t.kind == PointerTarget::Line)
        QToolTip::showText(event->globalPos(), LineToolTip, picForm);
    else
        QToolTip::hideText();
    // The tooltip event is always consumed, including when hideText was called.
    return true;
}

void frmPrnForm::installMouseEditing()
{
    // Installed on the application, so key releases in the toolbar's boxes are seen as well as
    // those on the canvas.
    qApp->installEventFilter(new KeyPreview(this));
    picForm->installEventFilter(new CanvasToolTips(this));
    // Needed so the canvas gets moves with no button held, which set the handle cursors.
    picForm->setMouseTracking(true);
    // A click on the canvas takes the keyboard from the toolbar's boxes, so that Delete
    // afterwards removes the selection.
    picForm->setFocusPolicy(Qt::ClickFocus);
}
