// The simulation of a typed total under a failing disk: its scaling, recalculation and residual
// pass write in one transaction, and a failure that makes the engine roll that transaction back
// by itself is reported once. 再試行 (after room was freed) spreads the typed total exactly as a
// clean simulation does; every other answer leaves every row, the heading's old total, the
// document totals and the status bar as they were before the edit, as if the question before
// the simulation had been answered いいえ.
#include "RowOpsTesting.h"

#include "estimate/calc/mdlSimulation.h"

#include "FileFaults.h"

#include <map>
#include <optional>

namespace {

constexpr int SectionRows = 300;
constexpr int32_t HeadingPosition = 1;
constexpr int32_t FirstSectionPosition = HeadingPosition + 1;
constexpr int32_t LastSectionPosition = HeadingPosition + SectionRows;

// A heading over SectionRows material rows (a 値引き row now and then), then another section.
// Every amount stays below the size at which the engine stores it in more bytes once scaled, so
// that the rows are rewritten in their pages and a write fails where the test puts its limit.
std::vector<MituCalcRow> sectionRows()
{
    std::vector<MituCalcRow> rows{headingRow(1, QStringLiteral("電気設備工事"))};
    for (int i = 1; i <= SectionRows; ++i) {
        if (i % 50 == 0) {
            MituCalcRow discount = calcRow(2, 4);
            discount.Kingaku = M(-(1000 + i));
            discount.Yosan = M(-(800 + i));
            rows.push_back(discount);
            continue;
        }
        MituCalcRow r = detailRow(M(1 + i % 7), M(1234 + (i * 37) % 8000), M(1000 + (i * 53) % 6000));
        r.Name = QStringLiteral("ケーブル%1").arg(i);
        r.Kikaku = QStringLiteral("VVF 2.0-3C");
        rows.push_back(r);
    }
    rows.push_back(headingRow(1, QStringLiteral("機械設備工事")));
    rows.push_back(detailRow(M(2), M(5000), M(4000)));
    rows.push_back(blankRow());
    return rows;
}

enum class Step { FirstRows, MiddleRow, LastRow, Residual, GrowingRows };
enum class Fault { WriteFails, FullDisk };

const char *stepName(Step s)
{
    static const char *const names[] = {"first rows", "middle row", "last row", "residual pass", "growing rows"};
    return names[int(s)];
}

const char *answerName(int answer)
{
    switch (answer) {
    case Vb::Retry: return "再試行";
    case Vb::Ignore: return "無視";
    case Vb::Abort: return "中止";
    default: return "OK";
    }
}

// The offset in the file of the page that holds the detail row at `position`: the leaf pages
// of table Mitu in key order, counted through until the row's rank.
rlim_t pageOffsetOfRow(Database db, int32_t position)
{
    const int64_t rank =
        db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Mitu WHERE rowid <= (SELECT rowid FROM Mitu WHERE Cnt0 = ?)"),
                  {FieldValue(position)})
            .toInt64();
    const int64_t pageSize = db.Scalar(QStringLiteral("PRAGMA page_size")).toInt64();
    int64_t counted = 0;
    int64_t page = 0;
    db.ForEachResult(QStringLiteral("SELECT pageno, ncell FROM dbstat WHERE name = 'Mitu' AND pagetype = 'leaf' ORDER BY path"),
                     {}, [&](const std::vector<FieldValue> &leaf) {
                         counted += leaf[1].toInt64();
                         page = leaf[0].toInt64();
                         return counted < rank;
                     });
    EXPECT_GE(counted, rank);
    return rlim_t((page - 1) * pageSize);
}

// The page of the first section rows that do not share the heading's page: the heading itself,
// written when the total was typed, stays writable.
rlim_t firstPageAfterTheHeading(Database db)
{
    const rlim_t heading = pageOffsetOfRow(db, HeadingPosition);
    for (int32_t position = FirstSectionPosition; position <= LastSectionPosition; ++position)
        if (const rlim_t offset = pageOffsetOfRow(db, position); offset != heading)
            return offset;
    ADD_FAILURE() << "the section shares the heading's page";
    return heading;
}

// Writes from the second page of every file on fail while it lives.
constexpr rlim_t OnePage = 4096;

} // namespace

class SimulationFaults : public RowOpsTest {
protected:
    void SetUp() override
    {
        RowOpsTest::SetUp();
        Kankyo.KeisanTiming = 0;   // the recalculation repaints the grid: the residual step's cue
    }
    void TearDown() override
    {
        KeisanHooks::RefreshGrid = {};
        RowOpsTest::TearDown();
    }

    // The estimate recalculated, with the cache that makes the engine write while a step runs.
    int16_t computedEstimate()
    {
        const int16_t slot = estimate(sectionRows());
        EXPECT_TRUE(CompMitu(slot, true));
        MituSlots(slot).MituDb.Execute(QStringLiteral("PRAGMA cache_size = 4"));
        return slot;
    }

    // The typed total stored in the heading, as the grid stores it before the simulation.
    static Currency typeTotal(int16_t slot, bool byKingaku, double factor)
    {
        const MituCalcRow heading = rowAt(slot, HeadingPosition);
        const Currency old = byKingaku ? heading.Kingaku : heading.Yosan;
        MituCalcRow typed;
        typed.Kingaku = typed.Yosan = MoneyOf(old.toDouble() * factor);
        typeInto(slot, HeadingPosition, {byKingaku ? MituFld::Kingaku : MituFld::Yosan}, typed);
        return old;
    }

