/*
 * Drives the unit pad (CtrTani) on its own. Each test gets a fresh, active pad over a unit master
 * in a temporary folder named after the test, and any message box counts as a failure. Units are
 * added through OpenTaniSet(1) and Insert, setMaxRow sets the rows shown, and CharPut lays out the
 * page holding the given name and moves the focus. The helpers read the pad back through its
 * visible buttons, their tags, the scroll bar and the focused widget, and a ButtonClick spy
 * records clicks. Picking a unit changes its Ai field, and the next CharPut shows that unit first.
 */
#include "masters/window/CtrTani.h"

#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "platform/Dao.h"
#include "platform/FontMap.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

#include "TestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The two-digit padding gives every name the same length: for 12 the names run u01 to u12.
QStringList numberedUnits(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("u%1").arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

// A pad shown on its own over a unit master of the test's own folder.
class Pad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook answers Abort, so the code under test never waits on a box.
        setMsgBoxHook([](const MsgBoxCall &call) {
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::Abort;
        });
        // Each test gets its own folder, so units one test adds never reach another; the first
        // test expects Setdb to have made Tani.tarx there.
        StandPath = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Set before the pad is built, so every test starts from the same Kankyo value whatever an
        // earlier test left.
        Kankyo.TaniOrder = 0;
        pad = std::make_unique<CtrTani>();
        pad->Setdb();
        pad->show();
        // The pad must be the active window, or the focus CharPut sets would not become
        // QApplication::focusWidget and the focus checks would fail.
        pad->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(pad.get()));
    }
    void TearDown() override
    {
        // The pad goes before the hook is cleared, so a box raised while it closes still fails the
        // test.
        pad.reset();
        setMsgBoxHook({});
    }
    void addUnits(const QStringList &names)
    {
        // Opens set 1; two tests reopen this same set later to read the rows back.
        pad->OpenTaniSet(1);
        for (const QString &name : names)
            pad->Insert(name);
    }
    // The tags of the buttons shown, in button order.
    QStringList shownTags() const
    {
        QStringList tags;
        // Hidden buttons are skipped, so the list holds five tags per row shown: 25 at five rows,
        // 10 at two.
        for (int k = 0; k < CtrTani::ButtonCount; ++k)
            if (pad->cmdTani(k)->isVisible())
                tags << pad->buttonTag(k);
        return tags;
    }
    QWidget *focused() const { return QApplication::focusWidget(); }
    // Clicks the button showing that unit on the first page and returns the name it handed on.
    QString click(int button)
    {
        // The spy exists before the click, so the signal emitted during mouseClick is caught; one
        // click must give exactly one signal.
        QSignalSpy spy(pad.get(), &CtrTani::ButtonClick);
        QTest::mouseClick(pad->cmdTani(button), Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1);
        return spy.isEmpty() ? QString("<none>") : spy.takeFirst().at(0).toString();
    }

    std::unique_ptr<CtrTani> pad;
};

} // namespace

TEST_F(Pad, AnEmptyMasterShowsOnePageOfEmptyButtonsAndFocusesTheScrollBar)
{
    EXPECT_TRUE(QFileInfo::exists(StandPath + "Tani.tarx"));
    pad->setMaxRow(5);
    pad->CharPut("m");
    // With no units the bar's range collapses to 1..1. No button holds "m", so the bar takes the
    // focus.
    EXPECT_EQ(pad->vscrTani()->minimum(), 1);
    EXPECT_EQ(pad->vscrTani()->maximum(), 1);
    EXPECT_EQ(pad->vscrTani()->value(), 1);
    EXPECT_EQ(shownTags(), QStringList(25, QString()));
    for (int k = 0; k < CtrTani::ButtonCount; ++k)
        EXPECT_EQ(pad->cmdTani(k)->text(), QString()) << k;
    EXPECT_EQ(focused(), pad->vscrTani());
}

