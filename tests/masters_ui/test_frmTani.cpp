/*
 * Tests the unit master window, opened through ShowFrmTani over a unit master in each test's own
 * temporary program folder, with the list emptied before every test. Tests drive the window with
 * key strokes, input method commits and mouse clicks, and the fixture's hooks record every message
 * box and beep instead of showing them. The tests cover the window's layout, adding, renaming and
 * deleting through Enter and the buttons, and duplicate names. They also check the display order,
 * which OK writes to the settings file and plain closing keeps in memory only. The rest covers
 * what closing does with the start menu, the close reasons that end the program, and an unreadable
 * unit master.
 */
#include "masters/window/frmTani.h"

#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/PathSetting.h"
#include "masters/window/CtrTani.h"
#include "platform/CloseReason.h"
#include "platform/DbGrid.h"
#include "platform/GridDataModel.h"
#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"
#include "platform/UiSupport.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Prompt of the box that refuses a unit name already in the list.
const QString Duplicate = QStringLiteral("同名の単位名がすでに登録されています");

// Closes and deletes every top-level window, and flushes the deferred deletes so that Loaded()
// finds none afterwards. The caller's ProgramEnding value is restored at the end.
void closeEveryWindow()
{
    const bool wasEnding = ProgramEnding;
    ProgramEnding = true;   // nothing reopens the start menu meanwhile
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        widget->close();
        widget->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ProgramEnding = wasEnding;
}

// Types the text: plain letters as key strokes, Japanese as the input method commits it.
void typeText(QWidget *widget, const QString &text)
{
    // Characters below 0x80 go in as key strokes. Every other character goes in as one input
    // method commit each, because keyClick takes only a Latin-1 character.
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

// A unit window over a unit master of the test's own program folder.
class UnitWindow : public ::testing::Test {
protected:
    // ReadPathSetting points StandPath into the test's temporary folder, and LoadKankyo reads the
    // settings from there. FormParam 部材 opens the window as if from the material window, and
    // TearDown clears the openers installed here.
    void SetUp() override
    {
        closeEveryWindow();
        ProgramEnding = false;
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ReadPathSetting(testTempDir(name));
        QDir().mkpath(StandPath);
        LoadKankyo();
        Kankyo.TaniOrder = 1;   // order of entry, so the lists below read as typed
        FormParam = QStringLiteral("部材");
        InstallFrmTaniOpeners();
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.push_back(call);
            return Vb::OK;
        });
        // Beeps are counted so tests can tell a refused deletion from one that did nothing.
        setBeepHook([this] { ++beeps; });
        open();
        // Every test starts from its own empty list.
        removeAllUnits();
        ASSERT_TRUE(units().isEmpty());
    }
    void TearDown() override
    {
        closeEveryWindow();
        setMsgBoxHook({});
        setBeepHook({});
        WindowOpenerHooks::ShowFrmTani = nullptr;
        WindowOpenerHooks::UnloadFrmTani = nullptr;
        FormParam.clear();
    }
    void open()
    {
        // The window is shown through its opener and fetched with Loaded. The wait for activation
        // makes key strokes reach it.
        ShowFrmTani();
        window = frmTani::Loaded();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The unit names in the grid's order.
    QStringList units() const
    {
        // With no data source, as over an unreadable master, the list is empty.
        GridDataModel *rows = window->tdbgrdTani->dataSource();
        QStringList names;
        if (!rows)
            return names;
        const int field = rows->fieldIndex(u"TaniName");
        for (int r = 0; r < window->tdbgrdTani->rowCount(); ++r)
            names << rows->value(r, field).toString();
        return names;
    }
    // Finds the unit's row by name and returns that row's AutoNo.
    double unitAutoNo(const QString &unit) const
    {
        GridDataModel *rows = window->tdbgrdTani->dataSource();
        const int r = int(units().indexOf(unit));
        return rows->value(r, rows->fieldIndex(u"AutoNo")).toDouble();
    }
    // Clicks an option on its mark (the option takes clicks on its mark and caption only).
    static void markOption(QRadioButton *option, Qt::MouseButton button)
    {
        // x = 6 lands on the round mark, because the option takes clicks only on its mark and
        // caption.
        QTest::mouseClick(option, button, {}, QPoint(6, option->height() / 2));
    }
    void removeAllUnits()
    {
        // Every key is collected before any unit is deleted, and the grid is refreshed once at the
        // end.
        std::vector<double> keys;
        for (const QString &unit : units())
            keys.push_back(unitAutoNo(unit));
        for (double key : keys)
            window->ctrTani->deltani(key);
        window->tdbgrdTani->refresh();
    }
    void typeAndEnter(const QString &text)
    {
        window->txtTani->setFocus();
        // Select all and Backspace empty the text box, so the typed name replaces the old text.
        // Return then acts on the default button, 変更登録.
        window->txtTani->selectAll();
        QTest::keyClick(window->txtTani, Qt::Key_Backspace);
        typeText(window->txtTani, text);
        QTest::keyClick(window->txtTani, Qt::Key_Return);
    }
    void addUnits(const QStringList &names)
    {
        for (const QString &name : names)
            typeAndEnter(name);
        // The grid lists units in entry order, because the fixture set TaniOrder to 1.
        ASSERT_EQ(units(), names);
    }
    // Clicks the row of the grid showing that unit.
    void choose(const QString &unit)
    {
        DbGrid *grid = window->tdbgrdTani;
        // The unit's row is taken relative to the grid's top row, and a unit scrolled above the
        // top fails the test.
        const int row = int(units().indexOf(unit)) - grid->topRow();
        ASSERT_GE(row, 0);
        // The click goes to the middle of column 1, the unit column, since column 0 is hidden. The
        // grid's measures are divided by 15 to give a point in the grid's pixels.
        const QPoint inGrid(int((grid->columnLeft(1) + grid->columnWidth(1) / 2) / 15),
                            int((grid->rowTop(row) + grid->rowHeight() / 2) / 15));
        QWidget *cells = grid->splitView(grid->currentSplit())->viewport();
        QTest::mouseClick(cells, Qt::LeftButton, {}, cells->mapFrom(grid, inGrid));
        // The click must make the unit current and copy it into the text box.
        ASSERT_EQ(grid->columnValue(u"TaniName").toString(), unit);
        ASSERT_EQ(window->txtTani->text(), unit);
    }
    std::vector<MsgBoxCall> boxes;
    int beeps = 0;
    frmTani *window = nullptr;
};

