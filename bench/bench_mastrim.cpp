// The repair tool's whole run over a master of 100,000 rows (every field filled, 1 % of the rows
// with empty fields, 1 % marked for deletion), on a fresh copy each time, in the program's own
// progress window, its boxes answered at once, with the time of each stage; beside it a bare
// compaction of the same file, the limit. The run reads the file about five times (check, copy,
// compaction, check of the compacted copy, data check; the data check's reading runs on threads
// of its own beside the check of the compacted copy, so the data check stage holds its fills
// and the compaction stage any wait for that reading): the aim is at most five times the bare
// compaction. CPU times are the whole process's, those threads included.
//
// Then the same as a user sees it: Mastrim started as a program and the bare compaction, each in
// a fresh process of this program (so each pays for starting one), taking turns; the child that
// runs Mastrim answers its confirmation and end message as the user would, at once.
//
// `bench_mastrim --make-master PATH` writes the same master to PATH, for timing the program
// `mastrim` itself on it (two builds against each other, taking turns).
#include "QtBenchmarkMain.h"
#include "RatioReporter.h"
#include "core/shared/Folders.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"
#include "repairtool/mdlTrim.h"
#include "repairtool/window/frmTrim.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <vector>

namespace {

constexpr int Rows = 100000;
using Clock = std::chrono::steady_clock;

// The master the run finds: 100,000 rows, every field filled, 1 % with empty fields, 1 % marked
// for deletion.
void makeSampleMaster(const QString &path)
{
    MakeBuzaiDB(path);
    const QList<FieldDef> fields = BuzaiFields();
    QStringList names;
    for (const FieldDef &f : fields)
        names << f.name;
    const QString insert = QString("INSERT INTO Buzai (%1) VALUES (%2)")
                               .arg(names.join(','), QStringList(names.size(), "?").join(','));
    BuzaiDB.BeginTrans();
    for (int i = 1; i <= Rows; ++i) {
        Params values(size_t(fields.size()));
        for (qsizetype k = 0; k < fields.size(); ++k) {
            const FieldDef &f = fields[k];
            FieldValue &v = values[size_t(k)];
            if (f.name == "Kubun")
                v = i % 100 == 50 ? 10 : (i % 10 == 0 ? 3 : 4);
            else if (i % 100 == 0 && f.name != "AutoNo")
                v = FieldValue();   // a row with empty fields
            else if (f.type == FieldType::Text)
                v = QString("部材 %1").arg(i);
            else if (f.name == "AutoNo")
                v = 1.5e14 + i;
            else
                v = i % 1000;
        }
        BuzaiDB.Execute(insert, values);
    }
    BuzaiDB.CommitTrans();
    BuzaiDB.Close();
}

// The master as the run finds it, made once; each iteration works on a copy.
struct Sample {
    QTemporaryDir dir;
    QString pristine;
    QString home;
};

const Sample &sample()
{
    static Sample s;
    static const bool made = [] {
        s.pristine = s.dir.filePath("pristine.barx");
        s.home = s.dir.filePath("home");
        QDir().mkpath(s.home + "/Standard");
        makeSampleMaster(s.pristine);
        QFile settings(s.home + "/Standard/KankyoM.karx");
        settings.open(QIODevice::WriteOnly);
        settings.write(SjisCodec::encode(QString("部材マスタのファイル名称 = %1/Standard/Buzai.barx\r\n").arg(s.home)));
        return true;
    }();
    (void)made;
    return s;
}

void freshCopy(const QString &to)
{
    QFile::remove(to);
    QFile::copy(sample().pristine, to);
}

void BM_WholeRun(benchmark::State &state)
{
    const Sample &s = sample();
    qputenv("TAMARO_HOME", s.home.toUtf8());
    qputenv("XDG_CONFIG_HOME", s.dir.filePath("config").toUtf8());
    const QString master = s.home + "/Standard/Buzai.barx";
    std::map<TrimStep, Clock::time_point> reached;
    Clock::time_point ended;
    setMsgBoxHook([&](const MsgBoxCall &box) {
        ended = Clock::now();
        return (box.buttons & 7) == Vb::AbortRetryIgnore ? Vb::Abort : Vb::OK;
    });
    setTrimStepHook([&](TrimStep step) {
        if (!reached.count(step))
            reached[step] = Clock::now();
    });
    std::map<std::string, double> stages;
    const auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    bool completed = true;
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy(master);
        reached.clear();
        state.ResumeTiming();
        // The program's own progress window, shown as the run shows it.
        frmTrim view;
        view.show();
        completed = RepairRun(view) == TrimOutcome::Completed && completed;
        stages["1 repair check"] += seconds(reached[TrimStep::Repair], reached[TrimStep::Backup]);
        stages["2 backup copy"] += seconds(reached[TrimStep::Backup], reached[TrimStep::Compact]);
        stages["3 compaction"] += seconds(reached[TrimStep::Compact], reached[TrimStep::Open]);
        stages["4 data check"] += seconds(reached[TrimStep::Open], ended);
    }
    for (const auto &[name, total] : stages)
        state.counters[name] = benchmark::Counter(total / double(state.iterations()));
    if (!completed)
        state.SkipWithError("the run did not complete");
    setTrimStepHook({});
    setMsgBoxHook({});
}

