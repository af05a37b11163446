// The material pane of the estimate window: its height with the splitter and the icon-size
// commands, showing and hiding it, the unit picker and pop-up menu of its grid, and code entry.
#include "MituPaneFixture.h"

#include "estimate/calc/KeisanRules.h"
#include "estimate/documents/mdlMituFile.h"
#include "estimate/window/MituColumns.h"

#include <cstdlib>

#include "core/shared/ErrorMsg.h"
#include "masters/window/CtrTani.h"
#include "masters/mdlBuzaiDB.h"
#include "printform/mdlPrnFormFile.h"

#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

namespace {

// Adds helpers on top of MituPaneFixture: the path of the settings file, menu actions looked up by
// object name, a real mouse drag of the splitter, the pane toolbar's icon width, and a switch that
// shows every estimate column.
class MituPane : public MituPaneFixture {
protected:
    // The tests delete this file and then check whether a command wrote it again. The path
    // therefore has to be the one the window rewrites.
    QString settingsFile() const { return StandPath + KankyoFileName; }
    QAction *item(const char *name) const { return window->menuItem(QString::fromLatin1(name)); }

    // Drags the splitter upward by `up` pixels (downward when negative).
    void dragSplitter(int up)
    {
        // The drag starts at mid-width, one pixel below the top of picMove. It first moves to the
        // press point with the button held, then moves and releases `up` pixels higher.
        // processEvents lets the window apply the new height before the caller reads it.
        QWidget *strip = window->picMove;
        const QPoint start(strip->width() / 2, 1);
        QTest::mousePress(strip, Qt::LeftButton, {}, start);
        QTest::mouseMove(strip, start);
        QTest::mouseMove(strip, start - QPoint(0, up));
        QTest::mouseRelease(strip, Qt::LeftButton, {}, start - QPoint(0, up));
        QApplication::processEvents();
    }

    // Only the width is compared. The splitter test compares it with the width seen right after
    // ViewBuzaiSyou to tell large icons from small ones.
    int levelIconSize() const { return window->tbBuzai->iconSize().width(); }

