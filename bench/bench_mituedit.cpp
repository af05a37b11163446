// Editing a large estimate. Typing a quantity into row 9,000 of a 10,000-row estimate open in
// the window, with the recalculation after every stored value (the value stored through the grid,
// the change dispatched, the estimate computed once, the rows in view repainted), beside computing
// the same estimate alone (the limit): the grid's part should read only the rows it shows. The
// working databases lie on a disk, as on a machine whose temporary folder is no memory file
// system: a folder under the current directory (run it from the build tree).
// Row commands: 1,000 copied rows pasted in front of row 5,000 of a 10,000-row estimate laid out
// in pages of 17 (insertion, the rows behind renumbered around the page ends, carry rows rebuilt,
// then the recalculation the window runs), beside placing the same rows and renumbering the rows
// behind them directly through one record set in one transaction (the limit). The paste runs
// without the window: the grid's part is not measured there.
// Finding the positions of 1,000 chosen rows, as the window's row commands do first, is set beside
// the copy of those rows.
// Copying those 1,000 rows (the clipboard text, then the recalculation the window runs after a
// copy) is set beside reading the same rows with raw SQLite (the limit). Before each row command
// the estimate is computed, as the window holds it; the paste's limit places rows without carry
// rows and without a recalculation.
#include "estimate/calc/MituClipRows.h"
#include "estimate/calc/MituRowOps.h"
#include "estimate/calc/PageRows.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"

#include <sqlite3.h>

#include "MituBenchWindow.h"
#include "RatioReporter.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "platform/Dao.h"
#include "platform/MsgBox.h"
#include "platform/RecordsetModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>

#include <linux/magic.h>
#include <sys/vfs.h>

#include <cstdio>

namespace {

// Typing into the window. Each benchmark opens the estimate itself and closes it at its end, as
// the paste's estimate below takes the estimate slots over from scratch.
constexpr int EditedEstimateRows = 10000;
constexpr int EditedRow = 9000;

frmDoc *openEditedEstimate()
{
    frmMitu *mitu = MituBench::window();
    // Keys reach the grid's editor only in the active window, as on the user's screen.
    mitu->resize(1280, 800);
    mitu->show();
    mitu->activateWindow();
    if (!QTest::qWaitForWindowActive(mitu))
        return nullptr;
    Kankyo.KeisanTiming = 0;
    if (mitu->OpenMituFile(MituBench::windowCopy(EditedEstimateRows)) != 0)
        return nullptr;
    return mitu->activeDoc();
}

// Row 9,000 of the estimate as written in the file. The window lays the sheet out in pages, so
// carry rows come between and it shows further down; the rows read from the file keep their
// order as row ids.
constexpr int64_t EditedRowId = EditedRow;

// Makes row 9,000 the grid's current row, scrolled into view and painted.
void goToEditedRow(frmDoc *doc)
{
    DbGrid *grid = doc->tdbgrdMitu;
    grid->setBookmark(EditedRowId);
    grid->repaint();
}

// The quantity of row 9,000 as the working database holds it; empty when the row is another.
QString quantityOfEditedRow(frmDoc *doc)
{
    Recordset rs = MituSlots(doc->slot()).MituDb.OpenRecordset(SheetQuery(0));
    rs.setBookmark(EditedRowId);
    if (rs.field(QStringLiteral("Name")).toString() != MituBench::largeEstimateRowName(EditedRow))
        return {};
    return rs.field(QStringLiteral("Kazu")).toString();
}

void reportWindowMessages(benchmark::State &state)
{
    if (MituBench::messages().isEmpty())
        return;
    qWarning("the window asked: %s", qPrintable(MituBench::messages().join(QStringLiteral(" / "))));
    state.SkipWithError("the window showed a message");
}

void BM_TypeQuantityWithRecalculation(benchmark::State &state)
{
    frmDoc *doc = openEditedEstimate();
    if (!doc) {
        state.SkipWithError("the estimate did not open");
        return;
    }
    MituBench::messages().clear();
    const QStringList quantities{QStringLiteral("12.5"), QStringLiteral("7.25")};
    int typed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        goToEditedRow(doc);
        state.ResumeTiming();
        MituBench::typeIntoCurrentRow(doc, MituCol::Kazu, quantities[typed++ % 2]);
        doc->tdbgrdMitu->repaint();
    }
    if (typed > 0 && quantityOfEditedRow(doc) != quantities[(typed - 1) % 2])
        state.SkipWithError("the quantity typed was not stored in row 9,000");
    reportWindowMessages(state);
    MituBench::closeDocument(doc);
}
BENCHMARK(BM_TypeQuantityWithRecalculation)->Unit(benchmark::kMillisecond);

// The limit: the same estimate, open in the window, computed once by a whole pass (what the
// previous pass remembers would let it start behind the last row).
void BM_RecalculationLimit(benchmark::State &state)
{
    frmDoc *doc = openEditedEstimate();
    if (!doc) {
        state.SkipWithError("the estimate did not open");
        return;
    }
    const int16_t slot = doc->slot();
    for (auto _ : state) {
        state.PauseTiming();
        MituSlots(slot).PassMemo.reset();
        state.ResumeTiming();
        CompMitu(slot, false);
    }
    MituBench::closeDocument(doc);
}
BENCHMARK(BM_RecalculationLimit)->Unit(benchmark::kMillisecond);

} // namespace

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
        MituBench::answerMessagesNo();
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

    // The estimate as it was made, before the row operation that is measured, and computed, as
    // the window computes an estimate when it opens it and after every change.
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
        CompMitu(slot, false);
    }

    // The estimate's database file as it was made: the program holds the working database for
    // itself, so a second connection reads this copy.
    const QString &templatePath() const { return m_template; }

    int16_t slot = 0;
    std::vector<int32_t> copied;   // the positions of rows 100 … 1,099
    QString text;                  // their clipboard text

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

