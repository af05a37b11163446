// The estimate window's menus and toolbar, and the one dispatch of their commands.
#include "estimate/window/frmMitu.h"

#include "core/window/MdlGenralUi.h"
#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmAbout.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "estimate/calc/MituPaneRules.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/window/frmDoc.h"
#include "masters/window/clsBuzai.h"
#include "platform/CloseReason.h"
#include "platform/DbGrid.h"
#include "platform/ResPicture.h"
#include "platform/UiSupport.h"
#include "printing/PrintEngine.h"
#include "printform/mdlPrnForm.h"

#include <QActionGroup>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Pixels are converted to twips at a fixed 96 dpi, whatever the screen's real resolution. This
// gives the width limit handed to AddToolButton.
double twips(int pixels)
{
    return PixelsToTwips(pixels, 96.0);
}

// Describes one toolbar button. `key` identifies the button and `image` names its picture in
// mituImages; the two may differ, as Insert uses Ins. The caption and tip are read as UTF-8.
struct ToolRow {
    const char *key;
    const char *image;
    const char *caption;
    const char *tip;
};

// The main toolbar; a row without key is a separator.
const ToolRow toolRows[] = {
    {"New", "New", "新規作成", "新しい見積書を作成します"},
    {"Open", "Open", "開く", "一度保存した見積書を開きます"},
    {"Save", "Save", "保存", "作成した見積書を保存します"},
    {},
    {"Goukei", "Goukei", "小･合計", "小計や合計などを計算します"},
    {"Nebiki", "Nebiki", "値引き", "値引きの入力します"},
    {"Syokeihi", "Syokeihi", "諸経費", "諸経費の入力をします"},
    {"Kakari", "Kakari", "歩掛り", "歩掛りを計算します"},
    {"Syouhizei", "Syouhizei", "消費税", "消費税を計算します"},
    {"Comp", "Comp", "集計作成", "入力した見積書から集計表を作成します"},
    {},
    {"Preview", "Preview", "イメージ", "印刷のｲﾒｰｼﾞを画面上で確認します"},
    {"Print", "Print", "印刷", "印刷します"},
    {},
    {"Insert", "Ins", "行挿入", "指定した行に空白行を挿入します"},
    {"Delete", "Del", "行削除", "指定した行を削除します"},
    {"Clear", "Clear", "クリア", "指定した範囲を空欄にします"},
    {"Cut", "Cut", "切取り", "指定した範囲を切取ります"},
    {"Copy", "Copy", "コピー", "指定した範囲のコピーを取ります"},
    {"Paste", "Paste", "貼り付け", "指定した範囲に貼り付けます"},
    {},
    {"Kankyo", "Kankyo", "環境設定", "基本的な環境を設定します"},
    {"Tani", "Tani", "単位ﾏｽﾀ", "単位を作成します"},
    {"Den", "Den", "電卓", "電卓を表示します"},
};

// The pictures of the main toolbar: the estimate window's own, and those it shares with the
// material window under the same keys.
ImageList mituImages()
{
    // The list starts from the material window's pictures, and Ins is added as a copy of that
    // list's Insert. imglMitu's entries are then laid over it, so a key present in both lists
    // takes the estimate window's own picture.
    ImageList images = LoadImageList(QStringLiteral("imglBuzai"));
    images.insert(QStringLiteral("Ins"), images.value(QStringLiteral("Insert")));
    const ImageList own = LoadImageList(QStringLiteral("imglMitu"));
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        images.insert(it.key(), it.value());
    return images;
}