TEST_F(UnitWindow, ShowsItsControls)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("単位マスタ"));
    EXPECT_EQ(window->size(), QSize(250, 235));
    // Equal minimum and maximum sizes fix the window's size.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->cmdInsert->text(), QStringLiteral("追加登録"));
    EXPECT_EQ(window->cmdUpdate->text(), QStringLiteral("変更登録"));
    EXPECT_TRUE(window->cmdUpdate->isDefault());
    EXPECT_EQ(window->cmdDel->text(), QStringLiteral("削除"));
    EXPECT_EQ(window->Frame1->title(), QStringLiteral("表示順番"));
    EXPECT_EQ(window->optSort[0]->text(), QStringLiteral("利用頻度が多い順"));
    EXPECT_EQ(window->optSort[1]->text(), QStringLiteral("入力順"));
    EXPECT_EQ(window->optSort[2]->text(), QStringLiteral("五十音順"));
    EXPECT_TRUE(window->optSort[1]->isChecked());
    EXPECT_EQ(window->cmdOk->text(), QStringLiteral("ＯＫ"));
    EXPECT_EQ(window->txtTani->maxLength(), 10);
    EXPECT_EQ(window->txtTani->font().pointSize(), 12);
    EXPECT_FALSE(window->ctrTani->isVisible());
    EXPECT_FALSE(window->tdbgrdTani->column(0).visible());
    EXPECT_EQ(window->tdbgrdTani->column(1).caption(), QStringLiteral("単　　位"));
    // The controls stand right of the grid, top to bottom, inside the window.
    const QWidget *order[] = {window->txtTani, window->cmdInsert, window->cmdUpdate, window->cmdDel,
                              window->Frame1, window->cmdOk};
    for (size_t i = 0; i < std::size(order); ++i) {
        EXPECT_GT(order[i]->x(), window->tdbgrdTani->geometry().right()) << i;
        EXPECT_TRUE(window->rect().contains(order[i]->geometry())) << i;
        if (i > 0) {
            EXPECT_GT(order[i]->y(), order[i - 1]->geometry().bottom()) << i;
        }
    }
    // Every caption has room to show whole.
    for (QRadioButton *option : window->optSort) {
        EXPECT_LE(option->sizeHint().width(), option->width()) << option->text().toStdString();
        EXPECT_LE(option->geometry().right(), window->Frame1->contentsRect().right()) << option->text().toStdString();
    }
    for (QPushButton *button : {window->cmdInsert, window->cmdUpdate, window->cmdDel, window->cmdOk})
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
    // Twelve units are added and one is chosen, so the image grabbed for review shows a filled
    // list.
    addUnits({QStringLiteral("ｍ"), QStringLiteral("個"), QStringLiteral("キログラム"), QStringLiteral("立方メートル"),
              QStringLiteral("ｍ２"), QStringLiteral("本"), QStringLiteral("式"), QStringLiteral("台"),
              QStringLiteral("箇所"), QStringLiteral("枚"), QStringLiteral("組"), QStringLiteral("セット")});
    choose(QStringLiteral("キログラム"));
    grabForReview(window, "frmTani");
}

