// 印刷ｲﾒｰｼﾞ, 見積印刷 to the PDF printer and the preview's 印刷 while the disk refuses: after a
// write failed past the file-size limit the engine refuses every read until there is room. A
// refused read of the page count, of a page's rows or of a line's values in the middle of a
// page shows one box and ends the run: after 中止 or 無視 (room freed before the answer or not)
// no preview opens, no PDF file (nor a temporary one) is left; 再試行 after room was freed
// shows or prints every page exactly as a clean run does.
#include "MituEditFixture.h"

#include "platform/PrintDoc.h"
#include "platform/TextMeasurer.h"
#include "printing/PrintEngine.h"
#include "printing/window/frmPrintMitu.h"

#include "FileFaults.h"
#include "PdfText.h"
#include "ReadsRefused.h"
#include "WhenMeasured.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace {

constexpr int Materials = 60;   // four detail pages after the cover

enum class Route {
    Preview,            // ファイル → 印刷ｲﾒｰｼﾞ
    PrintDialog,        // ファイル → 印刷, the PDF printer, OK
    PreviewPrint,       // the 印刷 button of a preview built while the disk was well
};

enum class FaultAt {
    Start,   // from before the command: the page count is refused
    Rows,    // from after the plan: the first detail page's rows are refused
    Line,    // from the name of r40 laid out, mid-page: the next line's first value is refused
    Cell,    // from the name of r40 laid out: the next cell of its line is refused
};

struct Case {
    const char *what;
    Route route;
    FaultAt at;
    int answer;
    bool roomBeforeAnswer = false;   // room is freed before the box is answered
};

// What a run left: the pages of each preview shown (their texts), and the PDF file's pages.
struct Outcome {
    QList<QStringList> previews;
    int pdfPages = 0;   // 0: no file
    QStringList pdfTexts;   // the text of each page of the PDF file, as pdftotext reads it
    QStringList filesLeft;
};

// Every text of every page of the document, with its place.
QStringList pageTexts(const PrintDoc &doc)
{
    QStringList texts;
    for (int n = 1; n <= doc.PageCount(); ++n) {
        texts << QStringLiteral("-- %1").arg(n);
        for (const PrintItem &item : doc.page(n).items)
            if (const auto *text = std::get_if<PrintTextItem>(&item))
                texts << QStringLiteral("%1,%2 %3").arg(text->x).arg(text->y).arg(text->text);
    }
    return texts;
}

int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    int pages = 0;
    for (auto match = page.globalMatch(QString::fromLatin1(file.readAll())); match.hasNext(); match.next())
        ++pages;
    return pages;
}

class MituPrintFaults : public MituOpenWindowFixture {
protected:
    void SetUp() override
    {
        MituOpenWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        const int16_t slot = doc->slot();
        const PageLayout layout = SlotPageLayout(slot);
        AddPagedMaterialRows(slot, Materials, layout.F, layout.R);
        doc->BindShownSheet();
        pdfFolder = home + QStringLiteral("pdf/");
        QDir().mkpath(pdfFolder);
        answerDialog = [this](const CommonDialogRequest &) { return CommonDialogReply::choose(pdfFolder + QStringLiteral("見積.pdf")); };
    }
    void TearDown() override
    {
        freeRoom();
        PrntHooks::ShowPreview = {};
        PrntHooks::RunStarts = {};
        MituOpenWindowFixture::TearDown();
    }

    MituSlot &slot() { return MituSlots(doc->slot()); }

    // From now on the engine refuses every read of the estimate until room is freed.
    void refuseReads() { ASSERT_TRUE(m_refused.arm(slot().MituDb, QStringLiteral("Mitu"))); }
    void freeRoom() { m_refused.lift(); }

