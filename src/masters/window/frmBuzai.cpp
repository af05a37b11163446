/*
 * Builds and runs the material master window. The main toolbar and menus all route through
 * Dispatch by BuzaiCommand, the level toolbar moves the engine between classification levels, and
 * a unit picker floats over the grid. At most one window exists at a time, held in loadedWindow:
 * Load creates a window only when none is held. The constructor builds controls, then menus, hands
 * them to the host, and only then runs Form_Load, which opens the master through StartSetBuzai and
 * builds the toolbar once the window is maximized. The engine (clsBuzai) owns the lists the grid
 * shows, so it is reset before the grid goes and before the master database closes.
 */
#include "masters/window/frmBuzai.h"

#include "core/window/MdlGenralUi.h"
#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "masters/BuzaiEditIcon.h"
#include "masters/window/BuzaiImportHooks.h"
#include "masters/window/CtrTani.h"
#include "masters/TaniPickerPlace.h"
#include "masters/window/clsBuzai.h"
#include "masters/window/clsBuzaiLevelBar.h"
#include "masters/window/frmBuzaiJisyaHooks.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/CloseReason.h"
#include "platform/DbGrid.h"
#include "platform/ResPicture.h"
#include "platform/UiSupport.h"
#include "platform/VbRuntime.h"

#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
// The open window, or null. The constructor sets it, and both closeEvent and the destructor clear
// it, so Load builds a fresh window after a close.
frmBuzai *loadedWindow = nullptr;

// Positions and sizes here are in twips and pass through px before reaching Qt. GridTop also sets
// the top of the level toolbar, so the two line up.
constexpr double GridLeft = 960;
constexpr double GridTop = 1140;
// Size of the level toolbar; StartBuzai sets its height back to KamokuHeight on every start.
constexpr double KamokuWidth = 915;
constexpr double KamokuHeight = 4700;
// The picker's width stays fixed, while togglePicker takes its height from PlaceTaniPicker;
// PickerHeight is only the size it is built with.
constexpr double PickerWidth = 4575;
constexpr double PickerHeight = 1635;
// What the window keeps beside the grid: the level toolbar on the left and a margin on the
// right; the bars above and below.
constexpr double GridWidthMargin = 1120;
constexpr double GridHeightMargin = 1060;
// Extra width added to what a split level-four grid needs before resizeRule widens the window.
constexpr double LevelFourSlack = 200;
// Compared with GetColIndexOfGrid's result for the current grid column, so Alt+Down opens the
// picker only in this column.
constexpr int16_t UnitColumn = 5;

int px(double twips)
{
    return TwipsToPixels(twips);
}

// Turns a pixel measure read from Qt back into twips, so it can be compared with the constants
// above.
double twips(int pixels)
{
    return PixelsToTwips(pixels, 96.0);
}

// tbBuzai_ButtonClick looks up the triggered action's object name in toolCommands, so key must
// match an entry there. A row with every member null is a separator.
struct ToolRow {
    const char *key;
    const char *image;
    const char *caption;
    const char *tip;
};

// The main toolbar; a row without key is a separator.
const ToolRow toolRows[] = {
    {"New", "New", "新規", "新しい部材を作成します"},
    {"Open", "Open", "開く", "別の部材を開きます"},
    {},
    {"Preview", "Preview", "イメージ", "印刷のｲﾒｰｼﾞを画面上で確認します"},
    {"Print", "Print", "印刷", "印刷します"},
    {},
    {"TankaExc", "Tanka", "単価切替", "任意の単価に変更します"},
    {},
    {"Insert", "Insert", "行挿入", "指定した行に空白行を挿入します"},
    {"Delete", "Del", "行削除", "指定した行を削除します"},
    {"Clear", "Clear", "クリア", "指定した範囲を空欄にします"},
    {},
    {"Cut", "Cut", "切取り", "指定した範囲を切取ります"},
    {"Copy", "Copy", "コピー", "指定した範囲のコピーを取ります"},
    {"Paste", "Paste", "貼り付け", "指定した範囲に貼り付けます"},
    {},
    {"KaiCut", "KCut", "階層切取", "指定した範囲の下位階層を含め切取ります"},
    {"KaiCopy", "KCopy", "階層ｺﾋﾟｰ", "指定した範囲の下位階層を含めコピーを取ります"},
    {},
    {"Prop", "Prop", "ﾌﾟﾛﾊﾟﾃｨｰ", "指定した範囲のプロパティーを設定します"},
    {"Kankyo", "Kankyo", "環境設定", "基本的な環境を設定します"},
    {"Tani", "Tani", "単位ﾏｽﾀ", "単位を作成します"},
    {},
    {"Den", "Den", "電卓", "電卓を表示します"},
};

