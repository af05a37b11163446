// The row properties dialog of the material window, on the real window over a small master.
#include "masters/window/frmPropertiBuzai.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "masters/window/clsBuzai.h"
#include "masters/window/frmBuzai.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"

#include "TestSupport.h"
#include "WindowTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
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

// One row to insert into the material master. kubun is the level the row is stored at: 1 for the
// three top folders, 2 for 幹線設備 and 4 for the materials.
struct FixtureRow {
    const char *name;
    int16_t kubun;
    int32_t code;
    int parent;   // index of the parent row in the table below, -1 for the top level
    int16_t kanren;
    int16_t keisan;
    const char *callNo;
    int16_t folderNo;
};

// The 部材 list under 電気設備 › 幹線設備 shows A, B, D, C in this order.
const FixtureRow fixtureRows[] = {
    {"電気設備", 1, 1, -1, 1, 0, "", 0},
    {"CAD雛形", 1, 2, -1, 1, 0, "", 7},
    {"取込科目", 1, 3, -1, 1, 0, "", 3},
    {"幹線設備", 2, 1, 0, 2, 0, "", 0},
    {"部材A", 4, 1, 3, 4, 0, "K1", 0},
    {"部材B", 4, 2, 3, 4, 0, "K2", 0},
    {"部材D", 4, 3, 3, 3, 5, "K2", 0},
    {"部材C", 4, 4, 3, 9, 0, "", 0},
};

// Index of the first checked option, or -1 when none is checked, as happens when the selected rows
// disagree.
template <std::size_t N>
int checkedOption(const std::array<QRadioButton *, N> &options)
{
    for (std::size_t i = 0; i < N; ++i)
        if (options[i]->isChecked())
            return int(i);
    return -1;
}

// Enabled state of each option in order, ready to compare with a vector<bool> literal.
template <std::size_t N>
std::vector<bool> enabledOptions(const std::array<QRadioButton *, N> &options)
{
    std::vector<bool> states;
    for (QRadioButton *option : options)
        states.push_back(option->isEnabled());
    return states;
}

