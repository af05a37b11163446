/*
 * Unit master window. Every read and write goes through a hidden CtrTani, whose current unit set
 * backs the grid through datTani. Choosing a grid row copies its name and AutoNo into txtTani and
 * m_tag. The buttons insert, rename or delete through the picker and refresh the grid. m_addFlag
 * keeps the refresh after an insert from filling the text box again. The sort options reopen the
 * set in a new order, and closing stores that order in Kankyo.TaniOrder. A static pointer lets the
 * openers reuse the one open window.
 */
#include "masters/window/frmTani.h"

#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "masters/window/CtrTani.h"
#include "platform/CloseReason.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/RecordsetModel.h"
#include "platform/UiSupport.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {
// The one open instance. It is set in the constructor, and both the destructor and closeEvent
// clear it only if it still points to that instance.
frmTani *loadedWindow = nullptr;

// The window's layout in twips (15 twips a pixel).
constexpr int FormWidth = 3750;
constexpr int FormHeight = 3525;
constexpr int Margin = 90;
constexpr int GridWidth = 1500;
// Worked: 90 + 1500 + 90 = 1680 twips, the left edge of the side column beside the grid.
constexpr int SideLeft = Margin + GridWidth + 90;
// 3750 - 1680 - 90 = 1980 twips, the width of the text box, the buttons and the frame.
constexpr int SideWidth = FormWidth - SideLeft - Margin;
constexpr int ButtonHeight = 360;
constexpr int RowGap = 60;
constexpr int TextTop = Margin;
constexpr int TextHeight = 390;
// The side column stacks down by button height plus gap. The insert button starts at 90 + 390 + 60
// = 540; the update button at 960, delete at 1380 and the frame at 1800.
constexpr int InsertTop = TextTop + TextHeight + RowGap;
constexpr int UpdateTop = InsertTop + ButtonHeight + RowGap;
constexpr int DelTop = UpdateTop + ButtonHeight + RowGap;
constexpr int FrameTop = DelTop + ButtonHeight + RowGap;
// 3525 - 90 - 360 = 3075, so the OK button ends one margin above the bottom.
constexpr int OkTop = FormHeight - Margin - ButtonHeight;
// 3075 - 60 - 1800 = 1215 twips, enough for three options at 270-twip steps starting 270 down.
constexpr int FrameHeight = OkTop - RowGap - FrameTop;
constexpr int TaniMaxLength = 10;

const QString DuplicateMessage = QStringLiteral("同名の単位名がすでに登録されています");
}

frmTani::frmTani(QWidget *parent) : QWidget(parent)
{
    // Set before buildControls and Form_Load so Loaded() finds the window while it is still being
    // set up.
    loadedWindow = this;
    // WA_DeleteOnClose frees the window on close; the destructor then clears loadedWindow if
    // closeEvent has not already done it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("単位マスタ"));
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    buildControls();
    Form_Load();
}

frmTani::~frmTani()
{
    if (loadedWindow == this)
        loadedWindow = nullptr;
}

frmTani *frmTani::Loaded()
{
    return loadedWindow;
}