// The command of each main toolbar button, by key.
const QHash<QString, BuzaiCommand> &toolCommands()
{
    // Built on the first call as a function-local static. Every keyed row of toolRows has an entry
    // here; a name not found gets no command.
    static const QHash<QString, BuzaiCommand> commands = {
        {QStringLiteral("New"), BuzaiCommand::FileNew},
        {QStringLiteral("Open"), BuzaiCommand::FileOpen},
        {QStringLiteral("Preview"), BuzaiCommand::FilePreview},
        {QStringLiteral("Print"), BuzaiCommand::FilePrint},
        {QStringLiteral("TankaExc"), BuzaiCommand::SetTankaExc},
        {QStringLiteral("Insert"), BuzaiCommand::EditInsert},
        {QStringLiteral("Delete"), BuzaiCommand::EditDelete},
        {QStringLiteral("Clear"), BuzaiCommand::EditClear},
        {QStringLiteral("Cut"), BuzaiCommand::EditCut},
        {QStringLiteral("Copy"), BuzaiCommand::EditCopy},
        {QStringLiteral("Paste"), BuzaiCommand::EditPaste},
        {QStringLiteral("KaiCut"), BuzaiCommand::EditCut2},
        {QStringLiteral("KaiCopy"), BuzaiCommand::EditCopy2},
        {QStringLiteral("Prop"), BuzaiCommand::EditPro},
        {QStringLiteral("Kankyo"), BuzaiCommand::SetKankyou},
        {QStringLiteral("Tani"), BuzaiCommand::SetTani},
        {QStringLiteral("Den"), BuzaiCommand::SetCalc},
    };
    return commands;
}


// Runs StartBuzai on the window whether Load just built it or it was already open; a new window
// has already run it once from Form_Load.
void showMaterialWindow(const QString &masterPath)
{
    frmBuzai::Load(masterPath);
    if (frmBuzai *window = frmBuzai::Loaded())
        window->StartBuzai();
}
}

// Adds the rows in order, and `used` counts separators too. The loop ends only at a separator that
// AddToolButton reports as past widthLimit, so a group already started is finished. For example,
// if it stops at the separator after Paste, used is 16 and the KaiCut group and everything after
// it are left off.
int SetBuzaiToolBar(QToolBar *toolbar, const QHash<QString, QIcon> &images, double widthLimit)
{
    int used = 0;
    for (const ToolRow &row : toolRows) {
        ++used;
        const bool tooWide = AddToolButton(images, toolbar, QString::fromUtf8(row.key), QString::fromUtf8(row.image),
                                           QString::fromUtf8(row.caption), QString::fromUtf8(row.tip),
                                           TbrStyle::Default, widthLimit);
        if (tooWide && !row.key)
            break;
    }
    return used;
}

frmBuzai *frmBuzai::Loaded()
{
    return loadedWindow;
}

frmBuzai *frmBuzai::Load()
{
    return Load(Kankyo.BuzaiPath);
}

// The constructor stores itself in loadedWindow, so the result of `new` need not be kept. When a
// window is already loaded, masterPath is ignored.
frmBuzai *frmBuzai::Load(const QString &masterPath)
{
    if (!loadedWindow)
        new frmBuzai(masterPath);
    return loadedWindow;
}

// loadedWindow is set first, so Loaded() already returns this window while Form_Load runs.
// Form_Load uses controls and menu items from both builds, so those builds must come before it.
frmBuzai::frmBuzai(const QString &masterPath)
    : BuzaiHostWindow(this)
{
    loadedWindow = this;
    // Closing deletes the window, which runs the destructor after closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmBuzai"));
    setWindowTitle(QStringLiteral("部材マスタ"));
    buildControls();
    buildMenus();
    setHostControls({tbBuzai, tbKamoku, mnuEdit, CtrTaniBuzai, tdbgrdBuzai, timScr});
    Form_Load(masterPath);
}

frmBuzai::~frmBuzai()
{
    // The engine lets go of the grid before the grid goes.
    m_engine.reset();
    // closeEvent has usually cleared it already; the check keeps the pointer of any later window.
    if (loadedWindow == this)
        loadedWindow = nullptr;
}

