#pragma once
// The rules of the estimate window's toolbar and command enabling, apart from the widgets:
// which command a toolbar click runs, which enabling calls a loaded or unloaded child makes,
// what the edit commands' enabled states are, and the texts of the status panels.
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The commands of the estimate window's menus and toolbar; each runs through one dispatch.
enum class MituCommand {
    FileNewMitu, FileNewPForm, FileOpen, FileOpenPrn, FileOpenRook, FileSave, FileSaveAs, FileAll,
    EditOut, FileClose, FilePrintPreview, FilePrint, FilePrintExit, FileMRU, FileExit,
    EditCut, EditCopy, EditPaste, EditClear, EditInsert, EditDelete, EditIn, EditBuzaiFind,
    EditBuzaiFindNothing, EditPro, EditBuzai,
    CompGoukei, CompNebiki, CompSyokeihi, CompSyouhizei, CompKakari, CompSyukei, EditMarume, EditMore,
    ViewToolBar, ViewStatusBar, ViewBuzaiAuto, ViewBuzaiOn, ViewBuzaiOff, ViewBuzaiSyou, ViewBuzaiDai,
    SetKankyou, SetTani, SetTankaExc, CompCalc,
    FormItem,   // any item of the format menu (the active designer's)
    WinCascade, WinTileHorizontal, WinTileVertical, WinArrangeIcons,
    HelpAbout,
    ToggleSysCol,   // Shift+Ctrl+Alt on the toolbar's Open: the internal columns at the next build
};

// While the hourglass shows, only 印刷処理中止 (F4) is taken: a command that ran then could
// close databases under the long command that lets events through.
bool CommandAllowedWhileBusy(MituCommand command);

// The commands that write at the estimate's cursor or on the rows chosen in its grid: when the
// sheet's rows, read again before the command, no longer hold the cursor's row, such a command
// would work elsewhere than the user pointed, so it ends without doing anything. The others (the
// file and window commands, 再計算, 科目集計) go on over the rows as read.
bool WorksAtTheCursor(MituCommand command);

// The estimate variant of a toolbar click applies when nothing is open or an estimate window is
// the active child; otherwise (a print form is active) the print-form variant.
bool EstimateVariant(int mituCount, int prnFormCount, bool activeIsEstimate);

// The command of a toolbar click by the button's key and the Shift state of the click
// (1 Shift, 2 Ctrl, 4 Alt, summed); nothing for a combination that runs none.
std::optional<MituCommand> ToolbarCommand(QStringView key, int tbShift, bool estimateVariant);

// What SetCommandloc turns off after a child window was loaded or unloaded.
struct CommandLocCalls {
    bool mituOff = false;          // SetCommandMitu(false)
    bool mituAndPFormOff = false;  // SetCommandMituAndPForm(false)
    bool allOff = false;           // SetCommandALL(false)
};
CommandLocCalls SetCommandlocCalls(int mituCount, int prnFormCount);

// What SetCommandALL reads of the window.
struct CommandAllInputs {
    bool onFlg = false;
    bool activeIsEstimate = false;          // the active child is an estimate window
    int mituMarquee = 0;                    // its grid's marquee style
    int mituSelectedRows = 0;               // its grid's selected rows
    bool mituEditorHasSelection = false;    // its grid's cell editor has selected text
    int paneMarquee = 0;                    // the material pane grid's marquee style
    bool paneEditorHasSelection = false;
    bool focusedControlHasSelection = false;   // the focused control of the active child
    QString clipboardText;
    int mituCount = 0;
    bool paneNormalBackground = true;       // no search result shown in the pane
};
// The enabled states SetCommandALL writes.
struct CommandAllStates {
    bool cc = false;        // 切り取り, ｺﾋﾟｰ, ｸﾘｱ
    bool rw = false;        // 行挿入, 行削除
    bool pa = false;        // 貼り付け
    bool in = false;        // 受渡しﾃﾞｰﾀ読込み
    bool pro = false;       // ﾌﾟﾛﾊﾟﾃｨｰ
    bool buzai = false;     // 部材ﾏｽﾀへ登録
    bool editMenu = false;  // the whole 編集 menu
};
CommandAllStates SetCommandALLStates(const CommandAllInputs &in);

// The clipboard holds whole rows when its text has a carriage return, a cell text when it is
// not empty and has none.
bool ClipboardHoldsRows(const QString &text);
bool ClipboardHoldsCellText(const QString &text);

// Status panel 1 at rest: "部材マスタ  " + the master's file name + " （" + the name of the price
// set in use + "）".
QString MituPanelText(const QString &buzaiPath, const std::array<QString, 11> &tankaSet);
// A panel shows a backslash as the yen sign, as the Japanese screen font drew it; the text kept
// for the panel keeps the backslash.
QString PanelShownText(const QString &text);
