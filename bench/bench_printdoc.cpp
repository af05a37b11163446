// Building the print image of a 100-page estimate (display lists, real font metrics) and
// writing it, and one ten times as long, to a PDF file.
#include "platform/PrintDoc.h"

#include <QApplication>
#include <QTemporaryDir>
#include "QtBenchmarkMain.h"
#include <benchmark/benchmark.h>

namespace {

// Every benchmark here builds this many pages, except the thousand-page PDF, which uses ten times
// as many.
constexpr int Pages = 100;
constexpr int RowsPerPage = 30;
// Turns the column widths and row height of drawTable into drawing units; for instance, 8 * Mm
// gives a row 453.6 high.
constexpr double Mm = 56.7;

// The band is drawn twice on the same rectangle: first filled with the pen invisible, then
// outlined with the brush transparent. The brush is then set back to solid so later shapes fill.
// The title is centred on x 6000 and y 1000, the midpoints of 1000–11000 and 600–1400.
void drawTitle(PrintDoc &doc, int page)
{
    doc.BrushColor = 0xF0E0D0;
    doc.PenStyle = PenStyles::Invisible;
    doc.DrawRectangle(1000, 600, 11000, 1400);
    doc.PenStyle = PenStyles::Solid;
    doc.PenWidth = 20;
    doc.BrushStyle = BrushStyles::Transparent;
    doc.DrawRectangle(1000, 600, 11000, 1400);
    doc.BrushStyle = BrushStyles::Solid;
    doc.FontName = QStringLiteral("ＭＳ 明朝");
    doc.FontSize = 20;
    const QString title = QStringLiteral("内　訳　明　細　書　　%1 枚目").arg(page);
    doc.CurrentX = 6000 - doc.TextWidth(title) / 2;
    doc.CurrentY = 1000 - doc.TextHeight(title) / 2;
    doc.TextOut(title);
}

// The widths sum to 180, so right = 800 + 180 * 56.7 = 11006, and 31 rows of 453.6 put bottom at
// 16061.6. Row 0 gets no text. Rows 1 to RowsPerPage each get a name past the first column and an
// amount right-aligned 100 inside the right edge. The two outer rules are 20 wide and the inner
// ones 10.
void drawTable(PrintDoc &doc, int page)
{
    const double widths[] = {10, 60, 30, 15, 10, 25, 30};
    const double top = 2000, left = 800, row = 8 * Mm;
    double right = left;
    for (double w : widths)
        right += w * Mm;
    const double bottom = top + row * (RowsPerPage + 1);
    doc.PenStyle = PenStyles::Solid;
    for (int i = 0; i <= RowsPerPage + 1; ++i) {
        doc.PenWidth = (i == 0 || i == RowsPerPage + 1) ? 20 : 10;
        doc.DrawLine(left, top + i * row, right, top + i * row);
    }
    double x = left;
    doc.DrawLine(x, top, x, bottom);
    doc.FontName = QStringLiteral("ＭＳ ゴシック");
    doc.FontSize = 10;
    for (int i = 1; i <= RowsPerPage; ++i) {
        const double y = top + i * row + row / 2 - doc.TextHeight(QStringLiteral("0")) / 2;
        const QString name = QStringLiteral("ケーブル ＶＶＦ２．０－%1Ｃ 第%2頁").arg(i).arg(page);
        doc.CurrentX = left + 10 * Mm + 100;
        doc.CurrentY = y;
        doc.TextOut(name);
        const QString amount = QString::number(page * 100000 + i * 1234);
        doc.CurrentX = right - 100 - doc.TextWidth(amount);
        doc.CurrentY = y;
        doc.TextOut(amount);
    }
    for (double w : widths) {
        x += w * Mm;
        doc.DrawLine(x, top, x, bottom);
    }
}

// StartDoc begins the first page, so NewPage runs only from the second page on.
void buildDocument(PrintDoc &doc, int pages = Pages)
{
    doc.Preview = true;
    doc.StartDoc();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            doc.NewPage();
        drawTitle(doc, page);
        drawTable(doc, page);
    }
    doc.EndDoc();
}

// The same PrintDoc is rebuilt on every iteration; DoNotOptimize keeps the page count from being
// discarded.
void BM_BuildHundredPageImage(benchmark::State &state)
{
    PrintDoc doc;
    for (auto _ : state) {
        buildDocument(doc);
        benchmark::DoNotOptimize(doc.PageCount());
    }
}
BENCHMARK(BM_BuildHundredPageImage)->Unit(benchmark::kMillisecond);

// The document is built once before the loop, so only printToPdf is timed; each iteration
// overwrites the same file in a folder that is removed when dir goes out of scope.
void writePdfOf(benchmark::State &state, int pages)
{
    PrintDoc doc;
    doc.ShowProgress = false;
    buildDocument(doc, pages);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("estimate.pdf"));
    for (auto _ : state) {
        if (!doc.printToPdf(path))
            state.SkipWithError("the PDF file could not be written");
    }
}

void BM_WriteHundredPagesToPdf(benchmark::State &state)
{
    writePdfOf(state, Pages);
}
BENCHMARK(BM_WriteHundredPagesToPdf)->Unit(benchmark::kMillisecond);

// A PDF of megabytes, drawn whole in memory before it goes to the disk.
void BM_WriteThousandPagesToPdf(benchmark::State &state)
{
    writePdfOf(state, 10 * Pages);
}
BENCHMARK(BM_WriteThousandPagesToPdf)->Unit(benchmark::kMillisecond);

} // namespace

TAMARO_QT_BENCHMARK_MAIN()
