// The simulation of a typed total under a failing disk: its scaling, recalculation and residual
// pass write in one transaction, and a failure that makes the engine roll that transaction back
// by itself is reported once. 再試行 (after room was freed) spreads the typed total exactly as a
// clean simulation does; every other answer leaves every row, the heading's old total, the
// document totals and the status bar as they were before the edit, as if the question before
// the simulation had been answered いいえ.
#include "RowOpsTesting.h"

#include "estimate/calc/MituEditDispatch.h"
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

// The page of the first section rows that do not share the heading's page: the heading itself,
// written when the total was typed, stays writable.
rlim_t firstPageAfterTheHeading(Database db)
{
    const rlim_t heading = rlim_t(PageOffsetOfRow(db, HeadingPosition));
    for (int32_t position = FirstSectionPosition; position <= LastSectionPosition; ++position)
        if (const rlim_t offset = rlim_t(PageOffsetOfRow(db, position)); offset != heading)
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
    // editedKind 6 makes the first heading an その他 row at its level, which keeps the amounts,
    // rates and profit the recalculation gave it as its own.
    int16_t computedEstimate(int16_t editedKind = KeisanKbnCode::Normal)
    {
        const int16_t slot = estimate(sectionRows());
        EXPECT_TRUE(CompMitu(slot, true));
        if (editedKind != KeisanKbnCode::Normal) {
            MituSlots(slot).MituDb.Execute(QStringLiteral("UPDATE Mitu SET KeisanKbn = ? WHERE Cnt0 = ?"),
                                           {FieldValue(editedKind), FieldValue(HeadingPosition)});
            EXPECT_TRUE(OpenMituRs(slot, 0));
        }
        MituSlots(slot).MituDb.Execute(QStringLiteral("PRAGMA cache_size = 4"));
        return slot;
    }

    // Writes fail from the first page on once the recalculation inside the command has run, with
    // a page cache that holds every change until then: the command's own commit is refused (or
    // the residual pass before it). Armed once only.
    void refuseTheCommit(Database db, std::optional<FileSizeLimit> &limit)
    {
        db.Execute(QStringLiteral("PRAGMA cache_size = -20000"));
        KeisanHooks::RefreshGrid = [&limit, armed = false](int16_t) mutable {
            if (!armed)
                limit.emplace(OnePage);
            armed = true;
        };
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

    // The value typed: a factor of the old amount for 見積金額 and 実行金額, as given otherwise.
    static Currency typedValue(int16_t slot, int16_t column, double typed)
    {
        const MituCalcRow heading = rowAt(slot, HeadingPosition);
        if (column == MituCol::Kingaku)
            return MoneyOf(heading.Kingaku.toDouble() * typed);
        if (column == MituCol::Yosan)
            return MoneyOf(heading.Yosan.toDouble() * typed);
        return MoneyOf(typed);
    }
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
            case Step::MiddleRow: limit.emplace(rlim_t(PageOffsetOfRow(db, (FirstSectionPosition + LastSectionPosition) / 2))); break;
            case Step::LastRow: limit.emplace(rlim_t(PageOffsetOfRow(db, LastSectionPosition))); break;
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

namespace {

// A value typed into a column of the heading that starts a simulation.
struct Route {
    const char *what;
    int16_t column;
    double typed;   // a factor of the old amount for 見積金額 and 実行金額, the typed value otherwise
};

const Route Routes[] = {
    {"見積金額", MituCol::Kingaku, 1.37}, {"実行金額", MituCol::Yosan, 1.37},   {"掛け率", MituCol::Ritu, 50},
    {"粗利", MituCol::Arari, 900000},     {"粗利率", MituCol::ArariRitu, 40}, {"変更率", MituCol::Henkou, 37},
};

} // namespace

// Every column that starts a simulation, its value typed and not stored yet as the window leaves
// it, on a heading and on an その他 row at a heading level (which keeps its own amounts): the
// typed value is written inside the simulation's attempt. A failure at the very write of the
// typed value into the row, at the section's first rows or at the command's commit is reported
// once; 再試行 spreads it as a clean run does, 無視 and 中止 (the disk still refusing) leave every
// row, every field of the edited one included, the totals and the status bar as before the edit.
TEST_F(SimulationFaults, EveryRouteToTheSimulationEndsAsACleanOneOrAsBeforeTheEdit)
{
    enum class Where { FirstRows, TypedValue, Commit };
    static const char *const whereNames[] = {" / first rows / ", " / typed value / ", " / commit / "};
    struct Case {
        Where where;
        int answer;
        bool roomFreed;
    };
    std::vector<Case> cases;
    for (Where where : {Where::FirstRows, Where::TypedValue, Where::Commit}) {
        cases.push_back({where, Vb::Retry, true});
        cases.push_back({where, Vb::Ignore, false});
        cases.push_back({where, Vb::Abort, false});
    }
    for (const int16_t kind : {KeisanKbnCode::Normal, KeisanKbnCode::Other}) {
        for (const Route &route : Routes) {
            const std::string what = std::string(kind == KeisanKbnCode::Normal ? "heading " : "その他 row ") + route.what;
            boxes.clear();
            const int16_t reference = computedEstimate(kind);
            const Result before = resultOf(reference);
            ASSERT_EQ(SpreadTypedHeadingValue(reference, route.column, typedValue(reference, route.column, route.typed)),
                      MituEditEffect::Simulated)
                << what;
            const Result clean = resultOf(reference);
            ASSERT_TRUE(boxes.isEmpty()) << what;
            ASSERT_TRUE(clean.rows != before.rows) << what;
            FreeMituSlot(reference, true);

            for (const Case &c : cases) {
                SCOPED_TRACE(what + whereNames[int(c.where)] + answerName(c.answer));
                const int16_t slot = computedEstimate(kind);
                Database db = MituSlots(slot).MituDb;
                std::optional<FileSizeLimit> limit;
                switch (c.where) {
                case Where::FirstRows: limit.emplace(firstPageAfterTheHeading(db)); break;
                case Where::TypedValue: limit.emplace(rlim_t(PageOffsetOfRow(db, HeadingPosition))); break;
                case Where::Commit: refuseTheCommit(db, limit); break;
                }
                boxes.clear();
                setMsgBoxHook([&](const MsgBoxCall &call) {
                    boxes.append(call);
                    if (c.roomFreed)
                        limit.reset();
                    return c.answer;
                });
                MituEditEffect effect = MituEditEffect::Nothing;
                EXPECT_NO_THROW(effect = SpreadTypedHeadingValue(slot, route.column, typedValue(slot, route.column, route.typed)));
                KeisanHooks::RefreshGrid = {};
                limit.reset();

                ASSERT_EQ(boxes.size(), 1);
                EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。"))) << boxes[0].prompt.toStdString();
                EXPECT_EQ(db.transactionDepth(), 0);
                EXPECT_EQ(effect, c.answer == Vb::Retry ? MituEditEffect::Simulated : MituEditEffect::SimulationUndone);
                const Result after = resultOf(slot);
                const Result &expected = c.answer == Vb::Retry ? clean : before;
                EXPECT_TRUE(after.rows == expected.rows);
                EXPECT_EQ(after.totals, expected.totals);
                EXPECT_EQ(after.statusBar, expected.statusBar);
                FreeMituSlot(slot, true);
            }
        }
    }
}

// A value typed over a row whose old total is 0, a 全体 row or an その他 row: the spreading is
// refused with its notice, and the typed value with the recalculation is written in one attempt.
// A failure at the write of the row or at the commit shows one box after the notice; 中止 and 無視
// leave the row and the estimate as before, 再試行 after room was freed keeps the typed value as a
// clean run does.
TEST_F(SimulationFaults, AValueTypedOverAZeroTotalIsWrittenWithItsRecalculationInOneAttempt)
{
    enum class Where { TypedValue, Commit };
    struct Row {
        const char *what;
        const char *assignments;   // of the edited row, its old total 0
        int16_t column;
        Currency typed;
        int field;
    } const rows[] = {
        {"全体 row, 実行金額", "Kubun = 0, KeisanKbn = 0, Kingaku = 300, Yosan = 0, Arari = 300, ArariRitu = 100, Ritu = 0",
         MituCol::Yosan, M(1000), MituFld::Yosan},
        {"その他 row, 見積金額", "Kubun = 0, KeisanKbn = 6, Kingaku = 0, Yosan = 0, Arari = 0, ArariRitu = 0, Ritu = 0",
         MituCol::Kingaku, M(20000), MituFld::Kingaku},
    };
    auto zeroTotalEstimate = [&](const Row &row) {
        const int16_t slot = computedEstimate();
        MituSlots(slot).MituDb.Execute(QStringLiteral("UPDATE Mitu SET %1 WHERE Cnt0 = ?").arg(QString::fromLatin1(row.assignments)),
                                       {FieldValue(HeadingPosition)});
        EXPECT_TRUE(OpenMituRs(slot, 0));
        EXPECT_TRUE(CompMitu(slot, true));
        return slot;
    };
    for (const Row &row : rows) {
        const int16_t reference = zeroTotalEstimate(row);
        const Result before = resultOf(reference);
        boxes.clear();
        ASSERT_EQ(SpreadTypedHeadingValue(reference, row.column, row.typed), MituEditEffect::Simulated) << row.what;
        ASSERT_EQ(boxes.size(), 1) << row.what;
        EXPECT_EQ(boxes[0].prompt, SimulationZeroTotalMessage) << row.what;
        const Result clean = resultOf(reference);
        EXPECT_EQ(CalcFieldValue(rowAt(reference, HeadingPosition), row.field).toCurrency(), row.typed) << row.what;
        ASSERT_TRUE(clean.rows != before.rows) << row.what;
        FreeMituSlot(reference, true);

        for (const Where where : {Where::TypedValue, Where::Commit}) {
            for (const int answer : {int(Vb::Abort), int(Vb::Ignore), int(Vb::Retry)}) {
                SCOPED_TRACE(std::string(row.what) + (where == Where::Commit ? " / commit / " : " / typed value / ")
                             + answerName(answer));
                const int16_t slot = zeroTotalEstimate(row);
                Database db = MituSlots(slot).MituDb;
                std::optional<FileSizeLimit> limit;
                if (where == Where::Commit)
                    refuseTheCommit(db, limit);
                else
                    limit.emplace(rlim_t(PageOffsetOfRow(db, HeadingPosition)));
                boxes.clear();
                setMsgBoxHook([&](const MsgBoxCall &call) {
                    boxes.append(call);
                    if (call.prompt == SimulationZeroTotalMessage)
                        return int(Vb::OK);
                    if (answer == Vb::Retry)
                        limit.reset();
                    return answer;
                });
                MituEditEffect effect = MituEditEffect::Nothing;
                EXPECT_NO_THROW(effect = SpreadTypedHeadingValue(slot, row.column, row.typed));
                KeisanHooks::RefreshGrid = {};
                limit.reset();

                ASSERT_EQ(boxes.size(), 2);
                EXPECT_EQ(boxes[0].prompt, SimulationZeroTotalMessage);
                EXPECT_TRUE(boxes[1].prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。"))) << boxes[1].prompt.toStdString();
                EXPECT_EQ(db.transactionDepth(), 0);
                EXPECT_EQ(effect, answer == Vb::Retry ? MituEditEffect::Simulated : MituEditEffect::SimulationUndone);
                const Result after = resultOf(slot);
                const Result &expected = answer == Vb::Retry ? clean : before;
                EXPECT_TRUE(after.rows == expected.rows);
                EXPECT_EQ(after.totals, expected.totals);
                EXPECT_EQ(after.statusBar, expected.statusBar);
                FreeMituSlot(slot, true);
            }
        }
    }
}

// A 全体 row, which the recalculation never writes, with rates and a profit of its own: a
// simulation whose commit is refused, answered 中止 or 無視, leaves every field of it as before
// the edit, whether the window typed the total into it first or leaves that to the simulation.
TEST_F(SimulationFaults, AWholeRowKeepsItsOwnFieldsWhenItsSimulationIsNotWritten)
{
    for (const bool storedFirst : {true, false}) {
        for (const int answer : {int(Vb::Abort), int(Vb::Ignore)}) {
            SCOPED_TRACE(std::string(storedFirst ? "typed total stored first" : "typed total left to the simulation") + " / "
                         + answerName(answer));
            const int16_t slot = computedEstimate();
            MituSlots(slot).MituDb.Execute(
                QStringLiteral("UPDATE Mitu SET Kubun = 0, Kingaku = Yosan + 3000000, Arari = 0, ArariRitu = 0, Ritu = 0 "
                               "WHERE Cnt0 = ?"),
                {FieldValue(HeadingPosition)});
            OpenMituRs(slot, 0);
            const Result before = resultOf(slot);
            Database db = MituSlots(slot).MituDb;
            // A page cache large enough to hold every change until the commit, which is refused.
            db.Execute(QStringLiteral("PRAGMA cache_size = -20000"));
            std::optional<FileSizeLimit> limit;
            KeisanHooks::RefreshGrid = [&](int16_t) {
                if (boxes.isEmpty() && !limit)
                    limit.emplace(OnePage);
            };
            boxes.clear();
            setMsgBoxHook([&](const MsgBoxCall &call) {
                boxes.append(call);
                limit.reset();
                return answer;
            });
            bool written = true;
            if (storedFirst) {
                const Currency old = typeTotal(slot, true, 1.37);
                EXPECT_NO_THROW(written = Simulation(slot, old, true));
            } else {
                const Currency typed = MoneyOf(rowAt(slot, HeadingPosition).Kingaku.toDouble() * 1.37);
                EXPECT_NO_THROW(written = SpreadTypedHeadingValue(slot, MituCol::Kingaku, typed) == MituEditEffect::Simulated);
            }
            KeisanHooks::RefreshGrid = {};
            limit.reset();
            EXPECT_EQ(boxes.size(), 1);
            EXPECT_FALSE(written);
            EXPECT_EQ(db.transactionDepth(), 0);
            const MituCalcRow whole = rowAt(slot, HeadingPosition);
            EXPECT_EQ(whole.Arari, Currency());
            EXPECT_EQ(whole.ArariRitu, Currency());
            EXPECT_EQ(whole.Ritu, Currency());
            EXPECT_TRUE(everyRow(slot) == before.rows);
            EXPECT_EQ(MituSlots(slot).SumGoukei, before.totals);
            FreeMituSlot(slot, true);
        }
    }
}
