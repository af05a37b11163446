// The transfer of every material of the pane (a click on the transfer column's heading, はい)
// when a write fails part-way. The fault sits at one material: a trigger on that material's row
// fills the working database with a large blob when the row is written, so that the engine meets
// the limit there and nowhere else:
// - a file-size limit (the engine's I/O error, box 57, 再試行/無視/中止), which ends the transaction;
// - a page limit (a full disk, box 61, OK);
// - a refusal of the row's own statement (box 再試行/無視/中止), which leaves the transaction open.
// A failed commit needs no trigger: every write of the transfer waits in the engine's cache until
// the commit, which a file-size limit at the file's size refuses.
// 再試行 after room was freed transfers exactly as a clean transfer does; 中止, 無視 and OK with the
// disk still refusing leave every row, the totals, the status bar, the cursor and the rows in view
// as before, with one box and no other question, whenever the totals follow; 無視 of a refused row leaves that row as it was and puts the next
// material on the next row.
#include "MituPaneFixture.h"
#include "../SavedEstimate.h"

#include "core/shared/WholeAttempt.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/MituClipRows.h"
#include "platform/Clipboard.h"

#include "EngineConnections.h"
#include "FileFaults.h"
#include "ReadsRefused.h"

#include <QFileInfo>

#include <optional>

namespace {

constexpr int Materials = 300;
constexpr int32_t CursorPosition = 20;
constexpr int WrittenAmount = 100;   // 単価 of material k is WrittenAmount + k, its 数量 1
const QString TypedName = QStringLiteral("typed");

constexpr int16_t TotalsAtOnce = 0;
constexpr int16_t TotalsOnRequest = 2;

enum class Fault { WriteFails, FormulaWriteFails, FullDisk, RowRefused, CommitFails };

struct Case {
    const char *what;
    Fault fault;
    int material;          // the material (1 .. Materials) whose row meets the fault
    int answer;            // the button pressed
    bool roomBeforeAnswer; // the fault is lifted before the answer (else only after the command)
    enum { Clean, Before, WithoutTheRow } outcome;
    int16_t timing = TotalsAtOnce;   // 計算のタイミング: the recalculation inside the transfer, or none
};

// More than a clean transfer adds to the working database, less than the blob of the fault.
constexpr int RoomForATransfer = 1'000'000;

QString directCode(int material)
{
    return QStringLiteral("D%1").arg(material);
}

// Fills the working database when the material's row is written: the engine must grow the file
// by 2 MB there, and nowhere else comes near the limits the fault sets. The trigger that does it
// lives on the program's own connection for as long as the fault is armed.
class FaultAtMaterial {
public:
    FaultAtMaterial(const QString &dbPath, const Case &c) : m_db(EngineConnectionWatch::lastOpenedOn(dbPath))
    {
        EXPECT_NE(m_db, nullptr);
        if (!m_db)
            return;
        if (c.fault == Fault::CommitFails) {
            m_limit.emplace(rlim_t(QFileInfo(dbPath).size()));
            return;
        }
        const QString when = QStringLiteral(" ON main.Mitu WHEN NEW.DirectCode = '%1' BEGIN ").arg(directCode(c.material));
        const QString fill = QStringLiteral("INSERT INTO Filler VALUES (zeroblob(2000000)); END;");
        QString trigger;
        switch (c.fault) {
        case Fault::RowRefused:
            trigger = QStringLiteral("CREATE TEMP TRIGGER fault BEFORE UPDATE") + when + QStringLiteral("SELECT RAISE(ABORT, 'refused'); END;");
            break;
        case Fault::FormulaWriteFails:   // the write of the row formulas, not of the material
            trigger = QStringLiteral("CREATE TEMP TRIGGER fault AFTER UPDATE OF Kingaku") + when + fill;
            break;
        default:
            trigger = QStringLiteral("CREATE TEMP TRIGGER fault AFTER UPDATE") + when + fill;
            break;
        }
        run(QStringLiteral("CREATE TABLE IF NOT EXISTS Filler (b BLOB); PRAGMA cache_size = 4;") + trigger);
        if (c.fault == Fault::RowRefused)
            return;
        if (c.fault == Fault::FullDisk)
            run(QStringLiteral("PRAGMA max_page_count = %1").arg(pageCount() + RoomForATransfer / pageSize()));
        else
            m_limit.emplace(rlim_t(QFileInfo(dbPath).size() + RoomForATransfer));
    }
    ~FaultAtMaterial() { lift(); }
    void lift()
    {
        m_limit.reset();
        if (m_db)
            run(QStringLiteral("PRAGMA max_page_count = 1073741823; DROP TRIGGER IF EXISTS temp.fault; PRAGMA cache_size = -2000;"));
        m_db = nullptr;
    }

private:
    void run(const QString &sql) { EXPECT_EQ(EngineConnectionWatch::run(m_db, sql).toStdString(), "") << sql.toStdString(); }
    int pragma(const char *name)
    {
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(m_db, (QByteArray("PRAGMA ") + name).constData(), -1, &q, nullptr);
        sqlite3_step(q);
        const int value = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
        return value;
    }
    int pageCount() { return pragma("page_count"); }
    int pageSize() { return pragma("page_size"); }

