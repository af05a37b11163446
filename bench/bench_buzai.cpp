// The material grid engine on a master of 100,000 materials (10 大科目 × 10 中科目 × 10 小科目 with
// 90 部材 each, and one more 小科目 holding 10,000 部材), side by side:
// - the limit: that 小科目's list walked to its end through a bare record set;
// - the engine bound to a grid, gone down to that list (columns built) and scrolled to its end;
// - one price edit on its last row through the grid's edit path (store, prices, repaint, level
//   buttons).
#include "QtBenchmarkMain.h"

#include "BuzaiBenchMaster.h"
#include "masters/BuzaiQueries.h"
#include "masters/window/clsBuzai.h"
#include "platform/DbGrid.h"
#include "platform/RecordsetModel.h"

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

} // namespace

TAMARO_QT_BENCHMARK_MAIN();
