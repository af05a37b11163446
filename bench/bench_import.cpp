// Importing a large 名称付き単価 file: parsing alone (the floor of the format work), the whole
// import into an empty master, raw prepared inserts of the same rows (the limit of the database
// work), the import with the progress window shown, and a 漢字名称付き file imported over itself
// (every item found and overwritten: the cost of the lookups).
#include "core/window/frmCounter.h"
#include "core/mdlKankyo.h"
#include "core/shared/MdlGenral.h"
#include "import/ImportHooks.h"
#include "import/PriceFiles.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/BinaryIO.h"
#include "platform/SjisCodec.h"
#include "platform/UiSupport.h"

#include "RatioReporter.h"

#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Row count of both generated files; each benchmark reports it as its items per iteration, so the
// header line is never counted.
constexpr int Lines = 100000;

// One temporary directory for the whole process, so files written by one benchmark are still there
// for the next and for compareLimitWithImport after the runs; QTemporaryDir removes it when the
// program ends.
QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Cuts the text to width characters, then pads it with spaces on the right, so each field takes
// exactly width characters before encoding: padded("ｔ", 4) gives "ｔ" and three spaces.
QString padded(const QString &text, int width) { return text.left(width).leftJustified(width, u' '); }

// 100 classes × 10 sub-classes × 100 items, CP932 with CR LF.
QByteArray keizaiFile()
{
    QByteArray bytes = "HEADER\r\n";
    for (int i = 0; i < Lines; ++i) {
        // A 12-character code: i / 1000 in five digits, (i / 100) % 10 in four and i % 100 in
        // three; for i = 12345 that is "00012", "0003", "045".
        const QString code = QStringLiteral("%1%2%3").arg(i / 1000, 5, 10, QChar(u'0')).arg((i / 100) % 10, 4, 10, QChar(u'0')).arg(i % 100, 3, 10, QChar(u'0'));
        // Fixed columns after the code: name 24, spec 24, the price 1000 + i right-aligned in 10,
        // two spaces, then the unit in 4.
        const QString line = code + padded(QStringLiteral("異形棒鋼 %1").arg(i), 24) + padded(QStringLiteral("SD295A D%1").arg(i % 40), 24)
            + QString::number(1000 + i).rightJustified(10, u' ') + QStringLiteral("  ") + padded(QStringLiteral("ｔ"), 4);
        bytes += SjisCodec::encode(line) + "\r\n";
    }
    return bytes;
}

QByteArray bukkaFile()
{
    QByteArray bytes = "HEADER\r\n";
    for (int i = 0; i < Lines; ++i) {
        // A 10-character code: i / 10000 % 100 and i / 1000 % 10 and i / 100 % 10 in two digits
        // each, then i % 100 in four; for i = 12345 that is "01", "02", "03", "0045".
        const QString code = QStringLiteral("%1%2%3%4").arg(i / 10000 % 100, 2, 10, QChar(u'0')).arg(i / 1000 % 10, 2, 10, QChar(u'0'))
                                 .arg(i / 100 % 10, 2, 10, QChar(u'0')).arg(i % 100, 4, 10, QChar(u'0'));
        // Name 15, spec 15, three spaces, "11", six spaces, then the price 15500 + i right-aligned
        // in 11.
        const QString line = code + padded(QStringLiteral("合板 %1").arg(i), 15) + padded(QStringLiteral("12mm"), 15) + QStringLiteral("   ")
            + QStringLiteral("11") + QStringLiteral("      ") + QString::number(15500 + i).rightJustified(11, u' ');
        bytes += SjisCodec::encode(line) + "\r\n";
    }
    return bytes;
}

// make is called only when the file is missing, so benchmarks asking for the same name share one
// file, built once per process.
QString writeOnce(const char *name, QByteArray (*make)())
{
    const QString path = scratch().filePath(QString::fromLatin1(name));
    if (!QFile::exists(path))
        writeWholeFile(path, make());
    return path;
}

// The master is closed before its file is removed and made anew; BM_RawPreparedInserts then takes
// the new file's path from BuzaiDB.
void freshMaster(const char *name)
{
    BuzaiDB.Close();
    const QString path = scratch().filePath(QString::fromLatin1(name));
    QFile::remove(path);
    MakeBuzaiDB(path);
}

void settings()
{
    SetJisyaDefault();
    SetKankyoDefault();
}

