// The estimate window on a long estimate, the road a user takes: the file opened into the
// window (document window shown, columns built, the estimate computed, the grid bound), the
// grid paged to its last row with Page Down (each page painted), and the estimate saved with
// 保存. Beside it the headless round trip of the same file (file → working database → file):
// the window's whole road should stay within twice that, and paging should read each row it
// shows once, so that its cost per page does not grow with the rows of the sheet.
#include "MituBenchWindow.h"
#include "RatioReporter.h"
#include "platform/RecordsetModel.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

using namespace MituBench;

struct Paging {
    bool reachedEnd = false;
    int pages = 0;
    int64_t rowsShown = 0;
    int64_t rowsRead = 0;
};

// The row that was the sheet's last when the paging began is current or behind the cursor.
bool pastRow(const DbGrid &grid, const RecordsetModel &model, int64_t lastBookmark)
{
    const GridBookmark current = grid.bookmark();
    return grid.addNewMode() != 0
        || (current && model.rowOfBookmark(*current) >= model.rowOfBookmark(lastBookmark));
}

// Page Down on the grid until the sheet's last row is current, each page painted before the next
// key. Spare blank rows the window appends as the cursor nears the end do not count.
Paging pageToEnd(DbGrid &grid, const RecordsetModel &model)
{
    Paging paging;
    grid.setFocus();
    const int64_t readBefore = model.rowsFetched();
    const int pageLimit = model.rowCount();
    const int64_t lastBookmark = model.bookmark(model.rowCount() - 1);
    while (!pastRow(grid, model, lastBookmark) && paging.pages <= pageLimit) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        grid.repaint();
        ++paging.pages;
        paging.rowsShown += grid.visibleRows();
    }
    paging.reachedEnd = pastRow(grid, model, lastBookmark);
    paging.rowsRead = model.rowsFetched() - readBefore;
    return paging;
}

double millisecondsSince(QElapsedTimer &clock)
{
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    return ms;
}

void BM_WindowOpenPageSave(benchmark::State &state)
{
    const int rows = int(state.range(0));
    frmMitu *mitu = window();
    double openMs = 0, pagingMs = 0, saveMs = 0;
    Paging paging;
    messages().clear();
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = windowCopy(rows);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        if (mitu->OpenMituFile(path) != 0 || !mitu->activeDoc()) {
            state.SkipWithError("the estimate did not open");
            break;
        }
        frmDoc *doc = mitu->activeDoc();
        openMs += millisecondsSince(clock);
        paging = pageToEnd(*doc->tdbgrdMitu, *doc->DatMitu);
        pagingMs += millisecondsSince(clock);
        mitu->Dispatch(MituCommand::FileSave);
        saveMs += millisecondsSince(clock);
        state.PauseTiming();
        if (!paging.reachedEnd)
            state.SkipWithError("Page Down did not reach the last row");
        closeDocument(doc);
        state.ResumeTiming();
    }
    if (!messages().isEmpty()) {
        qWarning("the window asked: %s", qPrintable(messages().join(QStringLiteral(" / "))));
        state.SkipWithError("the window showed a message");
    }
    using benchmark::Counter;
    state.counters["open_ms"] = Counter(openMs, Counter::kAvgIterations);
    state.counters["paging_ms"] = Counter(pagingMs, Counter::kAvgIterations);
    state.counters["save_ms"] = Counter(saveMs, Counter::kAvgIterations);
    state.counters["pages"] = paging.pages;
    state.counters["ms_per_page"] = Counter(paging.pages ? pagingMs / paging.pages : 0, Counter::kAvgIterations);
    state.counters["rows_shown"] = double(paging.rowsShown);
    state.counters["rows_read"] = double(paging.rowsRead);
    state.counters["reads_per_shown_row"] = paging.rowsShown ? double(paging.rowsRead) / double(paging.rowsShown) : 0;
}

void BM_HeadlessRoundTrip(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QString source = estimatePath(rows);
    const QString target = scratch().filePath(QStringLiteral("headless-%1.qvk").arg(rows));
    window();   // the same settings as the window's run
    for (auto _ : state) {
        if (!headlessRoundTrip(source, target))
            state.SkipWithError("the estimate did not make the round trip");
    }
}

} // namespace

BENCHMARK(BM_HeadlessRoundTrip)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowOpenPageSave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    useScratchHome();
    QApplication app(argc, argv);
    RatioArguments arguments(argc, argv);
    benchmark::Initialize(arguments.count(), arguments.values());
    RatioReporter reporter("BM_WindowOpenPageSave", "BM_HeadlessRoundTrip",
                           "window (open + paging + save) / headless round trip");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    closeWindow();
    return 0;
}
