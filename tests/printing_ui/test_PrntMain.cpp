// The print driver: page sequence and printed numbers, cover and detail forms, the preview and
// print runs through one path, stopping a run, unreadable forms, and a real estimate written
// to PDF and read back with pdftotext.
#include "printing/PrintTesting.h"

#include "printing/PrntMain.h"
#include "printing/window/frmPrintView.h"

#include "estimate/documents/mdlMituPrnForm.h"
#include "platform/AppFolders.h"
#include "platform/VbError.h"
#include "printform/mdlPrnFormFile.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The text pdftotext finds on page n of the file ("" when the tool is missing).
QString pdfPageText(const QString &pdf, int n)
{
    // Passing -f and -l with the same n limits the output to that page. The -layout option keeps
    // the columns, and the final - sends the text to standard output. A tool that fails to start
    // or runs past 60 seconds yields an empty text.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                                           QString::number(n), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The fixed metric, except that measuring a text holding 壊 fails as a broken device does.
class FailingMeasurer : public FixedTextMeasurer {
public:
    // Throws the device error with source PrintDoc for any text containing 壊. A test therefore
    // chooses where a page fails by where it puts that character, and every other text gets the
    // fixed measure.
    QSizeF measure(const PrintFont &font, const QString &text) const override
    {
        if (text.contains(u'壊'))
            throw VbError(VbErr::DeviceIo, QStringLiteral("PrintDoc"));
        return FixedTextMeasurer::measure(font, text);
    }
};

} // namespace

// Instead of showing windows, the hooks record what a run puts on the panel, whether it enables
// its caller, and how many pages a shown preview holds.
class PrntMainTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // Counts each preview shown and keeps the page count of the view's print control at that
        // moment.
        PrntHooks::ShowPreview = [this](frmPrintView &view) {
            ++previewsShown;
            shownPages = view.vsprnMain().PageCount();
        };
        PrntHooks::SetPanel = [this](const QString &text) { panel << text; };
        PrntHooks::EnableCaller = [this](bool on) { enabled << on; };
        formFolder = testTempDir(QStringLiteral("print-forms"));
    }
    void TearDown() override
    {
        // The hooks capture this, so they are cleared before the fixture goes away. The print view
        // is unloaded too, so no test finds the previous test's view.
        PrntHooks::ShowPreview = {};
        PrntHooks::SetPanel = {};
        PrntHooks::EnableCaller = {};
        UnloadPrintView();
        PrintTest::TearDown();
    }
    // A form with one text object showing the printed page number, written to a file.
    QString numberForm(const QString &name)
    {
        // The form has no detail rows and one enabled text object, whose {ページ} is replaced by the
        // printed number. Each page's first text is therefore its number.
        PrnFormData form = emptyForm(0);
        form.PaperSize = QStringLiteral("A4");
        ClearPrnMoji(form, 0);
        form.Moji[0].UseFlg = -1;
        form.Moji[0].Moji = QStringLiteral("{ページ}");
        return writeForm(form, name);
    }
    QString writeForm(const PrnFormData &form, const QString &name)
    {
        const QString path = formFolder + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(WritePrnForm(form, PrnPath));
        return path;
    }
    // An estimate with sheets 0 and 1 built (no rows needed for page numbers).
    void estimateWithTwoSheets()
    {
        const int16_t slot = newEstimate();
        openSheet(slot, 0);
        openSheet(slot, 1);
    }
    static QStringList printedNumbers(const PrintDoc &d)
    {
        QStringList numbers;
        // Pages count from 1. A page with no text gives an empty entry, which keeps the list
        // aligned with the pages.
        for (int p = 1; p <= d.PageCount(); ++p) {
            const std::vector<PrintTextItem> texts = textsOf(d.page(p));
            numbers << (texts.empty() ? QString() : texts[0].text);
        }
        return numbers;
    }
    // The standard forms of the first print kind, from a seeded program folder.
    void useStandardForms()
    {
        // Seeds a program folder in a temporary directory and points PrnPath at its PrnForm
        // folder. Tests then take the standard form names from Kankyo.StdPrnForm.
        const QString home = testTempDir(QStringLiteral("print-home"));
        ASSERT_TRUE(AppFolders::seedProgramFolder(home + u'/'));
        PrnPath = home + QStringLiteral("/PrnForm/");
    }

    QString formFolder;   // emptied once per test, so that a test can write several forms
    // These are filled in by the hooks set in SetUp.
    int previewsShown = 0;
    int shownPages = 0;
    QStringList panel;
    QList<bool> enabled;
};

