// Opening an estimate when its working database cannot be written: the rows are read into a new
// working database and the whole estimate is recalculated, and either step may meet a failed
// write, a full disk or a failed commit that makes the engine roll its transaction back by
// itself. Whatever the user answers, the opening ends in one of three ways:
//   (a) exactly as a clean opening: saving writes the same bytes;
//   (b) nothing opens and no working database is left (a failure while the file is read);
//   (c) the estimate stays open as read, with none of the recalculation's writes and the stored
//       totals (a failure in the recalculation): saving writes what the opening without
//       recalculation followed by saving writes.
// The failures are the engine's own: a file-size limit on the process fails every write from a
// given place in a file on (error 57, which offers 再試行), a page limit on the working database
// or a small full file system fails with a full disk (61). Each case shows exactly one box, and
// the database's transaction count ends at 0.
#include "RowOpsTesting.h"

#include "estimate/documents/mdlMituFile.h"

#include "core/shared/ErrorMsg.h"
#include "platform/BinaryIO.h"
#include "platform/VbRuntime.h"

#include "FileFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <optional>
#include <utility>

namespace {

MituCalcRow material(int n)
{
    MituCalcRow r = detailRow(M(1 + n % 5), M(1000 + (n * 37) % 900), M(700 + (n * 53) % 500));
    r.Name = QStringLiteral("部材%1").arg(n);
    r.Kakari[std::size_t(n % 10)] = M(0.5);
    return r;
}

// Blocks of headings of the three levels, material rows, a 小計 and, now and then, a 消費税 and
// a 合計 of the whole. Nothing is computed: every stored amount of a heading and calculation
// row is 0, unlike what the recalculation gives them, so that an estimate left as read is told
// apart from one recalculated.
std::vector<MituCalcRow> blockRows(int blocks)
{
    std::vector<MituCalcRow> rows;
    for (int b = 0; b < blocks; ++b) {
        if (b % 5 == 0)
            rows.push_back(headingRow(1, QStringLiteral("大科目%1").arg(b)));
        rows.push_back(headingRow(2, QStringLiteral("中科目%1").arg(b)));
        rows.push_back(headingRow(3, QStringLiteral("小科目%1").arg(b)));
        for (int i = 1; i <= 12; ++i)
            rows.push_back(material(b * 20 + i));
        rows.push_back(calcRow(1, 3));
        if (b % 5 == 4) {
            MituCalcRow tax = calcRow(3, 0);
            tax.Kazu = M(10);
            rows.push_back(tax);
            MituCalcRow whole = calcRow(1, 0);
            rows.push_back(whole);
        }
    }
    return rows;
}

enum class Step { Rows, ReadCommit, PassWrite, PassCommit };
// A failed write that offers 再試行 (a file-size limit), a page limit of the working database
// (a full disk the engine meets before it writes), a small file system that is full.
enum class Fault { WriteFails, PageLimit, FullDisk };
enum class Outcome { Clean, NothingOpen, AsRead };

const char *stepName(Step s)
{
    static const char *const names[] = {"rows", "reading's commit", "write of the pass", "pass's commit"};
    return names[int(s)];
}

bool inReading(Step s)
{
    return s == Step::Rows || s == Step::ReadCommit;
}

// Writes from the second page of every file on fail while it lives.
constexpr rlim_t OnePage = 4096;

} // namespace

class OpeningFaults : public RowOpsTest {
protected:
    void SetUp() override
    {
        RowOpsTest::SetUp();
        KeisanHooks::SetPanelText = [this](const QString &key, const QString &text) { shownPanels[key] = text; };
        folder = testTempDir(QStringLiteral("opening-faults"));
        path = folder + "estimate.qvk";
        writeFixture();
        clean = openAndSave(true);
        cleanPanels = std::exchange(shownPanels, {});
        asRead = openAndSave(false);
        ASSERT_FALSE(clean.isEmpty());
        ASSERT_NE(clean, asRead);
        ASSERT_EQ(cleanPanels.size(), 3u);
    }
    void TearDown() override
    {
        MituFileHooks::RowStored = {};
        RowOpsTest::TearDown();
    }