// Enter is 変更登録, which adds a name while no unit is chosen. Each row types a name after
// the units "m" and "個" exist (none chosen) and says what the list and the text box become.
TEST_F(UnitWindow, EnterWithNothingChosenAddsOrRefusesTheName)
{
    const struct {
        const char *typed;
        std::vector<const char *> listAfter;
        const char *textAfter;
        bool message;
    } cases[] = {
        {"ｍ２", {"m", "個", "ｍ２"}, "", false},
        {"m", {"m", "個"}, "m", true},             // exact duplicate: refused, the text stays
        {"M", {"m", "個", "M"}, "", false},        // another case is another unit
        {"   ", {"m", "個"}, "   ", false},       // blanks only: nothing at all
        {"  本", {"m", "個", "  本"}, "", false},  // leading blanks are kept
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts again from just "m" and "個". Boxes are cleared after those two, so only
        // the typed entry's messages count, and an empty tag means no unit is chosen.
        removeAllUnits();
        typeAndEnter(QStringLiteral("m"));
        typeAndEnter(QStringLiteral("個"));
        boxes.clear();
        typeAndEnter(QString::fromUtf8(c.typed));
        QStringList expected;
        for (const char *unit : c.listAfter)
            expected << QString::fromUtf8(unit);
        EXPECT_EQ(units(), expected);
        EXPECT_EQ(window->txtTani->text(), QString::fromUtf8(c.textAfter));
        EXPECT_TRUE(window->txtTaniTag().isEmpty());
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes[0].prompt, Duplicate);
            EXPECT_EQ(boxes[0].buttons, Vb::OKOnly | Vb::Critical);
            EXPECT_EQ(boxes[0].title, AppTitle);
        }
    }
}