TEST_F(Pad, CharPutShowsThePageOfTheUnitAndFocusesItsButton)
{
    addUnits(numberedUnits(12));
    pad->setMaxRow(2);
    // Twelve units at two rows (ten buttons a page) give two pages: u11 is button 0 of page 2, and
    // u10 is button 9 of page 1.
    const struct {
        const char *start;
        int page;
        int focus;  // button, −1 the scroll bar
    } cases[] = {
        {"u11", 2, 0},
        {"u12", 2, 1},
        {"u03", 1, 2},
        {"u10", 1, 9},
        {"U11", 1, -1},  // names are matched exactly: no such unit, the bar's page
        {"", 1, -1},
    };
    for (const auto &c : cases) {
        pad->CharPut(c.start);
        EXPECT_EQ(pad->vscrTani()->maximum(), 2) << c.start;
        EXPECT_EQ(pad->vscrTani()->value(), c.page) << c.start;
        EXPECT_EQ(focused(), c.focus < 0 ? static_cast<QWidget *>(pad->vscrTani()) : pad->cmdTani(c.focus)) << c.start;
    }

    pad->CharPut("u11");
    QStringList page2 = {"u11", "u12"};
    // Page 2 holds only u11 and u12. The other eight shown buttons carry empty tags, so the list
    // is padded to the ten buttons that two rows show.
    while (page2.size() < 10)
        page2 << QString();
    EXPECT_EQ(shownTags(), page2);
    // Buttons 10 on are rows three to five, which are hidden at two rows.
    for (int k = 10; k < CtrTani::ButtonCount; ++k)
        EXPECT_FALSE(pad->cmdTani(k)->isVisible()) << k;
}

TEST_F(Pad, MovingTheScrollBarShowsItsPage)
{
    addUnits(numberedUnits(12));
    pad->setMaxRow(2);
    pad->CharPut("u01");
    // A step on the bar must relay the buttons out. Page 2's third button is empty because only
    // two units remain.
    pad->vscrTani()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(pad->vscrTani()->value(), 2);
    EXPECT_EQ(pad->buttonTag(0), "u11");
    EXPECT_EQ(pad->buttonTag(2), "");
    EXPECT_EQ(focused(), pad->vscrTani());
    // A key on the focused bar steps back to page 1.
    QTest::keyClick(pad->vscrTani(), Qt::Key_Up);
    EXPECT_EQ(pad->vscrTani()->value(), 1);
    EXPECT_EQ(pad->buttonTag(0), "u01");
}

TEST_F(Pad, ButtonsShowFourCharactersAndHandOnTheWholeName)
{
    const struct {
        const char *name;
        const char *caption;  // as the button shows it
    } cases[] = {
        {"あいうえおか", "あいうえ"},
        {"キログラム", "キログラ"},
        {"ｍ３", "ｍ３"},
        {"it's", "it's"},
        {"m&m's", "m&m'"},
    };
    QStringList names;
    for (const auto &c : cases)
        names << QString::fromUtf8(c.name);
    addUnits(names);
    pad->setMaxRow(1);
    pad->CharPut("");
    for (int k = 0; k < int(std::size(cases)); ++k) {
        QPushButton *button = pad->cmdTani(k);
        // Button text doubles '&' so Qt does not take it as a mnemonic. Undoing that gives the
        // caption, so "m&m's" shows its first four characters "m&m'".
        EXPECT_EQ(QString(button->text()).replace("&&", "&"), QString::fromUtf8(cases[k].caption)) << k;
        EXPECT_EQ(pad->buttonTag(k), names[k]);
    }
    // The click hands on the whole name and moves the unit to the front.
    EXPECT_EQ(click(0), "あいうえおか");
    // Redraws the page, so the promoted unit shows at button 0.
    pad->CharPut("");
    EXPECT_EQ(pad->buttonTag(0), "あいうえおか");
    // Promoting the unit already first leaves the rest in place, so m&m's is still at button 4 and
    // hands on its whole name although its caption is cut.
    EXPECT_EQ(click(4), "m&m's");
}

