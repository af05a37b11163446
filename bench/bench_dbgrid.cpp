// The data grid over a long list: opening a grid on 10,000 rows and going to its last row,
// painting what is shown each time, next to walking the same record set to its end.
#include "QtBenchmarkMain.h"

#include "platform/DbGrid.h"
#include "platform/RecordsetModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 10000;

Database &listDatabase()
{
    static QTemporaryDir dir;
    static Database db = [] {
        Database d = Database::Create(dir.filePath("list.db"), {TableDef{"Item", {{"Code", FieldType::Long, 0},
                                                                                  {"Name", FieldType::Text, 40},
                                                                                  {"Genka", FieldType::Currency, 0}}}});
        d.BeginTrans();
        Recordset rs = d.OpenRecordset("SELECT * FROM Item");
        for (int i = 0; i < Rows; ++i) {
            rs.AddNew();
            rs.setField("Code", i + 1);
            rs.setField("Name", QStringLiteral("部材 %1").arg(i + 1));
            rs.setField("Genka", Currency::fromRaw(int64_t(i) * 10000));
            rs.Update();
        }
        d.CommitTrans();
        return d;
    }();
    return db;
}

Recordset openList()
{
    return listDatabase().OpenRecordset("SELECT * FROM Item ORDER BY Code");
}

// The limit: the record set alone, walked to its end reading the fields a grid shows.
void BM_WalkRecordset(benchmark::State &state)
{
    for (auto _ : state) {
        Recordset rs = openList();
        int64_t sum = 0;
        for (; !rs.Eof(); rs.MoveNext())
            sum += rs.field(1).toString().size() + rs.field(2).toCurrency().raw();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WalkRecordset)->Unit(benchmark::kMillisecond);

// A grid opened on the list, painted, moved to its last row and painted again; "rows read"
// counts the rows the grid read from the database.
void BM_GridOpenAndScrollToEnd(benchmark::State &state)
{
    int64_t fetched = 0;
    for (auto _ : state) {
        RecordsetModel model;
        model.setRecordset(openList());
        DbGrid grid;
        for (const char *field : {"Code", "Name", "Genka"}) {
            DbGridColumn &c = grid.addColumn();
            c.setDataField(QString::fromLatin1(field));
            c.setCaption(QString::fromLatin1(field));
            c.setWidth(1500);
            c.setVisible(true);
        }
        grid.column(2).setNumberFormat(QStringLiteral("#,##0;▲#,##0;#"));
        grid.setDataSource(&model);
        grid.resize(640, 480);
        grid.show();
        benchmark::DoNotOptimize(grid.grab());   // paints what is shown
        grid.setBookmark(model.bookmark(Rows - 1));
        benchmark::DoNotOptimize(grid.grab());
        fetched = model.rowsFetched();
    }
    state.counters["rows read"] = double(fetched);
}
BENCHMARK(BM_GridOpenAndScrollToEnd)->Unit(benchmark::kMillisecond);

} // namespace

TAMARO_QT_BENCHMARK_MAIN();
