// The estimate window's edit commands: the clipboard and row commands, the row properties,
// registering rows in the material master, and the material search in the pane.
#include "estimate/window/frmMitu.h"

#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "estimate/calc/MituRowOps.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/window/frmDoc.h"
#include "estimate/window/frmProperti.h"
#include "masters/window/clsBuzai.h"
#include "platform/Clipboard.h"
#include "platform/DbGrid.h"
#include "platform/UiSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>

#include <functional>
#include <vector>

namespace {

constexpr int FloatingEditor = 6;
constexpr int NoMarquee = 5;
constexpr int CoverTab = 0;

// The position on the sheet of the grid's current row (0 when there is none).
int32_t currentPosition(const DbGrid &grid, int16_t sheet)
{
    const FieldValue position = grid.columnValue(QStringLiteral("Cnt%1").arg(sheet));
    return position.isNull() ? 0 : position.toInt();
}

// Where a clipboard text command reads and writes: the selected text of a cell editor or of a
// text control.
struct TextTarget {
    std::function<QString()> selected;
    std::function<void(const QString &)> replace;
};

TextTarget gridTarget(DbGrid *grid)
{
    return {[grid] { return grid->selText(); }, [grid](const QString &text) { grid->setSelText(text); }};
}

// The focused text box, combo box or text area; none for any other control (a button, the
// tab strip), which has no text to select.
std::optional<TextTarget> controlTarget(QWidget *focus)
{
    QLineEdit *line = qobject_cast<QLineEdit *>(focus);
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        line = combo->lineEdit();
    if (line)
        return TextTarget{[line] { return line->selectedText(); }, [line](const QString &text) { line->insert(text); }};
    if (auto *area = qobject_cast<QPlainTextEdit *>(focus))
        return TextTarget{[area] { return area->textCursor().selectedText(); },
                          [area](const QString &text) { area->insertPlainText(text); }};
    if (auto *area = qobject_cast<QTextEdit *>(focus))
        return TextTarget{[area] { return area->textCursor().selectedText(); },
                          [area](const QString &text) { area->insertPlainText(text); }};
    return std::nullopt;
}

// Lets the window's enabled edit commands have their shortcuts before a text box of the window
// claims the same keys (a text box would cut on Shift+Del where ｸﾘｱ leaves the clipboard).
class EditShortcutKeeper : public QObject {
public:
    explicit EditShortcutKeeper(frmMitu *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box || box->window() != m_window)
            return false;
        const QKeySequence keys(static_cast<QKeyEvent *>(event)->keyCombination());
        for (const char *name : {"mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuEditClear"}) {
            const QAction *item = m_window->menuItem(QString::fromLatin1(name));
            if (item && item->isEnabled() && item->shortcut() == keys)
                return true;
        }
        return false;
    }

private:
    frmMitu *m_window;
};

void runOnText(const TextTarget &target, MituCommand command)
{
    using C = MituCommand;
    switch (command) {
    case C::EditCopy: ClipboardSetText(target.selected()); break;
    case C::EditCut:
        ClipboardSetText(target.selected());
        target.replace(QString());
        break;
    case C::EditClear: target.replace(QString()); break;
    case C::EditPaste: target.replace(ClipboardGetText()); break;
    default: break;
    }
}

} // namespace

void frmMitu::keepEditShortcuts()
{
    qApp->installEventFilter(new EditShortcutKeeper(this));
}

void frmMitu::runEditCommand(MituCommand command)
{
    using C = MituCommand;
    switch (command) {
    case C::EditCut:
    case C::EditCopy:
    case C::EditPaste:
    case C::EditClear:
    case C::EditInsert:
    case C::EditDelete: runClipboardCommand(command); break;
    case C::EditPro: mnuEditPro_Click(); break;
    case C::EditBuzai: mnuEditBuzai_Click(); break;
    case C::EditBuzaiFind: mnuEditBuzaiFind_Click(); break;
    case C::EditBuzaiFindNothing: mnuEditBuzaiFindNothing_Click(); break;
    default: break;
    }
}

// ---- Clipboard and row commands -------------------------------------------------------------------

void frmMitu::runClipboardCommand(MituCommand command)
{
    using C = MituCommand;
    unMituSetIcon();
    SetBusyPointer(true);
    ErrorFlow flow;
    flow.step([&] {
        // 行挿入 is enabled exactly while whole rows of the active estimate are selected.
        const QAction *insert = menuItem(QStringLiteral("mnuEditInsert"));
        frmDoc *doc = activeDoc();
        if (doc && insert && insert->isEnabled())
            runRowCommand(doc, command);
        else if (command != C::EditInsert && command != C::EditDelete)
            runTextCommand(command);
    }) && flow.step([&] { SetCommandALL(-1); });
    MituSetIcon();
    SetBusyPointer(false);
}

