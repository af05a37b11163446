/*
 * Holds the rules behind the estimate window's toolbar and command states as functions of plain
 * inputs. They take counts, flags and texts read from the window and return a command, the calls
 * to make, or enabled states, so the widgets only read inputs and apply results. Toolbar keys New
 * and Open depend on the held keys and the active child's kind; the other buttons come from one
 * fixed table.
 */
#include "estimate/window/MituCommandRules.h"

#include "core/shared/MdlGenral.h"
#include "platform/VbRuntime.h"

#include <QHash>

bool CommandAllowedWhileBusy(MituCommand command)
{
    return command == MituCommand::FilePrintExit;
}

bool WorksAtTheCursor(MituCommand command)
{
    using C = MituCommand;
    switch (command) {
    case C::EditCut: case C::EditCopy: case C::EditPaste: case C::EditClear: case C::EditInsert:
    case C::EditDelete: case C::EditIn: case C::EditPro: case C::EditBuzai: case C::EditMarume:
    case C::CompGoukei: case C::CompNebiki: case C::CompSyokeihi: case C::CompSyouhizei: case C::CompKakari:
        return true;
    default:
        return false;
    }
}

bool EstimateVariant(int mituCount, int prnFormCount, bool activeIsEstimate)
{
    // Example: with no children open the result is true whatever the flag; with one print form
    // open and active it is false.
    return mituCount + prnFormCount == 0 || activeIsEstimate;
}

namespace {
// The buttons whose command is the same whatever keys are held.
const QHash<QString, MituCommand> &plainButtons()
{
    static const QHash<QString, MituCommand> commands = {
        {QStringLiteral("Save"), MituCommand::FileSave},
        {QStringLiteral("Goukei"), MituCommand::CompGoukei},
        {QStringLiteral("Nebiki"), MituCommand::CompNebiki},
        {QStringLiteral("Syouhizei"), MituCommand::CompSyouhizei},
        {QStringLiteral("Syokeihi"), MituCommand::CompSyokeihi},
        {QStringLiteral("Kakari"), MituCommand::CompKakari},
        {QStringLiteral("Comp"), MituCommand::CompSyukei},
        {QStringLiteral("Insert"), MituCommand::EditInsert},
        {QStringLiteral("Delete"), MituCommand::EditDelete},
        {QStringLiteral("Cut"), MituCommand::EditCut},
        {QStringLiteral("Copy"), MituCommand::EditCopy},
        {QStringLiteral("Clear"), MituCommand::EditClear},
        {QStringLiteral("Paste"), MituCommand::EditPaste},
        {QStringLiteral("Kankyo"), MituCommand::SetKankyou},
        {QStringLiteral("Tani"), MituCommand::SetTani},
        {QStringLiteral("Print"), MituCommand::FilePrint},
        {QStringLiteral("Preview"), MituCommand::FilePrintPreview},
        {QStringLiteral("Den"), MituCommand::CompCalc},
    };
    return commands;
}

constexpr int ShiftKey = 1;
constexpr int CtrlKey = 2;
constexpr int AllKeys = 7;
}

std::optional<MituCommand> ToolbarCommand(QStringView key, int tbShift, bool estimateVariant)
{
    if (key == u"New") {
        // Shift picks the other kind of new document.
        if (tbShift != 0 && tbShift != ShiftKey)
            return std::nullopt;
        // Shift flips the variant: with estimateVariant true, a Shift click gives FileNewPForm and
        // a plain click FileNewMitu.
        const bool estimate = estimateVariant != (tbShift == ShiftKey);
        return estimate ? MituCommand::FileNewMitu : MituCommand::FileNewPForm;
    }
    if (key == u"Open") {
        switch (tbShift) {
        case 0:
        case ShiftKey: {
            const bool estimate = estimateVariant != (tbShift == ShiftKey);
            return estimate ? MituCommand::FileOpen : MituCommand::FileOpenPrn;
        }
        case CtrlKey:
            return MituCommand::FileOpenRook;
        case AllKeys:
            return MituCommand::ToggleSysCol;
        default:
            return std::nullopt;
        }
    }
    // An unknown key runs nothing.
    const auto found = plainButtons().constFind(key.toString());
    if (found == plainButtons().constEnd())
        return std::nullopt;
    return *found;
}