    // The code column is hidden by default: every column shown, as a user who types codes has them.
    void showAllEstimateColumns()
    {
        // Every ColVisible entry is set to true and the sign of every ColOrder entry is dropped.
        // MakeMituColom then rebuilds the estimate grid's columns from Kankyo; without that call
        // only the settings would change.
        for (std::size_t id = 0; id < Kankyo.ColOrder.size(); ++id) {
            Kankyo.ColVisible[id] = true;
            Kankyo.ColOrder[id] = int16_t(std::abs(Kankyo.ColOrder[id]));
        }
        MakeMituColom(*doc->tdbgrdMitu, slot);
    }
};

// Each case starts from ViewBuzaiSyou at 2175 twips, and each pixel dragged adds 15 twips. For
// example, 15 px gives 2175+225=2400 and 40 px gives 2775. A drag of -12 px would give 1995, which
// is clamped to 2150. 小 is checked only at exactly 2175 and 大 only at exactly 2775. Icons are
// large from 2775 upward, so 3000 has large icons with neither item checked.
TEST_F(MituPane, SplitterDragSetsHeightIconsAndChecks)
{
    const struct {
        int up;   // pixels of 15 twips
        double height;
        bool smallChecked;
        bool largeChecked;
        bool largeIcons;
    } cases[] = {
        {-12, 2150, false, false, false},   // 1995 is below the least height
        {0, 2175, true, false, false},
        {15, 2400, false, false, false},
        {40, 2775, false, true, true},
        {55, 3000, false, false, true},
    };
    // The baseline is read again after each ViewBuzaiSyou, so it is always the small-icon width,
    // whatever the previous case left.
    int smallIcons = 0;
    for (const auto &c : cases) {
        window->Dispatch(MituCommand::ViewBuzaiSyou);
        // The previous case left a different height, so this assertion proves the command resets
        // it before each drag.
        ASSERT_EQ(window->paneHeight(), 2175);
        smallIcons = levelIconSize();
        dragSplitter(c.up);
        EXPECT_EQ(window->paneHeight(), c.height) << c.up;
        // Kankyo keeps the height as a float, so the expected value is converted before comparing.
        EXPECT_EQ(Kankyo.BuzaiSize, float(c.height)) << c.up;
        EXPECT_EQ(window->picBuzai->height(), TwipsToPixels(c.height)) << c.up;
        EXPECT_EQ(item("mnuViewBuzaiSyou")->isChecked(), c.smallChecked) << c.up;
        EXPECT_EQ(item("mnuViewBuzaiDai")->isChecked(), c.largeChecked) << c.up;
        EXPECT_EQ(levelIconSize() > smallIcons, c.largeIcons) << c.up;
    }
}

// The pane is already at 2175, so a drag of 0 leaves the height as it was and must not write the
// file. A drag of 40 px (2775) must write it.
TEST_F(MituPane, SettingsFileRewrittenOnlyWhenTheHeightChanged)
{
    ASSERT_EQ(window->paneHeight(), 2175);
    QFile::remove(settingsFile());
    dragSplitter(0);
    EXPECT_FALSE(QFile::exists(settingsFile()));

    dragSplitter(40);
    ASSERT_TRUE(QFile::exists(settingsFile()));
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A fresh JisyaData and KankyoData are filled only from the file's bytes, so 2775 must come
    // from disk and not from the in-memory Kankyo.
    JisyaData jisya;
    KankyoData kankyo;
    ReadKankyoFile(file.readAll(), jisya, kankyo);
    EXPECT_EQ(kankyo.BuzaiSize, 2775.0f);

    // The icon-size commands keep the size in memory only; the file takes it with its next rewrite.
    QFile::remove(settingsFile());
    item("mnuViewBuzaiSyou")->trigger();
    EXPECT_EQ(window->paneHeight(), 2175);
    EXPECT_EQ(Kankyo.BuzaiSize, 2175.0f);
    EXPECT_TRUE(item("mnuViewBuzaiSyou")->isChecked());
    EXPECT_FALSE(item("mnuViewBuzaiDai")->isChecked());
    item("mnuViewBuzaiDai")->trigger();
    EXPECT_EQ(window->paneHeight(), 2775);
    EXPECT_TRUE(item("mnuViewBuzaiDai")->isChecked());
    EXPECT_FALSE(item("mnuViewBuzaiSyou")->isChecked());
    // Neither icon-size command recreated the deleted file, though each one changed the height.
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(MituPane, ShowHideAndASecondClickReturnsToAutomatic)
{
    const char *modes[] = {"mnuViewBuzaiAuto", "mnuViewBuzaiOn", "mnuViewBuzaiOff"};
    // The names of every checked mode are joined together. Two checked modes give a string that
    // matches no step, so each step also proves exactly one mode is checked.
    auto checkedMode = [&] {
        QString checked;
        for (const char *mode : modes)
            if (item(mode)->isChecked())
                checked += QString::fromLatin1(mode);
        return checked;
    };
    const struct {
        const char *click;
        const char *checked;
        bool shown;
    } steps[] = {
        {"mnuViewBuzaiOff", "mnuViewBuzaiOff", false}, {"mnuViewBuzaiOff", "mnuViewBuzaiAuto", true},
        {"mnuViewBuzaiOn", "mnuViewBuzaiOn", true},    {"mnuViewBuzaiOff", "mnuViewBuzaiOff", false},
        {"mnuViewBuzaiOn", "mnuViewBuzaiOn", true},    {"mnuViewBuzaiOn", "mnuViewBuzaiAuto", true},
        {"mnuViewBuzaiAuto", "mnuViewBuzaiAuto", true},
    };
    // The steps depend on the state the previous step left. Clicking Off or On a second time falls
    // back to Auto, while clicking Auto again keeps Auto. The pane is hidden only while Off is
    // checked.
    for (const auto &step : steps) {
        item(step.click)->trigger();
        EXPECT_EQ(checkedMode(), QString::fromLatin1(step.checked)) << step.click;
        EXPECT_EQ(window->picBuzai->isVisible(), step.shown) << step.click;
    }
}

TEST_F(MituPane, AltDownOnTheUnitColumnOpensThePickerOnTheRoomierSide)
{
    window->Dispatch(MituCommand::ViewBuzaiDai);
    showMaterials(haikan);
    DbGrid *grid = window->tdbgrdBuzai;
    int unit = -1;
    // The unit column is the first grid column that GetColIndexOfGrid maps to 5 and that is
    // visible in the last split.
    for (int c = 0; c < grid->columnCount() && unit < 0; ++c)
        if (GetColIndexOfGrid(int16_t(c)) == 5 && grid->columnVisible(grid->splitCount() - 1, c))
            unit = c;
    ASSERT_GE(unit, 0);
    QTableView *view = grid->splitView(grid->splitCount() - 1);
    // Picker and row positions are compared in twips at 96 DPI, where one pixel is 15 twips. That
    // is the slack added on each side below.
    const double gridTop = PixelsToTwips(grid->geometry().top(), 96.0);

    auto pressAltDown = [&](int visibleRow) {
        grid->setCurrentSplit(grid->splitCount() - 1);
        grid->setRow(visibleRow);
        grid->setCol(unit);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
        QApplication::processEvents();
    };
    CtrTani *picker = window->CtrTaniBuzai;
    // On the top row the picker opens below the cell, with its top no higher than row 0's bottom
    // less one pixel. The current row stays at 0, and a second Alt+Down closes the picker.
    pressAltDown(0);
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(grid->row(), 0);   // the key opened the picker instead of moving
    EXPECT_GE(picker->MaxRow(), 1);
    EXPECT_GE(PixelsToTwips(picker->geometry().top(), 96.0) + 15, gridTop + grid->rowTop(0) + grid->rowHeight());
    pressAltDown(0);
    EXPECT_FALSE(picker->isVisible());

    // Two rows above the last visible row there is more room above the cell than below it. The
    // picker must end no lower than the row's top plus one pixel, and must not pass the grid's
    // right edge.
    const int last = grid->visibleRows() - 2;
    ASSERT_GT(last, 2);
    pressAltDown(last);
    ASSERT_TRUE(picker->isVisible());
    EXPECT_LE(PixelsToTwips(picker->geometry().bottom(), 96.0), gridTop + grid->rowTop(last) + 15);
    EXPECT_LE(picker->geometry().right(), grid->geometry().right());
    grabForReview(window, QStringLiteral("frmMitu-pane-unit-picker"));
}

TEST_F(MituPane, RightButtonOnThePaneGridPopsUpTheEditMenu)
{
    QWidget *shown = nullptr;
    // The zero timer fires inside the event loop that shows the menu. It records the active popup
    // and closes it so the mouse press can return.
    QTimer::singleShot(0, window, [&] {
        shown = QApplication::activePopupWidget();
        if (shown)
            shown->close();
    });
    QTableView *view = window->tdbgrdBuzai->splitView(0);
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, QPoint(30, 10));
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, QPoint(30, 10));
    EXPECT_EQ(shown, window->mnuEdit);
    // After the menu closes, the pane grid must still be enabled.
    EXPECT_TRUE(window->tdbgrdBuzai->isEnabled());
}