    sqlite3 *m_db = nullptr;
    std::optional<FileSizeLimit> m_limit;
};

class MituTensyaFaults : public MituPaneFixture {
protected:
    void SetUp() override
    {
        MituPaneFixture::SetUp();
        Kankyo.KeisanTiming = 0;   // the totals follow inside the transfer
        Kankyo.TensyaMove = 0;
        InTransaction(BuzaiDB, [&] {
            many = addRow(3, douryoku, 3, "大量", "", "E-1-3");
            for (int k = 1; k <= Materials; ++k)
                addBuzaiRow(k, many, 4, QStringLiteral("M%1").arg(k).toUtf8().constData(), "", directCode(k), 80 + k,
                            WrittenAmount + k);
        });
        showMaterials(many);
    }

    // What lasts of the estimate and what the window shows of it.
    struct State {
        std::vector<std::vector<FieldValue>> rows;   // every field of every row of the detail sheet, in order
        std::array<Currency, SheetCount> totals{};
        QString statusBar;
        int32_t cursor = 0;
        int16_t saveFlg = 0;
        QByteArray saved;
        bool operator==(const State &) const = default;
    };
    State stateNow()
    {
        State s;
        MituSlots(slot).MituDb.ForEachRow(QStringLiteral("SELECT * FROM Mitu WHERE Cnt0 > 0 ORDER BY Cnt0"), {},
                                          [&](const std::vector<FieldValue> &row) {
                                              s.rows.push_back(row);
                                              return true;
                                          });
        s.totals = MituSlots(slot).SumGoukei;
        s.statusBar = window->panelText(QStringLiteral("Mitu"));
        s.cursor = RowLong(doc->tdbgrdMitu->columnValue(u"Cnt0"));   // 0 when no row is current
        s.saveFlg = MituSlots(slot).SaveFlg;
        s.saved = SavedEstimateBytes(slot, home + QStringLiteral("tensya-saved.qvk"));
        return s;
    }

    // A new estimate (ﾌｧｲﾙ > 新規見積書) with a heading and three materials, recalculated, its
    // cursor on row 20.
    void newEstimate()
    {
        window->menuItem(QStringLiteral("mnuFileNewMitu"))->trigger();
        QApplication::processEvents();
        doc = window->activeDoc();
        ASSERT_NE(doc, nullptr);
        slot = doc->slot();
        Recordset &rs = MituSlots(slot).MituRs[0];
        const struct {
            int32_t position;
            int16_t kubun;
            const char *name;
        } rows[] = {{1, 1, "電気設備工事"}, {2, 4, "既設ケーブル"}, {3, 4, "既設配管"}, {4, 4, "既設盤"}};
        for (const auto &row : rows) {
            moveEstimateTo(row.position);
            rs.Edit();
            rs.setField("Kubun", row.kubun);
            rs.setField("Name", QString::fromUtf8(row.name));
            if (row.kubun == 4) {
                rs.setField("Kazu", Currency(2));
                rs.setField("Tanka", Currency(1000 * row.position));
            }
            rs.Update();
            CompRowEdit(slot, false);
        }
        ASSERT_TRUE(CompMitu(slot, false));
        MituSlots(slot).SaveFlg = -1;
        moveEstimateTo(CursorPosition);
        doc->tdbgrdMitu->refresh();
        QApplication::processEvents();
    }

    // Where two states part, for the failure message.
    static std::string firstDifference(const State &a, const State &b)
    {
        for (size_t i = 0; i < std::min(a.rows.size(), b.rows.size()); ++i)
            for (size_t f = 0; f < a.rows[i].size(); ++f)
                if (!(a.rows[i][f] == b.rows[i][f]))
                    return "row " + std::to_string(i + 1) + " field " + MituFieldNames().value(int(f)).toStdString() + ": "
                        + RowText(a.rows[i][f]).toStdString() + " / " + RowText(b.rows[i][f]).toStdString();
        if (a.rows.size() != b.rows.size())
            return "rows " + std::to_string(a.rows.size()) + " / " + std::to_string(b.rows.size());
        return "totals " + a.statusBar.toStdString() + " / " + b.statusBar.toStdString() + ", cursor "
            + std::to_string(a.cursor) + " / " + std::to_string(b.cursor) + ", saved " + std::to_string(a.saved.size())
            + " / " + std::to_string(b.saved.size());
    }

