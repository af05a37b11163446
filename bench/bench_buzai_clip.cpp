// The material clipboard and row commands on the master of 100,000 materials, each beside its
// limit, on the branch of the second 大科目 (1 + 10 + 100 folders and 9,000 部材):
// 1. 階層ｺﾋﾟｰ of the branch to the clipboard — beside the same rows read bare, one record set a
//    folder as the copy queries them;
// 2. pasting it into the 大科目 list — beside AddNew/Update of the same rows in one transaction;
// 3. 行削除 of the pasted branch — beside one DELETE of the same rows.
// The engine runs on a grid as the material window binds it, with the 大科目 row selected.
#include "QtBenchmarkMain.h"

#include "BuzaiBenchMaster.h"
#include "masters/BuzaiClipText.h"
#include "masters/BuzaiQueries.h"
#include "masters/window/clsBuzai.h"
#include "platform/Clipboard.h"
#include "platform/DbGrid.h"
#include "platform/RecordsetModel.h"
#include "platform/UiSupport.h"

#include <benchmark/benchmark.h>

namespace {

using namespace BuzaiBench;

constexpr int BranchDai = 2;   // the 大科目 whose branch is copied (Code 2, list row 1)
const QString PastedMark = QStringLiteral("bench");

// The engine on a grid at the 大科目 list.
struct EngineAtDaiList {
    QuietHost host;
    DbGrid grid;
    clsBuzai engine;

    EngineAtDaiList()
    {
        master();
        setBeepHook([] {});
        grid.resize(900, 600);
        grid.show();
        engine.SettdbBuzai(&grid, &host, 0);
        engine.SetCol();
    }
    // Selects the row of the list with that Code, as a drag over its selector does.
    void select(int code)
    {
        grid.clearSelected();
        grid.addSelected(engine.datBuzai()->bookmark(code - 1));
    }
    int rows() const { return engine.datBuzai()->rowCount(); }
};

double branchKey()
{
    master();
    return BuzaiDB.Scalar(QStringLiteral("SELECT AutoNo FROM Buzai WHERE OyaNo = 0 AND Code = ?"), {BranchDai}).toDouble();
}

// ---- 1. Level copy ------------------------------------------------------------------------------

int64_t readBranchBare(double parent)
{
    int64_t values = 0;
    Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE OyaNo = ? ORDER BY [Code] ASC ;"),
                                         {parent});
    for (; !rs.Eof(); rs.MoveNext()) {
        for (const BuzaiClipField &f : BuzaiClipFields())
            values += rs.field(f.name).isNull() ? 0 : 1;
        if (rs.field("Kubun").toInt() != BuzaiKubun::Buzai)
            values += readBranchBare(rs.field("AutoNo").toDouble());
    }
    return values;
}

void BM_LevelCopyLimit_ReadBranchBare(benchmark::State &state)
{
    const double dai = branchKey();
    for (auto _ : state)
        benchmark::DoNotOptimize(readBranchBare(dai));
}
BENCHMARK(BM_LevelCopyLimit_ReadBranchBare)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_LevelCopy(benchmark::State &state)
{
    EngineAtDaiList at;
    for (auto _ : state) {
        at.select(BranchDai);
        at.engine.EditCopy(1, -1);
    }
    state.counters["lines"] = double(ClipboardGetText().count(BuzaiClipLineEnd));
}
BENCHMARK(BM_LevelCopy)->Unit(benchmark::kMillisecond)->MinTime(2);

// ---- 2. Paste -----------------------------------------------------------------------------------

// The branch's rows as the paste converts them, kept for the limits.
const std::vector<BuzaiClipRow> &branchRows()
{
    static const std::vector<BuzaiClipRow> rows = [] {
        EngineAtDaiList at;
        at.select(BranchDai);
        at.engine.EditCopy(1, -1);
        return ReadBuzaiClipText(ClipboardGetText()).rows;
    }();
    return rows;
}

// Stores the rows in one transaction, each marked so that one statement finds them all.
void addRowsBare(const std::vector<BuzaiClipRow> &rows)
{
    const auto &fields = BuzaiClipFields();
    BuzaiDB.BeginTrans();
    Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE AutoNo = 0"));
    int32_t code = 0;
    for (const BuzaiClipRow &row : rows) {
        rs.AddNew();
        SetNewBuzai(rs, ++code, 0, int16_t(row[0].toInt64() - BuzaiClipLevelMark));
        for (size_t k = 1; k < fields.size(); ++k)
            rs.setField(fields[k].name, row[k]);
        rs.setField("DataCode", PastedMark);
        rs.Update();
    }
    BuzaiDB.CommitTrans();
}

void deleteMarkedRows()
{
    BuzaiDB.Execute(QStringLiteral("DELETE FROM Buzai WHERE DataCode = ?"), {PastedMark});
}

void BM_PasteLimit_AddNewUpdateInOneTransaction(benchmark::State &state)
{
    const auto &rows = branchRows();
    for (auto _ : state) {
        addRowsBare(rows);
        state.PauseTiming();
        deleteMarkedRows();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_PasteLimit_AddNewUpdateInOneTransaction)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_PasteBranchIntoDaiList(benchmark::State &state)
{
    branchRows();   // the branch is on the clipboard
    EngineAtDaiList at;
    const int before = at.rows();
    for (auto _ : state) {
        at.select(BranchDai);
        at.engine.EditInsert(2);
        state.PauseTiming();
        at.select(BranchDai);
        at.engine.EditDelete();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(branchRows().size());
    state.counters["list after"] = at.rows() - before;
}
BENCHMARK(BM_PasteBranchIntoDaiList)->Unit(benchmark::kMillisecond)->MinTime(2);

// ---- 3. Delete ----------------------------------------------------------------------------------

void BM_DeleteLimit_OneDelete(benchmark::State &state)
{
    const auto &rows = branchRows();
    for (auto _ : state) {
        state.PauseTiming();
        addRowsBare(rows);
        state.ResumeTiming();
        deleteMarkedRows();
    }
}
BENCHMARK(BM_DeleteLimit_OneDelete)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_DeletePastedBranch(benchmark::State &state)
{
    branchRows();
    EngineAtDaiList at;
    const int total = BuzaiDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM Buzai")).toInt();
    for (auto _ : state) {
        state.PauseTiming();
        at.select(BranchDai);
        at.engine.EditInsert(2);
        at.select(BranchDai);
        state.ResumeTiming();
        at.engine.EditDelete();
    }
    state.counters["rows left over"] = BuzaiDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM Buzai")).toInt() - total;
}
BENCHMARK(BM_DeletePastedBranch)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

TAMARO_QT_BENCHMARK_MAIN();
