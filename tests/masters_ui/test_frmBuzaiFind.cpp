// The material search: the dialog "部材マスタ検索" on its own, and the search road of the
// material window (部材マスタ検索 → a grey list of materials of every folder → 部材マスタ検索解除).
#include "masters/window/frmBuzaiFind.h"

#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "masters/BuzaiFindQuery.h"
#include "masters/window/clsBuzai.h"
#include "masters/window/frmBuzai.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"

#include "TestSupport.h"
#include "WindowTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Column ids stored as each drop-down item's data, which `findData` looks up; the dialog's first
// list item carries `NameColumn`, as the first-opening test checks.
constexpr int16_t NameColumn = 2;
constexpr int16_t GenkaColumn = 6;

// One material-master row to insert. `kubun` gives its level (1 for the top level, 2 for a 中科目, 4
// for a material) and `code` is its number within its parent.
struct FixtureRow {
    const char *name;
    int16_t kubun;
    int32_t code;
    int parent;   // index of the parent row in the table below, -1 for the top level
};

// Materials holding "ケーブル" under a 中科目 of one 大科目 and directly under another; a
// 中科目 of that name, which is no material.
const FixtureRow fixtureRows[] = {
    {"電気設備", 1, 1, -1},
    {"機械設備", 1, 2, -1},
    {"建築", 1, 3, -1},
    {"ケーブル", 2, 1, 0},
    {"ＣＶケーブル 14sq-3C", 4, 2, 3},
    {"電線管", 4, 3, 3},
    {"ＶＶＦケーブル 2.0-3C", 4, 1, 3},
    {"耐火ケーブル", 4, 1, 1},
    {"配管", 4, 2, 1},
};

class BuzaiFind : public ::testing::Test {
protected:
    // The Find* globals carry the dialog's choices from one opening to the next, so they are reset
    // here; otherwise one test's remembered column, text or AND/OR would decide the next test's
    // first opening.
    void SetUp() override
    {
        closeAllWindows();
        ProgramEnding = false;
        FormParam.clear();
        FindTaisyo = {};
        FindText = {};
        FindJouken = {};
        FindOrFlg = 0;
        MituBuzaiFindStart = nullptr;
        // Any message box a test does not expect fails the test and is answered with Abort instead
        // of waiting for a click.
        setMsgBoxHook([](const MsgBoxCall &call) {
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::Abort;
        });
        // Each test gets a directory named after itself, so every test builds and searches its own
        // fresh database file.
        StandPath = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        SetJisyaDefault();
        SetKankyoDefault();
        // Set before the window opens; the first test relies on the search menu item being shown.
        Kankyo.BuzaiFind = true;
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        makeMaster();
        // Without these openers neither `ShowFrmBuzai` nor the search menu item could open its
        // window.
        InstallFrmBuzaiOpeners();
        InstallFrmBuzaiFindOpeners();
    }
    // The hook and `MituBuzaiFindStart` may capture test locals, so they are cleared before those
    // locals go out of scope.
    void TearDown() override
    {
        closeAllWindows();
        ProgramEnding = false;
        MituBuzaiFindStart = nullptr;
        setMsgBoxHook({});
    }

    // Parents come before their children in `fixtureRows`, so `keys.at(parent)` always finds the
    // AutoNo of a row already added; a top-level row gets parent key 0. For example, row 4
    // (ＣＶケーブル) takes the AutoNo read from row 3 (ケーブル).
    static void makeMaster()
    {
        MakeBuzaiDB(Kankyo.BuzaiPath);
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        std::vector<double> keys;
        for (const FixtureRow &row : fixtureRows) {
            rs.AddNew();
            SetNewBuzai(rs, row.code, row.parent < 0 ? 0.0 : keys.at(size_t(row.parent)), row.kubun);
            rs.setField("Name", QString::fromUtf8(row.name));
            // AutoNo is read after `SetNewBuzai` and before `Update`, while the new record is
            // still current.
            keys.push_back(rs.field("AutoNo").toDouble());
            rs.Update();
        }
        rs.Close();
        // The database is closed here so the window opens the file again through
        // `Kankyo.BuzaiPath`.
        BuzaiDB.Close();
    }