TEST_F(MituPane, LevelButtonShowsTheLevelAndGivesTheFocusBackToTheEstimate)
{
    window->CodeRelative(QStringLiteral("E"));   // the pane inside 電気
    ASSERT_EQ(window->engine()->NowKubun(), 2);
    // The action's tool button is clicked with a real mouse click, not triggered, so the focus
    // hand-back that follows a click is tested.
    auto *button = qobject_cast<QToolButton *>(window->tbBuzai->widgetForAction(window->levelButton(1)));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(window->engine()->NowKubun(), 1);
    EXPECT_TRUE(window->levelButton(1)->isChecked());
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && doc->tdbgrdMitu->isAncestorOf(focus));
}

TEST_F(MituPane, ColumnsRebuiltThroughThePrintFormHook)
{
    showMaterials(haikan);
    // The window must have set the hook. Calling it rebuilds the pane grid's columns into two
    // splits and keeps level 4 checked.
    ASSERT_TRUE(PrnFormHooks::MakeNewBuzai);
    PrnFormHooks::MakeNewBuzai();
    EXPECT_EQ(window->tdbgrdBuzai->splitCount(), 2);
    EXPECT_TRUE(window->levelButton(4)->isChecked());
}

TEST_F(MituPane, GrabsAtSmallAndLargeIcons)
{
    showMaterials(haikan);
    window->Dispatch(MituCommand::ViewBuzaiSyou);
    QApplication::processEvents();
    grabForReview(window, QStringLiteral("frmMitu-pane-small"));
    window->Dispatch(MituCommand::ViewBuzaiDai);
    QApplication::processEvents();
    grabForReview(window, QStringLiteral("frmMitu-pane-large"));
}

