/*
 * Binds a DbGrid to the material master's level lists through a RecordsetModel and answers every
 * grid event the engine connects. SettdbBuzai takes the grid and its host, wires the grid's
 * signals once, and opens the master, which reads the first level and builds the columns.
 * OpenNextRecordSet moves down or up between levels: one Recordset per level is kept in m_rs and
 * one saved cursor position per level in m_pos, so going back up shows the list and place left
 * behind. Edits run BeforeColEdit, BeforeColUpdate and AfterColUpdate, which finish new rows and
 * recompute prices, and each row change refreshes the host's commands, status panels and level
 * buttons. m_placing counts the engine's own cursor moves so that they never add a row, and
 * isPane() switches focus, marking and mouse handling between the estimate's pane and the material
 * window.
 */
#include "masters/window/clsBuzai.h"

#include "core/window/MdlGenralUi.h"
#include "core/MdlMain.h"
#include "core/mdlEnum.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "masters/BuzaiCellRules.h"
#include "masters/BuzaiColumns.h"
#include "masters/BuzaiFirstEdition.h"
#include "masters/BuzaiPrices.h"
#include "masters/BuzaiQueries.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/RecordsetModel.h"
#include "platform/UiSupport.h"
#include "platform/VbColor.h"
#include "platform/VbError.h"

#include <QFile>

#include <cstdlib>

namespace {

// Grid columns of the internal fields the engine reads.
constexpr int AutoNoColumn = 1;
// Grid columns read directly, whatever the user's column order; the unit column alone is given as
// a logical column and mapped through GetColPos.
constexpr int CodeColumn = 2;
constexpr int KeisanKbnColumn = 6;
constexpr int KanrenKbnColumn = 7;
constexpr int16_t TaniLogicalColumn = 5;
// The marking of the pane's current row while the pane has no focus.
constexpr uint32_t PaneMarkColour = 0xC0E0FF;
// The grid's data error of a value it could not show; the grid itself copes with it.
constexpr int GridDisplayError = 16389;

// Asked only in the pane, at the Buzai level, when a press on the transfer column falls below the
// last row; Yes transfers the whole shown list.
const QString TransferQuestion = QStringLiteral("表示中のすべての部材を見積に転写します。よろしいですか？") + QChar('\r');
const QString TransferTitle = QStringLiteral("部材マスタ　転写");

// The engine's own cursor placements are not the user's moves: they never add a row.
class PlacingGuard {
public:
    // A counter rather than a flag, so guards nest: OpenNextRecordSet holds one while
    // followPlacement takes another, giving depth 2, and RowColChange sees 0 again only after both
    // are gone.
    explicit PlacingGuard(int &depth) : m_depth(depth) { ++m_depth; }
    ~PlacingGuard() { --m_depth; }
    PlacingGuard(const PlacingGuard &) = delete;
    PlacingGuard &operator=(const PlacingGuard &) = delete;

private:
    int &m_depth;
};

} // namespace

// The model is owned here and lives as long as this object; it is set as a grid's data source only
// later, in connectGrid.
clsBuzai::clsBuzai(QObject *parent) : QObject(parent), m_dat(std::make_unique<RecordsetModel>()) {}

// The grid is not owned, but it holds m_dat as its data source; it lets go of it here, before
// m_dat goes down with this object.
clsBuzai::~clsBuzai()
{
    if (m_grid)
        m_grid->setDataSource(nullptr);
}

// ---- Public operations -------------------------------------------------------------------------

void clsBuzai::ReOpen()
{
    // Requeries the current level under the same parent and recounts it; the kept positions and
    // the other levels' lists are left as they are.
    OpenKubunSet(m_path.CurKubun, m_path.parent());
    m_recCount = GetRecCount(m_path.CurKubun);
}

void clsBuzai::SetCol()
{
    // A refused master leaves the grid without columns: there is no first column to go to.
    if (!m_masterOpen)
        return;
    PlacingGuard guard(m_placing);
    // m_firstCol keeps two entries set by MakeBuzaiColom: index 1 for the Buzai level's layout,
    // index 0 for the others.
    m_grid->setCol(m_firstCol[m_path.CurKubun == BuzaiKubun::Buzai ? 1 : 0]);
}

void clsBuzai::SettdbBuzai(DbGrid *wtdbBuzai, BuzaiHost *host, int16_t WMituFlg)
{
    // The master named in the settings; the other overload opens any path.
    SettdbBuzai(wtdbBuzai, host, WMituFlg, Kankyo.BuzaiPath);
}

void clsBuzai::SettdbBuzai(DbGrid *wtdbBuzai, BuzaiHost *host, int16_t WMituFlg, const QString &path)
{
    // A different grid: the old one's signals are let go and m_connected cleared, so connectGrid
    // wires the new one instead of returning early.
    if (m_grid && m_grid != wtdbBuzai) {
        QObject::disconnect(m_grid, nullptr, this, nullptr);
        m_connected = false;
    }
    // The kept layout describes what the old grid shows, so it cannot spare a build on the new
    // one.
    if (m_grid != wtdbBuzai)
        m_shownColumns.reset();
    m_grid = wtdbBuzai;
    m_host = host;
    m_mituFlg = WMituFlg;
    // Taken as the grid is bound, before any search colours it: searchMode compares the back
    // colour against this.
    m_normalBack = m_grid->backColor();
    connectGrid();
    OpenBuzaiMaster(path);
    m_grid->setMarqueeStyle(DbGridMarquee::FloatingEditor);
}

