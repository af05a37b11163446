#pragma once
// The material window: the full-screen editor of the material master. The grid engine
// (clsBuzai) drives the grid; the window adds the toolbars, the menus, the status bar, the
// unit picker over the unit column, the enabling of the edit commands, resizing and closing.
// It is the engine's host (BuzaiHost), sharing the estimate window's part of it (BuzaiHostWindow).
#include "masters/window/BuzaiHostWindow.h"
#include "platform/CommonDialog.h"
#include "printing/window/PrintCaller.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>

#include <cstdint>
#include <memory>

class CtrTani;
class DbGrid;
class QAction;
class QActionGroup;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class clsBuzai;

// The commands of the window's menus and main toolbar; each runs through one dispatch.
enum class BuzaiCommand {
    FileNew, FileOpen, FilePreview, FilePrint, FilePrintExit, FileExit,
    FileAddDos1, FileAddDos2, FileAdd11, FileAdd12, FileAdd21, FileAdd22Dai, FileAdd22Tyuu,
    FileAdd22Syou, FileAddDenki, FileAddMatusita,
    EditCut, EditCopy, EditPaste, EditClear, EditInsert, EditDelete, EditCut2, EditCopy2,
    EditBuzaiFind, EditBuzaiFindNothing, EditPro,
    SetKankyou, SetTani, SetTankaExc, SetCalc, HelpVer,
};

// Builds the main toolbar's buttons in their order, stopping at the first separator after
// which the row is wider than widthLimit (twips). The number of rows of the button table used.
int SetBuzaiToolBar(QToolBar *toolbar, const QHash<QString, QIcon> &images, double widthLimit);

class frmBuzai : public QMainWindow, public BuzaiHostWindow {
    Q_OBJECT
public:
    // The open material window, or nullptr.
    static frmBuzai *Loaded();
    // Loads the window (its opening runs) and shows it; the loaded one if any. The opening
    // opens the master in use, or the one at masterPath.
    static frmBuzai *Load();
    static frmBuzai *Load(const QString &masterPath);
    ~frmBuzai() override;

    // ---- Public operations -----------------------------------------------------------------------
    // Creates the engine when missing, binds it to the grid (opening the master of BuzaiPath,
    // or the one at path, which becomes the master in use once its rows have been read) and
    // puts the cursor on the level's first shown column.
    void StartSetBuzai();
    void StartSetBuzai(const QString &path);
    // Presses the level buttons 1 to 4 in turn, then 大科目 again.
    void StartBuzai();
    // Runs the engine's search with the conditions of the search dialog.
    void BuzaiFindStart();
    // "単価名称 : " and the name of the price set in use, in status panel 1.
    void SetBuzaiPanel();
    // The hammer cursor and click sound on both toolbars, or off.
    void SetIcon();
    void unSetIcon();
    // -1 recomputes the edit commands; 0 turns them all off with the Edit menu.
    void SetEditIcon(int16_t OnFlg);
    // Rebuilds the grid columns (after a settings change).
    void MakeNewBuzai();

    // Runs one command of the menus or the main toolbar.
    void Dispatch(BuzaiCommand command);

    clsBuzai *engine() const { return m_engine.get(); }

    // ---- Controls --------------------------------------------------------------------------------
    QWidget *client = nullptr;
    QToolBar *tbBuzai = nullptr;
    QToolBar *tbKamoku = nullptr;
    DbGrid *tdbgrdBuzai = nullptr;
    CtrTani *CtrTaniBuzai = nullptr;
    QStatusBar *sbMitu = nullptr;
    QTimer *timScr = nullptr;
    CommonDialog dlgBuzai;

    QMenu *mnuFile = nullptr;
    QMenu *mnuFileAdd = nullptr;
    QMenu *mnuEdit = nullptr;
    QMenu *mnuSet = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuFileAddMatusita = nullptr;
    QAction *mnuFilePrintExit = nullptr;
    QAction *mnuEditCut = nullptr;
    QAction *mnuEditCopy = nullptr;
    QAction *mnuEditPaste = nullptr;
    QAction *mnuEditClear = nullptr;
    QAction *mnuEditInsert = nullptr;
    QAction *mnuEditDelete = nullptr;
    QAction *mnuEditCut2 = nullptr;
    QAction *mnuEditCopy2 = nullptr;
    QAction *mnuEditBar4 = nullptr;
    QAction *mnuEditBuzaiFind = nullptr;
    QAction *mnuEditBuzaiFindNothing = nullptr;
    QAction *mnuEditPro = nullptr;

    // Shift state (1 Shift, 2 Ctrl, 4 Alt) of the last mouse release over the main toolbar.
    int16_t TbShift = 0;

    // ---- BuzaiHost (the window kind; the rest is BuzaiHostWindow's) --------------------------------
    BuzaiHostKind hostKind() const override { return BuzaiHostKind::Window; }
    void setHostCaption(const QString &caption) override;
    void refreshCommands() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit frmBuzai(const QString &masterPath);
    void Form_Load(const QString &masterPath);
    // The commands that need an open master, on or off as the engine has one.
    void SetMasterCommands();
    void buildControls();
    void buildMenus();
    void buildLevelToolBar();
    QAction *addItem(QMenu *menu, const QString &text, const QString &name, BuzaiCommand command,
                     const QKeySequence &shortcut = {});
    void SetBuzaiToolBar();
    // The commands by group, each group in a file of its own.
    void RunFileCommand(BuzaiCommand command);      // files, printing, settings, tools
    void RunEditCommand(BuzaiCommand command);      // clipboard and row commands
    void RunFindCommand(BuzaiCommand command);      // search and end of search
    void RunPropertiesCommand();                    // row properties
    // ---- File, print and tool commands (frmBuzaiCmdFile.cpp) ----------------------------------
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    // Lets the user choose a master in dlgBuzai (name given: a new one by that name; empty: an
    // existing one) and opens it. A cancel, or a file that does not open as a material master,
    // opens the master in use again at its top level.
    void OpenBuzaiFile(const QString &name);
    // Shows dlgBuzai; false when the user cancelled.
    bool chooseBuzaiFile();
    // Closes the master and opens the one at path.
    void reopenBuzaiMaster(const QString &path);
    void mnuFilePreview_Click();
    void mnuFilePrint_Click();
    void endCellEdit();
    // Points the print engine's hooks at this window for the run that follows.
    void setPrintHooks();
    void mnuSetTankaExc_Click();
    void mnuHelpVer_Click();
    // Every command but 印刷処理中止 (F4) takes no input while a print image is built.
    PrintBuildLock m_printBuildLock;

    void tbBuzai_ButtonClick(QAction *button);
    void tbKamoku_ButtonClick(int level);
    void resizeRule();
    void placeControls();

    // The unit picker over the unit column.
    void togglePicker(int gridColumn);
    void CtrTaniBuzai_ButtonClick(const QString &TaniName);
    void tdbgrdBuzai_KeyDown(int &keyCode, int shift);
    void tdbgrdBuzai_MouseDown(int button);

    std::unique_ptr<clsBuzai> m_engine;
    QActionGroup *m_levelGroup = nullptr;
    bool m_toolBarBuilt = false;
};

// Installs the material window as the program's opener of it (the start menu and the
// command line then open this window and call its StartBuzai).
void InstallFrmBuzaiOpeners();
// The calculator's transfer target of this window.
void InstallBuzaiCalcHooks();
