// The summary run of 科目集計: which summary sheets are emptied and built for each depth, and what
// the progress window is shown.
#include "CalcTesting.h"

#include "estimate/calc/SyukeiRun.h"
#include "estimate/documents/mdlMituRow.h"

namespace {

// Stands in for the progress window. It keeps every step text in order, every maximum handed to
// SetMax, the last value set, and whether Finished or Undone was called, so a test can compare the
// whole sequence afterwards.
class RecordingView : public SyukeiRunView {
public:
    void ShowStep(const QString &text) override { steps.append(text); }
    void SetMax(int max) override { maxima.push_back(max); }
    // A value set before any maximum is checked against 0, so only zero or less passes at that
    // point.
    void SetValue(int value) override
    {
        // The bar never runs past the maximum it was given.
        EXPECT_LE(value, maxima.empty() ? 0 : maxima.back());
        last = value;
    }
    void Finished() override { finished = true; }
    void Undone() override { undone = true; }

    QStringList steps;
    std::vector<int> maxima;
    // Stays -1 until the first SetValue call.
    int last = -1;
    bool finished = false;
    bool undone = false;
};

// Builds the four depth flags with only the given index set. A negative level leaves all four
// false, which is the "none set" case below.
std::array<bool, 4> depthOf(int level)
{
    std::array<bool, 4> hani{};
    if (level >= 0)
        hani[std::size_t(level)] = true;
    return hani;
}

class SyukeiRun : public CalcTest {
protected:
    // Seven rows in all, five headings and two detail rows, as the next test asserts through
    // GetLastCnt on sheet 0.
    int16_t example()
    {
        return estimate({headingRow(1, "A"), headingRow(2, "a1"), headingRow(3, "s1"), detailRow(M(1), M(100), M(80)),
                         headingRow(1, "B"), headingRow(2, "b1"), detailRow(M(2), M(50), M(40))});
    }
    // Counts the rows that hold a position on the given summary sheet, that is, those whose Cnt of
    // that sheet is above 0.
    static int rowsOn(int16_t slot, int16_t sheet)
    {
        return MituSlots(slot).MituDb.Scalar(QStringLiteral("SELECT COUNT(*) FROM Mitu WHERE Cnt%1 > 0").arg(sheet)).toInt();
    }
    // Takes a heading off a sheet: a rebuilt sheet has it again, an untouched one not.
    static void takeOff(int16_t slot, int16_t sheet, const QString &name)
    {
        // Zeroing the sheet's Cnt drops the row from that sheet as rowsOn and stands see it, so
        // only a rebuild puts it back.
        MituSlots(slot).MituDb.Execute(QStringLiteral("UPDATE Mitu SET Cnt%1 = 0 WHERE Name = ?").arg(sheet), {name});
    }
    static bool stands(int16_t slot, int16_t sheet, const QString &name)
    {
        return MituSlots(slot)
                   .MituDb.Scalar(QStringLiteral("SELECT COUNT(*) FROM Mitu WHERE Cnt%1 > 0 AND Name = ?").arg(sheet), {name})
                   .toInt()
            > 0;
    }
    // The run's depth is set in Kankyo.SyukeiHani first, then the run must report success.
    void runAt(int16_t slot, int level, RecordingView &view)
    {
        Kankyo.SyukeiHani = depthOf(level);
        EXPECT_TRUE(CntCompMain(slot, view));
    }
};

TEST_F(SyukeiRun, SheetsByDepth)
{
    const struct {
        int level;
        SyukeiSheets sheets;
    } cases[] = {{0, {1, 1}}, {1, {2, 2}}, {2, {3, 3}}, {-1, {3, 1}}};
    for (const auto &c : cases) {
        Kankyo.SyukeiHani = depthOf(c.level);
        EXPECT_EQ(SyukeiRunSheets(), c.sheets) << c.level;
    }
    // The defaults set all three; the dialog shows the deepest chosen, and so the run goes there.
    Kankyo.SyukeiHani = {true, true, true, false};
    EXPECT_EQ(SyukeiRunSheets(), (SyukeiSheets{3, 3}));
}

TEST_F(SyukeiRun, AFirstRunFindsNothingToEmptyAndBuildsEverySheet)
{
    const int16_t slot = example();
    // Marked unsaved beforehand; the run must bring it back to 0, as checked at the end.
    MituSlots(slot).SaveFlg = -1;
    const int32_t detailPositions = GetLastCnt(slot, 0);
    ASSERT_EQ(detailPositions, 7);

    RecordingView view;
    runAt(slot, 2, view);
    EXPECT_EQ(view.steps, (QStringList{QStringLiteral("ステップ１　集計作業領域の確保中"),
                                       QStringLiteral("ステップ２　各集計表の作成中"), QStringLiteral("終了しました")}));
    // With nothing built yet, the emptying step has maximum 1. The building step counts 3 sheets
    // of 7 positions plus one, 22, and the bar ends on it.
    EXPECT_EQ(view.maxima, (std::vector<int>{1, 3 * 7 + 1}));
    EXPECT_EQ(view.last, 22);
    EXPECT_TRUE(view.finished);
    EXPECT_FALSE(view.undone);
    for (int16_t sheet = 1; sheet <= 3; ++sheet) {
        // -1 marks each summary sheet as built.
        EXPECT_EQ(MituSlots(slot).SheetFlg[std::size_t(sheet)], -1) << sheet;
        // 小科目 headings stand on the 小集計 only.
        EXPECT_EQ(stands(slot, sheet, QStringLiteral("s1")), sheet == 3) << sheet;
    }
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
    // The run leaves the detail sheet's recordset open.
    EXPECT_TRUE(MituSlots(slot).MituRs[0].isOpen());
}

TEST_F(SyukeiRun, EmptiesAndBuildsOnlyTheSheetsDownToTheDepth)
{
    const struct {
        const char *label;
        int level;
        std::array<bool, 4> rebuilt;    // by sheet
        std::array<int16_t, 4> flags;   // SheetFlg after the run
    } cases[] = {
        {"大科目だけ集計", 0, {false, true, false, false}, {0, -1, -1, -1}},
        {"中科目まで集計", 1, {false, true, true, false}, {0, -1, -1, -1}},
        {"小科目まで集計", 2, {false, true, true, true}, {0, -1, -1, -1}},
        {"none set", -1, {false, true, false, false}, {0, -1, 0, 0}},
    };
    for (const auto &c : cases) {
        const int16_t slot = example();
        RecordingView first;
        // A full first run at the deepest level, so every summary sheet exists before the depth
        // under test runs.
        runAt(slot, 2, first);
        // Every summary sheet built, then marked by taking one heading off each.
        const QString marks[4] = {"", "A", "a1", "s1"};
        for (int16_t sheet = 1; sheet <= 3; ++sheet)
            takeOff(slot, sheet, marks[sheet]);
        // Counted after the marks are taken off, so a sheet the run leaves alone must still show
        // exactly these counts.
        const int rowsBefore[4] = {0, rowsOn(slot, 1), rowsOn(slot, 2), rowsOn(slot, 3)};
        // The emptying maximum is 1 plus the last position of every sheet emptied. Depth 1 empties
        // sheets 1 and 2; no flag empties all three.
        const int cleared = c.level < 0 ? 3 : c.level + 1;
        int clearing = 1;
        for (int16_t sheet = 1; sheet <= cleared; ++sheet)
            clearing += GetLastCnt(slot, sheet);

        RecordingView view;
        runAt(slot, c.level, view);
        EXPECT_EQ(view.maxima.front(), clearing) << c.label;
        // Building covers the sheets down to the depth, 7 positions each plus one: depth 0 gives 8
        // and depth 2 gives 22. With no flag, only sheet 1 is built.
        const int built = c.level < 0 ? 1 : c.level + 1;
        EXPECT_EQ(view.maxima.back(), built * 7 + 1) << c.label;
        for (int16_t sheet = 1; sheet <= 3; ++sheet) {
            EXPECT_EQ(stands(slot, sheet, marks[sheet]), c.rebuilt[std::size_t(sheet)]) << c.label << " sheet " << sheet;
            EXPECT_EQ(MituSlots(slot).SheetFlg[std::size_t(sheet)], c.flags[std::size_t(sheet)]) << c.label << " sheet " << sheet;
            // A sheet still flagged built but not rebuilt must be left exactly as it was.
            if (!c.rebuilt[std::size_t(sheet)] && c.flags[std::size_t(sheet)] == -1) {
                EXPECT_EQ(rowsOn(slot, sheet), rowsBefore[sheet]) << c.label << " sheet " << sheet;
            }
            // With no flag set, sheets 2 and 3 are emptied and flagged 0, and nothing is put back
            // on them.
            if (c.flags[std::size_t(sheet)] == 0) {
                EXPECT_EQ(rowsOn(slot, sheet), 0) << c.label << " sheet " << sheet;
            }
        }
        // Frees the slot so its working database does not carry over into the next case.
        FreeMituSlot(slot, true);
    }
}

} // namespace
