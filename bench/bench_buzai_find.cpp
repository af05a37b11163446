// The material search over the 100,000-material master, side by side:
// - the limit: a bare record set over the same condition (the materials whose name holds
//   "部材 1", about 12,000) walked to its end, reading no field;
// - the engine's search on a grid: the query, the result counted, bound and shown grey with
//   the material level's columns.
#include "BuzaiBenchMaster.h"
#include "QtBenchmarkMain.h"

#include "masters/BuzaiFindQuery.h"
#include "masters/window/clsBuzai.h"
#include "platform/DbGrid.h"

#include <benchmark/benchmark.h>

namespace {

using namespace BuzaiBench;

constexpr int16_t NameColumn = 2;
const QString SearchedText = QStringLiteral("部材 1");

void BM_FindLimitBareRecordset(benchmark::State &state)
{
    master();
    int rows = 0;
    for (auto _ : state) {
        Recordset rs = BuzaiDB.OpenRecordset(
            QStringLiteral("SELECT * FROM Buzai WHERE Kubun = 4 AND ([Name] LIKE ?) ORDER BY [Code] ASC ;"),
            {u'*' + SearchedText + u'*'});
        rows = 0;
        for (; !rs.Eof(); rs.MoveNext())
            ++rows;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_FindLimitBareRecordset)->Unit(benchmark::kMillisecond);

void BM_FindOnNameContains(benchmark::State &state)
{
    master();
    QuietHost host;
    DbGrid grid;
    grid.resize(900, 600);
    grid.show();
    clsBuzai engine;
    engine.SettdbBuzai(&grid, &host, 0);
    engine.SetCol();
    BuzaiFindRequest request;
    request.conditions[0] = {NameColumn, FindJoukenKind::Contains, SearchedText};
    for (auto _ : state) {
        engine.Find(request);
        grid.repaint();
        state.PauseTiming();
        state.counters["rows"] = engine.RecCount();
        engine.FindNothing();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FindOnNameContains)->Unit(benchmark::kMillisecond);

} // namespace

TAMARO_QT_BENCHMARK_MAIN();