    // The fixture file: the rows laid out in the settings' pages with their page-carry rows,
    // stored as they are, totals 0.
    void writeFixture()
    {
        const PageLayout layout = SettingsPageLayout();
        const int16_t slot = estimate({});
        storePagedRows(slot, blockRows(60), layout.F, layout.R);
        MituSlot &m = MituSlots(slot);
        m.SumGoukei = {};
        ASSERT_TRUE(SaveMituFile(path, slot));
        FreeMituSlot(slot, true);
    }

    // A slot for the fixture file, its rows read into a new working database; -1 when the
    // reading failed (the slot is then free again, as the window leaves it).
    int16_t open()
    {
        QString name = QFileInfo(path).fileName();
        const int16_t slot = NewMituSlot(folder, name);
        EXPECT_GT(slot, 0);
        loading = slot;
        if (LoadMituFile(path, slot) != MituFileResult::Read) {
            lastWorkingDb = MituSlots(slot).MituDbPath;
            FreeMituSlot(slot, true);
            return -1;
        }
        ActiveMituNo = slot;
        return slot;
    }

    QByteArray saved(int16_t slot)
    {
        const QString to = folder + "saved.qvk";
        QFile::remove(to);
        EXPECT_TRUE(SaveMituFile(to, slot));
        return readWholeFile(to);
    }

    // The bytes a clean opening (with or without its recalculation) followed by 保存 writes.
    QByteArray openAndSave(bool recalculate)
    {
        const int16_t slot = open();
        if (slot < 0)
            return {};
        if (recalculate) {
            EXPECT_TRUE(CompMitu(slot, true));
        }
        const QByteArray bytes = saved(slot);
        FreeMituSlot(slot, true);
        return bytes;
    }

    // The estimate's last material row gets another quantity, as a typed 数量 at timing 0 does:
    // its row formulas, then the recalculation from the memo of the last pass.
    static void typeQuantityIntoLastRow(int16_t slot)
    {
        MituSlot &m = MituSlots(slot);
        Recordset rs = m.MituDb.OpenRecordset(SheetQuery(0));
        rs.MoveLast();
        while (RowInt(rs, MituFld::Kubun) != 4)
            rs.MovePrevious();
        const uint64_t stamp = KeisanChangeStamp(slot);
        MituCalcRow row = ReadCalcRow(rs);
        row.Kazu = M(7);
        ErrorFlow flow;
        ASSERT_TRUE(CompRowValues(row, flow));
        WriteCalcFields(rs, row, {MituFld::Kazu, MituFld::Kingaku, MituFld::Yosan, MituFld::Arari, MituFld::ArariRitu});
        KeisanKeptBefore(slot, stamp, row.Cnt0);
        ASSERT_GT(KeisanStartPosition(slot), 1);   // the memo is taken up
        ASSERT_TRUE(CompMitu(slot, false));
    }

    QString folder;
    QString path;
    QByteArray clean;
    QByteArray asRead;
    QString lastWorkingDb;
    int16_t loading = 0;   // the slot being read
    std::map<QString, QString> shownPanels;
    std::map<QString, QString> cleanPanels;   // the status bar after a clean opening
};

// Arms a fault when its step comes and lifts it when a box is answered, as a user who frees
// room before answering does.
class ArmedFault {
public:
    ArmedFault(Fault fault, const QString &workFolder) : m_fault(fault), m_folder(workFolder) {}

    // Makes the next writes of the working database fail. A small page cache makes the engine
    // write while the step runs instead of at its commit.
    void arm(Database db, bool writeWhileRunning)
    {
        if (writeWhileRunning)
            db.Execute(QStringLiteral("PRAGMA cache_size = 4"));
        switch (m_fault) {
        case Fault::WriteFails: m_limit.emplace(OnePage); break;
        case Fault::PageLimit:
            db.Execute(QStringLiteral("PRAGMA max_page_count = %1")
                           .arg(db.Scalar(QStringLiteral("PRAGMA page_count")).toInt()));
            m_limited = db;
            break;
        case Fault::FullDisk: fill(); break;
        }
    }
    void lift()
    {
        m_limit.reset();
        QFile::remove(m_folder + "filler");
        if (m_limited.isOpen())
            m_limited.Execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        m_limited = Database();
    }

private:
    // Takes every byte the small file system has left.
    void fill()
    {
        QFile filler(m_folder + "filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1 && filler.flush()) {
        }
    }