TEST_F(PrntMainTest, PrintedNumbersFollowTheSheetsAndTheirOffsets)
{
    estimateWithTwoSheets();
    const QString form = numberForm(QStringLiteral("number.qvp"));
    struct Case {
        const char *name;
        int hyousi;
        SheetPages start, end, max, out;
        QStringList expected;   // from the second page of the document on
    };
    QStringList fourToThirteen;
    for (int n = 4; n <= 13; ++n)
        fourToThirteen << QString::number(n);
    // Traced numbers: with the cover, sheet 1 pages 1 to 3 print 1 to 3, and sheet 0 goes on at 4
    // past sheet 1's maximum of 3. Starting sheet 1 at page 2 prints 2 and 3 for it. A first
    // number of 10 prints pages 5, 6 and 7 as 10, 11 and 12.
    const Case cases[] = {
        {"cover, sheet 1 then sheet 0", -1, {1, 1, 0, 0}, {10, 3, 0, 0}, {10, 3, 0, 0}, {-1, -1, -1, -1},
         QStringList{"1", "2", "3"} + fourToThirteen},
        {"sheet 1 from page 2", 0, {1, 2, 0, 0}, {10, 3, 0, 0}, {10, 3, 0, 0}, {-1, -1, -1, -1},
         QStringList{"3"} + fourToThirteen},
        {"first number given", 0, {5, 0, 0, 0}, {7, 0, 0, 0}, {10, 0, 0, 0}, {10, -1, -1, -1},
         QStringList{"11", "12"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintRunArgs args;
        args.Page1File = form;
        args.Page2File = form;
        args.HyousiFlg = c.hyousi;
        args.StartPage = c.start;
        args.EndPage = c.end;
        args.MaxPage = c.max;
        args.OutPage = c.out;
        engine.MituNo = ActiveMituNo;
        ASSERT_TRUE(BuildPrintDocument(engine, args, -1));
        const QStringList numbers = printedNumbers(doc);
        // mid(1) skips the document's first page. That is the cover in the first case, and a sheet
        // page numbered 2 or 10 in the others.
        EXPECT_EQ(numbers.mid(1), c.expected);
    }
}

TEST_F(PrntMainTest, BackwardRangeIsExchangedInTheCallersArrays)
{
    estimateWithTwoSheets();
    const QString form = numberForm(QStringLiteral("number.qvp"));
    PrintView().vsprnMain().ShowProgress = false;
    SheetPages start{7, 0, 0, 0}, end{5, 0, 0, 0}, max{10, 0, 0, 0}, out{-1, -1, -1, -1};
    // Start 7 and end 5 are exchanged in the caller's own arrays. The preview therefore holds
    // pages 5, 6 and 7, which is three pages, and the panel names page 5 first.
    PrntMain(start, end, form, form, 1, 0, max, out, -1, 0);
    EXPECT_EQ(start[0], 5);
    EXPECT_EQ(end[0], 7);
    EXPECT_EQ(previewsShown, 1);
    EXPECT_EQ(shownPages, 3);
    EXPECT_EQ(panel.value(0), QStringLiteral("イメージ作成中　(f･4で中止)"));
    EXPECT_EQ(panel.value(1), QStringLiteral("5枚目　イメージ作成中　(f･4で中止)"));
    // The caller is disabled for the run and enabled again once the run ends.
    EXPECT_EQ(enabled, (QList<bool>{false, true}));
}

TEST_F(PrntMainTest, StopBetweenPagesEndsThePreviewRunWithoutShowingIt)
{
    estimateWithTwoSheets();
    const QString form = numberForm(QStringLiteral("number.qvp"));
    PrntHooks::SetPanel = [this](const QString &text) {
        panel << text;
        if (text.startsWith(QStringLiteral("3枚目")))
            PrnCancel = -1;   // F4 while page 3 is built
    };
    PrintView().vsprnMain().ShowProgress = false;
    SheetPages start{1, 0, 0, 0}, end{100, 0, 0, 0}, max{100, 0, 0, 0}, out{-1, -1, -1, -1};
    PrntMain(start, end, form, form, 1, 0, max, out, -1, 0);
    // The stopped preview is not shown, and the stop flag is reset to 0 for later runs. The caller
    // is enabled again, and page 4 is never announced.
    EXPECT_EQ(previewsShown, 0);
    EXPECT_EQ(PrnCancel, 0);
    EXPECT_EQ(enabled.value(enabled.size() - 1), true);
    EXPECT_FALSE(panel.contains(QStringLiteral("4枚目　イメージ作成中　(f･4で中止)")));
}

TEST_F(PrntMainTest, StoppedPrintRunWritesNothing)
{
    estimateWithTwoSheets();
    const QString form = numberForm(QStringLiteral("number.qvp"));
    const QString pdf = testTempDir(QStringLiteral("print-out")) + QStringLiteral("/stopped.pdf");
    QFile::remove(pdf);
    doc.Device = PrintDoc::pdfDeviceName();
    doc.OutputFile = pdf;
    PrintRunArgs args;
    args.Page1File = args.Page2File = form;
    args.StartPage = {1, 0, 0, 0};
    args.EndPage = args.MaxPage = {5, 0, 0, 0};
    engine.MituNo = ActiveMituNo;
    PrnCancel = 0;
    PrntHooks::SetPanel = {};
    // The stop arrives through the print control's cancel while the pages are built.
    QObject::connect(&doc, &PrintDoc::previewChanged, [&] {
        if (doc.PageCount() == 3)
            PrnCancel = -1;
    });
    // The run still returns true after being stopped at three pages, yet the PDF file is never
    // written.
    ASSERT_TRUE(BuildPrintDocument(engine, args, 0));
    EXPECT_FALSE(QFile::exists(pdf));
    // PrnCancel is global, so it is put back to 0 for the tests that follow.
    PrnCancel = 0;
}

TEST_F(PrntMainTest, UnreadableFormsGiveTheirMessageAndNoDocument)
{
    struct Case {
        QByteArray bytes;
        QString firstLine;
    } const cases[] = {
        {QByteArray("not a print form at all"), QStringLiteral("見積工房かなめまるのファイルではありません。\r")},
    };
    for (const Case &c : cases) {
        boxes.clear();
        const QString path = testTempDir(QStringLiteral("print-forms")) + QStringLiteral("/bad.qvp");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        PrintRunArgs args;
        args.Page1File = path;
        EXPECT_FALSE(BuildPrintDocument(engine, args, -1));
        // Exactly one box is shown. Its prompt is the first line of the load message for that
        // result, then two line breaks, then the fixed closing sentence.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].prompt, c.firstLine + QStringLiteral("\r\r上記エラーの為、正常な印刷（イメージ）ができませんでした。"));
    }
    // The messages for damaged and too-new forms are checked by their text alone, without a file.
    EXPECT_TRUE(PrnFormLoadMessage(PrnFormResult::Damaged)
                    .startsWith(QStringLiteral("印刷形式ファイルの形式が不正です。\r見積工房かなめまるのファイルが壊れています。\r\r\r")));
    EXPECT_TRUE(PrnFormLoadMessage(PrnFormResult::TooNew).contains(QStringLiteral(" です。このバージョン用のファイルをご使用ください。")));
}

TEST_F(PrntMainTest, PreviewAndPrintBuildTheSamePages)
{
    useStandardForms();
    const int16_t slot = newEstimate();
    for (int q = 1; q <= 20; ++q)
        addMaterialRow(slot, q, QStringLiteral("部材%1").arg(q), 1000 * q);
    openSheet(slot, 0);
    engine.MituNo = slot;
    // Each build gets its own engine over the given document and prints sheet 0 pages 1 and 2
    // after the cover. Both documents must therefore have three pages.
    auto build = [&](PrintDoc &target, int previewFlg) {
        PrintEngine e(target);
        e.MituNo = slot;
        PrintRunArgs args;
        args.Page1File = Kankyo.StdPrnForm[0][0];
        args.Page2File = Kankyo.StdPrnForm[0][1];
        args.HyousiFlg = -1;
        args.StartPage = {1, 0, 0, 0};
        args.EndPage = args.MaxPage = {2, 0, 0, 0};
        EXPECT_TRUE(BuildPrintDocument(e, args, previewFlg));
    };
    // The printed document measures with the fixed metric and writes a PDF. The texts, positions
    // and line counts of each of its pages must match the preview's.
    PrintDoc printed{std::make_shared<FixedTextMeasurer>()};
    printed.ShowProgress = false;
    printed.Device = PrintDoc::pdfDeviceName();
    printed.OutputFile = testTempDir(QStringLiteral("print-out")) + QStringLiteral("/same.pdf");
    build(doc, -1);
    build(printed, 0);
    ASSERT_EQ(doc.PageCount(), 3);
    ASSERT_EQ(printed.PageCount(), 3);
    for (int p = 1; p <= 3; ++p) {
        const auto a = textsOf(doc.page(p));
        const auto b = textsOf(printed.page(p));
        ASSERT_EQ(a.size(), b.size()) << p;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].text, b[i].text);
            EXPECT_DOUBLE_EQ(a[i].x, b[i].x);
            EXPECT_DOUBLE_EQ(a[i].y, b[i].y);
        }
        EXPECT_EQ(linesOf(doc.page(p)).size(), linesOf(printed.page(p)).size());
    }
    // The standard cover form puts B5 paper and orientation 1 on page 1.
    EXPECT_EQ(doc.page(1).paperSize, PaperCodes::B5);
    EXPECT_EQ(doc.page(1).orientation, 1);
    EXPECT_TRUE(QFile::exists(printed.OutputFile));
}

