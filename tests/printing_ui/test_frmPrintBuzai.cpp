// The material print dialog "部材印刷" worked through its real controls: the list form and
// its settings value, the page count, the range and copies fields, the keys, and the runs
// it starts (the preview, and the PDF printer read back with pdftotext).
#include "printing/window/frmPrintBuzai.h"

#include "printing/PrntMain.h"
#include "printing/window/frmPrintView.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/AppFolders.h"
#include "platform/CommonDialog.h"
#include "platform/Dao.h"
#include "platform/MsgBox.h"
#include "platform/PrintDoc.h"
#include "platform/SpinButton.h"
#include "platform/TextMeasurer.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"

#include "PdfText.h"
#include "ReadsRefused.h"
#include "TestSupport.h"
#include "WhenMeasured.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Pads the number to two digits, so 1 gives "部材01" and 42 gives "部材42"; this way "部材01" never
// appears inside "部材10" to "部材19", and the PDF checks below that look for one name by substring
// stay exact.
QString materialName(int i)
{
    return QStringLiteral("部材%1").arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

// Each test gets its own seeded program folder named after the test, a 20-row list form named in
// the settings, and an open material database. Message boxes are recorded in `boxes` and answered
// OK. Any file dialog the test did not ask for fails the test. Previews are captured into the
// counters below instead of being shown.
class PrintBuzaiDialog : public ::testing::Test {
protected:
    // Defaults are reset and FormParam and PrnCancel cleared first, because these globals would
    // otherwise carry values over from the previous test.
    void SetUp() override
    {
        SetJisyaDefault();
        SetKankyoDefault();
        FormParam.clear();
        PrnCancel = 0;
        // A folder per test name keeps one test's settings file and PDFs out of the next test.
        const QString home =
            testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ASSERT_TRUE(AppFolders::seedProgramFolder(home));
        StandPath = home + QStringLiteral("Standard/");
        PrnPath = home + QStringLiteral("PrnForm/");
        MituPath = home + QStringLiteral("Data/");
        // The Sub folder must exist before listForm saves the form into it at the end of SetUp.
        QDir().mkpath(PrnPath + QStringLiteral("Sub"));
        // Tests end with `boxes.isEmpty()` to show that no message was raised; the hook itself
        // always answers OK.
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes << call.prompt;
            return int(Vb::OK);
        });
        // A later setCommonDialogHook call in a test replaces this failing default.
        setCommonDialogHook([](const CommonDialogRequest &request) {
            ADD_FAILURE() << "unexpected file dialog: " << request.title.toStdString();
            return CommonDialogReply::cancel();
        });
        // The page count and the kept run arguments are read here, while the view is still alive,
        // because the view may be unloaded before the test checks them.
        PrntHooks::ShowPreview = [this](frmPrintView &view) {
            ++previews;
            previewPages = view.vsprnMain().PageCount();
            kept = view.Kept;
        };
        MakeBuzaiDB(StandPath + QStringLiteral("Buzai.barx"));
        ASSERT_TRUE(BuzaiDB.isOpen());
        listForm(PrnPath + QStringLiteral("Sub/list20.qvp"), 20);
        // The "#" name is relative to PrnPath: the dialog shows "Sub/list20.qvp" and puts the full
        // path in its tooltip.
        Kankyo.BuzaiPrnForm = QStringLiteral("#Sub/list20.qvp");
    }
    // The dialog is destroyed before the print view is unloaded. Posted deferred deletes are then
    // flushed, so that no widget outlives the test. The hooks that capture `this` are cleared, so
    // they cannot run against a dead fixture.
    void TearDown() override
    {
        dialog.reset();
        UnloadPrintView();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (BuzaiDB.isOpen())
            BuzaiDB.Close();
        PrntHooks::ShowPreview = {};
        setMsgBoxHook({});
        setCommonDialogHook({});
        FormParam.clear();
    }

    // The standard material-list form with `rows` detail rows a page, saved by the
    // print-form writer.
    static void listForm(const QString &path, int rows)
    {
        // Uses one form slot: it loads the standard form, overrides its rows a page and saves it;
        // rows 0 gives a form that yields no page count.
        PrnFormSlots.reset(1);
        ASSERT_EQ(LoadPrnForm(QStringLiteral("#部材一覧.qvp"), PrnFormSlots(1)), PrnFormResult::Read);
        PrnFormSlots(1).MeisaiRows = int16_t(rows);
        ASSERT_TRUE(SavePrnForm(path, 1));
    }
    // A folder of each level, then `count` materials below the 小科目 (codes from `first`).
    void master(int count, int first = 1)
    {
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        if (first == 1) {
            double parent = 0;
            for (int kind = 1; kind <= 3; ++kind) {
                rs.AddNew();
                SetNewBuzai(rs, 1, parent, int16_t(kind));
                rs.setField("Name", QStringLiteral("科目%1").arg(kind));
                // The new row's AutoNo becomes the parent of the next level.
                parent = rs.field("AutoNo").toDouble();
                rs.Update();
            }
            folder = parent;
        }
        for (int i = first; i < first + count; ++i) {
            rs.AddNew();
            SetNewBuzai(rs, i, folder, 4);
            rs.setField("Name", materialName(i));
            rs.Update();
        }
    }
    frmPrintBuzai &open()
    {
        // The dialog is held in the fixture so that TearDown can destroy it; dlgBuzai is the file
        // dialog it uses, checked after a cancelled browse.
        dialog = std::make_unique<frmPrintBuzai>(nullptr, dlgBuzai);
        dialog->show();
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
        // returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    // The list form named by the settings file.
    static QString settingsForm()
    {
        // Reads the settings file on disk rather than Kankyo, so the result shows what was
        // actually saved. A missing file gives a text that fails any comparison and makes the
        // failure readable.
        QFile file(StandPath + KankyoFileName);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<no settings file>");
        JisyaData jisya;
        KankyoData kankyo;
        ReadKankyoFile(file.readAll(), jisya, kankyo);
        return kankyo.BuzaiPrnForm;
    }
    // A click near the left edge, where an option button has its circle.
    static void click(QAbstractButton &button)
    {
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
    }
    // Types into a range or copies box and leaves it with Tab.
    static void typeAndLeave(QLineEdit &box, const QString &text)
    {
        // Selecting everything first makes the typed text replace the box's content. Leaving with
        // Tab runs the dialog's handling for leaving the box.
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, text);
        QTest::keyClick(&box, Qt::Key_Tab);
    }

    CommonDialog dlgBuzai;
    std::unique_ptr<frmPrintBuzai> dialog;
    // The AutoNo of the lowest folder, under which master adds the materials.
    double folder = 0;
    // The prompts of every message box raised.
    QStringList boxes;
    int previews = 0;
    int previewPages = 0;
    // The run arguments of the last preview shown.
    PrintRunArgs kept;
};

