// The engine as the estimate window's material pane: registering selected estimate rows as
// rows of the list shown, and showing a found row's list with its whole path.
#include "masters/window/clsBuzai.h"

#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "estimate/documents/mdlMitu.h"
#include "masters/window/BuzaiPaneHooks.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/RecordsetModel.h"

#include "BuzaiTestHost.h"
#include "FileFaults.h"
#include "TestSupport.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <QFileInfo>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using MituValues = std::vector<std::pair<int, FieldValue>>;

// Turns a double into the Currency type that the estimate and master money fields hold.
Currency cur(double v)
{
    return Currency::fromDouble(v);
}

// The master: 大科目 建築, 電気, 機械; under 電気 the 中科目 幹線 and 動力; under 動力 the
// 小科目 配管 with the materials M1-M4. An estimate of 100 blank rows, shown in a grid bound to
// its detail sheet as the estimate window's document grid is.
class PaneTest : public ::testing::Test {
protected:
    // Besides the master, each test gets its own work folder (WinTempPath) and one new estimate
    // slot. 電気, 動力 and 配管 keep their AutoNos for use as parent keys.
    void SetUp() override
    {
        setMsgBoxHook([](const MsgBoxCall &call) {
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::Abort;
        });
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        StandPath = testTempDir(name);
        WinTempPath = testTempDir(name + QStringLiteral("-work"));
        SetJisyaDefault();
        SetKankyoDefault();
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        MakeBuzaiDB(Kankyo.BuzaiPath);
        addBuzaiRow(1, 0, BuzaiKubun::Dai, QStringLiteral("建築"));
        denki = addBuzaiRow(2, 0, BuzaiKubun::Dai, QStringLiteral("電気"));
        addBuzaiRow(3, 0, BuzaiKubun::Dai, QStringLiteral("機械"));
        addBuzaiRow(1, denki, BuzaiKubun::Tyuu, QStringLiteral("幹線"));
        douryoku = addBuzaiRow(2, denki, BuzaiKubun::Tyuu, QStringLiteral("動力"));
        haikan = addBuzaiRow(1, douryoku, BuzaiKubun::Syou, QStringLiteral("配管"));
        for (int code = 1; code <= 4; ++code)
            addBuzaiRow(code, haikan, BuzaiKubun::Buzai, QStringLiteral("M%1").arg(code));
        BuzaiDB.Close();

        InitMituSlots();
        slot = NewMitu();
        ASSERT_GT(slot, 0);
        // The engine finds the estimate's document grid through this hook. It returns null until
        // `selectEstimateRows` builds the grid, and a test clears it to act as if no estimate
        // window were open.
        BuzaiPaneHooks::ActiveMituGrid = [this] { return mituGrid.get(); };
    }
    // The hook is cleared first. Then the engine, its grid and the estimate grid are dropped, the
    // estimate grid before the model it shows, and the slot is freed only if one was taken.
    void TearDown() override
    {
        BuzaiPaneHooks::ActiveMituGrid = {};
        engine.reset();
        grid.reset();
        mituGrid.reset();
        mituModel.reset();
        if (slot > 0)
            FreeMituSlot(slot, true);
        BuzaiDB.Close();
        setMsgBoxHook({});
    }

    // -1 binds the engine as the pane, as in the window tests' `bind`.
    void bindPane()
    {
        host = std::make_unique<BuzaiTestHost>(BuzaiHostKind::Pane);
        grid = std::make_unique<DbGrid>();
        grid->resize(700, 300);
        grid->show();
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        engine = std::make_unique<clsBuzai>();
        engine->SettdbBuzai(grid.get(), host.get(), -1);
        engine->SetCol();
        ASSERT_TRUE(engine->masterOpen());
    }