TEST_F(PrntMainTest, SixtyRowEstimateToPdfWithTheStandardForms)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    useStandardForms();
    InstallPrnFormHooks();
    const int16_t slot = newEstimate();
    MituSlot &m = MituSlots(slot);
    m.Atena = FixedText(QStringLiteral("山田建設株式会社"), MituWidth::Atena);
    m.Keisyou = FixedText(QStringLiteral("御中"), MituWidth::Keisyou);
    m.SumGoukei[0] = Currency::fromDouble(1830000);
    qint64 total = 0;
    // The amounts 1000 × q for q = 1 to 60 sum to 1000 × 1830 = 1,830,000. That is the total set
    // on the estimate and looked for on the cover.
    for (int q = 1; q <= 60; ++q) {
        addMaterialRow(slot, q, QStringLiteral("明細行%1").arg(q, 2, 10, QLatin1Char('0')), 1000 * q);
        total += 1000 * q;
    }
    ASSERT_EQ(total, 1830000);
    openSheet(slot, 0);

    const QString pdf = testTempDir(QStringLiteral("print-out")) + QStringLiteral("/estimate60.pdf");
    QFile::remove(pdf);
    PrintDoc &control = PrintView().vsprnMain();
    control.ShowProgress = false;
    control.Device = PrintDoc::pdfDeviceName();
    control.OutputFile = pdf;
    SheetPages start{1, 0, 0, 0}, end{4, 0, 0, 0}, max{4, 0, 0, 0}, out{-1, -1, -1, -1};
    // Printed straight to the PDF with flag 0, with the cover and sheet 0 pages 1 to 4. The print
    // view is unloaded afterwards.
    PrntMain(start, end, Kankyo.StdPrnForm[0][0], Kankyo.StdPrnForm[0][1], 1, -1, max, out, 0, 0);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_FALSE(IsPrintViewLoaded());

    const QString cover = pdfPageText(pdf, 1);
    EXPECT_TRUE(cover.contains(QStringLiteral("山田建設株式会社"))) << cover.toStdString();
    EXPECT_TRUE(cover.contains(QStringLiteral("1,830,000"))) << cover.toStdString();
    struct PageRows {
        int pdfPage;
        int first, last;
    } const pages[] = {{2, 1, 17}, {3, 18, 34}, {4, 35, 51}, {5, 52, 60}};
    for (const PageRows &p : pages) {
        const QString text = pdfPageText(pdf, p.pdfPage);
        for (int q = p.first; q <= p.last; ++q)
            EXPECT_TRUE(text.contains(QStringLiteral("明細行%1").arg(q, 2, 10, QLatin1Char('0')))) << p.pdfPage << ": " << q;
        // The previous page's last row must be absent, so no row is printed twice across a page
        // break.
        if (p.first > 1) {
            EXPECT_FALSE(text.contains(QStringLiteral("明細行%1").arg(p.first - 1, 2, 10, QLatin1Char('0'))));
        }
        EXPECT_TRUE(text.contains(QStringLiteral("山田建設株式会社")));
        // Each page's printed number is one less than its PDF page, since the cover is PDF page 1.
        EXPECT_TRUE(text.contains(QStringLiteral("- %1 -").arg(p.pdfPage - 1))) << text.toStdString();
    }
    // Row 60's amount, 60 × 1000, is on the last page.
    EXPECT_TRUE(pdfPageText(pdf, 5).contains(QStringLiteral("60,000")));
}

