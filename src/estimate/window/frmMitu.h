#pragma once
// The estimate window: the multiple-document parent of the open estimates and print forms,
// with the menus, the main toolbar tbMitu, the material pane picBuzai (its own grid engine over
// the material master, of which this window is the pane host) and the status bar sbMitu.
#include "estimate/window/MituCommandRules.h"
#include "masters/window/BuzaiHostWindow.h"
#include "platform/CommonDialog.h"
#include "printing/window/PrintCaller.h"

#include <QHash>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class CtrTani;
class DbGrid;
class ErrorFlow;
class QAction;
class QActionGroup;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class clsBuzai;
class frmDoc;
class Recordset;
class frmPrnForm;
struct MituRowOpResult;
enum class OpenKind;

class frmMitu : public QMainWindow, public BuzaiHostWindow {
    Q_OBJECT
public:
    // The open estimate window, or nullptr.
    static frmMitu *Loaded();
    // Loads the window (its load runs: a new estimate, or the CommandFile named); the loaded
    // one if it is open already.
    static frmMitu *Load();
    ~frmMitu() override;

    // ---- Public operations ---------------------------------------------------------------------
    // The hammer cursor and click sound on tbMitu and tbBuzai, or off (the busy bracket).
    void MituSetIcon();
    void unMituSetIcon();
    // The material master's name and the price set's name in status panel 1.
    void SetMituPanel();
    // The enabling family: -1 on, 0 off.
    void SetCommandloc();
    void SetCommandMitu(int16_t OnFlg);
    void SetCommandSyukei(int16_t OnFlg);
    void SetCommandPForm(int16_t OnFlg);
    void SetCommandMituAndPForm(int16_t OnFlg);
    void SetCommandALL(int16_t OnFlg);
    // One command by name, on or off: a whole menu (top or sub-menu) as a widget, so that
    // enabling what holds it (the window, the parent menu) leaves it as it was set; an item as
    // itself.
    void enableCommand(const QString &name, bool on);
    // The focus to the active estimate's grid, when an estimate showing a sheet is active.
    void SetFocusMitu();
    // Shows the window of a new or opened estimate and prepares it (the documents' hook).
    void ShowDocument(int16_t slot);
    // Shows the window of a new or opened print form under its caption (the print forms' hook).
    void ShowPrnForm(int16_t slot, const QString &caption);

    // ---- Saving and opening ------------------------------------------------------------------------
    // Saves the document of the slot under its name (backup 0) or writes its backup copy
    // (backup -1); kind is DocKind::Mitu. 0, or -1 when refused or not written.
    int16_t SaveMitu(int16_t slot, int16_t kind, int16_t backup);
    // Save As with the dialog: 0 saved, -1 not saved, -2 the user goes to fill in the addressee.
    int16_t SaveMituAs(int16_t slot, int16_t kind);
    // Saves every open estimate (Save As for the untitled ones), or writes their backup copies.
    void SaveAll(int16_t backup);
    // Opens entry index (1-4) of the recent list.
    void OpenRecentFile(int index);
    // The open dialog of a kind (OpenDialogKind) and the open of the chosen file.
    void OpenFileDialog(int16_t kind);
    // Opens a document by its full path; 0 or a negative OpenResult (its message shown).
    int16_t OpenMituFile(const QString &path);

    // ---- Hand-over files ------------------------------------------------------------------------------
    // 受渡しﾃﾞｰﾀ保存 of the active estimate's shown sheet: -1 when no file was chosen or
    // nothing could be written, else 0 (also when the user would not overwrite).
    int16_t SaveUkewatasi();
    // The open dialog of a hand-over file: -1 when cancelled (path as it was), else 0 with the
    // chosen full path.
    int16_t OpenUkewatasiDialog(QString &path);
    // 受渡しﾃﾞｰﾀ読込み: the file chosen is inserted at the current row of the shown sheet.
    void LoadUkewatasi();

    // ---- Editing commands ------------------------------------------------------------------------------
    // Runs the pane's material search with the conditions of the open search dialog (its OK).
    void BuzaiFindStart();

    // ---- Calculation commands --------------------------------------------------------------------------
    // 科目集計: the summary dialog, then the summary sheets built with the progress window.
    void mnuCompSyukei_Click();

    // Runs one command of the menus or the toolbar; index is the recent item's number.
    void Dispatch(MituCommand command, int index = 0);


    // The active child as an estimate window (nullptr when it is none).
    frmDoc *activeDoc() const;
    // The active child as a print-form window (nullptr when it is none).
    frmPrnForm *activePrnForm() const;
    // The active child window (nullptr when none is open).
    QMdiSubWindow *currentChild() const;
    clsBuzai *engine() const { return m_engine.get(); }

    // ---- Controls --------------------------------------------------------------------------------
    QMdiArea *mdiArea = nullptr;
    QToolBar *tbMitu = nullptr;
    QWidget *picBuzai = nullptr;
    QWidget *picMove = nullptr;
    QToolBar *tbBuzai = nullptr;
    DbGrid *tdbgrdBuzai = nullptr;
    CtrTani *CtrTaniBuzai = nullptr;
    QStatusBar *sbMitu = nullptr;
    CommonDialog dlgMitu;

