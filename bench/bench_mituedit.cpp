// Row commands on a large estimate: 1,000 copied rows pasted in front of row 5,000 of a
// 10,000-row estimate laid out in pages of 17 (insertion, the rows behind renumbered around the
// page ends, carry rows rebuilt, then the recalculation the window runs), beside placing the
// same rows and renumbering the rows behind them directly through one record set in one
// transaction (the limit). Runs without the window: the grid's part is not measured.
#include "estimate/calc/MituClipRows.h"
#include "estimate/calc/MituRowOps.h"
#include "estimate/calc/PageRows.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"

#include "QtBenchmarkMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "platform/Dao.h"
#include "platform/MsgBox.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int RowCount = 10000;
constexpr int PastedRows = 1000;
constexpr int InsertAt = 5000;   // the row in front of which the rows go
constexpr int F = 0;
constexpr int R = 17;

// The position of the n-th row (from 1) on pages of R rows.
int32_t positionOfRow(int n)
{
    return ConvPageCnt(n, true, F, R);
}

class PagedEstimate {
public:
    PagedEstimate()
    {
        SetJisyaDefault();
        SetKankyoDefault();
        Kankyo.KeisanTiming = 0;
        WinTempPath = m_dir.path() + QStringLiteral("/");
        setMsgBoxHook([](const MsgBoxCall &) { return Vb::OK; });
        InitMituSlots();
        QString name;
        slot = NewMituSlot(QString(), name);
        MakeMituDb(slot, MituSlots(slot).MituDbPath, false);
        SetMituDb(slot);
        MituSlot &m = MituSlots(slot);
        m.PageGyou = {int16_t(F), int16_t(R)};
        fill(m);
        m.SheetNo = 0;
        OpenMituRs(slot, 0);
        ActiveMituNo = slot;
        std::vector<int32_t> copied;
        for (int n = 100; n < 100 + PastedRows; ++n)
            copied.push_back(positionOfRow(n));
        text = ClipCopyMitu(slot, copied);
        m_lastCnt = m.LastCnt;
        m.MituRs[0].Close();
        m.MituDb.Close();
        m_template = m_dir.path() + QStringLiteral("/template.tmp");
        QFile::copy(m.MituDbPath, m_template);
    }
    ~PagedEstimate() { FreeMituSlot(slot, true); }

    // The estimate as it was made, before the row operation that is measured.
    void restore()
    {
        MituSlot &m = MituSlots(slot);
        m.MituRs[0].Close();
        m.MituDb.Close();
        QFile::remove(m.MituDbPath);
        QFile::copy(m_template, m.MituDbPath);
        SetMituDb(slot);
        OpenMituRs(slot, 0);
        m.LastCnt = m_lastCnt;
    }

    int16_t slot = 0;
    QString text;

private:
    void fill(MituSlot &m)
    {
        Recordset rs = m.MituDb.OpenRecordset(SheetQuery(0));
        InTransaction(m.MituDb, [&] {
            for (int n = 1; n <= RowCount; ++n) {
                rs.AddNew();
                SetRowCnt(slot, rs, 0, positionOfRow(n), F, R, true);
                rs.setField(MituFld::Kubun, KubunCode::Buzai);
                rs.setField(MituFld::Name, QStringLiteral("部材%1").arg(n));
                rs.setField(MituFld::Kazu, Currency(1 + n % 7));
                rs.setField(MituFld::Tanka, Currency(1000 + n % 913));
                rs.setField(MituFld::Kingaku, Currency((1 + n % 7) * (1000 + n % 913)));
                rs.setField(MituFld::RituKubun0 + n % 5, int16_t(-1));
                rs.Update();
            }
        });
        Recordset ordered = m.MituDb.OpenRecordset(SheetQuery(0));
        AddPageRows(slot, 0, ordered);
    }

    QTemporaryDir m_dir;
    QString m_template;
    std::array<int32_t, SheetCount> m_lastCnt{};
};

PagedEstimate &estimate()
{
    static PagedEstimate instance;
    return instance;
}

void BM_PasteRowsInsertion(benchmark::State &state)
{
    PagedEstimate &e = estimate();
    for (auto _ : state) {
        state.PauseTiming();
        e.restore();
        state.ResumeTiming();
        EditInsertMitu(e.slot, MituInsertMode::Clipboard, {positionOfRow(InsertAt)}, 0, e.text);
        CompMitu(e.slot, false);
    }
}
BENCHMARK(BM_PasteRowsInsertion)->Unit(benchmark::kMillisecond);

// The same without the recalculation, to show how the time divides.
void BM_PasteRowsInsertionWithoutRecalculation(benchmark::State &state)
{
    PagedEstimate &e = estimate();
    for (auto _ : state) {
        state.PauseTiming();
        e.restore();
        state.ResumeTiming();
        EditInsertMitu(e.slot, MituInsertMode::Clipboard, {positionOfRow(InsertAt)}, 0, e.text);
    }
}
BENCHMARK(BM_PasteRowsInsertionWithoutRecalculation)->Unit(benchmark::kMillisecond);

// The limit: the rows behind moved to their new places from the last one back, the new rows
// placed, all through one record set in one transaction; no carry row is taken away or made.
void BM_PasteRowsDirectLimit(benchmark::State &state)
{
    PagedEstimate &e = estimate();
    const MituClipRead read = ReadMituClipText(e.text);
    const std::vector<MituClipField> &fields = MituClipFields();
    for (auto _ : state) {
        state.PauseTiming();
        e.restore();
        state.ResumeTiming();
        MituSlot &m = MituSlots(e.slot);
        InTransaction(m.MituDb, [&] {
            Recordset rs = m.MituDb.OpenRecordset(SheetQuery(0));
            rs.MoveLast();
            for (int n = RowCount; n >= InsertAt; --n, rs.MovePrevious()) {
                while (RowInt(rs, MituFld::KeisanKbn) == KeisanKbnCode::Carry)
                    rs.MovePrevious();
                rs.Edit();
                SetRowCnt(e.slot, rs, 0, positionOfRow(n + PastedRows), F, R, false);
                rs.Update();
            }
            for (int i = 0; i < PastedRows; ++i) {
                const MituClipRow &line = read.rows[std::size_t(i)];
                rs.AddNew();
                SetRowCnt(e.slot, rs, 0, positionOfRow(InsertAt + i), F, R, true);
                for (int f = 0; f < line.present; ++f)
                    rs.setField(fields[std::size_t(f)].field, line.values[std::size_t(f)]);
                rs.Update();
            }
        });
    }
}
BENCHMARK(BM_PasteRowsDirectLimit)->Unit(benchmark::kMillisecond);

} // namespace

TAMARO_QT_BENCHMARK_MAIN()