    // Down the tree by hand, choosing the rows at these places of each level.
    void goDown(const std::vector<std::pair<int, int16_t>> &steps)
    {
        // Each place indexes the current list in its shown order. The row there is made current,
        // then the next level is opened.
        for (const auto &[place, level] : steps) {
            grid->setBookmark(grid->dataSource()->bookmark(place));
            engine->OpenNextRecordSet(level);
        }
    }
    // Place 1 of the top list is 電気, place 1 of its 中科目 is 動力, and place 0 of those 小科目 is 配管;
    // then its materials.
    void showMaterials() { goDown({{1, 2}, {1, 3}, {0, 4}}); }   // 電気 > 動力 > 配管

    // Sets fields of the estimate row at a position of the detail sheet.
    void editEstimateRow(int32_t position, const MituValues &values)
    {
        // Opens the detail sheet, finds the row whose Cnt0 equals the 1-based position, and sets
        // the given fields by index.
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        rs.FindFirst([position](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == position; });
        ASSERT_FALSE(rs.NoMatch());
        rs.Edit();
        for (const auto &[field, value] : values)
            rs.setField(field, value);
        rs.Update();
    }
    // The estimate's document grid over the detail sheet, one column a field, with the rows at
    // these positions selected in this order.
    void selectEstimateRows(const std::vector<int32_t> &positions)
    {
        // The model and grid are built once, over the slot's first recordset, with one column per
        // field of the estimate.
        if (!mituGrid) {
            mituModel = std::make_unique<RecordsetModel>();
            mituModel->setRecordset(MituSlots(slot).MituRs[0]);
            mituGrid = std::make_unique<DbGrid>();
            mituGrid->setDataSource(mituModel.get());
            for (const QString &field : MituFieldNames())
                mituGrid->addColumn().setDataField(field);
        }
        // Synced on every call so rows edited since then are seen.
        mituModel->sync();
        for (int32_t position : positions)
            mituGrid->addSelected(mituModel->bookmark(position - 1));
    }

    // A heading, two materials and a 小・合計 row at positions 1-4.
    void fillEstimate()
    {
        // Row 1 is a Kubun 1 heading. Row 2 is a full material whose name carries three leading
        // blanks and whose DirectCode has a trailing blank. Its estimate rate is 99 and its second
        // rate-class mark is −1. Row 3 is a material with only cost and price. Row 4 is a
        // KeisanKbn 1 小計 row.
        editEstimateRow(1, {{MituFld::Kubun, int16_t(1)}, {MituFld::Name, QStringLiteral("電気設備工事")}});
        editEstimateRow(2, {{MituFld::Kubun, int16_t(4)}, {MituFld::DirectCode, QStringLiteral("A-1 ")},
                            {MituFld::Name, QStringLiteral("   VVFケーブル")}, {MituFld::Kikaku, QStringLiteral("2.0-3C")},
                            {MituFld::Tani, QStringLiteral("m")}, {MituFld::Kazu, cur(50)}, {MituFld::Genka, cur(800)},
                            {MituFld::Tanka, cur(1000)}, {MituFld::Ritu, cur(99)}, {MituFld::Kingaku, cur(50000)},
                            {MituFld::Bikou, QStringLiteral("屋内")}, {MituFld::Memo, QStringLiteral("メモ")},
                            {MituFld::RituKubun0 + 1, int16_t(-1)}, {MituFld::Kakari0, cur(0.5)},
                            {MituFld::Kakari0 + 9, cur(1.25)}});
        editEstimateRow(3, {{MituFld::Kubun, int16_t(4)}, {MituFld::Name, QStringLiteral("   PF管")},
                            {MituFld::Genka, cur(300)}, {MituFld::Tanka, cur(1000)}});
        editEstimateRow(4, {{MituFld::Kubun, int16_t(4)}, {MituFld::KeisanKbn, int16_t(1)},
                            {MituFld::Name, QStringLiteral("小計")}, {MituFld::Tanka, cur(1000)}});
    }

