#include "PrintTesting.h"

#include "printing/QuickPreview.h"

#include "printing/PrntMain.h"

#include "printform/mdlPrnFormFile.h"
#include "platform/SjisCodec.h"

#include "RefusedWhileDrawing.h"

#include <QFile>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class QuickPreview : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        formFolder = testTempDir(QStringLiteral("quick-preview-forms"));
        Kankyo.MeisaiRows = {0, 17};
        Kankyo.StdPrnForm[0][0] = writeForm(emptyForm(0), QStringLiteral("cover.qvp"));
        useDetailBlocks(1);
    }
    QString writeForm(const PrnFormData &form, const QString &name)
    {
        const QString path = formFolder + name;
        writeFile(path, WritePrnForm(form, PrnPath));
        return path;
    }
    void useDetailBlocks(int blocks)
    {
        PrnFormData detail = emptyForm(17);
        for (int h = 0; h < blocks; ++h)
            setTable(detail, h, {{10, 1, 40}});
        Kankyo.StdPrnForm[0][1] = writeForm(detail, QStringLiteral("detail.qvp"));
    }
    // An estimate paged like the settings, sheet 0 built, its last material row at the plain
    // sequence number `rows`.
    int16_t estimateOf(int rows)
    {
        const int16_t slot = newEstimate();
        MituSlots(slot).PageGyou = {Kankyo.MeisaiRows[0], Kankyo.MeisaiRows[1]};
        addMaterialRow(slot, rows, QStringLiteral("配管"), 1000);
        openSheet(slot, 0);
        return slot;
    }

    // An estimate paged like the settings, sheet 0 built, a material row on each of its first
    // `rows` lines.
    int16_t fullEstimateOf(int rows)
    {
        const int16_t slot = newEstimate();
        MituSlots(slot).PageGyou = {Kankyo.MeisaiRows[0], Kankyo.MeisaiRows[1]};
        InTransaction(MituSlots(slot).MituDb, [&] {
            for (int q = 1; q <= rows; ++q)
                addMaterialRow(slot, q, QStringLiteral("配管%1").arg(q), 1000 + q);
        });
        openSheet(slot, 0);
        return slot;
    }
    // The run the quick preview plans, on the standard forms.
    static PrintRunArgs runOf(const QuickPreviewPages &plan)
    {
        PrintRunArgs args;
        std::copy(plan.StartPage.begin(), plan.StartPage.end(), args.StartPage.begin());
        std::copy(plan.EndPage.begin(), plan.EndPage.end(), args.EndPage.begin());
        std::copy(plan.MaxPage.begin(), plan.MaxPage.end(), args.MaxPage.begin());
        std::copy(plan.OutPage.begin(), plan.OutPage.end(), args.OutPage.begin());
        args.HyousiFlg = plan.HyousiFlg;
        args.Page1File = Kankyo.StdPrnForm[0][0];
        args.Page2File = Kankyo.StdPrnForm[0][1];
        return args;
    }
    // After 再試行 the pages of the clean run (and its PDF when printed); after any other answer
    // the run ended with nothing sent to the printer and no PDF file.
    void expectTheCleanRunOrNothing(int answer, int previewFlg, const QStringList &cleanTexts, const QString &pdf) const
    {
        if (answer == Vb::Retry) {
            EXPECT_EQ(PrnCancel, 0);
            EXPECT_EQ(builtTexts(), cleanTexts);
            EXPECT_EQ(QFile::exists(pdf), previewFlg == 0);
        } else {
            EXPECT_EQ(PrnCancel, -1);
            EXPECT_TRUE(previewFlg != 0 || doc.PageCount() == 0);   // a print run sends nothing
            EXPECT_FALSE(QFile::exists(pdf));
        }
    }
    // An estimate of 80 rows planned for a run into a PDF file, and the texts of its pages as a
    // clean run builds them.
    struct PlannedRun {
        int16_t slot;
        QuickPreviewPages plan;
        QString pdf;
        QStringList cleanTexts;
    };
    PlannedRun pdfRunOfEightyRows()
    {
        PlannedRun run{fullEstimateOf(80), {}, formFolder + QStringLiteral("run.pdf"), {}};
        EXPECT_TRUE(PlanQuickPreview(run.slot, run.plan));
        doc.Device = PrintDoc::pdfDeviceName();
        doc.OutputFile = run.pdf;
        engine.MituNo = run.slot;
        PrintRunArgs clean = runOf(run.plan);
        EXPECT_TRUE(BuildPrintDocument(engine, clean, -1));
        run.cleanTexts = builtTexts();
        return run;
    }
    // Every text of every page built, with its place.
    QStringList builtTexts() const
    {
        QStringList texts;
        for (int n = 1; n <= doc.PageCount(); ++n) {
            texts << QStringLiteral("-- %1").arg(n);
            for (const PrintTextItem &t : textsOf(page(n)))
                texts << QStringLiteral("%1,%2 %3").arg(t.x).arg(t.y).arg(t.text);
        }
        return texts;
    }

    QString formFolder;
};