void clsBuzai::SetTanka()
{
    SaveBuzaiPos(m_path.CurKubun);
    // GetColPos may give a grid column outside the grid for a price column not shown; such a
    // column is skipped.
    for (int16_t c : {PriceColumn::Tanka, PriceColumn::Ritu, PriceColumn::Arari, PriceColumn::ArariRitu}) {
        const int g = GetColPos(c);
        if (g >= 0 && g < m_grid->columnCount()) {
            const QString field = BuzaiColumnField(Kankyo, c);
            m_grid->column(g).setDataField(field);
            // The layout the grid shows now binds the chosen set.
            if (m_shownColumns && g < BuzaiGridColumnCount)
                m_shownColumns->columns[std::size_t(g)].field = field;
        }
    }
    m_grid->setMarqueeStyle(DbGridMarquee::DottedCellBorder);
    m_grid->rebind();
    m_grid->refresh();
    m_grid->setMarqueeStyle(DbGridMarquee::FloatingEditor);
    // The position saved before the rebind is put back, since rebinding and refreshing can move
    // the cursor.
    LoadBuzaiPos(m_path.CurKubun);
}

void clsBuzai::ReMakeBuzaiColom(bool BuzaiFlg)
{
    // A grid without the full column set has never been built for this master, so a visibility
    // switch has nothing to switch: it is built instead.
    if (m_grid->columnCount() != BuzaiGridColumnCount) {
        MakeBuzaiColom(BuzaiFlg);
        return;
    }
    // The switch changes only the visibility, not what goes with it in a build (resizing by
    // hand): the grid no longer shows a layout of its own.
    m_shownColumns.reset();
    const auto shown = BuzaiColumnVisibility(Kankyo, BuzaiFlg);
    // Only the material columns with a value given change visibility; an empty entry leaves that
    // column as it is.
    for (int i = 0; i < MaterialColumnCount; ++i) {
        if (shown[std::size_t(i)])
            m_grid->column(FirstMaterialColumn + i).setVisible(*shown[std::size_t(i)]);
    }
}

void clsBuzai::MakeBuzaiColom(bool BuzaiFlg)
{
    ErrorFlow flow(PassOverGridRefusals);
    // The same level builds different layouts in the pane and in the material window.
    const BuzaiHostKind kind = isPane() ? BuzaiHostKind::Pane : BuzaiHostKind::Window;
    auto layout = std::make_unique<BuzaiColumnLayout>(
        MakeBuzaiColumnLayout(Kankyo, {BuzaiFlg, kind, ShowSysCol, float(m_grid->rowHeight())}));
    const int16_t firstCol = layout->firstCol;
    PlacingGuard guard(m_placing);
    m_grid->setMarqueeStyle(DbGridMarquee::DottedCellBorder);
    // The grid keeps the columns it shows when the new ones would be the same: building 41
    // columns again costs several times what the rest of such a level change does. A build
    // still gives every column its width from the settings, so the widths the user dragged
    // go back to those, as they would after a build.
    const bool same = m_shownColumns && *m_shownColumns == *layout && m_grid->columnCount() == BuzaiGridColumnCount
                      && m_grid->splitCount() == int(layout->splits.size());
    // Equal layouts: nothing is rebuilt, only the widths put back and split 0 made current, and
    // the first column is still recorded for this level.
    if (same) {
        m_firstCol[BuzaiFlg ? 1 : 0] = firstCol;
        flow.step([&] { restoreBuiltWidths(*layout); });
        flow.step([&] { m_grid->setCurrentSplit(0); });
    } else {
        m_shownColumns.reset();
        // Only a build whose every step went through leaves the layout on the grid.
        int stepsDone = 0;
        int steps = 0;
        const auto buildStep = [&](auto &&statement) {
            ++steps;
            return flow.step([&] {
                statement();
                ++stepsDone;
            });
        };
        if (!buildStep([&] {
                // Splits go from the last down to 1, so each index removed is still valid; split 0
                // stays and carries the new columns.
                for (int s = m_grid->splitCount() - 1; s >= 1; --s)
                    m_grid->removeSplit(s);
                m_grid->clearColumns();
                for (int g = 0; g < BuzaiGridColumnCount; ++g)
                    m_grid->addColumn();
            }))
            return;
        for (int g = 0; g < BuzaiGridColumnCount && flow.running(); ++g) {
            // SpareColumn is added with the others but gets no setup from the layout.
            if (g == SpareColumn)
                continue;
            buildStep([&] {
                ApplyColumnSetup(m_grid->column(g), layout->columns[std::size_t(g)].setup(layout->fittedWidths));
            });
        }
        // Recorded even after a failed column step, so SetCol and level changes still go to the
        // layout's first column.
        m_firstCol[BuzaiFlg ? 1 : 0] = firstCol;
        buildStep([&] { applySplits(*layout); });
        if (stepsDone == steps)
            m_shownColumns = std::move(layout);
    }
    // A new list of the same fields does not reset the grid by itself: the rows, the cursor and
    // the selection follow the list bound now.
    flow.step([&] {
        m_grid->rebind();
        m_grid->refresh();
    });
    m_grid->setMarqueeStyle(DbGridMarquee::FloatingEditor);
}

