// The recalculation after a row command starts where the command began to change the detail
// sheet, from the sums the last pass had there: every stored value and the document totals come
// out exactly as a whole pass gives them, wherever the rows went; a change that was not
// announced, other settings or a pass that met an error make the next pass a whole one.
#include "RowOpsTesting.h"

#include "estimate/calc/MituClipRows.h"
#include "estimate/calc/MituRowOps.h"

#include <limits>

namespace {

MituCalcRow material(int n)
{
    MituCalcRow r = detailRow(M(1 + n % 7 + (n % 3) * 0.25), M(1200 + (n * 37) % 900), M(800 + (n * 53) % 700));
    r.Name = QStringLiteral("部材%1").arg(n);
    r.RituKubun[std::size_t(n % 5)] = true;
    r.RituKubun[std::size_t((n + 2) % 5)] = n % 2 == 0;
    r.Kakari[std::size_t(n % 10)] = M(0.25 * (1 + n % 4));
    return r;
}

MituCalcRow calculation(int16_t kind, int16_t level, int n)
{
    MituCalcRow r = calcRow(kind, level);
    r.Name = QStringLiteral("計算%1").arg(n);
    switch (kind) {
    case 2: r.Kingaku = M(500 + n % 300); r.Yosan = M(200); break;
    case 3: r.Kazu = M(10); break;
    case 4: r.Kikaku = QStringLiteral("１０％"); r.CompRituNo = int16_t(n % 6); break;
    case 5:
        r.CompRituNo = int16_t(n % 6);
        r.CompKakariNo = int16_t(n % 10);
        r.Tanka = M(20000);
        r.Genka = M(15000);
        break;
    case 6: r.Kingaku = M(300); r.Yosan = M(250); break;
    }
    return r;
}

// Blocks of every row kind: headings of the three levels, material rows in rate classes with
// labour, 小・合計 at several levels (one since the last total), 値引き, 諸経費, 歩掛り, その他,
// a row kept out of the sums, blank rows, and now and then 消費税 and a 合計 of the whole.
std::vector<MituCalcRow> blockRows(int blocks)
{
    std::vector<MituCalcRow> rows;
    for (int b = 0; b < blocks; ++b) {
        const int n = b * 100;
        if (b % 4 == 0)
            rows.push_back(headingRow(1, QStringLiteral("大科目%1").arg(b)));
        rows.push_back(headingRow(2, QStringLiteral("中科目%1").arg(b)));
        rows.push_back(headingRow(3, QStringLiteral("小科目%1").arg(b)));
        for (int i = 1; i <= 4; ++i)
            rows.push_back(material(n + i));
        rows.push_back(calculation(1, 3, n + 5));
        rows.push_back(material(n + 6));
        rows.push_back(calculation(2, 2, n + 7));
        MituCalcRow sinceLast = calculation(1, 2, n + 8);
        sinceLast.Kijun = -1;
        rows.push_back(sinceLast);
        rows.push_back(calculation(4, 1, n + 9));
        rows.push_back(calculation(5, 1, n + 10));
        MituCalcRow keptOut = material(n + 11);
        keptOut.CompAdd = -1;
        rows.push_back(keptOut);
        rows.push_back(calculation(6, 4, n + 12));
        rows.push_back(blankRow());
        if (b % 5 == 4) {
            rows.push_back(calculation(3, 0, n + 13));
            MituCalcRow whole = calculation(1, 0, n + 14);
            whole.Kijun = -1;
            rows.push_back(whole);
        }
    }
    return rows;
}

} // namespace

class KeisanResumeTest : public RowOpsTest {
protected:
    // The rows of blockRows laid out in pages of 17 with their carry rows, sheet 0 shown, and
    // computed with the row formulas, as an estimate stands after it was opened.
    int16_t computedEstimate(int blocks)
    {
        const int16_t slot = estimate({});
        storePagedRows(slot, blockRows(blocks), F, R);
        EXPECT_TRUE(OpenMituRs(slot, 0));
        EXPECT_TRUE(CompMitu(slot, true));
        return slot;
    }