    // The rows without the blank and page-carry rows behind the last row of the estimate.
    static void dropSpareBlankRows(std::vector<std::vector<FieldValue>> &rows)
    {
        while (!rows.empty()
               && (RowInt(rows.back()[MituFld::Kubun]) == KubunCode::Blank
                   || RowInt(rows.back()[MituFld::KeisanKbn]) == KeisanKbnCode::Carry))
            rows.pop_back();
    }

    // Every row of the shown sheet can be visited and read, as moving the grid's cursor does.
    void expectEveryShownRowReadable()
    {
        Recordset &rs = MituSlots(slot).MituRs[0];
        const int64_t at = rs.Bookmark();
        int visited = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++visited)
            EXPECT_NO_THROW((void)rs.field("Name")) << "row " << visited;
        EXPECT_EQ(visited, rs.RecordCount());
        rs.setBookmark(at);
    }

    // Questions are answered はい; every other box is kept in otherBoxes and given `answer`.
    std::function<int(const MsgBoxCall &)> countingBoxes(int answer)
    {
        return [this, answer](const MsgBoxCall &call) {
            if ((call.buttons & 7) == Vb::YesNo)
                return int(Vb::Yes);
            otherBoxes << call.prompt;
            return answer;
        };
    }

    QStringList otherBoxes;
    double many = 0;
    EngineConnectionWatch connections;   // from before the first estimate of the test opens
};

const Case Cases[] = {
    {"failed write at the first material, 再試行 after room was freed", Fault::WriteFails, 1, Vb::Retry, true, Case::Clean},
    {"failed write at a middle material, 再試行 after room was freed", Fault::WriteFails, 150, Vb::Retry, true, Case::Clean},
    {"failed write at the last material, 再試行 after room was freed", Fault::WriteFails, Materials, Vb::Retry, true, Case::Clean},
    {"failed write at the first material, 中止", Fault::WriteFails, 1, Vb::Abort, false, Case::Before},
    {"failed write at a middle material, 中止", Fault::WriteFails, 150, Vb::Abort, false, Case::Before},
    {"failed write at a middle material, 中止 after room was freed", Fault::WriteFails, 150, Vb::Abort, true, Case::Before},
    {"failed write at a middle material, 無視", Fault::WriteFails, 150, Vb::Ignore, false, Case::Before},
    {"failed write at a middle material, 無視 after room was freed", Fault::WriteFails, 150, Vb::Ignore, true, Case::Before},
    {"failed write at the last material, 無視", Fault::WriteFails, Materials, Vb::Ignore, false, Case::Before},
    {"failed write of a middle material's formulas, 再試行 after room was freed", Fault::FormulaWriteFails, 150, Vb::Retry,
     true, Case::Clean},
    {"failed write of a middle material's formulas, 中止", Fault::FormulaWriteFails, 150, Vb::Abort, false, Case::Before},
    {"full disk at the first material, OK", Fault::FullDisk, 1, Vb::OK, false, Case::Before},
    {"full disk at a middle material, OK", Fault::FullDisk, 150, Vb::OK, false, Case::Before},
    {"full disk at the last material, OK", Fault::FullDisk, Materials, Vb::OK, false, Case::Before},
    {"failed commit, 再試行 after room was freed", Fault::CommitFails, Materials, Vb::Retry, true, Case::Clean},
    {"failed commit, 中止", Fault::CommitFails, Materials, Vb::Abort, false, Case::Before},
    {"failed commit, 無視", Fault::CommitFails, Materials, Vb::Ignore, false, Case::Before},
    {"failed commit, 中止 after room was freed", Fault::CommitFails, Materials, Vb::Abort, true, Case::Before},
    {"failed commit, the totals on request, 中止", Fault::CommitFails, Materials, Vb::Abort, false, Case::Before,
     TotalsOnRequest},
    {"failed write at a middle material, the totals on request, 無視", Fault::WriteFails, 150, Vb::Ignore, false,
     Case::Before, TotalsOnRequest},
    {"full disk at the last material, the totals on request, OK", Fault::FullDisk, Materials, Vb::OK, false, Case::Before,
     TotalsOnRequest},
    {"a middle row refused, 再試行 after the refusal ended", Fault::RowRefused, 150, Vb::Retry, true, Case::Clean},
    {"a middle row refused, 中止", Fault::RowRefused, 150, Vb::Abort, false, Case::Before},
    {"the first row refused, 無視", Fault::RowRefused, 1, Vb::Ignore, false, Case::WithoutTheRow},
    {"a middle row refused, 無視", Fault::RowRefused, 150, Vb::Ignore, false, Case::WithoutTheRow},
    {"the last row refused, 無視", Fault::RowRefused, Materials, Vb::Ignore, false, Case::WithoutTheRow},
};

} // namespace

