// The estimate window's material pane: showing and hiding it, its height and icon size with the
// splitter, the level toolbar, the unit picker and the pop-up menu of the pane grid, and code
// entry, by which a code typed into an estimate row fetches that material from the master.
#include "estimate/window/frmMitu.h"
#include "estimate/window/WindowTwips.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "estimate/calc/BuzaiToMitu.h"
#include "estimate/calc/MituGridRules.h"
#include "estimate/calc/MituPaneRules.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/window/frmDoc.h"
#include "masters/window/CtrTani.h"
#include "masters/window/clsBuzai.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/DbGrid.h"
#include "platform/RecordsetModel.h"
#include "platform/ResPicture.h"
#include "platform/UiSupport.h"
#include "printform/mdlPrnForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

// Kubun value of a material row: the level button with this number is what MakeNewBuzai reads, and
// a found row with this Kubun is copied with BuzaiToMitu's material flag set.
constexpr int16_t MaterialKubun = 4;
// Grid column index, as GetColIndexOfGrid reports it, for which Alt+Down opens the unit picker.
constexpr int16_t UnitColumn = 5;
// Compared for equality with the grid's shift state, so Alt held together with another modifier
// does not count as Alt.
constexpr int AltMask = 4;
constexpr int KeyDownCode = 40;
// Picker width in twips: px converts it for setGeometry, and its float form goes to
// PickerGeometryOver.
constexpr double PickerWidth = 4575;
// Icon sides in pixels, given straight to the toolbar's setIconSize.
constexpr int LargeIcon = 32;
constexpr int SmallIcon = 18;
// Height in pixels of the guide line shown while the splitter is dragged.
constexpr int GuideThickness = 3;
// The index of each item matches its ViewBuzaiMode value, because showViewBuzaiMode checks the
// item whose index equals the mode.
const char *const ViewBuzaiItems[] = {"mnuViewBuzaiAuto", "mnuViewBuzaiOn", "mnuViewBuzaiOff"};
enum ViewBuzaiMode { Automatic = 0, Shown = 1, Hidden = 2 };
// Used both for the drag guide and for the strip while it is pressed.
const QColor SplitterDragColour(0xFF, 0xFF, 0x80);   // light yellow

using WindowTwips::px;
using WindowTwips::twips;

// Hands a watched object's events to a function of the window.
class EventHook : public QObject {
public:
    // The handler sees every event of the watched object; returning true stops the event there,
    // and false lets it go on.
    EventHook(QObject *parent, std::function<bool(QEvent *)> handler) : QObject(parent), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override { return m_handler(event); }

private:
    std::function<bool(QEvent *)> m_handler;
};

// Auto-fill must be on for the Window colour to be painted; picBuzai_MouseUp undoes this by
// turning auto-fill off and restoring a default palette.
void paint(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A null DirectCode never matches, and the QString comparison is exact, so every candidate row is
// checked again here, whatever the query or search matched.
bool identicalCode(const Recordset &row, const QString &code)
{
    const FieldValue value = row.field("DirectCode");
    return !value.isNull() && value.toString() == code;
}

} // namespace

// ---- Wiring -------------------------------------------------------------------------------------------

void frmMitu::connectPane()
{
    // The guide is a child of the whole window, not of the pane, so it can be drawn across the
    // documents; it stays hidden until a drag moves.
    m_splitGuide = new QWidget(this);
    m_splitGuide->setObjectName(QStringLiteral("picMoveGuide"));
    paint(m_splitGuide, SplitterDragColour);
    m_splitGuide->hide();

    // The mouse is grabbed during a drag, so y is taken from the global position and converted to
    // twips against the central widget; both press and release are measured in that one frame.
    auto clientY = [this](QMouseEvent *event) {
        return twips(centralWidget()->mapFromGlobal(event->globalPosition().toPoint()).y());
    };
    // Press, move and release on the strip are all consumed; any button press is swallowed, but
    // only the left button starts a drag.
    picMove->installEventFilter(new EventHook(picMove, [this, clientY](QEvent *event) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                PicMove_MouseDown();
            return true;
        case QEvent::MouseMove:
            picBuzai_MouseMove(clientY(static_cast<QMouseEvent *>(event)));
            return true;
        case QEvent::MouseButtonRelease:
            picBuzai_MouseUp(clientY(static_cast<QMouseEvent *>(event)));
            return true;
        default:
            return false;
        }
    }));

    connect(tdbgrdBuzai, &DbGrid::buttonClick, this, [this](int column) { tdbgrdBuzai_ButtonClick(column); });
    connect(tdbgrdBuzai, &DbGrid::keyDown, this, [this](int &keyCode, int shift) { tdbgrdBuzai_KeyDown(keyCode, shift); });
    connect(tdbgrdBuzai, &DbGrid::mouseDown, this, [this](int button, int, double, double) { tdbgrdBuzai_MouseDown(button); });
}

