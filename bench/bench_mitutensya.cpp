// The transfer (転写) of a whole material list from the estimate window's material pane into an
// estimate, driven as a user drives it: a 小科目 of 20,000 materials shown in the pane, an
// estimate of 967 rows open with its cursor on row 20, a click on the heading of the pane grid's
// transfer column, はい to the question that follows, and the transfer run to its end. With
// 環境設定's calculation timing 0 the totals follow at once and the time includes the
// recalculation; with timing 2 they wait for 再計算 and the time is the writing of the rows alone.
// Every iteration takes a fresh copy of the estimate and checks that the 20,000 materials landed
// in it from the cursor on (and, with timing 0, that the totals shown are those a whole
// recalculation gives). The transfer takes seconds: a few iterations, wall and CPU time.
#include "MituBenchWindow.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMituRow.h"
#include "masters/BuzaiColumns.h"
#include "masters/window/clsBuzai.h"
#include "platform/Dao.h"

#include <QHeaderView>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace MituBench;

constexpr int Materials = 20000;
constexpr int EstimateRows = 967;
constexpr int32_t CursorPosition = 20;

const QString MaterialPrefix = QStringLiteral("転写部材 ");
const QString TransferTitle = QStringLiteral("部材マスタ　転写");
const QString SaveQuestionEnd = QStringLiteral("は 変更されています。保存しますか？");

// The message boxes of a run: the transfer's question is answered はい and counted; the save
// question of a changed estimate is answered いいえ while the benchmark closes it; any other box
// is kept in messages() and fails the run.
int transferQuestions = 0;
bool closingDocument = false;

void answerTransferYes()
{
    setMsgBoxHook([](const MsgBoxCall &call) {
        const int kind = call.buttons & 0xF;
        if (!closingDocument && kind == Vb::YesNo && call.title == TransferTitle) {
            ++transferQuestions;
            return Vb::Yes;
        }
        if (closingDocument && call.prompt.endsWith(SaveQuestionEnd))
            return Vb::No;
        messages() << call.prompt;
        return Vb::No;
    });
}

// One 大科目 → 中科目 → 小科目 with the materials, written in one transaction; the 小科目's AutoNo.
double makeMaster()
{
    BuzaiDB = Database::Open(Kankyo.BuzaiPath);
    BuzaiDB.BeginTrans();
    Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
    auto add = [&rs](int code, double parent, int16_t kind, const QString &name) {
        rs.AddNew();
        SetNewBuzai(rs, code, parent, kind);
        rs.setField("Name", name);
        return rs.field("AutoNo").toDouble();
    };
    const double dai = add(1, 0, BuzaiKubun::Dai, QStringLiteral("電気"));
    rs.Update();
    const double tyuu = add(1, dai, BuzaiKubun::Tyuu, QStringLiteral("動力"));
    rs.Update();
    const double syou = add(1, tyuu, BuzaiKubun::Syou, QStringLiteral("配管"));
    rs.Update();
    static const QString units[] = {QStringLiteral("m"), QStringLiteral("個"), QStringLiteral("本"),
                                    QStringLiteral("式")};
    for (int i = 1; i <= Materials; ++i) {
        add(i, syou, BuzaiKubun::Buzai, MaterialPrefix + QString::number(i));
        rs.setField("Kikaku", QStringLiteral("%1A").arg(15 + (i % 9) * 5));
        rs.setField("Tani", units[i % 4]);
        rs.setField("DirectCode", QStringLiteral("TB-%1").arg(i, 5, 10, QLatin1Char('0')));
        rs.setField("Genka", Currency(100 + (i * 37) % 997));
        rs.setField("Tanka0", Currency(150 + (i * 53) % 1499));
        rs.Update();
    }
    BuzaiDB.CommitTrans();
    BuzaiDB.Close();
    return syou;
}

struct Pane {
    frmMitu *window = nullptr;
    double folder = 0;   // the 小科目 of the 20,000 materials
    bool active = false; // the window took the keyboard, as on the user's screen
};

// The estimate window on the master, shown and active, loaded once; its pane shows the materials.
const Pane &pane()
{
    static const Pane loaded = [] {
        Pane p;
        useEmptyMasterInScratch();
        p.folder = makeMaster();
        answerTransferYes();
        p.window = frmMitu::Load();
        if (!p.window)
            return p;
        // Mouse positions are taken from the laid-out grid, as on the user's screen.
        p.window->resize(1280, 860);
        p.window->show();
        p.window->activateWindow();
        p.active = QTest::qWaitForWindowActive(p.window);
        return p;
    }();
    return loaded;
}

bool showMaterials(const Pane &p)
{
    if (p.window->engine()->NowKubun() != BuzaiKubun::Buzai) {
        p.window->engine()->SetNewRecord(BuzaiKubun::Buzai, p.folder, 1);
        QApplication::processEvents();
    }
    return p.window->engine()->NowKubun() == BuzaiKubun::Buzai;
}

