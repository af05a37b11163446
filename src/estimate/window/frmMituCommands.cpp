// The enabling of the estimate window's commands by what is open, active, focused, selected
// and on the clipboard.
#include "estimate/window/frmMitu.h"

#include "estimate/documents/mdlMitu.h"
#include "estimate/window/frmDoc.h"
#include "masters/window/clsBuzai.h"
#include "platform/DbGrid.h"
#include "printform/mdlPrnForm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {
// The selected text of a focused text box or editable combo box.
bool hasSelectedText(QWidget *widget)
{
    // A plain text box answers for itself, and a combo box only when it is editable and so has a
    // line edit; any other widget, and a null one, counts as having no selection.
    if (auto *box = qobject_cast<QLineEdit *>(widget))
        return box->hasSelectedText();
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit())
        return combo->lineEdit()->hasSelectedText();
    return false;
}
}

// The toolbar button is optional (null skips it) and its "mixed" property is always the opposite
// of its enabled state; each named menu entry then follows the same flag through enableCommand.
void frmMitu::setCommandPair(const char *button, std::initializer_list<const char *> items, bool on)
{
    if (button) {
        // A button missing from a row cut short is skipped.
        if (QAction *b = toolButton(QString::fromLatin1(button))) {
            b->setProperty("mixed", !on);
            b->setEnabled(on);
        }
    }
    for (const char *name : items)
        enableCommand(QString::fromLatin1(name), on);
}

// A name that finds no menu and no item changes nothing.
void frmMitu::enableCommand(const QString &name, bool on)
{
    // Qt passes a widget's enabling on to the child menus not switched off themselves, and a
    // menu's own item follows its widget: a menu switched through its item would come back
    // on with the window or the menu above it.
    if (QMenu *menu = menuBar()->findChild<QMenu *>(name))
        menu->setEnabled(on);
    else if (QAction *item = menuItem(name))
        item->setEnabled(on);
}

void frmMitu::SetCommandloc()
{
    // SetCommandlocCalls decides from the counts of open estimates and print forms which groups go
    // off. This method only switches groups off and never back on.
    const CommandLocCalls calls = SetCommandlocCalls(GetMituCount(), GetPrnFormCount());
    if (calls.mituOff)
        SetCommandMitu(0);
    if (calls.mituAndPFormOff)
        SetCommandMituAndPForm(0);
    if (calls.allOff)
        SetCommandALL(0);
}

void frmMitu::SetCommandMitu(int16_t OnFlg)
{
    // The Comp button and then the whole summary group follow the same flag.
    setCommandPair("Comp", {}, OnFlg != 0);
    SetCommandSyukei(OnFlg);
}

void frmMitu::SetCommandSyukei(int16_t OnFlg)
{
    // Any nonzero flag means on, so both -1 and 1 enable.
    const bool on = OnFlg != 0;
    for (const char *button : {"Goukei", "Nebiki", "Syokeihi", "Syouhizei", "Kakari"})
        setCommandPair(button, {}, on);
    // The mnuComp menu has no button of its own.
    setCommandPair(nullptr, {"mnuComp"}, on);
}

void frmMitu::SetCommandPForm(int16_t OnFlg)
{
    // The print form commands are the single mnuForm menu.
    setCommandPair(nullptr, {"mnuForm"}, OnFlg != 0);
}

void frmMitu::SetCommandMituAndPForm(int16_t OnFlg)
{
    const bool on = OnFlg != 0;
    // Save, Preview and Print have buttons; the menu entries below are switched without a button.
    for (const char *button : {"Save", "Preview", "Print"})
        setCommandPair(button, {}, on);
    setCommandPair(nullptr,
                   {"mnuWin", "mnuFileClose", "mnuFileSave", "mnuFileSaveAs", "mnuFileAll", "mnuFilePrintPreview",
                    "mnuFilePrint", "mnuEditOut"},
                   on);
}

void frmMitu::SetCommandALL(int16_t OnFlg)
{
    // The window's state is only read here; SetCommandALLStates makes every decision from these
    // inputs, and the rest of the method applies its answers.
    CommandAllInputs in;
    in.onFlg = OnFlg != 0;
    in.mituCount = GetMituCount();
    if (const QClipboard *clipboard = QGuiApplication::clipboard())
        in.clipboardText = clipboard->text();
    if (frmDoc *doc = activeDoc()) {
        in.activeIsEstimate = true;
        DbGrid *grid = doc->tdbgrdMitu;
        in.mituMarquee = grid->marqueeStyle();
        in.mituSelectedRows = grid->selectedCount();
        in.mituEditorHasSelection = grid->editActive() && grid->selLength() > 0;
        QWidget *focus = QApplication::focusWidget();
        // A focused control counts only when it lies inside the active estimate's window.
        in.focusedControlHasSelection = focus && doc->isAncestorOf(focus) && hasSelectedText(focus);
    } else if (QWidget *focus = QApplication::focusWidget(); focus && mdiArea->isAncestorOf(focus)) {
        in.focusedControlHasSelection = hasSelectedText(focus);
    }
    in.paneMarquee = tdbgrdBuzai->marqueeStyle();
    in.paneEditorHasSelection = tdbgrdBuzai->editActive() && tdbgrdBuzai->selLength() > 0;
    // With no engine, the pane background counts as normal.
    in.paneNormalBackground = !(m_engine && m_engine->searchMode());
    const CommandAllStates s = SetCommandALLStates(in);
    // Cut, Copy and Clear share one state for both their buttons and their menu items.
    for (const char *button : {"Cut", "Copy", "Clear"})
        setCommandPair(button, {}, s.cc);
    setCommandPair(nullptr, {"mnuEditCut", "mnuEditCopy", "mnuEditClear"}, s.cc);
    setCommandPair("Insert", {"mnuEditInsert"}, s.rw);
    setCommandPair("Delete", {"mnuEditDelete"}, s.rw);
    setCommandPair(nullptr, {"mnuEditIn"}, s.in);
    setCommandPair(nullptr, {"mnuEditPro"}, s.pro);
    setCommandPair(nullptr, {"mnuEditBuzai"}, s.buzai);
    setCommandPair("Paste", {"mnuEditPaste"}, s.pa);
    // The Edit menu itself is switched last, through the menu widget when a menu of that name
    // exists.
    setCommandPair(nullptr, {"mnuEdit"}, s.editMenu);
}
