// The database layer against the engine underneath: bulk insertion of material rows through
// Recordset::AddNew/Update next to raw prepared inserts of the same rows, opening and walking
// a large ordered record set, and a criterion search.
#include "masters/mdlBuzaiDB.h"
#include "platform/Dao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString freshPath(const char *name)
{
    const QString path = scratch().filePath(QString::fromLatin1(name));
    QFile::remove(path);
    return path;
}

// The values of material row i, field by field, as both inserters store them.
std::vector<FieldValue> rowValues(const QList<FieldDef> &fields, int i)
{
    std::vector<FieldValue> values;
    values.reserve(fields.size());
    for (const FieldDef &f : fields) {
        if (f.name == u"AutoNo")
            values.emplace_back(double(i) + 1e14);
        else if (f.name == u"Code")
            values.emplace_back((i * 7919) % 200000);
        else if (f.name == u"Name")
            values.emplace_back(QStringLiteral("部材 %1").arg(i));
        else if (f.type == FieldType::Text)
            values.emplace_back(QString());
        else if (f.type == FieldType::Currency)
            values.emplace_back(Currency::fromRaw(int64_t(i) * 10000));
        else
            values.emplace_back(4);
    }
    return values;
}

constexpr int BulkRows = 200000;
double recordsetSeconds = 0, rawSeconds = 0;

template <class F>
double timed(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_InsertThroughRecordset(benchmark::State &state)
{
    const QList<FieldDef> fields = BuzaiFields();
    std::vector<QString> names;
    for (const FieldDef &f : fields)
        names.push_back(f.name);
    for (auto _ : state) {
        Database db = Database::Create(freshPath("rs.db"), {TableDef{BuzaiTable, fields}});
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        const double seconds = timed([&] {
            db.BeginTrans();
            for (int i = 0; i < BulkRows; ++i) {
                const std::vector<FieldValue> values = rowValues(fields, i);
                rs.AddNew();
                for (size_t f = 0; f < values.size(); ++f)
                    rs.setField(names[f], values[f]);
                rs.Update();
            }
            db.CommitTrans();
        });
        recordsetSeconds = recordsetSeconds == 0 ? seconds : std::min(recordsetSeconds, seconds);
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * BulkRows);
}

void bindRaw(sqlite3_stmt *s, int index, const FieldValue &v)
{
    switch (v.kind()) {
    case FieldValue::Kind::Integer: sqlite3_bind_int64(s, index, v.toInt64()); break;
    case FieldValue::Kind::Double: sqlite3_bind_double(s, index, v.toDouble()); break;
    case FieldValue::Kind::Currency: sqlite3_bind_int64(s, index, v.toCurrency().raw()); break;
    case FieldValue::Kind::Text: {
        const QString t = v.toString();
        sqlite3_bind_text16(s, index, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    default: sqlite3_bind_null(s, index); break;
    }
}

void BM_InsertRawPrepared(benchmark::State &state)
{
    const QList<FieldDef> fields = BuzaiFields();
    for (auto _ : state) {
        const QString path = freshPath("raw.db");
        Database::Create(path, {TableDef{BuzaiTable, fields}}).Close();
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks << QStringLiteral("?");
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, ("INSERT INTO Buzai VALUES (" + marks.join(',') + ")").toUtf8().constData(), -1, &insert, nullptr);
        const double seconds = timed([&] {
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            for (int i = 0; i < BulkRows; ++i) {
                const std::vector<FieldValue> values = rowValues(fields, i);
                for (size_t f = 0; f < values.size(); ++f)
                    bindRaw(insert, int(f) + 1, values[f]);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        });
        sqlite3_finalize(insert);
        sqlite3_close(db);
        rawSeconds = rawSeconds == 0 ? seconds : std::min(rawSeconds, seconds);
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * BulkRows);
}

// A material master of that many rows, made once per size.
Database filledMaster(int rows)
{
    const QString path = scratch().filePath(QStringLiteral("master%1.db").arg(rows));
    if (QFile::exists(path))
        return Database::Open(path);
    const QList<FieldDef> fields = BuzaiFields();
    Database db = Database::Create(path, {TableDef{BuzaiTable, fields}});
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
    db.BeginTrans();
    for (int i = 0; i < rows; ++i) {
        const std::vector<FieldValue> values = rowValues(fields, i);
        rs.AddNew();
        for (size_t f = 0; f < values.size(); ++f)
            rs.setField(int(f), values[f]);
        rs.Update();
    }
    db.CommitTrans();
    return db;
}

void BM_OpenOrderedAndWalk(benchmark::State &state)
{
    Database db = filledMaster(100000);
    for (auto _ : state) {
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Buzai ORDER BY [Code] ASC ;"));
        int64_t sum = 0;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            sum += rs.field("Code").toInt64();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_FindFirst(benchmark::State &state)
{
    Database db = filledMaster(10000);
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
    const double last = 1e14 + 9999;
    for (auto _ : state) {
        rs.FindFirst([last](const Recordset &r) { return r.field("AutoNo").toDouble() == last; });
        benchmark::DoNotOptimize(rs.NoMatch());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

} // namespace

BENCHMARK(BM_InsertThroughRecordset)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRawPrepared)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOrderedAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFirst)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (recordsetSeconds > 0 && rawSeconds > 0)
        std::printf("Recordset AddNew/Update throughput relative to raw prepared inserts: %.2f (raw %.0f ms, "
                    "recordset %.0f ms for %d rows)\n",
                    rawSeconds / recordsetSeconds, rawSeconds * 1000, recordsetSeconds * 1000, BulkRows);
    return 0;
}