TEST_F(UnitWindow, EnterOnAFocusedButtonClicksThatButton)
{
    addUnits({QStringLiteral("m"), QStringLiteral("個")});
    choose(QStringLiteral("個"));
    window->cmdDel->setFocus();
    // Return on the focused delete button deletes 個, where Enter in the text box would act as
    // 変更登録.
    QTest::keyClick(window->cmdDel, Qt::Key_Return);
    EXPECT_EQ(units(), QStringList({QStringLiteral("m")}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UnitWindow, InsertButtonRefusesADuplicateEvenWithAUnitChosen)
{
    addUnits({QStringLiteral("m"), QStringLiteral("個")});
    choose(QStringLiteral("個"));
    // 追加登録 checks the text 個 against the list even while 個 is chosen. The name is refused and
    // stays in the box.
    QTest::mouseClick(window->cmdInsert, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, Duplicate);
    EXPECT_EQ(window->txtTani->text(), QStringLiteral("個"));
    EXPECT_EQ(units(), QStringList({QStringLiteral("m"), QStringLiteral("個")}));
}

TEST_F(UnitWindow, ChoosingAUnitPutsItIntoTheTextBoxForRenaming)
{
    addUnits({QStringLiteral("m"), QStringLiteral("個")});
    choose(QStringLiteral("個"));
    EXPECT_EQ(window->txtTani->text(), QStringLiteral("個"));
    const QString tag = window->txtTaniTag();
    // Choosing a unit puts its AutoNo into the text box's tag.
    EXPECT_EQ(tag.toDouble(), unitAutoNo(QStringLiteral("個")));

    // The renamed unit keeps its tag and its place in entry order.
    typeAndEnter(QStringLiteral("本"));
    EXPECT_EQ(units(), QStringList({QStringLiteral("m"), QStringLiteral("本")}));
    EXPECT_EQ(window->txtTani->text(), QStringLiteral("本"));
    EXPECT_EQ(window->txtTaniTag(), tag);
    EXPECT_TRUE(boxes.empty());

    // Blanks only rename nothing and say nothing.
    typeAndEnter(QStringLiteral("  "));
    EXPECT_EQ(units(), QStringList({QStringLiteral("m"), QStringLiteral("本")}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UnitWindow, EnterOnAnUnchangedChosenUnitEmptiesTheTextAndSaysItExists)
{
    addUnits({QStringLiteral("m"), QStringLiteral("個")});
    choose(QStringLiteral("m"));
    window->txtTani->setFocus();
    // Return with the chosen name unchanged brings the duplicate box, empties the text and clears
    // the tag.
    QTest::keyClick(window->txtTani, Qt::Key_Return);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, Duplicate);
    EXPECT_EQ(window->txtTani->text(), QString());
    EXPECT_TRUE(window->txtTaniTag().isEmpty());
    EXPECT_EQ(units(), QStringList({QStringLiteral("m"), QStringLiteral("個")}));
}

TEST_F(UnitWindow, DeleteRemovesTheChosenUnitAndBeepsWithoutOne)
{
    addUnits({QStringLiteral("m"), QStringLiteral("個"), QStringLiteral("本")});
    // Nothing chosen after an addition: the button and the grid's Delete key only beep.
    QTest::mouseClick(window->cmdDel, Qt::LeftButton);
    window->tdbgrdTani->splitView(window->tdbgrdTani->currentSplit())->setFocus();
    // The grid's Delete key also beeps while nothing is chosen, which makes the two beeps.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(units().size(), 3);

    choose(QStringLiteral("個"));
    QTest::mouseClick(window->cmdDel, Qt::LeftButton);
    EXPECT_EQ(units(), QStringList({QStringLiteral("m"), QStringLiteral("本")}));
    EXPECT_EQ(window->txtTani->text(), QString());
    EXPECT_TRUE(window->txtTaniTag().isEmpty());

    choose(QStringLiteral("m"));
    // After choose, the focus stays in the grid, and its Delete key removes the chosen unit
    // without a beep.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(units(), QStringList({QStringLiteral("本")}));
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UnitWindow, NameOrderIsStoredByOkAndListedAtTheNextOpening)
{
    addUnits({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")});
    // Option 2 sorts the list at once into a, b, c, and option 1 brings back entry order c, a, b.
    markOption(window->optSort[2], Qt::LeftButton);
    EXPECT_EQ(units(), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    markOption(window->optSort[1], Qt::LeftButton);
    EXPECT_TRUE(window->optSort[1]->isChecked());
    EXPECT_EQ(units(), QStringList({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));

    markOption(window->optSort[2], Qt::LeftButton);
    QTest::mouseClick(window->cmdOk, Qt::LeftButton);
    // OK closes the window, and deleted only after the deferred deletes run, Loaded returns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmTani::Loaded(), nullptr);
    EXPECT_EQ(Kankyo.TaniOrder, 2);
    QFile file(StandPath + KankyoFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The settings file is Shift JIS with CRLF line ends, and the order is saved as the line
    // "単位表示順番 = 2".
    const QStringList lines = SjisCodec::decode(file.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("単位表示順番 = 2")));

    // Memory is set to 0 before LoadKankyo, so a 2 afterwards can only come from the file. The
    // reopened window then marks option 2 and lists the units sorted.
    Kankyo.TaniOrder = 0;
    LoadKankyo();
    EXPECT_EQ(Kankyo.TaniOrder, 2);
    open();
    EXPECT_TRUE(window->optSort[2]->isChecked());
    EXPECT_EQ(units(), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST_F(UnitWindow, ClosingTakesTheMarkedOrderIntoMemoryOnly)
{
    // The settings are saved first, so the file exists and its bytes can be compared after
    // closing.
    SaveKankyo();
    QFile file(StandPath + KankyoFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    markOption(window->optSort[0], Qt::LeftButton);
    window->close();
    // Closing without OK puts option 0's order into memory but leaves the file byte for byte as
    // before.
    EXPECT_EQ(Kankyo.TaniOrder, 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Opened from another window, closing it shows no start menu.
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
}

TEST_F(UnitWindow, StartMenuOpensItAndItsClosingShowsTheMenuAgain)
{
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The menu's unit button closes the menu, sets FormParam to Menu and shows the window with no
    // busy pointer left.
    ShowStartMenu();
    frmMenu *menu = frmMenu::Loaded();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu->cmdTani, Qt::LeftButton);
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
    EXPECT_EQ(FormParam, QStringLiteral("Menu"));
    window = frmTani::Loaded();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(IsBusyPointer());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Opened from the menu, the window shows the menu again when it closes.
    window->close();
    ASSERT_NE(frmMenu::Loaded(), nullptr);
    EXPECT_TRUE(frmMenu::Loaded()->isVisible());
    EXPECT_FALSE(IsBusyPointer());
}

TEST_F(UnitWindow, SessionEndOrTerminationFromTheMenuEndsTheProgram)
{
    // Each close reason is tried on a new window opened from the menu. ProgramEnding is cleared
    // before each one, so every reason must set it by itself.
    for (CloseReason reason : {CloseReason::SessionEnd, CloseReason::Terminated}) {
        SCOPED_TRACE(int(reason));
        FormParam = QStringLiteral("Menu");
        open();
        ProgramEnding = false;
        EXPECT_TRUE(CloseReasons::close(window, reason));
        EXPECT_TRUE(ProgramEnding);
        EXPECT_EQ(frmMenu::Loaded(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Cleared again so TearDown does not run with the program marked as ending.
    ProgramEnding = false;
}

TEST_F(UnitWindow, UnloadFrmTaniClosesIt)
{
    // FormParam is still 部材 here, so unloading shows no start menu.
    UnloadFrmTani();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmTani::Loaded(), nullptr);
    EXPECT_EQ(frmMenu::Loaded(), nullptr);
}

} // namespace

namespace {
TEST_F(UnitWindow, AnUnreadableUnitMasterLeavesAnEmptyGridAndTheWindowUsable)
{
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // StandPath moves to a new folder holding a Tani.tarx file of plain text, and the window opens
    // over that.
    StandPath = testTempDir(QStringLiteral("broken-unit-master")) + QLatin1Char('/');
    QFile broken(StandPath + QStringLiteral("Tani.tarx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is no unit master");
    broken.close();
    boxes.clear();
    open();
    // The picker reports the file it cannot use once; the window's loading adds nothing.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].prompt.contains(QStringLiteral("3343")));
    boxes.clear();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(units().isEmpty());
    // Nothing can be added, renamed or deleted: the editing controls are off, Enter and the
    // buttons show no box, and the window stays open.
    for (QWidget *editing : std::initializer_list<QWidget *>{window->txtTani, window->cmdInsert, window->cmdUpdate,
                                                             window->cmdDel})
        EXPECT_FALSE(editing->isEnabled());
    EXPECT_TRUE(window->cmdOk->isEnabled());
    // Enter and clicks on the disabled controls add nothing and show no box, and the same window
    // stays loaded.
    typeAndEnter(QStringLiteral("m"));
    QTest::mouseClick(window->cmdInsert, Qt::LeftButton);
    QTest::mouseClick(window->cmdDel, Qt::LeftButton);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(units().isEmpty());
    EXPECT_EQ(frmTani::Loaded(), window);
}
} // namespace