void frmTani::buildControls()
{
    tdbgrdTani = new DbGrid(this);
    // The grid runs the full height less both margins: 3525 - 180 = 3345 twips.
    PlaceTwips(tdbgrdTani, {Margin, Margin, GridWidth, FormHeight - 2 * Margin});
    datTani = new RecordsetModel(this);

    txtTani = new QLineEdit(this);
    PlaceTwips(txtTani, {SideLeft, TextTop, SideWidth, TextHeight});
    txtTani->setMaxLength(TaniMaxLength);
    QFont textFont(QStringLiteral("ＭＳ 明朝"));
    textFont.setPointSize(12);
    txtTani->setFont(textFont);

    cmdInsert = new QPushButton(QStringLiteral("追加登録"), this);
    PlaceTwips(cmdInsert, {SideLeft, InsertTop, SideWidth, ButtonHeight});
    cmdUpdate = new QPushButton(QStringLiteral("変更登録"), this);
    PlaceTwips(cmdUpdate, {SideLeft, UpdateTop, SideWidth, ButtonHeight});
    cmdUpdate->setDefault(true);
    cmdDel = new QPushButton(QStringLiteral("削除"), this);
    PlaceTwips(cmdDel, {SideLeft, DelTop, SideWidth, ButtonHeight});

    Frame1 = new QGroupBox(QStringLiteral("表示順番"), this);
    PlaceTwips(Frame1, {SideLeft, FrameTop, SideWidth, FrameHeight});
    const QString captions[] = {QStringLiteral("利用頻度が多い順"), QStringLiteral("入力順"), QStringLiteral("五十音順")};
    constexpr int OptionTop = 270;
    constexpr int OptionStep = 270;
    for (int i = 0; i < 3; ++i) {
        optSort[size_t(i)] = new QRadioButton(captions[i], Frame1);
        // The options sit at 270, 540 and 810 twips inside the frame, each 255 high and 1860 wide
        // (SideWidth - 120).
        PlaceTwips(optSort[size_t(i)], {60, OptionTop + i * OptionStep, SideWidth - 120, 255});
        connect(optSort[size_t(i)], &QRadioButton::clicked, this, [this, i] { optSort_Click(i); });
    }

    cmdOk = new QPushButton(QStringLiteral("ＯＫ"), this);
    PlaceTwips(cmdOk, {SideLeft, OkTop, SideWidth, ButtonHeight});

    // The picker lies outside the window and is never shown: only its unit set is used.
    ctrTani = new CtrTani(this);
    // Placed past the window's right edge and hidden, so it never appears even if it is laid out.
    ctrTani->move(TwipsToPixels(FormWidth) + 100, 0);
    ctrTani->hide();

    connect(cmdInsert, &QPushButton::clicked, this, &frmTani::cmdInsert_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmTani::cmdUpdate_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmTani::cmdDel_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmTani::cmdOk_Click);
    connect(tdbgrdTani, &DbGrid::rowColChange, this, [this](GridBookmark, int) { tdbgrdTani_RowColChange(); });
    // Delete in the grid deletes the current unit. Zeroing keyCode marks the key as used before
    // the delete runs.
    connect(tdbgrdTani, &DbGrid::keyDown, this, [this](int &keyCode, int) {
        if (keyCode != DbGrid::KeyDelete)
            return;
        keyCode = 0;
        cmdDel_Click();
    });
}

void frmTani::Form_Load()
{
    // A unit master that cannot be opened leaves an empty grid: loading ignores errors.
    bool opened = false;
    TidyUp([&] { opened = ctrTani->OpenToShow(); },
           [&] { setUpGrid(); },
           [&] {
               // Any stored order outside 0..2 falls back to 0. For example, 5 gives 0, the
               // most-used-first order.
               const int16_t order = Kankyo.TaniOrder >= 0 && Kankyo.TaniOrder <= 2 ? Kankyo.TaniOrder : 0;
               // Only the button is checked here; setChecked sends no clicked signal, so showUnits
               // is called directly.
               optSort[size_t(order)]->setChecked(true);
               showUnits(order);
           },
           [&] { SetBusyPointer(false); });
    // Without a unit master there is nothing to add to, rename or delete: the window only shows
    // the empty list until it is opened again on a master that opens.
    for (QWidget *editing : std::initializer_list<QWidget *>{txtTani, cmdInsert, cmdUpdate, cmdDel})
        editing->setEnabled(opened);
}