// ---- 表示 > 部材ﾏｽﾀ -------------------------------------------------------------------------------

void frmMitu::showViewBuzaiMode(int mode)
{
    // Exactly one of the three menu items ends up checked, the one whose index equals mode.
    m_viewBuzaiMode = mode;
    for (int i = 0; i < 3; ++i)
        menuItem(QString::fromLatin1(ViewBuzaiItems[i]))->setChecked(i == mode);
}

void frmMitu::mnuViewBuzaiAuto_Click()
{
    // Automatic mode shows the pane, then hides it again when print forms are open and the active
    // child is not an estimate document.
    showViewBuzaiMode(Automatic);
    picBuzai->show();
    // A print-form designer wants the whole window while it is the active child.
    if (GetPrnFormCount() > 0 && !activeDoc())
        picBuzai->hide();
    resizeRule();
}

void frmMitu::mnuViewBuzaiOn_Click()
{
    // A second click on a checked mode gives the choice back to the window.
    if (m_viewBuzaiMode == Shown) {
        // Both branches end with the same SetCommandloc and resizeRule calls.
        mnuViewBuzaiAuto_Click();
    } else {
        picBuzai->show();
        showViewBuzaiMode(Shown);
    }
    SetCommandloc();
    resizeRule();
}

void frmMitu::mnuViewBuzaiOff_Click()
{
    if (m_viewBuzaiMode == Hidden) {
        mnuViewBuzaiAuto_Click();
    } else {
        picBuzai->hide();
        showViewBuzaiMode(Hidden);
    }
    SetCommandloc();
    resizeRule();
}

// ---- Height and icon size ----------------------------------------------------------------------------

void frmMitu::setPaneHeight(double height)
{
    ErrorFlow flow;
    flow.step([&] {
        // The size is kept in memory; the settings file takes it with its next rewrite.
        Kankyo.BuzaiSize = float(height);
        m_paneHeight = height;
        SetPicBuzai();
    });
}

// The height goes through BuzaiPaneLookOf first, and that normalised value is what is applied to
// the pane, the menu checks, the icon size and the level buttons, and what is kept in
// m_paneHeight.
void frmMitu::SetPicBuzai()
{
    const BuzaiPaneLook look = BuzaiPaneLookOf(m_paneHeight);
    m_paneHeight = look.height;
    picBuzai->setFixedHeight(px(look.height));
    menuItem(QStringLiteral("mnuViewBuzaiSyou"))->setChecked(look.smallChecked);
    menuItem(QStringLiteral("mnuViewBuzaiDai"))->setChecked(look.largeChecked);

    const int icon = look.largePictures ? LargeIcon : SmallIcon;
    tbBuzai->setIconSize(QSize(icon, icon));
    // Buttons for levels 1 to 4 get the look's button height; a level action without a toolbar
    // widget is skipped.
    for (int level = 1; level <= 4; ++level)
        if (QWidget *button = tbBuzai->widgetForAction(levelButton(level)))
            button->setFixedHeight(px(look.buttonHeight));
    placePane();

    // Saved only on a difference; for example a stored 3000 that normalises to 3000 writes
    // nothing.
    if (double(Kankyo.BuzaiSize) != look.height) {
        Kankyo.BuzaiSize = float(look.height);
        SaveKankyo();
    }
}

// ---- The splitter ---------------------------------------------------------------------------------------

void frmMitu::PicMove_MouseDown()
{
    paint(picMove, SplitterDragColour);
    PicMoveFlg = true;
    // Height at the press; the drop later works out the new height from it and from the start and
    // end y.
    PicMoveHeight = m_paneHeight;
    // -1 means no y has been seen yet: the first move, or else the release, supplies the reference
    // y.
    PicMoveY = -1;
    // The strip keeps the mouse wherever it goes until the button is released.
    picMove->grabMouse(Qt::SizeVerCursor);
}