// Every control is a child of client and placed by hand. The grid gets only its top-left here, and
// resizeRule sets its size.
void frmBuzai::buildControls()
{
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    tbBuzai = new QToolBar(client);
    tbBuzai->setObjectName(QStringLiteral("tbBuzai"));
    tbBuzai->setMovable(false);
    tbBuzai->setIconSize(QSize(24, 24));
    tbBuzai->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // TbShift is kept up to date for this toolbar by TrackToolBarShift, and tbBuzai_ButtonClick
    // reads it on each click.
    TrackToolBarShift(tbBuzai, TbShift);
    connect(tbBuzai, &QToolBar::actionTriggered, this, [this](QAction *button) { tbBuzai_ButtonClick(button); });

    buildLevelToolBar();

    tdbgrdBuzai = new DbGrid(client);
    tdbgrdBuzai->setObjectName(QStringLiteral("tdbgrdBuzai"));
    tdbgrdBuzai->move(px(GridLeft), px(GridTop));
    // A button click in a grid column opens the unit picker over that column, or closes it if it
    // is showing.
    connect(tdbgrdBuzai, &DbGrid::buttonClick, this, [this](int column) { togglePicker(column); });
    connect(tdbgrdBuzai, &DbGrid::keyDown, this, [this](int &keyCode, int shift) { tdbgrdBuzai_KeyDown(keyCode, shift); });
    connect(tdbgrdBuzai, &DbGrid::mouseDown, this,
            [this](int button, int, double, double) { tdbgrdBuzai_MouseDown(button); });
    // The picker's place is worked out from the grid when it opens, so scrolling hides it.
    connect(tdbgrdBuzai, &DbGrid::scrolled, this, [this] { CtrTaniBuzai->hide(); });

    CtrTaniBuzai = new CtrTani(client);
    CtrTaniBuzai->setObjectName(QStringLiteral("CtrTaniBuzai"));
    CtrTaniBuzai->resize(px(PickerWidth), px(PickerHeight));
    CtrTaniBuzai->hide();
    connect(CtrTaniBuzai, &CtrTani::ButtonClick, this, [this](const QString &name) { CtrTaniBuzai_ButtonClick(name); });
    // Losing focus only hides the picker and leaves the edit commands as they are, unlike a second
    // press in togglePicker.
    connect(CtrTaniBuzai, &CtrTani::LostFocus, CtrTaniBuzai, &QWidget::hide);

    sbMitu = buildStatusPanels({{"Memo", 2, 2400}, {"Dai", 3, 2400}, {"Tyuu", 3, 2400}, {"Syou", 3, 2400}});

    timScr = new QTimer(this);
    timScr->setObjectName(QStringLiteral("timScr"));

    dlgBuzai.CancelError = true;
}

void frmBuzai::buildLevelToolBar()
{
    tbKamoku = new QToolBar(client);
    tbKamoku->setObjectName(QStringLiteral("tbKamoku"));
    // Each level button passes its level to tbKamoku_ButtonClick.
    m_levelGroup = BuildLevelButtons(tbKamoku, this, [this](int16_t level) { tbKamoku_ButtonClick(level); });
    tbKamoku->setGeometry(0, px(GridTop), px(KamokuWidth), px(KamokuHeight));
}

// Every menu item reaches Dispatch with its command captured by value. An empty shortcut leaves
// the item without one.
QAction *frmBuzai::addItem(QMenu *menu, const QString &text, const QString &name, BuzaiCommand command,
                           const QKeySequence &shortcut)
{
    QAction *item = menu->addAction(text);
    item->setObjectName(name);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, [this, command] { Dispatch(command); });
    return item;
}