    // The rows of a list of the master in Code order.
    static std::vector<Recordset> listRows(double parent, int16_t kind)
    {
        // Each row is opened again by AutoNo, so every element is its own recordset on one row,
        // independent of the outer one that moves on.
        std::vector<Recordset> rows;
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE OyaNo = ? AND Kubun = ? ORDER BY Code"),
                                             {parent, kind});
        for (; !rs.Eof(); rs.MoveNext()) {
            Recordset one = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE AutoNo = ?"),
                                                  {rs.field("AutoNo")});
            rows.push_back(one);
        }
        return rows;
    }
    QStringList listedNames() const
    {
        QStringList names;
        const GridDataModel *source = grid->dataSource();
        for (int row = 0; row < source->rowCount(); ++row)
            names << source->value(row, source->fieldIndex(u"Name")).toString();
        return names;
    }
    QString currentName() const { return grid->columnValue(u"Name").toString(); }

    double denki = 0;
    double douryoku = 0;
    double haikan = 0;
    int16_t slot = 0;
    std::unique_ptr<BuzaiTestHost> host;
    std::unique_ptr<DbGrid> grid;
    std::unique_ptr<clsBuzai> engine;
    std::unique_ptr<RecordsetModel> mituModel;
    std::unique_ptr<DbGrid> mituGrid;
};

// ---- Registering estimate rows ----------------------------------------------------------------

TEST_F(PaneTest, SelectedMaterialsGoToTheEndOfTheMaterialListWithTheirValues)
{
    bindPane();
    showMaterials();
    fillEstimate();
    selectEstimateRows({1, 2, 3, 4});
    engine->EditBuzai();

    EXPECT_EQ(mituGrid->selectedCount(), 0);
    EXPECT_EQ(listedNames(), (QStringList{"M1", "M2", "M3", "M4", "VVFケーブル", "PF管"}));
    EXPECT_EQ(engine->RecCount(), 6);
    const std::vector<Recordset> rows = listRows(haikan, BuzaiKubun::Buzai);
    ASSERT_EQ(rows.size(), 6u);
    // VVF gets the next Code, 5. DirectCode and the name are trimmed, and the memo is not copied.
    // The rate is worked out again instead of taking the estimate's 99: (1000 − 800) / 800 = 25 %,
    // margin 200, margin rate 200 / 1000 = 20 %. The second rate-class mark and the Kakari values
    // are copied.
    const Recordset &vvf = rows[4];
    EXPECT_EQ(vvf.field("Code").toInt(), 5);
    EXPECT_EQ(vvf.field("Kubun").toInt(), 4);
    EXPECT_EQ(vvf.field("KanrenKbn").toInt(), 4);
    EXPECT_EQ(vvf.field("OyaNo").toDouble(), haikan);
    EXPECT_EQ(vvf.field("DirectCode").toString(), QStringLiteral("A-1"));
    EXPECT_EQ(vvf.field("Name").toString(), QStringLiteral("VVFケーブル"));
    EXPECT_EQ(vvf.field("Kikaku").toString(), QStringLiteral("2.0-3C"));
    EXPECT_EQ(vvf.field("Tani").toString(), QStringLiteral("m"));
    EXPECT_EQ(vvf.field("Bikou").toString(), QStringLiteral("屋内"));
    EXPECT_EQ(vvf.field("Memo").toString(), QString());
    EXPECT_EQ(vvf.field("Genka").toCurrency(), cur(800));
    EXPECT_EQ(vvf.field("Tanka0").toCurrency(), cur(1000));
    EXPECT_EQ(vvf.field("Ritu0").toCurrency(), cur(25));
    EXPECT_EQ(vvf.field("Arari0").toCurrency(), cur(200));
    EXPECT_EQ(vvf.field("ArariRitu0").toCurrency(), cur(20));
    EXPECT_EQ(vvf.field("Kijun").toInt(), 0);
    EXPECT_EQ(vvf.field("RituKubun0").toInt(), 0);
    EXPECT_EQ(vvf.field("RituKubun1").toInt(), -1);
    EXPECT_EQ(vvf.field("Kakari0").toCurrency(), cur(0.5));
    EXPECT_EQ(vvf.field("Kakari9").toCurrency(), cur(1.25));
    // PF管 with 300 and 1000: rate 700 / 300 = 233.33, margin rate 700 / 1000 = 70, Code 6, a new
    // AutoNo.
    const Recordset &pf = rows[5];
    EXPECT_EQ(pf.field("Code").toInt(), 6);
    EXPECT_EQ(pf.field("Ritu0").toCurrency(), cur(233.33));
    EXPECT_EQ(pf.field("ArariRitu0").toCurrency(), cur(70));
    EXPECT_NE(pf.field("AutoNo").toDouble(), vvf.field("AutoNo").toDouble());
}