// A fresh copy of the estimate opened in the window, its cursor on the row at CursorPosition.
frmDoc *openEstimate(frmMitu *window)
{
    if (window->OpenMituFile(windowCopy(EstimateRows)) != 0)
        return nullptr;
    frmDoc *doc = window->activeDoc();
    if (!doc)
        return nullptr;
    Recordset &rs = MituSlots(doc->slot()).MituRs[0];
    rs.MoveFirst();
    rs.FindFirst([](const Recordset &row) { return row.field("Cnt0").toInt() == CursorPosition; });
    if (rs.NoMatch())
        return nullptr;
    doc->tdbgrdMitu->refresh();
    QApplication::processEvents();
    return doc->tdbgrdMitu->columnValue(u"Cnt0").toInt() == CursorPosition ? doc : nullptr;
}

// The user clicks the heading of the pane grid's transfer column.
void clickTransferHeading(frmMitu *window)
{
    DbGrid *grid = window->tdbgrdBuzai;
    QTableView *frozen = grid->splitView(0);
    QWidget *heading = frozen->horizontalHeader()->viewport();
    const int x = int((grid->columnLeft(TransferColumn) + 30) / DbGrid::TwipsPerPixel);
    QTest::mouseClick(heading, Qt::LeftButton, {}, QPoint(heading->mapFrom(grid, QPoint(x, 0)).x(), heading->height() / 2));
    QApplication::processEvents();
}

// The estimate shows a material's name indented by its level: the rows are found by the name
// without its leading blanks.
struct Landed {
    int materials = 0;        // rows of kind 部材 holding a material of the pane
    int32_t firstAt = 0;      // the position of the pane's first material
    int32_t lastAt = 0;       // and of its last
};

Landed landedRows(int16_t slot)
{
    Database &db = MituSlots(slot).MituDb;
    const QString table = MituTableDef().name;
    const QString cnt = CntField(0);
    Landed landed;
    // The program's LIKE takes Jet's patterns (*, ?, #), not SQLite's: the prefix is compared as
    // it is.
    landed.materials =
        db.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Kubun = ? AND substr(LTRIM(Name), 1, ?) = ?").arg(table),
                  {FieldValue(KubunCode::Buzai), FieldValue(int(MaterialPrefix.size())), FieldValue(MaterialPrefix)})
            .toInt();
    auto positionOf = [&](int material) {
        const FieldValue at = db.Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE LTRIM(Name) = ?").arg(cnt, table),
                                        {FieldValue(MaterialPrefix + QString::number(material))});
        return at.isNull() ? 0 : at.toInt();
    };
    landed.firstAt = positionOf(1);
    landed.lastAt = positionOf(Materials);
    return landed;
}

void closeChangedDocument(frmDoc *doc)
{
    closingDocument = true;
    closeDocument(doc);
    closingDocument = false;
}

// state.range(0): 環境設定's calculation timing (0 at once, 2 on 再計算 only).
void BM_TransferWholeList(benchmark::State &state)
{
    const Pane &p = pane();
    if (!p.window) {
        state.SkipWithError("the estimate window did not load");
        return;
    }
    if (!p.active) {
        state.SkipWithError("the estimate window did not become active");
        return;
    }
    Kankyo.KeisanTiming = int16_t(state.range(0));
    messages().clear();
    Landed landed;
    for (auto _ : state) {
        state.PauseTiming();
        if (!showMaterials(p)) {
            state.SkipWithError("the pane does not show the materials");
            break;
        }
        frmDoc *doc = openEstimate(p.window);
        if (!doc) {
            state.SkipWithError("the estimate did not open with its cursor on row 20");
            break;
        }
        const int16_t slot = doc->slot();
        const Currency totalBefore = MituSlots(slot).SumGoukei[0];
        transferQuestions = 0;
        state.ResumeTiming();

        clickTransferHeading(p.window);

        state.PauseTiming();
        const char *failure = nullptr;
        landed = landedRows(slot);
        const Currency totalAfter = MituSlots(slot).SumGoukei[0];
        if (transferQuestions != 1)
            failure = "the click on the heading did not ask to transfer the list";
        else if (landed.materials != Materials)
            failure = "not every material landed in the estimate";
        else if (landed.firstAt != CursorPosition || landed.lastAt <= landed.firstAt)
            failure = "the materials did not land from the cursor on";
        else if (state.range(0) == 2 && totalAfter != totalBefore)
            failure = "the totals followed although the timing waits for 再計算";
        else if (state.range(0) == 0) {
            // The totals shown must be those of a whole pass over the rows as they now are.
            MituSlots(slot).PassMemo.reset();
            CompMitu(slot, false);
            if (MituSlots(slot).SumGoukei[0] != totalAfter)
                failure = "the totals did not follow the transfer";
        }
        closeChangedDocument(doc);
        if (!messages().isEmpty()) {
            qWarning("the window asked: %s", qPrintable(messages().join(QStringLiteral(" / "))));
            failure = "the window showed a message";
        }
        if (failure) {
            const std::string said = std::string(failure) + " (" + std::to_string(landed.materials) + " materials, from "
                + std::to_string(landed.firstAt) + " to " + std::to_string(landed.lastAt) + ")";
            state.SkipWithError(said.c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["materials"] = landed.materials;
    state.counters["last_position"] = landed.lastAt;
}

} // namespace

BENCHMARK(BM_TransferWholeList)
    ->ArgName("KeisanTiming")
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    useScratchHome();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeWindow();
    return 0;
}