    // Runs the route with the disk well; with `fault`, the disk refuses from the moment the case
    // names and every box is answered with the case's answer (再試行 once room was freed).
    Outcome run(Route route, const Case *fault)
    {
        Outcome outcome;
        const QString pdf = pdfFolder + QStringLiteral("見積.pdf");
        QFile::remove(pdf);
        boxes.clear();
        answerBox = [this, fault](const MsgBoxCall &) {
            if (fault && (fault->answer == Vb::Retry || fault->roomBeforeAnswer))
                freeRoom();
            return fault ? fault->answer : int(Vb::OK);
        };
        const bool armAtRows = fault && fault->at == FaultAt::Rows;
        if (fault && fault->at == FaultAt::Start)
            refuseReads();
        if (fault && (fault->at == FaultAt::Line || fault->at == FaultAt::Cell))
            refuseReadsFromTheNameOf(QStringLiteral("r40"), fault->at == FaultAt::Cell);
        PrntHooks::ShowPreview = [&, route, armAtRows](frmPrintView &view) {
            if (route == Route::PreviewPrint && outcome.previews.isEmpty()) {
                outcome.previews << QStringList();   // the preview printed from, built while the disk was well
                view.vsprnMain().Device = PrintDoc::pdfDeviceName();
                view.Kept.Device = PrintDoc::pdfDeviceName();
                if (armAtRows)
                    refuseReads();
                QTest::mouseClick(&view.cmdPrint(), Qt::LeftButton);
                return;
            }
            outcome.previews << pageTexts(view.vsprnMain());
        };
        switch (route) {
        case Route::Preview:
        case Route::PreviewPrint:
            if (armAtRows && route == Route::Preview)
                whenPanelShows(window, QStringLiteral("イメージ作成中"), [this] { refuseReads(); });
            window->menuItem(QStringLiteral("mnuFilePrintPreview"))->trigger();
            break;
        case Route::PrintDialog:
            printThroughDialog(armAtRows);
            break;
        }
        freeRoom();
        if (route == Route::PreviewPrint && !outcome.previews.isEmpty())
            outcome.previews.removeFirst();
        outcome.pdfPages = pdfPageCount(pdf);
        for (int n = 1; CanReadPdfText() && n <= outcome.pdfPages; ++n)
            outcome.pdfTexts << PdfPageText(pdf, n);
        outcome.filesLeft = QDir(pdfFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        PrntHooks::ShowPreview = {};
        PrntHooks::RunStarts = {};
        answerBox = {};
        return outcome;
    }

    // The run's document refuses reads from the moment the name is laid out, its line's row
    // read: the rest of the line and the lines after it are read while the disk refuses. With
    // `nextCell`, the row's values are read again from the file by its next cell.
    void refuseReadsFromTheNameOf(const QString &name, bool nextCell)
    {
        PrntHooks::RunStarts = [this, name, nextCell](const PrintRunArgs &, int) {
            PrintView().vsprnMain().setMeasurer(
                std::make_shared<WhenMeasured>(std::make_shared<FontMetricsMeasurer>(), name, [this, nextCell] {
                    if (nextCell)
                        ReadsRefused::forgetHeldRows(slot().MituDb, QStringLiteral("Mitu"));
                    refuseReads();
                }));
        };
    }

    // 見積印刷 with the PDF printer, OK; the dialog may not open at all.
    void printThroughDialog(bool armBeforeOk)
    {
        QPointer<QTimer> poll = new QTimer(window);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, armBeforeOk] {
            auto *dialog = qobject_cast<frmPrintMitu *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll->stop();
            dialog->cboPrinter().setCurrentIndex(dialog->cboPrinter().findText(PrintDoc::pdfDeviceName()));
            if (armBeforeOk)
                refuseReads();
            QTest::mouseClick(&dialog->comOk(0), Qt::LeftButton);
        });
        poll->start();
        window->menuItem(QStringLiteral("mnuFilePrint"))->trigger();
        delete poll.data();
    }

    // One box of the refused read; after 再試行 the clean run's preview or PDF (page by page),
    // after any other answer no preview and no file; the window ready for the next command.
    void expectOneBoxAndTheCleanRunOrNothing(const Case &c, const Outcome &outcome, const Outcome &cleanPreview,
                                             const Outcome &cleanPrint)
    {
        EXPECT_EQ(boxes.size(), 1) << prompts().join(" / ").toStdString();
        for (const MsgBoxCall &box : boxes)
            EXPECT_TRUE(box.prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。"))) << box.prompt.toStdString();
        const bool retried = c.answer == Vb::Retry;
        if (c.route == Route::Preview) {
            EXPECT_EQ(outcome.previews.size(), retried ? 1 : 0);
            if (retried && !outcome.previews.isEmpty()) {
                EXPECT_EQ(outcome.previews[0], cleanPreview.previews[0]);
            }
        } else {
            EXPECT_TRUE(outcome.previews.isEmpty());
            EXPECT_EQ(outcome.pdfPages, retried ? cleanPrint.pdfPages : 0);
            EXPECT_EQ(outcome.pdfTexts, retried ? cleanPrint.pdfTexts : QStringList());
            EXPECT_EQ(outcome.filesLeft, retried ? QStringList{QStringLiteral("見積.pdf")} : QStringList())
                << outcome.filesLeft.join(u' ').toStdString();
        }
        EXPECT_EQ(PrnCancel, 0);
        EXPECT_TRUE(window->mdiArea->isEnabled());
        EXPECT_FALSE(IsBusyPointer());
    }

    QString pdfFolder;

private:
    ReadsRefused m_refused;
};