// Returns 0 when the query fails, the same value as a row with no kind.
int16_t clsBuzai::CheckKamoku(double SearchAutoNo, int16_t SearchKubun)
{
    int16_t kind = 0;
    ErrorFlow flow;
    flow.step([&] { kind = ::CheckKamoku(BuzaiDB, SearchAutoNo, SearchKubun); });
    return kind;
}

// A deeper Kubun reads a new list under the current row; the same or a higher one shows the list
// kept in m_rs when that level was left, without querying again.
void clsBuzai::OpenNextRecordSet(int16_t Kubun)
{
    if (!m_masterOpen)
        return;
    ErrorFlow flow;
    const int16_t j = m_path.CurKubun;
    if (j < Kubun) {
        if (!flow.step([&] { SaveBuzaiPos(j); }))
            return;
        // The current row's AutoNo is the parent of the list below it; a row without one (Null)
        // gives parent 0.
        const double parent = m_grid->columnValue(AutoNoColumn).isNull() ? 0.0
                                                                          : m_grid->columnValue(AutoNoColumn).toDouble();
        m_path.goDown(Kubun, parent);
        if (!flow.step([&] {
                OpenKubunSet(Kubun, parent);
                m_recCount = GetRecCount(Kubun);
            }))
            return;
        flow.step([&] {
            // Entering the Buzai level builds its own layout; any other deeper level only switches
            // visibility on the columns already built.
            if (Kubun == BuzaiKubun::Buzai)
                MakeBuzaiColom(true);
            else
                ReMakeBuzaiColom(false);
        });
        flow.step([&] {
            PlacingGuard guard(m_placing);
            if (m_recCount > 0)
                m_grid->moveFirst();
            m_grid->setCurrentSplit(0);
            m_grid->setCol(m_firstCol[Kubun == BuzaiKubun::Buzai ? 1 : 0]);
            if (m_recCount > 0)
                m_grid->setRow(0);
        });
        followPlacement();
        return;
    }
    // Going up, the list and count come from the level's kept Recordset; the columns follow the
    // level left: leaving Buzai needs a build, other levels only a visibility switch.
    m_path.goUp(Kubun);
    if (!flow.step([&] {
            m_dat->setRecordset(m_rs[Kubun]);
            m_recCount = GetRecCount(Kubun);
        }))
        return;
    flow.step([&] {
        if (j == BuzaiKubun::Buzai)
            MakeBuzaiColom(Kubun == BuzaiKubun::Buzai);
        else
            ReMakeBuzaiColom(Kubun == BuzaiKubun::Buzai);
    });
    flow.step([&] {
        PlacingGuard guard(m_placing);
        // The first entry of BuzaiColOrder, sign dropped, plus LastInternalColumn gives the grid
        // column placed first; LoadBuzaiPos then puts back the column kept for the level.
        m_grid->setCol(std::abs(Kankyo.BuzaiColOrder[0]) + LastInternalColumn);
    });
    flow.step([&] {
        // A pane grid without its typing marker has no focus, so its current row is marked with
        // the pane colour instead.
        if (isPane() && m_grid->marqueeStyle() != DbGridMarquee::FloatingEditor && m_grid->row() >= 0)
            markPaneRow();
    });
    flow.step([&] { LoadBuzaiPos(Kubun); });
    followPlacement();
}

// A list shown anew: the steps of a row change follow, whether or not the grid's cursor moved
// (it stays on row 0 when the new list is shown there).
void clsBuzai::followPlacement()
{
    PlacingGuard guard(m_placing);
    // Under the guard, so this call refreshes commands, status panels and buttons without
    // completing a new row.
    tdbBuzai_RowColChange(m_grid->bookmark(), m_grid->col());
}

// Writes the picked unit into the unit column of the current row as if typed and stores it; the
// column change is guarded, so it cannot add a row.
void clsBuzai::TaniUpdate(const QString &TaniName)
{
    if (!m_masterOpen)
        return;
    const int taniColumn = GetColPos(TaniLogicalColumn);
    if (m_grid->col() != taniColumn) {
        PlacingGuard guard(m_placing);
        m_grid->setCol(taniColumn);
    }
    m_grid->setEditActive(true);
    m_grid->setText(TaniName);
    m_grid->setEditActive(false);
    m_grid->updateRow();
}

// The grid can go away before its lost focus is handled; without one there is nothing to mark.
void clsBuzai::tdbBuzai_Lostfocus()
{
    if (!m_grid)
        return;
    m_grid->setMarqueeStyle(DbGridMarquee::NoMarquee);
    if (isPane())
        markPaneRow();
}