    // Uses EXPECT rather than ASSERT because ASSERT cannot return from a function that returns a
    // value; callers ASSERT the pointer themselves.
    static frmBuzai *openWindow()
    {
        ShowFrmBuzai(Kankyo.BuzaiPath);
        frmBuzai *window = frmBuzai::Loaded();
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Reads the grid's data model rather than its view, so every row of the result is listed, in
    // model order, even rows scrolled out of sight.
    static QStringList shownNames(DbGrid *grid)
    {
        QStringList names;
        const GridDataModel *source = grid->dataSource();
        for (int row = 0; row < source->rowCount(); ++row)
            names << source->value(row, source->fieldIndex(u"Name")).toString();
        return names;
    }

    // Runs the menu item while `answer` fills in the dialog it opens (as a user does, with
    // clicks and keys) and closes it.
    static void withDialog(QAction *item, const std::function<void(frmBuzaiFind *)> &answer)
    {
        // The menu item opens the dialog modally and `trigger` only returns once it closes.
        // `answer` therefore runs from a zero-time timer inside the dialog's own event loop, and
        // `answered` proves that it ran.
        bool answered = false;
        QTimer::singleShot(0, [&] {
            frmBuzaiFind *dialog = frmBuzaiFind::Loaded();
            ASSERT_NE(dialog, nullptr);
            answered = true;
            answer(dialog);
            // Rejecting a dialog that `answer` left open lets `trigger` return.
            if (dialog->isVisible())
                dialog->reject();
        });
        item->trigger();
        EXPECT_TRUE(answered);
        EXPECT_EQ(frmBuzaiFind::Loaded(), nullptr);
    }

    // Chooses the column by its caption in the drop-down list, types the text and clicks the
    // comparison, each with the mouse or the keyboard.
    static void fillCondition(frmBuzaiFind *dialog, int i, int16_t column, const QString &text, int jouken)
    {
        // The option for condition i and comparison j is `optJouken[4 * i + j]`; for example,
        // condition 2 with 同等 is index 5.
        QComboBox *list = dialog->cboTaisyo[std::size_t(i)];
        const int index = list->findData(int(column));
        ASSERT_GE(index, 0);
        list->setFocus();
        // Home and then Down steps reach the item by keyboard, so the dialog sees a user's change
        // rather than a programmatic `setCurrentIndex`.
        QTest::keyClick(list, Qt::Key_Home);
        for (int k = 0; k < index; ++k)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex(), index);
        QLineEdit *box = dialog->txtfind[std::size_t(i)];
        box->setFocus();
        // Clearing the box first makes the committed text replace what a previous opening left
        // there instead of being added to it.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        // Japanese text arrives through the input method, committed whole.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QCoreApplication::sendEvent(box, &typed);
        ASSERT_EQ(box->text(), text);
        clickOption(dialog->optJouken[std::size_t(4 * i + jouken)]);
    }

    static void clickOption(QRadioButton *option)
    {
        // Clicks near the left edge at half height, where the radio mark of a default-layout
        // QRadioButton sits.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
        ASSERT_TRUE(option->isChecked());
    }

    static void clickLevel(frmBuzai *window, int level)
    {
        // `levelButton` yields a toolbar action, so the tool button that shows it is looked up in
        // order to click it.
        QWidget *button = window->tbKamoku->widgetForAction(window->levelButton(level));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(BuzaiFind, ASearchListsTheMatchingMaterialsOfEveryFolderOnAGreyGridUntilItEnds)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->mnuEditBuzaiFind->isVisible());
    ASSERT_FALSE(window->mnuEditBuzaiFindNothing->isEnabled());
    DbGrid *grid = window->tdbgrdBuzai;
    const uint32_t normalBack = grid->backColor();
    // Row 1 is the place the search must keep: after the search ends, level 4 lists what lies
    // directly under 機械設備.
    grid->setRow(1);   // 機械設備
    const QStringList topLevel = shownNames(grid);

