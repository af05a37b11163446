/*
 * The estimate main window, of which at most one exists at a time: loadedWindow is set by the
 * constructor and cleared by the destructor and by Form_Unload. The constructor builds the MDI
 * area, the material pane (splitter strip, level toolbar, pane grid, unit picker) and the status
 * bar. Form_Load then runs its setup as an ErrorFlow chain that stops at the first failing step;
 * when all of them pass, startDocument opens CommandFile or starts a new estimate. Child
 * activation goes through activateChild, which sets ActiveMituNo and calls the child's
 * Form_Activate and the print form's Form_Deactivate. A close runs Form_QueryUnload, then
 * closeChildren, then Form_Unload, and a session end during a long command is retried by a timer.
 */
#include "estimate/window/frmMitu.h"
#include "estimate/window/MdiShortcuts.h"
#include "estimate/window/WindowTwips.h"

#include "core/MdlMain.h"
#include "core/window/MdlGenralUi.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "estimate/calc/MituPaneRules.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituPrnForm.h"
#include "estimate/documents/mdlRecentFile.h"
#include "printform/window/frmPrnForm.h"
#include "estimate/window/frmDoc.h"
#include "estimate/window/frmMituJisyaHooks.h"
#include "masters/window/BuzaiPaneHooks.h"
#include "masters/window/CtrTani.h"
#include "masters/window/clsBuzai.h"
#include "masters/window/clsBuzaiLevelBar.h"
#include "masters/window/frmBuzaiFind.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/CloseReason.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/ResPicture.h"
#include "platform/UiSupport.h"
#include "printform/mdlPrnForm.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <vector>

namespace {
// The one loaded window. Every hook below looks it up on each call, so once it is cleared the
// hooks do nothing.
frmMitu *loadedWindow = nullptr;

// Places in the pane, twips.
constexpr double SplitterHeight = 30;
// The pane grid's height is the pane's height less this gap.
constexpr double PaneGridBottomGap = 100;
constexpr double LevelToolbarHeight = 4700;
constexpr double PaneGridRightMargin = 330;
constexpr double PickerWidth = 4575;
constexpr double PickerHeight = 1635;
// Period at which runDeferredClose checks whether the long command has ended.
constexpr int DeferredCloseCheckMs = 100;

using WindowTwips::px;
using WindowTwips::twips;


frmMitu *window()
{
    return loadedWindow;
}

// Slots are 1-based. An out-of-range slot, such as 0 when no estimate is active, gives nullptr,
// and each hook that uses it then does nothing.
frmDoc *docOfSlot(int16_t slot)
{
    if (slot < 1 || slot > frmDocs.count())
        return nullptr;
    return static_cast<frmDoc *>(frmDocs(slot).window);
}

void loadEstimateWindow()
{
    frmMitu::Load();
}
}

frmMitu *frmMitu::Loaded()
{
    return loadedWindow;
}

// Form_Load runs only for a newly made window. Because the constructor already stored it in
// loadedWindow, the return is the new window as well as an existing one.
frmMitu *frmMitu::Load()
{
    if (!loadedWindow) {
        auto *created = new frmMitu();
        created->Form_Load();
    }
    return loadedWindow;
}

frmMitu::frmMitu()
    : BuzaiHostWindow(this)
{
    // This is set first, so Loaded() and window() already answer with this window while the
    // controls and menus are being built.
    loadedWindow = this;
    // An accepted close deletes the window, and its destructor clears loadedWindow.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmMitu"));
    setWindowTitle(AppTitle);
    buildControls();
    keepEditShortcuts();
    buildMenus();
    // This call follows the builders that create these pointers; before them, each is still
    // nullptr.
    setHostControls({tbMitu, tbBuzai, mnuEdit, CtrTaniBuzai, tdbgrdBuzai, m_paneScroll});
    // The timer is not started here. Form_QueryUnload starts it, and runDeferredClose and
    // Form_Unload stop it.
    m_deferredClose = new QTimer(this);
    m_deferredClose->setInterval(DeferredCloseCheckMs);
    connect(m_deferredClose, &QTimer::timeout, this, [this] { runDeferredClose(); });
}