void clsBuzai::CharStBar(int16_t NowKubun)
{
    ErrorFlow flow;
    flow.step([&] {
        // The material window always counts as one open estimate; the pane asks its host how many
        // are open.
        const int open = isPane() ? m_host->openEstimateCount() : 1;
        for (const StatusPanelText &panel : ::CharStBar(NowKubun, currentName(), isPane(), open))
            m_host->setStatusPanel(panel.panel, panel.text);
    });
}

// The row commands, the clipboard and the search come with the material window's commands.

// ---- Level buttons and kept positions -----------------------------------------------------------

void clsBuzai::SetKamokuButton(int16_t Kubun)
{
    ErrorFlow flow;
    flow.step([&] {
        // A row still being added has no AutoNo yet, so childKind stays 0 and the level buttons
        // treat it as having no children.
        const bool pending = m_grid->addNewMode() != 0;
        const FieldValue autoNo = pending ? FieldValue() : m_grid->columnValue(AutoNoColumn);
        const int16_t childKind = autoNo.isNull() ? 0 : CheckKamoku(autoNo.toDouble(), Kubun);
        const LevelButtonStates states = ::SetKamokuButton(Kubun, m_path, pending, childKind);
        for (int level = 1; level <= BuzaiLevelCount; ++level) {
            // Levels run 1 to BuzaiLevelCount; a level whose state is empty keeps its button as it
            // is.
            if (states[std::size_t(level)])
                m_host->setLevelButtonEnabled(level, *states[std::size_t(level)]);
        }
    });
}

void clsBuzai::SaveBuzaiPos(int16_t Kubun)
{
    ErrorFlow flow;
    flow.step([&] {
        // The code cell is kept as a number beside the row and column, per level, for LoadBuzaiPos
        // to use with the new record count.
        const int32_t code = CodeCellNumber(m_grid->columnValue(CodeColumn).toString());
        m_pos[std::size_t(Kubun)] = ::SaveBuzaiPos(m_grid->row(), m_grid->col(), code);
    });
}

void clsBuzai::LoadBuzaiPos(int16_t Kubun)
{
    ErrorFlow flow;
    const auto restored = ::LoadBuzaiPos(m_pos[std::size_t(Kubun)], m_recCount);
    // Nothing restorable for this level and count: the cursor stays where the list put it.
    if (!restored)
        return;
    PlacingGuard guard(m_placing);
    flow.step([&] { m_grid->moveFirst(); });
    flow.step([&] { m_grid->setTopRow(restored->top); });
    flow.step([&] { m_grid->setRow(restored->row); });
    flow.step([&] { m_grid->setCol(restored->column); });
}

bool clsBuzai::searchMode() const
{
    // Search mode is shown only by the grid's back colour differing from the one taken at binding;
    // no grid means no search.
    return m_grid && m_grid->backColor() != m_normalBack;
}

// ---- Opening -------------------------------------------------------------------------------------

void clsBuzai::OpenBuzaiMaster(const QString &path)
{
    ErrorFlow flow;
    // Cleared first, so a failed open leaves no lists or path of the previous master behind.
    m_path.reset();
    m_masterOpen = false;
    dropLists();
    const bool firstEdition = IsFirstEditionMaster(path);
    QString opened = path;
    // A first-edition master is converted into a copy that is opened instead; an empty result
    // falls back to the given path in the caption.
    if (firstEdition) {
        opened = ConvertFirstEdition(flow, path);
    } else if (BuzaiDB.isOpen() && BuzaiDB.path() == path) {
        // Both hosts share the one open master.
    } else {
        // BuzaiDB is one global master shared by every host: a different file is closed before
        // this one is opened or created.
        if (BuzaiDB.isOpen())
            BuzaiDB.Close();
        if (!QFile::exists(path))
            flow.step([&] { MakeBuzaiDB(path); });
        else
            flow.step([&] { OpenBuzaiDB(path); });
    }
    if (!isPane())
        m_host->setHostCaption(QStringLiteral("部材マスタ　-") + (opened.isEmpty() ? path : opened));
    if (BuzaiDB.isOpen()) {
        flow.step([&] { VerUpBuzaiTable(); });
        if (!readFirstLevel(flow)) {
            // A master whose rows cannot be read is refused like one its opening refuses.
            dropLists();
            BuzaiDB.Close();
            // The converted copy of a refused master is removed, so it is not taken for a readable
            // master later.
            if (firstEdition)
                TidyUp([&] { QFile::remove(opened); });
        }
    }
    if (!BuzaiDB.isOpen()) {
        // Nothing to show: the grid stays empty and nothing can be chosen or edited.
        for (int level = 1; level <= BuzaiLevelCount; ++level)
            m_host->setLevelButtonEnabled(level, false);
        m_grid->setAllowAddNew(false);
        m_host->refreshCommands();
        return;
    }
    m_masterOpen = true;
    // Only now is the file the master in use; a converted copy is named for the next start too.
    Kankyo.BuzaiPath = opened;
    if (firstEdition)
        flow.step([] { SaveKankyo(); });
    m_grid->setAllowAddNew(true);
    // Columns are built only after the first level's list is bound, and the cursor goes to the
    // first row only when there is one.
    MakeBuzaiColom(false);
    PlacingGuard guard(m_placing);
    if (m_recCount > 0)
        flow.step([&] { m_grid->moveFirst(); });
}

