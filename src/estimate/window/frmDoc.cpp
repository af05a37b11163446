/*
 * Builds and drives the child window of one open estimate: a tab bar over a stacked widget that
 * holds the cover page and a single grid. The grid shows whichever of the four sheets the tab
 * selects, bound through a record-set model to the slot's record sets. The slot number lives in
 * Tag. The slot's MituSlots record carries the shown sheet, the built-sheet flags, the save flag
 * and the cover-refresh flag that these methods read and write. Tab changes pass through
 * sstMitu_Click to showSheet, which may refuse a tab and switch back using TabSkipFlg. Closing
 * asks to save, then frees the slot once.
 */
#include "estimate/window/frmDoc.h"
#include "estimate/window/WindowTwips.h"

#include "core/window/MdlGenralUi.h"
#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "estimate/calc/MituCellRules.h"
#include "estimate/calc/MituColumns.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "estimate/documents/mdlMituSave.h"
#include "estimate/window/MituColumns.h"
#include "estimate/window/MituDocWidth.h"
#include "estimate/window/MituHyousiPage.h"
#include "estimate/window/frmMitu.h"
#include "masters/window/CtrTani.h"
#include "platform/CloseReason.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/RecordsetModel.h"
#include "platform/UiSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Tab 0 is the cover. On the stack the cover is page 0 and the grid page 1, and tabs 1 to 4 show
// sheets 0 to 3.
constexpr int CoverTab = 0;
constexpr int CoverPage = 0;
constexpr int GridPage = 1;

using WindowTwips::px;
using WindowTwips::twips;

// In use means the slot lies within 1..count with FreeFlg 0; an empty Tag gives slot 0, which is
// never taken.
bool slotTaken(int16_t slot)
{
    return slot >= 1 && slot <= MituSlots.count() && MituSlots(slot).FreeFlg == 0;
}

}