    Fault m_fault;
    QString m_folder;
    std::optional<FileSizeLimit> m_limit;
    Database m_limited;
};

// The table of the issue: the steps of the opening × the answers.
TEST_F(OpeningFaults, EveryFailureEndsInACleanOpeningNothingOrTheEstimateAsRead)
{
    struct Case {
        Step step;
        Fault fault;
        int answer;   // the button pressed; a full disk offers OK only
        Outcome outcome;
    };
    std::vector<Case> cases;
    for (Step step : {Step::Rows, Step::ReadCommit, Step::PassWrite, Step::PassCommit}) {
        const Outcome left = inReading(step) ? Outcome::NothingOpen : Outcome::AsRead;
        cases.push_back({step, Fault::WriteFails, Vb::Retry, Outcome::Clean});
        cases.push_back({step, Fault::WriteFails, Vb::Abort, left});
        cases.push_back({step, Fault::WriteFails, Vb::Ignore, left});
        if (step != Step::ReadCommit && step != Step::PassCommit)   // pages are taken before the commit
            cases.push_back({step, Fault::PageLimit, Vb::OK, left});
    }
    const QString work = MituTempFolder();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(stepName(c.step)) + (c.fault == Fault::WriteFails ? " / failed write, answer "
                                                                                    : " / full, answer ")
                     + std::to_string(c.answer));
        ArmedFault fault(c.fault, work);
        boxes.clear();
        shownPanels.clear();
        setMsgBoxHook([&](const MsgBoxCall &call) {
            boxes.append(call);
            fault.lift();
            return c.answer;
        });
        // The rows go to the engine as they are read; the commit follows them. Armed at the
        // first row, with the whole transaction kept in the page cache, the commit's writes
        // are the first the engine makes.
        MituFileHooks::RowStored = [&](int64_t stored) {
            if (!boxes.isEmpty())
                return;   // the try after the box
            if (c.step == Step::Rows && stored == 200)
                fault.arm(MituSlots(loading).MituDb, true);
            if (c.step == Step::ReadCommit && stored == 1)
                fault.arm(MituSlots(loading).MituDb, false);
        };
        const int16_t slot = open();
        MituFileHooks::RowStored = {};
        if (slot > 0) {
            if (!inReading(c.step))
                fault.arm(MituSlots(slot).MituDb, c.step == Step::PassWrite);
            CompMitu(slot, true);
            fault.lift();
            MituSlots(slot).MituDb.Execute(QStringLiteral("PRAGMA cache_size = -2000"));
        }
        fault.lift();

        const QString expectedText = c.fault == Fault::WriteFails ? QStringLiteral("デバイスにエラーが発生しました。")
                                                                  : QStringLiteral("ディスクがいっぱいです。");
        EXPECT_EQ(boxes.size(), 1);
        for (const MsgBoxCall &box : boxes)
            EXPECT_TRUE(box.prompt.startsWith(expectedText)) << box.prompt.toStdString();
        switch (c.outcome) {
        case Outcome::NothingOpen:
            EXPECT_EQ(slot, -1);
            EXPECT_FALSE(QFileInfo::exists(lastWorkingDb));
            break;
        case Outcome::Clean:
        case Outcome::AsRead: {
            ASSERT_GT(slot, 0);
            MituSlot &m = MituSlots(slot);
            EXPECT_EQ(m.MituDb.transactionDepth(), 0);
            if (c.outcome == Outcome::AsRead) {
                EXPECT_EQ(m.SumGoukei, (std::array<Currency, SheetCount>{}));
                EXPECT_TRUE(shownPanels.empty());   // the status bar keeps what it showed
                EXPECT_TRUE(saved(slot) == asRead);
            } else {
                EXPECT_NE(m.SumGoukei[0], Currency());
                EXPECT_EQ(shownPanels, cleanPanels);
                EXPECT_TRUE(saved(slot) == clean);
            }
            FreeMituSlot(slot, true);
            break;
        }
        }
    }
}

