// The estimate's own commands that write in one transaction (科目集計, the insertion of a
// hand-over file), met by a working database that cannot grow part-way: a small page cache makes
// the engine write while the command runs, and either a page limit (a full disk, error 61, OK
// only) or a file-size limit (a failed write, error 57, 再試行/無視/中止) stops it. Whatever the
// user answers there is exactly one box, no transaction is left open, and the estimate ends
// either exactly as a clean run of the command leaves it (再試行 after room was freed) or exactly
// as it was before: rows, sheet flags, last positions, totals, the changed mark.
#include "RowOpsTesting.h"
#include "../SavedEstimate.h"

#include "estimate/calc/MituClipRows.h"
#include "estimate/calc/MituRowOps.h"
#include "estimate/calc/SyukeiRun.h"
#include "estimate/documents/mdlMituFile.h"
#include "estimate/documents/mdlUkewatasi.h"

#include "core/shared/ErrorMsg.h"
#include "platform/VbRuntime.h"

#include "EngineConnections.h"
#include "FileFaults.h"
#include "ReadsRefused.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>
#include <string>

namespace {

enum class Fault { PageLimit, WriteFails };

// Where writes fail: past the end of the working database (it cannot grow), or from its middle
// on (a command that rewrites rows in place, needing no new page).
enum class FailingFrom { End, Middle };

// Keeps the working database from growing while it lives, until lift(): what is in the file
// may be written again, a new page may not; or writes from its middle on fail.
class NoRoomToGrow {
public:
    NoRoomToGrow(int16_t slot, Fault fault, FailingFrom from) : m_db(MituSlots(slot).MituDb)
    {
        m_db.Execute(QStringLiteral("PRAGMA cache_size = 4"));
        const rlim_t size = rlim_t(QFileInfo(MituSlots(slot).MituDbPath).size());
        if (fault == Fault::PageLimit)
            m_db.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(m_db.Scalar(QStringLiteral("PRAGMA page_count")).toInt()));
        else
            m_limit.emplace(from == FailingFrom::End ? size : size / 2);
    }
    ~NoRoomToGrow() { lift(); }
    void lift()
    {
        m_limit.reset();
        if (m_db.isOpen())
            m_db.Execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    }

private:
    Database m_db;
    std::optional<FileSizeLimit> m_limit;
};

// Whether the room comes back when the box is answered, or only after the command.
enum class Room { FreedAtAnswer, StillShort };

struct Case {
    const char *what;
    Fault fault;
    int answer;   // the button pressed
    Room room;
    bool clean;   // the estimate ends as a clean run leaves it; otherwise as before
};

const Case Cases[] = {
    {"full disk, OK", Fault::PageLimit, Vb::OK, Room::FreedAtAnswer, false},
    {"failed write, 再試行 after room was freed", Fault::WriteFails, Vb::Retry, Room::FreedAtAnswer, true},
    {"failed write, 無視", Fault::WriteFails, Vb::Ignore, Room::FreedAtAnswer, false},
    {"failed write, 中止", Fault::WriteFails, Vb::Abort, Room::FreedAtAnswer, false},
    {"full disk still full, OK", Fault::PageLimit, Vb::OK, Room::StillShort, false},
    {"write still failing, 無視", Fault::WriteFails, Vb::Ignore, Room::StillShort, false},
    {"write still failing, 中止", Fault::WriteFails, Vb::Abort, Room::StillShort, false},
};

// What the progress window is told of a summary run, as it stands when the run returns.
class ShownRun : public SyukeiRunView {
public:
    void ShowStep(const QString &text) override { step = text; }
    void SetMax(int max) override { barMax = max; }
    void SetValue(int value) override { barValue = value; }
    void Finished() override { finished = true; }
    void Undone() override { undone = true; }
    bool fullBar() const { return barMax > 0 && barValue == barMax; }

    QString step;
    int barMax = 0;
    int barValue = -1;
    bool finished = false;
    bool undone = false;
};