    // The position of the n-th row (from 0) of the detail sheet meeting a test.
    template <class Test>
    static int32_t positionOf(int16_t slot, Test &&test, int n = 0)
    {
        for (const MituCalcRow &row : rowsOf(slot))
            if (test(row) && n-- == 0)
                return row.Cnt0;
        ADD_FAILURE() << "no such row";
        return 1;
    }
    static int32_t lastPosition(int16_t slot)
    {
        return rowsOf(slot).back().Cnt0;
    }

    // Every stored value and the document totals.
    struct Outcome {
        std::vector<std::vector<FieldValue>> rows;
        std::array<Currency, SheetCount> totals;
        bool operator==(const Outcome &) const = default;
    };
    static Outcome outcome(int16_t slot) { return {everyRow(slot), MituSlots(slot).SumGoukei}; }

    // The outcome of a whole pass over the estimate as it stands now.
    static Outcome wholePass(int16_t slot)
    {
        MituSlots(slot).PassMemo.reset();
        EXPECT_EQ(KeisanStartPosition(slot), 1);
        EXPECT_TRUE(CompMitu(slot, false));
        return outcome(slot);
    }
};

// Pastes of five rows (a 中科目 heading with two material rows, a 小計 and a 値引き) at the top,
// inside a section, in front of each kind of calculation row and behind the last row, and the
// other row commands in the middle: the recalculation the window runs afterwards starts at a
// checkpoint in front of the change (the first row for a change at the top) and stores exactly
// what a whole pass stores.
TEST_F(KeisanResumeTest, ARecalculationFromTheChangeStoresWhatAWholePassStores)
{
    const auto isMaterial = [](const MituCalcRow &r) { return r.Kubun == 4 && r.KeisanKbn == 0; };
    const auto ofKind = [](int16_t kind, int16_t level) {
        return [kind, level](const MituCalcRow &r) { return r.KeisanKbn == kind && r.Kubun == level; };
    };
    struct Case {
        const char *name;
        std::function<int32_t(int16_t slot)> position;
        int16_t mode;   // 0 delete, -1 clear, else the insertion mode
        bool fromTheTop;
    } const cases[] = {
        {"paste at the top", [](int16_t) { return 1; }, MituInsertMode::Clipboard, true},
        {"paste inside a section", [&](int16_t s) { return positionOf(s, isMaterial, 150); }, MituInsertMode::Clipboard, false},
        {"paste before a 小・合計", [&](int16_t s) { return positionOf(s, ofKind(1, 3), 40); }, MituInsertMode::Clipboard, false},
        {"paste before a 値引き", [&](int16_t s) { return positionOf(s, ofKind(2, 2), 41); }, MituInsertMode::Clipboard, false},
        {"paste before a 消費税", [&](int16_t s) { return positionOf(s, ofKind(3, 0), 8); }, MituInsertMode::Clipboard, false},
        {"paste before a 諸経費", [&](int16_t s) { return positionOf(s, ofKind(4, 1), 43); }, MituInsertMode::Clipboard, false},
        {"paste before a 歩掛り", [&](int16_t s) { return positionOf(s, ofKind(5, 1), 20); }, MituInsertMode::Clipboard, false},
        {"paste behind the last row", [&](int16_t s) { return lastPosition(s) + 1; }, MituInsertMode::Clipboard, false},
        {"blank rows inside a section", [&](int16_t s) { return positionOf(s, isMaterial, 120); }, MituInsertMode::Blank, false},
        {"delete inside a section", [&](int16_t s) { return positionOf(s, isMaterial, 200); }, 0, false},
        {"delete a heading", [&](int16_t s) { return positionOf(s, ofKind(0, 2), 30); }, 0, false},
        {"clear a 小・合計", [&](int16_t s) { return positionOf(s, ofKind(1, 3), 35); }, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int16_t slot = computedEstimate(45);
        const auto totalsBefore = MituSlots(slot).SumGoukei;
        const int32_t heading = positionOf(slot, ofKind(0, 2), 3);
        const QString pasted = ClipCopyMitu(slot, {heading, heading + 3, heading + 4, heading + 7, heading + 9});
        const int32_t at = c.position(slot);
        const std::vector<int32_t> selected{at, at + 1};
        MituRowOpResult done;
        if (c.mode == 0)
            done = EditDeleteMitu(slot, selected);
        else if (c.mode == -1)
            done = EditClearMitu(slot, {at});
        else
            done = EditInsertMitu(slot, c.mode, c.mode == MituInsertMode::Blank ? selected : std::vector<int32_t>{at}, 0,
                                  pasted);
        ASSERT_TRUE(done.committed);
        ASSERT_GT(done.changedRows, 0);

        const int32_t start = KeisanStartPosition(slot);
        EXPECT_LE(start, at);
        if (c.fromTheTop)
            EXPECT_EQ(start, 1);
        else
            EXPECT_GT(start, 1);
        ASSERT_TRUE(CompMitu(slot, false));
        const Outcome fromTheChange = outcome(slot);
        if (c.mode == MituInsertMode::Clipboard) {
            EXPECT_NE(fromTheChange.totals, totalsBefore);
        }
        EXPECT_TRUE(wholePass(slot) == fromTheChange);
        FreeMituSlot(slot, true);
    }
}

TEST_F(KeisanResumeTest, ACopyLeavesNothingToRecalculate)
{
    const int16_t slot = computedEstimate(20);
    const Outcome computed = outcome(slot);
    const MituCopyResult copied = EditCopyMitu(slot, 1, {5, 6, 7});
    EXPECT_FALSE(copied.text.isEmpty());
    EXPECT_EQ(KeisanStartPosition(slot), lastPosition(slot) + 1);
    // A command that might have changed rows from a position on, but changed none.
    KeisanKeptBefore(slot, KeisanChangeStamp(slot), 5);
    EXPECT_EQ(KeisanStartPosition(slot), lastPosition(slot) + 1);
    MituSlots(slot).SumGoukei = {};
    ASSERT_TRUE(CompMitu(slot, false));
    EXPECT_TRUE(outcome(slot) == computed);   // the totals come back from the remembered sums
}

// What the pass remembers is not taken up after a change that did not say where it began,
// under other settings, or after a pass that reported an error (the next one reports it again).
TEST_F(KeisanResumeTest, AWholePassFollowsAnythingTheMemoCannotAnswerFor)
{
    const std::function<void(int16_t)> changes[] = {
        [](int16_t slot) {   // a value typed into a row
            MituCalcRow values;
            values.Kazu = M(3);
            typeInto(slot, 100, {MituFld::Kazu}, values);
        },
        [](int16_t slot) { MituSlots(slot).MituDb.Execute(QStringLiteral("UPDATE Mitu SET Kingaku = 1 WHERE Cnt0 = 2")); },
        [](int16_t) { Jisya.ZeiMarume = int16_t(Jisya.ZeiMarume == 0 ? 1 : 0); },
        [](int16_t) { Kankyo.ColKeta[std::size_t(MituCol::Kingaku)] = 2; },
        [](int16_t slot) {   // the working database opened anew
            MituSlot &m = MituSlots(slot);
            m.MituRs[0].Close();
            m.MituDb.Close();
            ASSERT_TRUE(SetMituDb(slot));
            ASSERT_TRUE(OpenMituRs(slot, 0));
        },
    };
    int n = 0;
    for (const auto &change : changes) {
        SCOPED_TRACE(n++);
        SetJisyaDefault();
        SetKankyoDefault();
        const int16_t slot = computedEstimate(20);
        ASSERT_GT(KeisanStartPosition(slot), 1);
        change(slot);
        EXPECT_EQ(KeisanStartPosition(slot), 1);
        // A row command afterwards does not make the memo good again.
        ASSERT_TRUE(EditInsertMitu(slot, MituInsertMode::Blank, {lastPosition(slot)}, 0, QString()).committed);
        EXPECT_EQ(KeisanStartPosition(slot), 1);
        FreeMituSlot(slot, true);
    }

    SetJisyaDefault();
    SetKankyoDefault();
    const int16_t slot = computedEstimate(20);
    const int32_t material = positionOf(slot, [](const MituCalcRow &r) { return r.Kubun == 4; }, 30);
    emptyFields(slot, material, {MituFld::Kingaku});   // an empty amount: the pass beeps
    beeps = 0;
    ASSERT_TRUE(CompMitu(slot, false));
    ASSERT_EQ(beeps, 1);
    EXPECT_EQ(KeisanStartPosition(slot), 1);
    ASSERT_TRUE(CompMitu(slot, false));
    EXPECT_EQ(beeps, 2);
}