// After a recalculation tried again, the pass memo is that of the pass that committed: a
// quantity typed into the last row afterwards gives the totals it gives after a clean opening.
TEST_F(OpeningFaults, ARetriedRecalculationLeavesTheMemoOfACleanPass)
{
    const int16_t reference = open();
    ASSERT_GT(reference, 0);
    ASSERT_TRUE(CompMitu(reference, true));
    typeQuantityIntoLastRow(reference);
    const auto expectedTotals = MituSlots(reference).SumGoukei;
    const QByteArray expected = saved(reference);
    FreeMituSlot(reference, true);

    for (Step step : {Step::PassWrite, Step::PassCommit}) {
        SCOPED_TRACE(stepName(step));
        ArmedFault fault(Fault::WriteFails, MituTempFolder());
        boxes.clear();
        setMsgBoxHook([&](const MsgBoxCall &call) {
            boxes.append(call);
            fault.lift();
            return Vb::Retry;
        });
        const int16_t slot = open();
        ASSERT_GT(slot, 0);
        fault.arm(MituSlots(slot).MituDb, step == Step::PassWrite);
        ASSERT_TRUE(CompMitu(slot, true));
        ASSERT_EQ(boxes.size(), 1);
        typeQuantityIntoLastRow(slot);
        EXPECT_EQ(MituSlots(slot).SumGoukei, expectedTotals);
        EXPECT_TRUE(saved(slot) == expected);
        FreeMituSlot(slot, true);
    }
}

// A private folder on a small file system that fills up at a step: one box "ディスクがいっぱいです。",
// then nothing open and no working database left, or the estimate as read. Needs the right to
// mount a file system.
TEST_F(OpeningFaults, AFullPrivateFolderShowsOneBoxAndLeavesNothingHalfDone)
{
    const QString small = testTempDir(QStringLiteral("opening-faults-small"));
    SmallDisk disk(small, 8 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "a small file system cannot be mounted here (it needs the superuser)";
    WinTempPath = small;
    for (Step step : {Step::Rows, Step::ReadCommit, Step::PassWrite, Step::PassCommit}) {
        SCOPED_TRACE(stepName(step));
        ArmedFault fault(Fault::FullDisk, small);
        boxes.clear();
        setMsgBoxHook([&](const MsgBoxCall &call) {
            boxes.append(call);
            fault.lift();
            return Vb::OK;
        });
        MituFileHooks::RowStored = [&](int64_t stored) {
            if (!boxes.isEmpty())
                return;
            if ((step == Step::Rows && stored == 200) || (step == Step::ReadCommit && stored == 1))
                fault.arm(MituSlots(loading).MituDb, step == Step::Rows);
        };
        const int16_t slot = open();
        MituFileHooks::RowStored = {};
        if (slot > 0) {
            if (!inReading(step))
                fault.arm(MituSlots(slot).MituDb, step == Step::PassWrite);
            CompMitu(slot, true);
        }
        fault.lift();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].prompt, QStringLiteral("ディスクがいっぱいです。"));
        if (inReading(step)) {
            EXPECT_EQ(slot, -1);
            EXPECT_FALSE(QFileInfo::exists(lastWorkingDb));
            EXPECT_TRUE(QDir(small).entryList(QDir::Files).isEmpty());
        } else {
            ASSERT_GT(slot, 0);
            EXPECT_EQ(MituSlots(slot).MituDb.transactionDepth(), 0);
            MituSlots(slot).MituDb.Execute(QStringLiteral("PRAGMA cache_size = -2000"));
            EXPECT_TRUE(saved(slot) == asRead);
            FreeMituSlot(slot, true);
        }
    }
}