TEST_F(MituTensyaFaults, EveryFailureEndsAsACleanTransferOrAsBefore)
{
    answerBox = [](const MsgBoxCall &) { return Vb::Yes; };
    newEstimate();
    const State before = stateNow();
    clickPaneTransferHeading(window);
    const State clean = stateNow();
    ASSERT_TRUE(boxes.size() == 1 && (boxes[0].buttons & 7) == Vb::YesNo) << prompts().join(" / ").toStdString();
    ASSERT_EQ(clean.saveFlg, 0);
    ASSERT_GT(clean.rows.size(), size_t(CursorPosition + Materials));
    ASSERT_NE(clean.totals, before.totals);
    // Where each material landed in the clean transfer (page-carry rows are stepped over).
    std::vector<size_t> landed(Materials + 1);
    for (size_t i = 0; i < clean.rows.size(); ++i)
        for (int k = 1; k <= Materials; ++k)
            if (RowText(clean.rows[i][MituFld::DirectCode]) == directCode(k))
                landed[size_t(k)] = i;

    for (const Case &c : Cases) {
        SCOPED_TRACE(c.what);
        Kankyo.KeisanTiming = c.timing;
        newEstimate();
        const State beforeCase = stateNow();
        const int topRowBefore = doc->tdbgrdMitu->topRow();
        ASSERT_TRUE(beforeCase.rows == before.rows && beforeCase.totals == before.totals);
        std::optional<FaultAtMaterial> fault;
        fault.emplace(MituSlots(slot).MituDbPath, c);
        QList<MsgBoxCall> faultBoxes;
        answerBox = [&](const MsgBoxCall &call) {
            if ((call.buttons & 7) == Vb::YesNo)
                return int(Vb::Yes);
            faultBoxes << call;
            if (c.roomBeforeAnswer)
                fault.reset();
            return c.answer;
        };
        clickPaneTransferHeading(window);
        EXPECT_EQ(MituSlots(slot).MituDb.transactionDepth(), 0);
        expectEveryShownRowReadable();   // read while the disk may still refuse
        fault.reset();

        ASSERT_EQ(faultBoxes.size(), 1) << FirstLinesOf(faultBoxes);
        const QString expectedText = c.fault == Fault::FullDisk    ? QStringLiteral("ディスクがいっぱいです。")
                                     : c.fault == Fault::RowRefused ? QStringLiteral("内部エラーが発生しました。")
                                                                    : QStringLiteral("デバイスにエラーが発生しました。");
        EXPECT_TRUE(faultBoxes[0].prompt.startsWith(expectedText)) << faultBoxes[0].prompt.toStdString();

        const State after = stateNow();
        switch (c.outcome) {
        case Case::Clean:
            EXPECT_TRUE(after == clean) << firstDifference(after, clean);
            EXPECT_EQ(after.rows.size(), clean.rows.size());
            EXPECT_EQ(after.statusBar, clean.statusBar);
            EXPECT_EQ(after.cursor, clean.cursor);
            break;
        case Case::Before:
            EXPECT_TRUE(after == beforeCase);
            EXPECT_EQ(after.rows.size(), beforeCase.rows.size());
            EXPECT_EQ(after.statusBar, beforeCase.statusBar);
            EXPECT_EQ(after.cursor, beforeCase.cursor);
            EXPECT_EQ(after.saveFlg, -1);
            EXPECT_EQ(doc->tdbgrdMitu->topRow(), topRowBefore);
            // What the user types next goes into the row the cursor stood on.
            typeInto(doc, std::nullopt, MituCol::Name, TypedName);
            EXPECT_EQ(rowText(beforeCase.cursor, "Name"), TypedName);
            break;
        case Case::WithoutTheRow: {
            // The refused row as it was, every other material where a clean transfer puts it, and
            // the heading's total and the estimate's without the refused material's amount.
            const size_t refused = landed[size_t(c.material)];
            const Currency amount(WrittenAmount + c.material);
            ASSERT_EQ(after.rows.size(), clean.rows.size());
            for (size_t i = 1; i < after.rows.size(); ++i) {
                if (i != refused) {
                    EXPECT_TRUE(after.rows[i] == clean.rows[i]) << "row " << i + 1;
                }
            }
            if (refused < beforeCase.rows.size()) {
                EXPECT_TRUE(after.rows[refused] == beforeCase.rows[refused]);
            } else {   // a blank row added behind the estimate stays blank
                EXPECT_EQ(RowText(after.rows[refused][MituFld::Name]), QString());
                EXPECT_EQ(RowText(after.rows[refused][MituFld::DirectCode]), QString());
                EXPECT_EQ(RowLong(after.rows[refused][MituFld::Cnt0]), RowLong(clean.rows[refused][MituFld::Cnt0]));
            }
            EXPECT_EQ(RowCur(after.rows[0][MituFld::Kingaku]), RowCur(clean.rows[0][MituFld::Kingaku]) - amount);
            EXPECT_EQ(after.totals[0], clean.totals[0] - amount);
            EXPECT_EQ(after.cursor, clean.cursor);
            EXPECT_EQ(after.saveFlg, 0);
            break;
        }
        }
        boxes.clear();
    }
}