// One material row registered under each setting: what the new row holds.
TEST_F(PaneTest, RegisteredMaterialRoundsItsRatesAndTrimsItsName)
{
    struct Case {
        const char *what;
        const char16_t *name;
        double genka;
        double tanka;
        int16_t mode;
        const char16_t *storedName;
        double ritu;
        double arari;
        double arariRitu;
    };
    // 700 / 300 = 233.333…: Cut and HalfUp give 233.33, Up gives 233.34. No cost leaves rate 0 and
    // margin rate 100. No price gives rate −100, margin −300 and margin rate 0. A leading
    // ideographic blank stays while trailing blanks go. Five leading blanks keep two, so three are
    // removed.
    const Case cases[] = {
        {"800/1000", u"   配管", 800, 1000, RoundKind::HalfUp, u"配管", 25, 200, 20},
        {"300/1000 cut", u"配管", 300, 1000, RoundKind::Cut, u"配管", 233.33, 700, 70},
        {"300/1000 half up", u"配管", 300, 1000, RoundKind::HalfUp, u"配管", 233.33, 700, 70},
        {"300/1000 up", u"配管", 300, 1000, RoundKind::Up, u"配管", 233.34, 700, 70},
        {"no cost", u"配管", 0, 1000, RoundKind::HalfUp, u"配管", 0, 1000, 100},
        {"no price", u"配管", 300, 0, RoundKind::HalfUp, u"配管", -100, -300, 0},
        {"ideographic blank", u"　配管  ", 800, 1000, RoundKind::HalfUp, u"　配管", 25, 200, 20},
        {"more blanks than the indent", u"     配管", 800, 1000, RoundKind::HalfUp, u"  配管", 25, 200, 20},
    };
    bindPane();
    showMaterials();
    // Every case reuses estimate row 2. The selection added to is empty because each successful
    // registration clears it, so one row is added per case.
    for (const Case &c : cases) {
        // The rounding mode for rates comes from the company settings and is set anew per case.
        Jisya.HasuuMarume = c.mode;
        editEstimateRow(2, {{MituFld::Kubun, int16_t(4)}, {MituFld::Name, QString::fromUtf16(c.name)},
                            {MituFld::Genka, cur(c.genka)}, {MituFld::Tanka, cur(c.tanka)}});
        selectEstimateRows({2});
        engine->EditBuzai();
        const Recordset added = listRows(haikan, BuzaiKubun::Buzai).back();
        EXPECT_EQ(added.field("Name").toString(), QString::fromUtf16(c.storedName)) << c.what;
        EXPECT_EQ(added.field("Genka").toCurrency(), cur(c.genka)) << c.what;
        EXPECT_EQ(added.field("Tanka0").toCurrency(), cur(c.tanka)) << c.what;
        EXPECT_EQ(added.field("Ritu0").toCurrency(), cur(c.ritu)) << c.what;
        EXPECT_EQ(added.field("Arari0").toCurrency(), cur(c.arari)) << c.what;
        EXPECT_EQ(added.field("ArariRitu0").toCurrency(), cur(c.arariRitu)) << c.what;
    }
    // The four materials of SetUp plus one row per case.
    EXPECT_EQ(engine->RecCount(), 4 + int(std::size(cases)));
}

