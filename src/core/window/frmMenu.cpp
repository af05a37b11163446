/*
 * Keeps at most one start menu alive, in a guarded pointer that `Load` fills and that the
 * destructor, `Unload` and `closeEvent` clear. The window paints a background picture and holds
 * five picture buttons. Their pictures are read on the first show rather than at construction.
 * Four buttons go through `openFromMenu`, which disables the menu, runs the opener and unloads the
 * menu, or restores it when a step fails. The fifth tidies up and ends the program. A close that
 * does not come from `Unload` ends the program too. Ctrl with a right click on the bare surface
 * offers to reset the stored settings.
 */
#include "core/window/frmMenu.h"

#include "core/window/ClsGeneral.h"
#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "platform/CloseReason.h"
#include "platform/MsgBox.h"
#include "platform/ResPicture.h"
#include "platform/UiSupport.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>

namespace {
// A `QPointer` reads null once the menu is deleted, so `Loaded` never hands out a dead window even
// if a clear below is missed.
QPointer<frmMenu> loadedMenu;

// The client area holds the background picture exactly (640 x 432 pixels).
constexpr int MenuWidth = 640;
constexpr int MenuHeight = 432;

// Waits until the given time has passed since the clock started (a monotonic clock, so a
// change of the time of day or midnight does not matter).
void waitSince(const QElapsedTimer &clock, qint64 milliseconds)
{
    // When the work took longer than asked, `left` is zero or negative and no sleep happens. For
    // example, 300 ms asked and 120 ms elapsed sleeps 180 ms.
    const qint64 left = milliseconds - clock.elapsed();
    if (left > 0)
        QThread::msleep(static_cast<unsigned long>(left));
}

const char *const PictureButtonStyle =
    "QPushButton { background: #FFFFFF; border: 1px solid #C5CDD8; border-radius: 6px; }"
    "QPushButton:hover { border: 1px solid #2F5D8C; background: #FAFCFE; }"
    "QPushButton:focus { border: 2px solid #2F5D8C; }"
    "QPushButton:pressed { background: #E6ECF3; }";
}

// Unlike `Load`, this never creates a menu.
frmMenu *frmMenu::Loaded()
{
    return loadedMenu;
}

// Creates a menu only when none is loaded, so repeated calls return the same window.
frmMenu *frmMenu::Load()
{
    if (!loadedMenu)
        loadedMenu = new frmMenu;
    return loadedMenu;
}

frmMenu::frmMenu()
{
    // Closing deletes the window, which is what empties `loadedMenu` through the `QPointer`.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(AppTitle);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Fixed to the background picture's size, so `paintEvent` can draw it at the origin without
    // scaling.
    setFixedSize(MenuWidth, MenuHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Arguments are the resource number of the picture, the tool tip and a twips rectangle. The
    // resource number is only recorded here; `loadPictures` reads it.
    cmdMitu = pictureButton(103, QStringLiteral("見積書を作成します"), 315, 3240, 2235, 2565);
    cmdBuzai = pictureButton(104, QStringLiteral("科目や部材を作成します"), 2775, 3240, 2220, 2550);
    cmdTani = pictureButton(105, QStringLiteral("単位を作成します"), 5220, 3240, 2265, 1170);
    cmdSet = pictureButton(106, QStringLiteral("基本的な環境の設定を行います"), 5220, 4560, 2280, 1185);
    cmdEnd = pictureButton(107, QStringLiteral("見積工房かなめまるを終了します"), 7740, 3255, 1395, 2520);
    // `cmdMitu` is the default button, and `showEvent` also gives it focus.
    cmdMitu->setDefault(true);
    cmdMitu->setObjectName(QStringLiteral("cmdMitu"));
    cmdBuzai->setObjectName(QStringLiteral("cmdBuzai"));
    cmdTani->setObjectName(QStringLiteral("cmdTani"));
    cmdSet->setObjectName(QStringLiteral("cmdSet"));
    cmdEnd->setObjectName(QStringLiteral("cmdEnd"));

    imgTamaro = new QLabel(this);
    imgTamaro->setObjectName(QStringLiteral("imgTamaro"));
    PlaceTwips(imgTamaro, {825, 45, 1740, 3090});

    PicTest = new QLabel(this);
    PicTest->setObjectName(QStringLiteral("PicTest"));
    // The label is only moved here, not sized, and stays hidden and disabled.
    PicTest->move(TwipsToPixels(4860), TwipsToPixels(240));
    PicTest->setEnabled(false);
    PicTest->hide();

    connect(cmdMitu, &QPushButton::clicked, this, [this] { openFromMenu(&LoadFrmMitu, false, false); });
    connect(cmdBuzai, &QPushButton::clicked, this, [this] {
        openFromMenu(+[] { ShowFrmBuzai(Kankyo.BuzaiPath); }, true, false);
    });
    connect(cmdTani, &QPushButton::clicked, this, [this] { openFromMenu(&ShowFrmTani, false, true); });
    connect(cmdSet, &QPushButton::clicked, this, [this] { openFromMenu(&ShowFrmJisya, false, true); });
    connect(cmdEnd, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });

    // Runs last because `SetIcon` needs the five buttons created above.
    Form_Load();
}