CommandLocCalls SetCommandlocCalls(int mituCount, int prnFormCount)
{
    CommandLocCalls calls;
    // The calls cascade. With estimates open none is made. With only print forms open, the
    // estimate commands go off. With neither open, all three go off.
    if (mituCount != 0)
        return calls;
    calls.mituOff = true;
    if (prnFormCount != 0)
        return calls;
    calls.mituAndPFormOff = true;
    calls.allOff = true;
    return calls;
}

bool ClipboardHoldsRows(const QString &text)
{
    return text.contains(QLatin1Char('\r'));
}

bool ClipboardHoldsCellText(const QString &text)
{
    return !text.isEmpty() && !ClipboardHoldsRows(text);
}

CommandAllStates SetCommandALLStates(const CommandAllInputs &in)
{
    CommandAllStates s;
    const bool holdsRows = ClipboardHoldsRows(in.clipboardText);
    const bool holdsCell = ClipboardHoldsCellText(in.clipboardText);
    // The estimate grid counts as marked whenever its marquee style is non-zero, the pane grid
    // only when its style is exactly 6.
    const bool mituMarked = in.activeIsEstimate && in.mituMarquee != 0;
    const bool paneMarked = in.paneMarquee == 6;
    bool rowsSelected = false;
    if (mituMarked) {
        s.cc = in.onFlg;
        s.in = in.onFlg;
        if (in.onFlg) {
            // With rows selected, cut/copy/clear and row insert/delete are on, and paste needs
            // rows on the clipboard. Without rows, rw stays off, and a cell text or a selection in
            // the editor turns on paste or cut/copy.
            rowsSelected = in.mituSelectedRows > 0;
            if (rowsSelected) {
                s.cc = true;
                if (holdsRows)
                    s.pa = true;
            } else {
                s.cc = false;
            }
            s.rw = s.cc;
            if (!rowsSelected) {
                if (holdsCell)
                    s.pa = true;
                if (in.mituEditorHasSelection)
                    s.cc = true;
            }
        }
    }
    if (paneMarked) {
        // The pane grid's focus overrides what the estimate grid gave.
        s.cc = in.onFlg;
        if (in.onFlg) {
            s.cc = in.paneEditorHasSelection;
            if (holdsCell)
                s.pa = true;
            s.rw = false;
        }
    } else if (!mituMarked) {
        s.cc = in.onFlg;
        if (in.onFlg) {
            s.cc = in.focusedControlHasSelection;
            s.rw = false;
            if (holdsCell)
                s.pa = true;
        }
    }
    // Receiving hand-over data needs the estimate grid's marquee at exactly 6, not merely
    // non-zero.
    if (!(in.activeIsEstimate && in.mituMarquee == 6))
        s.in = false;
    // Properties and material registration need rows chosen in the estimate grid while the pane is
    // not marked; registration also needs the pane to show no search result.
    if (in.activeIsEstimate && in.onFlg && in.mituCount != 0 && mituMarked && rowsSelected && !paneMarked) {
        s.pro = true;
        s.buzai = in.paneNormalBackground;
    }
    s.editMenu = in.onFlg;
    return s;
}

QString MituPanelText(const QString &buzaiPath, const std::array<QString, 11> &tankaSet)
{
    // tankaSet[0] holds the index of the set in use, whose name sits one entry later: a "0" picks
    // tankaSet[1], and an index outside 1..10 leaves the name empty.
    const int index = int(Val(tankaSet[0])) + 1;
    const QString name = index >= 1 && index < int(tankaSet.size()) ? tankaSet[size_t(index)] : QString();
    return QStringLiteral("部材マスタ  ") + GetFileName(buzaiPath) + QStringLiteral(" （") + name
        + QStringLiteral("）");
}

QString PanelShownText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\\'), QChar(0x00A5));
    return shown;
}
