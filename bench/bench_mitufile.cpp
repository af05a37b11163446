// The estimate file from 1,000 to 100,000 rows: reading it into a working database and writing it
// back (file → working database → file), beside raw prepared inserts of the same rows through
// the engine's C API into an empty working database, the natural lower bound of the reading,
// and a raw read of them back, the bound of the writing. The round trip should stay within
// twice the raw insert and cost the same per row at every size (printed last: each size's cost
// per row against that at 10,000 rows).
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "estimate/documents/mdlMituRow.h"
#include "platform/BinaryIO.h"

#include "MituBenchFile.h"
#include "RatioReporter.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <vector>

namespace {

using namespace MituBench;

// Every field of a working-database row as the reader stores it, in the table's order, ready to
// be bound: the bound's loop does nothing but bind and step.
struct RawRow {
    std::array<QByteArray, SheetCount> pageCnt;
    std::array<int32_t, SheetCount> cnt{};
    std::array<int32_t, 8> ints{};             // Kubun … Zero, in the table's order
    std::array<QByteArray, 4> leadTexts;       // DirectCode, Number, Name, Kikaku
    QByteArray tani;
    std::array<int64_t, 8> money{};            // Genka … Henkou, in the table's order
    std::array<QByteArray, 2> tailTexts;       // Bikou, Memo
    std::array<int16_t, 5> rituKubun{};
    std::array<int64_t, 10> kakari{};
    int64_t kazu = 0;
};

std::vector<RawRow> rawRows(int rows)
{
    const PageLayout layout = SettingsPageLayout();
    std::vector<RawRow> raw;
    for (const MituFileRow &row : largeEstimate(rows).rows) {
        RawRow r;
        for (int s = 0; s < SheetCount; ++s) {
            const int32_t pos = ConvPageCnt(row.Cnt[std::size_t(s)], true, layout.F, layout.R);
            r.cnt[std::size_t(s)] = pos;
            r.pageCnt[std::size_t(s)] = pos == 0 ? QByteArray() : PageText(pos, layout.F, layout.R).toUtf8();
        }
        r.ints = {row.Kubun, row.KeisanKbn, row.CompRituNo, row.CompKakariNo, row.CompAdd, row.Kijun, row.Print, row.Zero};
        r.leadTexts = {row.DirectCode.toUtf8(), row.Number.toUtf8(), row.Name.toUtf8(), row.Kikaku.toUtf8()};
        r.kazu = row.Kazu.raw();
        r.tani = row.Tani.toUtf8();
        r.money = {row.Genka.raw(),   row.Tanka.raw(), row.Ritu.raw(),      row.Yosan.raw(),
                   row.Kingaku.raw(), row.Arari.raw(), row.ArariRitu.raw(), 0};
        r.tailTexts = {row.Bikou.toUtf8(), row.Memo.toUtf8()};
        r.rituKubun = row.RituKubun;
        for (std::size_t i = 0; i < r.kakari.size(); ++i)
            r.kakari[i] = row.Kakari[i].raw();
        raw.push_back(std::move(r));
    }
    return raw;
}

void bindText(sqlite3_stmt *s, int &column, const QByteArray &utf8)
{
    sqlite3_bind_text(s, ++column, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

void insertRaw(sqlite3_stmt *s, const RawRow &r)
{
    int c = 0;
    for (const QByteArray &text : r.pageCnt)
        bindText(s, c, text);
    for (int32_t cnt : r.cnt)
        sqlite3_bind_int(s, ++c, cnt);
    for (int32_t v : r.ints)
        sqlite3_bind_int(s, ++c, v);
    for (const QByteArray &text : r.leadTexts)
        bindText(s, c, text);
    sqlite3_bind_int64(s, ++c, r.kazu);
    bindText(s, c, r.tani);
    for (int64_t v : r.money)
        sqlite3_bind_int64(s, ++c, v);
    for (const QByteArray &text : r.tailTexts)
        bindText(s, c, text);
    for (int16_t v : r.rituKubun)
        sqlite3_bind_int(s, ++c, v);
    for (int64_t v : r.kakari)
        sqlite3_bind_int64(s, ++c, v);
    sqlite3_step(s);
    sqlite3_reset(s);
}

void BM_ReadAndWriteBack(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QString source = estimatePath(rows);
    const QString target = scratch().filePath(QStringLiteral("copy-%1.qvk").arg(rows));
    for (auto _ : state) {
        if (!headlessRoundTrip(source, target))
            state.SkipWithError("the estimate did not make the round trip");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// The same rows bound field by field to one prepared insert, in one transaction, into an empty
// working database opened with the working databases' settings (no waiting for the disk, the
// rollback journal in memory).
void BM_InsertRaw(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const std::vector<RawRow> raw = rawRows(rows);
    const QString path = scratch().filePath(QStringLiteral("raw.db"));
    QString marks = QStringLiteral("?");
    for (int i = 1; i < MituFld::Count; ++i)
        marks += QStringLiteral(",?");
    const QByteArray insertSql = ("INSERT INTO Mitu VALUES (" + marks + ")").toUtf8();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        Database::Create(path, {MituTableDef()}, Database::Readers::OwnerOnly).Close();
        state.ResumeTiming();
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, insertSql.constData(), -1, &insert, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const RawRow &r : raw)
            insertRaw(insert, r);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("the rows were not stored");
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// The same rows read back through one raw query, each field read by its kind: what the writing
// half of the round trip cannot go below (it reads every row back before encoding it).
void BM_ReadBackRaw(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QString path = scratch().filePath(QStringLiteral("readback-%1.db").arg(rows));
    QFile::remove(path);
    Database::Create(path, {MituTableDef()}, Database::Readers::OwnerOnly).Close();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
    {
        QString marks = QStringLiteral("?");
        for (int i = 1; i < MituFld::Count; ++i)
            marks += QStringLiteral(",?");
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, ("INSERT INTO Mitu VALUES (" + marks + ")").toUtf8().constData(), -1, &insert, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const RawRow &r : rawRows(rows))
            insertRaw(insert, r);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
    }
    for (auto _ : state) {
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM Mitu WHERE KeisanKbn < 10", -1, &select, nullptr);
        int64_t sum = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < MituFld::Count; ++c) {
                sqlite3_value *v = sqlite3_column_value(select, c);
                sum += sqlite3_value_type(v) == SQLITE_TEXT ? sqlite3_value_bytes(v) : sqlite3_value_int64(v);
            }
        }
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * rows);
}

// The two halves of the round trip and the parsing alone, to see where its time goes.
void BM_ReadOnly(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QString source = estimatePath(rows);
    for (auto _ : state) {
        const int16_t slot = takeSlot();
        if (LoadMituFile(source, slot) != MituFileResult::Read)
            state.SkipWithError("the estimate was not read");
        state.PauseTiming();
        FreeMituSlot(slot, true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_WriteBackOnly(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QString target = scratch().filePath(QStringLiteral("copy-%1.qvk").arg(rows));
    const int16_t slot = takeSlot();
    if (LoadMituFile(estimatePath(rows), slot) != MituFileResult::Read)
        state.SkipWithError("the estimate was not read");
    for (auto _ : state) {
        if (!SaveMituFile(target, slot))
            state.SkipWithError("the estimate was not written");
    }
    FreeMituSlot(slot, true);
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_ParseOnly(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QByteArray bytes = readWholeFile(estimatePath(rows));
    for (auto _ : state) {
        MituFileData file;
        benchmark::DoNotOptimize(ParseMituFile(bytes, file));
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void allSizes(benchmark::internal::Benchmark *b)
{
    for (int rows : {1'000, 10'000, 20'000, 40'000, 100'000})
        b->Arg(rows);
}

void twoSizes(benchmark::internal::Benchmark *b)
{
    for (int rows : {10'000, 100'000})
        b->Arg(rows);
}

} // namespace

// A save encodes and syncs on threads of its own: the round trip's CPU time, and its limit's, is
// that of the whole process.
BENCHMARK(BM_ReadAndWriteBack)->Apply(allSizes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_InsertRaw)->Apply(allSizes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ReadBackRaw)->Apply(twoSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOnly)->Apply(twoSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBackOnly)->Apply(twoSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Apply(twoSizes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetJisyaDefault();
    SetKankyoDefault();
    WinTempPath = scratch().path() + QStringLiteral("/");
    InitMituSlots();
    RatioArguments arguments(argc, argv);
    benchmark::Initialize(arguments.count(), arguments.values());
    RatioReporter reporter("BM_ReadAndWriteBack", "BM_InsertRaw", "round trip / raw insert");
    reporter.addScaling("BM_ReadAndWriteBack", "10000", "round trip per row / per row at 10000 rows");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