TEST_F(PrntMainTest, PrintFromThePreviewUsesThePrinterOfTheRun)
{
    estimateWithTwoSheets();
    const QString form = numberForm(QStringLiteral("number.qvp"));
    const QString printer = QStringLiteral("存在しないプリンタ");
    PrintView().vsprnMain().ShowProgress = false;
    PrintView().vsprnMain().Device = printer;
    QString keptDevice;
    int keptBusu = 0;
    // The preview keeps the run's device and copies, here the missing printer and 3. Printing from
    // the preview repeats the run on that device.
    PrntHooks::ShowPreview = [&](frmPrintView &view) {
        ++previewsShown;
        keptDevice = view.Kept.Device;
        keptBusu = view.Kept.Busu;
        view.cmdPrint_Click();
    };
    SheetPages start{1, 0, 0, 0}, end{2, 0, 0, 0}, max{2, 0, 0, 0}, out{-1, -1, -1, -1};
    PrntMain(start, end, form, form, 3, 0, max, out, -1, 0);
    EXPECT_EQ(previewsShown, 1);
    EXPECT_EQ(keptDevice, printer);
    EXPECT_EQ(keptBusu, 3);
    // The repeat went to the chosen (missing) printer, which reports that it cannot start.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].prompt.contains(QStringLiteral("Source = VsView　　Code = 3"))) << boxes[0].prompt.toStdString();
    // The view is unloaded even though the repeated run failed.
    EXPECT_FALSE(IsPrintViewLoaded());
}

