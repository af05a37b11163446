/*
 * Tests the start menu window: how it looks, which window each button opens, how closing or ending
 * it ends the program and deletes working files, and the hidden Ctrl+right-click settings reset.
 * The fixture closes every window, points the settings and temp folders at fresh test folders,
 * shows the menu and keeps the loaded instance. A click that opens another window unloads the
 * menu, so tests fetch it again through frmMenu::Loaded. Window openers and message boxes are
 * replaced by recording hooks, and a hook set inside a test is cleared right after its click so
 * later tests get the real opener.
 */
#include "ShellTestSupport.h"
#include "TestSupport.h"

#include "core/window/ClsGeneral.h"
#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmJisya.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/PathSetting.h"
#include "platform/CloseReason.h"
#include "platform/ResPicture.h"
#include "platform/SjisCodec.h"
#include "platform/UiSupport.h"

#include <QCloseEvent>
#include <functional>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QTabWidget>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// One expected menu button: a member pointer used as menu->*button to reach the widget, its object
// name, the resource number passed to LoadResPicture, its tooltip as UTF-8 and its geometry in
// pixels.
struct MenuButton {
    QPushButton *frmMenu::*button;
    const char *name;
    int picture;
    const char *tooltip;
    QRect pixels; // the twips of the layout at 15 twips a pixel
};

// Shared by the look test and the picture-loading test; each entry is checked under its own name,
// so order does not matter.
const MenuButton buttons[] = {
    {&frmMenu::cmdMitu, "cmdMitu", 103, "見積書を作成します", {21, 216, 149, 171}},
    {&frmMenu::cmdBuzai, "cmdBuzai", 104, "科目や部材を作成します", {185, 216, 148, 170}},
    {&frmMenu::cmdTani, "cmdTani", 105, "単位を作成します", {348, 216, 151, 78}},
    {&frmMenu::cmdSet, "cmdSet", 106, "基本的な環境の設定を行います", {348, 304, 152, 79}},
    {&frmMenu::cmdEnd, "cmdEnd", 107, "見積工房かなめまるを終了します", {516, 217, 93, 168}},
};

// Returns an empty array when the file cannot be opened, so a missing settings file reads the same
// as an empty one; the reset test guards this with ASSERT_FALSE(before.isEmpty()).
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StartMenu : public ::testing::Test {
protected:
    // ProgramEnding is global and the ending tests set it, so it is cleared before the menu is
    // shown. StandPath is created only after ReadPathSetting has read the fresh home folder, so
    // settings are saved inside the test folders.
    void SetUp() override
    {
        // Closing first keeps a menu left by an earlier test from being the one Loaded returns.
        closeAllWindows();
        ProgramEnding = false;
        FormParam.clear();
        ReadPathSetting(testTempDir("menu-home"));
        WinTempPath = testTempDir("menu-temp");
        QDir().mkpath(StandPath);
        ShowStartMenu();
        menu = frmMenu::Loaded();
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override
    {
        closeAllWindows();
        ProgramEnding = false;
    }
    // The default point (600, 80) lies on the menu's own surface: the picture spans x 55–171 and
    // every button starts at y 216 or below.
    void release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at = {600, 80})
    {
        QTest::mouseRelease(menu, button, modifiers, at);
    }
    frmMenu *menu = nullptr;
};
}