frmMitu::~frmMitu()
{
    // The engine lets go of the pane grid before the grid goes.
    m_engine.reset();
    if (loadedWindow == this)
        loadedWindow = nullptr;
}

// ---- Controls ------------------------------------------------------------------------------------

void frmMitu::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdiArea = new QMdiArea(client);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QApplication::palette().brush(QPalette::Dark));
    // The signal passes nullptr when no child is active; activateChild then falls back to the
    // remembered child.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *child) { activateChild(child); });
    // A stretch of 1 gives the MDI area all the height the material pane leaves.
    layout->addWidget(mdiArea, 1);
    buildPane();
    layout->addWidget(picBuzai);
    setCentralWidget(client);

    tbMitu = new QToolBar(this);
    tbMitu->setObjectName(QStringLiteral("tbMitu"));
    tbMitu->setMovable(false);
    tbMitu->setFloatable(false);
    tbMitu->setIconSize(QSize(24, 24));
    tbMitu->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // This keeps TbShift at the modifier state of the last mouse release, for the button handlers
    // to read.
    TrackToolBarShift(tbMitu, TbShift);
    connect(tbMitu, &QToolBar::actionTriggered, this, [this](QAction *button) { tbMitu_ButtonClick(button); });
    addToolBar(Qt::TopToolBarArea, tbMitu);

    buildStatusBar();
    dlgMitu.CancelError = true;
}

void frmMitu::buildPane()
{
    picBuzai = new QWidget(this);
    picBuzai->setObjectName(QStringLiteral("picBuzai"));
    picMove = new QWidget(picBuzai);
    picMove->setObjectName(QStringLiteral("picMove"));
    // picMove is the strip that placePane lays across the top of the pane; the vertical-resize
    // cursor marks it as the splitter.
    picMove->setCursor(Qt::SizeVerCursor);

    tbBuzai = new QToolBar(picBuzai);
    tbBuzai->setObjectName(QStringLiteral("tbBuzai"));
    tbBuzai->setContentsMargins(0, 0, 0, 0);
    tbBuzai->layout()->setSpacing(0);
    // Each level button calls tbBuzai_ButtonClick with its level. The returned group is kept in
    // m_levelGroup.
    m_levelGroup = BuildLevelButtons(tbBuzai, this, [this](int16_t level) { tbBuzai_ButtonClick(level); });

    tdbgrdBuzai = new DbGrid(picBuzai);
    tdbgrdBuzai->setObjectName(QStringLiteral("tdbgrdBuzai"));
    QFont font = tdbgrdBuzai->font();
    font.setPointSize(9);
    tdbgrdBuzai->setFont(font);
    // The picker is placed over a cell, so scrolling the grid would leave it over the wrong row;
    // it is hidden instead.
    connect(tdbgrdBuzai, &DbGrid::scrolled, this, [this] { CtrTaniBuzai->hide(); });

    CtrTaniBuzai = new CtrTani(picBuzai);
    CtrTaniBuzai->setObjectName(QStringLiteral("CtrTaniBuzai"));
    CtrTaniBuzai->resize(px(PickerWidth), px(PickerHeight));
    CtrTaniBuzai->hide();
    connect(CtrTaniBuzai, &CtrTani::ButtonClick, this, [this](const QString &name) { CtrTaniBuzai_ButtonClick(name); });
    // The picker closes as soon as it loses focus.
    connect(CtrTaniBuzai, &CtrTani::LostFocus, CtrTaniBuzai, &QWidget::hide);

    // The timer is made here, but its connection is made with the pane's other events in
    // connectPane.
    m_paneScroll = new QTimer(this);
    connectPane();
}