    withDialog(window->mnuEditBuzaiFind, [](frmBuzaiFind *dialog) {
        EXPECT_EQ(FormParam, QStringLiteral("部材"));
        fillCondition(dialog, 0, NameColumn, QStringLiteral("ケーブル"), 0);
        grabForReview(dialog, "frmBuzaiFind");
        QTest::mouseClick(dialog->comOk, Qt::LeftButton);
    });

    EXPECT_EQ(grid->backColor(), FindBackColor);
    // The 中科目 ケーブル matches the name but is not a material, so it is left out. 電線管 and 配管 fail the
    // name test. Materials come from both 大科目.
    EXPECT_EQ(shownNames(grid), (QStringList{"ＶＶＦケーブル 2.0-3C", "耐火ケーブル", "ＣＶケーブル 14sq-3C"}));
    EXPECT_EQ(window->engine()->NowKubun(), BuzaiKubun::Buzai);
    EXPECT_EQ(grid->splitCount(), 2);   // the columns of the material level
    EXPECT_FALSE(window->tbKamoku->isEnabled());
    for (int level = 1; level <= 4; ++level)
        EXPECT_FALSE(window->levelButton(level)->isEnabled()) << level;
    EXPECT_TRUE(window->mnuEditBuzaiFindNothing->isEnabled());
    EXPECT_FALSE(window->mnuEditBuzaiFind->isEnabled());
    EXPECT_EQ(FormParam, QStringLiteral("部材"));
    EXPECT_EQ(FindText[0], QStringLiteral("ケーブル"));
    grabForReview(window, "frmBuzaiSearchResult");

    // No new-row line: going down past the last row adds nothing.
    EXPECT_FALSE(grid->allowAddNew());
    // Row 2 is the last of the three results, so Down would reach the new-row line if it existed.
    grid->setRow(2);
    QWidget *view = grid->splitView(grid->currentSplit());
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->addNewMode(), 0);
    // An unchanged count of 9 rows confirms that the key press stored nothing.
    EXPECT_EQ(BuzaiDB.Scalar("SELECT COUNT(*) FROM Buzai").toInt(), int(std::size(fixtureRows)));

    // Ending the search restores colour, add-new, the top level and the selected row 1 all at
    // once.
    window->mnuEditBuzaiFindNothing->trigger();
    EXPECT_EQ(grid->backColor(), normalBack);
    EXPECT_TRUE(grid->allowAddNew());
    EXPECT_EQ(shownNames(grid), topLevel);
    EXPECT_EQ(window->engine()->NowKubun(), BuzaiKubun::Dai);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_TRUE(window->tbKamoku->isEnabled());
    EXPECT_TRUE(window->levelButton(1)->isEnabled());
    EXPECT_FALSE(window->mnuEditBuzaiFindNothing->isEnabled());
    EXPECT_TRUE(window->mnuEditBuzaiFind->isEnabled());
    // The levels lead down again from the kept place.
    clickLevel(window, 4);
    EXPECT_EQ(shownNames(grid), (QStringList{"耐火ケーブル", "配管"}));
}

TEST_F(BuzaiFind, AnEmptyResultStaysGreyUntilTheSearchEnds)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    DbGrid *grid = window->tdbgrdBuzai;
    withDialog(window->mnuEditBuzaiFind, [](frmBuzaiFind *dialog) {
        // Condition 1 compares the 原価 column for equality (comparison 1, 同等) with "99"; the test
        // expects no fixture material to match.
        fillCondition(dialog, 0, GenkaColumn, QStringLiteral("99"), 1);
        QTest::mouseClick(dialog->comOk, Qt::LeftButton);
    });
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(grid->backColor(), FindBackColor);
    EXPECT_FALSE(window->tbKamoku->isEnabled());
    window->mnuEditBuzaiFindNothing->trigger();
    // The three 大科目 come back after the empty search ends.
    EXPECT_EQ(shownNames(grid).size(), 3);
    EXPECT_TRUE(window->tbKamoku->isEnabled());
}