void frmMitu::runRowCommand(frmDoc *doc, MituCommand command)
{
    using C = MituCommand;
    const int16_t slot = doc->slot();
    const int16_t sheet = MituSlots(slot).SheetNo;
    DbGrid *grid = doc->tdbgrdMitu;
    // Read from the sheet, not from what the grid shows: a grid left blank by a refused read
    // would give rows without positions, and the command would do nothing and say nothing.
    const std::vector<int32_t> positions = SelectedRowPositions(slot, sheet, grid->selectedBookmarks());
    if (command == C::EditCopy || command == C::EditCut) {
        doc->SaveGridPos();
        const MituCopyResult copied = EditCopyMitu(slot, command == C::EditCut ? 2 : 1, positions);
        if (command == C::EditCut && copied.taken) {
            finishRowOperation(doc, copied.cut);
            return;
        }
        ErrorFlow flow;
        flow.step([&] {
            if (copied.recalculate)
                CompMitu(slot, false);
        }) && flow.step([&] { SetCommandALL(-1); });
        return;
    }
    doc->SaveGridPos();
    MituRowOpResult result;
    switch (command) {
    case C::EditDelete: result = EditDeleteMitu(slot, positions); break;
    case C::EditClear: result = EditClearMitu(slot, positions); break;
    case C::EditInsert:
        result = EditInsertMitu(slot, MituInsertMode::Blank, positions, currentPosition(*grid, sheet), QString());
        break;
    case C::EditPaste:
        result = EditInsertMitu(slot, MituInsertMode::Clipboard, positions, currentPosition(*grid, sheet),
                                ClipboardGetText());
        break;
    default: return;
    }
    finishRowOperation(doc, result);
}

void frmMitu::finishRowOperation(frmDoc *doc, const MituRowOpResult &result)
{
    const int16_t slot = doc->slot();
    ErrorFlow flow;
    // Every selected row has been dealt with; the grid shows the sheet's rows as they are now.
    flow.step([&] { doc->ClearGridSelection(); })
        && flow.step([&] { SetCommandALL(-1); })
        && flow.step([&] {
               if (result.committed)
                   doc->BindShownSheet();
           })
        && flow.step([&] { doc->tdbgrdMitu->setMarqueeStyle(FloatingEditor); })
        && flow.step([&] {
               if (result.committed && result.recalculate)
                   CompMitu(slot, false);
           });
    doc->LoadGridPos();
}

void frmMitu::runTextCommand(MituCommand command)
{
    using C = MituCommand;
    if (command == C::EditCopy || command == C::EditCut)
        ClipboardClear();
    frmDoc *doc = activeDoc();
    if (doc && doc->tdbgrdMitu->marqueeStyle() == FloatingEditor) {
        // The grid's cell takes a pasted text only while a sheet is shown.
        if (command == C::EditPaste && doc->sstMitu->currentIndex() == CoverTab)
            return;
        runOnText(gridTarget(doc->tdbgrdMitu), command);
        if (command == C::EditPaste)
            doc->tdbgrdMitu->setMarqueeStyle(FloatingEditor);
        return;
    }
    if (tdbgrdBuzai->marqueeStyle() == FloatingEditor) {
        tdbgrdBuzai->setFocus();
        runOnText(gridTarget(tdbgrdBuzai), command);
        return;
    }
    QMdiSubWindow *child = currentChild();
    QWidget *focus = QApplication::focusWidget();
    if (!child || !focus || !child->isAncestorOf(focus) || qobject_cast<QTabBar *>(focus))
        return;
    if (const std::optional<TextTarget> target = controlTarget(focus))
        runOnText(*target, command);
}

// ---- Properties, registering, search ----------------------------------------------------------------

void frmMitu::mnuEditPro_Click()
{
    frmDoc *doc = activeDoc();
    if (!doc)
        return;
    doc->tdbgrdMitu->setMarqueeStyle(NoMarquee);
    {
        frmProperti dialog(doc, this);
        if (!dialog.closedOnOpening())
            dialog.exec();
    }
    doc->tdbgrdMitu->setMarqueeStyle(FloatingEditor);
    SetFocusMitu();
}

void frmMitu::mnuEditBuzai_Click()
{
    unMituSetIcon();
    SetBusyPointer(true);
    ErrorFlow flow;
    flow.step([&] {
        if (m_engine)
            m_engine->EditBuzai();
    }) && flow.step([&] {
        if (frmDoc *doc = activeDoc())
            doc->tdbgrdMitu->setMarqueeStyle(FloatingEditor);
    });
    MituSetIcon();
    SetBusyPointer(false);
}

void frmMitu::BuzaiFindStart()
{
    if (m_engine)
        m_engine->Find();
}

void frmMitu::mnuEditBuzaiFind_Click()
{
    FormParam = QStringLiteral("見積");
    ShowFrmBuzaiFind();
    if (FormParam == QStringLiteral("OK")) {
        DoEvents();
        // While the found rows are shown only 検索解除 leads back to the levels.
        for (int level = 1; level <= 4; ++level)
            if (QAction *button = levelButton(level))
                button->setEnabled(false);
        tbBuzai->setEnabled(false);
        menuItem(QStringLiteral("mnuEditBuzaiFindNothing"))->setEnabled(true);
        menuItem(QStringLiteral("mnuEditBuzaiFind"))->setEnabled(false);
    }
    FormParam = QStringLiteral("見積");
}

void frmMitu::mnuEditBuzaiFindNothing_Click()
{
    for (int level = 1; level <= 4; ++level)
        if (QAction *button = levelButton(level))
            button->setEnabled(true);
    tbBuzai->setEnabled(true);
    ErrorFlow flow;
    flow.step([&] {
        if (m_engine)
            m_engine->FindNothing();
    });
    menuItem(QStringLiteral("mnuEditBuzaiFindNothing"))->setEnabled(false);
    menuItem(QStringLiteral("mnuEditBuzaiFind"))->setEnabled(true);
}