bool clsBuzai::readFirstLevel(ErrorFlow &flow)
{
    // True only when the whole read ran through; any failure inside leaves it false and the caller
    // refuses the master.
    bool read = false;
    flow.step([&] {
        ReadOpenedBuzaiDB([&] {
            OpenKubunSet(m_path.CurKubun, m_path.parent());
            m_recCount = GetRecCount(m_path.CurKubun);
        });
        read = true;
    });
    return read;
}

void clsBuzai::dropLists()
{
    // The model is given an empty set before the level lists are dropped, so the grid never shows
    // a list that is gone.
    m_dat->setRecordset(Recordset());
    for (Recordset &rs : m_rs)
        rs = Recordset();
    m_recCount = 0;
}

void clsBuzai::OpenKubunSet(int16_t Kubun, double parent)
{
    m_rs[std::size_t(Kubun)] = ::OpenKubunSet(BuzaiDB, parent, Kubun);
    m_dat->setRecordset(m_rs[std::size_t(Kubun)]);
}

int32_t clsBuzai::GetRecCount(int16_t Kubun)
{
    Recordset &rs = m_rs[std::size_t(Kubun)];
    // The set is moved to its last record before being counted, which leaves its cursor there; an
    // empty set, already at Eof, is counted without moving.
    if (!rs.Eof())
        rs.MoveLast();
    return rs.RecordCount();
}

void clsBuzai::moveToFirstRow()
{
    PlacingGuard guard(m_placing);
    if (m_recCount > 0)
        m_grid->moveFirst();
}

void clsBuzai::connectGrid()
{
    // Once per grid: a second call would connect every signal again and run each handler twice.
    if (m_connected)
        return;
    m_connected = true;
    m_grid->setDataSource(m_dat.get());
    connect(m_grid, &DbGrid::beforeColEdit, this, &clsBuzai::tdbBuzai_BeforeColEdit);
    connect(m_grid, &DbGrid::beforeColUpdate, this, &clsBuzai::tdbBuzai_BeforeColUpdate);
    connect(m_grid, &DbGrid::afterColUpdate, this, &clsBuzai::tdbBuzai_AfterColUpdate);
    connect(m_grid, &DbGrid::rowColChange, this, &clsBuzai::tdbBuzai_RowColChange);
    connect(m_grid, &DbGrid::clicked, this, &clsBuzai::tdbBuzai_Click);
    connect(m_grid, &DbGrid::keyPress, this, &clsBuzai::tdbBuzai_KeyPress);
    connect(m_grid, &DbGrid::keyUp, this, &clsBuzai::tdbBuzai_KeyUp);
    connect(m_grid, &DbGrid::fetchRowStyle, this, &clsBuzai::tdbBuzai_FetchRowStyle);
    connect(m_grid, &DbGrid::error, this, &clsBuzai::tdbBuzai_Error);
    connect(m_grid, &DbGrid::gotFocus, this, &clsBuzai::tdbBuzai_Gotfocus);
    connect(m_grid, &DbGrid::lostFocus, this, &clsBuzai::tdbBuzai_Lostfocus);
    // The marker follows the selection as it has become, so the handler runs after the change.
    connect(m_grid, &DbGrid::selChanged, this, [this] {
        bool cancel = false;
        tdbBuzai_SelChange(cancel);
    });
    connect(m_grid, &DbGrid::mouseDown, this, &clsBuzai::tdbBuzai_MouseDown);
    connect(m_grid, &DbGrid::mouseUp, this, &clsBuzai::tdbBuzai_MouseUp);
    connect(m_grid, &DbGrid::mouseMove, this, &clsBuzai::tdbBuzai_MouseMove);
}

void clsBuzai::restoreBuiltWidths(const BuzaiColumnLayout &layout)
{
    for (int g = 0; g < BuzaiGridColumnCount; ++g) {
        if (g == SpareColumn)
            continue;
        DbGridColumn &column = m_grid->column(g);
        // Only the columns the user resized: setting a width lays the column out again.
        const double built = layout.columns[std::size_t(g)].width;
        if (column.width() != built)
            column.setWidth(built);
    }
}

// Splits are only added here; MakeBuzaiColom has already removed all but split 0.
void clsBuzai::applySplits(const BuzaiColumnLayout &layout)
{
    while (m_grid->splitCount() < int(layout.splits.size()))
        m_grid->addSplit();
    for (int s = 0; s < int(layout.splits.size()); ++s) {
        const BuzaiSplit &split = layout.splits[std::size_t(s)];
        if (split.fixedWidth)
            m_grid->setSplitSize(s, *split.fixedWidth);
        m_grid->setRowSelectors(s, split.rowSelectors);
        m_grid->setScrollBars(s, split.scrollBars ? DbGrid::ScrollBars::Automatic : DbGrid::ScrollBars::None);
        for (int g = 0; g < BuzaiGridColumnCount; ++g) {
            const SplitColumnRule &rule = split.columns[std::size_t(g)];
            // Each split rule is optional per column: an empty one leaves that property as the
            // grid has it.
            if (rule.visible)
                m_grid->setColumnVisible(s, g, *rule.visible);
            if (rule.focusable)
                m_grid->setColumnAllowFocus(s, g, *rule.focusable);
            if (rule.resizable)
                m_grid->setColumnAllowSizing(s, g, *rule.resizable);
        }
        // The transfer column is coloured, locked and unfocusable, so it takes presses but no
        // typing.
        if (split.transferColumn) {
            m_grid->column(TransferColumn).setBackColor(uint32_t(TransferColumnBack));
            m_grid->setColumnLocked(s, TransferColumn, true);
            m_grid->setColumnAllowFocus(s, TransferColumn, false);
        }
    }
    m_grid->setCurrentSplit(0);
}

