// The material grid engine on a master of 100,000 materials (10 大科目 × 10 中科目 × 10 小科目 with
// 90 部材 each, and one more 小科目 holding 10,000 部材), side by side:
// - the limit: that 小科目's list walked to its end through a bare record set;
// - the engine bound to a grid, gone down to that list (columns built) and scrolled to its end;
// - one price edit on its last row through the grid's edit path (store, prices, repaint, level
//   buttons);
// - the material window opened as a double-click on the master opens it (the program started
//   with the master on its command line), beside the integrity checks an opening may run on a
//   fresh connection to the master: their share of the opening is the figure to watch.
#include "BuzaiBenchMaster.h"
#include "RatioReporter.h"
#include "core/MdlMain.h"
#include "masters/BuzaiQueries.h"
#include "masters/window/clsBuzai.h"
#include "masters/window/frmBuzai.h"
#include "platform/MsgBox.h"
#include "platform/DbGrid.h"
#include "platform/RecordsetModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace BuzaiBench;

double bigSyou()
{
    return master().bigSyou;
}

void BM_WalkBigList(benchmark::State &state)
{
    const double parent = bigSyou();
    for (auto _ : state) {
        Recordset rs = OpenKubunSet(BuzaiDB, parent, BuzaiKubun::Buzai);
        int64_t sum = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            for (const char *field : {"Name", "Kikaku", "Tani", "Bikou", "Memo"})
                sum += rs.field(field).toString().size();
            for (const char *field : {"Genka", "Tanka0", "Ritu0", "Arari0", "ArariRitu0"})
                sum += rs.field(field).toCurrency().raw();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WalkBigList)->Unit(benchmark::kMillisecond);

// The engine on a grid, down the path 大科目 1 › 中科目 1 › the big 小科目 › its 部材, at the end.
struct EngineAtBigList {
    QuietHost host;
    DbGrid grid;
    clsBuzai engine;

    EngineAtBigList()
    {
        grid.resize(900, 600);
        grid.show();
        engine.SettdbBuzai(&grid, &host, 0);
        engine.SetCol();
        engine.OpenNextRecordSet(BuzaiKubun::Tyuu);
        engine.OpenNextRecordSet(BuzaiKubun::Syou);
        grid.setBookmark(engine.datBuzai()->bookmark(BigSyouCode - 1));
        engine.OpenNextRecordSet(BuzaiKubun::Buzai);
        grid.setBookmark(engine.datBuzai()->bookmark(engine.datBuzai()->rowCount() - 1));
        grid.repaint();
    }
};

void BM_EngineDownToBigListAndToItsEnd(benchmark::State &state)
{
    bigSyou();
    for (auto _ : state) {
        EngineAtBigList at;
        benchmark::DoNotOptimize(at.grid.row());
        state.counters["rows"] = at.engine.RecCount();
    }
}
BENCHMARK(BM_EngineDownToBigListAndToItsEnd)->Unit(benchmark::kMillisecond);

void BM_PriceEditOnLastRow(benchmark::State &state)
{
    bigSyou();
    EngineAtBigList at;
    const int tankaColumn = GetColPos(7);
    at.grid.setCurrentSplit(1);
    at.grid.setCol(tankaColumn);
    int price = 1000;
    for (auto _ : state) {
        at.grid.setEditActive(true);
        at.grid.setText(QString::number(++price));
        at.grid.setEditActive(false);
        at.grid.repaint();
    }
    Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE AutoNo = ?"),
                                         {at.grid.columnValue(1).toDouble()});
    state.counters["stored price"] = rs.field("Tanka0").toDouble();
}
BENCHMARK(BM_PriceEditOnLastRow)->Unit(benchmark::kMillisecond);

// The master's own connection goes, so that an opening opens it afresh; the other benchmarks
// find it open again afterwards.
struct MasterReopened {
    MasterReopened() { BuzaiDB.Close(); }
    ~MasterReopened() { OpenBuzaiDB(master().path); }
};

void BM_WindowOpeningFromCommandLine(benchmark::State &state)
{
    const QString path = master().path;
    MasterReopened reopened;
    InstallFrmBuzaiOpeners();
    QStringList messages;
    setMsgBoxHook([&](const MsgBoxCall &call) {
        messages << call.prompt;
        return Vb::OK;
    });
    StartUpOptions options;
    options.instanceName = QStringLiteral("tamaro-bench-%1").arg(QCoreApplication::applicationPid());
    options.twipsPerPixel = 15.0;
    for (auto _ : state) {
        const bool started = Main({path}, options);
        frmBuzai *window = frmBuzai::Loaded();
        if (!started || !window || !BuzaiDB.isOpen()) {
            state.SkipWithError("the material window did not open on the master");
            break;
        }
        QCoreApplication::processEvents();
        state.PauseTiming();
        ProgramEnding = true;   // closing leaves no start menu behind
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramEnding = false;
        ReleaseInstanceLock();
        state.ResumeTiming();
    }
    setMsgBoxHook({});
    if (!messages.isEmpty())
        state.SkipWithError(("a message came up: " + messages.first()).toStdString().c_str());
}
BENCHMARK(BM_WindowOpeningFromCommandLine)->Unit(benchmark::kMillisecond);

// A check as an opening runs it: on a connection just opened, through the engine's cache. The
// whole quick check reads every page; the surface check is what an opening without an upgrade
// runs.
void checkOnOpening(benchmark::State &state, Database::Check depth)
{
    const QString path = master().path;
    MasterReopened reopened;
    for (auto _ : state) {
        state.PauseTiming();
        Database db = Database::Open(path, Database::Mode::Exclusive);
        state.ResumeTiming();
        const QStringList problems = db.IntegrityCheck(depth);
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
        if (!problems.isEmpty()) {
            state.SkipWithError(problems.first().toStdString().c_str());
            break;
        }
    }
}

void BM_QuickCheckOnOpening(benchmark::State &state)
{
    checkOnOpening(state, Database::Check::Quick);
}
BENCHMARK(BM_QuickCheckOnOpening)->Unit(benchmark::kMillisecond);

void BM_SurfaceCheckOnOpening(benchmark::State &state)
{
    checkOnOpening(state, Database::Check::Surface);
}
BENCHMARK(BM_SurfaceCheckOnOpening)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's folders and settings of the opening benchmark in a scratch folder.
    QTemporaryDir home;
    for (const char *name : {"TAMARO_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(folder));
    }
    QApplication app(argc, argv);
    RatioArguments arguments(argc, argv);
    benchmark::Initialize(arguments.count(), arguments.values());
    RatioReporter reporter("BM_EngineDownToBigListAndToItsEnd", "BM_WalkBigList",
                           "engine down to the 10,000-row list and to its end / bare walk of the list");
    reporter.addRatio("BM_QuickCheckOnOpening", "BM_WindowOpeningFromCommandLine",
                      "whole quick check / material window opening, 100,000 rows");
    reporter.addRatio("BM_SurfaceCheckOnOpening", "BM_WindowOpeningFromCommandLine",
                      "the opening's own check (surface) / material window opening, 100,000 rows (aim <= 0.05)");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