// One material by its own transfer button is one attempt too: its row, its formulas and the
// totals are written, or the estimate stays as it was.
TEST_F(MituTensyaFaults, OneMaterialIsWrittenWholeOrNotAtAll)
{
    const struct {
        const char *what;
        Fault fault;
        int answer;
        bool written;
    } cases[] = {
        {"failed write, 再試行 after room was freed", Fault::WriteFails, Vb::Retry, true},
        {"failed write of its formulas, 中止", Fault::FormulaWriteFails, Vb::Abort, false},
        {"failed write, 無視", Fault::WriteFails, Vb::Ignore, false},
        {"full disk, OK", Fault::FullDisk, Vb::OK, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        newEstimate();
        const State before = stateNow();
        std::optional<FaultAtMaterial> fault;
        fault.emplace(MituSlots(slot).MituDbPath, Case{c.what, c.fault, 1, c.answer, c.written, Case::Before});
        QList<MsgBoxCall> faultBoxes;
        answerBox = [&](const MsgBoxCall &call) {
            faultBoxes << call;
            if (c.written)
                fault.reset();
            return c.answer;
        };
        clickTransfer(0);   // M1, the first row of the pane
        EXPECT_EQ(MituSlots(slot).MituDb.transactionDepth(), 0);
        fault.reset();
        EXPECT_EQ(faultBoxes.size(), 1);
        const State after = stateNow();
        if (c.written) {
            EXPECT_EQ(rowText(CursorPosition, "DirectCode"), directCode(1));
            EXPECT_EQ(rowNumber(CursorPosition, "Kingaku"), WrittenAmount + 1);
            EXPECT_EQ(after.totals[0], before.totals[0] + Currency(WrittenAmount + 1));
            EXPECT_EQ(after.cursor, CursorPosition + 1);
            EXPECT_EQ(after.saveFlg, 0);
        } else {
            EXPECT_TRUE(after == before) << firstDifference(after, before);
        }
        boxes.clear();
    }
}

// 転写 of every material refused, the disk still refusing writes into the second half of the
// working database (after a refused write the engine refuses reads too, until there is room),
// then 行挿入 on two rows chosen in the grid: the insertion shows exactly one box of its own and
// never ends without a word; 再試行 once there is room inserts as on a well disk.
TEST_F(MituTensyaFaults, ARowCommandAfterARefusedTransferShowsOneBoxOfItsOwn)
{
    const auto insertAtRows2And3 = [&] {
        clickRowSelectors(window, doc, {2, 3});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
    };
    newEstimate();
    insertAtRows2And3();
    const State clean = stateNow();
    ASSERT_TRUE(boxes.isEmpty()) << prompts().join(" / ").toStdString();

    for (const AnswerToARefusal &a : AnswersToARefusal) {
        SCOPED_TRACE(a.what);
        newEstimate();
        const State before = stateNow();
        MituSlot &m = MituSlots(slot);
        m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = 4"));
        std::optional<FileSizeLimit> noRoom(std::in_place, rlim_t(QFileInfo(m.MituDbPath).size() / 2));
        QList<MsgBoxCall> faultBoxes;
        answerBox = [&](const MsgBoxCall &call) {
            if ((call.buttons & 7) == Vb::YesNo)
                return int(Vb::Yes);
            faultBoxes << call;
            return int(Vb::Abort);
        };
        clickPaneTransferHeading(window);
        ASSERT_EQ(faultBoxes.size(), 1);

        faultBoxes.clear();
        answerBox = [&](const MsgBoxCall &call) {
            faultBoxes << call;
            if (a.roomAtAnswer)
                noRoom.reset();
            return a.answer;
        };
        insertAtRows2And3();
        noRoom.reset();
        answerBox = {};
        m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = -2000"));

        ASSERT_EQ(faultBoxes.size(), 1) << FirstLinesOf(faultBoxes);
        EXPECT_TRUE(faultBoxes[0].prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。")))
            << faultBoxes[0].prompt.toStdString();
        EXPECT_EQ(m.MituDb.transactionDepth(), 0);
        // Once there is room the rows can be read again. The spare blank rows a move of the
        // cursor keeps behind the last row are no part of the commands.
        ReopenStaleMituRs(slot);
        State after = stateNow();
        State expected = a.roomAtAnswer ? clean : before;
        for (State *s : {&after, &expected})
            dropSpareBlankRows(s->rows);
        EXPECT_TRUE(after.rows == expected.rows) << firstDifference(after, expected);
        EXPECT_EQ(after.totals, expected.totals);
        EXPECT_EQ(after.saveFlg, expected.saveFlg);
        boxes.clear();
    }
}

// A transfer undone while the engine refused even the reading of the sheet's rows again leaves
// the sheet to be read at the next command that works on it, the cursor where it stood: with the
// disk well again, the next transfer or row command writes every row as on an estimate that never
// failed, and shows no box of a row that is gone.
TEST_F(MituTensyaFaults, ASheetThatCouldNotBeReadAgainIsReadAtTheNextCommand)
{
    const struct {
        const char *what;
        bool sameFile;   // 保存 writes the very bytes of the clean run
        std::function<void()> command;
    } nextCommands[] = {
        {"転写", true, [&] { clickPaneTransferHeading(window); }},
        {"行挿入", false,
         [&] {
             doc->tdbgrdMitu->setTopRow(0);
             clickRowSelectors(window, doc, {4, 5, 6, 7, 8});
             window->menuItem(QStringLiteral("mnuEditInsert"))->trigger();
             QApplication::processEvents();
         }},
        {"a name typed at the cursor", true, [&] { typeInto(doc, std::nullopt, MituCol::Name, QStringLiteral("追記")); }},
    };
    answerBox = countingBoxes(Vb::OK);
    for (const auto &next : nextCommands) {
        SCOPED_TRACE(next.what);
        newEstimate();
        next.command();
        const State clean = stateNow();
        ASSERT_EQ(otherBoxes, QStringList());

        newEstimate();
        const State before = stateNow();
        {
            FaultAtMaterial fault(MituSlots(slot).MituDbPath, Case{"", Fault::WriteFails, 150, Vb::Abort, false, Case::Before});
            ReadsRefusedFromTheRollback refused(EngineConnectionWatch::lastOpenedOn(MituSlots(slot).MituDbPath));
            answerBox = countingBoxes(Vb::Abort);
            clickPaneTransferHeading(window);
        }
        ASSERT_EQ(otherBoxes.size(), 1) << otherBoxes.join(" / ").toStdString();
        EXPECT_TRUE(otherBoxes[0].startsWith(QStringLiteral("デバイスにエラーが発生しました。")));
        EXPECT_EQ(MituSlots(slot).MituDb.Scalar(QStringLiteral("SELECT COUNT(*) FROM Mitu WHERE Cnt0 > 0")).toInt(),
                  int(before.rows.size()));
        EXPECT_TRUE(MituSlots(slot).MituRsStale[0]);

        otherBoxes.clear();
        answerBox = countingBoxes(Vb::OK);
        next.command();
        EXPECT_EQ(otherBoxes, QStringList());
        State after = stateNow();
        if (!next.sameFile) {
            // The clean run's click on a row selector added the blank rows behind the sheet before
            // the command; here the command adds them, the sheet read at its start: the file lists
            // the same rows in another order.
            after.saved = clean.saved;
        }
        EXPECT_TRUE(after == clean) << firstDifference(after, clean);
        EXPECT_EQ(after.cursor, clean.cursor);
        EXPECT_EQ(doc->tdbgrdMitu->rowCount(), int(clean.rows.size()));
        otherBoxes.clear();
    }
}

// After a write that was undone and whose re-reading the disk refused (a 転写 refused at its
// commit or part-way), or after the blank rows a Ctrl+End adds were refused, the grid lists only
// rows that exist. With the disk well again, the cursor put at the end of the sheet by Ctrl+End,
// by ↓ past it or by a click on the last row listed stands where it stands on an estimate that
// never failed from the same place, and the next 転写, name or 見積金額 typed, 行挿入 or 貼り付け
// lands there, without a box. After an undone 転写 every row ends as in that clean run. After a
// refused Ctrl+End the cursor stays on the sheet's last row, which has no blank rows behind it
// (a state no clean run reaches): the rows in front of it stay as they were and the command lands
// on it.
TEST_F(MituTensyaFaults, AfterAnUndoneWriteTheNextCommandLandsWhereTheCursorShows)
{
    enum class Refused { TransferAtCommit, TransferPartWay, BlankRowsOfCtrlEnd };
    const struct {
        const char *what;
        Refused refused;
    } faults[] = {
        {"転写 refused at its commit, its re-reading refused", Refused::TransferAtCommit},
        {"転写 refused part-way, its re-reading refused", Refused::TransferPartWay},
        {"the blank rows of a Ctrl+End refused", Refused::BlankRowsOfCtrlEnd},
    };
    QWidget *view = nullptr;
    const auto focusGrid = [&] {
        DbGrid *grid = doc->tdbgrdMitu;
        grid->setCol(ColNoToGridCol(MituCol::Name));
        view = grid->splitView(grid->currentSplit());
        view->setFocus();
    };
    const auto ctrlEnd = [&] {
        focusGrid();
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
    };
    const struct {
        const char *what;
        std::function<void()> move;
    } moves[] = {
        {"Ctrl+End", ctrlEnd},
        {"Ctrl+End, ↓ ↓",
         [&] {
             ctrlEnd();
             QTest::keyClick(view, Qt::Key_Down);
             QTest::keyClick(view, Qt::Key_Down);
         }},
        {"a click on the last row listed",
         [&] {
             DbGrid *grid = doc->tdbgrdMitu;
             const int split = grid->splitCount() - 1;
             QTableView *table = grid->splitView(split);
             grid->setTopRow(grid->rowCount() - 2);
             QApplication::processEvents();
             const QRect cell = table->visualRect(table->model()->index(grid->rowCount() - 1, ColNoToGridCol(MituCol::Name)));
             QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
             QApplication::processEvents();
         }},
    };
    const auto cursorPosition = [&] { return RowLong(doc->tdbgrdMitu->columnValue(u"Cnt0")); };
    // A click on the row selector of the row at the position (the grid's rows follow the positions).
    const auto chooseRowAt = [&](int32_t position) {
        DbGrid *grid = doc->tdbgrdMitu;
        int split = 0;
        while (split < grid->splitCount() - 1 && !grid->rowSelectors(split))
            ++split;
        QHeaderView *selectors = grid->splitView(split)->verticalHeader();
        const int row = position - 1;
        const int y = selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2;
        QTest::mouseClick(selectors->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(selectors->width() / 2, y));
        window->SetCommandALL(-1);
        ASSERT_EQ(grid->selectedCount(), 1);
    };
    const struct {
        const char *what;
        std::function<void()> command;
        std::function<bool(int32_t position)> landedAt;
    } commands[] = {
        {"転写", [&] { clickPaneTransferHeading(window); },
         [&](int32_t position) { return rowText(position, "DirectCode") == directCode(1); }},
        {"a name typed", [&] { typeInto(doc, std::nullopt, MituCol::Name, QStringLiteral("追記")); },
         [&](int32_t position) { return rowText(position, "Name") == QStringLiteral("追記"); }},
        {"見積金額 typed", [&] { typeInto(doc, std::nullopt, MituCol::Kingaku, QStringLiteral("5000")); },
         [&](int32_t position) { return rowNumber(position, "Kubun") == KubunCode::Buzai; }},
        {"行挿入",
         [&] {
             const int32_t at = cursorPosition();
             typeInto(doc, std::nullopt, MituCol::Name, QStringLiteral("行"));   // the row the insertion moves down
             chooseRowAt(at);
             window->menuItem(QStringLiteral("mnuEditInsert"))->trigger();
             QApplication::processEvents();
         },
         [&](int32_t position) {
             return rowText(position, "Name").isEmpty() && rowNumber(position, "Kubun") == KubunCode::Blank
                 && rowText(position + 1, "Name") == QStringLiteral("行");
         }},
        {"貼り付け of a row copied",
         [&] {
             ClipboardSetText(ClipCopyMitu(slot, {2}));
             chooseRowAt(cursorPosition());
             window->menuItem(QStringLiteral("mnuEditPaste"))->trigger();
             QApplication::processEvents();
         },
         [&](int32_t position) { return rowText(position, "Name") == QStringLiteral("既設ケーブル"); }},
    };
    // What lasts, the spare blank rows behind the estimate aside: a run that added them at
    // another moment lists them in another order.
    const auto lasting = [&] {
        State s = stateNow();
        dropSpareBlankRows(s.rows);
        s.saved.clear();
        return s;
    };

    int next = 0;   // the moves and commands take turns, so that each fault meets every one of each
    for (const auto &fault : faults) {
        for (const auto &command : commands) {
            const auto &move = moves[std::size_t(next++ % std::size(moves))];
            SCOPED_TRACE(std::string(fault.what) + " / " + move.what + " / " + command.what);
            answerBox = countingBoxes(Vb::OK);
            newEstimate();
            move.move();
            const int32_t shownClean = cursorPosition();
            command.command();
            const State clean = lasting();
            ASSERT_EQ(otherBoxes, QStringList());
            EXPECT_TRUE(command.landedAt(shownClean)) << "clean, at " << shownClean;

            newEstimate();
            const State before = lasting();
            const int rowsBefore = doc->tdbgrdMitu->rowCount();
            answerBox = countingBoxes(Vb::Abort);
            MituSlot &m = MituSlots(slot);
            if (fault.refused == Refused::BlankRowsOfCtrlEnd) {
                m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = 4"));
                FileSizeLimit noRoom(rlim_t(QFileInfo(m.MituDbPath).size() - 4096));
                ctrlEnd();
                m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = -2000"));
            } else {
                FaultAtMaterial refusal(m.MituDbPath, Case{"", fault.refused == Refused::TransferAtCommit ? Fault::CommitFails
                                                                                                          : Fault::WriteFails,
                                                           150, Vb::Abort, false, Case::Before});
                ReadsRefusedFromTheRollback refused(EngineConnectionWatch::lastOpenedOn(m.MituDbPath));
                clickPaneTransferHeading(window);
                EXPECT_TRUE(m.MituRsStale[0]);
            }
            ASSERT_EQ(otherBoxes.size(), 1) << otherBoxes.join(" / ").toStdString();
            EXPECT_TRUE(otherBoxes[0].startsWith(QStringLiteral("デバイスにエラーが発生しました。")));
            // Only rows that exist are listed, read or not.
            EXPECT_EQ(doc->tdbgrdMitu->rowCount(), rowsBefore);
            EXPECT_EQ(m.MituRs[0].RecordCount(),
                      m.MituDb.Scalar(QStringLiteral("SELECT COUNT(*) FROM Mitu WHERE Cnt0 > 0")).toInt());

            otherBoxes.clear();
            answerBox = countingBoxes(Vb::OK);
            move.move();
            const int32_t shown = cursorPosition();
            command.command();
            EXPECT_EQ(otherBoxes.join(" / ").toStdString(), "");
            const State after = lasting();
            ASSERT_GT(shown, 0);
            EXPECT_TRUE(command.landedAt(shown)) << "at " << shown << ": " << rowText(shown, "Name").toStdString() << " / "
                                                 << rowNumber(shown, "Kingaku") << " / " << rowNumber(shown, "Kubun") << " / "
                                                 << rowText(shown + 1, "Name").toStdString() << " / "
                                                 << rowNumber(shown + 1, "Kingaku");
            // What the user wrote in front of the cursor stays (the headings' sums follow the command).
            for (size_t i = 0; i + 1 < size_t(shown) && i < before.rows.size(); ++i)
                for (int f : {MituFld::Kubun, MituFld::Name, MituFld::Kikaku, MituFld::DirectCode, MituFld::Kazu, MituFld::Tanka})
                    EXPECT_TRUE(after.rows[i][std::size_t(f)] == before.rows[i][std::size_t(f)]) << "row " << i + 1;
            if (fault.refused != Refused::BlankRowsOfCtrlEnd) {
                EXPECT_TRUE(after == clean) << firstDifference(after, clean);
                EXPECT_EQ(after.cursor, clean.cursor);
            }
            otherBoxes.clear();
        }
    }
}

// A cursor whose row is gone when the sheet is read again (whatever took the row away) never
// hands the command to another row: the 転写 ends with nothing written and no box, the cursor on
// the nearest row in front of the lost one, and the next 転写 writes there.
TEST_F(MituTensyaFaults, ACursorWhoseRowIsGoneWritesNothingUntilTheUserStartsAgain)
{
    answerBox = [](const MsgBoxCall &call) { return (call.buttons & 7) == Vb::YesNo ? int(Vb::Yes) : int(Vb::OK); };
    newEstimate();
    MituSlot &m = MituSlots(slot);
    const int32_t lost = CursorPosition;
    m.MituDb.Execute(QStringLiteral("DELETE FROM Mitu WHERE Cnt0 = ?"), {lost});
    m.MituRsStale[0] = true;
    const State before = stateNow();
    boxes.clear();

    clickPaneTransferHeading(window);
    EXPECT_EQ(boxes.size(), 1);   // the question alone
    State after = stateNow();
    EXPECT_TRUE(after.rows == before.rows) << firstDifference(after, before);
    EXPECT_EQ(after.totals, before.totals);
    EXPECT_EQ(after.cursor, lost - 1);
    EXPECT_EQ(doc->tdbgrdMitu->rowCount(), m.MituRs[0].RecordCount());
    EXPECT_FALSE(m.MituRsStale[0]);

    clickPaneTransferHeading(window);
    EXPECT_EQ(rowText(lost - 1, "DirectCode"), directCode(1));
}