TEST_F(StartMenu, ShowsItsCaptionPicturesAndTooltips)
{
    EXPECT_EQ(menu->windowTitle(), AppTitle);
    // Minimum equal to maximum is how the fixed border shows up.
    EXPECT_EQ(menu->size(), QSize(640, 432));
    // A fixed border with a minimise button and no maximise button.
    EXPECT_EQ(menu->minimumSize(), menu->maximumSize());
    EXPECT_TRUE(menu->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(menu->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(menu->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(menu->cmdMitu->isDefault());
    EXPECT_EQ(menu->imgTamaro->geometry(), QRect(55, 3, 116, 206));
    EXPECT_FALSE(menu->imgTamaro->pixmap().isNull());
    EXPECT_FALSE(menu->PicTest->isVisible());
    EXPECT_FALSE(menu->PicTest->isEnabled());
    for (const MenuButton &expected : buttons) {
        SCOPED_TRACE(expected.name);
        QPushButton *button = menu->*expected.button;
        EXPECT_EQ(button->objectName(), expected.name);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(expected.tooltip));
        EXPECT_EQ(button->geometry(), expected.pixels);
        EXPECT_FALSE(button->icon().isNull());
        // The icon must keep the picture's own size, so it is never scaled; both sides must still
        // fit the button, e.g. within 151×78 for cmdTani.
        const QSize picture = LoadResPicture(expected.picture).size();
        EXPECT_EQ(button->iconSize(), picture);
        // The picture fits inside its button.
        EXPECT_LE(picture.width(), expected.pixels.width());
        EXPECT_LE(picture.height(), expected.pixels.height());
        // The hammer is attached to every button.
        EXPECT_EQ(button->cursor().hotSpot(), ClsGeneral::HammerCursor(ClsGeneral::HammerRaised).hotSpot());
        EXPECT_EQ(button->cursor().shape(), Qt::BitmapCursor);
    }
    grabForReview(menu, "frmMenu");
}

// No fixture here: the menu is loaded without being shown, and the windows are closed by hand at
// both ends.
TEST(StartMenuPictures, AreReadOnlyWhenTheMenuShows)
{
    // Start-up loads the menu for the font check also when the command line opens another
    // window; only the check's own picture is read then.
    closeAllWindows();
    frmMenu *menu = frmMenu::Load();
    EXPECT_TRUE(menu->imgTamaro->pixmap().isNull());
    for (const MenuButton &expected : buttons)
        EXPECT_TRUE((menu->*expected.button)->icon().isNull()) << expected.name;
    // Showing reuses the already loaded instance, so the same pointer now holds the pictures.
    ShowStartMenu();
    EXPECT_FALSE(menu->imgTamaro->pixmap().isNull());
    for (const MenuButton &expected : buttons)
        EXPECT_FALSE((menu->*expected.button)->icon().isNull()) << expected.name;
    closeAllWindows();
}

// FormParam is set to another value before each click, so a "Menu" left over from the previous
// case cannot pass the handsMenu check.
TEST_F(StartMenu, EachOpeningButtonOpensItsWindowAndUnloadsTheMenu)
{
    WindowOpenRecorder opened;
    const struct {
        QPushButton *frmMenu::*button;
        std::function<bool()> opened;
        bool handsMenu; // FormParam "Menu" for windows that go back to the menu by it
    } cases[] = {
        {&frmMenu::cmdBuzai, [&] { return opened.materialOpens.size() == 1; }, false},
        {&frmMenu::cmdTani, [&] { return opened.unitOpens == 1; }, true},
        {&frmMenu::cmdSet, [] { return frmJisya::Loaded() && frmJisya::Loaded()->isVisible(); }, true},
    };
    for (const auto &c : cases) {
        // The pointer difference gives the case's index for the trace.
        SCOPED_TRACE(&c - cases);
        FormParam = QStringLiteral("見積");
        frmMenu *current = frmMenu::Loaded();
        ASSERT_NE(current, nullptr);
        (current->*c.button)->click();
        EXPECT_EQ(frmMenu::Loaded(), nullptr);
        EXPECT_TRUE(c.opened());
        EXPECT_EQ(FormParam == QLatin1String("Menu"), c.handsMenu);
        // Flushing deferred deletes destroys the unloaded menu before the next check, so Loaded
        // cannot return a dying instance.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window going back brings the start menu back.
        FormParam = QStringLiteral("Menu");
        // The settings dialog brings the menu back when it closes; for the other windows the test
        // shows the menu itself.
        if (frmJisya::Loaded())
            frmJisya::Loaded()->close();
        else
            ShowStartMenu();
        ASSERT_NE(frmMenu::Loaded(), nullptr);
        EXPECT_TRUE(frmMenu::Loaded()->isVisible());
        EXPECT_TRUE(frmMenu::Loaded()->isEnabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(StartMenu, EstimateButtonOpensTheEstimateWindowAndUnloadsTheMenu)
{
    // The estimate window sits above this library; its opener is recorded here.
    int opens = 0;
    WindowOpenerHooks::LoadFrmMitu = [&] {
        ++opens;
        EXPECT_TRUE(CommandFile.isEmpty());   // a new estimate, no file
        SetBusyPointer(false);                // as every window that opens
        auto *standIn = new QWidget;
        standIn->setAttribute(Qt::WA_DeleteOnClose);
        standIn->show();
    };
    menu->cmdMitu->click();
    WindowOpenerHooks::LoadFrmMitu = {};
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
    EXPECT_FALSE(ProgramEnding);
}

TEST_F(StartMenu, AWindowLeftUnshownEndsTheProgramAsClosingTheMenuDoes)
{
    QFile file(WinTempPath + "qvkMitu3.tmp");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An opening left early by the answer to one of its boxes shows no window.
    WindowOpenerHooks::ShowFrmTani = [] {};
    menu->cmdTani->click();
    WindowOpenerHooks::ShowFrmTani = {};
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
    EXPECT_TRUE(ProgramEnding);
    EXPECT_FALSE(AnyWindowShown());
    EXPECT_FALSE(QFile::exists(WinTempPath + "qvkMitu3.tmp"));
}

// A non-default company name is saved first, so the reset shows in the file. Answering No must
// leave both memory and file unchanged; Yes rewrites the file with the defaults.
TEST_F(StartMenu, CtrlRightClickResetsTheSettingsAfterAsking)
{
    LoadKankyo();
    Jisya.JisyaName = QStringLiteral("株式会社テスト建設");
    SaveKankyo();
    const QString settingsFile = StandPath + KankyoFileName;
    const QByteArray before = readAll(settingsFile);
    ASSERT_FALSE(before.isEmpty());

    {
        MsgBoxRecorder boxes(Vb::No);
        release(Qt::RightButton, Qt::ControlModifier);
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].prompt, QStringLiteral("環境マスタのデータをクリアします。"));
        EXPECT_EQ(boxes.calls[0].buttons, Vb::YesNo | Vb::Exclamation);
        EXPECT_EQ(boxes.calls[0].title, QStringLiteral("環境マスタデータクリア"));
        EXPECT_EQ(Jisya.JisyaName, QStringLiteral("株式会社テスト建設"));
        EXPECT_EQ(readAll(settingsFile), before);
    }
    {
        MsgBoxRecorder boxes(Vb::Yes);
        release(Qt::RightButton, Qt::ControlModifier);
        ASSERT_EQ(boxes.calls.size(), 1u);
    }
    JisyaData jisya;
    KankyoData kankyo;
    // The expected bytes come from fresh default values swapped in for the globals and then
    // swapped back, so building them leaves Jisya and Kankyo as the reset left them.
    std::swap(jisya, Jisya);
    std::swap(kankyo, Kankyo);
    SetJisyaDefault();
    SetKankyoDefault();
    const QByteArray defaults = KankyoFileBytes(Jisya, Kankyo);
    std::swap(jisya, Jisya);
    std::swap(kankyo, Kankyo);
    EXPECT_EQ(readAll(settingsFile), defaults);
}

TEST_F(StartMenu, OtherClicksDoNotAskForTheReset)
{
    const struct {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QPoint at;
    } cases[] = {
        {Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, {600, 80}},
        {Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, {600, 80}},
        {Qt::RightButton, Qt::NoModifier, {600, 80}},
        {Qt::LeftButton, Qt::ControlModifier, {600, 80}},
        {Qt::RightButton, Qt::ControlModifier, {100, 100}}, // over the picture, not the menu's surface
    };
    // One recorder serves all cases; any extra modifier, another button or a point over the
    // picture must raise no box.
    MsgBoxRecorder boxes(Vb::Yes);
    for (const auto &c : cases)
        release(c.button, c.modifiers, c.at);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(StartMenu, EndButtonDeletesTheWorkingDatabasesAndEnds)
{
    // Each file is created empty and closed when its QFile leaves scope.
    for (const char *name : {"qvkMitu1.tmp", "qvkMitu2.tmp", "keep.tmp"}) {
        QFile file(WinTempPath + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Clicking settings unloads the menu, and ShowStartMenu brings it back while the dialog is
    // still loaded, so ending must unload both.
    menu->cmdSet->click();                 // a settings dialog that ending must unload
    ShowStartMenu();
    frmMenu::Loaded()->cmdEnd->click();
    EXPECT_TRUE(ProgramEnding);
    // Only the qvkMitu files go; keep.tmp stays.
    EXPECT_EQ(QDir(WinTempPath).entryList(QDir::Files), QStringList({"keep.tmp"}));
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
    EXPECT_EQ(frmJisya::Loaded(), nullptr);
}

TEST_F(StartMenu, ClosingTheMenuAlsoEndsTheProgram)
{
    QFile file(WinTempPath + "qvkMitu9.tmp");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    menu->close();
    EXPECT_TRUE(ProgramEnding);
    EXPECT_FALSE(QFile::exists(WinTempPath + "qvkMitu9.tmp"));
}

// Every reason except Program sets ProgramEnding, deletes qvkMitu1.tmp and unloads the settings
// dialog; keep.tmp survives in all cases.
TEST_F(StartMenu, EveryCloseButTheProgramsOwnEndsTheProgramAndDeletesTheWorkingDatabases)
{
    const struct {
        CloseReason reason;
        bool ends;
    } cases[] = {
        {CloseReason::User, true},
        {CloseReason::SessionEnd, true},
        {CloseReason::Terminated, true},
        {CloseReason::Program, false},
    };
    for (const auto &c : cases) {
        // The reason is cast to int so the trace can print it.
        SCOPED_TRACE(int(c.reason));
        ProgramEnding = false;
        ShowStartMenu();
        menu = frmMenu::Loaded();
        ASSERT_NE(menu, nullptr);
        menu->cmdSet->click();  // a settings dialog that ending must unload
        ShowStartMenu();
        for (const char *name : {"qvkMitu1.tmp", "keep.tmp"}) {
            QFile file(WinTempPath + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        CloseReasons::close(frmMenu::Loaded(), c.reason);
        EXPECT_EQ(ProgramEnding, c.ends);
        EXPECT_EQ(QFile::exists(WinTempPath + "qvkMitu1.tmp"), !c.ends);
        EXPECT_TRUE(QFile::exists(WinTempPath + "keep.tmp"));
        EXPECT_EQ(frmJisya::Loaded() == nullptr, c.ends);
        // Windows and deferred deletes are cleared between cases so each case starts from a
        // freshly shown menu.
        closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(StartMenu, SettingsButtonOpensTheSettingsDialogWhoseOkSavesAndReturns)
{
    LoadKankyo();
    menu->cmdSet->click();
    frmJisya *dialog = frmJisya::Loaded();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("環境設定"));
    EXPECT_EQ(dialog->sstJisya->count(), 6);
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
    // Japanese arrives through the input method.
    dialog->txtJisya->setFocus();
    // A committed input-method string takes the same path as typed Japanese.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("株式会社テスト"));
    QApplication::sendEvent(dialog->txtJisya, &typed);
    QTest::mouseClick(dialog->comOk, Qt::LeftButton);
    EXPECT_EQ(frmJisya::Loaded(), nullptr);
    // The settings file is Shift_JIS with CRLF line ends, so the expected line is encoded the same
    // way, with the breaks around it so only a whole line matches.
    EXPECT_TRUE(readAll(StandPath + KankyoFileName).contains(SjisCodec::encode(QStringLiteral("\r\n会社名 = 株式会社テスト\r\n"))));
    ASSERT_NE(frmMenu::Loaded(), nullptr);
    EXPECT_TRUE(frmMenu::Loaded()->isVisible());
}