TEST_F(Pad, APickedUnitComesFirstAtTheNextCharPut)
{
    // A pick moves the unit to the front and shifts those before it back by one: picking 本 at
    // button 2 gives 本, m, kg, 式.
    addUnits({"m", "kg", "本", "式"});
    pad->setMaxRow(1);
    pad->CharPut("");
    EXPECT_EQ(shownTags().mid(0, 4), QStringList({"m", "kg", "本", "式"}));

    EXPECT_EQ(click(2), "本");
    pad->CharPut("");
    EXPECT_EQ(shownTags().mid(0, 4), QStringList({"本", "m", "kg", "式"}));

    EXPECT_EQ(click(3), "式");
    pad->CharPut("");
    EXPECT_EQ(shownTags().mid(0, 4), QStringList({"式", "本", "m", "kg"}));
}

// Old unit masters may hold one name twice; the click promotes the unit of the button clicked.
TEST_F(Pad, APickPromotesTheUnitOfItsButtonNotAnotherOfTheSameName)
{
    addUnits({"m", "kg", "m"});
    pad->setMaxRow(1);
    pad->CharPut("");
    EXPECT_EQ(click(2), "m");
    pad->OpenTaniSet(1);
    // A clone of the reopened set is read by absolute position. The clicked m is at position 2.
    Recordset units = pad->currentSet().Clone();
    ASSERT_EQ(units.RecordCount(), 3);
    units.setAbsolutePosition(0);
    const double firstM = units.field("Ai").toDouble();
    units.setAbsolutePosition(2);
    const double secondM = units.field("Ai").toDouble();
    // The first m keeps Ai 0 while the clicked one gets a negative Ai, so the mark went to the
    // button's own row and not to the first row of that name.
    EXPECT_EQ(firstM, 0.0);
    EXPECT_LT(secondM, 0.0);
}

TEST_F(Pad, AnEmptyButtonHandsOnAnEmptyNameAndChangesNoUnit)
{
    addUnits({"m", "kg"});
    pad->setMaxRow(1);
    pad->CharPut("");
    // Button 4 lies past the two units and is empty. Its click still emits once, with an empty
    // name.
    EXPECT_EQ(click(4), "");
    pad->OpenTaniSet(1);
    Recordset units = pad->currentSet().Clone();
    for (int i = 0; i < units.RecordCount(); ++i) {
        units.setAbsolutePosition(i);
        EXPECT_EQ(units.field("Ai").toDouble(), 0.0) << i;
    }
}

TEST_F(Pad, ANameWithAnApostropheIsFoundAndPicked)
{
    addUnits({"m", "kg", "it's", "本", "式", "个"});
    pad->setMaxRow(1);
    // CharPut finds the name with its apostrophe and focuses its button, index 2 in insertion
    // order.
    pad->CharPut("it's");
    EXPECT_EQ(focused(), pad->cmdTani(2));
    EXPECT_EQ(click(2), "it's");
    pad->CharPut("it's");
    EXPECT_EQ(pad->buttonTag(0), "it's");
    EXPECT_EQ(focused(), pad->cmdTani(0));
}

TEST_F(Pad, LayoutFollowsTheRowsShown)
{
    // The width stays 4545 twips whatever the row count.
    EXPECT_EQ(pad->width(), TwipsToPixels(4545));
    const struct {
        int16_t rows;
        int16_t height;
    } cases[] = {{1, 420}, {2, 720}, {3, 1020}, {5, 1620}};
    for (const auto &c : cases) {
        // TaniHeight is 300 twips per row plus 120: one row gives 420, five give 1620.
        EXPECT_EQ(CtrTani::TaniHeight(c.rows), c.height);
        pad->setMaxRow(c.rows);
        pad->CharPut("");
        // The bar spans the rows plus 15 twips, for example 315 for one row.
        EXPECT_EQ(pad->vscrTani()->geometry(), TwipsToPixels(TwipsRect{4260, 60, 240, c.rows * 300 + 15})) << c.rows;
        for (int k = 0; k < CtrTani::ButtonCount; ++k) {
            const int left[] = {60, 900, 1740, 2580, 3420};
            // Buttons sit in five columns 840 twips apart and 855 wide, so neighbours overlap by
            // 15; rows are 300 apart and 315 high. Button 7 is at left 1740, top 360.
            EXPECT_EQ(pad->cmdTani(k)->geometry(), TwipsToPixels(TwipsRect{left[k % 5], 60 + (k / 5) * 300, 855, 315})) << k;
            EXPECT_EQ(pad->cmdTani(k)->isVisible(), k / 5 < c.rows) << c.rows << " " << k;
        }
    }
    const QFont font = pad->cmdTani(0)->font();
    EXPECT_EQ(font.family(), "ＭＳ 明朝");
    EXPECT_EQ(font.pointSize(), 9);
    // The font keeps the requested family, but the face actually used is the one FontMap maps it
    // to.
    EXPECT_EQ(QFontInfo(font).family(), FontMap::familyFor("ＭＳ 明朝"));
}