void frmMitu::buildStatusBar()
{
    // Panel 1 takes what the others leave.
    sbMitu = buildStatusPanels({{"Memo", 3, 3000}, {"Dai", 1, 1500}, {"Tyuu", 1, 1500}, {"Syou", 1, 1500},
                                      {"Yosan", 0, 2100}, {"Mitu", 0, 2100}, {"Arari", 0, 2100}});
}

void frmMitu::placePane()
{
    const int width = picBuzai->width();
    const int height = picBuzai->height();
    picMove->setGeometry(0, 0, width, px(SplitterHeight));
    // The level toolbar is taller than the pane, which cuts it: its buttons never fold away.
    tbBuzai->setGeometry(0, px(SplitterHeight), px(BuzaiPaneGridLeft), px(LevelToolbarHeight));
    // The width comes from the whole window, not the pane: the window's width in twips less the
    // level toolbar's column and the 330 twips margin. It is clamped at 0, so a very narrow window
    // gives an empty grid rather than a negative width.
    const int gridWidth = std::max(0, px(twips(this->width()) - BuzaiPaneGridLeft - PaneGridRightMargin));
    // The grid ends a little above the pane's bottom edge.
    tdbgrdBuzai->setGeometry(px(BuzaiPaneGridLeft), px(SplitterHeight), gridWidth,
                             std::max(0, height - px(PaneGridBottomGap)));
}

// ---- Loading -------------------------------------------------------------------------------------

void frmMitu::Form_Load()
{
    // These hooks are installed before any load step runs.
    InstallMituJisyaHooks();
    InstallMituPrnFormHooks();
    // m_loading stays true through startDocument too. It is cleared at the end whether the steps
    // passed or not.
    m_loading = true;
    InstallMituCalcHooks();
    ErrorFlow flow;
    // The && chain stops at the first step that returns false, and done is then false.
    const bool done =
        flow.step([&] { setEnabled(false); })
        && flow.step([&] { MituSetIcon(); })
        && flow.step([&] { CtrTaniBuzai->Setdb(); })
        && flow.step([&] {
               // The window is moved and sized to the primary screen's available area before it is
               // maximised, so its normal geometry also fills the screen.
               move(0, 0);
               if (QScreen *screen = QGuiApplication::primaryScreen())
                   resize(screen->availableGeometry().size());
               setWindowState(Qt::WindowMaximized);
           })
        && flow.step([&] {
               // The height kept in the settings is read before SetPicBuzai lays the pane out from
               // it.
               m_paneHeight = Kankyo.BuzaiSize;
               SetPicBuzai();
           })
        && flow.step([&] {
               menuItem(QStringLiteral("mnuEditBar4"))->setVisible(Kankyo.BuzaiFind);
               menuItem(QStringLiteral("mnuEditBuzaiFind"))->setVisible(Kankyo.BuzaiFind);
               QAction *findNothing = menuItem(QStringLiteral("mnuEditBuzaiFindNothing"));
               findNothing->setVisible(Kankyo.BuzaiFind);
               // The search item with no conditions appears together with the search, but it
               // starts disabled.
               findNothing->setEnabled(false);
           })
        && flow.step([&] {
               // The engine is made only once; SettdbBuzai then binds it to the pane grid with
               // this window as its host.
               if (!m_engine)
                   m_engine = std::make_unique<clsBuzai>();
               m_engine->SettdbBuzai(tdbgrdBuzai, this, -1);
           })
        && flow.step([&] { SetCommandPForm(0); })
        && flow.step([&] { MakeMituToolBar(); })
        && flow.step([&] {
               InitMituSlots();
               PrnFormSlots.reset(1);
           })
        && flow.step([&] {
               ShowInFront(this);
               // The pane is placed after the window has been shown, when picBuzai has its real
               // size.
               placePane();
           })
        && flow.step([&] { SetRecentMenu(); })
        && flow.step([&] {
               // Each level button is pressed once in turn, and the sequence ends with level 1
               // pressed.
               for (int level = 1; level <= 4; ++level)
                   setLevelButtonPressed(level);
               setLevelButtonPressed(1);
           })
        && flow.step([&] { SetMituPanel(); })
        && flow.step([&] { menuItem(QStringLiteral("mnufromGridSize50"))->setChecked(true); });
    // On failure there is no document: CommandFile is cleared and the window is enabled again as
    // an empty window.
    if (done)
        startDocument();
    else {
        CommandFile.clear();
        setEnabled(true);
        SetBusyPointer(false);
    }
    m_loading = false;
}