TEST_F(PaneTest, AtAFolderLevelOnlyHeadingsOfThatLevelBecomeFolders)
{
    bindPane();
    // The list shown is the 中科目 of 電気, so registration happens at a folder level.
    goDown({{1, 2}});   // the 中科目 of 電気
    editEstimateRow(1, {{MituFld::Kubun, int16_t(2)}, {MituFld::Name, QStringLiteral("  照明設備")}});
    editEstimateRow(2, {{MituFld::Kubun, int16_t(4)}, {MituFld::Name, QStringLiteral("LED照明")}});
    editEstimateRow(3, {{MituFld::Kubun, int16_t(1)}, {MituFld::Name, QStringLiteral("電気設備工事")}});
    selectEstimateRows({1, 2, 3});
    // Only the Kubun 2 heading becomes a folder. The material and the Kubun 1 heading are skipped,
    // yet the whole selection is cleared.
    engine->EditBuzai();

    // Of the two leading blanks, only one is removed at this level, so the stored name keeps one.
    EXPECT_EQ(listedNames(), (QStringList{"幹線", "動力", " 照明設備"}));   // 中科目 indent 1
    const Recordset folder = listRows(denki, BuzaiKubun::Tyuu).back();
    EXPECT_EQ(folder.field("Code").toInt(), 3);
    EXPECT_EQ(folder.field("Kubun").toInt(), 2);
    EXPECT_EQ(folder.field("KanrenKbn").toInt(), 2);
    EXPECT_EQ(mituGrid->selectedCount(), 0);
}

TEST_F(PaneTest, AfterSwitchingThePriceSetThePricesGoToThatSetOnly)
{
    bindPane();
    showMaterials();
    fillEstimate();
    // Only the setting is changed, with no `SetTanka` call; registration still writes to set 3.
    Kankyo.TankaSet[0] = QStringLiteral("3");
    selectEstimateRows({2});
    engine->EditBuzai();
    const Recordset added = listRows(haikan, BuzaiKubun::Buzai).back();
    EXPECT_EQ(added.field("Tanka3").toCurrency(), cur(1000));
    EXPECT_EQ(added.field("Ritu3").toCurrency(), cur(25));
    EXPECT_EQ(added.field("Arari3").toCurrency(), cur(200));
    EXPECT_EQ(added.field("ArariRitu3").toCurrency(), cur(20));
    for (const char *field : {"Tanka0", "Ritu0", "Arari0", "ArariRitu0"})
        EXPECT_EQ(added.field(field).toCurrency(), Currency()) << field;
}

TEST_F(PaneTest, TheSameRowRegisteredTwiceMakesTwoRowsAndNothingSelectedNothing)
{
    bindPane();
    showMaterials();
    fillEstimate();
    selectEstimateRows({3});
    engine->EditBuzai();
    // Selecting the same estimate row again adds a second row with the next Code, 6.
    selectEstimateRows({3});
    engine->EditBuzai();
    EXPECT_EQ(listedNames(), (QStringList{"M1", "M2", "M3", "M4", "PF管", "PF管"}));
    EXPECT_EQ(listRows(haikan, BuzaiKubun::Buzai).back().field("Code").toInt(), 6);

    // Neither an empty selection nor a missing estimate grid adds a row. In the second case the
    // selection is left as it is.
    engine->EditBuzai();   // nothing selected
    BuzaiPaneHooks::ActiveMituGrid = {};
    selectEstimateRows({3});
    engine->EditBuzai();   // no estimate window
    EXPECT_EQ(engine->RecCount(), 6);
    EXPECT_EQ(mituGrid->selectedCount(), 1);
}

