// The estimate file with 10,000 rows: reading it into a working database and writing it back
// (file → working database → file), beside the time to put the same rows straight into an empty
// working database, which bounds what the reader can reach.
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "estimate/documents/mdlMituRow.h"
#include "platform/BinaryIO.h"

#include "MituBenchFile.h"
#include "RatioReporter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace MituBench;

constexpr int RowCount = 10'000;

const QString &estimatePath()
{
    return MituBench::estimatePath(RowCount);
}

void BM_ReadAndWriteBack(benchmark::State &state)
{
    const QString source = estimatePath();
    const QString target = scratch().filePath(QStringLiteral("copy.qvk"));
    for (auto _ : state) {
        if (!headlessRoundTrip(source, target))
            state.SkipWithError("the estimate did not make the round trip");
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// The two halves of the round trip, to see where its time goes.
void BM_ReadOnly(benchmark::State &state)
{
    const QString source = estimatePath();
    for (auto _ : state) {
        const int16_t slot = takeSlot();
        if (LoadMituFile(source, slot) != MituFileResult::Read)
            state.SkipWithError("the estimate was not read");
        state.PauseTiming();
        FreeMituSlot(slot, true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void BM_WriteBackOnly(benchmark::State &state)
{
    const QString target = scratch().filePath(QStringLiteral("copy.qvk"));
    const int16_t slot = takeSlot();
    if (LoadMituFile(estimatePath(), slot) != MituFileResult::Read)
        state.SkipWithError("the estimate was not read");
    for (auto _ : state) {
        if (!SaveMituFile(target, slot))
            state.SkipWithError("the estimate was not written");
    }
    FreeMituSlot(slot, true);
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void BM_InsertDirectly(benchmark::State &state)
{
    const MituFileData file = largeEstimate(RowCount);
    for (auto _ : state) {
        const int16_t slot = takeSlot();
        MituSlot &m = MituSlots(slot);
        MakeMituDb(slot, m.MituDbPath, false);
        SetMituDb(slot);
        Recordset rs = m.MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
        InTransaction(m.MituDb, [&] {
            for (const MituFileRow &row : file.rows) {
                rs.AddNew();
                SetRowCnt(slot, rs, 0, ConvPageCnt(row.Cnt[0], true, 0, 17), 0, 17, true);
                rs.setField(MituFld::Kubun, row.Kubun);
                rs.setField(MituFld::Name, row.Name);
                rs.setField(MituFld::Kikaku, row.Kikaku);
                rs.setField(MituFld::Tani, row.Tani);
                rs.setField(MituFld::Kazu, row.Kazu);
                rs.setField(MituFld::Genka, row.Genka);
                rs.setField(MituFld::Tanka, row.Tanka);
                rs.setField(MituFld::Kingaku, row.Kingaku);
                rs.Update();
            }
        });
        rs.Close();
        FreeMituSlot(slot, true);
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void BM_ParseOnly(benchmark::State &state)
{
    const QByteArray bytes = readWholeFile(estimatePath());
    for (auto _ : state) {
        MituFileData file;
        benchmark::DoNotOptimize(ParseMituFile(bytes, file));
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

} // namespace

BENCHMARK(BM_ReadAndWriteBack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InsertDirectly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteBackOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetJisyaDefault();
    SetKankyoDefault();
    WinTempPath = scratch().path() + QStringLiteral("/");
    InitMituSlots();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_ReadAndWriteBack", "BM_InsertDirectly", "round trip / direct insert");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