TEST_F(Pad, RowsOutsideOneToFiveShowTheNearestCount)
{
    addUnits(numberedUnits(12));
    // A row count of 0 is shown as one row: five buttons a page give three pages for twelve units,
    // with u07 on page 2 at button 1.
    pad->setMaxRow(0);
    pad->CharPut("u07");
    EXPECT_EQ(pad->vscrTani()->maximum(), 3);
    EXPECT_EQ(pad->vscrTani()->value(), 2);
    EXPECT_EQ(shownTags(), QStringList({"u06", "u07", "u08", "u09", "u10"}));
    EXPECT_EQ(focused(), pad->cmdTani(1));
    // A row count of 9 is shown as five rows: 25 buttons, one page.
    pad->setMaxRow(9);
    pad->CharPut("u07");
    EXPECT_EQ(pad->vscrTani()->maximum(), 1);
    EXPECT_EQ(shownTags().size(), 25);
}

TEST_F(Pad, LooksRightWithJapaneseUnits)
{
    addUnits({"本", "個", "台", "式", "ｍ", "ｍ２", "ｍ３", "箇所", "キログラム", "セット", "ﾒｰﾄﾙ", "組", "枚", "巻",
              "缶", "袋", "箱", "回", "人工", "日"});
    pad->setMaxRow(3);
    // Sized to the three-row height before the picture is taken.
    pad->resize(TwipsToPixels(4545), TwipsToPixels(CtrTani::TaniHeight(3)));
    pad->CharPut("キログラム");
    EXPECT_EQ(pad->cmdTani(8)->text(), "キログラ");
    grabForReview(pad.get(), "CtrTani");
}

// The host hides the pad on LostFocus: it comes once the focus has gone to a widget outside the
// shown pad, after the event that moved it, and not for moves inside the pad, for a focus that
// comes back before that event ended, or while the pad is hidden.
TEST_F(Pad, LostFocusComesOnceTheFocusHasLeftTheShownPad)
{
    // The pad is a child of a host window, with a line edit beside it, so the focus can leave the
    // pad without leaving the window.
    QWidget host;
    auto *inner = new CtrTani(&host);
    auto *outside = new QLineEdit(&host);
    outside->move(0, inner->height() + 10);
    inner->Setdb();
    inner->setMaxRow(5);
    // The unit is added through the fixture's pad, over the master of the same test folder.
    addUnits({"式"});
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QSignalSpy lost(inner, &CtrTani::LostFocus);
    // Runs the posted events; the LostFocus check runs in one of them.
    const auto settle = [] { QCoreApplication::processEvents(); };

    inner->CharPut(QString());
    inner->cmdTani(0)->setFocus();
    settle();
    EXPECT_EQ(lost.count(), 0) << "moves inside the pad";

    outside->setFocus();
    EXPECT_EQ(lost.count(), 0) << "told only after the event that moved the focus";
    settle();
    EXPECT_EQ(lost.count(), 1);

    // The focus leaves and returns before the events run, so the pending check finds it inside the
    // pad and emits nothing.
    inner->cmdTani(0)->setFocus();
    outside->setFocus();
    inner->cmdTani(0)->setFocus();
    settle();
    EXPECT_EQ(lost.count(), 1) << "the focus came back at once";

    inner->hide();
    outside->setFocus();
    settle();
    EXPECT_EQ(lost.count(), 1) << "a hidden pad";
}