TEST_F(BuzaiFind, CancelSearchesAndRemembersNothing)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    const QStringList topLevel = shownNames(window->tdbgrdBuzai);
    withDialog(window->mnuEditBuzaiFind, [](frmBuzaiFind *dialog) {
        fillCondition(dialog, 0, NameColumn, QStringLiteral("ケーブル"), 0);
        // After cancel, the text typed for condition 1 is not stored in `FindText`, and
        // `FormParam` keeps the value the window set.
        QTest::mouseClick(dialog->comNo, Qt::LeftButton);
    });
    EXPECT_EQ(shownNames(window->tdbgrdBuzai), topLevel);
    EXPECT_TRUE(window->tbKamoku->isEnabled());
    EXPECT_TRUE(window->mnuEditBuzaiFind->isEnabled());
    EXPECT_EQ(FindText[0], QString());
    EXPECT_EQ(FormParam, QStringLiteral("部材"));
}

// The dialog alone, opened and closed as the opener does, over no window.
TEST_F(BuzaiFind, TheDialogOpensAsItWasLastClosedWithOk)
{
    // Each step is one OK: the AND/OR choice, the comparison clicked for condition 1, and the text
    // typed for condition 2 (the 原価 column, 同等).
    struct Step {
        bool orJoin;
        int jouken0;
        const char *text1;
    } const steps[] = {{true, 2, "x"}, {false, 3, ""}};
    {
        // Built and destroyed in its own block before any OK has stored a choice.
        frmBuzaiFind first;
        // The first opening: the first column, empty texts, 含む twice, AND.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(first.cboTaisyo[std::size_t(i)]->currentIndex(), 0);
            EXPECT_EQ(first.cboTaisyo[std::size_t(i)]->currentData().toInt(), NameColumn);
            EXPECT_TRUE(first.txtfind[std::size_t(i)]->text().isEmpty());
            EXPECT_TRUE(first.optJouken[std::size_t(4 * i)]->isChecked());
        }
        EXPECT_TRUE(first.optAnd->isChecked());
    }
    bool previousOr = false;
    for (const Step &step : steps) {
        // OK sets `FormParam` to "OK", so each opening sets it back the way the material window
        // would.
        FormParam = QStringLiteral("部材");
        frmBuzaiFind dialog;
        dialog.show();
        // Each opening shows the AND/OR of the previous OK: AND on the first step, then the OR
        // stored by the first step's OK.
        EXPECT_EQ(dialog.optOr->isChecked(), previousOr);
        previousOr = step.orJoin;
        clickOption(step.orJoin ? dialog.optOr : dialog.optAnd);
        clickOption(dialog.optJouken[std::size_t(step.jouken0)]);
        fillCondition(&dialog, 1, GenkaColumn, QString::fromUtf8(step.text1), 1);
        // Each group of options keeps one choice of its own.
        EXPECT_NE(dialog.optOr->isChecked(), dialog.optAnd->isChecked());
        EXPECT_EQ(dialog.optOr->isChecked(), step.orJoin);
        EXPECT_TRUE(dialog.optJouken[std::size_t(step.jouken0)]->isChecked());
        QTest::mouseClick(dialog.comOk, Qt::LeftButton);
        EXPECT_EQ(FormParam, QStringLiteral("OK"));
        EXPECT_FALSE(dialog.isVisible());
    }
    // The last OK chose AND and comparison 3 for condition 1, and comparison 1 (index 4 + 1 = 5)
    // with 原価 for condition 2.
    frmBuzaiFind third;
    EXPECT_TRUE(third.optAnd->isChecked());
    EXPECT_TRUE(third.optJouken[3]->isChecked());
    EXPECT_TRUE(third.optJouken[5]->isChecked());
    EXPECT_EQ(third.cboTaisyo[1]->currentData().toInt(), GenkaColumn);
    EXPECT_EQ(FindJouken, (std::array<int16_t, 2>{3, 1}));
    EXPECT_EQ(FindOrFlg, 0);
}

