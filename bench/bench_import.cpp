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

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

constexpr int Lines = 100000;

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString padded(const QString &text, int width) { return text.left(width).leftJustified(width, u' '); }

// 100 classes × 10 sub-classes × 100 items, CP932 with CR LF.
QByteArray keizaiFile()
{
    QByteArray bytes = "HEADER\r\n";
    for (int i = 0; i < Lines; ++i) {
        const QString code = QStringLiteral("%1%2%3").arg(i / 1000, 5, 10, QChar(u'0')).arg((i / 100) % 10, 4, 10, QChar(u'0')).arg(i % 100, 3, 10, QChar(u'0'));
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
        const QString code = QStringLiteral("%1%2%3%4").arg(i / 10000 % 100, 2, 10, QChar(u'0')).arg(i / 1000 % 10, 2, 10, QChar(u'0'))
                                 .arg(i / 100 % 10, 2, 10, QChar(u'0')).arg(i % 100, 4, 10, QChar(u'0'));
        const QString line = code + padded(QStringLiteral("合板 %1").arg(i), 15) + padded(QStringLiteral("12mm"), 15) + QStringLiteral("   ")
            + QStringLiteral("11") + QStringLiteral("      ") + QString::number(15500 + i).rightJustified(11, u' ');
        bytes += SjisCodec::encode(line) + "\r\n";
    }
    return bytes;
}

QString writeOnce(const char *name, QByteArray (*make)())
{
    const QString path = scratch().filePath(QString::fromLatin1(name));
    if (!QFile::exists(path))
        writeWholeFile(path, make());
    return path;
}

void freshMaster(const char *name)
{
    BuzaiDB.Close();
    const QString path = scratch().filePath(QString::fromLatin1(name));
    QFile::remove(path);
    MakeBuzaiDB(path);
}

template <class F>
double timed(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU seconds of this thread while f runs: the wall time less this is time spent waiting, for
// the disk or for the row-key clock (which issues at most 100,000 keys a second and otherwise
// waits for the next second).
template <class F>
double threadCpuSeconds(F &&f)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
}

double importCpuSeconds = 0;
double parseSeconds = 0, importSeconds = 0, rawSeconds = 0, shownSeconds = 0, reimportSeconds = 0;

void settings()
{
    SetJisyaDefault();
    SetKankyoDefault();
}