// Answering "leave" to an error while a page is drawn ends the run there, wherever the page
// belongs: no page follows it, the run is marked stopped and the preview is not shown.
TEST_F(PrntMainTest, LeavingAnErrorOnAPageEndsTheRun)
{
    // The form has three detail rows a page in one block, with the given column heading. A heading
    // containing 壊 fails on the cover page, while a plain heading leaves the failure to a material
    // named with 壊.
    auto tableForm = [&](const QString &heading) {
        PrnFormData form = emptyForm(3);
        form.PaperSize = QStringLiteral("A4");
        setTable(form, 0, {{2, 1, 80}});
        form.Meisai[0].ColPrnName[2] = heading;
        return writeForm(form, QStringLiteral("table.qvp"));
    };
    struct Case {
        const char *name;
        bool buzaiList;
        QString heading;
        int pagesDrawn;
        QString firstPanelNotShown;
    } const cases[] = {
        // The cover's table heading fails: none of the three sheet pages is drawn.
        {"cover page", false, QStringLiteral("壊れた見出し"), 1, QStringLiteral("1枚目")},
        // The fifth material, on the second list page of three rows, fails.
        {"material list", true, QStringLiteral("名称"), 2, QStringLiteral("3枚目")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        panel.clear();
        previewsShown = 0;
        const QString form = tableForm(c.heading);
        const QString plain = numberForm(QStringLiteral("number.qvp"));
        SheetPages start{1, 0, 0, 0}, end{3, 0, 0, 0}, max{3, 0, 0, 0}, out{-1, -1, -1, -1};
        if (c.buzaiList) {
            FormParam = QStringLiteral("部材");
            newBuzaiDb();
            for (int i = 1; i <= 10; ++i)
                addBuzai(0, i, 1, i == 5 ? QStringLiteral("壊れた部材") : QStringLiteral("部材%1").arg(i));
            // A high end and maximum keep the page range from ending the list before the failing
            // page.
            end[0] = max[0] = 9999;
        } else {
            FormParam = QStringLiteral("見積");
            estimateWithTwoSheets();
        }
        PrintDoc &control = PrintView().vsprnMain();
        control.ShowProgress = false;
        // Only this view's control gets the failing measurer, so the error rises while the run
        // draws a page.
        control.setMeasurer(std::make_shared<FailingMeasurer>());
        int pagesAtEnd = 0;
        int stopAtEnd = 0;
        // Keeps the page count and stop flag seen when the panel is rewritten; the test reads them
        // after PrntMain returns.
        PrntHooks::RewritePanel = [&] {
            pagesAtEnd = control.PageCount();
            stopAtEnd = PrnCancel;
        };
        // Answering Abort is the "leave" answer, and each call is recorded.
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.append(call);
            return int(Vb::Abort);
        });
        PrntMain(start, end, form, plain, 1, c.buzaiList ? 0 : -1, max, out, -1, 0);
        PrntHooks::RewritePanel = {};
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。　Code = 57")));
        // Traced: the cover fails on the first page drawn. The fifth material falls on page 2 at
        // three rows a page (rows 4 to 6), so 2 pages exist and page 3 is never announced.
        EXPECT_EQ(pagesAtEnd, c.pagesDrawn);
        EXPECT_EQ(stopAtEnd, -1);
        EXPECT_TRUE(panel.filter(c.firstPanelNotShown).isEmpty()) << panel.join(u'|').toStdString();
        EXPECT_EQ(previewsShown, 0);
        EXPECT_EQ(enabled.value(enabled.size() - 1), true);
        // The stop flag was -1 when the panel was rewritten, yet it is back to 0 once PrntMain
        // returns.
        EXPECT_EQ(PrnCancel, 0);
        EXPECT_FALSE(IsPrintViewLoaded());
    }
}