TEST_F(PrintBuzaiDialog, OpensOnTheRememberedFormWithItsPagesAndThePrinters)
{
    master(42);   // with the three folders 45 rows: 3 pages of 20
    frmPrintBuzai &d = open();
    grabForReview(&d, QStringLiteral("frmPrintBuzai"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("部材印刷"));
    EXPECT_EQ(d.txtprnFile().text(), QStringLiteral("Sub/list20.qvp"));
    EXPECT_EQ(d.txtprnFile().toolTip(), PrnPath + QStringLiteral("Sub/list20.qvp"));
    EXPECT_TRUE(d.txtprnFile().isReadOnly());
    EXPECT_EQ(d.txtHani(0).text(), QStringLiteral("1"));
    EXPECT_EQ(d.txtHani(1).text(), QStringLiteral("3"));
    EXPECT_EQ(d.txtBusu().text(), QStringLiteral("1"));
    EXPECT_TRUE(d.optPrnPtn(0).isChecked());
    // Under 全て印刷する the range boxes are disabled, but the spins stay enabled, because turning one
    // selects ページ指定.
    EXPECT_FALSE(d.txtHani(0).isEnabled());
    EXPECT_FALSE(d.txtHani(1).isEnabled());
    EXPECT_TRUE(d.vscrHani(0).isEnabled());
    EXPECT_EQ(d.txtHani(0).maxLength(), 3);
    EXPECT_EQ(d.txtBusu().maxLength(), 2);
    EXPECT_TRUE(d.txtHani(1).alignment() & Qt::AlignRight);
    EXPECT_GE(d.cboPrinter().findText(PrintDoc::pdfDeviceName()), 0);
    // The printer list follows the print view's current device, so opening the dialog loads the
    // print view.
    EXPECT_EQ(d.cboPrinter().currentText(), PrintView().vsprnMain().Device);
    EXPECT_EQ(settingsForm(), QStringLiteral("#Sub/list20.qvp"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintBuzaiDialog, FormIsStoredRelativeOnlyInsideThePrintFormFolder)
{
    master(42);
    const QString elsewhere = testTempDir(QStringLiteral("forms-elsewhere")) + QStringLiteral("list.qvp");
    listForm(elsewhere, 20);
    const QString inside = PrnPath + QStringLiteral("Sub/list20.qvp");
    const QString relative = QStringLiteral("#Sub/list20.qvp");
    struct Case {
        const char *name;
        QString stored;
        QString chosen;   // empty: the dialog is only opened
        QString shown;
        QString storedAfter;
    } const cases[] = {
        {"relative name at opening", relative, {}, QStringLiteral("Sub/list20.qvp"), relative},
        {"form elsewhere at opening", elsewhere, {}, elsewhere, elsewhere},
        {"full path inside the folder at opening", inside, {}, QStringLiteral("Sub/list20.qvp"), relative},
        {"form elsewhere chosen", relative, elsewhere, elsewhere, elsewhere},
        {"form inside chosen", elsewhere, inside, QStringLiteral("Sub/list20.qvp"), relative},
    };
    // The settings file is removed for each case, so settingsForm reports only what this case
    // wrote.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(StandPath + KankyoFileName);
        Kankyo.BuzaiPrnForm = c.stored;
        if (!c.chosen.isEmpty())
            setCommonDialogHook([&](const CommonDialogRequest &) { return CommonDialogReply::choose(c.chosen); });
        frmPrintBuzai &d = open();
        if (!c.chosen.isEmpty())
            click(d.cmdPrn());
        EXPECT_EQ(d.txtprnFile().text(), c.shown);
        // A stored name outside PrnPath is already a full path, so MakeFullPath leaves it as it
        // is.
        EXPECT_EQ(d.txtprnFile().toolTip(), c.chosen.isEmpty() ? MakeFullPath(c.stored, PrnPath) : c.chosen);
        EXPECT_EQ(Kankyo.BuzaiPrnForm, c.storedAfter);
        EXPECT_EQ(settingsForm(), c.storedAfter);
        EXPECT_EQ(d.txtHani(1).text(), QStringLiteral("3"));
        // Closes this case's dialog before the next open replaces it.
        click(d.comNo());
    }
}

TEST_F(PrintBuzaiDialog, CancelledBrowseKeepsTheFormAndCountsAgain)
{
    master(42);
    frmPrintBuzai &d = open();
    ASSERT_EQ(d.txtHani(1).text(), QStringLiteral("3"));
    // The rows are added after opening, so the 4 seen below can only come from the recount the
    // browse does.
    master(20, 43);   // 65 rows: 4 pages
    std::optional<CommonDialogRequest> asked;
    setCommonDialogHook([&](const CommonDialogRequest &request) {
        asked = request;
        return CommonDialogReply::cancel();
    });
    click(d.cmdPrn());
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->mode, CommonDialogRequest::Mode::Open);
    EXPECT_EQ(asked->title, QStringLiteral("印刷形式ﾌｧｲﾙの選択"));
    EXPECT_EQ(asked->filter, QStringLiteral("印刷形式データ (*.qvp)|*.qvp|全てのデータ (*.*)|*.*"));
    EXPECT_EQ(asked->filterIndex, 1);
    EXPECT_EQ(asked->initDir, PrnPath);
    EXPECT_EQ(asked->fileName, QString());
    EXPECT_EQ(asked->defaultExt, QStringLiteral("qvp"));
    EXPECT_TRUE(asked->flags & CdlFlags::FileMustExist);
    EXPECT_EQ(d.txtprnFile().text(), QStringLiteral("Sub/list20.qvp"));
    EXPECT_EQ(settingsForm(), QStringLiteral("#Sub/list20.qvp"));
    // Even though it was cancelled, the browse counted again: 65 rows at 20 a page gives 4 pages.
    EXPECT_EQ(d.txtHani(1).text(), QStringLiteral("4"));
    // The count moved the last-page spin, which selects ページ指定.
    EXPECT_TRUE(d.optPrnPtn(1).isChecked());
    EXPECT_TRUE(dlgBuzai.FileName.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintBuzaiDialog, FormGivingNoPageCountLeavesTheRange)
{
    master(42);
    listForm(PrnPath + QStringLiteral("zero.qvp"), 0);
    QFile good(PrnPath + QStringLiteral("Sub/list20.qvp"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QFile bad(PrnPath + QStringLiteral("bad.qvp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Cutting 20 bytes off the good form makes it unreadable; the next line confirms this before
    // the dialog sees it.
    bad.write(good.readAll().chopped(20));
    bad.close();
    PrnFormData scratch;
    ASSERT_EQ(LoadPrnForm(bad.fileName(), scratch), PrnFormResult::Damaged);

    frmPrintBuzai &d = open();
    // Both forms are taken and shown by name, but neither gives a page count, so the range and the
    // spin limit stay at the 3 pages of the previous form.
    for (const QString &form : {PrnPath + QStringLiteral("zero.qvp"), bad.fileName()}) {
        SCOPED_TRACE(form.toStdString());
        setCommonDialogHook([&](const CommonDialogRequest &) { return CommonDialogReply::choose(form); });
        click(d.cmdPrn());
        EXPECT_EQ(d.txtprnFile().text(), QFileInfo(form).fileName());
        EXPECT_EQ(d.txtHani(1).text(), QStringLiteral("3"));
        EXPECT_EQ(d.vscrHani(1).highest(), 3);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintBuzaiDialog, SpinsWriteTheirBoxesAndSelectThePageRange)
{
    master(42);
    frmPrintBuzai &d = open();
    ASSERT_TRUE(d.optPrnPtn(0).isChecked());
    // Turning the last-page spin down from 3 to 2 also selects ページ指定 and enables both boxes.
    click(d.vscrHani(1).downButton());
    EXPECT_EQ(d.txtHani(1).text(), QStringLiteral("2"));
    EXPECT_TRUE(d.optPrnPtn(1).isChecked());
    EXPECT_TRUE(d.txtHani(0).isEnabled());
    EXPECT_TRUE(d.txtHani(1).isEnabled());
    grabForReview(&d, QStringLiteral("frmPrintBuzai-range"));
    // The first-page spin goes from 1 up to 3, the page count, even though that is past the
    // last-page box's 2; the third click is held there.
    for (int i = 0; i < 3; ++i)
        click(d.vscrHani(0).upButton());
    EXPECT_EQ(d.txtHani(0).text(), QStringLiteral("3"));
    click(d.vscrBusu().upButton());
    click(d.vscrBusu().upButton());
    EXPECT_EQ(d.txtBusu().text(), QStringLiteral("3"));
    // Four clicks down from 3 stop at the floor of 1.
    for (int i = 0; i < 4; ++i)
        click(d.vscrBusu().downButton());
    EXPECT_EQ(d.txtBusu().text(), QStringLiteral("1"));
    click(d.optPrnPtn(0));
    EXPECT_FALSE(d.txtHani(0).isEnabled());
}

TEST_F(PrintBuzaiDialog, LeavingABoxTakesItsNumberWithinTheRange)
{
    master(42);
    // With 10 rows a page, the 45 rows make 5 pages.
    listForm(PrnPath + QStringLiteral("Sub/list10.qvp"), 10);
    Kankyo.BuzaiPrnForm = QStringLiteral("#Sub/list10.qvp");
    frmPrintBuzai &d = open();
    ASSERT_EQ(d.txtHani(1).text(), QStringLiteral("5"));
    click(d.optPrnPtn(1));
    struct Case {
        int box;   // 0, 1 the range boxes, 2 the copies
        const char *typed;
        int value;
    } const cases[] = {
        {1, "9", 5}, {0, "2.5", 2}, {0, "3.5", 4}, {1, "0", 1}, {0, "x", 1}, {1, "4 p", 4},
        {2, "0", 1}, {2, "42", 42},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit &box = c.box == 2 ? d.txtBusu() : d.txtHani(c.box);
        SpinButton &spin = c.box == 2 ? d.vscrBusu() : d.vscrHani(c.box);
        typeAndLeave(box, QString::fromUtf8(c.typed));
        // Focus leaves the box, so the box does not hold focus back over a bad entry.
        EXPECT_NE(QApplication::focusWidget(), &box);
        EXPECT_EQ(box.text(), QString::number(c.value));
        EXPECT_EQ(spin.value(), c.value);
    }
}

TEST_F(PrintBuzaiDialog, EnterMovesToTheNextControlAndEscCloses)
{
    master(42);
    frmPrintBuzai &d = open();
    // ページ指定 enables the range box, so it can take focus.
    click(d.optPrnPtn(1));
    d.txtHani(0).setFocus();
    QTest::keyClick(&d.txtHani(0), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), &d.txtHani(0));
    // Enter on a button moves on too: nothing is printed.
    d.comOk(1).setFocus();
    QTest::keyClick(&d.comOk(1), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), &d.comOk(1));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(previews, 0);
    // Esc goes to whichever control now has focus and still rejects the dialog; the print view
    // loaded on opening is unloaded with it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(previews, 0);
    EXPECT_FALSE(IsPrintViewLoaded());
}

TEST_F(PrintBuzaiDialog, ImageShowsThePreviewOfTheChosenPages)
{
    master(42);
    struct Case {
        const char *name;
        int from, to;   // 0: 全て印刷する
        int copyClicks;
        int start, end, pages;
    } const cases[] = {
        {"all pages", 0, 0, 0, 1, 3, 3},
        {"pages 2 to 3, two copies", 2, 3, 1, 2, 3, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        previews = 0;
        frmPrintBuzai &d = open();
        if (c.from != 0) {
            click(d.optPrnPtn(1));
            typeAndLeave(d.txtHani(0), QString::number(c.from));
            typeAndLeave(d.txtHani(1), QString::number(c.to));
        }
        for (int i = 0; i < c.copyClicks; ++i)
            click(d.vscrBusu().upButton());
        // comOk(1) is the image button, which opens the preview.
        click(d.comOk(1));
        EXPECT_FALSE(d.isVisible());
        ASSERT_EQ(previews, 1);
        EXPECT_EQ(previewPages, c.pages);
        EXPECT_EQ(FormParam, QStringLiteral("部材"));
        EXPECT_EQ(kept.StartPage, (SheetPages{c.start, 0, 0, 0}));
        EXPECT_EQ(kept.EndPage, (SheetPages{c.end, 0, 0, 0}));
        EXPECT_EQ(kept.MaxPage, (SheetPages{3, 0, 0, 0}));
        EXPECT_EQ(kept.OutPage, (SheetPages{-1, 0, 0, 0}));
        // The run keeps the form as the relative settings name, not as the full path.
        EXPECT_EQ(kept.Page1File, QStringLiteral("#Sub/list20.qvp"));
        EXPECT_EQ(kept.Page2File, QString());
        EXPECT_EQ(kept.Busu, 1 + c.copyClicks);
        EXPECT_EQ(kept.HyousiFlg, 0);
        EXPECT_EQ(kept.MakePrnFlg, 0);
        UnloadPrintView();
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintBuzaiDialog, OkOnThePdfPrinterPrintsTheListOnThreePages)
{
    if (!CanReadPdfText())
        GTEST_SKIP() << "pdftotext is not installed";
    master(42);
    frmPrintBuzai &d = open();
    // Turns off the print view's progress display for this run.
    PrintView().vsprnMain().ShowProgress = false;
    const int pdfPrinter = d.cboPrinter().findText(PrintDoc::pdfDeviceName());
    ASSERT_GE(pdfPrinter, 0);
    // Choosing the PDF printer in the list switches the print view's device immediately.
    d.cboPrinter().setCurrentIndex(pdfPrinter);
    EXPECT_EQ(PrintView().vsprnMain().Device, PrintDoc::pdfDeviceName());
    const QString pdf = MituPath + QStringLiteral("部材マスタ.pdf");
    std::optional<CommonDialogRequest> asked;
    setCommonDialogHook([&](const CommonDialogRequest &request) {
        asked = request;
        return CommonDialogReply::choose(pdf);
    });
    click(d.comOk(0));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->mode, CommonDialogRequest::Mode::Save);
    // The dialog proposes 部材マスタ.pdf; the hook answers with the full path under MituPath.
    EXPECT_EQ(asked->fileName, QStringLiteral("部材マスタ.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString first = PdfPageText(pdf, 1);
    const QString last = PdfPageText(pdf, 3);
    EXPECT_TRUE(first.contains(materialName(1))) << first.toStdString();
    EXPECT_TRUE(last.contains(materialName(42))) << last.toStdString();
    EXPECT_FALSE(last.contains(materialName(1)));
    // An empty fourth page confirms that exactly three pages were printed, and 部材01 missing from
    // page 3 shows that pages are not repeated.
    EXPECT_EQ(PdfPageText(pdf, 4), QString());
    EXPECT_EQ(settingsForm(), QStringLiteral("#Sub/list20.qvp"));
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(IsPrintViewLoaded());
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(boxes.isEmpty());
}

// A read refused part-way through the list printed to the PDF printer, on its second page: one
// box; under every answer but 再試行 (無視 with room freed before it included) no PDF is left,
// since the list cut there would go out as if whole; 再試行 with room prints the whole list,
// every page as a clean run prints it.
TEST_F(PrintBuzaiDialog, AReadRefusedPartWayPrintsNothingOrTheWholeList)
{
    if (!CanReadPdfText())
        GTEST_SKIP() << "pdftotext is not installed";
    master(42);
    ReadsRefused::keepJournalInMemory(BuzaiDB);
    Kankyo.Indent = false;   // a material's cell shows its name alone
    const QString pdf = MituPath + QStringLiteral("部材マスタ.pdf");
    setCommonDialogHook([&](const CommonDialogRequest &) { return CommonDialogReply::choose(pdf); });
    // 部材25 stands on the eighth line of the second page: with `fault`, the disk refuses from
    // the moment its name is laid out.
    const auto printList = [&](const std::function<void()> &fault) {
        // Removing the PDF first makes sure a file left by an earlier run is never read as this
        // run's output.
        QFile::remove(pdf);
        frmPrintBuzai &d = open();
        PrintDoc &control = PrintView().vsprnMain();
        control.ShowProgress = false;
        if (fault)
            control.setMeasurer(
                std::make_shared<WhenMeasured>(std::make_shared<FontMetricsMeasurer>(), materialName(25), fault));
        d.cboPrinter().setCurrentIndex(d.cboPrinter().findText(PrintDoc::pdfDeviceName()));
        click(d.comOk(0));
        QStringList pages;
        // Reads up to four pages while the file exists, so when the run leaves no PDF the list is
        // empty.
        for (int n = 1; QFile::exists(pdf) && n <= 4; ++n)
            pages << PdfPageText(pdf, n);
        return pages;
    };
    const QStringList clean = printList({});
    ASSERT_EQ(clean.size(), 4);
    ASSERT_TRUE(clean[1].contains(materialName(25)) && clean[3].isEmpty()) << clean.join(u'|').toStdString();
    EXPECT_TRUE(boxes.isEmpty());

    enum class At {
        NextRecord,   // the first value of 部材26, read for its name cell
        TheWalk,      // the walk's read of 部材25 as it moves on from it
    };
    for (const At at : {At::NextRecord, At::TheWalk}) {
        for (const AnswerToARefusal &c : EveryAnswerToARefusal) {
            SCOPED_TRACE(testing::Message() << "at " << int(at) << ", " << c.what);
            ReadsRefused refused;
            boxes.clear();
            // The hook freeing room when the case says so lets 再試行 and 無視 meet a disk that reads
            // again.
            setMsgBoxHook([&](const MsgBoxCall &call) {
                boxes << call.prompt;
                if (c.roomAtAnswer)
                    refused.lift();
                return c.answer;
            });
            const QStringList pages = printList([&] {
                // For TheWalk, the held rows of Buzai are forgotten before the refusal is armed,
                // as the enum says.
                if (at == At::TheWalk)
                    ReadsRefused::forgetHeldRows(BuzaiDB, QStringLiteral("Buzai"));
                EXPECT_TRUE(refused.arm(BuzaiDB, QStringLiteral("Buzai")));
            });
            // Lifted after each run, so the next case and TearDown can read the database.
            refused.lift();
            ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
            EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("デバイスにエラーが発生しました。"))) << boxes[0].toStdString();
            EXPECT_EQ(pages, c.answer == Vb::Retry ? clean : QStringList());
            // Hidden and system files are listed too, so no partial or side file can be left in
            // the Data folder unseen.
            EXPECT_EQ(QDir(MituPath).entryList(QDir::Files | QDir::Hidden | QDir::System),
                      c.answer == Vb::Retry ? QStringList{QStringLiteral("部材マスタ.pdf")} : QStringList());
            EXPECT_EQ(PrnCancel, 0);
            EXPECT_FALSE(IsPrintViewLoaded());
        }
    }
}

TEST_F(PrintBuzaiDialog, EmptyMasterOffersNoPageWithoutAMessage)
{
    // With no materials the count is 0 pages.
    frmPrintBuzai &d = open();
    EXPECT_EQ(d.txtHani(1).text(), QStringLiteral("0"));
    // The image button still starts a run over no pages, and no message is raised.
    click(d.comOk(1));
    EXPECT_EQ(kept.MaxPage[0], 0);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintBuzaiDialog, OpenerShowsTheDialogModallyOverItsOwner)
{
    master(42);
    QWidget owner;
    owner.show();
    bool seen = false;
    // The timer fires inside the modal loop that ShowFrmPrintBuzai enters. There it checks the
    // modal dialog and its owner, then cancels it so the call below can return.
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<frmPrintBuzai *>(QApplication::activeModalWidget());
        seen = shown != nullptr && shown->parentWidget() == &owner;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<frmPrintBuzai *>(top))
                QTest::mouseClick(&d->comNo(), Qt::LeftButton);
    });
    ShowFrmPrintBuzai(&owner, dlgBuzai);
    EXPECT_TRUE(seen);
    // Cancelled: the print window loaded for the printer list is gone with it.
    EXPECT_FALSE(IsPrintViewLoaded());
}