void frmMitu::startDocument()
{
    // An extension of QVK opens an estimate file and QVP opens a print form. Anything else, an
    // empty CommandFile included, starts a new estimate.
    const QString kind = GetExtName(CommandFile);
    const bool printForm = kind == QLatin1String("QVP");
    bool focusSteps = true;
    ErrorFlow flow;
    if (kind != QLatin1String("QVK") && !printForm) {
        flow.step([] { NewMitu(); }) && flow.step([] { DoEvents(); });
    } else {
        if (printForm)
            picBuzai->hide();
        // A nonzero result is a failed open whose message has already been shown.
        if (OpenMituFile(CommandFile) != 0) {
            // The file's message has been shown; the window stays open and empty, with the
            // commands of a window without documents.
            SetCommandloc();
            CommandFile.clear();
            setEnabled(true);
            SetBusyPointer(false);
            return;
        }
        setEnabled(true);
        DoEvents();
        // A print form skips the focus steps, since they focus the pane grid, which was hidden
        // above.
        focusSteps = !printForm;
    }
    // The focus steps and SetCol run only while the new-estimate steps have not failed.
    if (focusSteps && flow.running())
        focusAfterLoad();
    if (flow.running())
        flow.step([&] {
            if (m_engine)
                m_engine->SetCol();
        });
    // Every path through this method, like the failure path of Form_Load, ends with CommandFile
    // cleared and the window enabled.
    CommandFile.clear();
    setEnabled(true);
    SetBusyPointer(false);
}

void frmMitu::focusAfterLoad()
{
    ErrorFlow flow;
    flow.step([&] {
        tdbgrdBuzai->setFocus();
        tdbgrdBuzai->rebind();
        tdbgrdBuzai->refresh();
    }) && flow.step([&] {
        // Focus moves on to the first slot's estimate grid only when that slot has a window and
        // its FreeFlg is 0; otherwise it stays on the pane grid.
        if (frmDoc *doc = docOfSlot(1); doc && MituSlots.count() >= 1 && MituSlots(1).FreeFlg == 0) {
            doc->tdbgrdMitu->setFocus();
            doc->SetIME();
        }
    });
}

void frmMitu::SetRecentMenu()
{
    const QStringList captions = RecentMenuCaptions();
    // At most four captions are used. Caption i goes to the mnuFileMRU action whose Index is i+1,
    // and a caption with no matching action is skipped. Items beyond the captions keep their
    // state.
    for (int i = 0; i < captions.size() && i < 4; ++i) {
        QAction *item = nullptr;
        for (QAction *candidate : mnuFile->actions())
            if (candidate->objectName() == QLatin1String("mnuFileMRU") && candidate->property("Index").toInt() == i + 1)
                item = candidate;
        if (!item)
            continue;
        item->setText(captions.at(i));
        item->setVisible(true);
    }
    if (!captions.isEmpty())
        menuItem(QStringLiteral("mnuFileBar4"))->setVisible(true);
}

// ---- Public operations ---------------------------------------------------------------------------

void frmMitu::MituSetIcon()
{
    setToolBarHammers();
}

void frmMitu::unMituSetIcon()
{
    unsetToolBarHammers();
}

void frmMitu::SetMituPanel()
{
    setPanelText(QStringLiteral("Memo"), MituPanelText(Kankyo.BuzaiPath, Kankyo.TankaSet));
}