// The estimate grid lacks the 備考 column: each row's read of it is reported.
TEST_F(PaneTest, ACellThatCannotBeReadIsReportedAndTheRunGoesOnByTheAnswer)
{
    // `boxes` is the count of boxes shown, `added` the rows added to the list, and `stillSelected`
    // the estimate rows left selected.
    struct Case {
        const char *what;
        int button;
        int boxes;
        int added;
        int stillSelected;
    };
    const Case cases[] = {
        {"ignore: the rows without their remarks", Vb::Ignore, 2, 2, 0},
        {"abort: the run is left at the first row", Vb::Abort, 1, 0, 2},
    };
    bindPane();
    showMaterials();
    fillEstimate();
    // Each case installs a hook that counts the boxes and gives the case's answer.
    for (const Case &c : cases) {
        int boxes = 0;
        setMsgBoxHook([&](const MsgBoxCall &) {
            ++boxes;
            return c.button;
        });
        const int32_t before = engine->RecCount();
        selectEstimateRows({2, 3});
        // The 備考 column is removed after the rows are selected, so reading it fails for each row.
        if (const int bikou = mituGrid->columnIndex(u"Bikou"); bikou >= 0)
            mituGrid->removeColumn(bikou);
        engine->EditBuzai();
        EXPECT_EQ(boxes, c.boxes) << c.what;
        EXPECT_EQ(engine->RecCount() - before, c.added) << c.what;
        EXPECT_EQ(mituGrid->selectedCount(), c.stillSelected) << c.what;
        // Cleared so the next case selects rows 2 and 3 alone.
        mituGrid->clearSelected();
    }
    // The rows kept from the Ignore case: VVF at index 4 is stored with an empty remark and its
    // price.
    const Recordset vvf = listRows(haikan, BuzaiKubun::Buzai)[4];
    EXPECT_EQ(vvf.field("Name").toString(), QStringLiteral("VVFケーブル"));
    EXPECT_EQ(vvf.field("Bikou").toString(), QString());
    EXPECT_EQ(vvf.field("Tanka0").toCurrency(), cur(1000));
}

// The master cannot be written part-way through registering 100 materials: a file-size limit
// (box 57; "room freed" = the limit lifted before the answer) with a small page cache, so that
// the engine writes while the rows go in, at its first write or once the master has grown a
// little. 再試行 files every row as a clean run does; 無視 and 中止 leave the list as it was and
// the rows selected. Either way the list's Codes run 1..N, each once.
TEST_F(PaneTest, AFailedWriteFilesEveryRowOrNone)
{
    // 100 materials, each with a 40-character spec, so that registering them makes the master
    // grow.
    constexpr int Registered = 100;
    struct Case {
        const char *what;
        bool partWay;
        int answer;
        bool filed;
    };
    const Case cases[] = {
        {"first write, retry", false, Vb::Retry, true},   {"first write, ignore", false, Vb::Ignore, false},
        {"first write, abort", false, Vb::Abort, false},  {"part-way, retry", true, Vb::Retry, true},
        {"part-way, ignore", true, Vb::Ignore, false},    {"part-way, abort", true, Vb::Abort, false},
    };
    bindPane();
    showMaterials();
    QStringList names{"M1", "M2", "M3", "M4"};
    for (int position = 1; position <= Registered; ++position) {
        const QString name = QStringLiteral("材料%1").arg(position);
        editEstimateRow(position, {{MituFld::Kubun, int16_t(4)}, {MituFld::KeisanKbn, int16_t(0)}, {MituFld::Name, name},
                                   {MituFld::Kikaku, QString(40, u'規')}, {MituFld::Genka, cur(800)},
                                   {MituFld::Tanka, cur(1000)}});
        names << name;
    }
    // Both strings have the form "Code:Name". Comparing them proves the stored Codes run 1..N in
    // list order with no gap or repeat.
    const auto numbered = [](const QStringList &list) {
        QStringList out;
        for (qsizetype i = 0; i < list.size(); ++i)
            out << QString::number(i + 1) + ":" + list[i];
        return out.join(u' ').toStdString();
    };
    const auto stored = [&] {
        QStringList out;
        for (const Recordset &row : listRows(haikan, BuzaiKubun::Buzai))
            out << row.field("Code").toString() + ":" + row.field("Name").toString();
        return out.join(u' ').toStdString();
    };
    std::vector<int> positions;
    for (int position = 1; position <= Registered; ++position)
        positions.push_back(position);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from M1 to M4 and a compacted file. `SetNewRecord` shows that list
        // again with its first row current.
        BuzaiDB.Execute(QStringLiteral("DELETE FROM Buzai WHERE OyaNo = ? AND Code > 4"), {haikan});
        BuzaiDB.Execute(QStringLiteral("VACUUM"));   // the master as small as at the start
        engine->SetNewRecord(BuzaiKubun::Buzai, haikan, 1);
        if (mituGrid)
            mituGrid->clearSelected();
        selectEstimateRows(positions);
        std::optional<FileSizeLimit> limit;
        int boxes = 0;
        QString prompt;
        setMsgBoxHook([&](const MsgBoxCall &call) {
            ++boxes;
            prompt = call.prompt;
            // The limit is lifted inside the hook, so whatever runs after the answer can write
            // again.
            limit.reset();   // room freed before the answer
            return c.answer;
        });
        // A cache of 4 pages forces the engine to write while the rows go in, not only at the end.
        BuzaiDB.Execute(QStringLiteral("PRAGMA cache_size = 4"));
        // Part-way allows the file to grow by 8192 bytes first. Otherwise 4096 bytes, so the first
        // write already fails.
        limit.emplace(c.partWay ? rlim_t(QFileInfo(Kankyo.BuzaiPath).size() + 8192) : rlim_t(4096));
        engine->EditBuzai();
        limit.reset();
        // The cache size is put back; a negative SQLite value is a size in KiB.
        BuzaiDB.Execute(QStringLiteral("PRAGMA cache_size = -2000"));

        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。"))) << prompt.toStdString();
        // No transaction is left open. The list holds either all 100 new rows or none, Codes run
        // 1..N, and the selection is cleared only when the rows were filed.
        EXPECT_EQ(BuzaiDB.transactionDepth(), 0);
        const QStringList expected = c.filed ? names : names.mid(0, 4);
        EXPECT_EQ(stored(), numbered(expected));
        EXPECT_EQ(listedNames(), expected);
        EXPECT_EQ(engine->RecCount(), expected.size());
        EXPECT_EQ(mituGrid->selectedCount(), c.filed ? 0 : Registered);
    }
}

