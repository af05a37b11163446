// The one-pass recalculation of a 10,000-row estimate in its working database, beside a pass
// that only reads the same rows (the floor any recalculation over the database stands on).
#include "estimate/calc/KeisanRow.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"

#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "platform/Dao.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 10000;

MituCalcRow rowFor(int i)
{
    MituCalcRow r;
    if (i % 500 == 0) {
        r.Kubun = 1;
        r.Name = QStringLiteral("大科目");
    } else if (i % 100 == 0) {
        r.Kubun = 2;
    } else if (i % 25 == 0) {
        r.Kubun = 3;
    } else if (i % 25 == 24) {
        r.Kubun = 3;
        r.KeisanKbn = 1;
    } else if (i % 100 == 98) {
        r.Kubun = 2;
        r.KeisanKbn = 4;
        r.Kikaku = QStringLiteral("５％");
    } else if (i % 100 == 97) {
        r.Kubun = 2;
        r.KeisanKbn = 5;
        r.Tanka = Currency(20000);
        r.Genka = Currency(15000);
    } else {
        r.Kubun = 4;
        r.Kazu = Currency::fromRaw(10000 + (i % 7) * 2500);
        r.Tanka = Currency::fromRaw(int64_t(1000 + i % 913) * 10000 + 5000);
        r.Genka = Currency::fromRaw(int64_t(800 + i % 617) * 10000);
        r.RituKubun[std::size_t(i % 5)] = true;
        r.Kakari[0] = Currency::fromRaw(2500);
    }
    return r;
}

class LargeEstimate {
public:
    LargeEstimate()
    {
        SetJisyaDefault();
        SetKankyoDefault();
        Kankyo.KeisanTiming = 0;
        WinTempPath = m_dir.path() + QStringLiteral("/");
        InitMituSlots();
        QString name;
        slot = NewMituSlot(QString(), name);
        MakeMituDb(slot, MituSlots(slot).MituDbPath, false);
        SetMituDb(slot);
        MituSlot &m = MituSlots(slot);
        Recordset rs = m.MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
        InTransaction(m.MituDb, [&] {
            for (int i = 0; i < RowCount; ++i) {
                const MituCalcRow row = rowFor(i);
                rs.AddNew();
                ClearMituRow(rs);
                for (int f = MituFld::Kubun; f < MituFld::Count; ++f)
                    if (f != MituFld::Print && f != MituFld::Zero && f != MituFld::DirectCode && f != MituFld::Number
                        && f != MituFld::Bikou && f != MituFld::Memo)
                        rs.setField(f, CalcFieldValue(row, f));
                rs.setField(MituFld::Cnt0, i + 1);
                rs.Update();
            }
        });
        m.SheetNo = 0;
        OpenMituRs(slot, 0);
        ActiveMituNo = slot;
    }
    ~LargeEstimate() { FreeMituSlot(slot, true); }

    int16_t slot = 0;

private:
    QTemporaryDir m_dir;
};

LargeEstimate &estimate()
{
    static LargeEstimate instance;
    return instance;
}

void BM_ReadRowsOnly(benchmark::State &state)
{
    LargeEstimate &e = estimate();
    for (auto _ : state) {
        MituSlot &m = MituSlots(e.slot);
        Currency sum;
        // Inside one transaction, as the recalculation reads: SQLite then locks the file once.
        InTransaction(m.MituDb, [&] {
            Recordset rows = m.MituDb.OpenRecordset(SheetQuery(0));
            for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
                sum += ReadCalcRow(rows).Kingaku;
        });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadRowsOnly)->Unit(benchmark::kMillisecond);

// Row formulas on every detail row; the stored values already agree, so nothing is rewritten.
void BM_CompMituAllRows(benchmark::State &state)
{
    LargeEstimate &e = estimate();
    CompMitu(e.slot, true);
    for (auto _ : state)
        CompMitu(e.slot, true);
}
BENCHMARK(BM_CompMituAllRows)->Unit(benchmark::kMillisecond);

// The fraction mode flips between cut and up each time, so most detail rows are rewritten.
void BM_CompMituAllRowsRewriting(benchmark::State &state)
{
    LargeEstimate &e = estimate();
    for (auto _ : state) {
        Jisya.HasuuMarume = Jisya.HasuuMarume == 0 ? 2 : 0;
        CompMitu(e.slot, true);
    }
    Jisya.HasuuMarume = 1;
}
BENCHMARK(BM_CompMituAllRowsRewriting)->Unit(benchmark::kMillisecond);

// A whole pass: what the previous one remembers would let it start behind the last row.
void BM_CompMituSectionsOnly(benchmark::State &state)
{
    LargeEstimate &e = estimate();
    for (auto _ : state) {
        state.PauseTiming();
        MituSlots(e.slot).PassMemo.reset();
        state.ResumeTiming();
        CompMitu(e.slot, false);
    }
}
BENCHMARK(BM_CompMituSectionsOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