// Each test gets the material window over the fixture master and a record of every message box.
// Each box is answered OK, so a refusal returns to the dialog.
class PropertiesDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeAllWindows();
        ProgramEnding = false;
        messages.clear();
        setMsgBoxHook([this](const MsgBoxCall &call) {
            messages.push_back(call);
            return Vb::OK;
        });
        // The temporary folder is named after the current test, so tests never share a master
        // file.
        StandPath = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        SetKankyoDefault();
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        makeMaster();
        window = frmBuzai::Load();
        ASSERT_NE(window, nullptr);
        window->StartBuzai();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        grid = window->tdbgrdBuzai;
    }
    void TearDown() override
    {
        closeAllWindows();
        ProgramEnding = false;
        setMsgBoxHook({});
    }

    // Inserts fixtureRows in table order. A row's parent key is looked up in keys, so every parent
    // must come before its children, and top-level rows get parent 0.0.
    void makeMaster()
    {
        MakeBuzaiDB(Kankyo.BuzaiPath);
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        for (const FixtureRow &row : fixtureRows) {
            rs.AddNew();
            SetNewBuzai(rs, row.code, row.parent < 0 ? 0.0 : keys.at(size_t(row.parent)), row.kubun);
            rs.setField("Name", QString::fromUtf8(row.name));
            rs.setField("KanrenKbn", row.kanren);
            rs.setField("KeisanKbn", row.keisan);
            rs.setField("CallNo", QString::fromUtf8(row.callNo));
            rs.setField("FolderNo", row.folderNo);
            // keys[i] holds the AutoNo of fixtureRows[i], which stored() uses later to find the
            // row.
            keys.push_back(rs.field("AutoNo").toDouble());
            rs.Update();
        }
        rs.Close();
        BuzaiDB.Close();
    }
    // A field of a fixture row as stored now.
    FieldValue stored(int fixtureIndex, const char *field) const
    {
        // The row is looked up by its AutoNo, so the read does not depend on the row's place in
        // the grid or on the current selection.
        return BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE AutoNo = ?"), {keys.at(size_t(fixtureIndex))})
            .field(field);
    }

    void clickLevel(int level)
    {
        // The level buttons are actions on the tbKamoku toolbar, and the click goes to the widget
        // that shows the action.
        QWidget *button = window->tbKamoku->widgetForAction(window->levelButton(level));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Down to the 部材 under 電気設備 › 幹線設備.
    void goToMaterials()
    {
        // Row 0 at the top level is 電気設備. Level 2 then lists its children, where row 0 is 幹線設備,
        // and level 4 lists its materials A, B, D, C. Visible rows 0 to 3 are therefore fixture
        // rows 4, 5, 6 and 7.
        grid->setRow(0);
        clickLevel(2);
        grid->setRow(0);
        clickLevel(4);
    }
    // Selects the visible rows first..last by dragging over the row selectors.
    void dragSelect(int first, int last)
    {
        // The row selectors are the vertical header of the first split. A row's middle is computed
        // in grid units, turned into pixels by TwipsPerPixel, and mapped into the header at x = 5.
        QWidget *selectors = grid->splitView(0)->verticalHeader()->viewport();
        const auto over = [&](int row) {
            const double y = grid->rowTop(row) + grid->rowHeight() / 2;
            return selectors->mapFrom(grid, QPoint(5, int(y / DbGrid::TwipsPerPixel)));
        };
        QTest::mousePress(selectors, Qt::LeftButton, {}, over(first));
        // The move passes over each row between first and last, and processEvents lets the
        // selection settle before the caller counts it.
        for (int row = first; row <= last; ++row)
            QTest::mouseMove(selectors, over(row));
        QTest::mouseRelease(selectors, Qt::LeftButton, {}, over(last));
        QCoreApplication::processEvents();
    }
    // Runs the command from the toolbar; `act` works on the modal dialog once it shows.
    void runPropertiesCommand(const std::function<void(frmPropertiBuzai *)> &act)
    {
        // The toolbar click opens a modal dialog and does not return until it closes. A 10 ms
        // timer therefore polls for the active modal widget and runs act once on it.
        bool acted = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<frmPropertiBuzai *>(QApplication::activeModalWidget());
            if (!dialog || acted)
                return;
            acted = true;
            poll.stop();
            act(dialog);
            // A dialog left open by act would keep the click from returning. The test is failed
            // and the dialog rejected so the run goes on.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->reject();
            }
        });
        poll.start();
        QWidget *button = window->tbBuzai->widgetForAction(window->toolButton(QStringLiteral("Prop")));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // acted is still false only if the dialog never appeared.
        EXPECT_TRUE(acted);
    }
    static void click(QWidget *control)
    {
        QTest::mouseClick(control, Qt::LeftButton);
    }
    // On the option's round mark: the button stretches wider than its caption.
    static void click(QRadioButton *option)
    {
        // x = 7 hits the round mark near the option's left edge.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(7, option->height() / 2));
    }

    frmBuzai *window = nullptr;
    DbGrid *grid = nullptr;
    std::vector<double> keys;
    std::vector<MsgBoxCall> messages;
};

// A and B are selected, and both have calculation kind 0. 部材 with 値引き行 is refused with one
// critical box, the dialog stays open, nothing is written and both rows stay selected.
TEST_F(PropertiesDialog, RefusesAMaterialWithACalculationKindThenWritesTheChoiceToBothRows)
{
    goToMaterials();
    dragSelect(0, 1);
    ASSERT_EQ(grid->selectedCount(), 2);
    runPropertiesCommand([&](frmPropertiBuzai *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ﾌﾟﾛﾊﾟﾃｨｰ"));
        EXPECT_EQ(dialog->mode(), BuzaiProMode::Material);
        EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::NoMarquee);
        click(dialog->optKamoku[4]);   // 部材
        click(dialog->optKeisan[2]);   // 値引き行
        click(dialog->comOk);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].prompt, QStringLiteral("部材は、非計算行以外の設定はできません。"));
        EXPECT_EQ(messages[0].title, QStringLiteral("プロパティー"));
        EXPECT_EQ(messages[0].buttons, Vb::Critical | Vb::OKOnly);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(stored(4, "KeisanKbn").toInt(), 0);
        EXPECT_EQ(grid->selectedCount(), 2);

        // With 全体 and 諸経費行, only the rate box is enabled. Two Down keys move it to the item at
        // index 2, and CompRituNo 2 is stored below.
        click(dialog->optKamoku[0]);   // 全体
        click(dialog->optKeisan[4]);   // 諸経費行
        EXPECT_TRUE(dialog->cboRitu->isEnabled());
        EXPECT_FALSE(dialog->cboKakari->isEnabled());
        dialog->cboRitu->setFocus();
        QTest::keyClick(dialog->cboRitu, Qt::Key_Down);
        QTest::keyClick(dialog->cboRitu, Qt::Key_Down);
        EXPECT_EQ(dialog->cboRitu->currentText(), QStringLiteral("諸経費列にﾁｪｯｸがある行"));
        click(dialog->comOk);
    });
    // Each stored value is the index of the option clicked: 全体 is option 0 and 諸経費行 is option 4.
    // The call field was never touched, so each row keeps its own code.
    for (int row : {4, 5}) {
        EXPECT_EQ(stored(row, "KanrenKbn").toInt(), 0) << row;
        EXPECT_EQ(stored(row, "KeisanKbn").toInt(), 4) << row;
        EXPECT_EQ(stored(row, "CompRituNo").toInt(), 2) << row;
    }
    EXPECT_EQ(stored(4, "CallNo").toString(), QStringLiteral("K1"));
    EXPECT_EQ(stored(5, "CallNo").toString(), QStringLiteral("K2"));
    EXPECT_EQ(stored(6, "KeisanKbn").toInt(), 5);   // not selected
    EXPECT_EQ(messages.size(), 1u);
    // After OK, the selection is empty, the grid's marquee is back to the floating editor and the
    // Prop command is disabled.
    EXPECT_EQ(grid->selectedCount(), 0);
    EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::FloatingEditor);
    EXPECT_FALSE(window->toolButton(QStringLiteral("Prop"))->isEnabled());
}