// ---- Editing ------------------------------------------------------------------------------------

void clsBuzai::tdbBuzai_BeforeColEdit(int column, int key, bool &cancel)
{
    // A refused master has no lists: every edit is cancelled.
    if (!m_masterOpen) {
        cancel = true;
        return;
    }
    m_grid->setMarqueeStyle(DbGridMarquee::FloatingEditor);
    // Rows selected with the highlight colour are let go as soon as a cell is edited.
    if (m_grid->selectedBackColor() == VbColor::Highlight)
        m_grid->clearSelected();
    if (!IsRateClassColumn(logicalColumnOf(column)))
        return;
    // In a rate class column the key decides: some keys toggle the mark and stop the edit, others
    // only stop it.
    switch (RateClassKeyAction(int16_t(key))) {
    case RateClassKey::Proceed:
        break;
    case RateClassKey::ToggleAndStop:
        toggleRateClass(column);
        cancel = true;
        break;
    case RateClassKey::Stop:
        cancel = true;
        break;
    }
}

// Numeric columns only: text that reads as a number is rewritten in its normal form before
// storing; any other text beeps and cancels, leaving the cell unchanged.
void clsBuzai::tdbBuzai_BeforeColUpdate(int column, const FieldValue &, QString &text, bool &cancel)
{
    if (!IsNumericBuzaiColumn(logicalColumnOf(column)))
        return;
    const NumericCellText number = ReadNumericCellText(text);
    if (!number.accepted) {
        Beep();
        cancel = true;
        return;
    }
    text = number.value.toString();
}

void clsBuzai::tdbBuzai_AfterColUpdate(int column)
{
    if (!m_masterOpen)
        return;
    ErrorFlow flow;
    const int16_t logical = logicalColumnOf(column);
    // Mode 2 is a value typed into the new-row line: that row is completed before its prices are
    // worked out.
    if (m_grid->addNewMode() == 2) {
        flow.step([&] { completeTypedRow(); });
    }
    flow.step([&] { storePrices(logical); });
    flow.step([&] { SetKamokuButton(m_path.CurKubun); });
}

void clsBuzai::storePrices(int16_t logicalColumn)
{
    // Prices are read from the recordset at the grid's current row, not from the cells; without a
    // current row nothing is stored.
    const GridBookmark bookmark = m_grid->bookmark();
    if (!bookmark)
        return;
    Recordset &rs = m_rs[std::size_t(m_path.CurKubun)];
    // The first character of TankaSet is passed to both the read and the write, so the same price
    // fields are recomputed and written back.
    const QString digit = Kankyo.TankaSet[0];
    rs.setBookmark(*bookmark);
    PriceRow prices = ReadPriceRow(rs, digit);
    RecomputeAfterStore(prices, logicalColumn, PriceRoundingFromSettings());
    rs.Edit();
    WritePriceRow(rs, prices, digit);
    rs.Update();
    m_dat->sync();
    m_grid->refresh();
}

void clsBuzai::toggleRateClass(int column)
{
    const FieldValue mark = m_grid->columnValue(column);
    // An empty mark is read as 0 before toggling.
    m_grid->setColumnValue(column, FieldValue(ToggledRateClass(int16_t(mark.isNull() ? 0 : mark.toInt()))));
}

// ---- New rows ------------------------------------------------------------------------------------

// The cursor moved onto the new-row line: the row is stored at once with the list's defaults.
void clsBuzai::completeNewRow()
{
    Recordset &rs = m_rs[std::size_t(m_path.CurKubun)];
    // The new row takes the code after the last: with 7 rows it gets code 8.
    const int32_t code = GetRecCount(m_path.CurKubun) + 1;
    rs.AddNew();
    SetNewBuzai(rs, code, m_path.parent(), m_path.CurKubun);
    rs.Update();
    // The stored row's bookmark is taken before recounting, and the cursor is put on it under the
    // guard, so arriving there cannot add another row.
    const int64_t added = rs.LastModified();
    m_recCount = GetRecCount(m_path.CurKubun);
    m_dat->sync();
    m_grid->refresh();
    PlacingGuard guard(m_placing);
    m_grid->setBookmark(added);
}

