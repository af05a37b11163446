#pragma once
// The engine behind every grid that shows the material master: the material window's grid and
// the material pane of the estimate window. The host hands over its grid; the engine owns the
// grid's data control, opens the master, shows one level of the folder tree at a time, builds
// the columns, checks and stores every cell edit at once, recomputes prices, colours the rows
// and keeps the host's level path, level buttons and edit commands up to date through the
// host interface.
#include "masters/BuzaiNavigation.h"
#include "masters/BuzaiDragSelect.h"
#include "masters/window/clsBuzaiHost.h"
#include "platform/Dao.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DbGrid;
class ErrorFlow;
class RecordsetModel;
struct BuzaiColumnLayout;
struct BuzaiFindRequest;
enum class BuzaiPasteRefusal : uint8_t;
struct DbGridRowStyle;

// Set while the estimate window transfers rows: the next row change leaves the input method
// as it is.
inline bool TensyaFlg = false;

class clsBuzai : public QObject {
public:
    explicit clsBuzai(QObject *parent = nullptr);
    ~clsBuzai() override;

    // ---- Public operations, in their slot order ------------------------------------------------
    // The level shown: 1 大科目, 2 中科目, 3 小科目, 4 部材.
    int16_t NowKubun() const { return m_path.CurKubun; }
    // Queries the current list again (no column rebuild, no position restored).
    void ReOpen();
    // The parent key of the list shown (0 at level 1).
    double NowOyaNo() const { return m_path.parent(); }
    // The cursor to the first shown material column of the level's kind.
    void SetCol();
    // Binds the host's grid (the engine's own data control becomes its source) and opens the
    // master named by BuzaiPath at level 1. WMituFlg: 0 the material window, -1 the pane.
    void SettdbBuzai(DbGrid *wtdbBuzai, BuzaiHost *host, int16_t WMituFlg);
    // The same with the master at path. Once its first level has been read it is the master
    // in use (BuzaiPath); a file refused leaves BuzaiPath as it was.
    void SettdbBuzai(DbGrid *wtdbBuzai, BuzaiHost *host, int16_t WMituFlg, const QString &path);
    // Rebinds the four price columns to the chosen price set, keeping the position.
    void SetTanka();
    // Switches the column visibility between the folder levels and the material level.
    void ReMakeBuzaiColom(bool BuzaiFlg);
    // Builds the 41 columns (and, at the material level, the two splits); columns that would
    // be built as they are shown are kept, and only the widths the user changed are set back
    // to the built ones.
    void MakeBuzaiColom(bool BuzaiFlg);
    // The kind of a row's first child at level SearchKubun or deeper; 0 when none.
    int16_t CheckKamoku(double SearchAutoNo, int16_t SearchKubun);
    // Goes down to level Kubun through the current row, or up (or stays) on the kept list.
    void OpenNextRecordSet(int16_t Kubun);
    // Writes a picked unit into the current row's unit cell.
    void TaniUpdate(const QString &TaniName);
    // The grid lost the focus (also the grid's own handler).
    void tdbBuzai_Lostfocus();
    // Writes the level path into the host's status panels 2-4.
    void CharStBar(int16_t NowKubun);
    // The row commands, the material clipboard and the search.
    void EditCopy(int16_t CopyMode, int16_t KaisouMode);
    void EditDelete();
    void EditInsert(int16_t InFLg);
    void EditClear();
    void EditBuzai();
    void SetNewRecord(int16_t NewKubun, double NewOyaNo, int32_t RowCnt);
    // The search with the conditions of the open search dialog (nothing without one), or with
    // the conditions given; FindNothing shows the list of before the search again.
    void Find();
    void Find(const BuzaiFindRequest &request);
    void FindNothing();
    // Writes the text into the current cell as if it had been typed there: the cell's checks,
    // the storing and the recomputation of the prices run as for a typed cell.
    void TypeIntoCurrentCell(const QString &text);

    // ---- Level buttons and kept positions ---------------------------------------------------------
    void SetKamokuButton(int16_t Kubun);
    void SaveBuzaiPos(int16_t Kubun);
    void LoadBuzaiPos(int16_t Kubun);