void frmMitu::SetFocusMitu()
{
    frmDoc *doc = activeDoc();
    // The slot is checked before MituSlots is indexed. A negative SheetNo, meaning no sheet is
    // shown, leaves the focus where it is.
    if (!doc || doc->slot() < 1 || MituSlots(doc->slot()).SheetNo < 0)
        return;
    doc->tdbgrdMitu->setFocus();
}

void frmMitu::ShowDocument(int16_t slot)
{
    auto *doc = new frmDoc(slot, this);
    QMdiSubWindow *child = mdiArea->addSubWindow(doc);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setWindowIcon(windowIcon());
    YieldSystemMenuShortcuts(child, menuBar());
    // The slot's window is recorded before the child is shown and activated, so anything reached
    // from activation through docOfSlot finds it.
    frmDocs(slot).window = doc;
    // The document windows are made to be seen maximised.
    child->showMaximized();
    mdiArea->setActiveSubWindow(child);
    // This call is made explicitly too. If the activation signal has already handled this child,
    // m_activated equals it and the call only refreshes ActiveMituNo.
    activateChild(child);
    doc->SetMitu();
}

frmDoc *frmMitu::activeDoc() const
{
    QMdiSubWindow *child = currentChild();
    return child ? qobject_cast<frmDoc *>(child->widget()) : nullptr;
}

QMdiSubWindow *frmMitu::currentChild() const
{
    // The last child activated stays the active one while another program's window, or none,
    // is the active window of the desktop.
    if (QMdiSubWindow *child = mdiArea->currentSubWindow())
        return child;
    // m_current is a QPointer, which becomes null once the child is deleted. It is also rejected
    // if it has left the area's list or is hidden.
    if (m_current && mdiArea->subWindowList().contains(m_current.data()) && !m_current->isHidden())
        return m_current.data();
    return nullptr;
}

void frmMitu::activateChild(QMdiSubWindow *child)
{
    // A non-null child is remembered. A null one is replaced by the child currently remembered, if
    // it is still valid.
    if (child)
        m_current = child;
    else
        child = currentChild();
    frmDoc *doc = child ? qobject_cast<frmDoc *>(child->widget()) : nullptr;
    // ActiveMituNo is 0 whenever the child is not an estimate, for example a print form or no
    // child at all.
    ActiveMituNo = doc ? doc->slot() : 0;
    // A child's activation runs when another child was active before, not when the program
    // itself comes back to the front.
    if (child == m_activated.data())
        return;
    // Only a print form that loses activation is told so; an estimate that is left gets no call
    // here.
    if (auto *left = m_activated ? qobject_cast<frmPrnForm *>(m_activated->widget()) : nullptr)
        left->Form_Deactivate();
    m_activated = child;
    if (doc)
        doc->Form_Activate();
    else if (auto *form = child ? qobject_cast<frmPrnForm *>(child->widget()) : nullptr)
        form->Form_Activate();
}

// ---- Status panels -------------------------------------------------------------------------------

QString frmMitu::panelText(const QString &key) const
{
    // A key never written gives an empty string.
    return m_panelTexts.value(key);
}

void frmMitu::setPanelText(const QString &key, const QString &text)
{
    QLabel *label = statusPanel(key);
    // An unknown key stores nothing and shows nothing, so panelText keeps returning empty for it.
    if (!label)
        return;
    m_panelTexts.insert(key, text);
    label->setText(PanelShownText(text));
}

// ---- The pane's host --------------------------------------------------------------------------------

void frmMitu::setHostCaption(const QString &caption)
{
    // The pane has no caption of its own.
    (void)caption;
}

void frmMitu::refreshCommands()
{
    // Commands are turned off (0) while the unit picker is open and back on (-1) otherwise.
    SetCommandALL(unitPickerVisible() ? 0 : -1);
}

int frmMitu::openEstimateCount() const
{
    return GetMituCount();
}

