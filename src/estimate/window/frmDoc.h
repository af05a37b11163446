#pragma once
// The window of one open estimate: a child of the estimate window with five tabs — the cover
// page and the four sheets 明細, 大集計, 中集計 and 小集計 shown in one grid. Its Tag is the
// slot number of the estimate (frmDocs(slot) refers to it).
#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>
#include <optional>

class CtrTani;
class Currency;
struct DbGridRowStyle;
class DbGrid;
class MituHyousiPage;
class QStackedWidget;
class QTabBar;
class QTimer;
class RecordsetModel;
class frmMitu;

class frmDoc : public QWidget {
    Q_OBJECT
public:
    frmDoc(int16_t slot, frmMitu *main);
    ~frmDoc() override;

    // The slot of the estimate (0 without a Tag).
    int16_t slot() const;

    // ---- Public operations ---------------------------------------------------------------------
    // Prepares the window once it is shown: the unit picker, sheet 0 bound to the grid, the
    // columns built, the detail tab.
    void SetMitu();
    // Fills the cover page from the estimate's record.
    void SetHyousi();
    // The input method for the grid's current column.
    void SetIME();
    // The steps of the window's activation (the main window calls them).
    void Form_Activate();
    // Remembers the grid's place (left column, current row and column, rows above the top row),
    // one set for the program, and puts the grid back there after it was bound anew.
    void SaveGridPos();
    void LoadGridPos();
    // Opens the shown sheet's rows anew and binds the grid to them: rows were added or moved
    // in the working database outside the grid.
    void BindShownSheet();
    // The grid follows the shown sheet's record set as a command left it (its rows read again
    // in place, or the set opened anew): the rows it lists and its current row are the set's.
    // It opens nothing, so it asks nothing.
    void FollowShownSheetRows();
    // Empties the grid's row selection.
    void ClearGridSelection();
    // Only the page-position column of the sheet in the frozen pane, scrolled to come first
    // (the refresh after a settings change, once the columns were rebuilt).
    void ShowSheetPageColumnFirst(int16_t sheet);
    // Writes the text into the grid's current cell as if it had been typed there (the
    // calculator's transfer, the unit picker's choice).
    void TypeIntoCurrentCell(const QString &text);

    // ---- Controls ---------------------------------------------------------------------------------
    QString Tag;
    QTabBar *sstMitu = nullptr;
    DbGrid *tdbgrdMitu = nullptr;
    RecordsetModel *DatMitu = nullptr;
    CtrTani *CtrTani1 = nullptr;
    MituHyousiPage *hyousi = nullptr;
    QTimer *timMitu = nullptr;
    QTimer *timScr = nullptr;

    // ---- Focus, mouse and drag selection (frmDocMouse.cpp) -----------------------------------
    // Rows each tick of timScr scrolls the grid (negative: up); 0 without automatic scrolling.
    int16_t ScrollStep = 0;
    // The bookmark of the row the last drag selection over the record selectors began at.
    std::optional<int64_t> DragAnchor;
    // The window name of the row-properties dialog: while a window of that name has the focus,
    // the grid keeps its selected rows (the dialog works on them).
    static constexpr const char *PropertiDialogName = "frmProperti";
    // One tick of timScr.
    void timScr_Timer();

    // The clock reading of the last automatic backup copy (set at load).
    QElapsedTimer BackupTime;
    // -1: the next tab switch returns at once; -2: it leaves the focus where it is.
    int16_t TabSkipFlg = 0;

