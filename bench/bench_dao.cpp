// The database layer against the engine underneath: bulk insertion of material rows through
// Recordset::AddNew/Update, over a master's connection and over a working database's, next to
// raw prepared inserts of the same rows with the values bound directly (with and without a 32 MB
// page cache and exclusive locking; the limit is the fastest of the four), opening and walking a
// large ordered record set, and a criterion search.
#include "masters/mdlBuzaiDB.h"
#include "platform/Dao.h"

#include "RatioReporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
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

// What material row i holds in each field; both inserters store the same values.
enum class Fill : uint8_t { AutoNo, Code, Name, EmptyText, Amount, Four };

std::vector<Fill> fillPlan(const QList<FieldDef> &fields)
{
    std::vector<Fill> plan;
    for (const FieldDef &f : fields) {
        if (f.name == u"AutoNo")
            plan.push_back(Fill::AutoNo);
        else if (f.name == u"Code")
            plan.push_back(Fill::Code);
        else if (f.name == u"Name")
            plan.push_back(Fill::Name);
        else if (f.type == FieldType::Text)
            plan.push_back(Fill::EmptyText);
        else if (f.type == FieldType::Currency)
            plan.push_back(Fill::Amount);
        else
            plan.push_back(Fill::Four);
    }
    return plan;
}

double autoNo(int i) { return double(i) + 1e14; }
int code(int i) { return (i * 7919) % 200000; }
int64_t amountRaw(int i) { return int64_t(i) * 10000; }

// The value of one field of row i as a caller of the record set hands it over.
FieldValue fieldValue(Fill fill, int i)
{
    switch (fill) {
    case Fill::AutoNo: return autoNo(i);
    case Fill::Code: return code(i);
    case Fill::Name: return QStringLiteral("部材 %1").arg(i);
    case Fill::EmptyText: return QString();
    case Fill::Amount: return Currency::fromRaw(amountRaw(i));
    case Fill::Four: return 4;
    }
    return {};
}

constexpr int BulkRows = 200000;

// One bulk insertion for every iteration of the state; only the insertion is timed.
template <class Prepare, class Insert>
void timedInsertions(benchmark::State &state, Prepare &&prepare, Insert &&insert)
{
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        insert();
    }
    state.SetItemsProcessed(state.iterations() * BulkRows);
}

// Argument: the connection a master's (0) or a working database's (1).
void BM_InsertThroughRecordset(benchmark::State &state)
{
    const QList<FieldDef> fields = BuzaiFields();
    const std::vector<Fill> plan = fillPlan(fields);
    std::vector<QString> names;
    for (const FieldDef &f : fields)
        names.push_back(f.name);
    const Database::Durability durability = state.range(0) != 0 ? Database::Durability::Scratch
                                                                : Database::Durability::Durable;
    Database db;
    Recordset rs;
    timedInsertions(
        state,
        [&] {
            rs.Close();
            db.Close();
            db = Database::Create(freshPath("rs.db"), {TableDef{BuzaiTable, fields}}, Database::Readers::AsUmaskAllows,
                                  durability);
            rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        },
        [&] {
            db.BeginTrans();
            for (int i = 0; i < BulkRows; ++i) {
                rs.AddNew();
                for (size_t f = 0; f < plan.size(); ++f)
                    rs.setField(names[f], fieldValue(plan[f], i));
                rs.Update();
            }
            db.CommitTrans();
        });
}

// Raw SQLite code: one prepared INSERT of every field, each value bound straight from the row
// number (texts as the UTF-8 the file stores), in one transaction. Arguments: the 32 MB page
// cache on or off, exclusive locking on or off.
void BM_InsertRawPrepared(benchmark::State &state)
{
    const QList<FieldDef> fields = BuzaiFields();
    const std::vector<Fill> plan = fillPlan(fields);
    const bool bigCache = state.range(0) != 0;
    const bool exclusive = state.range(1) != 0;
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;
    const auto close = [&] {
        sqlite3_finalize(insert);
        sqlite3_close(db);
        insert = nullptr;
        db = nullptr;
    };
    QStringList marks;
    for (int i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray insertSql = ("INSERT INTO Buzai VALUES (" + marks.join(',') + ")").toUtf8();
    timedInsertions(
        state,
        [&] {
            close();
            const QString path = freshPath("raw.db");
            Database::Create(path, {TableDef{BuzaiTable, fields}}).Close();
            // One thread, as the database layer's connections: no locking inside the engine.
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            if (bigCache)
                sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
            if (exclusive)
                sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
            sqlite3_prepare_v2(db, insertSql.constData(), -1, &insert, nullptr);
        },
        [&] {
            char name[32];
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            for (int i = 0; i < BulkRows; ++i) {
                for (size_t f = 0; f < plan.size(); ++f) {
                    const int at = int(f) + 1;
                    switch (plan[f]) {
                    case Fill::AutoNo: sqlite3_bind_double(insert, at, autoNo(i)); break;
                    case Fill::Code: sqlite3_bind_int(insert, at, code(i)); break;
                    case Fill::Name:
                        sqlite3_bind_text(insert, at, name, std::snprintf(name, sizeof name, "部材 %d", i), SQLITE_STATIC);
                        break;
                    case Fill::EmptyText: sqlite3_bind_text(insert, at, "", 0, SQLITE_STATIC); break;
                    case Fill::Amount: sqlite3_bind_int64(insert, at, amountRaw(i)); break;
                    case Fill::Four: sqlite3_bind_int(insert, at, 4); break;
                    }
                }
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        });
    close();
}

// A material master of that many rows, made once per size.
Database filledMaster(int rows)
{
    const QString path = scratch().filePath(QStringLiteral("master%1.db").arg(rows));
    if (QFile::exists(path))
        return Database::Open(path);
    const QList<FieldDef> fields = BuzaiFields();
    const std::vector<Fill> plan = fillPlan(fields);
    Database db = Database::Create(path, {TableDef{BuzaiTable, fields}});
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
    db.BeginTrans();
    for (int i = 0; i < rows; ++i) {
        rs.AddNew();
        for (size_t f = 0; f < plan.size(); ++f)
            rs.setField(int(f), fieldValue(plan[f], i));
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

BENCHMARK(BM_InsertThroughRecordset)
    ->ArgName("scratch")
    ->DenseRange(0, 1)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRawPrepared)
    ->ArgNames({"cache32MB", "exclusive"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOrderedAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFirst)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    RatioArguments arguments(argc, argv);
    benchmark::Initialize(arguments.count(), arguments.values());
    if (benchmark::ReportUnrecognizedArguments(*arguments.count(), arguments.values()))
        return 1;
    // The limit of the record set is the fastest raw set-up, whichever the program's connections
    // resemble.
    RatioReporter reporter;
    reporter.addRatioToFastest("BM_InsertThroughRecordset", "BM_InsertRawPrepared",
                               "Recordset AddNew/Update / the fastest raw prepared inserts, 200,000 rows", "", "");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