void BM_ParseOnly(benchmark::State &state)
{
    // The file is read before the loop, so only parsing is timed.
    const QByteArray bytes = readWholeFile(writeOnce("keizai.dat", &keizaiFile));
    for (auto _ : state) {
        // Each record is built and handed on, as the import receives it, and kept by nobody.
        size_t count = 0;
        // DoNotOptimize keeps the compiler from dropping the record's construction; the count only
        // proves the callback ran.
        ParseKeizaiTanka(bytes, [&](ImportItemRecord &r) {
            benchmark::DoNotOptimize(r);
            ++count;
            return true;
        });
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void BM_ImportIntoEmptyMaster(benchmark::State &state)
{
    settings();
    const QString path = writeOnce("keizai.dat", &keizaiFile);
    for (auto _ : state) {
        // Making the empty master is not timed, so each timed import starts from an empty master.
        state.PauseTiming();
        freshMaster("import.barx");
        state.ResumeTiming();
        // Any non-zero result from the import counts as a failure.
        if (AddKeizaiTanka(path) != 0)
            state.SkipWithError("the import failed");
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// The limit: the same rows (items and their folders, all 75 fields, the same values but the
// keys) written by raw SQLite code. One prepared statement whose places are found once; the
// values every row shares are bound once (a reset keeps the bindings) and each row binds only
// its own values, texts straight from the parsed records.
struct RawInsert {
    // Prepared once in the constructor and finalized in the destructor.
    sqlite3_stmt *insert = nullptr;
    // 1-based parameter places, 0 for a name not in the field list.
    int autoNo, code, kubun, oyaNo, kanrenKbn, dataCode, directCode, memo, folderNo, name, kikaku, tani, tanka, arari,
        arariRitu;

    RawInsert(sqlite3 *db, const QList<FieldDef> &fields)
    {
        // The INSERT names no columns, so the nth placeholder fills the table's nth column; place
        // gives the field's position in fields plus one.
        const auto place = [&](const char *name) {
            for (int f = 0; f < fields.size(); ++f) {
                if (fields[f].name == QLatin1StringView(name))
                    return f + 1;
            }
            return 0;
        };
        autoNo = place("AutoNo"), code = place("Code"), kubun = place("Kubun"), oyaNo = place("OyaNo");
        kanrenKbn = place("KanrenKbn"), dataCode = place("DataCode"), directCode = place("DirectCode");
        memo = place("Memo"), folderNo = place("FolderNo"), name = place("Name"), kikaku = place("Kikaku");
        tani = place("Tani"), tanka = place("Tanka0"), arari = place("Arari0"), arariRitu = place("ArariRitu0");
        // One placeholder per field.
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks << QStringLiteral("?");
        sqlite3_prepare_v2(db, ("INSERT INTO Buzai VALUES (" + marks.join(u',') + ")").toUtf8().constData(), -1, &insert,
                           nullptr);
        // Empty text for text fields and 0 for the rest; every field row does not set keeps this
        // value for every row.
        for (int f = 0; f < fields.size(); ++f) {
            if (fields[f].type == FieldType::Text)
                sqlite3_bind_text16(insert, f + 1, u"", 0, SQLITE_STATIC);
            else
                sqlite3_bind_int(insert, f + 1, 0);
        }
    }
    ~RawInsert() { sqlite3_finalize(insert); }

    // SQLITE_STATIC means SQLite keeps the pointer without copying, so the text must live until
    // the step; row steps before returning, while its arguments still live. The length is in
    // bytes, two per UTF-16 unit. An empty view binds the static empty literal, giving empty text
    // rather than a null pointer.
    void text(int place, QStringView t)
    {
        if (t.isEmpty())
            sqlite3_bind_text16(insert, place, u"", 0, SQLITE_STATIC);
        else
            sqlite3_bind_text16(insert, place, t.utf16(), int(t.size() * 2), SQLITE_STATIC);
    }
    // A folder of the level under parent, or an item when the record is given.
    void row(double key, double parent, int level, int32_t number, const QString &data, const QString &folderName,
             const ImportItemRecord *item)
    {
        // A row's key and its parent's key are doubles; Kubun and KanrenKbn both get the level.
        sqlite3_bind_double(insert, autoNo, key);
        sqlite3_bind_int(insert, code, number);
        sqlite3_bind_int(insert, kubun, level);
        sqlite3_bind_double(insert, oyaNo, parent);
        sqlite3_bind_int(insert, kanrenKbn, level);
        text(dataCode, data);
        // data must have at least two characters; DirectCode drops the first two, and Memo gets
        // the same text below the top level only.
        text(directCode, QStringView(data).sliced(2));
        text(memo, level > 1 ? QStringView(data).sliced(2) : QStringView());
        // 1 marks a folder, 0 an item.
        sqlite3_bind_int(insert, folderNo, item ? 0 : 1);
        text(name, item ? QStringView(item->name) : QStringView(folderName));
        if (item) {
            text(kikaku, item->kikaku);
            text(tani, item->unit);
            sqlite3_bind_int64(insert, tanka, item->price.raw());
            sqlite3_bind_int64(insert, arari, item->price.raw());
            // Tanka and Arari both get the price; ArariRitu is 100 unless the price is zero.
            sqlite3_bind_int64(insert, arariRitu, item->price.isZero() ? 0 : Currency(100).raw());
        } else {
            text(kikaku, {});
            text(tani, {});
            sqlite3_bind_int(insert, tanka, 0);
            sqlite3_bind_int(insert, arari, 0);
            sqlite3_bind_int(insert, arariRitu, 0);
        }
        sqlite3_step(insert);
        // The reset readies the statement for the next row and keeps every binding.
        sqlite3_reset(insert);
    }
};

// The timed part of the limit, kept apart for profilers.
[[gnu::noinline]] void insertRawRows(sqlite3 *db, RawInsert &raw, const std::vector<ImportItemRecord> &records)
{
    static const QString topName = QStringLiteral("経済調査会　資材単価ﾃﾞｰﾀ");
    // All rows go in one transaction.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // Keys count up from 1e14 in writing order: the top folder takes 1e14, the first level-2
    // folder 1e14 + 1, its first level-3 folder 1e14 + 2, and the first item 1e14 + 3.
    double next = 1e14;
    // The previous record's keys, pointing into records, which must not change during the loop.
    const QString *last2 = nullptr, *last3 = nullptr;
    const double top = next++;
    double folder2 = 0, folder3 = 0;
    int32_t count2 = 0, count3 = 0, count4 = 0;
    // records[0] is read, so records must not be empty.
    raw.row(top, 0, 1, 1, records[0].keys[0], topName, nullptr);
    for (const ImportItemRecord &r : records) {
        // A new level-2 folder opens whenever keys[1] differs from the previous record's, so
        // records must arrive grouped by key. Clearing last3 makes the next test open a new
        // level-3 folder even when keys[2] repeats.
        if (!last2 || r.keys[1] != *last2) {
            folder2 = next++;
            raw.row(folder2, top, 2, ++count2, r.keys[1], r.folderName, nullptr);
            last2 = &r.keys[1];
            last3 = nullptr;
            count3 = 0;
        }
        if (!last3 || r.keys[2] != *last3) {
            folder3 = next++;
            raw.row(folder3, folder2, 3, ++count3, r.keys[2], QString(), nullptr);
            last3 = &r.keys[2];
            count4 = 0;
        }
        // Items are numbered from 1 within their level-3 folder.
        raw.row(next++, folder3, 4, ++count4, r.keys[3], QString(), &r);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_RawPreparedInserts(benchmark::State &state)
{
    settings();
    const QByteArray bytes = readWholeFile(writeOnce("keizai.dat", &keizaiFile));
    std::vector<ImportItemRecord> records;
    // Parsing and copying the records happen outside the timing.
    ParseKeizaiTanka(bytes, [&](ImportItemRecord &r) {
        records.push_back(r);
        return true;
    });
    for (auto _ : state) {
        state.PauseTiming();
        freshMaster("raw.barx");
        const QString path = BuzaiDB.path();
        // The master is closed and reopened through a connection of its own, and the statement is
        // prepared, all while the timing is paused; only insertRawRows is timed.
        BuzaiDB.Close();
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        std::optional<RawInsert> raw(std::in_place, db, BuzaiFields());
        state.ResumeTiming();
        insertRawRows(db, *raw, records);
        state.PauseTiming();
        // The statement is finalized before the connection is closed, because SQLite refuses to
        // close a connection with statements still open.
        raw.reset();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void BM_ImportWithProgressWindow(benchmark::State &state)
{
    settings();
    const QString path = writeOnce("keizai.dat", &keizaiFile);
    for (auto _ : state) {
        state.PauseTiming();
        freshMaster("shown.barx");
        // The window is loaded and the hooks are set while the timing is paused.
        frmCounter *counter = frmCounter::Load();
        // As the material window's run does it: the bar is told every record and moves when
        // its percentage does, events pass every few tens of milliseconds.
        ImportHooks::ProgressMax = [counter](qint64 m) { counter->PrsbCount->setMaximum(int(m)); };
        ImportHooks::ProgressValue = [counter](qint64 v) { ShowProgress(counter->PrsbCount, int(v)); };
        ImportHooks::LetEventsThrough = [] { DoEventsNowAndThen(); };
        state.ResumeTiming();
        if (AddKeizaiTanka(path) != 0)
            state.SkipWithError("the import failed");
        state.PauseTiming();
        // The hooks are global and would still call into this window after it is unloaded, so they
        // are cleared first.
        ImportHooks::ProgressMax = {};
        ImportHooks::ProgressValue = {};
        ImportHooks::LetEventsThrough = {};
        counter->Unload();
        // No event loop runs between iterations, so pending deferred deletions are delivered here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void BM_ReimportOverItself(benchmark::State &state)
{
    settings();
    const QString path = writeOnce("bukka.dat", &bukkaFile);
    // The master is made and filled once, untimed, so each timed import finds every item already
    // there; the result of this first import is not checked.
    freshMaster("reimport.barx");
    AddBukkaTanka(path);
    for (auto _ : state) {
        if (AddBukkaTanka(path) != 0)
            state.SkipWithError("the import failed");
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// Whether the limit wrote the rows the import wrote: every field but the keys alike.
void compareLimitWithImport()
{
    const QString imported = scratch().filePath(QStringLiteral("import.barx"));
    const QString raw = scratch().filePath(QStringLiteral("raw.barx"));
    // Both masters exist only after BM_ImportIntoEmptyMaster and BM_RawPreparedInserts have run in
    // this process.
    if (!QFile::exists(imported) || !QFile::exists(raw))
        return;
    // The top folder's key is the import's batch number, made anew by each run.
    QStringList columns;
    // AutoNo and OyaNo are left out because they hold keys.
    for (const FieldDef &f : BuzaiFields()) {
        if (f.name == u"DataCode" || f.name == u"DirectCode")
            columns << QStringLiteral("CASE WHEN Kubun = 1 THEN '' ELSE %1 END").arg(f.name);
        else if (f.name != u"AutoNo" && f.name != u"OyaNo")
            columns << f.name;
    }
    const QString list = columns.join(u',');
    sqlite3 *db = nullptr;
    // An in-memory database with both masters attached, so one statement can read both.
    sqlite3_open(":memory:", &db);
    // Three counts: rows only in the import, rows only in the raw master, and the difference in
    // row counts. EXCEPT drops duplicate rows, so the third count is what catches a row written
    // twice.
    const QString sql = QStringLiteral("ATTACH '%1' AS a; ATTACH '%2' AS b; "
                                       "CREATE TEMP TABLE d AS SELECT count(*) AS n FROM ("
                                       "SELECT %3 FROM a.Buzai EXCEPT SELECT %3 FROM b.Buzai) UNION ALL "
                                       "SELECT count(*) FROM (SELECT %3 FROM b.Buzai EXCEPT SELECT %3 FROM a.Buzai) "
                                       "UNION ALL SELECT (SELECT count(*) FROM a.Buzai) - (SELECT count(*) FROM b.Buzai);")
                            .arg(imported, raw, list);
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::printf("rows of the limit against the import: not compared (%s)\n", error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(db, "SELECT n FROM d", -1, &q, nullptr);
    std::vector<int64_t> n;
    while (sqlite3_step(q) == SQLITE_ROW)
        n.push_back(sqlite3_column_int64(q, 0));
    sqlite3_finalize(q);
    sqlite3_close(db);
    // All three counts at zero means the two masters hold the same rows.
    if (n.size() == 3 && n[0] == 0 && n[1] == 0 && n[2] == 0)
        std::printf("rows of the limit against the import: the same rows\n");
    else if (n.size() == 3)
        std::printf("rows of the limit against the import: DIFFERENT (%lld only imported, %lld only raw, %lld more imported)\n",
                    (long long)n[0], (long long)n[1], (long long)n[2]);
}

} // namespace

// Each benchmark runs exactly one iteration.
BENCHMARK(BM_ParseOnly)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportIntoEmptyMaster)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPreparedInserts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportWithProgressWindow)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReimportOverItself)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Set before QApplication is made, so windows can be shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RatioArguments arguments(argc, argv);
    benchmark::Initialize(arguments.count(), arguments.values());
    // Unrecognized arguments end the program with 1.
    if (benchmark::ReportUnrecognizedArguments(*arguments.count(), arguments.values()))
        return 1;
    // Times as multiples: the raw inserts over the import is the import's speed as a share of
    // the raw insert speed.
    RatioReporter reporter("BM_RawPreparedInserts", "BM_ImportIntoEmptyMaster",
                           "import speed / raw insert speed (aim >= 0.4)");
    reporter.addRatio("BM_ParseOnly", "BM_ImportIntoEmptyMaster", "parsing / import (aim < 0.1)");
    reporter.addRatio("BM_ImportWithProgressWindow", "BM_ImportIntoEmptyMaster", "with progress window / without");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The last master is closed before its file is compared.
    BuzaiDB.Close();
    compareLimitWithImport();
    return 0;
}