void frmMitu::picBuzai_MouseMove(double y)
{
    // Moves with no drag under way are ignored.
    if (!PicMoveFlg)
        return;
    if (PicMoveY == -1)
        PicMoveY = y;
    // The guide line follows the mouse, over the documents as well as over the pane.
    const QPoint top = centralWidget()->mapTo(this, QPoint(0, px(y)));
    // The guide covers the full window width.
    m_splitGuide->setGeometry(0, top.y(), width(), GuideThickness);
    m_splitGuide->raise();
    m_splitGuide->show();
}

void frmMitu::picBuzai_MouseUp(double y)
{
    if (!PicMoveFlg)
        return;
    // The grab is released before anything else, so the mouse is freed even if the height code
    // that follows changes the layout.
    picMove->releaseMouse();
    m_splitGuide->hide();
    // A press without a move leaves the height as it was.
    if (PicMoveY == -1)
        PicMoveY = y;
    // SplitterDragHeight gives the new height from the start height and the two y values;
    // SetPicBuzai then normalises and applies it.
    m_paneHeight = SplitterDragHeight(PicMoveHeight, PicMoveY, y);
    PicMoveFlg = false;
    // Puts the strip back to its unpainted look after the drag colour.
    picMove->setAutoFillBackground(false);
    picMove->setPalette(QPalette());
    SetPicBuzai();
}

// ---- Level toolbar and columns -------------------------------------------------------------------------

void frmMitu::tbBuzai_ButtonClick(int level)
{
    // Each later step runs only when the previous flow.step returned true, because of the &&
    // chain.
    ErrorFlow flow;
    flow.step([&] {
        // Any open cell edit in the pane grid is ended before the level changes.
        if (tdbgrdBuzai->editActive())
            tdbgrdBuzai->setEditActive(false);
    }) && flow.step([&] { tdbgrdBuzai->setFocus(); })
        && flow.step([&] {
               // Nothing is opened when there is no engine or its master is closed.
               if (m_engine && m_engine->masterOpen())
                   m_engine->OpenNextRecordSet(int16_t(level));
           })
        && flow.step([&] {
               resizeRule();
               // Pending events run before focus is moved on.
               DoEvents();
           })
        && flow.step([&] {
               // The user goes on typing in the estimate.
               frmDoc *doc = activeDoc();
               // Focus stays in the pane when there are no estimates or the active child is not a
               // document.
               if (GetMituCount() < 1 || !doc)
                   return;
               mdiArea->setActiveSubWindow(currentChild());
               doc->tdbgrdMitu->setFocus();
           });
}

void frmMitu::MakeNewBuzai()
{
    ErrorFlow flow;
    flow.step([&] {
        // Tells the engine whether the material level button is pressed.
        if (m_engine && m_engine->masterOpen())
            m_engine->MakeBuzaiColom(levelButton(MaterialKubun)->isChecked());
    });
}

// ---- The pane grid's unit picker and pop-up menu -------------------------------------------------------

void frmMitu::tdbgrdBuzai_ButtonClick(int column)
{
    // A second click closes an open picker, returns focus to the grid and resets the commands, as
    // the opening path does at its end.
    if (CtrTaniBuzai->isVisible()) {
        CtrTaniBuzai->hide();
        tdbgrdBuzai->setFocus();
        SetCommandALL(0);
        return;
    }
    // The picker is not shown if OpenToShow fails.
    if (!CtrTaniBuzai->OpenToShow())
        return;
    // The geometry is worked out in twips from the grid's top-left corner and the clicked column.
    const TaniPickerGeometry g = PickerGeometryOver(*tdbgrdBuzai, tdbgrdBuzai->geometry().topLeft(), column, float(PickerWidth));
    const TaniPickerPlace place = PlaceMituTaniPicker(g);
    CtrTaniBuzai->hide();
    CtrTaniBuzai->setGeometry(px(place.left), px(place.top), px(PickerWidth), px(place.height));
    CtrTaniBuzai->setMaxRow(place.rows);
    CtrTaniBuzai->show();
    // The picker starts from the text of the clicked cell.
    CtrTaniBuzai->CharPut(tdbgrdBuzai->columnText(column));
    CtrTaniBuzai->raise();
    SetCommandALL(0);
}