// 12 大科目 with a 中科目 and material rows each, then a 消費税 of the whole.
std::vector<MituCalcRow> headedRows()
{
    std::vector<MituCalcRow> rows;
    for (int b = 1; b <= 12; ++b) {
        rows.push_back(headingRow(1, QStringLiteral("大科目%1").arg(b)));
        rows.push_back(headingRow(2, QStringLiteral("中科目%1").arg(b)));
        for (int i = 1; i <= 6; ++i)
            rows.push_back(detailRow(M(i), M(100 * b + i), M(80 * b + i)));
    }
    rows.push_back(calcRow(3, 0));
    return rows;
}

} // namespace

class CommandFaults : public RowOpsTest {
protected:
    // What lasts of an estimate: every value of every row, the slot's sheet flags, last
    // positions, totals and changed mark, and the bytes 保存 writes.
    struct State {
        std::vector<std::vector<FieldValue>> rows;
        std::array<int16_t, SheetCount> sheetFlg{};
        std::array<int32_t, SheetCount> lastCnt{};
        std::array<Currency, SheetCount> sums{};
        int16_t saveFlg = 0;
        QByteArray saved;
        bool operator==(const State &) const = default;
    };
    State stateOf(int16_t slot)
    {
        const MituSlot &m = MituSlots(slot);
        return {everyRow(slot), m.SheetFlg, m.LastCnt, m.SumGoukei, m.SaveFlg,
                SavedEstimateBytes(slot, testTempDir(QStringLiteral("command-faults")) + "saved.qvk")};
    }

    // Runs the command on a fresh estimate with the fault armed (or none) and checks the
    // outcome against the state before and a clean run's, for writes failing from each place.
    // A disk that fails from the middle of the file gives no full disk: those cases are left out.
    template <class Prepare, class Command>
    void runCases(Prepare &&prepare, Command &&command,
                  std::initializer_list<FailingFrom> froms = {FailingFrom::End, FailingFrom::Middle})
    {
        for (FailingFrom from : froms) {
            SCOPED_TRACE(from == FailingFrom::End ? "writes failing past the end" : "writes failing from the middle");
            runCases(prepare, command, from);
        }
    }
    template <class Prepare, class Command>
    void runCases(Prepare &&prepare, Command &&command, FailingFrom from)
    {
        boxes.clear();
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.append(call);
            return answer;
        });
        const int16_t reference = prepare();
        ASSERT_TRUE(command(reference));
        ASSERT_TRUE(boxes.isEmpty());
        const State clean = stateOf(reference);
        FreeMituSlot(reference, true);

        for (const Case &c : Cases) {
            if (from == FailingFrom::Middle && c.fault == Fault::PageLimit)
                continue;
            SCOPED_TRACE(c.what);
            const int16_t slot = prepare();
            const State before = stateOf(slot);
            ASSERT_FALSE(before == clean);
            std::optional<NoRoomToGrow> fault;
            fault.emplace(slot, c.fault, from);
            boxes.clear();
            setMsgBoxHook([&](const MsgBoxCall &call) {
                boxes.append(call);
                if (c.room == Room::FreedAtAnswer)
                    fault.reset();
                return c.answer;
            });
            bool done = false;
            EXPECT_NO_THROW(done = command(slot));
            fault.reset();
            MituSlot &m = MituSlots(slot);
            m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = -2000"));

            EXPECT_EQ(boxes.size(), 1) << FirstLinesOf(boxes);
            for (const MsgBoxCall &box : boxes.mid(0, 1))
                EXPECT_TRUE(box.prompt.startsWith(c.fault == Fault::PageLimit ? QStringLiteral("ディスクがいっぱいです。")
                                                                               : QStringLiteral("デバイスにエラーが発生しました。")))
                    << box.prompt.toStdString();
            EXPECT_EQ(done, c.clean);
            EXPECT_EQ(m.MituDb.transactionDepth(), 0);
            EXPECT_TRUE(m.MituRs[0].isOpen());
            // Once there is room, the next command opens again what could not be opened: every
            // open set lists the rows of its sheet.
            ReopenStaleMituRs(slot);
            for (int16_t sheet = 0; sheet < SheetCount; ++sheet) {
                if (m.MituRs[std::size_t(sheet)].isOpen()) {
                    EXPECT_EQ(m.MituRs[std::size_t(sheet)].RecordCount(),
                              m.MituDb.Scalar(QStringLiteral("SELECT COUNT(*) FROM Mitu WHERE %1 > 0").arg(CntField(sheet))).toInt())
                        << "sheet " << sheet;
                }
            }
            EXPECT_EQ(rowsAtNegativePlaces(slot), 0);
            const State after = stateOf(slot);
            const State &expected = c.clean ? clean : before;
            EXPECT_TRUE(after == expected);
            EXPECT_EQ(after.rows.size(), expected.rows.size());
            EXPECT_EQ(after.sheetFlg, expected.sheetFlg);
            EXPECT_EQ(after.lastCnt, expected.lastCnt);
            EXPECT_EQ(after.saveFlg, expected.saveFlg);
            FreeMituSlot(slot, true);
        }
    }

    int16_t headedEstimate()
    {
        const int16_t slot = estimate({});
        storePagedRows(slot, headedRows(), F, R);
        MituSlot &m = MituSlots(slot);
        m.LastCnt[0] = GetLastCnt(slot, 0);
        EXPECT_TRUE(OpenMituRs(slot, 0));
        m.SaveFlg = -1;
        return slot;
    }

    static bool summarise(int16_t slot)
    {
        ShownRun view;
        return CntCompMain(slot, view);
    }

    // Summary sheets built, then the detail sheet changed since: a heading renamed, a row of the
    // old 大集計 gone.
    int16_t summarisedThenChanged()
    {
        const int16_t slot = headedEstimate();
        summarise(slot);
        MituSlots(slot).MituDb.Execute(QStringLiteral("UPDATE Mitu SET Name = '新しい中科目' WHERE Name = '中科目3'"));
        MituSlots(slot).SaveFlg = -1;
        return slot;
    }
};