frmDoc::frmDoc(int16_t slot, frmMitu *main) : m_main(main)
{
    Tag = QString::number(slot);
    setObjectName(QStringLiteral("frmDoc"));
    // The caption comes from the slot's frmDocs entry, whose window pointer Form_Unload clears
    // again.
    setWindowTitle(frmDocs(slot).Caption);

    sstMitu = new QTabBar(this);
    sstMitu->setObjectName(QStringLiteral("sstMitu"));
    sstMitu->setToolTip(QStringLiteral("入力画面、各集計画面を切り替えます"));
    sstMitu->setExpanding(false);
    for (const char *caption : {"表紙作成", "明細作成", "大科目集計", "中科目集計", "小科目集計"})
        sstMitu->addTab(QString::fromUtf8(caption));

    m_pages = new QStackedWidget(this);
    hyousi = new MituHyousiPage(slot, m_pages);
    hyousi->setObjectName(QStringLiteral("vsViewHyousi"));
    m_pages->addWidget(hyousi);
    // The cover's fields refresh the commands as the grid's cells do.
    connect(hyousi, &MituHyousiPage::commandRefresh, this, [this](bool onFlg) {
        if (frmMitu *main = mainWindow())
            main->SetCommandALL(onFlg ? -1 : 0);
    });
    tdbgrdMitu = new DbGrid(m_pages);
    tdbgrdMitu->setObjectName(QStringLiteral("tdbgrdMitu"));
    m_pages->addWidget(tdbgrdMitu);
    DatMitu = new RecordsetModel(this);
    DatMitu->setObjectName(QStringLiteral("DatMitu"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(60), 0, px(60), px(60));
    layout->setSpacing(0);
    layout->addWidget(sstMitu);
    layout->addWidget(m_pages, 1);

    CtrTani1 = new CtrTani(this);
    CtrTani1->setObjectName(QStringLiteral("CtrTani1"));
    PlaceTwips(CtrTani1, {120, 4740, 4575, 1635});
    CtrTani1->hide();
    timMitu = new QTimer(this);
    timMitu->setObjectName(QStringLiteral("timMitu"));
    timScr = new QTimer(this);
    timScr->setObjectName(QStringLiteral("timScr"));

    // m_tab holds the index before the change, so sstMitu_Click learns which tab was left and
    // showSheet can fall back to it.
    connect(sstMitu, &QTabBar::currentChanged, this, [this](int) {
        const int previous = m_tab;
        m_tab = sstMitu->currentIndex();
        sstMitu_Click(previous);
    });
    // Moving the grid's cursor or releasing a key in the grid re-enables the edit commands.
    connect(tdbgrdMitu, &DbGrid::rowColChange, this, [this](GridBookmark, int) { refreshCommands(); });
    connect(tdbgrdMitu, &DbGrid::keyUp, this, [this](int &, int) { refreshCommands(); });
    connectMouse();
    connectEditing();
    Form_Load();
}

frmDoc::~frmDoc()
{
    Form_Unload();
}

frmMitu *frmDoc::mainWindow() const
{
    return frmMitu::Loaded() == m_main ? m_main : nullptr;
}

void frmDoc::refreshCommands()
{
    if (frmMitu *main = mainWindow())
        main->SetCommandALL(-1);
}

int16_t frmDoc::slot() const
{
    return int16_t(Tag.toInt());
}

void frmDoc::Form_Load()
{
    ErrorFlow flow;
    // BackupTime starts only when the SetCommandloc step returns true; the automatic backup counts
    // its interval from here.
    flow.step([&] { m_main->SetCommandloc(); }) && flow.step([&] { BackupTime.start(); });
}

// ---- Preparing and showing --------------------------------------------------------------------------

void frmDoc::SetMitu()
{
    const int16_t n = slot();
    ErrorFlow flow;
    // The steps run in order and stop at the first that returns false: unit picker data, the
    // slot's current SheetNo bound, the columns built on the bound grid, then the detail tab.
    flow.step([&] { CtrTani1->Setdb(); })
        && flow.step([&] { bindSheet(MituSlots(n).SheetNo); })
        && flow.step([&] { MakeMituColom(*tdbgrdMitu, n); })
        && flow.step([&] {
               // The unit picker of the grid lists five units at a time, in the settings' order.
               CtrTani1->setMaxRow(5);
               // The unit picker shows five rows at a time, in the order the settings give.
               CtrTani1->OpenTaniSet(Kankyo.TaniOrder, false);
           })
        && flow.step([&] {
               // QTabBar emits no change when the index is already 1, so the click handler is
               // called directly to show the sheet.
               if (sstMitu->currentIndex() == 1)
                   sstMitu_Click(1);
               else
                   sstMitu->setCurrentIndex(1);
           })
        && flow.step([&] {
               tdbgrdMitu->show();
               toFirstCell();
           });
}

void frmDoc::bindSheet(int16_t sheet)
{
    const int16_t n = slot();
    // When the record set cannot be opened nothing is rebound, and the grid keeps its previous
    // rows.
    if (!OpenMituRs(n, sheet))
        return;
    DatMitu->setRecordset(MituSlots(n).MituRs[size_t(sheet)]);
    // The data source is set only on the first bind; later binds give the same model a new record
    // set and only refresh the grid.
    if (tdbgrdMitu->dataSource() != DatMitu)
        tdbgrdMitu->setDataSource(DatMitu);
    else
        tdbgrdMitu->refresh();
}

void frmDoc::SetHyousi()
{
    hyousi->SetHyousi();
    // Clearing HyousiSetFlg marks the cover as current; activation refills it only when the flag
    // is set again.
    if (slotTaken(slot()))
        MituSlots(slot()).HyousiSetFlg = 0;
}

void frmDoc::SetIME()
{
    // The grid column is mapped to the estimate's column number, and the input method opens only
    // where IsMituImeColumn says so.
    SetImeOpen(tdbgrdMitu, IsMituImeColumn(GridColToColNo(int16_t(tdbgrdMitu->col()))));
}

void frmDoc::Form_Activate()
{
    const int16_t n = slot();
    ErrorFlow flow;
    flow.step([&] {
        if (QAction *automatic = m_main->menuItem(QStringLiteral("mnuViewBuzaiAuto")); automatic && automatic->isChecked())
            m_main->picBuzai->show();
    }) && flow.step([&] {
        // A minimised document keeps its estimate and edit commands off; -1 turns them on.
        const int16_t on = isMinimized() ? 0 : -1;
        m_main->SetCommandMitu(on);
        m_main->SetCommandMituAndPForm(-1);
        m_main->SetCommandALL(on);
    }) && flow.step([&] {
        m_main->SetMituPanel();
        SetMituGoukeiPanel(n);
    }) && flow.step([&] {
        // The cover is refilled on activation only while its tab shows and its record is flagged
        // as changed.
        if (sstMitu->currentIndex() == CoverTab && slotTaken(n) && MituSlots(n).HyousiSetFlg != 0)
            SetHyousi();
    });
}

// ---- Tabs ----------------------------------------------------------------------------------------------

void frmDoc::sstMitu_Click(int previousTab)
{
    // -1, set by showSheet before it switches back, makes that switch do nothing; the flag resets
    // so the next click works normally.
    if (TabSkipFlg == -1) {
        TabSkipFlg = 0;
        return;
    }
    ErrorFlow flow;
    flow.step([&] {
        // Any open cell edit is closed before the grid is rebound to another sheet.
        if (tdbgrdMitu->editActive())
            tdbgrdMitu->setEditActive(false);
    }) && flow.step([&] { showSheet(sstMitu->currentIndex(), previousTab); });
}

void frmDoc::showSheet(int tab, int previousTab)
{
    const int16_t n = slot();
    if (!slotTaken(n))
        return;
    MituSlot &m = MituSlots(n);
    // On the cover, SheetNo -1 records that no sheet shows, the grid's marquee goes off and the
    // summary command goes off.
    if (tab == CoverTab) {
        tdbgrdMitu->setMarqueeStyle(0);
        m_main->SetCommandSyukei(0);
        m.SheetNo = -1;
        m_pages->setCurrentIndex(CoverPage);
        SetHyousi();
        hyousi->setFocus();
        return;
    }
    const int16_t sheet = int16_t(tab - 1);
    // A sheet counts as built when its SheetFlg is -1.
    if (m.SheetFlg[size_t(sheet)] != -1) {
        // A summary not built yet: the summary command is offered. The tab falls back first;
        // when the sheet got built it is shown again, leaving the focus where the run put it.
        Beep();
        m_main->mnuCompSyukei_Click();
        const int shown = sstMitu->currentIndex();
        // Leaving tab 1 for tab 2 before its sheet is built: after the summary run the bar returns
        // to tab 1 under -1, so that switch is skipped. If sheet 1 is now built, -2 lets the
        // switch to tab 2 show it without moving the focus.
        TabSkipFlg = -1;
        sstMitu->setCurrentIndex(previousTab);
        if (slotTaken(n) && MituSlots(n).SheetFlg[size_t(sheet)] == -1) {
            TabSkipFlg = -2;
            sstMitu->setCurrentIndex(shown);
        }
        return;
    }
    m_pages->setCurrentIndex(GridPage);
    // The date boxes are numeric boxes only while the cover shows.
    hyousi->UnSetNum();
    m.SheetNo = sheet;
    bindSheet(sheet);
    // The summary command is on only for the detail sheet, tab 1.
    m_main->SetCommandSyukei(tab == 1 ? -1 : 0);
    showSheetPageColumn(sheet);
    // Pending events are processed before the focus decision and the move to the first cell.
    DoEvents();
    if (TabSkipFlg == -2)
        TabSkipFlg = 0;
    else
        tdbgrdMitu->setFocus();
    toFirstCell();
}

void frmDoc::showSheetPageColumn(int16_t sheet)
{
    // Each sheet has its own PageCnt column in split 0; only the shown sheet's stays visible, and
    // only when the grid has more than one split.
    for (int16_t s = 0; s < SheetCount; ++s) {
        const int c = tdbgrdMitu->columnIndex(QStringLiteral("PageCnt%1").arg(s));
        if (c >= 0 && tdbgrdMitu->splitCount() > 1)
            tdbgrdMitu->setColumnVisible(0, c, s == sheet);
    }
}

void frmDoc::toFirstCell()
{
    // The last split is the scrolling pane. It is scrolled to the first visible column in display
    // order, not in column index order.
    const int split = tdbgrdMitu->splitCount() - 1;
    for (int p = 0; p < tdbgrdMitu->columnCount(); ++p) {
        // The first column as shown: the user may have moved the columns.
        if (const int c = tdbgrdMitu->columnAtPosition(p); tdbgrdMitu->columnVisible(split, c)) {
            tdbgrdMitu->setLeftColumn(split, c);
            break;
        }
    }
    tdbgrdMitu->setRow(0);
    // GetFirstCol's column becomes current only when it lies within the grid's column count.
    if (const int16_t first = GetFirstCol(); first < tdbgrdMitu->columnCount())
        tdbgrdMitu->setCol(first);
}

// ---- Resizing -------------------------------------------------------------------------------------------

void frmDoc::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmDoc::Form_Resize()
{
    // Nothing happens without a loaded estimate window or a taken slot, as during unloading.
    if (!mainWindow() || !slotTaken(slot()))
        return;
    TidyUp(
        [&] {
            QWidget *frame = parentWidget() ? parentWidget() : this;
            if (frame->isMinimized() || m_main->isMinimized()) {
                m_main->SetCommandMitu(0);
                m_main->SetCommandMituAndPForm(-1);
                m_main->SetCommandALL(0);
                return;
            }
            // Once the resize has settled: while the estimate window lays out a maximised
            // document window anew, the window does not say that it is maximised.
            QTimer::singleShot(0, this, [this] { TidyUp([&] { keepLeastWidth(); }); });
            // On the cover the edit and summary commands go off; on a sheet the estimate, shared
            // and edit groups go on.
            if (sstMitu->currentIndex() == CoverTab) {
                m_main->SetCommandALL(0);
                m_main->SetCommandSyukei(0);
            } else {
                m_main->SetCommandMitu(-1);
                m_main->SetCommandMituAndPForm(-1);
                m_main->SetCommandALL(-1);
            }
        },
        [&] { CtrTani1->hide(); });
}

// Never so narrow that the frozen pane hides the scrolling one and its scroll bar.
void frmDoc::keepLeastWidth()
{
    frmMitu *main = mainWindow();
    QWidget &frame = parentWidget() ? *parentWidget() : *this;
    if (!main || frame.isMinimized() || main->isMinimized())
        return;
    const int panes = tdbgrdMitu->splitCount();
    std::optional<double> firstScrolling;
    if (panes > 1) {
        // The least width uses the frozen pane's width and, when there are several panes, the
        // width of the first visible column of the last pane; with one pane no column width is
        // passed.
        for (int c = 0; c < tdbgrdMitu->columnCount() && !firstScrolling; ++c)
            if (tdbgrdMitu->columnVisible(panes - 1, c))
                firstScrolling = tdbgrdMitu->columnWidth(c);
    }
    const double least = MituDocLeastWidth(tdbgrdMitu->splitSize(0), firstScrolling);
    // The estimate window's own width may grow up to the screen's width less its frame.
    const QScreen *on = main->screen();
    // The frame decoration, the frame width less the client width, is taken off the screen's
    // available width; without a screen the estimate window's current width is the limit.
    const int decoration = main->frameGeometry().width() - main->width();
    const double available = on ? twips(on->availableGeometry().width() - decoration) : twips(main->width());
    const MituDocWidening widening =
        MituDocWidthAfterResize(least, twips(frame.width()), frame.isMaximized(), twips(main->width()), available);
    // The widths come back as optional twips values: each window is resized only when a width is
    // given, and keeps its height.
    if (widening.window)
        frame.resize(px(*widening.window), frame.height());
    if (widening.main)
        main->resize(px(*widening.main), main->height());
}

// ---- Closing ---------------------------------------------------------------------------------------------

int frmDoc::unloadMode() const
{
    // A plain user close is looked up again on the enclosing frame, whose reason may differ, for
    // example a close with the parent.
    CloseReason reason = CloseReasons::of(this);
    // The close comes through the child frame around the window.
    if (reason == CloseReason::User && parentWidget())
        reason = CloseReasons::of(parentWidget());
    return int(reason);
}

void frmDoc::closeEvent(QCloseEvent *event)
{
    // A refused query keeps the window open by ignoring the event; otherwise the slot is freed at
    // once.
    if (!Form_QueryUnload(unloadMode())) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Unload();
}

bool frmDoc::Form_QueryUnload(int mode)
{
    const int16_t n = slot();
    // A user close is refused while the busy pointer shows.
    if (mode == int(CloseReason::User) && IsBusyPointer())
        return false;
    // A window without a slot, or with a free one, closes without a question.
    if (Tag.isEmpty() || !slotTaken(n))
        return true;
    MituSlot &m = MituSlots(n);
    if (mode == int(CloseReason::WithParent) && AppEnding) {
        // No question while the session ends, but the edits are not lost: a changed document
        // leaves its backup copy.
        if (m.SaveFlg == 0)
            WriteBackupCopy(n, DocKind::Mitu, windowTitle());
        return true;
    }
    // A non-zero SaveFlg means nothing is unsaved, so the window closes without asking.
    if (m.SaveFlg != 0)
        return true;
    for (;;) {
        // The document asking comes to the front, so that the user sees which one it is.
        if (auto *child = qobject_cast<QMdiSubWindow *>(parentWidget()); child && child->mdiArea())
            child->mdiArea()->setActiveSubWindow(child);
        DoEvents();
        const QString prompt = windowTitle() + QStringLiteral("は 変更されています。保存しますか？");
        // While the program ends the box is system-modal and has no Cancel; otherwise any answer
        // but Yes or No keeps the window open.
        const int buttons = AppEnding ? Vb::YesNo | Vb::Question | Vb::SystemModal : Vb::YesNoCancel | Vb::Question;
        const int answer = MsgBox(prompt, buttons);
        if (answer == Vb::No)
            return true;
        if (answer != Vb::Yes) {
            SetBusyPointer(false);
            return false;
        }
        // A document with a path is saved in place and closes only when SaveMitu returns 0;
        // without a path Save As runs instead.
        if (!m.FilePath.isEmpty())
            return m_main->SaveMitu(n, DocKind::Mitu, 0) == 0;
        const int16_t r = m_main->SaveMituAs(n, DocKind::Mitu);
        if (r == 0)
            return true;
        // Save As returning -1 during a close with the parent asks again; any other non-zero
        // result keeps the window open.
        if (r == -1 && mode == int(CloseReason::WithParent))
            continue;   // the main window is closing: the question comes again
        SetBusyPointer(false);
        return false;
    }
}

void frmDoc::Form_Unload()
{
    if (m_unloaded || Tag.isEmpty())
        return;
    m_unloaded = true;
    const int16_t n = slot();
    TidyUp(
        [&] {
            // The grid is unbound before the model gives up its record set.
            tdbgrdMitu->setDataSource(nullptr);
            DatMitu->setRecordset(Recordset());
        },
        [&] {
            if (!slotTaken(n))
                return;
            // With fitted widths off the user's widths are kept for the next grid, when the grid
            // carries the estimate's columns.
            if (!Kankyo.HabaFit && tdbgrdMitu->columnCount() == 16 + ColCount) {
                for (int16_t id = 0; id < ColCount; ++id)
                    Kankyo.ColWidth[size_t(id)] = float(tdbgrdMitu->columnWidth(ColNoToGridCol(id)));
                SaveKankyo();
            }
        },
        [&] {
            // The slot is freed first. The window's frmDocs entry and the active-estimate number
            // are then cleared, each only when it refers to this slot, and the commands are
            // recomputed last.
            if (slotTaken(n))
                FreeMituSlot(n, false);
        },
        [&] {
            if (n >= 1 && n <= frmDocs.count())
                frmDocs(n).window = nullptr;
        },
        [&] {
            if (ActiveMituNo == n)
                ActiveMituNo = 0;
        },
        [&] {
            if (frmMitu *main = mainWindow())
                main->SetCommandloc();
        });
}
