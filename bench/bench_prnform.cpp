// Reading and writing a full print form: 40 objects, 40 lines and 2 detail tables.
#include "core/mdlKankyo.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {
// The same folder is passed to both the writer and the reader.
const QString BenchPrnPath = QStringLiteral("/bench/PrnForm/");

// Every text object, line and detail table is switched on. The first two texts are detail
// placeholders; the rest cycle through item numbers 1 to 12, so object 13 uses 2.
PrnFormData fullForm()
{
    PrnFormData form;
    ClearPrnFormHead(form);
    ClearPrnForm(form);
    for (int i = 0; i < PrnMojiCount; ++i) {
        PrnMoji &m = form.Moji[static_cast<size_t>(i)];
        m.UseFlg = -1;
        m.Top = float(200 * i);
        m.Moji = i < 2 ? QStringLiteral("{明細%1}").arg(i + 1)
                       : QStringLiteral("{項目名%1}：{項目内容%1}　{会社名}様 ￥{税込み金額}－").arg(i % 12 + 1);
        m.DispMoji = m.Moji;
    }
    for (PrnLine &l : form.Lines)
        l.UseFlg = -1;
    for (PrnMeisai &t : form.Meisai)
        t.UseFlg = -1;
    return form;
}

void BM_WritePrnForm(benchmark::State &state)
{
    const PrnFormData form = fullForm();
    qsizetype bytes = 0;
    // Byte counts are summed so that SetBytesProcessed reports the real throughput.
    for (auto _ : state) {
        const QByteArray data = WritePrnForm(form, BenchPrnPath);
        bytes += data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WritePrnForm);

void BM_ReadPrnForm(benchmark::State &state)
{
    // The form is written once; each iteration reads into a fresh form, so nothing carries over
    // between reads.
    const QByteArray data = WritePrnForm(fullForm(), BenchPrnPath);
    for (auto _ : state) {
        PrnFormData form;
        benchmark::DoNotOptimize(ReadPrnForm(data, form, BenchPrnPath));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_ReadPrnForm);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The defaults are set once for the process, before any benchmark runs.
    SetJisyaDefault();
    SetKankyoDefault();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