void frmMitu::tdbgrdBuzai_KeyDown(int &keyCode, int shift)
{
    if (keyCode != KeyDownCode || shift != AltMask)
        return;
    // Other columns keep Alt+Down for the grid.
    if (GetColIndexOfGrid(int16_t(tdbgrdBuzai->col())) != UnitColumn)
        return;
    // Alt+Down opens the picker where the cursor is instead of moving it.
    keyCode = 0;
    tdbgrdBuzai_ButtonClick(tdbgrdBuzai->col());
}

void frmMitu::tdbgrdBuzai_MouseDown(int button)
{
    // Only a right press opens the menu; exec waits until the menu closes.
    if (button != DbGrid::RightButton)
        return;
    mnuEdit->exec(QCursor::pos());
    // The grid forgets the press that opened the menu.
    tdbgrdBuzai->setEnabled(false);
    tdbgrdBuzai->setEnabled(true);
}

// ---- Code entry -------------------------------------------------------------------------------------------

bool frmMitu::CodeAbsolute(const QString &code)
{
    // A blank code returns false before any query runs and before the status panels change.
    if (code.trimmed().isEmpty())
        return false;
    // The code is a value of the query, never a part of its text.
    Recordset rows = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE DirectCode = ?"), {FieldValue(code)});
    // The three category panels are reset before the search, so they show unselected even when no
    // row matches.
    setStatusPanel(2, QStringLiteral("大) 未選択"));
    setStatusPanel(3, QStringLiteral("中) 未選択"));
    setStatusPanel(4, QStringLiteral("小) 未選択"));
    // The first row whose DirectCode is exactly equal is used.
    while (!rows.Eof() && !identicalCode(rows, code))
        rows.MoveNext();
    if (rows.Eof())
        return false;
    // With CodeLink on, the pane also moves to the found record's level, parent and code.
    if (Kankyo.CodeLink && m_engine)
        m_engine->SetNewRecord(int16_t(rows.field("Kubun").toInt()), rows.field("OyaNo").toDouble(),
                               int32_t(rows.field("Code").toInt()));
    return copyCodeRow(rows);
}

bool frmMitu::CodeRelative(const QString &code)
{
    // Needs an engine with its master open.
    if (code.trimmed().isEmpty() || !m_engine || !m_engine->masterOpen())
        return false;
    // The search runs on a clone, and only its bookmark is handed to the grid afterwards.
    Recordset rows = m_engine->datBuzai()->recordset().Clone();
    if (rows.RecordCount() == 0)
        return false;
    rows.MoveFirst();
    // The search starts at the first row; NoMatch reports that no row matched.
    rows.FindFirst([&code](const Recordset &row) { return identicalCode(row, code); });
    if (rows.NoMatch())
        return false;
    tdbgrdBuzai->setBookmark(rows.Bookmark());
    const auto kubun = int16_t(rows.field("Kubun").toInt());
    m_engine->CharStBar(kubun);
    // CheckKamoku gives the level to open for the row's children, or 0 when there is none; that
    // level is then opened and its button is pressed.
    const int16_t childKind = m_engine->CheckKamoku(rows.field("AutoNo").toDouble(), kubun);
    if (childKind != 0) {
        m_engine->OpenNextRecordSet(childKind);
        setLevelButtonPressed(childKind);
    }
    return copyCodeRow(rows);
}

// Copies the found master row into the active document's current sheet row and fails when there is
// no active document or SheetNo is negative.
bool frmMitu::copyCodeRow(const Recordset &found)
{
    frmDoc *doc = activeDoc();
    if (!doc)
        return false;
    MituSlot &m = MituSlots(doc->slot());
    if (m.SheetNo < 0)
        return false;
    Recordset &row = m.MituRs[std::size_t(m.SheetNo)];
    row.Edit();
    // The material flag is true only when the found row's Kubun equals MaterialKubun.
    BuzaiToMitu(found, found.field("Kubun").toInt() == MaterialKubun, row);
    row.Update();
    // The estimate grid is refreshed only when no cell edit is open in it.
    if (!doc->tdbgrdMitu->editActive())
        doc->tdbgrdMitu->refresh();
    focusEstimateGrid();
    return true;
}

// Focus passes through the pane grid to the estimate grid; with no active document it stays in the
// pane grid.
void frmMitu::focusEstimateGrid()
{
    tdbgrdBuzai->setFocus();
    frmDoc *doc = activeDoc();
    if (!doc)
        return;
    mdiArea->setActiveSubWindow(currentChild());
    doc->tdbgrdMitu->setFocus();
}