    // ---- What hosts and tests read -------------------------------------------------------------
    // The data control the grid is bound to.
    RecordsetModel *datBuzai() const { return m_dat.get(); }
    bool isPane() const { return m_mituFlg != 0; }
    // False when no master could be opened and read: the grid stays empty and grid events do
    // nothing.
    bool masterOpen() const { return m_masterOpen; }
    int32_t RecCount() const { return m_recCount; }
    const BuzaiLevelPath &levelPath() const { return m_path; }
    // Grid column of the first shown material column: kind 0 folder levels, 1 material level.
    int16_t FirstCol(int kind) const { return m_firstCol[kind]; }
    // Search mode: the grid's background differs from its normal one.
    bool searchMode() const;

private:
    void OpenBuzaiMaster(const QString &path);
    // Level 1 of the master just opened, counted; false when it could not be read (reported).
    bool readFirstLevel(ErrorFlow &flow);
    // Lets go of every list read from the master.
    void dropLists();
    void OpenKubunSet(int16_t Kubun, double parent);
    int32_t GetRecCount(int16_t Kubun);
    // The grid onto the first row of its list, when it has one (an engine placement).
    void moveToFirstRow();
    void connectGrid();
    void applySplits(const BuzaiColumnLayout &layout);
    // Gives every column the width of the layout, as its build did.
    void restoreBuiltWidths(const BuzaiColumnLayout &layout);

    // Grid events.
    void tdbBuzai_BeforeColEdit(int column, int key, bool &cancel);
    void tdbBuzai_BeforeColUpdate(int column, const FieldValue &oldValue, QString &text, bool &cancel);
    void tdbBuzai_AfterColUpdate(int column);
    void tdbBuzai_RowColChange(std::optional<int64_t> lastRow, int lastColumn);
    void tdbBuzai_Click();
    void tdbBuzai_KeyPress(int &key);
    void tdbBuzai_KeyUp(int &keyCode, int shift);
    void tdbBuzai_FetchRowStyle(int split, int64_t bookmark, DbGridRowStyle &style);
    void tdbBuzai_Error(int dataError, int &response);
    void tdbBuzai_Gotfocus();
    void tdbBuzai_SelChange(bool &cancel);
    void tdbBuzai_MouseDown(int button, int shift, double x, double y);
    void tdbBuzai_MouseUp(int button, int shift, double x, double y);
    void tdbBuzai_MouseMove(int button, int shift, double x, double y);

    // Steps shared by the handlers.
    int16_t logicalColumnOf(int gridColumn) const;
    void completeNewRow();
    void followPlacement();
    void completeTypedRow();
    void storePrices(int16_t logicalColumn);
    void toggleRateClass(int column);
    QString currentName() const;
    void markPaneRow();
    void syncDragSelection();
    void showDragSelection();
    GridMouse gridMouse(int button, int shift, double x, double y) const;

    // The material clipboard and the row commands.
    struct SelectedRow {
        int32_t code = 0;
        double oyaNo = 0;
        double autoNo = 0;
    };
    static std::vector<double> keysOf(const std::vector<SelectedRow> &rows);
    SelectedRow selectedRow(int64_t bookmark) const;
    // Reads the first remaining selected row and takes it out of the selection.
    std::optional<SelectedRow> takeSelectedRow(ErrorFlow &flow);
    // Reads every selected row, emptying the selection; a row that cannot be read is left out.
    std::vector<SelectedRow> takeSelectedRows(ErrorFlow &flow);
    bool ClipCopy(bool KaisouMode);
    int32_t ClipPaste(Recordset &list, const QString &text, int32_t code, double parent, BuzaiPasteRefusal &refusal);
    void reopenAfterEdit(double parent);

    QPointer<DbGrid> m_grid;
    BuzaiHost *m_host = nullptr;
    std::unique_ptr<RecordsetModel> m_dat;
    int16_t m_mituFlg = 0;
    bool m_masterOpen = false;
    BuzaiLevelPath m_path;
    std::array<Recordset, 5> m_rs{};
    int32_t m_recCount = 0;
    std::array<int16_t, 2> m_firstCol{};
    // The layout the grid's columns were last built to, while nothing else has changed them
    // but the user (widths) and the price set; empty when they must be built again.
    std::unique_ptr<BuzaiColumnLayout> m_shownColumns;
    int16_t m_clickFlg = 0;
    Recordset m_keepRs;
    int16_t m_keepKubun = 0;
    std::array<KeptPosition, 5> m_pos{};
    DragSelection m_drag;
    uint32_t m_normalBack = 0;
    bool m_connected = false;
    int m_placing = 0;          // the engine's own cursor placements under way
    int m_scrollInterval = 80;  // the scroll timer's interval, kept between zones
};