// ---- Showing a found row's list ------------------------------------------------------------------

TEST_F(PaneTest, FoundMaterialsListIsShownWithItsPathAndGoingUpFindsEachFolder)
{
    bindPane();
    host->panels.clear();
    // Shows the materials of 配管 with Code 3 current. The path is rebuilt from the parent keys.
    engine->SetNewRecord(4, haikan, 3);

    EXPECT_EQ(engine->NowKubun(), 4);
    EXPECT_EQ(listedNames(), (QStringList{"M1", "M2", "M3", "M4"}));
    EXPECT_EQ(currentName(), QStringLiteral("M3"));
    // Materials are shown in two splits, so the current column starts at the first column of split
    // 1.
    EXPECT_EQ(grid->col(), engine->FirstCol(1));
    EXPECT_EQ(grid->splitCount(), 2);
    EXPECT_EQ(host->pressed, 4);
    EXPECT_EQ(host->panels,
              (std::map<int, QString>{{2, "大) 電気"}, {3, "中) 動力"}, {4, "小) 配管"}}));
    EXPECT_EQ(engine->NowOyaNo(), haikan);

    // Going up: each level shows its list with the path's folder current, under its parent.
    const std::pair<double, const char *> levels[] = {{douryoku, "配管"}, {denki, "動力"}, {0, "電気"}};
    // Each level up shows its list under the parent one step up the path, with the folder just
    // left current. `levels[3 - level]` holds those pairs from level 3 upward.
    for (int16_t level = 3; level >= 1; --level) {
        engine->OpenNextRecordSet(level);
        const auto &[parent, name] = levels[3 - level];
        EXPECT_EQ(engine->NowOyaNo(), parent) << level;
        EXPECT_EQ(currentName(), QString::fromUtf8(name)) << level;
    }
}

