// The preview window: zoom box, page buttons and label, print and close, the print
// control's error reports.
#include "FileFaults.h"
#include "TestSupport.h"

#include "platform/MsgBox.h"
#include "platform/PrintDoc.h"
#include "platform/PrintDocView.h"
#include "printing/window/frmPrintView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A preview window holding a built document of the given number of pages.
std::unique_ptr<frmPrintView> previewOf(int pages)
{
    // Builds the document in preview mode with progress off and zoom 75, and writes each page's
    // number one inch (1440 twips) in from the top left. SetPreviewZoomList runs only after
    // EndDoc, so the zoom list is filled for a finished document.
    auto view = std::make_unique<frmPrintView>();
    PrintDoc &doc = view->vsprnMain();
    doc.Preview = true;
    doc.ShowProgress = false;
    doc.setZoom(75);
    doc.StartDoc();
    for (int page = 1; page <= pages; ++page) {
        // NewPage is called pages − 1 times, so a 12-page preview gets eleven page breaks after
        // the page StartDoc opens.
        if (page > 1)
            doc.NewPage();
        doc.CurrentX = 1440;
        doc.CurrentY = 1440;
        doc.TextOut(QStringLiteral("%1 ページ").arg(page));
    }
    doc.EndDoc();
    view->SetPreviewZoomList();
    return view;
}

// For its lifetime, each message box is recorded instead of shown and answered with Ignore; the
// destructor clears the hook again.
struct RecordedBoxes {
    QList<MsgBoxCall> calls;
    RecordedBoxes()
    {
        setMsgBoxHook([this](const MsgBoxCall &call) {
            calls.append(call);
            return Vb::Ignore;
        });
    }
    ~RecordedBoxes() { setMsgBoxHook({}); }
};

// Returns an empty array when the file cannot be opened, so a missing file never equals non-empty
// earlier content.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Page buttons are indexed 2 for first, 0 for previous, 1 for next and 3 for last. The label of a
// fresh window has no leading space, unlike the label after a page turn.
TEST(frmPrintView, CarriesTheCaptionsOfItsControls)
{
    frmPrintView view;
    EXPECT_EQ(view.windowTitle(), QStringLiteral("印刷イメージ"));
    EXPECT_EQ(view.cmdPrint().text(), QStringLiteral("印刷"));
    EXPECT_EQ(view.cmdPage(2).text(), QStringLiteral("≪ 先頭頁"));
    EXPECT_EQ(view.cmdPage(0).text(), QStringLiteral("＜ 前頁"));
    EXPECT_EQ(view.cmdPage(1).text(), QStringLiteral("次頁 ＞"));
    EXPECT_EQ(view.cmdPage(3).text(), QStringLiteral("最終頁 ≫"));
    EXPECT_EQ(view.cmdEnd().text(), QStringLiteral("閉じる"));
    EXPECT_EQ(view.lblPage().text(), QStringLiteral("1 枚目 "));
    EXPECT_EQ(view.cboZoom().currentText(), QStringLiteral("75"));
    EXPECT_TRUE(view.cmdPrint().isDefault());
}

// Cases run in order on one window, so a rejected entry leaves the zoom set by the case before it:
// 40 and 350 keep 75, "abc" keeps 300 and the empty text keeps 50. The box keeps whatever was
// typed, except that "080" is shown as "80".
TEST(frmPrintView, TypedZoomIsTakenOnlyBetween50And300)
{
    auto view = previewOf(1);
    struct Case {
        const char *typed;
        double zoom;
        const char *shown;
    } cases[] = {
        {"40", 75, "40"},
        {"350", 75, "350"},
        {"300", 300, "300"},
        {"abc", 300, "abc"},
        {"080", 80, "80"},  // the box shows the plain number
        {"50", 50, "50"},
        {"", 50, ""},
    };
    for (const Case &c : cases) {
        view->cboZoom().setEditText(QString::fromUtf8(c.typed));
        EXPECT_EQ(view->vsprnMain().Zoom(), c.zoom) << c.typed;
        EXPECT_EQ(view->cboZoom().currentText(), QString::fromUtf8(c.shown)) << c.typed;
    }
}