    QMenu *mnuFile = nullptr;
    QMenu *mnuEdit = nullptr;
    QMenu *mnuComp = nullptr;
    QMenu *mnuView = nullptr;
    QMenu *mnuSet = nullptr;
    QMenu *mnuForm = nullptr;
    QMenu *mnuWin = nullptr;
    QMenu *mnuHelp = nullptr;

    // The status panels are "Memo", "Dai", "Tyuu", "Syou", "Yosan", "Mitu" and "Arari". The text
    // written to a panel is kept as written; the label shows the backslash as "¥".
    QString panelText(const QString &key) const;
    void setPanelText(const QString &key, const QString &text) override;

    // Shift state (1 Shift, 2 Ctrl, 4 Alt) of the last mouse release over tbMitu.
    int16_t TbShift = 0;

    // ---- BuzaiHost (the pane kind; the rest is BuzaiHostWindow's) ----------------------------------
    BuzaiHostKind hostKind() const override { return BuzaiHostKind::Pane; }
    void setHostCaption(const QString &caption) override;
    void refreshCommands() override;
    int openEstimateCount() const override;

    // ---- The material pane and code entry (frmMituPane.cpp) ----------------------------------------
    // Lays the pane out from its height (at least the least height): icon size, the two icon-size
    // marks, the level buttons; the height kept in Kankyo.BuzaiSize (the settings file rewritten
    // only when it changed).
    void SetPicBuzai();
    // The pane's height in twips, as the pane was last laid out or stretched.
    double paneHeight() const { return m_paneHeight; }
    // Rebuilds the pane grid's columns for the level shown.
    void MakeNewBuzai();
    // Code entry: the material (or folder) of that code copied into the current row of the
    // active estimate, from the whole master or from the list the pane shows. Whether a row
    // was copied (a code that matches nothing changes nothing).
    bool CodeAbsolute(const QString &code);
    bool CodeRelative(const QString &code);
    // Opens the pane grid's unit picker over the cell of that column, or closes it.
    void tdbgrdBuzai_ButtonClick(int column);

    // ---- The transfer (frmMituTensya.cpp) ------------------------------------------------------------
    // Copies the pane's current row (or, allRows, every row of its list) into the active
    // estimate at its cursor.
    void TensyaMitu(bool allRows) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    frmMitu();
    void Form_Load();
    void buildControls();
    void buildPane();
    void buildStatusBar();
    void buildMenus();
    void buildFileMenu();
    void buildEditMenus();
    void buildViewMenu();
    void buildFormMenu();
    QAction *addItem(QMenu *menu, const QString &text, const QString &name, MituCommand command,
                     const QKeySequence &shortcut = {});
    void MakeMituToolBar();
    void SetRecentMenu();
    void startDocument();
    void focusAfterLoad();
    void activateChild(QMdiSubWindow *child);
    void resizeRule();
    void placePane();
    // Sets a toolbar button (mixed look opposite first) and menu items to one state.
    void setCommandPair(const char *button, std::initializer_list<const char *> items, bool on);

    // ---- Closing -----------------------------------------------------------------------------------
    // QueryUnload: false refuses the close.
    bool Form_QueryUnload(int mode);
    // Closes every child with the parent; false when one of them refused.
    bool closeChildren();
    void Form_Unload();
    // A session end or termination held while a long command runs closes once it has ended.
    void runDeferredClose();