// On a laptop screen, narrowing the window while the pane shows materials widens it only as far as
// the pane grid's frozen split and the start of its scrolling split need: the window stays on the
// screen with the grid's scroll bars and the status bar's last panel.
TEST_F(MituPane, NarrowedAtTheMaterialLevelTheWindowStaysOnALaptopScreen)
{
    // On a screen of any other size, this return ends the test as a pass without checking
    // anything.
    if (!onScreenOfSize({1280, 800}))
        return;
    showMaterials(haikan);
    ASSERT_TRUE(window->levelButton(4)->isChecked());
    window->showNormal();
    window->move(0, 0);
    // 300 px is narrower than the pane grid needs, so the window must grow past 300 but stay
    // within the screen's available area.
    window->resize(300, 700);
    QApplication::processEvents();

    const QRect screen = window->screen()->availableGeometry();
    // True only when the widget's whole rectangle, in global coordinates, lies inside the
    // available screen area.
    const auto onScreen = [&screen](QWidget *widget) {
        return screen.contains(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    };
    EXPECT_GT(window->width(), 300);
    EXPECT_LE(window->frameGeometry().width(), screen.width());
    EXPECT_TRUE(screen.contains(window->frameGeometry()));
    DbGrid *grid = window->tdbgrdBuzai;
    ASSERT_EQ(grid->splitCount(), 2);
    QTableView *scrolling = grid->splitView(1);
    EXPECT_TRUE(onScreen(grid));
    EXPECT_GT(scrolling->width(), 0);
    // At least one of the scrolling split's bars must be visible, and every visible bar must lie
    // fully on the screen.
    int bars = 0;
    for (QScrollBar *bar : {scrolling->horizontalScrollBar(), scrolling->verticalScrollBar()})
        if (bar->isVisible()) {
            ++bars;
            EXPECT_TRUE(onScreen(bar));
        }
    EXPECT_GT(bars, 0);
    QLabel *arari = window->statusPanel(QStringLiteral("Arari"));
    EXPECT_TRUE(arari->isVisible());
    EXPECT_TRUE(onScreen(arari));
    grabForReview(window, QStringLiteral("frmMitu-narrowed-at-materials"));
}

// ---- Code entry --------------------------------------------------------------------------------------

TEST_F(MituPane, CodeAbsoluteFindsTheIdenticalCodeOverTheWholeMaster)
{
    const struct {
        QString code;
        QString name;   // "" when nothing is copied
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("vp-1"), QString()},          // letter case counts
        {QStringLiteral("VP-1 "), QString()},         // blanks count
        {QStringLiteral("VP-1"), QStringLiteral("VP管")},
        {QStringLiteral("K-2"), QStringLiteral("継手")},   // stored twice: the first
        {QString::fromLatin1(QuoteCode), QStringLiteral("ｸｫｰﾄ")},
        {QStringLiteral("E-1"), QStringLiteral("動力")},
    };
    // With CodeLink off, the pane must stay at level 1 whatever the code finds.
    Kankyo.CodeLink = false;
    for (const auto &c : cases) {
        // Estimate row 1 is cleared through MituRs[0] before each case, so a name copied by an
        // earlier case cannot satisfy the check.
        moveEstimateTo(1);
        Recordset &rs = MituSlots(slot).MituRs[0];
        rs.Edit();
        ClearMituRow(rs);
        rs.Update();
        window->CodeAbsolute(c.code);
        EXPECT_EQ(rowText(1, "Name"), c.name) << c.code.toStdString();
        if (c.name.isEmpty())
            continue;
        EXPECT_EQ(rowText(1, "DirectCode"), c.code) << c.code.toStdString();
        // The row's Kubun is 2 for 動力 and 4 for every other code that was found.
        EXPECT_EQ(rowNumber(1, "Kubun"), c.name == QStringLiteral("動力") ? 2 : 4) << c.code.toStdString();
        // After an absolute entry, both the Dai and the Syou panels show 未選択.
        EXPECT_EQ(window->panelText(QStringLiteral("Dai")), QStringLiteral("大) 未選択"));
        EXPECT_EQ(window->panelText(QStringLiteral("Syou")), QStringLiteral("小) 未選択"));
        // Without CodeLink the pane stays where it was.
        EXPECT_EQ(window->engine()->NowKubun(), 1);
        // After the entry, focus is back in the estimate grid.
        EXPECT_EQ(QApplication::focusWidget() && doc->tdbgrdMitu->isAncestorOf(QApplication::focusWidget()), true);
    }
}