// Qt emits activated only for user choices, so the test emits it after setCurrentIndex. The
// expected width is 210 mm in inches times the view's DPI, doubled for 200 percent; at 96 dpi, 210
// / 25.4 × 96 × 2 ≈ 1587 pixels.
TEST(frmPrintView, ZoomListOffersFiveSizesAndAChoiceSetsTheZoom)
{
    auto view = previewOf(1);
    QComboBox &box = view->cboZoom();
    ASSERT_EQ(box.count(), 5);
    EXPECT_EQ(box.itemText(0), QStringLiteral("200"));
    EXPECT_EQ(box.itemText(4), QStringLiteral("50"));
    EXPECT_EQ(box.currentText(), QStringLiteral("75"));  // the list keeps the box's text
    box.setCurrentIndex(0);
    Q_EMIT box.activated(0);
    EXPECT_EQ(view->vsprnMain().Zoom(), 200);
    EXPECT_EQ(view->previewView().pagePixelSize().width(),
              qRound(210 / 25.4 * view->previewView().logicalDpiX() * 2));
}

// The zoom stays at the 150 set before the double click, even though the box is emptied.
TEST(frmPrintView, DoubleClickOnThePreviewEmptiesTheZoomBoxOnly)
{
    auto view = previewOf(1);
    view->cboZoom().setEditText(QStringLiteral("150"));
    view->vsprnMain_DblClick();
    EXPECT_EQ(view->cboZoom().currentText(), QString());
    EXPECT_EQ(view->vsprnMain().Zoom(), 150);
}

// Cases chain on one 12-page document that opens at page 1: last gives 12, next stays at 12,
// previous gives 11, first gives 1, previous stays at 1 and next gives 2.
TEST(frmPrintView, PageButtonsTurnThePagesWithinTheDocument)
{
    auto view = previewOf(12);
    struct Case {
        int button;
        int page;
    } cases[] = {
        {3, 12}, {1, 12},  // past the last page: stays on it
        {0, 11}, {2, 1}, {0, 1}, {1, 2},
    };
    for (const Case &c : cases) {
        view->cmdPage(c.button).click();
        EXPECT_EQ(view->vsprnMain().PreviewPage(), c.page) << c.button;
        EXPECT_EQ(view->lblPage().text(), QStringLiteral(" %1 枚目 ").arg(c.page)) << c.button;
    }
}

// PrnCancel is shared state, so it is cleared before the run and again at the end so later tests
// start from 0.
TEST(frmPrintView, PrinterErrorsShowTheMessageAndCancelStopsTheRun)
{
    auto view = previewOf(1);
    RecordedBoxes boxes;
    PrnCancel = 0;
    view->vsprnMain_Error(4);
    view->vsprnMain_Error(7);
    EXPECT_EQ(PrnCancel, 0);
    // Of codes 4 and 7, only code 4 produces a box, with exclamation and abort/retry/ignore
    // buttons.
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_EQ(boxes.calls.at(0).prompt,
              QStringLiteral("プリンタにエラーが発生しました。　\r\rSource = VsView　　Code = 4\r"
                             "プリンタの設定や、電源、用紙などを確認してください。"));
    EXPECT_EQ(boxes.calls.at(0).buttons, Vb::Exclamation + Vb::AbortRetryIgnore);
    // Code 5 sets PrnCancel to -1, which stops the run.
    view->vsprnMain_Error(5);
    EXPECT_EQ(PrnCancel, -1);
    PrnCancel = 0;
}

// A device name no printer has makes the print control report its own error, which reaches the
// window as one box with Code = 3.
TEST(frmPrintView, ThePrintControlsErrorReportReachesTheWindow)
{
    auto view = previewOf(1);
    RecordedBoxes boxes;
    view->vsprnMain().Device = QStringLiteral("no such printer");
    view->vsprnMain().SendToDevice();
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_TRUE(boxes.calls.at(0).prompt.contains(QStringLiteral("Code = 3")));
}