void BM_BareVacuumInto(benchmark::State &state)
{
    const Sample &s = sample();
    const QString target = s.dir.filePath("vacuumed.barx");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        Database::CompactDatabase(s.pristine, target);
    }
}

// --- in fresh processes -----------------------------------------------------------------------

// The child modes of this program: Mastrim, or the bare compaction of a source into a target.
constexpr const char *FreshRun = "--fresh-mastrim-run";
constexpr const char *FreshVacuum = "--fresh-vacuum-into";
// Writes the benchmark's master to a path, to time the programs themselves on it.
constexpr const char *MakeMaster = "--make-master";
constexpr int FreshTurns = 5;

// Mastrim as its main() runs it; exit code 0 only when it reached its end message.
int freshRun(int argc, char **argv)
{
    bool finished = false;
    setMsgBoxHook([&](const MsgBoxCall &box) {
        finished = finished || box.prompt == TrimText::Finished;
        return (box.buttons & 7) == Vb::AbortRetryIgnore ? Vb::Abort : Vb::OK;
    });
    const int code = MastrimMain(argc, argv);
    return code != 0 ? code : finished ? 0 : 1;
}

struct ProcessTimes {
    std::vector<double> wall, cpu;   // seconds, one per child
};
ProcessTimes &freshRuns()
{
    static ProcessTimes t;
    return t;
}
ProcessTimes &freshVacuums()
{
    static ProcessTimes t;
    return t;
}

double timevalSeconds(const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

// The CPU time of the children this process has waited for.
double childrenCpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    return timevalSeconds(use.ru_utime) + timevalSeconds(use.ru_stime);
}

// Runs this program with the arguments and adds its wall and CPU time; false when it failed.
bool timeChild(const QStringList &arguments, const QProcessEnvironment &environment, ProcessTimes &times)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setStandardOutputFile(QProcess::nullDevice());
    const double cpuBefore = childrenCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool done = child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    times.wall.push_back(double(clock.nsecsElapsed()) * 1e-9);
    times.cpu.push_back(childrenCpuSeconds() - cpuBefore);
    return done;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The run and the compaction, each in a fresh process, taking turns, on a fresh copy each time.
void BM_FreshProcesses(benchmark::State &state)
{
    const Sample &s = sample();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TAMARO_HOME", s.home);
    environment.insert("XDG_CONFIG_HOME", s.dir.filePath("config"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const QString master = s.home + "/Standard/Buzai.barx";
    const QString target = s.dir.filePath("vacuumed-fresh.barx");
    bool completed = true;
    for (auto _ : state) {
        for (int turn = 0; turn < FreshTurns; ++turn) {
            state.PauseTiming();
            freshCopy(master);
            QFile::remove(target);
            state.ResumeTiming();
            completed = timeChild({FreshRun}, environment, freshRuns()) && completed;
            completed = timeChild({FreshVacuum, s.pristine, target}, environment, freshVacuums()) && completed;
        }
    }
    state.counters["run ms"] = median(freshRuns().wall) * 1000;
    state.counters["run CPU ms"] = median(freshRuns().cpu) * 1000;
    state.counters["VACUUM INTO ms"] = median(freshVacuums().wall) * 1000;
    state.counters["VACUUM INTO CPU ms"] = median(freshVacuums().cpu) * 1000;
    if (!completed)
        state.SkipWithError("a child process did not complete");
}

void reportFreshProcesses()
{
    const ProcessTimes &run = freshRuns(), &vacuum = freshVacuums();
    if (run.wall.empty() || vacuum.wall.empty())
        return;
    std::printf("Whole run as a multiple of a bare VACUUM INTO, each in a fresh process: %.3g (CPU time: %.3g) "
                "[medians of %zu of each, taking turns]\n",
                median(run.wall) / median(vacuum.wall), median(run.cpu) / median(vacuum.cpu), run.wall.size());
}

} // namespace

BENCHMARK(BM_BareVacuumInto)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
// Its turns are its repetitions.
BENCHMARK(BM_FreshProcesses)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], FreshRun) == 0)
        return freshRun(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], MakeMaster) == 0) {
        try {
            makeSampleMaster(QString::fromLocal8Bit(argv[2]));
            return 0;
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    if (argc == 4 && std::strcmp(argv[1], FreshVacuum) == 0) {
        try {
            Database::CompactDatabase(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
            return 0;
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RatioArguments arguments(argc, argv);
    benchmark::Initialize(arguments.count(), arguments.values());
    if (benchmark::ReportUnrecognizedArguments(*arguments.count(), arguments.values()))
        return 1;
    RatioReporter reporter("BM_WholeRun", "BM_BareVacuumInto", "Whole run as a multiple of a bare VACUUM INTO");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reportFreshProcesses();
    return 0;
}