void frmMitu::CtrTaniBuzai_ButtonClick(const QString &TaniName)
{
    ErrorFlow flow;
    flow.step([&] {
        if (m_engine)
            m_engine->TaniUpdate(TaniName);
    }) && flow.step([&] {
        CtrTaniBuzai->hide();
        tdbgrdBuzai->setFocus();
    }) && flow.step([&] {
        // An edit in progress is ended first, so updateRow writes the row with the new unit.
        if (tdbgrdBuzai->editActive())
            tdbgrdBuzai->setEditActive(false);
        tdbgrdBuzai->updateRow();
    }) && flow.step([&] {
        // Turning the marker over redraws the current cell with the new unit.
        tdbgrdBuzai->setMarqueeStyle(6);
        tdbgrdBuzai->setMarqueeStyle(0);
        tdbgrdBuzai->setMarqueeStyle(6);
    }) && flow.step([&] { SetCommandALL(-1); });
}

// ---- Resizing -------------------------------------------------------------------------------------------

void frmMitu::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    resizeRule();
}

void frmMitu::resizeRule()
{
    // The method does nothing until the pane grid and the picker exist.
    if (!tdbgrdBuzai || !CtrTaniBuzai)
        return;
    // Each piece runs in its own try, so one that throws does not skip the ones after it.
    auto ignoring = [](auto &&statement) {
        try {
            statement();
        } catch (...) {
            // Resizing goes on whatever a control says.
        }
    };
    if (!isMinimized()) {
        ignoring([&] {
            QAction *materials = levelButton(4);
            // The window is widened only while the pane is shown, level 4 is pressed, the window
            // is not maximised and the grid has at least two splits. The widths gathered are those
            // of split 1's visible columns in display order.
            if (!picBuzai->isVisible() || !materials || !materials->isChecked() || isMaximized()
                || tdbgrdBuzai->splitCount() < 2)
                return;
            std::vector<double> scrolling;
            for (int p = 0; p < tdbgrdBuzai->columnCount(); ++p)
                if (const int c = tdbgrdBuzai->columnAtPosition(p); tdbgrdBuzai->columnVisible(1, c))
                    scrolling.push_back(tdbgrdBuzai->columnWidth(c));
            const QScreen *on = screen();
            const int frame = frameGeometry().width();
            const double wanted = MaterialPaneWindowWidth(twips(frame), tdbgrdBuzai->splitSize(0), scrolling,
                                                          on ? twips(on->availableGeometry().width()) : twips(frame));
            // The window only grows, never shrinks. The frame's decoration is subtracted to get
            // the client width: with a frame of 1010 px and a client of 1000 px, a wanted width of
            // 1210 px resizes the client to 1200 px.
            if (const int outer = px(wanted); outer > frame)
                resize(outer - (frame - width()), height());
        });
        ignoring([&] { placePane(); });
        ignoring([&] { CtrTaniBuzai->hide(); });
    }
    // This part runs even while the window is minimised.
    ignoring([&] {
        sbMitu->update();
        if (IsBusyPointer())
            DoEvents();
        // Panel 5 is written over and back, so that it repaints.
        const QString yosan = panelText(QStringLiteral("Yosan"));
        setPanelText(QStringLiteral("Yosan"), QStringLiteral("****"));
        setPanelText(QStringLiteral("Yosan"), yosan);
        if (IsBusyPointer())
            DoEvents();
    });
}

// ---- Closing ------------------------------------------------------------------------------------------

void frmMitu::closeEvent(QCloseEvent *event)
{
    // ProgramEnding overrides the recorded reason with Terminated.
    const int mode = ProgramEnding ? int(CloseReason::Terminated) : int(CloseReasons::of(this));
    // Children are closed only after the query passes. A refusal from either keeps the window
    // open, and Form_Unload runs only after every child has closed.
    if (!Form_QueryUnload(mode) || !closeChildren()) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Unload();
}