// A value was typed into the new-row line before the row was stored: the row gets the list's
// defaults first and keeps what was typed.
void clsBuzai::completeTypedRow()
{
    // Typed values are collected before updateRow, while the grid still holds them; fields the
    // model does not know get -1 and are skipped when written back.
    GridDataModel::FieldValues typed;
    for (int g = 0; g < m_grid->columnCount(); ++g) {
        const QString &field = m_grid->column(g).dataField();
        const FieldValue value = m_grid->columnValue(g);
        if (!field.isEmpty() && !value.isNull())
            typed.emplace_back(m_dat->fieldIndex(field), value);
    }
    if (!m_grid->updateRow())
        return;
    const GridBookmark bookmark = m_grid->bookmark();
    if (!bookmark)
        return;
    Recordset &rs = m_rs[std::size_t(m_path.CurKubun)];
    // Counted after updateRow stored the row, so the count includes it: 7 rows before give code 8,
    // as completeNewRow would.
    const int32_t code = GetRecCount(m_path.CurKubun);
    m_recCount = code;
    rs.setBookmark(*bookmark);
    rs.Edit();
    SetNewBuzai(rs, code, m_path.parent(), m_path.CurKubun);
    // SetNewBuzai writes the list's defaults over the whole row; the typed values are written back
    // after it so they win.
    for (const auto &[field, value] : typed) {
        if (field >= 0)
            rs.setField(field, value);
    }
    rs.Update();
    m_dat->sync();
    m_grid->refresh();
}

// ---- Row change, clicks and keys --------------------------------------------------------------

void clsBuzai::tdbBuzai_RowColChange(std::optional<int64_t>, int)
{
    if (!m_masterOpen)
        return;
    ErrorFlow flow;
    const bool search = searchMode();
    // Only a cursor ready for typing completes the row: with rows selected (no marker) the
    // cursor merely passes over the new-row line.
    if (m_placing == 0 && !search && m_grid->addNewMode() == 1
        && m_grid->marqueeStyle() == DbGridMarquee::FloatingEditor) {
        if (!flow.step([&] { completeNewRow(); }))
            return;
    }
    flow.step([&] { m_host->refreshCommands(); });
    const int16_t logical = logicalColumnOf(m_grid->col());
    flow.step([&] {
        // m_clickFlg is -1 only after a click with no key since, so only a click landing on a rate
        // class cell toggles it; every row change clears the flag.
        if (m_placing == 0 && m_clickFlg == -1 && IsRateClassColumn(logical) && m_grid->bookmark())
            toggleRateClass(m_grid->col());
        m_clickFlg = 0;
    });
    flow.step([&] { CharStBar(m_path.CurKubun); });
    if (!search)
        flow.step([&] { SetKamokuButton(m_path.CurKubun); });
    flow.step([&] {
        // TensyaFlg, when set, is cleared and the input method left as it is for this one change.
        if (TensyaFlg)
            TensyaFlg = false;
        else
            SetImeOpen(m_grid->window(), OpensInputMethod(logical));
    });
}

void clsBuzai::tdbBuzai_Click()
{
    m_clickFlg = -1;
}

void clsBuzai::tdbBuzai_KeyPress(int &)
{
    m_clickFlg = 0;
}

void clsBuzai::tdbBuzai_KeyUp(int &, int)
{
    m_host->refreshCommands();
}

void clsBuzai::tdbBuzai_FetchRowStyle(int, int64_t bookmark, DbGridRowStyle &style)
{
    try {
        // Only the Buzai level is coloured by its kinds; Null kinds are read as 0.
        if (m_path.CurKubun != BuzaiKubun::Buzai)
            return;
        const FieldValue kanren = m_grid->cellValue(bookmark, KanrenKbnColumn);
        const FieldValue keisan = m_grid->cellValue(bookmark, KeisanKbnColumn);
        GridRowColours colours;
        SetRowColor(int16_t(kanren.isNull() ? 0 : kanren.toInt()), int16_t(keisan.isNull() ? 0 : keisan.toInt()),
                    colours);
        if (colours.back)
            style.backColor = uint32_t(*colours.back);
        if (colours.fore)
            style.foreColor = uint32_t(*colours.fore);
    } catch (...) {
        // A row that cannot be read is drawn in the normal style.
    }
}

void clsBuzai::tdbBuzai_Error(int dataError, int &response)
{
    // Response 0 for every data error; all but the display error are shown through ErrorMsg, whose
    // result is kept in ErrorResult.
    response = 0;
    if (dataError == GridDisplayError)
        return;
    ErrorResult = ErrorMsg(VbError(dataError));
}

// ---- Focus and selection ---------------------------------------------------------------------------

void clsBuzai::tdbBuzai_Gotfocus()
{
    // The pane's row mark, made when it lost focus, is cleared as the focus comes back.
    if (isPane())
        m_grid->clearSelected();
    m_grid->setMarqueeStyle(DbGridMarquee::FloatingEditor);
    m_host->refreshCommands();
}

void clsBuzai::tdbBuzai_SelChange(bool &)
{
    m_grid->setEditActive(false);
    // Selected rows hide the typing marker; with none the marker comes back.
    m_grid->setMarqueeStyle(m_grid->selectedCount() > 0 ? DbGridMarquee::NoMarquee
                                                        : DbGridMarquee::FloatingEditor);
    if (!isPane())
        m_host->refreshCommands();
}