    // What the status bar shows last, by panel.
    std::map<QString, QString> statusBar() const
    {
        std::map<QString, QString> shown;
        for (const QString &entry : panels)
            shown[entry.section(u'=', 0, 0)] = entry.section(u'=', 1);
        return shown;
    }

    struct Result {
        std::vector<std::vector<FieldValue>> rows;
        std::array<Currency, SheetCount> totals{};
        std::map<QString, QString> statusBar;
    };
    Result resultOf(int16_t slot) const { return {everyRow(slot), MituSlots(slot).SumGoukei, statusBar()}; }
};

// The table of the simulation: where the write fails × the answers, for 見積金額 and 実行金額.
TEST_F(SimulationFaults, EveryFailureEndsAsACleanSimulationOrAsBeforeTheEdit)
{
    struct Case {
        Step step;
        Fault fault;
        int answer;
        bool roomFreed;
    };
    std::vector<Case> cases;
    for (Step step : {Step::FirstRows, Step::MiddleRow, Step::LastRow, Step::Residual}) {
        for (int answer : {Vb::Retry, Vb::Ignore, Vb::Abort})
            cases.push_back({step, Fault::WriteFails, answer, true});
    }
    // Without room: nothing is written after the failure.
    for (Step step : {Step::FirstRows, Step::MiddleRow, Step::LastRow}) {
        cases.push_back({step, Fault::WriteFails, Vb::Ignore, false});
        cases.push_back({step, Fault::WriteFails, Vb::Abort, false});
    }
    cases.push_back({Step::GrowingRows, Fault::FullDisk, Vb::OK, true});

    for (bool byKingaku : {true, false}) {
        // The clean simulation and the estimate before the edit.
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.append(call);
            return Vb::Abort;
        });
        boxes.clear();
        const int16_t reference = computedEstimate();
        const Result before = resultOf(reference);
        ASSERT_EQ(before.statusBar.size(), 3u);
        const Currency old = typeTotal(reference, byKingaku, 1.37);
        refreshes = 0;
        KeisanHooks::RefreshGrid = [this](int16_t) { ++refreshes; };
        ASSERT_TRUE(Simulation(reference, old, byKingaku));
        ASSERT_EQ(refreshes, 2) << "the residual pass has something to spread";
        const Result clean = resultOf(reference);
        ASSERT_TRUE(boxes.isEmpty());
        ASSERT_NE(clean.rows, before.rows);
        ASSERT_EQ(clean.statusBar.size(), 3u);
        FreeMituSlot(reference, true);

        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(byKingaku ? "見積金額" : "実行金額") + " / " + stepName(c.step) + " / "
                         + answerName(c.answer) + (c.roomFreed ? "" : " without room"));
            const int16_t slot = computedEstimate();
            Database db = MituSlots(slot).MituDb;
            typeTotal(slot, byKingaku, c.step == Step::GrowingRows ? 1e8 : 1.37);

            std::optional<FileSizeLimit> limit;
            auto lift = [&] {
                limit.reset();
                db.Execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
            };
            switch (c.step) {
            case Step::FirstRows: limit.emplace(firstPageAfterTheHeading(db)); break;
            case Step::MiddleRow: limit.emplace(pageOffsetOfRow(db, (FirstSectionPosition + LastSectionPosition) / 2)); break;
            case Step::LastRow: limit.emplace(pageOffsetOfRow(db, LastSectionPosition)); break;
            case Step::Residual:
                // Armed once the scaled rows are recalculated: only the residual pass's writes fail.
                KeisanHooks::RefreshGrid = [&](int16_t) {
                    if (boxes.isEmpty() && !limit)
                        limit.emplace(OnePage);
                };
                break;
            case Step::GrowingRows:
                db.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(db.Scalar(QStringLiteral("PRAGMA page_count")).toInt()));
                break;
            }
            boxes.clear();
            setMsgBoxHook([&](const MsgBoxCall &call) {
                boxes.append(call);
                if (c.roomFreed)
                    lift();
                return c.answer;
            });
            const bool written = Simulation(slot, old, byKingaku);
            lift();
            KeisanHooks::RefreshGrid = {};

            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes[0].prompt.startsWith(c.fault == Fault::WriteFails ? QStringLiteral("デバイスにエラーが発生しました。")
                                                                                 : QStringLiteral("ディスクがいっぱいです。")))
                << boxes[0].prompt.toStdString();
            EXPECT_EQ(db.transactionDepth(), 0);
            EXPECT_EQ(written, c.answer == Vb::Retry);
            if (c.answer == Vb::Retry) {
                const Result after = resultOf(slot);
                EXPECT_TRUE(after.rows == clean.rows);
                EXPECT_EQ(after.totals, clean.totals);
                EXPECT_EQ(after.statusBar, clean.statusBar);
            } else {
                EXPECT_TRUE(everyRow(slot) == before.rows);
                EXPECT_EQ(MituSlots(slot).SumGoukei, before.totals);
                EXPECT_EQ(statusBar(), before.statusBar);
            }
            FreeMituSlot(slot, true);
        }
    }
}