// 大科目だけ集計 onto a summary sheet never built: its 12 headings and 100 blank rows.
TEST_F(CommandFaults, ASummaryOntoAnEmptySheetEndsWholeOrLeavesNothing)
{
    Kankyo.SyukeiHani = {true, false, false, false};
    runCases([&] { return headedEstimate(); }, summarise);
}

// 中科目まで集計 again over sheets built before: the old sheets stay when the new ones cannot be
// written.
TEST_F(CommandFaults, ASummaryOverBuiltSheetsEndsWholeOrKeepsTheOldSheets)
{
    Kankyo.SyukeiHani = {false, true, false, false};
    runCases([&] { return summarisedThenChanged(); }, summarise);
}

// 500 rows of a hand-over file inserted into an estimate of 600 rows in pages of 17 (35
// page-carry rows), in front of its 100th row.
TEST_F(CommandFaults, AHandOverInsertionEndsWholeOrLeavesNothing)
{
    const QString path = testTempDir(QStringLiteral("command-faults-ukw")) + "rows.ukw";
    std::vector<UkewatasiRow> handed;
    for (int i = 1; i <= 500; ++i) {
        UkewatasiRow row;
        row.Kubun = KubunCode::Buzai;
        row.Name = QStringLiteral("u%1").arg(i);
        row.Kazu = Currency(i);
        row.Tanka = Currency(10 * i);
        handed.push_back(row);
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(UkewatasiBytes(handed));
    }
    const auto prepare = [&] {
        const int16_t slot = pagedEstimate(600);
        EXPECT_EQ(MituSlots(slot).MituDb.Scalar(QStringLiteral("SELECT COUNT(*) FROM Mitu WHERE KeisanKbn = 10")).toInt(), 35);
        return slot;
    };
    runCases(prepare, [&](int16_t slot) {
        const MituRowOpResult result = EditInsertMitu(slot, MituInsertMode::Ukewatasi, {}, 100, path);
        EXPECT_EQ(result.changedRows, result.committed ? 500 : 0);
        return result.committed;
    });
}