frmMenu::~frmMenu()
{
    if (loadedMenu == this)
        loadedMenu = nullptr;
}

QPushButton *frmMenu::pictureButton(int picture, const QString &tip, int left, int top, int width, int height)
{
    auto *button = new QPushButton(this);
    PlaceTwips(button, {left, top, width, height});
    button->setToolTip(tip);
    button->setStyleSheet(QLatin1String(PictureButtonStyle));
    // The resource number rides on the button as a property until `loadPictures` turns it into an
    // icon.
    button->setProperty("picture", picture);
    return button;
}

void frmMenu::Form_Load()
{
    SetIcon();
    unsetCursor();
    SetBusyPointer(false);
}

// Start-up loads the menu for its font check also when the command line opens another window
// and the menu never shows: its pictures are read when it first shows.
void frmMenu::loadPictures()
{
    // The flag makes a second show reuse the pictures already read.
    if (m_picturesLoaded)
        return;
    m_picturesLoaded = true;
    m_background = LoadResPicture(101);
    imgTamaro->setPixmap(LoadResPicture(102));
    for (QPushButton *button : {cmdMitu, cmdBuzai, cmdTani, cmdSet, cmdEnd}) {
        // The icon is sized to its picture, so the picture is shown at its own size inside the
        // button.
        const QPixmap picture = LoadResPicture(button->property("picture").toInt());
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
    }
}

void frmMenu::SetIcon()
{
    const std::array<QPushButton *, 5> buttons{cmdMitu, cmdBuzai, cmdTani, cmdSet, cmdEnd};
    for (size_t i = 0; i < buttons.size(); ++i) {
        // One helper per button, made on the first call and reused afterwards. Index `i` follows
        // the order of the `buttons` array.
        if (!m_hammers[i])
            m_hammers[i] = std::make_unique<ClsGeneral>();
        m_hammers[i]->SetBtnHammer(buttons[i]);
    }
}

void frmMenu::unSetIcon()
{
    for (const std::unique_ptr<ClsGeneral> &hammer : m_hammers)
        if (hammer)
            hammer->UnSetBtnHammer();
}

void frmMenu::Unload()
{
    // Cleared before closing, so a `Load` made while the close is still running creates a fresh
    // menu. `CloseReason::Program` tells `closeEvent` not to end the program.
    if (loadedMenu == this)
        loadedMenu = nullptr;
    CloseReasons::close(this, CloseReason::Program);
}