void separator(QMenu *menu, const char *name)
{
    // Separators get object names so that menuItem can find them by name, as buildFileMenu does
    // for mnuFileBar4.
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

QMenu *topMenu(QMenuBar *bar, const QString &caption, const char *name)
{
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    // The menu's action gets the same name as the menu. A top menu or sub-menu is enabled through
    // this action, and the action is what reachable inspects.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QMenu *subMenu(QMenu *parent, const QString &caption, const char *name)
{
    QMenu *menu = parent->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// Every menu holding the item is enabled: a shortcut of an item in a disabled menu runs nothing.
bool reachable(const QAction *item)
{
    // Every QMenu ancestor is checked, not only the nearest one, so a disabled top menu also
    // blocks the items of its sub-menus.
    for (QObject *owner = item->parent(); owner; owner = owner->parent()) {
        if (auto *menu = qobject_cast<QMenu *>(owner); menu && !menu->menuAction()->isEnabled())
            return false;
    }
    return true;
}
}

QAction *frmMitu::addItem(QMenu *menu, const QString &text, const QString &name, MituCommand command,
                          const QKeySequence &shortcut)
{
    // The item is parented to its menu; reachable walks up from that parent.
    QAction *item = new QAction(text, menu);
    menu->addAction(item);
    item->setObjectName(name);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    // The command is captured by value, and Index is read when the item is triggered. Items
    // without an Index property give 0 from toInt; only the four recent-file entries carry 1 to 4.
    connect(item, &QAction::triggered, this, [this, item, command] {
        if (reachable(item))
            Dispatch(command, item->property("Index").toInt());
    });
    return item;
}

void frmMitu::buildMenus()
{
    // The call order fixes the menu-bar order: File, Edit, Comp (built in buildEditMenus), View,
    // Set, Form, Win and Help.
    buildFileMenu();
    buildEditMenus();
    buildViewMenu();
    using C = MituCommand;
    mnuSet = topMenu(menuBar(), QStringLiteral("設定(&S)"), "mnuSet");
    addItem(mnuSet, QStringLiteral("環境設定(&K)"), QStringLiteral("mnuSetKankyou"), C::SetKankyou, QKeySequence(Qt::CTRL | Qt::Key_K));
    addItem(mnuSet, QStringLiteral("単位ﾏｽﾀ(&T)"), QStringLiteral("mnuSetTani"), C::SetTani, QKeySequence(Qt::CTRL | Qt::Key_U));
    addItem(mnuSet, QStringLiteral("単価切り替え(&M)"), QStringLiteral("mnuSetTankaExc"), C::SetTankaExc,
            QKeySequence(Qt::CTRL | Qt::Key_M));
    separator(mnuSet, "mnuSetBar1");
    addItem(mnuSet, QStringLiteral("電卓"), QStringLiteral("mnuCompCalc"), C::CompCalc, QKeySequence(Qt::CTRL | Qt::Key_L));
    buildFormMenu();
    mnuWin = topMenu(menuBar(), QStringLiteral("ｳｲﾝﾄﾞｳ(&W)"), "mnuWin");
    addItem(mnuWin, QStringLiteral("重ねて表示(&C)"), QStringLiteral("mnuWinCascade"), C::WinCascade);
    addItem(mnuWin, QStringLiteral("上下に並べて表示(&H)"), QStringLiteral("mnuWinTileHorizontal"), C::WinTileHorizontal);
    addItem(mnuWin, QStringLiteral("左右に並べて表示(&V)"), QStringLiteral("mnuWinTileVertical"), C::WinTileVertical);
    addItem(mnuWin, QStringLiteral("ｱｲｺﾝの整列(&A)"), QStringLiteral("mnuWinArrangelcons"), C::WinArrangeIcons);
    // The menu lists the open child windows below its four items.
    connect(mnuWin, &QMenu::aboutToShow, this, [this] {
        // Each time the menu opens, every action after the four arrange items is deleted, which
        // removes last time's separator and child list. They are then rebuilt, so the list matches
        // the children open now.
        const QList<QAction *> items = mnuWin->actions();
        for (int i = 4; i < items.size(); ++i)
            delete items.at(i);
        const QList<QMdiSubWindow *> children = mdiArea->subWindowList();
        if (!children.isEmpty())
            separator(mnuWin, "mnuWinBar1");
        int n = 0;
        for (QMdiSubWindow *child : children) {
            // With two children the entries read "&1 title" and "&2 title", the digit serving as
            // the accelerator.
            QAction *entry = mnuWin->addAction(QStringLiteral("&%1 %2").arg(++n).arg(child->windowTitle()));
            entry->setCheckable(true);
            // The current child's entry is ticked. Triggering any entry makes its child the active
            // one.
            entry->setChecked(child == currentChild());
            connect(entry, &QAction::triggered, this, [this, child] { mdiArea->setActiveSubWindow(child); });
        }
    });
    mnuHelp = topMenu(menuBar(), QStringLiteral("ﾍﾙﾌﾟ(&H)"), "mnuHelp");
    addItem(mnuHelp, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"), QStringLiteral("mnuHelpAbout"), C::HelpAbout);
}

void frmMitu::buildFileMenu()
{
    using C = MituCommand;
    mnuFile = topMenu(menuBar(), QStringLiteral("ﾌｧｲﾙ(&F)"), "mnuFile");
    addItem(mnuFile, QStringLiteral("新規見積書(&N)"), QStringLiteral("mnuFileNewMitu"), C::FileNewMitu, QKeySequence(Qt::CTRL | Qt::Key_N));
    addItem(mnuFile, QStringLiteral("新規印刷形式"), QStringLiteral("mnuFileNewPForm"), C::FileNewPForm);
    separator(mnuFile, "mnuFileBar0");
    addItem(mnuFile, QStringLiteral("見積を開く(&O)"), QStringLiteral("mnuFileOpen"), C::FileOpen, QKeySequence(Qt::CTRL | Qt::Key_O));
    addItem(mnuFile, QStringLiteral("印刷形式を開く"), QStringLiteral("mnuFileOpenPrn"), C::FileOpenPrn);
    addItem(mnuFile, QStringLiteral("ﾛｯｸﾃﾞｻﾞｲﾝCADﾃﾞｰﾀを開く"), QStringLiteral("mnuFileOpenRook"), C::FileOpenRook);
    separator(mnuFile, "mnuFileBar1");
    addItem(mnuFile, QStringLiteral("保存(&S)"), QStringLiteral("mnuFileSave"), C::FileSave, QKeySequence(Qt::CTRL | Qt::Key_S));
    addItem(mnuFile, QStringLiteral("名前をつけて保存(&A)"), QStringLiteral("mnuFileSaveAs"), C::FileSaveAs);
    addItem(mnuFile, QStringLiteral("すべてを保存(&L)"), QStringLiteral("mnuFileAll"), C::FileAll);
    addItem(mnuFile, QStringLiteral("受渡しﾃﾞｰﾀ保存"), QStringLiteral("mnuEditOut"), C::EditOut);
    separator(mnuFile, "mnuFileBar2");
    addItem(mnuFile, QStringLiteral("閉じる"), QStringLiteral("mnuFileClose"), C::FileClose);
    separator(mnuFile, "mnuFileBar5");
    addItem(mnuFile, QStringLiteral("印刷ｲﾒｰｼﾞ(&V)"), QStringLiteral("mnuFilePrintPreview"), C::FilePrintPreview);
    addItem(mnuFile, QStringLiteral("印刷(&P)"), QStringLiteral("mnuFilePrint"), C::FilePrint, QKeySequence(Qt::CTRL | Qt::Key_P));
    addItem(mnuFile, QStringLiteral("印刷処理中止"), QStringLiteral("mnuFilePrintExit"), C::FilePrintExit, QKeySequence(Qt::Key_F4))
        ->setVisible(false);
    separator(mnuFile, "mnuFileBar3");
    // One indexed item in four entries, hidden until the recent list fills them.
    for (int i = 1; i <= 4; ++i) {
        QAction *recent = addItem(mnuFile, QString(), QStringLiteral("mnuFileMRU"), C::FileMRU);
        recent->setProperty("Index", i);
        recent->setVisible(false);
    }
    separator(mnuFile, "mnuFileBar4");
    // The separator below the recent entries starts hidden along with them.
    menuItem(QStringLiteral("mnuFileBar4"))->setVisible(false);
    addItem(mnuFile, QStringLiteral("終了(&X)"), QStringLiteral("mnufileExit"), C::FileExit);
}

void frmMitu::buildEditMenus()
{
    using C = MituCommand;
    mnuEdit = topMenu(menuBar(), QStringLiteral("編集(&E)"), "mnuEdit");
    addItem(mnuEdit, QStringLiteral("切り取り(&T)"), QStringLiteral("mnuEditCut"), C::EditCut, QKeySequence(Qt::CTRL | Qt::Key_X));
    addItem(mnuEdit, QStringLiteral("ｺﾋﾟｰ(&C)"), QStringLiteral("mnuEditCopy"), C::EditCopy, QKeySequence(Qt::CTRL | Qt::Key_C));
    addItem(mnuEdit, QStringLiteral("貼り付け(&P)"), QStringLiteral("mnuEditPaste"), C::EditPaste, QKeySequence(Qt::CTRL | Qt::Key_V));
    separator(mnuEdit, "mnuEditBar1");
    addItem(mnuEdit, QStringLiteral("ｸﾘｱ(&L)"), QStringLiteral("mnuEditClear"), C::EditClear, QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    addItem(mnuEdit, QStringLiteral("行挿入(&I)"), QStringLiteral("mnuEditInsert"), C::EditInsert, QKeySequence(Qt::CTRL | Qt::Key_I));
    addItem(mnuEdit, QStringLiteral("行削除(&D)"), QStringLiteral("mnuEditDelete"), C::EditDelete, QKeySequence(Qt::CTRL | Qt::Key_D));
    separator(mnuEdit, "mnuEditBar2");
    addItem(mnuEdit, QStringLiteral("受渡しﾃﾞｰﾀ読込み"), QStringLiteral("mnuEditIn"), C::EditIn);
    separator(mnuEdit, "mnuEditBar4");
    addItem(mnuEdit, QStringLiteral("部材マスタ検索"), QStringLiteral("mnuEditBuzaiFind"), C::EditBuzaiFind);
    addItem(mnuEdit, QStringLiteral("部材マスタ検索解除"), QStringLiteral("mnuEditBuzaiFindNothing"), C::EditBuzaiFindNothing);
    separator(mnuEdit, "mnuEditBar3");
    addItem(mnuEdit, QStringLiteral("ﾌﾟﾛﾊﾟﾃｨｰ(&R)"), QStringLiteral("mnuEditPro"), C::EditPro);
    addItem(mnuEdit, QStringLiteral("部材ﾏｽﾀへ登録(&B)"), QStringLiteral("mnuEditBuzai"), C::EditBuzai, QKeySequence(Qt::CTRL | Qt::Key_B));

    mnuComp = topMenu(menuBar(), QStringLiteral("計算(&C)"), "mnuComp");
    addItem(mnuComp, QStringLiteral("小・合計(&Q)"), QStringLiteral("mnuCompGoukei"), C::CompGoukei, QKeySequence(Qt::CTRL | Qt::Key_Q));
    addItem(mnuComp, QStringLiteral("値引き(&W)"), QStringLiteral("mnuCompNebiki"), C::CompNebiki, QKeySequence(Qt::CTRL | Qt::Key_W));
    addItem(mnuComp, QStringLiteral("諸経費(&E)"), QStringLiteral("mnuCompSyokeihi"), C::CompSyokeihi, QKeySequence(Qt::CTRL | Qt::Key_E));
    addItem(mnuComp, QStringLiteral("消費税(&R)"), QStringLiteral("mnuCompSyouhizei"), C::CompSyouhizei, QKeySequence(Qt::CTRL | Qt::Key_R));
    addItem(mnuComp, QStringLiteral("歩掛り計算(&T)"), QStringLiteral("mnuCompKakari"), C::CompKakari, QKeySequence(Qt::CTRL | Qt::Key_T));
    separator(mnuComp, "mnuCompBar1");
    addItem(mnuComp, QStringLiteral("科目集計(&A)"), QStringLiteral("mnuCompSyukei"), C::CompSyukei, QKeySequence(Qt::CTRL | Qt::Key_A));
    addItem(mnuComp, QStringLiteral("金額丸め(&M)"), QStringLiteral("mnuEditMarume"), C::EditMarume);
    separator(mnuComp, "mnuCompBar2");
    addItem(mnuComp, QStringLiteral("再計算"), QStringLiteral("mnuEditMore"), C::EditMore, QKeySequence(Qt::Key_F5));
}

void frmMitu::buildViewMenu()
{
    using C = MituCommand;
    mnuView = topMenu(menuBar(), QStringLiteral("表示(&V)"), "mnuView");
    // The lambda makes an item checkable and sets its starting tick. The tick then toggles on each
    // click before runViewCommand reads it.
    auto checked = [](QAction *item, bool on) {
        item->setCheckable(true);
        item->setChecked(on);
        return item;
    };
    checked(addItem(mnuView, QStringLiteral("ﾂｰﾙﾊﾞｰ(&T)"), QStringLiteral("mnuViewToolBar"), C::ViewToolBar), true);
    checked(addItem(mnuView, QStringLiteral("ｽﾃｰﾀｽﾊﾞｰ(&S)"), QStringLiteral("mnuViewStatusBar"), C::ViewStatusBar), true);
    QMenu *buzai = subMenu(mnuView, QStringLiteral("部材ﾏｽﾀ(&B)"), "mnuViewBuzai");
    checked(addItem(buzai, QStringLiteral("自動"), QStringLiteral("mnuViewBuzaiAuto"), C::ViewBuzaiAuto), true);
    checked(addItem(buzai, QStringLiteral("表示"), QStringLiteral("mnuViewBuzaiOn"), C::ViewBuzaiOn), false);
    checked(addItem(buzai, QStringLiteral("非表示"), QStringLiteral("mnuViewBuzaiOff"), C::ViewBuzaiOff), false);
    separator(buzai, "mnuViewBuzaiBar1");
    checked(addItem(buzai, QStringLiteral("小さいｱｲｺﾝ"), QStringLiteral("mnuViewBuzaiSyou"), C::ViewBuzaiSyou), true);
    checked(addItem(buzai, QStringLiteral("大きいｱｲｺﾝ"), QStringLiteral("mnuViewBuzaiDai"), C::ViewBuzaiDai), false);
}

void frmMitu::buildFormMenu()
{
    mnuForm = topMenu(menuBar(), QStringLiteral("書式設定(&O)"), "mnuForm");
    // Every form item dispatches FormItem, which Dispatch ignores. The real work is done by the
    // handlers that connectFormMenu attaches to the same triggered signal.
    const MituCommand f = MituCommand::FormItem;
    auto item = [&](QMenu *menu, const char *caption, const char *name, bool checkable = false) {
        QAction *a = addItem(menu, QString::fromUtf8(caption), QString::fromLatin1(name), f);
        a->setCheckable(checkable);
        return a;
    };
    item(mnuForm, "文字挿入(&I)", "mnuFormInsert");
    item(mnuForm, "直線挿入(&L)", "mnuFormZukeiLine");
    item(mnuForm, "線種変更", "mnuFormZukeiSensyu");
    item(mnuForm, "絵挿入", "mnuFormPic");
    item(mnuForm, "内容編集", "mnuFormEdit");
    separator(mnuForm, "mnuFormBar1");
    item(mnuForm, "用紙(&P)", "mnuFormPaper");
    item(mnuForm, "ｸﾞﾘｯﾄﾞ表示", "mnufromGrid", true);
    QMenu *grid = subMenu(mnuForm, QStringLiteral("ｸﾞﾘｯﾄﾞ設定"), "mnufromGridSize");
    // The group makes the three pitch items exclusive. mnufromGridSize_Click also sets their ticks
    // by name.
    auto *pitches = new QActionGroup(grid);
    for (QAction *pitch : {item(grid, "2.0㎜間隔", "mnufromGridSize20", true), item(grid, "2.5㎜間隔", "mnufromGridSize25", true),
                           item(grid, "5.0㎜間隔", "mnufromGridSize50", true)})
        pitches->addAction(pitch);
    separator(mnuForm, "mnuFormBar2");
    QMenu *font = subMenu(mnuForm, QStringLiteral("文字種類"), "mnuFormFont");
    item(font, "太文字(&B)", "mnuFormFontBold", true);
    item(font, "斜文字(&I)", "mnuFormFontItalic", true);
    item(font, "下線(&U)", "mnuFormFontUnder", true);
    item(font, "文字囲み", "mnuFormFontKakomi");
    QMenu *align = subMenu(mnuForm, QStringLiteral("文字揃え"), "mnuFormM");
    item(align, "左揃え(&L)", "mnuFormMLeft", true);
    item(align, "中央揃え(&S)", "mnuFormMSenter", true);
    item(align, "右揃え(&R)", "mnuFormMRight", true);
    item(mnuForm, "文字色(&F)", "mnuFormForeColor");
    item(mnuForm, "背景色(&B)", "mnuFormBackColor");
    separator(mnuForm, "mnuFormBar3");
    QMenu *size = subMenu(mnuForm, QStringLiteral("サイズ整列(&M)"), "mnuFormSize");
    item(size, "幅揃え(&W)", "mnuFormSizeWidth");
    item(size, "高さ揃え(&H)", "mnuFormSizeHeight");
    QMenu *place = subMenu(mnuForm, QStringLiteral("配置整列(&A)"), "mnuFormH");
    item(place, "左揃え(&L)", "mnuFormHLeft");
    item(place, "中央揃え(&S)", "mnuFormHSenter");
    item(place, "右揃え(&R)", "mnuFormHRight");
    item(place, "上揃え(&T)", "mnuFormHUp");
    item(place, "下揃え(&B)", "mnuFormHDown");
    // connectFormMenu finds items by name, so it must run after every form item above exists.
    connectFormMenu();
}

void frmMitu::MakeMituToolBar()
{
    ErrorFlow flow;
    const ImageList images = mituImages();
    // The row may be as wide as the window's inner width when the toolbar is built.
    const double limit = twips(width());
    for (const ToolRow &row : toolRows) {
        bool full = false;
        // Each button is added in its own step. A failed step ends the build, and so does
        // AddToolButton reporting `full`, which leaves every later row out. Rows with a null key
        // are the separators.
        if (!flow.step([&] {
                full = AddToolButton(images, tbMitu, QString::fromLatin1(row.key), QString::fromLatin1(row.image),
                                     QString::fromUtf8(row.caption), QString::fromUtf8(row.tip), TbrStyle::Default, limit);
            }))
            return;
        if (full)
            return;
    }
}

// ---- The dispatch ---------------------------------------------------------------------------------

void frmMitu::tbMitu_ButtonClick(QAction *button)
{
    // A click while the busy pointer is up is dropped, and TbShift is left as it was.
    if (IsBusyPointer())
        return;
    ErrorFlow flow;
    flow.step([&] {
        // Whether the estimate variant applies depends on the open estimate count, the print-form
        // count and whether a document is active. ToolbarCommand uses it, together with the
        // button's name and TbShift, to pick the command.
        const bool estimate = EstimateVariant(GetMituCount(), GetPrnFormCount(), activeDoc() != nullptr);
        const std::optional<MituCommand> command = ToolbarCommand(button->objectName(), TbShift, estimate);
        // ToggleSysCol only flips ShowSysCol here; Dispatch has no case that acts on it.
        if (command == MituCommand::ToggleSysCol)
            ShowSysCol = !ShowSysCol;
        else if (command)
            Dispatch(*command);
    });
    // TbShift is cleared after every click that gets past the busy check, even when the step
    // failed.
    TbShift = 0;
}

void frmMitu::Dispatch(MituCommand command, int index)
{
    // While busy, only commands that CommandAllowedWhileBusy accepts go on.
    if (IsBusyPointer() && !CommandAllowedWhileBusy(command))
        return;
    // A sheet left unread by a command undone while the disk refused is read before the next;
    // when its cursor lost its row that way, a command that works at the cursor ends: it would
    // work elsewhere than the user pointed, and the grid now shows where the cursor stands.
    if (frmDoc *doc = activeDoc(); doc && !ReopenStaleMituRs(doc->slot()) && WorksAtTheCursor(command))
        return;
    using C = MituCommand;
    switch (command) {
    case C::FileNewMitu: mnuFileNewMitu_Click(); break;
    case C::FileNewPForm: mnuFileNewPForm_Click(); break;
    case C::FileOpen: mnuFileOpen_Click(); break;
    case C::FileOpenPrn: mnuFileOpenPrn_Click(); break;
    case C::FileOpenRook: mnuFileOpenRook_Click(); break;
    case C::FileSave: mnuFileSave_Click(); break;
    case C::FileSaveAs: mnuFileSaveAs_Click(); break;
    case C::FileAll: mnuFileAll_Click(); break;
    case C::EditOut: mnuEditOut_Click(); break;
    case C::FileClose: mnuFileClose_Click(); break;
    case C::FilePrintPreview: mnuFilePrintPreview_Click(); break;
    case C::FilePrint: mnuFilePrint_Click(); break;
    case C::FilePrintExit:
        // The print engine stops at its next check, between two pages.
        PrnCancel = -1;
        break;
    case C::FileMRU: mnuFileMRU_Click(index); break;
    case C::FileExit: CloseReasons::close(this, CloseReason::Program); break;
    case C::EditIn: mnuEditIn_Click(); break;
    case C::EditCut:
    case C::EditCopy:
    case C::EditPaste:
    case C::EditClear:
    case C::EditInsert:
    case C::EditDelete:
    case C::EditBuzaiFind:
    case C::EditBuzaiFindNothing:
    case C::EditPro:
    case C::EditBuzai:
        runEditCommand(command);
        break;
    case C::CompGoukei:
    case C::CompNebiki:
    case C::CompSyokeihi:
    case C::CompSyouhizei:
    case C::CompKakari:
    case C::CompSyukei:
    case C::EditMarume:
    case C::EditMore:
    case C::CompCalc:
        runCompCommand(command);
        break;
    case C::ViewToolBar:
    case C::ViewStatusBar:
    case C::ViewBuzaiAuto:
    case C::ViewBuzaiOn:
    case C::ViewBuzaiOff:
    case C::ViewBuzaiSyou:
    case C::ViewBuzaiDai:
    case C::WinCascade:
    case C::WinTileHorizontal:
    case C::WinTileVertical:
    case C::WinArrangeIcons:
        runViewCommand(command);
        break;
    case C::SetKankyou:
        FormParam = QStringLiteral("見積");
        ShowFrmJisya();
        break;
    case C::SetTani:
        FormParam = QStringLiteral("見積");
        ShowFrmTani();
        break;
    case C::SetTankaExc: mnuSetTankaExc_Click(); break;
    case C::HelpAbout: mnuHelpAbout_Click(); break;
    // These two cases do nothing here. Form items run through connectFormMenu's handlers, and
    // ToggleSysCol through tbMitu_ButtonClick.
    case C::FormItem:
    case C::ToggleSysCol:
        break;
    }
}

// ---- File commands ----------------------------------------------------------------------------------

void frmMitu::mnuFileNewMitu_Click()
{
    // The icon and the busy pointer are put back after NewMitu whether or not it failed, because
    // the step's result is not checked. Focus then returns to the estimate.
    unMituSetIcon();
    SetBusyPointer(true);
    ErrorFlow flow;
    flow.step([] { NewMitu(); });
    MituSetIcon();
    SetBusyPointer(false);
    SetFocusMitu();
}

// The file and print commands below are those of the opening, saving and printing procedures,
// which join this window with them.

void frmMitu::mnuFileClose_Click()
{
    // Only the current child is closed; with none, nothing happens.
    if (QMdiSubWindow *child = currentChild())
        child->close();
}

// The calculation and calculator commands and the pane's view commands are joined with their
// procedures by the editing of estimates; here they are reached and enabled. The edit commands
// are in frmMituEdit.cpp.
void frmMitu::runCompCommand(MituCommand command)
{
    using C = MituCommand;
    switch (command) {
    // The numbers passed to mnuCompKeisan_Click are 1 小計, 2 値引き, 3 消費税, 4 諸経費 and 5 歩掛り. This
    // order differs from the menu, where 諸経費 comes before 消費税.
    case C::CompGoukei: mnuCompKeisan_Click(1); break;
    case C::CompNebiki: mnuCompKeisan_Click(2); break;
    case C::CompSyouhizei: mnuCompKeisan_Click(3); break;
    case C::CompSyokeihi: mnuCompKeisan_Click(4); break;
    case C::CompKakari: mnuCompKeisan_Click(5); break;
    case C::CompSyukei: mnuCompSyukei_Click(); break;
    case C::EditMarume: mnuEditMarume_Click(); break;
    case C::CompCalc: mnuCompCalc_Click(); break;
    case C::EditMore: mnuEditMore_Click(); break;
    default: break;
    }
}

void frmMitu::runViewCommand(MituCommand command)
{
    using C = MituCommand;
    QAction *item = nullptr;
    switch (command) {
    case C::ViewToolBar:
        // The item is assumed to exist, because buildViewMenu creates it.
        item = menuItem(QStringLiteral("mnuViewToolBar"));
        // The item's own click has turned its mark over already: the bar follows the mark.
        tbMitu->setVisible(item->isChecked());
        break;
    case C::ViewStatusBar:
        item = menuItem(QStringLiteral("mnuViewStatusBar"));
        // The status bar of a main window always docks below everything, the pane included.
        sbMitu->setVisible(item->isChecked());
        break;
    case C::WinCascade:
        mdiArea->cascadeSubWindows();
        break;
    case C::WinTileHorizontal:
    case C::WinTileVertical: {
        // Only children that are not minimized take part in the tiling; minimized ones keep their
        // place.
        QList<QMdiSubWindow *> shown;
        for (QMdiSubWindow *child : mdiArea->subWindowList())
            if (!child->isMinimized())
                shown << child;
        if (shown.isEmpty())
            break;
        const QRect area = mdiArea->viewport()->rect();
        const int n = int(shown.size());
        // Each child runs to where the next begins, so that together they fill the area.
        auto edge = [n](int length, int i) { return length * i / n; };
        for (int i = 0; i < n; ++i) {
            // showNormal comes first, so that a maximized child accepts the new geometry.
            shown[i]->showNormal();
            if (command == C::WinTileHorizontal)
                shown[i]->setGeometry(0, edge(area.height(), i), area.width(),
                                      edge(area.height(), i + 1) - edge(area.height(), i));
            else
                shown[i]->setGeometry(edge(area.width(), i), 0, edge(area.width(), i + 1) - edge(area.width(), i),
                                      area.height());
        }
        break;
    }
    case C::WinArrangeIcons: {
        // Minimized children are lined up left to right along the bottom of the viewport. For
        // example, two of width 160 go to x = 0 and x = 160.
        int left = 0;
        for (QMdiSubWindow *child : mdiArea->subWindowList()) {
            if (!child->isMinimized())
                continue;
            child->move(left, mdiArea->viewport()->height() - child->height());
            left += child->width();
        }
        break;
    }
    case C::ViewBuzaiAuto: mnuViewBuzaiAuto_Click(); break;
    case C::ViewBuzaiOn: mnuViewBuzaiOn_Click(); break;
    case C::ViewBuzaiOff: mnuViewBuzaiOff_Click(); break;
    // Both icon sizes only change the pane height, to the small or the large value given by the
    // pane rules.
    case C::ViewBuzaiSyou: setPaneHeight(BuzaiPaneSmallHeight); break;
    case C::ViewBuzaiDai: setPaneHeight(BuzaiPaneLargeHeight); break;
    default:
        break;
    }
}

// ---- Settings and help --------------------------------------------------------------------------------

void frmMitu::mnuSetTankaExc_Click()
{
    ErrorFlow flow;
    // The steps are chained with &&, so a failure in the dialog skips the price refresh, the panel
    // and the focus.
    flow.step([] { ShowFrmTankaExc(); })
        && flow.step([&] {
               // The price columns follow the set in use, also after a cancel.
               if (m_engine && m_engine->masterOpen())
                   m_engine->SetTanka();
           })
        && flow.step([&] { SetMituPanel(); })
        && flow.step([&] { SetFocusMitu(); });
}

void frmMitu::mnuHelpAbout_Click()
{
    // The about box is modal, and focus goes back to the estimate once it closes.
    frmAbout box(this);
    box.exec();
    SetFocusMitu();
}