TEST_F(MituPrintFaults, ARefusedReadEndsTheRunWithOneBoxAndRetryGivesTheCleanRun)
{
    const Outcome cleanPreview = run(Route::Preview, nullptr);
    ASSERT_EQ(cleanPreview.previews.size(), 1);
    const int cleanPages = int(cleanPreview.previews[0].filter(QRegularExpression(QStringLiteral("^-- "))).size());
    ASSERT_EQ(cleanPages, 5);   // the cover and four detail pages
    const Outcome cleanPrint = run(Route::PrintDialog, nullptr);
    ASSERT_EQ(cleanPrint.pdfPages, cleanPages);
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join(" / ").toStdString();

    const Case cases[] = {
        {"印刷ｲﾒｰｼﾞ, page count, 中止", Route::Preview, FaultAt::Start, Vb::Abort},
        {"印刷ｲﾒｰｼﾞ, page count, 無視", Route::Preview, FaultAt::Start, Vb::Ignore},
        {"印刷ｲﾒｰｼﾞ, page count, 再試行", Route::Preview, FaultAt::Start, Vb::Retry},
        {"印刷ｲﾒｰｼﾞ, rows, 中止", Route::Preview, FaultAt::Rows, Vb::Abort},
        {"印刷ｲﾒｰｼﾞ, rows, 無視", Route::Preview, FaultAt::Rows, Vb::Ignore},
        {"印刷ｲﾒｰｼﾞ, rows, 再試行", Route::Preview, FaultAt::Rows, Vb::Retry},
        {"印刷, page count, 中止", Route::PrintDialog, FaultAt::Start, Vb::Abort},
        {"印刷, page count, 無視", Route::PrintDialog, FaultAt::Start, Vb::Ignore},
        {"印刷, page count, 再試行", Route::PrintDialog, FaultAt::Start, Vb::Retry},
        {"印刷, rows, 中止", Route::PrintDialog, FaultAt::Rows, Vb::Abort},
        {"印刷, rows, 無視", Route::PrintDialog, FaultAt::Rows, Vb::Ignore},
        {"印刷, rows, 再試行", Route::PrintDialog, FaultAt::Rows, Vb::Retry},
        {"the preview's 印刷, rows, 中止", Route::PreviewPrint, FaultAt::Rows, Vb::Abort},
        {"the preview's 印刷, rows, 無視", Route::PreviewPrint, FaultAt::Rows, Vb::Ignore},
        {"the preview's 印刷, rows, 再試行", Route::PreviewPrint, FaultAt::Rows, Vb::Retry},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectOneBoxAndTheCleanRunOrNothing(c, run(c.route, &c), cleanPreview, cleanPrint);
    }
}