void frmMenu::openFromMenu(void (*open)(), bool windowPointer, bool handToMenu)
{
    // Each step runs only when every earlier one succeeded. The order is: disable the menu, drop
    // the button helpers, show a wait cursor on the menu (window-pointer case) or the busy
    // pointer, pass "Menu" in `FormParam` when asked, open the target, and unload the menu.
    ErrorFlow flow;
    const bool opened = flow.step([&] { setEnabled(false); })
        && flow.step([&] { unSetIcon(); })
        && flow.step([&] {
               if (windowPointer)
                   setCursor(Qt::WaitCursor);
               else
                   SetBusyPointer(true);
           })
        && flow.step([&] {
               if (handToMenu)
                   FormParam = QStringLiteral("Menu");
           })
        && flow.step(open)
        && flow.step([&] { Unload(); });
    // Undoes each earlier step whatever point the chain stopped at: re-enables the menu,
    // reattaches the helpers and clears both cursors.
    if (!opened) {
        // The target did not open: the menu stays usable rather than disabled for good.
        setEnabled(true);
        SetIcon();
        unsetCursor();
        SetBusyPointer(false);
        return;
    }
    // The menu is gone; a target whose opening was left before it showed leaves nothing.
    EndWhenWindowless();
}

void frmMenu::cmdEnd_Click()
{
    // The clock starts after the dialogs are unloaded, so only the database deletion counts toward
    // the 300 ms. If deleting takes 100 ms, the wait adds 200 ms before `EndProgram`.
    TidyUp([] { UnloadFrmJisya(); }, [] { UnloadFrmTani(); });
    QElapsedTimer clock;
    clock.start();
    TidyUp([] { DeleteWorkingDatabases(WinTempPath); });
    waitSince(clock, 300);
    EndProgram();
}

void frmMenu::resetSettings()
{
    // Anything but Yes leaves the settings untouched.
    if (MsgBox(QStringLiteral("環境マスタのデータをクリアします。"), Vb::YesNo | Vb::Exclamation,
               QStringLiteral("環境マスタデータクリア"))
        != Vb::Yes)
        return;
    ErrorFlow flow;
    (void)(flow.step([] { SetJisyaDefault(); }) && flow.step([] { SetKankyoDefault(); })
           && flow.step([] { SaveKankyo(); }));
}

void frmMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // `m_background` is an empty pixmap until the first show, so nothing is drawn before then.
    painter.drawPixmap(0, 0, m_background);
}

void frmMenu::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the menu's own surface counts, and only the right button with Ctrl alone.
    const bool onSurface = childAt(event->position().toPoint()) == nullptr;
    // The modifiers must equal `ControlModifier` exactly, so Ctrl with Shift does not trigger the
    // reset.
    if (onSurface && event->button() == Qt::RightButton && event->modifiers() == Qt::ControlModifier)
        resetSettings();
    // The event still reaches the base class after any reset.
    QWidget::mouseReleaseEvent(event);
}

void frmMenu::showEvent(QShowEvent *event)
{
    loadPictures();
    QWidget::showEvent(event);
    // Focus is set after the base show, so the window is visible when `cmdMitu` takes it.
    cmdMitu->setFocus();
}

void frmMenu::closeEvent(QCloseEvent *event)
{
    // The close is always accepted; this handler only decides whether the program ends with it.
    event->accept();
    if (loadedMenu == this)
        loadedMenu = nullptr;
    // A close made by `Unload`, or one made while the program is already ending, closes just the
    // menu.
    if (CloseReasons::of(this) == CloseReason::Program || ProgramEnding)
        return;
    // Closed by its close box, the session ending or termination: the program ends.
    ErrorFlow flow;
    (void)(flow.step([] { UnloadFrmJisya(); }) && flow.step([] { UnloadFrmTani(); })
           && flow.step([] { DeleteWorkingDatabases(WinTempPath); }));
    // `EndProgram` runs even when one of the tidy steps fails.
    EndProgram();
}

void ShowStartMenu()
{
    // Centring moves the window's own rectangle centre onto the centre of the primary screen's
    // available area. Without a primary screen, the menu keeps its position.
    frmMenu *menu = frmMenu::Load();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        menu->move(screen->availableGeometry().center() - menu->rect().center());
    ShowInFront(menu);
}