TEST_F(MituPane, CodeAbsoluteWithCodeLinkMovesThePaneToTheRow)
{
    Kankyo.CodeLink = true;
    // With CodeLink on, the pane follows the code to level 4, and its current row holds B-4.
    window->CodeAbsolute(QStringLiteral("B-4"));
    EXPECT_EQ(rowText(1, "Name"), QStringLiteral("バルブ"));
    EXPECT_EQ(window->engine()->NowKubun(), 4);
    EXPECT_EQ(window->tdbgrdBuzai->columnValue(u"DirectCode").toString(), QStringLiteral("B-4"));
    EXPECT_TRUE(window->levelButton(4)->isChecked());
}

TEST_F(MituPane, CodeRelativeSearchesTheShownListAndOpensAFolderWithChildren)
{
    // A relative entry searches only the list the pane shows. At level 1, VP-1 copies nothing and
    // the pane stays where it is.
    window->CodeRelative(QStringLiteral("VP-1"));   // not in the list of 大科目 shown
    EXPECT_EQ(rowText(1, "Name"), QString());
    EXPECT_EQ(window->engine()->NowKubun(), 1);

    // E is a folder with children, so the row becomes a Kubun 1 heading with unit 式, and the pane
    // opens into level 2.
    window->CodeRelative(QStringLiteral("E"));
    EXPECT_EQ(rowText(1, "Name"), QStringLiteral("電気"));
    EXPECT_EQ(rowNumber(1, "Kubun"), 1);
    EXPECT_EQ(rowText(1, "Tani"), QStringLiteral("式"));
    EXPECT_EQ(window->engine()->NowKubun(), 2);
    EXPECT_TRUE(window->levelButton(2)->isChecked());
    EXPECT_EQ(window->panelText(QStringLiteral("Dai")), QStringLiteral("大) 電気"));

    showMaterials(haikan);
    moveEstimateTo(2);
    window->CodeRelative(QStringLiteral("B-4"));
    EXPECT_EQ(rowText(2, "Name"), QStringLiteral("バルブ"));
    // B-4 is a material in the list shown. It is copied while the pane stays at level 4.
    EXPECT_EQ(window->engine()->NowKubun(), 4);   // a material: the pane stays
}

// A code typed into コード reaches the lookup the setting names; the cell keeps what was typed.
TEST_F(MituPane, ACodeTypedIntoTheGridFillsTheRowByTheChosenCodeEntry)
{
    struct Case {
        int16_t codeInput;
        const char *code;
        const char *name;
    };
    const Case cases[] = {
        {0, "B-4", ""},          // no code entry: only the code is stored
        {2, "B-4", "バルブ"},    // absolute: over the whole master
        {1, "B-4", "バルブ"},    // relative: in the materials the pane shows
        {1, "E", "電気"},        // relative: a folder of the list shown becomes a heading
    };
    // The code column is hidden by default, so every column is shown before typing into it.
    showAllEstimateColumns();
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codeInput);
        Kankyo.CodeInput = c.codeInput;
        // The E case puts the pane back on the list where E is shown, because a relative entry
        // searches only that list. The other cases show the haikan materials.
        if (QString::fromLatin1(c.code) == QStringLiteral("E"))
            window->engine()->SetNewRecord(1, 0, 1);
        else
            showMaterials(haikan);
        // A code typed into grid row r is read back at position r+1, hence the increment before
        // the checks.
        typeInto(doc, row, MituCol::DirectCode, QString::fromLatin1(c.code));
        ++row;
        EXPECT_EQ(rowText(row, "Name"), QString::fromUtf8(c.name));
        EXPECT_EQ(rowText(row, "DirectCode"), QString::fromLatin1(c.code));
    }
}