TEST_F(BuzaiFind, AColumnListShorterThanTheRememberedPlaceOpensOnItsFirstColumn)
{
    // The stored values are list positions, not column ids: 20 is valid while every column is
    // shown.
    FindTaisyo = {20, 3};
    {
        frmBuzaiFind dialog;
        EXPECT_EQ(dialog.cboTaisyo[0]->currentIndex(), 20);
        EXPECT_EQ(dialog.cboTaisyo[1]->currentIndex(), 3);
    }
    // Hide all but the first ten material-grid columns.
    for (int16_t &order : Kankyo.BuzaiColOrder)
        if (order > 10)
            order = int16_t(-order);
    frmBuzaiFind dialog;
    // Position 20 no longer exists in the shorter list, so condition 1 falls back to position 0;
    // position 3 still exists and is kept.
    EXPECT_LT(dialog.cboTaisyo[0]->count(), 20);
    EXPECT_EQ(dialog.cboTaisyo[0]->currentIndex(), 0);
    EXPECT_EQ(dialog.cboTaisyo[1]->currentIndex(), 3);
}

// OK runs the search of the window that opened the dialog: the estimate window's through its
// hook (none installed: nothing is searched), any other the material window's.
TEST_F(BuzaiFind, OkSearchesInTheWindowThatOpenedTheDialog)
{
    frmBuzai *window = openWindow();
    ASSERT_NE(window, nullptr);
    int estimateSearches = 0;
    // Each case sets who opened the dialog and whether the estimate hook exists, then states which
    // search OK is expected to run.
    const struct {
        const char *formParam;
        bool hook;
        int estimateSearches;
        bool materialWindowSearched;
    } cases[] = {
        {"見積", false, 0, false},
        {"見積", true, 1, false},
        {"部材", true, 0, true},
    };
    for (const auto &c : cases) {
        // The explicit `std::function` gives the conditional's two branches a common type, since a
        // lambda and `nullptr` have none.
        MituBuzaiFindStart = c.hook ? std::function<void()>([&] { ++estimateSearches; }) : nullptr;
        // The counter is cleared per case so each case counts only its own OK.
        estimateSearches = 0;
        FormParam = QString::fromUtf8(c.formParam);
        {
            frmBuzaiFind dialog;
            dialog.show();
            QTest::mouseClick(dialog.comOk, Qt::LeftButton);
        }
        EXPECT_EQ(FormParam, QStringLiteral("OK")) << c.formParam;
        EXPECT_EQ(estimateSearches, c.estimateSearches) << c.formParam;
        EXPECT_EQ(window->engine()->searchMode(), c.materialWindowSearched) << c.formParam;
    }
    // Ends the search mode the third case left on the material window.
    window->engine()->FindNothing();
    EXPECT_FALSE(window->engine()->searchMode());
}

TEST_F(BuzaiFind, ControlsAndTexts)
{
    frmBuzaiFind dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("部材マスタ検索"));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(dialog.fraTaisyou[0]->title(), QStringLiteral("検索条件1"));
    EXPECT_EQ(dialog.fraTaisyou[1]->title(), QStringLiteral("検索条件2"));
    const QStringList jouken = {QStringLiteral("検索文字列を含む"), QStringLiteral("検索文字列と同等"),
                                QStringLiteral("検索文字より大きい"), QStringLiteral("検索文字より小さい")};
    // The eight options are four per condition frame: `k / 4` picks the frame and `k % 4` the
    // caption.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(dialog.optJouken[std::size_t(k)]->text(), jouken[k % 4]);
        EXPECT_EQ(dialog.optJouken[std::size_t(k)]->parentWidget(), dialog.fraTaisyou[std::size_t(k / 4)]);
    }
    EXPECT_EQ(dialog.optOr->text(), QStringLiteral("検索条件１、２のいずれかを満たす部材の検索"));
    EXPECT_EQ(dialog.optAnd->text(), QStringLiteral("検索条件１、２を同時に満たす部材の検索"));
    EXPECT_EQ(dialog.comOk->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dialog.comOk->isDefault());
    EXPECT_EQ(dialog.comNo->text(), QStringLiteral("キャンセル"));
    // Every caption shows whole.
    for (QWidget *w : dialog.findChildren<QRadioButton *>())
        EXPECT_LE(w->sizeHint().width(), w->width()) << static_cast<QRadioButton *>(w)->text().toStdString();
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
    // Esc cancels.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
