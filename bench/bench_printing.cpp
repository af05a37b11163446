// The print engine on a 100-page estimate with the standard cover and detail forms: building
// the print image (display lists, real font metrics) and writing it to a PDF file.
#include "printing/PrntMain.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "platform/AppFolders.h"
#include "platform/Dao.h"
#include "platform/MsgBox.h"
#include "platform/PrintDoc.h"

#include <QApplication>
#include <QTemporaryDir>
#include "QtBenchmarkMain.h"
#include <benchmark/benchmark.h>

namespace {

// Sets both the number of detail pages generated and, plus one, the page count that
// BM_BuildHundredPageEstimateImage expects.
constexpr int Pages = 100;

// An estimate of Pages full detail pages (17 rows each) in a fresh working database.
int16_t hundredPageEstimate()
{
    InitMituSlots();
    QString name;
    const int16_t slot = NewMituSlot(QString(), name);
    MakeMituDb(slot, MituSlots(slot).MituDbPath, false);
    SetMituDb(slot);
    Database &db = MituSlots(slot).MituDb;
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
    // All rows are added inside one transaction, which is committed before OpenMituRs opens the
    // slot's recordset.
    db.BeginTrans();
    // With 17 rows per detail page, this adds 1700 rows.
    for (int q = 1; q <= Pages * Kankyo.MeisaiRows[1]; ++q) {
        rs.AddNew();
        // The row is cleared first, so the fields not set below keep their cleared values.
        ClearMituRow(rs);
        rs.setField(MituFld::Cnt0, ConvPageCnt(q, true, Kankyo.MeisaiRows[0], Kankyo.MeisaiRows[1]));
        rs.setField(MituFld::Kubun, int16_t(4));
        rs.setField(MituFld::Name, QStringLiteral("ＶＶＦケーブル　%1").arg(q));
        rs.setField(MituFld::Kikaku, QStringLiteral("2.0mm-3C"));
        // Kazu runs from 1 to 50 and Kingaku is 120 times it; for q = 7 they are 8 and 960.
        rs.setField(MituFld::Kazu, Currency::fromDouble(q % 50 + 1));
        rs.setField(MituFld::Tani, QStringLiteral("m"));
        rs.setField(MituFld::Tanka, Currency::fromDouble(120));
        rs.setField(MituFld::Kingaku, Currency::fromDouble(120.0 * (q % 50 + 1)));
        rs.Update();
    }
    db.CommitTrans();
    OpenMituRs(slot, 0);
    MituSlots(slot).SheetFlg[0] = -1;
    return slot;
}

// Built once through setup(), so both benchmarks share one database, one folder and one set of
// settings.
struct Setup {
    QTemporaryDir dir;
    int16_t slot = 0;
    Setup()
    {
        // The defaults must be set before hundredPageEstimate runs, because it reads
        // Kankyo.MeisaiRows.
        SetJisyaDefault();
        SetKankyoDefault();
        FormParam = QStringLiteral("見積");
        WinTempPath = dir.path() + u'/';
        AppFolders::seedProgramFolder(dir.path() + u'/');
        PrnPath = dir.path() + QStringLiteral("/PrnForm/");
        // Every message box is answered OK, so no dialog waits for input.
        setMsgBoxHook([](const MsgBoxCall &) { return int(Vb::OK); });
        slot = hundredPageEstimate();
    }
    // The first two standard forms serve the first page and the following pages. Only the first
    // range, 1 to Pages, is non-zero.
    PrintRunArgs args() const
    {
        PrintRunArgs a;
        a.Page1File = Kankyo.StdPrnForm[0][0];
        a.Page2File = Kankyo.StdPrnForm[0][1];
        a.HyousiFlg = -1;
        a.StartPage = {1, 0, 0, 0};
        a.EndPage = a.MaxPage = {Pages, 0, 0, 0};
        return a;
    }
    void build(PrintDoc &doc) const
    {
        PrintEngine engine(doc);
        engine.MituNo = slot;
        PrintRunArgs a = args();
        BuildPrintDocument(engine, a, -1);
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

void BM_BuildHundredPageEstimateImage(benchmark::State &state)
{
    // Called before the loop so that the database is built outside the timed region.
    setup();
    PrintDoc doc;
    doc.ShowProgress = false;
    for (auto _ : state) {
        setup().build(doc);
        if (doc.PageCount() != Pages + 1)
            state.SkipWithError("unexpected page count");
    }
}
BENCHMARK(BM_BuildHundredPageEstimateImage)->Unit(benchmark::kMillisecond);

// The image is built once; the loop times only the PDF write into the shared folder.
void BM_WriteHundredPageEstimateToPdf(benchmark::State &state)
{
    PrintDoc doc;
    doc.ShowProgress = false;
    setup().build(doc);
    const QString path = setup().dir.filePath(QStringLiteral("estimate.pdf"));
    for (auto _ : state) {
        if (!doc.printToPdf(path))
            state.SkipWithError("the PDF file could not be written");
    }
}
BENCHMARK(BM_WriteHundredPageEstimateToPdf)->Unit(benchmark::kMillisecond);

} // namespace

TAMARO_QT_BENCHMARK_MAIN()
