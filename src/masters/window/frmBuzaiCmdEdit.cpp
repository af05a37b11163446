// The material window's clipboard and row commands. With rows selected (行挿入 enabled) a
// command works on the rows through the engine; otherwise on the text selected in the cell
// being edited.
#include "masters/window/frmBuzai.h"

#include "masters/window/clsBuzai.h"
#include "platform/Clipboard.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

#include <QAction>

namespace {

const QString FolderDeleteQuestion = QStringLiteral("この科目以下の科目データ、または部材データは削除されます。")
    + QChar(u'\r') + QStringLiteral("よろしいですか？");

// The busy state of an edit command: no hammer cursor or click sound on the toolbars and the
// hourglass while it runs; at its end the normal pointer, the hammer back and the edit commands
// recomputed.
class BusyState {
public:
    explicit BusyState(frmBuzai &window) : m_window(window)
    {
        m_window.unSetIcon();
        SetBusyPointer(true);
    }
    ~BusyState()
    {
        SetBusyPointer(false);
        m_window.SetIcon();
        m_window.SetEditIcon(-1);
    }
    BusyState(const BusyState &) = delete;
    BusyState &operator=(const BusyState &) = delete;

private:
    frmBuzai &m_window;
};

// Folder rows take everything below them when they go: asked first. The 部材 level (its level
// button pressed) asks nothing.
bool confirmDeletion(const frmBuzai &window, const QString &title)
{
    if (window.levelButton(4)->isChecked())
        return true;
    return MsgBox(FolderDeleteQuestion, Vb::Exclamation | Vb::OKCancel, title) == Vb::OK;
}

void runRowForm(frmBuzai &window, clsBuzai &engine, BuzaiCommand command)
{
    switch (command) {
    case BuzaiCommand::EditCut:
        if (confirmDeletion(window, QStringLiteral("行切り取り")))
            engine.EditCopy(2, 0);
        break;
    case BuzaiCommand::EditCopy:
        engine.EditCopy(1, 0);
        break;
    case BuzaiCommand::EditPaste:
        engine.EditInsert(2);
        break;
    case BuzaiCommand::EditClear:
        engine.EditClear();
        window.tdbgrdBuzai->setEditActive(true);
        break;
    case BuzaiCommand::EditInsert:
        engine.EditInsert(1);
        break;
    case BuzaiCommand::EditCut2:
        if (confirmDeletion(window, QStringLiteral("階層切り取り")))
            engine.EditCopy(2, -1);
        break;
    case BuzaiCommand::EditCopy2:
        engine.EditCopy(1, -1);
        break;
    default:
        break;
    }
}

void runCellTextForm(DbGrid &grid, BuzaiCommand command)
{
    switch (command) {
    case BuzaiCommand::EditCut:
        // The text leaves the cell only once the clipboard holds it.
        if (ClipboardPutText(grid.selText()))
            grid.setSelText(QString());
        break;
    case BuzaiCommand::EditCopy:
        ClipboardPutText(grid.selText());
        break;
    case BuzaiCommand::EditPaste:
        grid.setSelText(ClipboardGetText());
        break;
    case BuzaiCommand::EditClear:
        grid.setSelText(QString());
        break;
    default:
        // Inserting rows and the level commands have no cell-text form.
        break;
    }
}

} // namespace

void frmBuzai::RunEditCommand(BuzaiCommand command)
{
    clsBuzai *rows = engine();
    if (!rows)
        return;
    if (command == BuzaiCommand::EditDelete) {
        if (!confirmDeletion(*this, QStringLiteral("行削除")))
            return;
        BusyState busy(*this);
        rows->EditDelete();
        return;
    }
    BusyState busy(*this);
    if (command == BuzaiCommand::EditInsert || mnuEditInsert->isEnabled())
        runRowForm(*this, *rows, command);
    else
        runCellTextForm(*tdbgrdBuzai, command);
}