void frmBuzai::buildMenus()
{
    auto separator = [](QMenu *menu, const char *name) { menu->addSeparator()->setObjectName(QString::fromLatin1(name)); };
    using C = BuzaiCommand;

    // Object names matter: SetMasterCommands passes each File menu action's name to
    // NeedsOpenMaster.
    mnuFile = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    addItem(mnuFile, QStringLiteral("新規(&N)"), QStringLiteral("mnuFileNew"), C::FileNew, QKeySequence(Qt::CTRL | Qt::Key_N));
    addItem(mnuFile, QStringLiteral("開く(&O)"), QStringLiteral("mnuFileOpen"), C::FileOpen, QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileAdd = mnuFile->addMenu(QStringLiteral("ﾃﾞｰﾀ追加"));
    mnuFileAdd->setObjectName(QStringLiteral("mnuFileAdd"));
    // The submenu's own action gets the name too, because mnuFile->actions(), which
    // SetMasterCommands scans, holds that action and not the menu.
    mnuFileAdd->menuAction()->setObjectName(QStringLiteral("mnuFileAdd"));
    QMenu *dos = mnuFileAdd->addMenu(QStringLiteral("DOS版見積ｿﾌﾄ"));
    dos->menuAction()->setObjectName(QStringLiteral("mnuFileAddDos"));
    addItem(dos, QStringLiteral("ｽﾃｯﾌﾟ1 ファイル変換"), QStringLiteral("mnuFileAddDos1"), C::FileAddDos1);
    addItem(dos, QStringLiteral("ｽﾃｯﾌﾟ2 ファイル読込み"), QStringLiteral("mnuFileAddDos2"), C::FileAddDos2);
    QMenu *keizai = mnuFileAdd->addMenu(QStringLiteral("経済調査会"));
    keizai->menuAction()->setObjectName(QStringLiteral("mnuFileAdd1"));
    addItem(keizai, QStringLiteral("名称付き単価(固定長)"), QStringLiteral("mnuFileAdd11"), C::FileAdd11);
    addItem(keizai, QStringLiteral("施工単価(固定長)"), QStringLiteral("mnuFileAdd12"), C::FileAdd12);
    QMenu *bukka = mnuFileAdd->addMenu(QStringLiteral("建設物価調査会"));
    bukka->menuAction()->setObjectName(QStringLiteral("mnuFileAdd2"));
    addItem(bukka, QStringLiteral("漢字名称付き(固定長)"), QStringLiteral("mnuFileAdd21"), C::FileAdd21);
    // One indexed item in three entries: the index is the classification level less one.
    addItem(bukka, QStringLiteral("分類名称マスタ　大分類(固定長)"), QStringLiteral("mnuFileAdd22"), C::FileAdd22Dai)
        ->setProperty("Index", 0);
    addItem(bukka, QStringLiteral("分類名称マスタ　中分類(固定長)"), QStringLiteral("mnuFileAdd22"), C::FileAdd22Tyuu)
        ->setProperty("Index", 1);
    addItem(bukka, QStringLiteral("分類名称マスタ　小分類(固定長)"), QStringLiteral("mnuFileAdd22"), C::FileAdd22Syou)
        ->setProperty("Index", 2);
    addItem(mnuFileAdd, QStringLiteral("全日出版社「電気」ﾃﾞｰﾀ 98年版"), QStringLiteral("mnuFileAddDenki"), C::FileAddDenki);
    // Kept so that Form_Load can show it per Kankyo.MatusitaAdd and tbKamoku_ButtonClick can
    // enable it at level four only.
    mnuFileAddMatusita = addItem(mnuFileAdd, QStringLiteral("松下電工ﾀﾌﾞ区切りﾃﾞｰﾀ"), QStringLiteral("mnuFileAddMatusita"),
                                 C::FileAddMatusita);
    separator(mnuFile, "mnuFileBar1");
    addItem(mnuFile, QStringLiteral("印刷ｲﾒｰｼﾞ(&V)"), QStringLiteral("mnuFilePreview"), C::FilePreview);
    addItem(mnuFile, QStringLiteral("印刷(&P)"), QStringLiteral("mnuFilePrint"), C::FilePrint, QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFilePrintExit = addItem(mnuFile, QStringLiteral("印刷処理中止"), QStringLiteral("mnuFilePrintExit"), C::FilePrintExit,
                               QKeySequence(Qt::Key_F4));
    // The command to stop printing starts hidden.
    mnuFilePrintExit->setVisible(false);
    separator(mnuFile, "mnuFileBar2");
    addItem(mnuFile, QStringLiteral("終了(&X)"), QStringLiteral("mnuFileExit"), C::FileExit);

    mnuEdit = menuBar()->addMenu(QStringLiteral("編集(&U)"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditCut = addItem(mnuEdit, QStringLiteral("切り取り(&T)"), QStringLiteral("mnuEditCut"), C::EditCut, QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEditCopy = addItem(mnuEdit, QStringLiteral("ｺﾋﾟｰ(&C)"), QStringLiteral("mnuEditCopy"), C::EditCopy, QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditPaste = addItem(mnuEdit, QStringLiteral("貼り付け(&P)"), QStringLiteral("mnuEditPaste"), C::EditPaste,
                           QKeySequence(Qt::CTRL | Qt::Key_V));
    separator(mnuEdit, "mnuEditBar1");
    // The Delete key empties the selected range; it does not remove rows, which is Ctrl+D.
    mnuEditClear = addItem(mnuEdit, QStringLiteral("ｸﾘｱ(&L)"), QStringLiteral("mnuEditClear"), C::EditClear, QKeySequence(Qt::Key_Delete));
    mnuEditInsert = addItem(mnuEdit, QStringLiteral("行挿入(&I)"), QStringLiteral("mnuEditInsert"), C::EditInsert,
                            QKeySequence(Qt::CTRL | Qt::Key_I));
    mnuEditDelete = addItem(mnuEdit, QStringLiteral("行削除(&D)"), QStringLiteral("mnuEditDelete"), C::EditDelete,
                            QKeySequence(Qt::CTRL | Qt::Key_D));
    separator(mnuEdit, "mnuEditBar3");
    mnuEditCut2 = addItem(mnuEdit, QStringLiteral("階層切り取り(&T)"), QStringLiteral("mnuEditCut2"), C::EditCut2,
                          QKeySequence(Qt::CTRL | Qt::Key_Insert));
    mnuEditCopy2 = addItem(mnuEdit, QStringLiteral("階層ｺﾋﾟｰ(&C)"), QStringLiteral("mnuEditCopy2"), C::EditCopy2,
                           QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    // Kept together with the two find items, so that Form_Load shows or hides all three by
    // Kankyo.BuzaiFind.
    mnuEditBar4 = mnuEdit->addSeparator();
    mnuEditBar4->setObjectName(QStringLiteral("mnuEditBar4"));
    mnuEditBuzaiFind = addItem(mnuEdit, QStringLiteral("部材マスタ検索"), QStringLiteral("mnuEditBuzaiFind"), C::EditBuzaiFind);
    mnuEditBuzaiFindNothing = addItem(mnuEdit, QStringLiteral("部材マスタ検索解除"), QStringLiteral("mnuEditBuzaiFindNothing"),
                                      C::EditBuzaiFindNothing);
    separator(mnuEdit, "mnuEditBar2");
    mnuEditPro = addItem(mnuEdit, QStringLiteral("ﾌﾟﾛﾊﾟﾃｨｰ(&R)"), QStringLiteral("mnuEditPro"), C::EditPro);

    mnuSet = menuBar()->addMenu(QStringLiteral("設定(&S)"));
    mnuSet->setObjectName(QStringLiteral("mnuSet"));
    addItem(mnuSet, QStringLiteral("環境設定(&K)"), QStringLiteral("mnuSetKankyou"), C::SetKankyou, QKeySequence(Qt::CTRL | Qt::Key_K));
    addItem(mnuSet, QStringLiteral("単位ﾏｽﾀ(&T)"), QStringLiteral("mnuSetTani"), C::SetTani, QKeySequence(Qt::CTRL | Qt::Key_U));
    addItem(mnuSet, QStringLiteral("単価切り替え(&M)"), QStringLiteral("mnuSetTankaExc"), C::SetTankaExc, QKeySequence(Qt::CTRL | Qt::Key_M));
    separator(mnuSet, "mnuSetBar");
    addItem(mnuSet, QStringLiteral("電卓"), QStringLiteral("menSetCalc"), C::SetCalc, QKeySequence(Qt::CTRL | Qt::Key_L));

    mnuHelp = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    addItem(mnuHelp, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"), QStringLiteral("mnuHelpVer"), C::HelpVer);
}

// Each step runs only if the steps before it ended without an error. For example, if StartSetBuzai
// fails, the window is never maximized and the toolbar is never built.
void frmBuzai::Form_Load(const QString &masterPath)
{
    // Hooks go in before anything can need them; closeEvent clears the jisya hooks.
    InstallBuzaiJisyaHooks();
    InstallBuzaiCalcHooks();
    ErrorFlow flow;
    flow.step([&] {
        mnuFileAddMatusita->setVisible(Kankyo.MatusitaAdd);
        // The window opens at the top level, where the 松下電工 items would have no folder.
        mnuFileAddMatusita->setEnabled(false);
    })
        && flow.step([&] { SetIcon(); })
        && flow.step([&] {
               QFont font = tdbgrdBuzai->font();
               font.setPointSize(9);
               tdbgrdBuzai->setFont(font);
           })
        && flow.step([&] { StartSetBuzai(masterPath); })
        && flow.step([&] {
               // Moved and sized to the screen's available area before it is maximized, so the
               // normal size also fills the screen.
               move(0, 0);
               if (QScreen *screen = QGuiApplication::primaryScreen())
                   resize(screen->availableGeometry().size());
               setWindowState(Qt::WindowMaximized);
           })
        && flow.step([&] { CtrTaniBuzai->Setdb(); })
        && flow.step([&] {
               SetBusyPointer(true);
               // Runs after maximizing, so the width() that SetBuzaiToolBar reads is already the
               // full width.
               SetBuzaiToolBar();
               ShowInFront(this);
               StartBuzai();
           })
        && flow.step([&] {
               mnuEditBar4->setVisible(Kankyo.BuzaiFind);
               mnuEditBuzaiFind->setVisible(Kankyo.BuzaiFind);
               mnuEditBuzaiFindNothing->setVisible(Kankyo.BuzaiFind);
               // The cancel item starts disabled because no search is under way yet.
               mnuEditBuzaiFindNothing->setEnabled(false);
           })
        && flow.step([&] {
               SetBusyPointer(false);
               // -1 is the same value refreshCommands passes when the picker is hidden.
               SetEditIcon(-1);
               SetMasterCommands();
               SetBuzaiPanel();
           });
}

// Builds only once per window, so the width at the first build decides which buttons the bar
// holds.
void frmBuzai::SetBuzaiToolBar()
{
    if (m_toolBarBuilt)
        return;
    m_toolBarBuilt = true;
    // The window's inner width: its client is not laid out before the window is first shown.
    ::SetBuzaiToolBar(tbBuzai, LoadImageList(QStringLiteral("imglBuzai")), twips(width()));
    // placeControls stretches the bar to the client's width.
    placeControls();
}

// ---- Public operations ---------------------------------------------------------------------------

void frmBuzai::StartSetBuzai()
{
    StartSetBuzai(Kankyo.BuzaiPath);
}

// The engine is made once and reused. Each call rebinds it to the grid and the path, rebuilds its
// columns and updates the commands that need an open master.
void frmBuzai::StartSetBuzai(const QString &path)
{
    if (!m_engine)
        m_engine = std::make_unique<clsBuzai>();
    m_engine->SettdbBuzai(tdbgrdBuzai, this, 0, path);
    m_engine->SetCol();
    SetMasterCommands();
}

void frmBuzai::SetMasterCommands()
{
    // With no engine, or no master open, those commands are disabled.
    const bool open = m_engine && m_engine->masterOpen();
    for (QAction *command : mnuFile->actions() + tbBuzai->actions())
        if (NeedsOpenMaster(command->objectName()))
            command->setEnabled(open);
}

// Presses the level buttons 1 to 4 and then 1 again, so start-up ends with level one pressed and
// the 松下電工 item disabled.
void frmBuzai::StartBuzai()
{
    ErrorFlow flow;
    flow.step([&] { tbKamoku->resize(tbKamoku->width(), px(KamokuHeight)); })
        && flow.step([&] {
               for (int level = 1; level <= 4; ++level)
                   setLevelButtonPressed(level);
               setLevelButtonPressed(1);
               mnuFileAddMatusita->setEnabled(false);
           })
        && flow.step([&] { DoEvents(); });
}

void frmBuzai::SetBuzaiPanel()
{
    // Kankyo.TankaSet[0] holds the chosen set number as text, and its name sits one index later.
    // For example, "2" gives index 3. An index outside the list shows an empty name.
    const int set = int(Val(Kankyo.TankaSet[0]));
    const int index = set + 1;
    const QString name = index >= 1 && index < int(Kankyo.TankaSet.size()) ? Kankyo.TankaSet[size_t(index)] : QString();
    setStatusPanel(1, QStringLiteral("単価名称 : ") + name);
}

void frmBuzai::SetIcon()
{
    setToolBarHammers();
}

void frmBuzai::unSetIcon()
{
    unsetToolBarHammers();
}

// Collects the grid selection, the editor selection, the clipboard text and the search mode, then
// lets ::SetEditIcon decide the state of each command.
void frmBuzai::SetEditIcon(int16_t OnFlg)
{
    EditIconInputs in;
    in.onFlg = OnFlg;
    in.selectedRows = tdbgrdBuzai->selectedCount();
    in.editorHasSelection = tdbgrdBuzai->editActive() && tdbgrdBuzai->selLength() > 0;
    if (const QClipboard *clipboard = QGuiApplication::clipboard())
        in.clipboardText = clipboard->text();
    in.searchMode = m_engine && m_engine->searchMode();
    const EditIconStates states = ::SetEditIcon(in);
    const struct {
        const char *button;
        QAction *item;
        bool on;
    } commands[] = {
        {"Copy", mnuEditCopy, states.copy},     {"Clear", mnuEditClear, states.clear},
        {"Cut", mnuEditCut, states.cut},        {"Paste", mnuEditPaste, states.paste},
        {"Insert", mnuEditInsert, states.insert}, {"Delete", mnuEditDelete, states.remove},
        {"KaiCut", mnuEditCut2, states.kaiCut}, {"KaiCopy", mnuEditCopy2, states.kaiCopy},
        {"Prop", mnuEditPro, states.prop},
    };
    // Each toolbar button and its menu item get the same state. A button the toolbar left off has
    // no action, so only the menu item changes.
    for (const auto &c : commands) {
        if (QAction *button = toolButton(QString::fromLatin1(c.button)))
            button->setEnabled(c.on);
        c.item->setEnabled(c.on);
    }
    // Both the menu and its title in the menu bar follow editMenu.
    mnuEdit->setEnabled(states.editMenu);
    mnuEdit->menuAction()->setEnabled(states.editMenu);
}

void frmBuzai::MakeNewBuzai()
{
    // The engine's column layout depends on whether the level-four button is checked.
    if (m_engine)
        m_engine->MakeBuzaiColom(levelButton(4)->isChecked());
}

// ---- Host ---------------------------------------------------------------------------------------

void frmBuzai::setHostCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void frmBuzai::refreshCommands()
{
    // The grid's mouse and key releases come after the press that opened the unit picker:
    // the edit commands stay off while it shows.
    SetEditIcon(unitPickerVisible() ? 0 : -1);
}

// ---- Commands ---------------------------------------------------------------------------------------

void frmBuzai::Dispatch(BuzaiCommand command)
{
    // Commands go to grouped runners. Import commands do nothing unless
    // BuzaiImportHooks::RunImport has been set.
    switch (command) {
    case BuzaiCommand::FileExit:
        close();
        return;
    case BuzaiCommand::FileNew:
    case BuzaiCommand::FileOpen:
    case BuzaiCommand::FilePreview:
    case BuzaiCommand::FilePrint:
    case BuzaiCommand::FilePrintExit:
    case BuzaiCommand::SetKankyou:
    case BuzaiCommand::SetTani:
    case BuzaiCommand::SetTankaExc:
    case BuzaiCommand::SetCalc:
    case BuzaiCommand::HelpVer:
        RunFileCommand(command);
        break;
    case BuzaiCommand::EditCut:
    case BuzaiCommand::EditCopy:
    case BuzaiCommand::EditPaste:
    case BuzaiCommand::EditClear:
    case BuzaiCommand::EditInsert:
    case BuzaiCommand::EditDelete:
    case BuzaiCommand::EditCut2:
    case BuzaiCommand::EditCopy2:
        RunEditCommand(command);
        break;
    case BuzaiCommand::EditBuzaiFind:
    case BuzaiCommand::EditBuzaiFindNothing:
        RunFindCommand(command);
        break;
    case BuzaiCommand::EditPro:
        RunPropertiesCommand();
        break;
    case BuzaiCommand::FileAddDos1:
    case BuzaiCommand::FileAddDos2:
    case BuzaiCommand::FileAdd11:
    case BuzaiCommand::FileAdd12:
    case BuzaiCommand::FileAdd21:
    case BuzaiCommand::FileAdd22Dai:
    case BuzaiCommand::FileAdd22Tyuu:
    case BuzaiCommand::FileAdd22Syou:
    case BuzaiCommand::FileAddDenki:
    case BuzaiCommand::FileAddMatusita:
        if (BuzaiImportHooks::RunImport)
            BuzaiImportHooks::RunImport(*this, command);
        break;
    }
    // The window may have closed under a command (the session ending during a dialog).
    if (isVisible())
        tdbgrdBuzai->setFocus();
}

void frmBuzai::tbBuzai_ButtonClick(QAction *button)
{
    // The triggered action's object name is the key into toolCommands.
    const QString key = button->objectName();
    // Shift+Ctrl+Alt on "Open" shows the internal columns at the next rebuild instead.
    if (key == QLatin1String("Open") && TbShift == 7) {
        ShowSysCol = !ShowSysCol;
        return;
    }
    const auto command = toolCommands().constFind(key);
    // A name with no command, such as a separator's, is ignored.
    if (command != toolCommands().constEnd())
        Dispatch(*command);
}

// The steps run in order and stop at the first error. Any cell edit is ended first, and CharStBar
// runs with the engine's level before OpenNextRecordSet moves it to the new one. The window is
// resized last because the level-four layout may need a wider window.
void frmBuzai::tbKamoku_ButtonClick(int level)
{
    ErrorFlow flow;
    flow.step([&] {
        if (tdbgrdBuzai->editActive())
            tdbgrdBuzai->setEditActive(false);
    })
        && flow.step([&] { tdbgrdBuzai->setMarqueeStyle(6); })
        && flow.step([&] {
               if (m_engine)
                   m_engine->CharStBar(m_engine->NowKubun());
           })
        && flow.step([&] {
               if (m_engine)
                   m_engine->OpenNextRecordSet(int16_t(level));
           })
        && flow.step([&] { mnuFileAddMatusita->setEnabled(level == 4); })
        && flow.step([&] { resizeRule(); });
}

// ---- Layout ------------------------------------------------------------------------------------------

void frmBuzai::placeControls()
{
    // Only the main toolbar is placed here; the grid is sized by resizeRule.
    tbBuzai->setGeometry(0, 0, client->width(), tbBuzai->sizeHint().height());
}

void frmBuzai::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    resizeRule();
}

void frmBuzai::resizeRule()
{
    // Returns while minimized, or before buildControls has made the grid and the picker.
    if (isMinimized() || !tdbgrdBuzai || !CtrTaniBuzai)
        return;
    try {
        placeControls();
        const QRect frame = frameGeometry();
        // Applies only to a split grid at level four in a window that is not maximized. The width
        // needed is GridLeft plus the first split plus the visible columns of the second split
        // plus LevelFourSlack. For example, 960 + 3000 + 4000 + 200 = 8160 twips.
        if (levelButton(4)->isChecked() && tdbgrdBuzai->splitCount() > 1 && !isMaximized()) {
            double secondSplit = 0;
            for (int c = 0; c < tdbgrdBuzai->columnCount(); ++c)
                if (tdbgrdBuzai->columnVisible(1, c))
                    secondSplit += tdbgrdBuzai->columnWidth(c);
            double least = GridLeft + tdbgrdBuzai->splitSize(0) + secondSplit + LevelFourSlack;
            // Never wider than the screen it is on.
            if (const QScreen *on = screen())
                least = std::min(least, twips(on->availableGeometry().width()));
            if (twips(frame.width()) < least)
                resize(px(least) - (frame.width() - width()), height());
        }
        // Width is the frame's width less GridWidthMargin, never negative. Height is the smaller
        // of two values: the frame's height less GridTop and GridHeightMargin, and the client's
        // height below GridTop. For example, a 12000 by 9000 twip frame gives px(10880) wide and
        // at most px(6800) high.
        const int gridWidth = std::max(0, px(twips(frameGeometry().width()) - GridWidthMargin));
        const int gridHeight = std::max(0, std::min(px(twips(frameGeometry().height()) - GridTop - GridHeightMargin),
                                                    client->height() - px(GridTop)));
        tdbgrdBuzai->setGeometry(px(GridLeft), px(GridTop), gridWidth, gridHeight);
        // After a resize the picker's place no longer matches the grid, so the picker is hidden.
        CtrTaniBuzai->hide();
    } catch (...) {
        // Resizing goes on whatever the grid says.
    }
}

// ---- Closing ------------------------------------------------------------------------------------------

void frmBuzai::closeEvent(QCloseEvent *event)
{
    // Accepted first: the window always closes, even if a teardown step fails.
    event->accept();
    ClearBuzaiJisyaHooks();
    // The reason is read before teardown begins.
    const CloseReason reason = CloseReasons::of(this);
    ErrorFlow flow;
    flow.step([&] {
        SetEditIcon(0);
        unSetIcon();
    })
        && flow.step([&] {
               // The engine's lists go before the master they read.
               m_engine.reset();
               BuzaiDB.Close();
           })
        && flow.step([&] {
               UnloadFrmJisya();
               UnloadFrmTani();
           });
    // Cleared so that Load builds a new window after this one.
    if (loadedWindow == this)
        loadedWindow = nullptr;
    if (ProgramEnding)
        return;
    // When the session ends or the program is terminated, the program ends instead of going back
    // to the start menu.
    if (reason == CloseReason::SessionEnd || reason == CloseReason::Terminated) {
        EndProgram();
        return;
    }
    SetBusyPointer(true);
    ShowStartMenu();
}

// ---- The unit picker and the other grid events ----------------------------------------------------

void frmBuzai::togglePicker(int gridColumn)
{
    // A second press on the cell button closes the picker.
    if (CtrTaniBuzai->isVisible()) {
        CtrTaniBuzai->hide();
        SetEditIcon(0);
        return;
    }
    // When OpenToShow returns false, nothing is shown.
    if (!CtrTaniBuzai->OpenToShow())
        return;
    // PickerGeometryOver measures the grid and the column, and PlaceTaniPicker picks the top, the
    // height and the row count from that.
    const TaniPickerGeometry g = PickerGeometryOver(*tdbgrdBuzai, tdbgrdBuzai->geometry().topLeft(), gridColumn, float(PickerWidth));
    const TaniPickerPlace place = PlaceTaniPicker(g);
    CtrTaniBuzai->setMaxRow(place.rows);
    CtrTaniBuzai->hide();
    // The picker is hidden while it is moved, then raised above the grid again after CharPut.
    CtrTaniBuzai->setGeometry(px(place.left), px(place.top), px(PickerWidth), px(place.height));
    CtrTaniBuzai->raise();
    CtrTaniBuzai->show();
    CtrTaniBuzai->CharPut(tdbgrdBuzai->text());
    CtrTaniBuzai->raise();
    // The edit commands stay off while the picker shows, as refreshCommands also keeps them.
    SetEditIcon(0);
}

// The steps run in order and stop at the first error. The engine takes the chosen unit, the picker
// hides, focus goes back to the grid, the edit ends and the row is written with updateRow, and
// then the marker is redrawn.
void frmBuzai::CtrTaniBuzai_ButtonClick(const QString &TaniName)
{
    ErrorFlow flow;
    flow.step([&] {
        if (m_engine)
            m_engine->TaniUpdate(TaniName);
    })
        && flow.step([&] {
               CtrTaniBuzai->hide();
               tdbgrdBuzai->setFocus();
           })
        && flow.step([&] {
               if (tdbgrdBuzai->editActive())
                   tdbgrdBuzai->setEditActive(false);
               tdbgrdBuzai->updateRow();
           })
        && flow.step([&] {
               // Turning the marker over redraws the current cell with the new unit.
               tdbgrdBuzai->setMarqueeStyle(6);
               tdbgrdBuzai->setMarqueeStyle(0);
               tdbgrdBuzai->setMarqueeStyle(6);
           })
        && flow.step([&] { SetEditIcon(0); });
}

void frmBuzai::tdbgrdBuzai_KeyDown(int &keyCode, int shift)
{
    // Only Alt+Down is handled here; every other key goes to the grid untouched.
    if (keyCode != DbGrid::KeyDown || shift != DbGrid::AltMask)
        return;
    if (GetColIndexOfGrid(int16_t(tdbgrdBuzai->col())) != UnitColumn)
        return;
    // Alt+Down opens the picker where the cursor is instead of moving it.
    keyCode = 0;
    togglePicker(tdbgrdBuzai->col());
}

void frmBuzai::tdbgrdBuzai_MouseDown(int button)
{
    if (button != DbGrid::RightButton)
        return;
    // The edit menu opens at the cursor and exec blocks until it closes.
    mnuEdit->exec(QCursor::pos());
    // The grid forgets the press that opened the menu.
    tdbgrdBuzai->setEnabled(false);
    tdbgrdBuzai->setEnabled(true);
}

void InstallFrmBuzaiOpeners()
{
    // Lets WindowOpenerHooks::ShowFrmBuzai open or reuse this window for a given master path.
    WindowOpenerHooks::ShowFrmBuzai = &showMaterialWindow;
}