// The row commands on 5 rows of an estimate of 600 rows in pages of 17, in front of or at its
// 100th or 510th row: they rewrite rows in place in the second half of the file, where writes
// fail.
TEST_F(CommandFaults, ARowCommandEndsWholeOrLeavesNothing)
{
    using Rows = std::vector<int32_t>;
    struct RowCommand {
        const char *what;
        std::function<MituRowOpResult(int16_t, const Rows &)> run;
        bool alsoFarUp;   // from the 100th row on too: it rewrites the rows behind it
    };
    const RowCommand commands[] = {
        {"行挿入",
         [](int16_t slot, const Rows &rows) {
             return EditInsertMitu(slot, MituInsertMode::Blank, rows, rows[0], QString());
         },
         true},
        {"行削除", [](int16_t slot, const Rows &rows) { return EditDeleteMitu(slot, rows); }, true},
        {"ｸﾘｱ", [](int16_t slot, const Rows &rows) { return EditClearMitu(slot, rows); }, false},
        {"切り取り", [](int16_t slot, const Rows &rows) { return EditCopyMitu(slot, 2, rows).cut; }, true},
        {"貼り付け",
         [](int16_t slot, const Rows &rows) {
             const QString lines = ClipCopyMitu(slot, {1, 2, 3, 4, 5});
             return EditInsertMitu(slot, MituInsertMode::Clipboard, rows, rows[0], lines);
         },
         true},
    };
    for (const RowCommand &rowCommand : commands) {
        for (const Rows &fiveRows : {Rows{100, 101, 102, 103, 104}, Rows{510, 511, 512, 513, 514}}) {
            if (fiveRows[0] == 100 && !rowCommand.alsoFarUp)
                continue;
            SCOPED_TRACE(std::string(rowCommand.what) + " at " + std::to_string(fiveRows[0]));
            runCases([&] { return pagedEstimate(600); },
                     [&](int16_t slot) {
                         const MituRowOpResult result = rowCommand.run(slot, fiveRows);
                         EXPECT_EQ(result.changedRows, result.committed ? 5 : 0);
                         return result.committed;
                     },
                     {FailingFrom::Middle});
        }
    }
}

// 小科目まで集計 again while the window shows its summary sheets: the sets of the sheets that were
// open are open again over the sheets as they were.
TEST_F(CommandFaults, ASummaryWithItsSheetsOpenEndsWholeOrKeepsThemAsTheyWere)
{
    Kankyo.SyukeiHani = {false, false, true, false};
    runCases(
        [&] {
            const int16_t slot = summarisedThenChanged();
            for (int16_t sheet = 1; sheet < SheetCount; ++sheet)
                EXPECT_TRUE(OpenMituRs(slot, sheet));
            return slot;
        },
        summarise);
}

// 小科目まで集計 over sheets built and open, its write refused and the reading of the summary
// sheets again refused too: every summary sheet lists exactly the rows it has, each of them
// readable once there is room, and the cursor of each stands on a row it had before.
TEST_F(CommandFaults, ASummaryUndoneWhileReadsAreRefusedListsOnlyTheRowsOfItsSheets)
{
    Kankyo.SyukeiHani = {false, false, true, false};
    const EngineConnectionWatch connections;   // from before the estimate opens
    const int16_t slot = summarisedThenChanged();
    MituSlot &m = MituSlots(slot);
    std::array<int32_t, SheetCount> cursorBefore{};
    for (int16_t sheet = 1; sheet < SheetCount; ++sheet) {
        ASSERT_TRUE(OpenMituRs(slot, sheet));
        Recordset &set = m.MituRs[std::size_t(sheet)];
        if (set.RecordCount() > 0) {   // 小集計 stays empty: the estimate has no 小科目
            set.MoveLast();
            cursorBefore[std::size_t(sheet)] = RowLong(set, MituFld::Cnt0 + sheet);
        }
    }
    const State before = stateOf(slot);
    {
        std::optional<NoRoomToGrow> fault(std::in_place, slot, Fault::WriteFails, FailingFrom::End);
        ReadsRefusedFromTheRollback refused(EngineConnectionWatch::lastOpenedOn(m.MituDbPath));
        boxes.clear();
        setMsgBoxHook([&](const MsgBoxCall &call) {
            boxes.append(call);
            return int(Vb::Abort);
        });
        EXPECT_FALSE(summarise(slot));
    }
    m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = -2000"));
    EXPECT_EQ(boxes.size(), 1) << FirstLinesOf(boxes);
    for (int16_t sheet = 1; sheet < SheetCount; ++sheet) {
        SCOPED_TRACE(sheet);
        Recordset &set = m.MituRs[std::size_t(sheet)];
        ASSERT_TRUE(set.isOpen());
        const int listed = set.RecordCount();
        EXPECT_EQ(listed, m.MituDb.Scalar(QStringLiteral("SELECT COUNT(*) FROM Mitu WHERE %1 > 0").arg(CntField(sheet))).toInt());
        if (listed > 0) {
            EXPECT_EQ(RowLong(set, MituFld::Cnt0 + sheet), cursorBefore[std::size_t(sheet)]);
        }
        Recordset walk = set.Clone();
        int read = 0;
        if (listed > 0) {
            for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext(), ++read) {
                EXPECT_NO_THROW((void)walk.field("Name")) << "row " << read + 1;
            }
        }
        EXPECT_EQ(read, listed);
    }
    ReopenStaleMituRs(slot);
    EXPECT_TRUE(stateOf(slot) == before);
}

