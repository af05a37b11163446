// The repair tool's whole run over a master of 100,000 rows (every field filled, 1 % of the rows
// with empty fields, 1 % marked for deletion), on a fresh copy each time, in the program's own
// progress window, its boxes answered at once, with the time of each stage; beside it a bare
// compaction of the same file, the limit. The run reads the file about five times (check, copy,
// compaction, check of the compacted copy, data check; the data check's reading runs on threads
// of its own beside the check of the compacted copy, so the data check stage holds its fills
// and the compaction stage any wait for that reading): the aim is at most five times the bare
// compaction.
#include "QtBenchmarkMain.h"
#include "RatioReporter.h"
#include "core/shared/Folders.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"
#include "repairtool/mdlTrim.h"
#include "repairtool/window/frmTrim.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <map>

namespace {

constexpr int Rows = 100000;
using Clock = std::chrono::steady_clock;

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
        MakeBuzaiDB(s.pristine);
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

} // namespace

BENCHMARK(BM_BareVacuumInto)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RatioArguments arguments(argc, argv);
    benchmark::Initialize(arguments.count(), arguments.values());
    if (benchmark::ReportUnrecognizedArguments(*arguments.count(), arguments.values()))
        return 1;
    RatioReporter reporter("BM_WholeRun", "BM_BareVacuumInto", "Whole run as a multiple of a bare VACUUM INTO");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