// Copy: the row command's text on the clipboard, then the recalculation the window runs after
// it (unless recalculation waits for F5).
void BM_CopyRows(benchmark::State &state)
{
    PagedEstimate &e = estimate();
    e.restore();
    for (auto _ : state) {
        const MituCopyResult copied = EditCopyMitu(e.slot, 1, e.copied);
        if (copied.recalculate)
            CompMitu(e.slot, false);
        if (copied.text != e.text)
            state.SkipWithError("the copy gave another text");
    }
}
BENCHMARK(BM_CopyRows)->Unit(benchmark::kMillisecond);

// The row commands of the window find the chosen rows' positions on the sheet before they run:
// the positions of those 1,000 rows of 10,000, from their bookmarks in the sheet's set, beside the
// copy they start (a copy reads only the chosen rows too).
void BM_SelectedRowPositions(benchmark::State &state)
{
    PagedEstimate &e = estimate();
    e.restore();
    Recordset &rows = MituSlots(e.slot).MituRs[0];
    const std::set<int32_t> chosen(e.copied.begin(), e.copied.end());
    QList<int64_t> bookmarks;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
        if (chosen.count(RowLong(rows, MituFld::Cnt0)) != 0)
            bookmarks << rows.Bookmark();
    for (auto _ : state) {
        const std::vector<int32_t> positions = SelectedRowPositions(e.slot, 0, bookmarks);
        if (positions.size() != e.copied.size())
            state.SkipWithError("another number of positions");
    }
}
BENCHMARK(BM_SelectedRowPositions)->Unit(benchmark::kMillisecond);

// The limit: the same rows read with raw SQLite, every field of each, by one prepared statement,
// from a copy of the estimate's database (the working database itself is held by the program).
void BM_CopyRowsRawReadLimit(benchmark::State &state)
{
    PagedEstimate &e = estimate();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(e.templatePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *read = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Mitu WHERE Cnt0 BETWEEN ? AND ? ORDER BY Cnt0", -1, &read, nullptr);
    const int32_t first = e.copied.front();   // the copied rows follow each other
    const int32_t last = e.copied.back();
    int64_t rows = 0;
    for (auto _ : state) {
        sqlite3_bind_int(read, 1, first);
        sqlite3_bind_int(read, 2, last);
        int64_t bytes = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < sqlite3_column_count(read); ++i) {
                if (sqlite3_column_type(read, i) == SQLITE_TEXT)
                    bytes += sqlite3_column_bytes(read, i) + (sqlite3_column_text(read, i) != nullptr);
                else
                    bytes += sqlite3_column_int64(read, i);
            }
        }
        sqlite3_reset(read);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(read);
    sqlite3_close(db);
    if (state.iterations() > 0 && rows / state.iterations() < PastedRows)
        state.SkipWithError("the raw read found fewer rows than were copied");
}
BENCHMARK(BM_CopyRowsRawReadLimit)->Unit(benchmark::kMillisecond);

// The recalculation starts from the sums the last one had in front of the inserted rows; the
// counters show where (beside the insertion's position).
void BM_PasteRowsInsertion(benchmark::State &state)
{
    PagedEstimate &e = estimate();
    int32_t recalculatedFrom = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.restore();
        state.ResumeTiming();
        EditInsertMitu(e.slot, MituInsertMode::Clipboard, {positionOfRow(InsertAt)}, 0, e.text);
        state.PauseTiming();
        recalculatedFrom = KeisanStartPosition(e.slot);
        state.ResumeTiming();
        CompMitu(e.slot, false);
    }
    state.counters["inserted_at"] = positionOfRow(InsertAt);
    state.counters["recalculated_from"] = recalculatedFrom;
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

namespace {

// Points the program's private folder, where the working databases live, at a folder under the
// current directory, and says where it is and whether it is on a disk.
void usePrivateFolderOnDisk()
{
    static QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/bench-private-XXXXXX"));
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = QFile::encodeName(folder.path());
    qputenv("XDG_RUNTIME_DIR", path);
    struct statfs fs {};
    const bool inMemory = ::statfs(path.constData(), &fs) == 0 && (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC);
    std::printf("Working databases in %s (%s)\n", path.constData(), inMemory ? "in memory, not on a disk" : "on a disk");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    MituBench::useScratchHome();
    usePrivateFolderOnDisk();
    QApplication app(argc, argv);
    RatioArguments arguments(argc, argv);
    benchmark::Initialize(arguments.count(), arguments.values());
    RatioReporter reporter("BM_TypeQuantityWithRecalculation", "BM_RecalculationLimit",
                           "typed quantity (store + recalculation + repaint) / recalculation alone");
    reporter.addRatio("BM_CopyRows", "BM_CopyRowsRawReadLimit",
                      "copied rows (clipboard text + recalculation) / raw read of the same rows");
    reporter.addRatio("BM_SelectedRowPositions", "BM_CopyRows",
                      "positions of the chosen rows / the copy they start");
    reporter.addRatio("BM_PasteRowsInsertion", "BM_PasteRowsDirectLimit",
                      "pasted rows (insertion + recalculation) / direct placing");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    MituBench::closeWindow();
    return 0;
}