// A found materials list shown over the materials the pane shows builds the same columns: the
// pane keeps them, and a width the user changed goes back to the settings' one.
TEST_F(PaneTest, AFoundMaterialsListGivesBackTheSettingsWidths)
{
    // Without fitted widths the user can resize columns by hand.
    Kankyo.HabaFit = false;   // columns resizable by hand
    bindPane();
    showMaterials();
    ASSERT_EQ(grid->splitCount(), 2);
    const int kikaku = GetColPos(3);
    // The settings' width and the column object itself are kept, to check that the columns survive
    // and are not built again.
    const double settingsWidth = grid->column(kikaku).width();
    const DbGridColumn *kikakuColumn = &grid->column(kikaku);
    QHeaderView *heading = grid->splitView(1)->horizontalHeader();
    const int settingsPixels = heading->sectionSize(kikaku);
    // Resizing the heading section stands for the end of a user's drag; it changes the column's
    // width.
    heading->resizeSection(kikaku, settingsPixels + 40);   // as the user's drag ends
    ASSERT_NE(grid->column(kikaku).width(), settingsWidth);

    // Showing a found materials list over the materials already shown puts the settings' width
    // back, both in the column and in the heading pixels.
    engine->SetNewRecord(4, haikan, 2);
    EXPECT_EQ(currentName(), QStringLiteral("M2"));
    EXPECT_EQ(grid->column(kikaku).width(), settingsWidth);
    EXPECT_EQ(heading->sectionSize(kikaku), settingsPixels);
    EXPECT_EQ(&grid->column(kikaku), kikakuColumn);   // kept, not built again
}

TEST_F(PaneTest, RowsRegisteredAfterAFoundFolderListGoUnderItsParent)
{
    bindPane();
    // The 小科目 list under 動力, with Code 1 (配管) current.
    engine->SetNewRecord(3, douryoku, 1);
    EXPECT_EQ(engine->NowOyaNo(), douryoku);
    editEstimateRow(1, {{MituFld::Kubun, int16_t(3)}, {MituFld::Name, QStringLiteral("  盤")}});
    selectEstimateRows({1});
    // A Kubun 3 heading is registered under that list's parent, 動力, after 配管.
    engine->EditBuzai();
    EXPECT_EQ(listedNames(), (QStringList{"配管", "盤"}));
    EXPECT_EQ(listRows(douryoku, BuzaiKubun::Syou).size(), 2u);
}

TEST_F(PaneTest, TopListIsShownWithoutAncestorPanels)
{
    bindPane();
    host->panels.clear();
    // Parent key 0 is the top list. Code 3 makes 機械 current, and no ancestor panels are filled
    // beyond the current row's own path.
    engine->SetNewRecord(1, 0, 3);
    EXPECT_EQ(engine->NowKubun(), 1);
    EXPECT_EQ(engine->NowOyaNo(), 0.0);
    EXPECT_EQ(currentName(), QStringLiteral("機械"));
    EXPECT_EQ(host->pressed, 1);
    // Only the level path of the current row, as at every row change of the top list.
    EXPECT_EQ(host->panels, (std::map<int, QString>{{2, "大) 機械"}, {3, "中) 未選択"}, {4, "小) 未選択"}}));
}

TEST_F(PaneTest, ParentKeysRunningInACircleEndTheWalk)
{
    // 動力 names its own 小科目 配管 as its parent.
    OpenBuzaiDB(Kankyo.BuzaiPath);
    BuzaiDB.Execute(QStringLiteral("UPDATE Buzai SET OyaNo = ? WHERE AutoNo = ?"), {haikan, douryoku});
    BuzaiDB.Close();
    bindPane();
    host->panels.clear();
    // The list and its current row are shown as usual. The walk up the parents stops when it meets
    // 動力 again, so no 大 panel is filled.
    engine->SetNewRecord(4, haikan, 2);
    EXPECT_EQ(listedNames(), (QStringList{"M1", "M2", "M3", "M4"}));
    EXPECT_EQ(currentName(), QStringLiteral("M2"));
    EXPECT_EQ(engine->NowOyaNo(), haikan);
    EXPECT_EQ(host->panels, (std::map<int, QString>{{3, "中) 動力"}, {4, "小) 配管"}}));
}

} // namespace