// 科目集計 right after a row command the disk refused, the disk still refusing (the engine then
// refuses reads too, until there is room): the summary's own one box, however many sizes it
// reads first, never a build from a size that could not be read, and the window told the run
// was undone (no end step, no full bar). 再試行 once there is room builds as a clean run does.
TEST_F(CommandFaults, ASummaryAfterARefusedRowCommandShowsOneBoxAndEndsAsACleanRunOrAsBefore)
{
    const struct {
        const char *what;
        std::array<bool, 4> depth;
        bool builtBefore;
    } estimates[] = {
        {"大科目だけ集計 onto sheets never built", {true, false, false, false}, false},
        {"小科目まで集計 over three sheets built", {false, false, true, false}, true},
    };
    for (const auto &e : estimates) {
        SCOPED_TRACE(e.what);
        Kankyo.SyukeiHani = e.depth;
        const auto prepare = [&] { return e.builtBefore ? summarisedThenChanged() : headedEstimate(); };
        const int16_t reference = prepare();
        ASSERT_TRUE(summarise(reference));
        const State clean = stateOf(reference);
        FreeMituSlot(reference, true);

        for (const AnswerToARefusal &a : AnswersToARefusal) {
            SCOPED_TRACE(a.what);
            const int16_t slot = prepare();
            const State before = stateOf(slot);
            std::optional<NoRoomToGrow> fault(std::in_place, slot, Fault::WriteFails, FailingFrom::Middle);
            boxes.clear();
            setMsgBoxHook([&](const MsgBoxCall &call) {
                boxes.append(call);
                return int(Vb::Abort);
            });
            EXPECT_FALSE(EditInsertMitu(slot, MituInsertMode::Blank, {5, 6, 7, 8, 9}, 5, QString()).committed);
            ASSERT_EQ(boxes.size(), 1);

            boxes.clear();
            setMsgBoxHook([&](const MsgBoxCall &call) {
                boxes.append(call);
                if (a.roomAtAnswer)
                    fault.reset();
                return a.answer;
            });
            ShownRun view;
            bool done = false;
            EXPECT_NO_THROW(done = CntCompMain(slot, view));
            fault.reset();
            MituSlot &m = MituSlots(slot);
            m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = -2000"));

            EXPECT_EQ(boxes.size(), 1) << FirstLinesOf(boxes);
            EXPECT_EQ(done, a.roomAtAnswer);
            EXPECT_EQ(view.finished, a.roomAtAnswer);
            EXPECT_EQ(view.undone, !a.roomAtAnswer);
            EXPECT_EQ(view.step == SyukeiStepDone, a.roomAtAnswer) << view.step.toStdString();
            EXPECT_EQ(view.fullBar(), a.roomAtAnswer);
            EXPECT_EQ(m.MituDb.transactionDepth(), 0);
            ReopenStaleMituRs(slot);
            const State after = stateOf(slot);
            const State &expected = a.roomAtAnswer ? clean : before;
            EXPECT_TRUE(after == expected);
            EXPECT_EQ(after.rows.size(), expected.rows.size());
            EXPECT_EQ(after.sheetFlg, expected.sheetFlg);
            EXPECT_EQ(after.lastCnt, expected.lastCnt);
            FreeMituSlot(slot, true);
        }
    }
}