TEST(frmPrintView, APdfTheDiskCannotTakeWholeShowsOneBoxAndKeepsTheEarlierFile)
{
    const QString dir = testTempDir(QStringLiteral("printview-pdf-short"));
    const QString path = dir + QStringLiteral("見積書.pdf");
    auto earlierView = previewOf(1);
    ASSERT_TRUE(earlierView->vsprnMain().printToPdf(path));
    const QByteArray earlier = bytesOf(path);
    auto view = previewOf(12);
    PrintDoc &doc = view->vsprnMain();
    // Prints the 12-page document once to learn its full size, then removes that file so only the
    // earlier file stays in the directory.
    ASSERT_TRUE(doc.printToPdf(dir + QStringLiteral("clean.pdf")));
    const qint64 cleanSize = QFileInfo(dir + QStringLiteral("clean.pdf")).size();
    QFile::remove(dir + QStringLiteral("clean.pdf"));

    doc.Device = PrintDoc::pdfDeviceName();
    doc.OutputFile = path;
    RecordedBoxes boxes;
    {
        // The braces scope the limit, so it ends before the checks read the file; five bytes short
        // of the full size makes the write fail near its end.
        FileSizeLimit limit(rlim_t(cleanSize - 5));   // the disk lacks the file's last bytes
        doc.SendToDevice();
    }
    ASSERT_EQ(boxes.calls.size(), 1) << FirstLinesOf(boxes.calls);
    EXPECT_EQ(boxes.calls.at(0).prompt,
              QStringLiteral("プリンタにエラーが発生しました。　\r\rSource = VsView　　Code = 4\r"
                             "プリンタの設定や、電源、用紙などを確認してください。"));
    // The failed write must leave the earlier file byte for byte, and no temporary or partial file
    // may remain beside it.
    EXPECT_TRUE(bytesOf(path) == earlier) << bytesOf(path).size() << " bytes instead of " << earlier.size();
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("見積書.pdf")});
}

TEST(frmPrintView, PrintRepeatsTheRunWithTheKeptCopiesAndPrinter)
{
    auto view = previewOf(2);
    // Each page field holds four entries, and only the first is set here.
    view->Kept.StartPage = {1, 0, 0, 0};
    view->Kept.EndPage = {2, 0, 0, 0};
    view->Kept.Busu = 3;
    view->Kept.Device = QStringLiteral("事務所のプリンタ");
    std::optional<PrintRunArgs> repeated;
    // Capturing the arguments replaces the real rerun, and the window must be hidden once print is
    // clicked.
    view->rePrntMain = [&](const PrintRunArgs &args) { repeated = args; };
    view->show();
    view->cmdPrint().click();
    ASSERT_TRUE(repeated.has_value());
    EXPECT_EQ(repeated->EndPage[0], 2);
    EXPECT_EQ(repeated->Busu, 3);
    EXPECT_EQ(repeated->Device, QStringLiteral("事務所のプリンタ"));
    EXPECT_FALSE(view->isVisible());
}

TEST(frmPrintView, PrintWithoutADriverSendsTheBuiltPagesToTheKeptPrinter)
{
    // With no rePrntMain set, print sends the pages already built to the kept device; the PDF
    // device writes to OutputFile, so the file's existence shows the pages went out.
    const QString path = testTempDir(QStringLiteral("printview")) + "preview.pdf";
    auto view = previewOf(2);
    view->Kept.Device = PrintDoc::pdfDeviceName();
    view->vsprnMain().OutputFile = path;
    view->cmdPrint().click();
    EXPECT_TRUE(QFile::exists(path));
}

TEST(frmPrintView, EscClosesAndEnterPrints)
{
    struct Case {
        int key;
        bool printed;
        int result;
    } cases[] = {{Qt::Key_Escape, false, QDialog::Rejected}, {Qt::Key_Return, true, QDialog::Accepted}};
    // Each key gets a fresh window. Focus on print lets Return fire the default button, while
    // Escape rejects without printing.
    for (const Case &c : cases) {
        auto view = previewOf(1);
        bool printed = false;
        view->rePrntMain = [&](const PrintRunArgs &) { printed = true; };
        view->show();
        view->cmdPrint().setFocus();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &press);
        EXPECT_EQ(printed, c.printed) << c.key;
        EXPECT_FALSE(view->isVisible()) << c.key;
        EXPECT_EQ(view->result(), c.result) << c.key;
    }
}

TEST(frmPrintView, PreviewFollowsTheWindowSizeUntilTheWindowIsTooSmall)
{
    auto view = previewOf(1);
    view->show();
    view->resize(800, 500);
    QApplication::processEvents();
    const QSize outer = view->frameGeometry().size();
    // Sizes are worked in twips at 15 per pixel: the preview is the outer frame less 900 twips in
    // height and 400 in width. An outer height of 530 gives (7950 − 900) / 15 = 470.
    EXPECT_EQ(view->previewView().height(), (outer.height() * 15 - 900) / 15);
    EXPECT_EQ(view->previewView().width(), (outer.width() * 15 - 400) / 15);
    const QSize before = view->previewView().size();
    view->resize(10, 50);  // 150 × 750 twips inside
    QApplication::processEvents();
    // Inside a 10 × 50 window the preview cannot shrink further, so it keeps its earlier height.
    EXPECT_EQ(view->previewView().height(), before.height());
}