void clsBuzai::markPaneRow()
{
    // The pane marks its current row by selecting it in the pane colour; without a current row the
    // selection is only cleared.
    const GridBookmark bookmark = m_grid->bookmark();
    m_grid->clearSelected();
    if (bookmark)
        m_grid->addSelected(*bookmark);
    m_grid->setSelectedBackColor(PaneMarkColour);
}

// ---- Mouse -----------------------------------------------------------------------------------------

void clsBuzai::tdbBuzai_MouseDown(int button, int shift, double x, double y)
{
    if (!m_masterOpen)
        return;
    // The material window hands every press to the drag selection, with the grid's selection
    // synced to it first.
    if (!isPane()) {
        syncDragSelection();
        DragPress(m_drag, gridMouse(button, shift, x, y));
        return;
    }
    const int column = m_grid->colContaining(x);
    if (column == TransferColumn) {
        if (m_grid->visibleRows() == 0)
            return;
        const int row = m_grid->rowContaining(y);
        // A press below the rows: the whole list is transferred after the question; otherwise the
        // row pressed is transferred alone.
        if (row < 0) {
            if (m_path.CurKubun == BuzaiKubun::Buzai
                && MsgBox(TransferQuestion, Vb::YesNo | Vb::Question, TransferTitle) == Vb::Yes) {
                m_grid->setMarqueeStyle(DbGridMarquee::NoMarquee);
                m_grid->setRow(0);
                m_host->TensyaMitu(true);
            }
            return;
        }
        m_grid->setRow(row);
        m_host->TensyaMitu(false);
        return;
    }
    // A press on the unit column while the unit picker is visible leaves the focus where it is;
    // any other press focuses the grid.
    if (!(m_host->unitPickerVisible() && logicalColumnOf(column) == TaniLogicalColumn))
        m_grid->setFocus();
}

void clsBuzai::tdbBuzai_MouseUp(int, int, double, double)
{
    // The Edit menu of the right button shows once, on the press; the release only refreshes.
    m_host->refreshCommands();
}

void clsBuzai::tdbBuzai_MouseMove(int button, int shift, double x, double y)
{
    // Only the material window drags; the pane has no drag selection.
    if (!m_masterOpen || isPane())
        return;
    syncDragSelection();
    const DragMoveResult result = DragMove(m_drag, gridMouse(button, shift, x, y), m_grid->visibleRows());
    if (result.rowsMarked)
        m_grid->setMarqueeStyle(DbGridMarquee::NoMarquee);
    showDragSelection();
    if (result.scrollChanged) {
        // A result without an interval keeps the last one, so the scroll timer restarts at its
        // previous pace.
        if (result.scroll.intervalMs)
            m_scrollInterval = *result.scroll.intervalMs;
        m_host->setScrollTimer(result.scroll.step, m_scrollInterval, result.scroll.timerOn);
    }
    if (result.refreshCommands)
        m_host->refreshCommands();
}

void clsBuzai::syncDragSelection()
{
    m_drag.selected.clear();
    // Grid bookmarks become list places; a bookmark the model does not place is dropped.
    for (int64_t bookmark : m_grid->selectedBookmarks()) {
        const int place = m_dat->rowOfBookmark(bookmark);
        if (place >= 0)
            m_drag.selected.append(place);
    }
}

void clsBuzai::showDragSelection()
{
    QList<int64_t> wanted;
    for (int32_t place : m_drag.selected)
        wanted.append(m_dat->bookmark(place));
    // The grid's selection is rebuilt only when it differs, which keeps a move that changes
    // nothing from redrawing it.
    if (wanted == m_grid->selectedBookmarks())
        return;
    m_grid->clearSelected();
    for (int64_t bookmark : wanted)
        m_grid->addSelected(bookmark);
}

GridMouse clsBuzai::gridMouse(int button, int shift, double x, double y) const
{
    GridMouse mouse;
    mouse.button = int16_t(button);
    mouse.shift = int16_t(shift);
    mouse.x = float(x);
    mouse.row = m_grid->rowContaining(y);
    mouse.column = m_grid->colContaining(x);
    // A press outside the data rows, or on a row the model cannot place, leaves place unset.
    if (mouse.row >= 0) {
        if (const GridBookmark bookmark = m_grid->rowBookmark(mouse.row)) {
            const int place = m_dat->rowOfBookmark(*bookmark);
            if (place >= 0)
                mouse.place = place;
        }
    }
    return mouse;
}

// ---- Small reads ------------------------------------------------------------------------------------

int16_t clsBuzai::logicalColumnOf(int gridColumn) const
{
    return GetColIndexOfGrid(int16_t(gridColumn));
}

QString clsBuzai::currentName() const
{
    // No grid column bound to Name gives an empty name.
    const int name = m_grid->columnIndex(u"Name");
    if (name < 0)
        return {};
    // An empty list has no current row: its name is empty, as text joined to Null is.
    const FieldValue value = m_grid->columnValue(name);
    return value.isNull() ? QString() : value.toString();
}