// A code typed into コード brings the row's amount and the totals as a typed 数量 does: at once,
// once the idle lag has passed (a save before that writes them all the same), or with 再計算.
TEST_F(MituPane, ACodeTypedIntoTheGridIsRecalculatedAsTheTimingSays)
{
    enum class Settle { AtOnce, Tick, Save, F5 };
    struct Case {
        int16_t timing;
        int16_t codeInput;
        Settle settle;
    };
    // Timing 0 recalculates at once, 1 after the idle lag, and 2 only on F5. Each timing runs
    // under both relative (1) and absolute (2) code entry.
    const Case cases[] = {
        {0, 1, Settle::AtOnce}, {0, 2, Settle::AtOnce}, {1, 1, Settle::Tick}, {1, 2, Settle::Tick},
        {1, 1, Settle::Save},   {1, 2, Settle::Save},   {2, 1, Settle::F5},   {2, 2, Settle::F5},
    };
    const Currency price(1500);   // バルブ's 単価
    const QString path = MituPath + QStringLiteral("コード入力.qvk");
    // Setting the slot's FilePath makes 上書き保存 write to this known file, which the Save case reads
    // back.
    MituSlots(slot).FilePath = path;
    showAllEstimateColumns();
    showMaterials(haikan);
    DbGrid *grid = doc->tdbgrdMitu;
    Currency total;
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "timing " << c.timing << ", code entry " << c.codeInput);
        Kankyo.KeisanTiming = c.timing;
        // The Tick cases get a short lag so the wait ends. The others get a long lag so the timer
        // cannot settle the totals before the Save or F5 step.
        Kankyo.KeisanLag = c.settle == Settle::Tick ? 3 : 600;
        Kankyo.CodeInput = c.codeInput;
        typeInto(doc, row, MituCol::DirectCode, QStringLiteral("B-4"));
        const int32_t position = ++row;
        ASSERT_EQ(rowText(position, "Name"), QStringLiteral("バルブ"));
        EXPECT_EQ(rowNumber(position, "Tanka"), 1500);
        EXPECT_EQ(rowNumber(position, "Kazu"), 1);
        // The row's own amount follows at once, as after a typed 数量.
        EXPECT_EQ(rowNumber(position, "Kingaku"), 1500);
        const bool atOnce = c.timing == 0;
        // `total` holds the sum before this row. Only timing 0 has already added the 1500 from
        // this row.
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], atOnce ? total + price : total);
        EXPECT_EQ(MituSlots(slot).KeisanFlg, c.timing == 1 ? -1 : 0);
        EXPECT_EQ(doc->timMitu->isActive(), c.timing == 1);
        // Rows are never removed, so the expected total grows by 1500 in each case and reaches
        // 12000 after the eighth.
        total = total + price;
        switch (c.settle) {
        case Settle::AtOnce:
            break;
        case Settle::Tick:
            // The wait allows up to 10 s for the idle timer to clear the pending flag.
            ASSERT_TRUE(QTest::qWaitFor([this] { return MituSlots(slot).KeisanFlg == 0; }, 10000));
            break;
        case Settle::Save: {
            window->menuItem(QStringLiteral("mnuFileSave"))->trigger();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            MituFileData saved;
            // The saved header already holds the new total, though the timer had not fired when
            // the save ran.
            ASSERT_EQ(ParseMituFile(file.readAll(), saved), MituFileResult::Read);
            EXPECT_EQ(saved.head.SumGoukei[0], total);
            break;
        }
        case Settle::F5:
            // A 50 ms wait proves timing 2 does not recalculate on its own: the sum still lacks
            // this row's price until F5.
            QTest::qWait(50);
            EXPECT_EQ(MituSlots(slot).SumGoukei[0], total - price);
            QTest::keyClick(grid->splitView(grid->currentSplit()), Qt::Key_F5);
            break;
        }
        // Whichever way the case settled, the flag is clear, the sum matches, and the Mitu panel
        // shows the text MakeGoukeiPanelTexts builds for that total.
        EXPECT_EQ(MituSlots(slot).KeisanFlg, 0);
        EXPECT_EQ(MituSlots(slot).SumGoukei[0], total);
        EXPECT_EQ(window->panelText(QStringLiteral("Mitu")), MakeGoukeiPanelTexts(total, Currency()).mitu);
    }
}

} // namespace