void frmTani::setUpGrid()
{
    // The grid is read-only: names are only edited in txtTani and written through the picker.
    tdbgrdTani->setAllowAddNew(false);
    tdbgrdTani->setAllowUpdate(false);
    tdbgrdTani->setMarqueeStyle(DbGridMarquee::HighlightRow);
    // No row selectors: the highlighted row shows the choice and the names get the room.
    tdbgrdTani->setRowSelectors(0, false);
    tdbgrdTani->setScrollBars(0, DbGrid::ScrollBars::Vertical);
    // The hidden AutoNo column is where tdbgrdTani_RowColChange reads m_tag from.
    DbGridColumn &autoNo = tdbgrdTani->addColumn();
    autoNo.setDataField(QStringLiteral("AutoNo"));
    autoNo.setCaption(QStringLiteral("AutoNo"));
    autoNo.setVisible(false);
    DbGridColumn &name = tdbgrdTani->addColumn();
    name.setDataField(QStringLiteral("TaniName"));
    name.setCaption(QStringLiteral("単　　位"));
    // The name column fills the grid beside its vertical scroll bar.
    constexpr int ScrollBarAndBorder = 300;
    // 1500 - 300 = 1200 twips for the names.
    name.setWidth(GridWidth - ScrollBarAndBorder);
    name.setVisible(true);
    name.setAllowSizing(false);
}

void frmTani::showUnits(int16_t sortNo)
{
    // The picker reopens its set in the given order. The first call binds the model to the grid;
    // later calls only refresh the existing binding.
    ctrTani->OpenTaniSet(sortNo, true);
    datTani->setRecordset(ctrTani->currentSet());
    if (tdbgrdTani->dataSource() != datTani)
        tdbgrdTani->setDataSource(datTani);
    else
        tdbgrdTani->refresh();
}

int16_t frmTani::markedSort() const
{
    // Returns the index of the first checked option, or 0 when none is checked.
    for (size_t i = 0; i < optSort.size(); ++i)
        if (optSort[i]->isChecked())
            return int16_t(i);
    return 0;
}

void frmTani::optSort_Click(int index)
{
    // The order is only shown here; Kankyo.TaniOrder changes on OK or on close.
    TidyUp([&] { showUnits(int16_t(index)); });
}

void frmTani::tdbgrdTani_RowColChange()
{
    // After an insert the refresh moves the grid, and the flag skips copying that row into the
    // text box.
    if (!m_addFlag) {
        const GridBookmark row = tdbgrdTani->bookmark();
        // With no current row, both the text and the tag are cleared, so the next 変更登録 inserts.
        if (!row) {
            clearText();
        } else {
            txtTani->setText(tdbgrdTani->columnValue(QStringLiteral("TaniName")).toString());
            m_tag = tdbgrdTani->columnValue(QStringLiteral("AutoNo")).toString();
        }
    }
    // The flag covers a single row change only and is reset whichever branch ran.
    m_addFlag = false;
}

bool frmTani::isBlank(const QString &text)
{
    // Names of spaces only count as blank; full-width spaces are also whitespace for
    // QString::trimmed.
    return text.trimmed().isEmpty();
}

void frmTani::clearText()
{
    txtTani->clear();
    m_tag.clear();
}

void frmTani::refuseDuplicate()
{
    MsgBox(DuplicateMessage, Vb::OKOnly | Vb::Critical, AppTitle);
}

void frmTani::insertTyped()
{
    ErrorFlow flow;
    bool duplicate = false;
    // If the duplicate check itself fails, nothing is inserted and the text stays.
    if (!flow.step([&] { duplicate = ctrTani->CheckList(txtTani->text()) != 0; }))
        return;
    // The duplicate check runs before the blank check, so a blank name that CheckList reports as a
    // duplicate shows the message.
    if (duplicate) {
        refuseDuplicate();
        return;
    }
    if (isBlank(txtTani->text()))
        return;
    m_addFlag = true;
    flow.step([&] { ctrTani->Insert(txtTani->text()); }) && flow.step([&] { tdbgrdTani->refresh(); });
    // The flag only spares the text box from the refresh's own row change; the next row the
    // user chooses fills it again.
    m_addFlag = false;
    // running() is true only if both the insert and the refresh succeeded; after a failure the
    // typed name stays for another try.
    if (flow.running())
        clearText();
}