TEST_F(PropertiesDialog, MaterialModeShowsWhatTheSelectedRowsShare)
{
    goToMaterials();
    // Each case selects visible rows first to last. Rows 0 and 1 (A, B) differ in call code and
    // share kind 4. Rows 1 and 2 (B, D) share K2 but differ in both kinds, so neither option group
    // has a check. Row 3 (C, kind 9) is expected to check option 5 with every option disabled.
    const struct {
        const char *what;
        int first, last;
        QString call;
        int kamoku;
        std::vector<bool> kamokuEnabled;
        int keisan;
        bool ritu, kakari;
    } cases[] = {
        {"different call codes", 0, 1, MixedCallNoText, 4, {true, true, true, true, true, false}, 0, false, false},
        {"calculation kinds 0 and 5", 1, 2, QStringLiteral("K2"), -1, {true, true, true, true, true, true}, -1, true, true},
        {"未入力", 3, 3, QString(), 5, {false, false, false, false, false, false}, 0, false, false},
    };
    for (const auto &c : cases) {
        dragSelect(c.first, c.last);
        ASSERT_EQ(grid->selectedCount(), c.last - c.first + 1) << c.what;
        // The dialog is built straight on the window's current selection and shown without being
        // modal, so the test can inspect it in place.
        frmPropertiBuzai dialog(window);
        dialog.show();
        EXPECT_EQ(dialog.txtCall->text(), c.call) << c.what;
        EXPECT_EQ(checkedOption(dialog.optKamoku), c.kamoku) << c.what;
        EXPECT_EQ(enabledOptions(dialog.optKamoku), c.kamokuEnabled) << c.what;
        EXPECT_EQ(checkedOption(dialog.optKeisan), c.keisan) << c.what;
        EXPECT_EQ(dialog.cboRitu->isEnabled(), c.ritu) << c.what;
        EXPECT_EQ(dialog.cboKakari->isEnabled(), c.kakari) << c.what;
        EXPECT_EQ(enabledOptions(dialog.optTokusyu), std::vector<bool>(3, false)) << c.what;
        EXPECT_TRUE(dialog.optKeisan[6]->isEnabled()) << c.what;
        EXPECT_EQ(dialog.cboRitu->count(), 6);
        EXPECT_EQ(dialog.cboRitu->itemText(0), QStringLiteral("全行"));
        EXPECT_EQ(dialog.cboKakari->count(), 10);
        EXPECT_EQ(dialog.cboKakari->itemText(0), QStringLiteral("労務歩掛列の値"));
        if (c.first == 0)
            grabForReview(&dialog, QStringLiteral("frmPropertiBuzai_material"));
        // OK without a change keeps every row as it was.
        click(dialog.comOk);
        EXPECT_TRUE(messages.empty()) << c.what;
        // OK empties the selection, so the next case's drag starts from nothing selected.
        EXPECT_EQ(grid->selectedCount(), 0) << c.what;
    }
    // Each row still holds its fixture values, so the mixed-code text was not written either.
    EXPECT_EQ(stored(4, "CallNo").toString(), QStringLiteral("K1"));
    EXPECT_EQ(stored(5, "CallNo").toString(), QStringLiteral("K2"));
    EXPECT_EQ(stored(5, "KeisanKbn").toInt(), 0);
    EXPECT_EQ(stored(6, "KeisanKbn").toInt(), 5);
    EXPECT_EQ(stored(6, "KanrenKbn").toInt(), 3);
    EXPECT_EQ(stored(7, "KanrenKbn").toInt(), 9);
}