void BM_ParseOnly(benchmark::State &state)
{
    const QByteArray bytes = readWholeFile(writeOnce("keizai.dat", &keizaiFile));
    for (auto _ : state) {
        // Each record is built and handed on, as the import receives it, and kept by nobody.
        size_t count = 0;
        const double s = timed([&] {
            ParseKeizaiTanka(bytes, [&](ImportItemRecord &r) {
                benchmark::DoNotOptimize(r);
                ++count;
                return true;
            });
        });
        benchmark::DoNotOptimize(count);
        parseSeconds = s;
        state.SetIterationTime(s);
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void BM_ImportIntoEmptyMaster(benchmark::State &state)
{
    settings();
    const QString path = writeOnce("keizai.dat", &keizaiFile);
    for (auto _ : state) {
        freshMaster("import.barx");
        double s = 0;
        importCpuSeconds = threadCpuSeconds([&] { s = timed([&] { benchmark::DoNotOptimize(AddKeizaiTanka(path)); }); });
        importSeconds = s;
        state.SetIterationTime(s);
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// The same rows (items and their folders, all 75 fields) through one prepared statement.
void BM_RawPreparedInserts(benchmark::State &state)
{
    settings();
    const QByteArray bytes = readWholeFile(writeOnce("keizai.dat", &keizaiFile));
    std::vector<ImportItemRecord> records;
    ParseKeizaiTanka(bytes, [&](ImportItemRecord &r) {
        records.push_back(r);
        return true;
    });
    const QList<FieldDef> fields = BuzaiFields();
    for (auto _ : state) {
        freshMaster("raw.barx");
        const QString path = BuzaiDB.path();
        BuzaiDB.Close();
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks << QStringLiteral("?");
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, ("INSERT INTO Buzai VALUES (" + marks.join(u',') + ")").toUtf8().constData(), -1, &insert, nullptr);
        auto row = [&](double autoNo, double parent, int kubun, const QString &dataCode, const QString &name, Currency price) {
            for (int f = 0; f < fields.size(); ++f) {
                const QString &n = fields[f].name;
                const int i = f + 1;
                if (n == u"AutoNo")
                    sqlite3_bind_double(insert, i, autoNo);
                else if (n == u"OyaNo")
                    sqlite3_bind_double(insert, i, parent);
                else if (n == u"Kubun" || n == u"KanrenKbn")
                    sqlite3_bind_int(insert, i, kubun);
                else if (n == u"DataCode")
                    sqlite3_bind_text16(insert, i, dataCode.utf16(), int(dataCode.size() * 2), SQLITE_TRANSIENT);
                else if (n == u"Name")
                    sqlite3_bind_text16(insert, i, name.utf16(), int(name.size() * 2), SQLITE_TRANSIENT);
                else if (n == u"Tanka0" || n == u"Arari0")
                    sqlite3_bind_int64(insert, i, price.raw());
                else if (fields[f].type == FieldType::Text)
                    sqlite3_bind_text16(insert, i, u"", 0, SQLITE_STATIC);
                else
                    sqlite3_bind_int(insert, i, 0);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        };
        const double s = timed([&] {
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            double next = 1e14;
            QString last2, last3;
            double top = next++, folder2 = 0, folder3 = 0;
            row(top, 0, 1, records[0].keys[0], QStringLiteral("経済調査会　資材単価ﾃﾞｰﾀ"), Currency());
            for (const ImportItemRecord &r : records) {
                if (r.keys[1] != last2) {
                    folder2 = next++;
                    row(folder2, top, 2, r.keys[1], QString(), Currency());
                    last2 = r.keys[1];
                    last3.clear();
                }
                if (r.keys[2] != last3) {
                    folder3 = next++;
                    row(folder3, folder2, 3, r.keys[2], QString(), Currency());
                    last3 = r.keys[2];
                }
                row(next++, folder3, 4, r.keys[3], r.name, r.price);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        });
        sqlite3_finalize(insert);
        sqlite3_close(db);
        rawSeconds = s;
        state.SetIterationTime(s);
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void BM_ImportWithProgressWindow(benchmark::State &state)
{
    settings();
    const QString path = writeOnce("keizai.dat", &keizaiFile);
    for (auto _ : state) {
        freshMaster("shown.barx");
        frmCounter *counter = frmCounter::Load();
        QElapsedTimer clock;
        clock.start();
        // As the material window's run does it: the bar moves on every record, events pass
        // every few tens of milliseconds.
        ImportHooks::ProgressMax = [counter](qint64 m) { counter->PrsbCount->setMaximum(int(m)); };
        ImportHooks::ProgressValue = [counter](qint64 v) { counter->PrsbCount->setValue(int(v)); };
        ImportHooks::LetEventsThrough = [&clock] {
            if (clock.elapsed() >= 30) {
                DoEvents();
                clock.restart();
            }
        };
        const double s = timed([&] { benchmark::DoNotOptimize(AddKeizaiTanka(path)); });
        ImportHooks::ProgressMax = {};
        ImportHooks::ProgressValue = {};
        ImportHooks::LetEventsThrough = {};
        counter->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shownSeconds = s;
        state.SetIterationTime(s);
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void BM_ReimportOverItself(benchmark::State &state)
{
    settings();
    const QString path = writeOnce("bukka.dat", &bukkaFile);
    freshMaster("reimport.barx");
    AddBukkaTanka(path);
    for (auto _ : state) {
        const double s = timed([&] { benchmark::DoNotOptimize(AddBukkaTanka(path)); });
        reimportSeconds = s;
        state.SetIterationTime(s);
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

} // namespace

BENCHMARK(BM_ParseOnly)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportIntoEmptyMaster)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPreparedInserts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportWithProgressWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReimportOverItself)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BuzaiDB.Close();
    if (importSeconds > 0 && rawSeconds > 0)
        std::printf("import / raw insert rate: %.2f (aim >= 0.4)\n", rawSeconds / importSeconds);
    if (importSeconds > 0)
        std::printf("import: %.0f ms, of which %.0f ms computing and %.0f ms waiting (disk, row-key clock); "
                    "%.0f k rows a second of computing\n",
                    importSeconds * 1000, importCpuSeconds * 1000, (importSeconds - importCpuSeconds) * 1000,
                    Lines / importCpuSeconds / 1000);
    if (importSeconds > 0 && parseSeconds > 0)
        std::printf("parsing / import time: %.3f (aim < 0.1)\n", parseSeconds / importSeconds);
    if (importSeconds > 0 && shownSeconds > 0)
        std::printf("with progress window / without: %.2f\n", shownSeconds / importSeconds);
    if (reimportSeconds > 0)
        std::printf("re-import of %d found items: %.0f ms\n", Lines, reimportSeconds * 1000);
    return 0;
}