void frmTani::cmdInsert_Click()
{
    insertTyped();
}

void frmTani::cmdUpdate_Click()
{
    // No tag means the text box holds a name not taken from the grid, so 変更登録 adds it as a new
    // unit.
    if (m_tag.isEmpty()) {
        insertTyped();
        return;
    }
    if (isBlank(txtTani->text()))
        return;
    ErrorFlow flow;
    bool duplicate = false;
    if (!flow.step([&] { duplicate = ctrTani->CheckList(txtTani->text()) != 0; }))
        return;
    // A name CheckList reports as taken clears the text box and tag before the message, so nothing
    // is renamed.
    if (!duplicate) {
        // The tag and name are copied first because the refresh can fire a row change that
        // overwrites txtTani and m_tag.
        const QString tag = m_tag;
        const QString name = txtTani->text();
        flow.step([&] { ctrTani->Update(tag.toDouble(), name); }) && flow.step([&] { tdbgrdTani->refresh(); });
        // The renamed unit stays in the text box, also when the refresh moved the grid.
        txtTani->setText(name);
        m_tag = tag;
        return;
    }
    clearText();
    refuseDuplicate();
}

void frmTani::cmdDel_Click()
{
    // Deleting needs a unit chosen from the grid; a typed name alone only beeps.
    if (m_tag.isEmpty()) {
        Beep();
        return;
    }
    ErrorFlow flow;
    // m_tag holds the AutoNo as text, so a tag that is not a number converts to 0.
    const double autoNo = m_tag.toDouble();
    // The text box is cleared only after both the delete and the refresh succeeded.
    if (flow.step([&] { ctrTani->deltani(autoNo); }) && flow.step([&] { tdbgrdTani->refresh(); }))
        clearText();
}

void frmTani::cmdOk_Click()
{
    ErrorFlow flow;
    // The window closes only if the order was stored and SaveKankyo succeeded; otherwise it stays
    // open.
    flow.step([&] { Kankyo.TaniOrder = markedSort(); }) && flow.step([&] { SaveKankyo(); })
        && flow.step([&] { close(); });
}

void frmTani::keyPressEvent(QKeyEvent *event)
{
    // 変更登録 is the window's default button: Enter that no control used (the text box
    // passes it on) clicks it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A button that has the focus takes Enter itself, as a default button gives way to it.
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        (focused ? focused : cmdUpdate)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmTani::closeEvent(QCloseEvent *event)
{
    // The close is never refused.
    event->accept();
    // Unloading takes the marked order into memory; the settings file gets it with the next save.
    Kankyo.TaniOrder = markedSort();
    if (loadedWindow == this)
        loadedWindow = nullptr;
    // Only a window opened from the menu, outside program shutdown, returns to the start menu.
    if (ProgramEnding || FormParam != QLatin1String("Menu"))
        return;
    const CloseReason reason = CloseReasons::of(this);
    // Ending the session or terminating the process ends the program instead of showing the menu.
    if (reason == CloseReason::SessionEnd || reason == CloseReason::Terminated) {
        EndProgram();
        return;
    }
    SetBusyPointer(true);
    ShowStartMenu();
}

void InstallFrmTaniOpeners()
{
    WindowOpenerHooks::ShowFrmTani = [] {
        frmTani *window = frmTani::Loaded();
        // An open window is brought to the front as it is; only a new window is centred.
        if (!window) {
            window = new frmTani;
            if (QScreen *screen = QGuiApplication::primaryScreen())
                window->move(screen->availableGeometry().center() - window->rect().center());
        }
        ShowInFront(window);
    };
    // Closing with CloseReason::Program is neither a session end nor a termination, so a window
    // opened from the menu returns to the start menu.
    WindowOpenerHooks::UnloadFrmTani = [] {
        if (frmTani *window = frmTani::Loaded())
            CloseReasons::close(window, CloseReason::Program);
    };
}