bool frmMitu::Form_QueryUnload(int mode)
{
    const bool ending = mode == int(CloseReason::SessionEnd) || mode == int(CloseReason::Terminated);
    if (IsBusyPointer()) {
        // A long command lets events through: closing now would close its databases under it.
        // The session's end waits until the command has ended.
        if (ending && !ProgramEnding) {
            // A session end during a long command is refused for now and remembered. For example,
            // with SessionEnd while busy, the timer polls until the command ends. An ordinary
            // close while busy is simply refused.
            m_deferredReason = mode;
            m_deferredClose->start();
        }
        if (!ProgramEnding)
            return false;
    }
    // Form_Unload reads this to end the program instead of going back to the start menu.
    AppEnding = ending;
    return true;
}

bool frmMitu::closeChildren()
{
    // The loop stops at the first child that refuses; the children closed before it stay closed.
    for (QMdiSubWindow *child : mdiArea->subWindowList()) {
        if (!CloseReasons::close(child, CloseReason::WithParent))
            return false;
    }
    return true;
}

void frmMitu::Form_Unload()
{
    ClearMituJisyaHooks();
    ErrorFlow flow;
    flow.step([&] {
        // The pane's lists go before the master they read.
        m_engine.reset();
        BuzaiDB.Close();
    }) && flow.step([] {
        UnloadFrmJisya();
        UnloadFrmTani();
    }) && flow.step([&] {
        picBuzai->hide();
        unMituSetIcon();
        SetBusyPointer(true);
    });
    // These clean-ups sit outside the flow, so they run even when a step above failed.
    m_deferredClose->stop();
    if (loadedWindow == this)
        loadedWindow = nullptr;
    ActiveMituNo = 0;
    // After unload there are three ways on: nothing more while the program is ending, EndProgram
    // for a session end or termination, and otherwise the start menu.
    if (ProgramEnding)
        return;
    if (AppEnding) {
        EndProgram();
        return;
    }
    ShowStartMenu();
}

void frmMitu::runDeferredClose()
{
    // The check keeps polling while the busy pointer is on. Once it is off, the timer stops and
    // the window is closed again with the held reason.
    if (IsBusyPointer())
        return;
    m_deferredClose->stop();
    CloseReasons::close(this, CloseReason(m_deferredReason));
}

// ---- Installation ---------------------------------------------------------------------------------------

void InstallFrmMituOpeners()
{
    WindowOpenerHooks::LoadFrmMitu = &loadEstimateWindow;
    // The hook does nothing while no estimate window is loaded.
    MituHooks::ShowDocument = [](int16_t slot) {
        if (frmMitu *main = window())
            main->ShowDocument(slot);
    };
    // This gives nullptr when no window is loaded or when the active child is not an estimate.
    BuzaiPaneHooks::ActiveMituGrid = []() -> DbGrid * {
        frmMitu *main = window();
        frmDoc *doc = main ? main->activeDoc() : nullptr;
        return doc ? doc->tdbgrdMitu : nullptr;
    };
    MituBuzaiFindStart = [] {
        if (frmMitu *main = window())
            main->BuzaiFindStart();
    };
    KeisanHooks::SetPanelText = [](const QString &key, const QString &text) {
        if (frmMitu *main = window())
            main->setPanelText(key, text);
    };
    // Hooks that take a slot ignore slots without a document window.
    KeisanHooks::RefreshGrid = [](int16_t slot) {
        if (frmDoc *doc = docOfSlot(slot))
            doc->tdbgrdMitu->refresh();
    };
    MituHooks::FollowShownSheet = [](int16_t slot) {
        if (frmDoc *doc = docOfSlot(slot))
            doc->FollowShownSheetRows();
    };
    KeisanHooks::SetKeisanTimer = [](int16_t slot) {
        if (frmDoc *doc = docOfSlot(slot))
            doc->SetKeisanTimer();
    };
    KeisanHooks::ClearGridSelection = [](int16_t slot) {
        if (frmDoc *doc = docOfSlot(slot))
            doc->ClearGridSelection();
    };
    // The print forms' window hooks are installed together with these.
    InstallPrnFormWindowHooks();
}