// The same with the read refused in the middle of a page, after its rows were read and some of
// its lines drawn: no page goes out cut at that line, 無視 with room freed included.
TEST_F(MituPrintFaults, AReadRefusedInsideAPageEndsTheRunWithOneBoxAndRetryGivesTheCleanRun)
{
    const Outcome cleanPreview = run(Route::Preview, nullptr);
    ASSERT_EQ(cleanPreview.previews.size(), 1);
    ASSERT_EQ(cleanPreview.previews[0].filter(QRegularExpression(QStringLiteral(" r40$"))).size(), 1);
    const Outcome cleanPrint = run(Route::PrintDialog, nullptr);
    ASSERT_EQ(cleanPrint.pdfPages, 5);
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join(" / ").toStdString();

    const Case cases[] = {
        {"印刷ｲﾒｰｼﾞ, a line, 中止", Route::Preview, FaultAt::Line, Vb::Abort},
        {"印刷ｲﾒｰｼﾞ, a line, 無視", Route::Preview, FaultAt::Line, Vb::Ignore},
        {"印刷ｲﾒｰｼﾞ, a line, 無視 with room", Route::Preview, FaultAt::Line, Vb::Ignore, true},
        {"印刷ｲﾒｰｼﾞ, a line, 再試行", Route::Preview, FaultAt::Line, Vb::Retry},
        {"印刷ｲﾒｰｼﾞ, a cell, 無視 with room", Route::Preview, FaultAt::Cell, Vb::Ignore, true},
        {"印刷ｲﾒｰｼﾞ, a cell, 再試行", Route::Preview, FaultAt::Cell, Vb::Retry},
        {"印刷, a line, 中止", Route::PrintDialog, FaultAt::Line, Vb::Abort},
        {"印刷, a line, 無視", Route::PrintDialog, FaultAt::Line, Vb::Ignore},
        {"印刷, a line, 無視 with room", Route::PrintDialog, FaultAt::Line, Vb::Ignore, true},
        {"印刷, a line, 再試行", Route::PrintDialog, FaultAt::Line, Vb::Retry},
        {"印刷, a cell, 中止", Route::PrintDialog, FaultAt::Cell, Vb::Abort},
        {"印刷, a cell, 無視", Route::PrintDialog, FaultAt::Cell, Vb::Ignore},
        {"印刷, a cell, 無視 with room", Route::PrintDialog, FaultAt::Cell, Vb::Ignore, true},
        {"印刷, a cell, 再試行", Route::PrintDialog, FaultAt::Cell, Vb::Retry},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectOneBoxAndTheCleanRunOrNothing(c, run(c.route, &c), cleanPreview, cleanPrint);
    }
}

} // namespace

namespace {

// The way a user meets it: 行挿入 of five rows refused by the disk, 中止, the limit kept; then
// 印刷ｲﾒｰｼﾞ, each box 中止. Once room is freed the same preview shows every page.
class PreviewAfterARefusedInsertion : public MituEditFixture {};

TEST_F(PreviewAfterARefusedInsertion, ShowsOneBoxAndNoPreviewUntilThereIsRoom)
{
    answerUnexpectedBoxesOK = true;
    layRows(doc, 400);
    MituSlot &m = MituSlots(doc->slot());
    QList<QStringList> previews;
    PrntHooks::ShowPreview = [&](frmPrintView &view) { previews << pageTexts(view.vsprnMain()); };
    window->menuItem(QStringLiteral("mnuFilePrintPreview"))->trigger();
    ASSERT_EQ(previews.size(), 1);
    const QStringList clean = previews.takeFirst();
    UnloadPrintView();

    selectRows(doc, {4, 5, 6, 7, 8});
    answerBox = [](const MsgBoxCall &) { return int(Vb::Abort); };
    // A small page cache makes the engine write while the command runs.
    m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = 4"));
    std::optional<FileSizeLimit> noRoom(std::in_place, rlim_t(QFileInfo(m.MituDbPath).size() / 2));
    press(doc, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(boxes.size(), 1) << prompts().join(" / ").toStdString();
    boxes.clear();

    window->menuItem(QStringLiteral("mnuFilePrintPreview"))->trigger();
    EXPECT_EQ(boxes.size(), 1) << prompts().join(" / ").toStdString();
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_FALSE(IsPrintViewLoaded());

    noRoom.reset();
    boxes.clear();
    window->menuItem(QStringLiteral("mnuFilePrintPreview"))->trigger();
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join(" / ").toStdString();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0], clean);
    EXPECT_EQ(m.MituDb.transactionDepth(), 0);
    m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = -2000"));
    PrntHooks::ShowPreview = {};
    answerBox = {};
}

} // namespace