    // ---- Cell editing and the delayed recalculation (frmDocCells.cpp) ---------------------------
    // Restarts timMitu with the idle lag when the estimate is recalculated once typing pauses
    // (KeisanTiming 1), else stops it. A lag of 0 ticks as soon as the program is idle.
    void SetKeisanTimer();
    // Runs a pending delayed recalculation now (unless the estimate is recalculated only on
    // request), clears it and stops timMitu; nothing when none is pending.
    void SettlePendingRecalculation();
    // How the grid's cursor was last moved (MituMoveCause: 0 otherwise, 1 a click, 2 a key) and
    // the code of the last key pressed in the grid.
    int16_t MoveFlg = 0;
    int LastKey = 0;
    // How far the backup clock runs ahead of the real one; tests let time pass with it.
    static inline int64_t BackupClockLeadMs = 0;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void sstMitu_Click(int previousTab);
    void showSheet(int tab, int previousTab);
    void bindSheet(int16_t sheet);
    // The grid scrolled to its first column, the first row shown current in column GetFirstCol.
    void toFirstCell();
    // Of the page columns only that of the sheet shown stays in the frozen pane.
    void showSheetPageColumn(int16_t sheet);
    // frmDocMouse.cpp
    void connectMouse();
    void tdbgrdMitu_Gotfocus();
    // The pane grid gives up its current-grid mark while this grid works.
    void releasePaneMark();
    void tdbgrdMitu_Lostfocus();
    void tdbgrdMitu_ColMove(int position, bool &cancel);
    void tdbgrdMitu_MouseDown(int button, int shift, double x, double y);
    void tdbgrdMitu_MouseUp();
    void tdbgrdMitu_MouseMove(int button, int shift, double x, double y);
    void tdbgrdMitu_SelChange();
    void popUpEditMenu();
    void stopScrolling();
    void dropCarryRowsFromSelection();
    void Form_Resize();
    void keepLeastWidth();
    // QueryUnload with the unload mode: false keeps the window open.
    bool Form_QueryUnload(int mode);
    void Form_Unload();
    int unloadMode() const;
    // The estimate window while it is loaded (nullptr once it is going).
    frmMitu *mainWindow() const;
    void refreshCommands();
    // The grid's editing handlers (frmDocCells.cpp): the cell rules before an edit begins and
    // before a value is stored, the dispatch after it, the cursor's moves, keys, the unit
    // picker, row colours, data errors and the delayed recalculation's tick.
    void connectEditing();
    int16_t currentColNo() const;
    void tdbgrdMitu_BeforeColEdit(int gridColumn, int keyAscii, bool &cancel);
    void tdbgrdMitu_BeforeColUpdate(int gridColumn, QString &text, bool &cancel);
    void spreadTypedTotal(int gridColumn, const Currency &typed, QString &text, bool &cancel);
    void tdbgrdMitu_AfterColUpdate(int gridColumn);
    void tdbgrdMitu_RowColChange(std::optional<int64_t> lastRow);
    void tdbgrdMitu_KeyDown(int keyCode, int shift);
    void tdbgrdMitu_FetchRowStyle(int64_t bookmark, DbGridRowStyle &style);
    void tdbgrdMitu_Error(int dataError, int &response);
    void CtrTani1_ButtonClick(const QString &TaniName);
    void CtrTani1_LostFocus();
    void toggleTaniPicker();
    // Flips the rate-class flag of the current cell and stores it like a typed value.
    void toggleRateClass();
    // Moves the cursor off a page-carry row it landed on, as the move's cause says.
    void settleCursor(std::optional<int64_t> lastRow);
    void autoBackup();
    void timMitu_Timer();

    frmMitu *m_main = nullptr;
    QStackedWidget *m_pages = nullptr;
    int m_tab = 0;
    bool m_unloaded = false;
    // While the pop-up menu runs the grid's focus changes are not the user's.
    bool m_popUpOpen = false;
    // The current row's 見積金額 and 実行金額 before the value being typed is stored, as money's
    // ten-thousandths (the meta-object compiler cannot read the money type's header).
    int64_t m_oldKingaku = 0;
    int64_t m_oldYosan = 0;
    // A typed total (of a heading, 全体 or その他 row) was spread before the grid stored the
    // cell: what follows the store runs no second simulation.
    bool m_spreadBeforeStore = false;
    // Code entry copied a row of the master into the row whose code is being stored.
    bool m_codeCopied = false;
    // The row the unit picker was opened for: its unit cell takes the pick.
    std::optional<int64_t> m_taniRow;
};