TEST_F(QuickPreview, PagesAreCountedAsTheEngineLaysThemOut)
{
    struct Case {
        int detailBlocks;
        int coverRows;   // rows of the standard cover form, and MeisaiRows(0) of the settings
        int rows;
        int pages;
        int hyousiFlg;
    } const cases[] = {
        {1, 0, 40, 3, -1},    // 40 rows at 17 a page
        {1, 0, 17, 1, -1},    // a full page
        {1, 0, 18, 2, -1},    // one row over
        {2, 0, 70, 3, -1},    // 5 row pages, two to a sheet
        {2, 0, 60, 2, -1},    // 4 row pages
        // The cover form carries 10 rows in one block: 1 + 3 row pages, two to a later sheet.
        {2, 10, 61, 3, 0},
    };
    for (const Case &c : cases) {
        useDetailBlocks(c.detailBlocks);
        Kankyo.MeisaiRows = {int16_t(c.coverRows), 17};
        PrnFormData cover = emptyForm(c.coverRows);
        if (c.coverRows != 0)
            setTable(cover, 0, {{10, 1, 40}});
        Kankyo.StdPrnForm[0][0] = writeForm(cover, QStringLiteral("cover.qvp"));
        const int16_t slot = estimateOf(c.rows);
        QuickPreviewPages run;
        ASSERT_TRUE(PlanQuickPreview(slot, run)) << c.rows;
        EXPECT_EQ(run.StartPage, (SheetPageArray{1, 0, 0, 0})) << c.rows;
        EXPECT_EQ(run.EndPage, (SheetPageArray{c.pages, 0, 0, 0})) << c.rows;
        EXPECT_EQ(run.MaxPage, (SheetPageArray{c.pages, 0, 0, 0})) << c.rows;
        EXPECT_EQ(run.OutPage, (SheetPageArray{-1, 0, 0, 0})) << c.rows;
        EXPECT_EQ(run.HyousiFlg, c.hyousiFlg) << c.rows;
        FreeMituSlot(slot, true);
    }
}