TEST_F(PropertiesDialog, ANewCallCodeGoesToEveryRowTheMixedTextToNone)
{
    goToMaterials();
    dragSelect(0, 1);
    frmPropertiBuzai dialog(window);
    dialog.show();
    // The new code replaces the mixed-code text, and OK writes it to both selected rows.
    dialog.txtCall->selectAll();
    QTest::keyClicks(dialog.txtCall, QStringLiteral("R7,R8"));
    click(dialog.comOk);
    EXPECT_EQ(stored(4, "CallNo").toString(), QStringLiteral("R7,R8"));
    EXPECT_EQ(stored(5, "CallNo").toString(), QStringLiteral("R7,R8"));
}

TEST_F(PropertiesDialog, FolderModeSetsTheFolderKindOfStandardAndTemplateFolders)
{
    // Without goToMaterials the grid is at the top level, so the dialog opens in folder mode. 電気設備
    // has FolderNo 0 and CAD雛形 has FolderNo 7, and the options differ, so none is checked.
    dragSelect(0, 1);   // 電気設備 (standard) and CAD雛形 (template)
    frmPropertiBuzai dialog(window);
    dialog.show();
    EXPECT_EQ(dialog.mode(), BuzaiProMode::Folder);
    EXPECT_EQ(checkedOption(dialog.optTokusyu), -1);
    EXPECT_EQ(enabledOptions(dialog.optTokusyu), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(enabledOptions(dialog.optKamoku), std::vector<bool>(6, false));
    EXPECT_EQ(enabledOptions(dialog.optKeisan), std::vector<bool>(7, false));
    EXPECT_FALSE(dialog.cboRitu->isEnabled() || dialog.cboKakari->isEnabled() || dialog.txtCall->isEnabled());
    grabForReview(&dialog, QStringLiteral("frmPropertiBuzai_folder"));
    // The first kind writes FolderNo 0 to both folders and leaves their material fields alone.
    click(dialog.optTokusyu[0]);
    click(dialog.comOk);
    EXPECT_EQ(stored(0, "FolderNo").toInt(), 0);
    EXPECT_EQ(stored(1, "FolderNo").toInt(), 0);
    EXPECT_EQ(stored(1, "KanrenKbn").toInt(), 1);   // material properties untouched
    EXPECT_EQ(grid->selectedCount(), 0);
}

TEST_F(PropertiesDialog, AnImportMadeFolderShowsItsKindAndNothingCanBeChanged)
{
    // 取込科目 has FolderNo 3. Its kind shows checked with every option disabled, and OK writes no
    // change.
    dragSelect(2, 2);   // 取込科目
    ASSERT_EQ(grid->selectedCount(), 1);
    frmPropertiBuzai dialog(window);
    dialog.show();
    EXPECT_EQ(checkedOption(dialog.optTokusyu), 2);
    EXPECT_EQ(dialog.optTokusyu[2]->text(), QStringLiteral("その他の特殊な科目（変更不可）"));
    EXPECT_EQ(enabledOptions(dialog.optTokusyu), std::vector<bool>(3, false));
    EXPECT_EQ(enabledOptions(dialog.optCompAdd), std::vector<bool>(2, false));
    click(dialog.comOk);
    EXPECT_EQ(stored(2, "FolderNo").toInt(), 3);
    EXPECT_EQ(grid->selectedCount(), 0);
}

TEST_F(PropertiesDialog, CancelWritesNothingAndEmptiesTheSelection)
{
    goToMaterials();
    dragSelect(0, 1);
    frmPropertiBuzai dialog(window);
    dialog.show();
    // The option clicked before 'comNo' is not stored, and the selection is emptied anyway.
    click(dialog.optKeisan[6]);
    click(dialog.comNo);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stored(4, "KeisanKbn").toInt(), 0);
    EXPECT_EQ(grid->selectedCount(), 0);
}

} // namespace