    // ---- Commands ------------------------------------------------------------------------------------
    void tbMitu_ButtonClick(QAction *button);
    void tbBuzai_ButtonClick(int level);
    // The pane's commands and events (frmMituPane.cpp).
    void connectPane();
    void mnuViewBuzaiAuto_Click();
    void mnuViewBuzaiOn_Click();
    void mnuViewBuzaiOff_Click();
    void setPaneHeight(double height);
    void showViewBuzaiMode(int mode);
    void PicMove_MouseDown();
    void picBuzai_MouseMove(double y);
    void picBuzai_MouseUp(double y);
    void tdbgrdBuzai_KeyDown(int &keyCode, int shift);
    void tdbgrdBuzai_MouseDown(int button);
    // Steps of code entry and the transfer shared by both kinds.
    bool copyCodeRow(const Recordset &found);
    void focusEstimateGrid();
    void moveTensyaCursor(frmDoc *doc, int16_t slot, int16_t sheet);
    void writeTensya(frmDoc *doc, bool allRows, double key, ErrorFlow &flow);
    void afterTensyaWritten(frmDoc *doc, int16_t slot);
    void mnuFileNewMitu_Click();
    void mnuFileNewPForm_Click();
    void mnuFileOpen_Click();
    void mnuFileOpenPrn_Click();
    void mnuFileOpenRook_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileAll_Click();
    void mnuEditOut_Click();
    void mnuFileClose_Click();
    void mnuFilePrintPreview_Click();
    void runQuickPreview();
    void mnuFilePrint_Click();
    // The value being typed in a document's grid is stored before a command uses it.
    void endCellEdit(frmDoc *doc);
    // Points the print driver's hooks at this window for the runs that follow.
    void setPrintHooks();
    void mnuFileMRU_Click(int index);
    void mnuEditIn_Click();
    // Inserts the hand-over file at the current row of the document's shown sheet.
    void insertUkewatasi(frmDoc *doc, const QString &path);
    void runEditCommand(MituCommand command);
    // The six clipboard and row commands (frmMituEdit.cpp): on the selected rows of the active
    // estimate while the row commands are enabled, else on the selected text of the current
    // grid's cell or of the focused control.
    void runClipboardCommand(MituCommand command);
    void runRowCommand(frmDoc *doc, MituCommand command);
    void runTextCommand(MituCommand command);
    // The endings of a row operation: the selection emptied, the commands refreshed, the grid
    // bound anew on the floating editor, the estimate recalculated, the grid's place restored.
    void finishRowOperation(frmDoc *doc, const MituRowOpResult &result);
    // The edit commands' shortcuts reach the window also from a text box, which would
    // otherwise take Ctrl+C, Shift+Del and the like for its own editing.
    void keepEditShortcuts();
    void mnuEditPro_Click();
    void mnuEditBuzai_Click();
    void mnuEditBuzaiFind_Click();
    void mnuEditBuzaiFindNothing_Click();
    void runCompCommand(MituCommand command);
    // 再計算 (F5): the active estimate recalculated with every row's formulas first.
    void mnuEditMore_Click();
    // 小・合計 … 歩掛り計算 (kind 1-5), 金額丸め and 電卓 (frmMituComp.cpp).
    void mnuCompKeisan_Click(int16_t kind);
    void mnuEditMarume_Click();
    void mnuCompCalc_Click();
    void runViewCommand(MituCommand command);
    void mnuSetTankaExc_Click();
    void mnuHelpAbout_Click();
    void CtrTaniBuzai_ButtonClick(const QString &TaniName);
    int16_t saveUnderItsName(int16_t slot, int16_t kind);
    int16_t chooseAndSaveAs(int16_t slot, int16_t kind);
    int16_t openEstimate(const QString &path, OpenKind kind, bool &alreadyOpen);
    int16_t readEstimate(const QString &path, int16_t slot, OpenKind kind);
    void showOpenedEstimate(int16_t slot, const QString &path);
    int16_t openPrnForm(const QString &path, bool &alreadyOpen);
    // Prints or previews the active print form as a sample, through a temporary copy of it.
    void runSampleOutput(int16_t PreviewFlg);
    void runSamplePreview();
    void ReSerBuzai();

    std::unique_ptr<clsBuzai> m_engine;
    QActionGroup *m_levelGroup = nullptr;
    QHash<QString, QString> m_panelTexts;
    QPointer<QMdiSubWindow> m_current;
    QPointer<QMdiSubWindow> m_activated;
    QTimer *m_deferredClose = nullptr;
    QTimer *m_paneScroll = nullptr;
    int m_deferredReason = 0;
    // The splitter drag: under way, the pane height it began at, the Y of its first move (-1
    // before it), all twips in the pane.
    bool PicMoveFlg = false;
    double PicMoveHeight = 0;
    double PicMoveY = -1;
    double m_paneHeight = 0;
    // 表示 > 部材ﾏｽﾀ: 0 自動, 1 表示, 2 非表示 (starts as 自動 with every window).
    int m_viewBuzaiMode = 0;
    // The line that follows the mouse during a splitter drag, over the documents too.
    QWidget *m_splitGuide = nullptr;
    bool m_loading = false;
    // Every command but 印刷処理中止 (F4) takes no input while a print image is built.
    PrintBuildLock m_printBuildLock;

    // ---- 書式設定: each item forwards to the active designer -----------------------------------
    void connectFormMenu();
    frmPrnForm *formMenuTarget() const;
    void mnuFormInsert_Click();
    void mnuFormZukeiLine_Click();
    void mnuFormZukeiSensyu_Click();
    void mnuFormPic_Click();
    void mnuFormEdit_Click();
    void mnuFormPaper_Click();
    void mnufromGrid_Click();
    void mnufromGridSize_Click(const char *item, float pitch);
    void mnuFormFontStyle_Click(const char *item, const QString &key);
    void mnuFormFontKakomi_Click();
    void mnuFormAlign_Click(const char *item, const QString &key);
    void mnuFormColor_Click(const QString &kind);
};

// Installs the estimate window as the program's opener of it and of the documents' hooks.
void InstallFrmMituOpeners();
// The print forms' hooks that this window fills: their windows, the active one, the focus.
void InstallPrnFormWindowHooks();
// The hooks the print-form designer calls on the estimate window (frmMituPrnFormHooks.cpp).
void InstallMituPrnFormHooks();
// The calculator's transfer targets of this window.
void InstallMituCalcHooks();