TEST_F(QuickPreview, AnUnusableDetailFormStopsIt)
{
    const int16_t slot = estimateOf(40);
    QuickPreviewPages run;
    // Any result of reading the detail form but 0 stops the preview, not only "no file":
    // a newer version (-2) and a damaged file (-4) too.
    const QByteArray good = WritePrnForm(emptyForm(17), PrnPath);
    const qsizetype versionAt = SjisCodec::encode(PrnFormFileId.leftJustified(PrnFormIdChars)).size();
    QByteArray newer = good;
    newer[versionAt] = char(PrnFormVersion + 1);
    QByteArray cut = good.left(versionAt + 2 + 3);
    for (const QByteArray &bytes : {newer, cut, QByteArray("not a print form")}) {
        writeFile(Kankyo.StdPrnForm[0][1], bytes);
        PrnFormData form;
        EXPECT_NE(LoadPrnForm(Kankyo.StdPrnForm[0][1], form), 0);
        EXPECT_FALSE(PlanQuickPreview(slot, run));
    }
    Kankyo.StdPrnForm[0][1] = formFolder + QStringLiteral("missing.qvp");
    EXPECT_FALSE(PlanQuickPreview(slot, run));

    useDetailBlocks(1);
    Kankyo.MeisaiRows = {0, 0};
    EXPECT_FALSE(PlanQuickPreview(slot, run));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(QuickPreview, AnUnreadableCoverFormCountsAsOneWithoutRows)
{
    const int16_t slot = estimateOf(40);
    writeFile(Kankyo.StdPrnForm[0][0], QByteArray("damaged"));
    QuickPreviewPages run;
    ASSERT_TRUE(PlanQuickPreview(slot, run));
    EXPECT_EQ(run.EndPage[0], 3);
}

// While the engine refuses every read the plan has no page count to go by: it stops with the
// error for its caller to report, never with a plan of one page.
TEST_F(QuickPreview, APageCountThatCannotBeReadStopsThePlan)
{
    const int16_t slot = fullEstimateOf(80);
    QuickPreviewPages clean;
    ASSERT_TRUE(PlanQuickPreview(slot, clean));
    ASSERT_EQ(clean.EndPage[0], 5);
    ReadsRefused refused;
    ASSERT_TRUE(refused.arm(MituSlots(slot).MituDb, QStringLiteral("Mitu")));
    QuickPreviewPages run;
    EXPECT_THROW(PlanQuickPreview(slot, run), VbError);
    EXPECT_TRUE(boxes.isEmpty());
    refused.lift();
    ASSERT_TRUE(PlanQuickPreview(slot, run));
    EXPECT_EQ(run.EndPage, clean.EndPage);
}

// Rows of a page that cannot be read end the run with one box: nothing goes to the printer (a
// PDF file is not even begun) and the caller shows no preview; 再試行 after room was freed
// builds every page as a clean run does.
TEST_F(QuickPreview, RowsThatCannotBeReadEndTheRun)
{
    const PlannedRun run = pdfRunOfEightyRows();
    ASSERT_EQ(doc.PageCount(), 6);
    for (const int previewFlg : {-1, 0}) {
        for (const int answer : {int(Vb::Abort), int(Vb::Ignore), int(Vb::Retry)}) {
            SCOPED_TRACE(testing::Message() << "preview " << previewFlg << ", answer " << answer);
            QFile::remove(run.pdf);
            PrnCancel = 0;
            ReadsRefused refused;
            ASSERT_TRUE(refused.arm(MituSlots(run.slot).MituDb, QStringLiteral("Mitu")));
            QList<MsgBoxCall> shown;
            setMsgBoxHook([&](const MsgBoxCall &call) {
                shown << call;
                if (answer == Vb::Retry)
                    refused.lift();
                return answer;
            });
            PrintRunArgs args = runOf(run.plan);
            ASSERT_TRUE(BuildPrintDocument(engine, args, previewFlg));
            refused.lift();
            EXPECT_EQ(shown.size(), 1);
            expectTheCleanRunOrNothing(answer, previewFlg, run.cleanTexts, run.pdf);
        }
    }
    PrnCancel = 0;
}

// A read refused in the middle of a page, its rows read and some of its lines drawn, ends the
// run too: under 無視 as under 中止, room freed before the answer or not, since going on would
// send the page cut at that line. 再試行 with room draws the page again from its start, so every
// page is as a clean run builds it.
TEST_F(QuickPreview, AReadRefusedInsideAPageEndsTheRunOrDrawsThePageAgain)
{
    PrnFormData detail = emptyForm(17);
    setTable(detail, 0, {{2, 1, 40}, {10, 2, 40}});
    Kankyo.StdPrnForm[0][1] = writeForm(detail, QStringLiteral("detail.qvp"));
    const PlannedRun run = pdfRunOfEightyRows();
    ASSERT_EQ(doc.PageCount(), 6);
    const Database db = MituSlots(run.slot).MituDb;

    enum class At {
        NextLine,   // the first value of the line after 配管40: its colour
        NextCell,   // the amount cell of 配管40's line, read after its name cell
    };
    const auto fixedMetric = std::make_shared<FixedTextMeasurer>();
    for (const int previewFlg : {-1, 0}) {
        for (const At at : {At::NextLine, At::NextCell}) {
            for (const AnswerToARefusal &c : EveryAnswerToARefusal) {
                SCOPED_TRACE(testing::Message() << "preview " << previewFlg << ", at " << int(at) << ", " << c.what);
                QFile::remove(run.pdf);
                PrnCancel = 0;
                ReadsRefused refused;
                // 配管40 stands on the sixth line of the third detail page.
                QList<MsgBoxCall> shown;
                refuseReadsFromLaidOutText(doc, fixedMetric, QStringLiteral("配管40"), refused, db, QStringLiteral("Mitu"),
                                           at == At::NextCell, c, shown);
                PrintRunArgs args = runOf(run.plan);
                ASSERT_TRUE(BuildPrintDocument(engine, args, previewFlg));
                refused.lift();
                doc.setMeasurer(fixedMetric);
                EXPECT_EQ(shown.size(), 1);
                expectTheCleanRunOrNothing(c.answer, previewFlg, run.cleanTexts, run.pdf);
            }
        }
    }
    PrnCancel = 0;
}

} // namespace
