// The estimate print dialog "見積印刷" worked through its real controls on an estimate made
// with the documents library: the defaults and what is enabled, the page counts of the print
// kinds, the range and copies fields, the numbering, the keys, and the runs it starts (the
// arguments the print driver receives, the preview, and the PDF printer read back with
// pdftotext).
#include "printing/PrintTesting.h"

#include "printing/PrntMain.h"
#include "printing/window/frmPrintMitu.h"
#include "printing/window/frmPrintView.h"

#include "estimate/documents/mdlMituPrnForm.h"
#include "estimate/documents/mdlSyukei.h"
#include "platform/AppFolders.h"
#include "platform/CommonDialog.h"
#include "platform/SpinButton.h"
#include "printform/mdlPrnFormFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace {

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString materialName(int q)
{
    return QStringLiteral("部材%1").arg(q, 2, 10, QLatin1Char('0'));
}

// A word of a PDF with the top-left corner of its box, in points.
struct PdfWord {
    int page;
    double x, y;
    QString text;
};

std::vector<PdfWord> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    int page = 0;
    for (const QRegularExpressionMatch &m : tag.globalMatch(QString::fromUtf8(p.readAllStandardOutput()))) {
        if (m.captured(1).isEmpty())
            ++page;
        else
            words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return words;
}

struct StartedRun {
    PrintRunArgs args;
    int previewFlg = 0;
};

} // namespace

class PrintMituDialog : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        const QString home =
            testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ASSERT_TRUE(AppFolders::seedProgramFolder(home));
        StandPath = home + QStringLiteral("Standard/");
        PrnPath = home + QStringLiteral("PrnForm/");
        MituPath = home + QStringLiteral("Data/");
        setCommonDialogHook([](const CommonDialogRequest &request) {
            ADD_FAILURE() << "unexpected file dialog: " << request.title.toStdString();
            return CommonDialogReply::cancel();
        });
        PrntHooks::RunStarts = [this](const PrintRunArgs &args, int previewFlg) { runs.push_back({args, previewFlg}); };
        PrntHooks::ShowPreview = [this](frmPrintView &view) {
            ++previews;
            previewPages = view.vsprnMain().PageCount();
        };
        // Kind 0: a cover without rows and a detail form of 2 rows a page in one block.
        Kankyo.StdPrnForm[0] = {formFile(QStringLiteral("cover.qvp"), 0, 0), formFile(QStringLiteral("detail1.qvp"), 2, 1)};
        Kankyo.StdPrnForm[1] = {Kankyo.StdPrnForm[0][0], formFile(QStringLiteral("detail2.qvp"), 2, 2)};
    }
    void TearDown() override
    {
        dialog.reset();
        UnloadPrintView();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PrntHooks::RunStarts = {};
        PrntHooks::ShowPreview = {};
        setCommonDialogHook({});
        PrintTest::TearDown();
    }

    // A form of `rows` detail rows in each of `blocks` blocks, written into the print-form
    // folder; returns its settings name ("#name"). Each block is a 名称 column of 60 mm under
    // the heading "名称", the second one 70 mm right of the first.
    static QString formFile(const QString &name, int rows, int blocks)
    {
        PrnFormData form = emptyForm(rows);
        form.PaperSize = QStringLiteral("A4");
        for (int h = 0; h < blocks; ++h) {
            setTable(form, h, {{2, 1, 60}});
            form.Meisai[std::size_t(h)].Left += float(h * 70 * TwipsPerMm);
            form.Meisai[std::size_t(h)].ColPrnName[2] = QStringLiteral("名称");
        }
        QFile file(PrnPath + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(WritePrnForm(form, PrnPath));
        return QLatin1Char('#') + name;
    }
    // Row q (plain sequence number) of the detail sheet: a blank row of the new estimate at
    // that place is filled, or a row is added there.
    static void putRow(int16_t slot, int q, int16_t kubun, const QString &name, qint64 amount)
    {
        const PageLayout layout = SettingsPageLayout();
        const int32_t position = ConvPageCnt(q, true, layout.F, layout.R);
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE Cnt0 = ?"),
                                                            {FieldValue(position)});
        if (rs.RecordCount() == 0) {
            rs.AddNew();
            SetRowCnt(slot, rs, 0, position, layout.F, layout.R, true);
        } else {
            rs.MoveFirst();
            rs.Edit();
        }
        rs.setField(MituFld::Kubun, kubun);
        rs.setField(MituFld::KeisanKbn, int16_t(0));
        rs.setField(MituFld::Name, name);
        if (kubun == KubunCode::Buzai) {
            rs.setField(MituFld::Kazu, Currency::fromDouble(1));
            rs.setField(MituFld::Tani, QStringLiteral("式"));
            rs.setField(MituFld::Tanka, Currency::fromDouble(double(amount)));
            rs.setField(MituFld::Kingaku, Currency::fromDouble(double(amount)));
        }
        rs.Update();
    }
    // The active estimate, made as File > New makes it: a 大科目 heading, then materials, so
    // that the detail sheet has `rows` rows; with `summary` its 大科目集計 (one row) is built.
    int16_t estimate(int rows, bool summary)
    {
        const int16_t slot = NewMitu();
        EXPECT_GT(slot, 0);
        putRow(slot, 1, KubunCode::Dai, QStringLiteral("電気設備工事"), 0);
        for (int q = 2; q <= rows; ++q)
            putRow(slot, q, KubunCode::Buzai, materialName(q), 1000 * q);
        EXPECT_TRUE(OpenMituRs(slot, 0));
        if (summary) {
            EXPECT_TRUE(MakeSyukei(1, 1, 0, slot));
        }
        ActiveMituNo = slot;
        return slot;
    }
    frmPrintMitu &open()
    {
        dialog = std::make_unique<frmPrintMitu>(nullptr);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    // A click near the left edge, where a check box or option button has its mark.
    static void click(QAbstractButton &button)
    {
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
    }
    static void showTab(frmPrintMitu &d, int t)
    {
        QTabBar *bar = d.sstKamoku().tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(t).center());
        ASSERT_EQ(d.sstKamoku().currentIndex(), t);
    }
    // Types into a box and leaves it with Tab.
    static void typeAndLeave(QLineEdit &box, const QString &text)
    {
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, text);
        QTest::keyClick(&box, Qt::Key_Tab);
    }
    // The PDF printer chosen in the list; the file asked for is answered with `pdf`.
    static void choosePdfPrinter(frmPrintMitu &d, const QString &pdf)
    {
        PrintView().vsprnMain().ShowProgress = false;
        const int index = d.cboPrinter().findText(PrintDoc::pdfDeviceName());
        ASSERT_GE(index, 0);
        d.cboPrinter().setCurrentIndex(index);
        ASSERT_EQ(PrintView().vsprnMain().Device, PrintDoc::pdfDeviceName());
        setCommonDialogHook([pdf](const CommonDialogRequest &) {
            return pdf.isEmpty() ? CommonDialogReply::cancel() : CommonDialogReply::choose(pdf);
        });
    }

    std::unique_ptr<frmPrintMitu> dialog;
    std::vector<StartedRun> runs;
    int previews = 0;
    int previewPages = 0;
};

TEST_F(PrintMituDialog, OpensWithTheDefaultsOnTheActiveEstimate)
{
    estimate(10, true);   // detail sheet 5 pages of 2 rows; 大科目集計 1 page
    frmPrintMitu &d = open();
    grabForReview(&d, QStringLiteral("frmPrintMitu"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("見積印刷"));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(d.optPrnForm(k).text(), Kankyo.PrnName[std::size_t(k)]);
    EXPECT_TRUE(d.optPrnForm(0).isChecked());
    EXPECT_TRUE(d.optPrnForm(2).isEnabled());
    EXPECT_FALSE(d.optPrnForm(3).isEnabled());   // その他 has no forms named
    struct Part {
        bool checked, enabled;
    } const parts[] = {{true, true}, {false, true}, {true, false}, {false, false}, {true, true}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(d.chkprn(k).isChecked(), parts[k].checked) << k;
        EXPECT_EQ(d.chkprn(k).isEnabled(), parts[k].enabled) << k;
    }
    EXPECT_TRUE(d.chkPage().isChecked());
    EXPECT_EQ(d.sstKamoku().currentIndex(), 0);
    EXPECT_EQ(d.txtBusu().text(), QStringLiteral("1"));
    EXPECT_EQ(d.txtBusu().maxLength(), 2);
    EXPECT_EQ(d.vscrBusu().highest(), 99);
    // Per tab: the counted range (0-0 for a sheet never built) and what is in use. Only the
    // detail sheet is both built and checked.
    struct Tab {
        const char *from, *to, *last;
        bool options;
    } const tabs[] = {{"1", "1", "1", false}, {"0", "0", "0", false}, {"0", "0", "0", false}, {"1", "5", "5", true}};
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(d.optPrnPtn(2 * t).isChecked());
        EXPECT_EQ(d.optPrnPtn(2 * t).isEnabled(), tabs[t].options);
        EXPECT_EQ(d.txtHani(2 * t).text(), QString::fromUtf8(tabs[t].from));
        EXPECT_EQ(d.txtHani(2 * t + 1).text(), QString::fromUtf8(tabs[t].to));
        EXPECT_EQ(d.txtPageEnd(t).text(), QString::fromUtf8(tabs[t].last));
        EXPECT_EQ(d.txtPageOut(t).text(), QStringLiteral("1"));
        EXPECT_FALSE(d.txtHani(2 * t).isEnabled());
        EXPECT_FALSE(d.txtPageOut(t).isEnabled());
        EXPECT_FALSE(d.txtPageEnd(t).isEnabled());
        EXPECT_EQ(d.txtHani(2 * t).maxLength(), 3);
        EXPECT_EQ(d.txtPageOut(t).maxLength(), 4);
    }
    EXPECT_GE(d.cboPrinter().findText(PrintDoc::pdfDeviceName()), 0);
    EXPECT_EQ(d.cboPrinter().currentText(), PrintView().vsprnMain().Device);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintMituDialog, PrintKindCountsWithItsForms)
{
    // Kind 1 prints two row pages side by side; kind 2 has a damaged detail form.
    QFile good(PrnPath + QStringLiteral("detail1.qvp"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QFile bad(PrnPath + QStringLiteral("bad.qvp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(good.readAll().chopped(20));
    bad.close();
    Kankyo.StdPrnForm[2] = {Kankyo.StdPrnForm[0][0], QStringLiteral("#bad.qvp")};
    struct Case {
        int rows;
        int kind1Pages;   // the count after choosing kind 1 (two blocks)
        int kind0Pages;
    } const cases[] = {{10, 3, 5}, {8, 2, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        ActiveMituNo = estimate(c.rows, false);
        frmPrintMitu &d = open();
        EXPECT_EQ(d.txtHani(7).text(), QString::number(c.kind0Pages));
        click(d.optPrnForm(1));
        EXPECT_EQ(d.txtHani(6).text(), QStringLiteral("1"));
        EXPECT_EQ(d.txtHani(7).text(), QString::number(c.kind1Pages));
        EXPECT_EQ(d.vscrHani(6).highest(), c.kind1Pages);
        // A form that cannot be read counts nothing: the range stays.
        click(d.optPrnForm(2));
        EXPECT_TRUE(d.optPrnForm(2).isChecked());
        EXPECT_EQ(d.txtHani(7).text(), QString::number(c.kind1Pages));
        EXPECT_EQ(d.vscrHani(7).highest(), c.kind1Pages);
        click(d.comNo());
        FreeMituSlot(ActiveMituNo, true);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintMituDialog, NeverBuiltSummariesAreNotPrinted)
{
    estimate(10, false);
    frmPrintMitu &d = open();
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(d.chkprn(k).isEnabled()) << k;
    EXPECT_TRUE(d.chkprn(2).isChecked());
    showTab(d, 1);
    EXPECT_FALSE(d.optPrnPtn(2).isEnabled());
    EXPECT_FALSE(d.optPrnPtn(3).isEnabled());
    click(d.comOk(1));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args.StartPage, (SheetPages{1, 0, 0, 0}));
    EXPECT_EQ(runs[0].args.EndPage, (SheetPages{5, 0, 0, 0}));
    EXPECT_EQ(runs[0].args.MaxPage, (SheetPages{5, 0, 0, 0}));
    EXPECT_EQ(runs[0].args.OutPage, (SheetPages{-1, 0, 0, 0}));
}

TEST_F(PrintMituDialog, LeavingABoxTakesItsNumberWithinTheRange)
{
    estimate(24, false);   // 12 pages
    frmPrintMitu &d = open();
    showTab(d, 3);
    click(d.optPrnPtn(7));
    ASSERT_TRUE(d.txtHani(6).isEnabled());
    struct Case {
        int box;   // 6, 7 the range boxes of the detail tab, -1 the copies
        const char *typed;
        int value;
    } const cases[] = {
        {6, "0", 1}, {7, "500", 12}, {6, "2.5", 2}, {6, "3.5", 4}, {7, "x", 1}, {-1, "0", 1}, {-1, "42", 42},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit &box = c.box < 0 ? d.txtBusu() : d.txtHani(c.box);
        SpinButton &spin = c.box < 0 ? d.vscrBusu() : d.vscrHani(c.box);
        typeAndLeave(box, QString::fromUtf8(c.typed));
        EXPECT_NE(QApplication::focusWidget(), &box);
        EXPECT_EQ(box.text(), QString::number(c.value));
        EXPECT_EQ(spin.value(), c.value);
    }
    // The spins write their boxes.
    click(d.vscrHani(7).upButton());
    EXPECT_EQ(d.txtHani(7).text(), QStringLiteral("2"));
    click(d.vscrBusu().downButton());
    EXPECT_EQ(d.txtBusu().text(), QStringLiteral("41"));
}

TEST_F(PrintMituDialog, RunsGetTheChosenPartsRangesAndNumbers)
{
    estimate(24, true);   // detail 12 pages, 大科目集計 1 page
    const QString cover = Kankyo.StdPrnForm[0][0];
    const QString detail = Kankyo.StdPrnForm[0][1];
    struct Case {
        const char *name;
        int button;                  // 0 OK, 1 イメージ
        bool range;                  // ページ指定 5-7 on the detail tab
        bool autoNumbers;
        bool summary;                // 大科目集計 checked too
        const char *pageEnd;         // what the detail tab shows as the last number
        SheetPages start, end, out;
        int busu;
    } const cases[] = {
        {"全て印刷する", 0, false, true, false, "12", {1, 0, 0, 0}, {12, 0, 0, 0}, {-1, 0, 0, 0}, 1},
        {"ページ指定 numbered from 10", 0, true, false, false, "12", {5, 0, 0, 0}, {7, 0, 0, 0}, {10, 0, 0, 0}, 1},
        {"ページ指定 numbered on", 0, true, true, false, "3", {5, 0, 0, 0}, {7, 0, 0, 0}, {-1, 0, 0, 0}, 1},
        {"イメージ with 大科目集計, 2 copies", 1, false, true, true, "12", {1, 1, 0, 0}, {12, 1, 0, 0},
         {-1, -1, 0, 0}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runs.clear();
        previews = 0;
        frmPrintMitu &d = open();
        showTab(d, 3);
        if (c.range) {
            click(d.optPrnPtn(7));
            typeAndLeave(d.txtHani(6), QStringLiteral("5"));
            typeAndLeave(d.txtHani(7), QStringLiteral("7"));
        }
        if (!c.autoNumbers) {
            click(d.chkPage());
            EXPECT_TRUE(d.txtPageOut(3).isEnabled());
            typeAndLeave(d.txtPageOut(3), QStringLiteral("10"));
        }
        if (c.summary)
            click(d.chkprn(1));
        if (c.busu > 1)
            click(d.vscrBusu().upButton());
        EXPECT_EQ(d.txtPageEnd(3).text(), QString::fromUtf8(c.pageEnd));
        if (c.button == 0)
            choosePdfPrinter(d, QString());   // the file is not given: the run stops unprinted
        click(d.comOk(c.button));
        EXPECT_FALSE(d.isVisible());
        ASSERT_EQ(runs.size(), 1u);
        const StartedRun &run = runs[0];
        EXPECT_EQ(run.previewFlg, c.button == 1 ? -1 : 0);
        EXPECT_EQ(run.args.StartPage, c.start);
        EXPECT_EQ(run.args.EndPage, c.end);
        EXPECT_EQ(run.args.MaxPage, (SheetPages{12, 1, 0, 0}));
        EXPECT_EQ(run.args.OutPage, c.out);
        EXPECT_EQ(run.args.Page1File, cover);
        EXPECT_EQ(run.args.Page2File, detail);
        EXPECT_EQ(run.args.Busu, c.busu);
        EXPECT_EQ(run.args.HyousiFlg, -1);
        EXPECT_EQ(run.args.MakePrnFlg, 0);
        EXPECT_EQ(FormParam, QStringLiteral("見積"));
        EXPECT_EQ(previews, c.button);
        if (c.button == 1) {
            EXPECT_EQ(previewPages, 1 + 1 + 12);
        }
        UnloadPrintView();
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintMituDialog, PageRangeInUseIsShownAsItIsTyped)
{
    estimate(24, false);
    frmPrintMitu &d = open();
    showTab(d, 3);
    click(d.optPrnPtn(7));
    click(d.chkPage());
    typeAndLeave(d.txtHani(6), QStringLiteral("5"));
    typeAndLeave(d.txtHani(7), QStringLiteral("7"));
    // The last number follows every key typed, before the box is left.
    d.txtPageOut(3).setFocus();
    d.txtPageOut(3).selectAll();
    QTest::keyClicks(&d.txtPageOut(3), QStringLiteral("10"));
    EXPECT_EQ(d.txtPageEnd(3).text(), QStringLiteral("12"));
    EXPECT_TRUE(d.txtPageOut(3).isEnabled());
    EXPECT_FALSE(d.txtPageEnd(3).isEnabled());
    grabForReview(&d, QStringLiteral("frmPrintMitu-range"));
    // Back to 全て印刷する: the range and the first number are out of use again.
    click(d.optPrnPtn(6));
    EXPECT_FALSE(d.txtHani(6).isEnabled());
    EXPECT_FALSE(d.txtPageOut(3).isEnabled());
}

TEST_F(PrintMituDialog, CoverFormWithRowsIsNoSeparateCoverPage)
{
    Kankyo.StdPrnForm[0][0] = formFile(QStringLiteral("cover-rows.qvp"), 3, 1);
    estimate(10, false);
    frmPrintMitu &d = open();
    EXPECT_TRUE(d.chkprn(0).isChecked());
    EXPECT_FALSE(d.chkprn(0).isEnabled());
    // 3 rows on page 1, then 2 a page: 10 rows on 5 pages.
    EXPECT_EQ(d.txtHani(7).text(), QStringLiteral("5"));
    click(d.comOk(1));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args.HyousiFlg, 0);
    EXPECT_EQ(previewPages, 5);
}

TEST_F(PrintMituDialog, EnterMovesToTheNextControlAndEscCloses)
{
    estimate(10, false);
    frmPrintMitu &d = open();
    d.txtBusu().setFocus();
    QTest::keyClick(&d.txtBusu(), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), &d.txtBusu());
    // Enter on a button moves on too: nothing is printed.
    d.comOk(1).setFocus();
    QTest::keyClick(&d.comOk(1), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), &d.comOk(1));
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(runs.empty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(runs.empty());
    EXPECT_FALSE(IsPrintViewLoaded());
}

TEST_F(PrintMituDialog, TabKeyReachesTheSelectedOptionOfTheShownTabOnly)
{
    estimate(10, true);
    frmPrintMitu &d = open();
    showTab(d, 3);
    EXPECT_TRUE(d.optPrnPtn(6).focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(d.optPrnPtn(7).focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(d.optPrnPtn(0).focusPolicy() & Qt::TabFocus);
    click(d.optPrnPtn(7));
    EXPECT_FALSE(d.optPrnPtn(6).focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(d.optPrnPtn(7).focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(d.txtHani(6).focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(d.txtHani(0).focusPolicy() & Qt::TabFocus);
}

TEST_F(PrintMituDialog, TabReachesTheRangeSpinsAndTheirArrowKeysTurnThem)
{
    estimate(24, false);   // 12 pages
    frmPrintMitu &d = open();
    showTab(d, 3);
    click(d.chkPage());      // the first number is typed: its box is in use too
    click(d.optPrnPtn(7));   // ページ指定
    ASSERT_EQ(QApplication::focusWidget(), &d.optPrnPtn(7));
    // Each range box is followed by its spin, then the first number, then the printer.
    const struct {
        QWidget *widget;
        const char *name;
    } order[] = {{&d.txtHani(6), "txtHani(6)"},   {&d.vscrHani(6), "vscrHani(6)"},
                 {&d.txtHani(7), "txtHani(7)"},   {&d.vscrHani(7), "vscrHani(7)"},
                 {&d.txtPageOut(3), "txtPageOut(3)"}, {&d.cboPrinter(), "cboPrinter"}};
    for (const auto &next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next.widget) << next.name;
    }
    // Back to the last-page spin: Down and Up turn it, and its box and the last number follow.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), &d.vscrHani(7));
    const QColor highlight = d.vscrHani(7).palette().color(QPalette::Active, QPalette::Highlight);
    const auto edge = [](SpinButton &spin) { return spin.grab().toImage().pixelColor(0, spin.height() / 2); };
    EXPECT_EQ(edge(d.vscrHani(7)), highlight) << "the focused spin shows it";
    EXPECT_NE(edge(d.vscrHani(6)), highlight);
    const struct {
        Qt::Key key;
        int value;
    } turns[] = {{Qt::Key_Down, 11}, {Qt::Key_Down, 10}, {Qt::Key_Up, 11}, {Qt::Key_Up, 12}, {Qt::Key_Up, 12}};
    for (const auto &turn : turns) {
        QTest::keyClick(QApplication::focusWidget(), turn.key);
        EXPECT_EQ(QApplication::focusWidget(), &d.vscrHani(7));
        EXPECT_EQ(d.vscrHani(7).value(), turn.value);
        EXPECT_EQ(d.txtHani(7).text(), QString::number(turn.value));
        EXPECT_EQ(d.txtPageEnd(3).text(), QString::number(turn.value));   // numbered from 1
    }
    grabForReview(&d, QStringLiteral("frmPrintMitu-spin-focus"));
    // The other tabs' spins take no part while their tab is hidden.
    EXPECT_FALSE(d.vscrHani(0).focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(d.vscrHani(6).focusPolicy() & Qt::TabFocus);
    // The first page counts down to 1 and no further.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), &d.vscrHani(6));
    QTest::keyClick(&d.vscrHani(6), Qt::Key_Up);
    EXPECT_EQ(d.txtHani(6).text(), QStringLiteral("2"));
    QTest::keyClick(&d.vscrHani(6), Qt::Key_Down);
    QTest::keyClick(&d.vscrHani(6), Qt::Key_Down);
    EXPECT_EQ(d.txtHani(6).text(), QStringLiteral("1"));
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintMituDialog, OkOnThePdfPrinterPrintsTheEstimate)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    Kankyo.StdPrnForm[0] = {QStringLiteral("#B5見積表紙横税抜.qvp"), QStringLiteral("#B5明細横.qvp")};
    InstallPrnFormHooks();
    const int16_t slot = estimate(20, false);
    MituSlot &m = MituSlots(slot);
    m.Atena = FixedText(QStringLiteral("山田建設株式会社"), MituWidth::Atena);
    m.Keisyou = FixedText(QStringLiteral("御中"), MituWidth::Keisyou);
    m.SumGoukei[0] = Currency::fromDouble(209000);   // 2,000 + 3,000 + … + 20,000
    frmPrintMitu &d = open();
    ASSERT_EQ(d.txtHani(7).text(), QStringLiteral("2"));   // 20 rows at 17 a page
    const QString pdf = MituPath + QStringLiteral("見積1.pdf");
    choosePdfPrinter(d, pdf);
    click(d.comOk(0));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("山田建設株式会社"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("209,000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("電気設備工事")));
    for (int q = 2; q <= 20; ++q)
        EXPECT_TRUE(text.contains(materialName(q))) << q;
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(IsPrintViewLoaded());
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintMituDialog, EveryRowIsPrintedOnceOnItsLineWhateverTheEstimatesPaging)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Where the forms put the rows: each row page (a block of a printed page) with its rows.
    struct RowPage {
        int pdfPage, block, first, last;
    };
    struct Forms {
        const char *name;
        int coverRows, coverBlocks;   // a cover without rows is a page of its own
        std::vector<RowPage> rowPages;
    };
    const Forms separateCover{"cover without rows", 0, 1, {{2, 0, 1, 17}, {3, 0, 18, 34}, {4, 0, 35, 40}}};
    const Forms oneBlock{"cover of one block of 10", 10, 1, {{1, 0, 1, 10}, {2, 0, 11, 27}, {3, 0, 28, 40}}};
    const Forms twoBlocks{"cover of two blocks of 10", 10, 2,
                          {{1, 0, 1, 10}, {1, 1, 11, 20}, {2, 0, 21, 37}, {3, 0, 38, 40}}};
    struct Case {
        const Forms &forms;
        PageLayout estimate;   // the paging the estimate was made with
    } const cases[] = {
        {separateCover, {0, 17}}, {separateCover, {0, 20}}, {oneBlock, {10, 17}},
        {oneBlock, {12, 20}},     {twoBlocks, {10, 17}},    {twoBlocks, {0, 20}},
    };
    // The detail form is saved at 17 rows.
    const double pitch = 8 / 25.4 * 72;   // rows and heading are 8 mm high, in points
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.forms.name << ", estimate paged " << c.estimate.F << "/" << c.estimate.R);
        Kankyo.MeisaiRows = {int16_t(c.estimate.F), int16_t(c.estimate.R)};
        const int16_t slot = NewMitu();
        for (int q = 1; q <= 40; ++q)
            putRow(slot, q, KubunCode::Buzai, materialName(q), 1000 * q);
        ASSERT_TRUE(OpenMituRs(slot, 0));
        ActiveMituNo = slot;
        Kankyo.StdPrnForm[0] = {formFile(QStringLiteral("cover.qvp"), c.forms.coverRows, c.forms.coverBlocks),
                                formFile(QStringLiteral("detail.qvp"), 17, 1)};
        Kankyo.MeisaiRows = {int16_t(c.forms.coverRows), 17};   // as saving the forms sets them
        frmPrintMitu &d = open();
        const int sheetPages = c.forms.rowPages.back().pdfPage - c.forms.rowPages.front().pdfPage + 1;
        EXPECT_EQ(d.txtHani(7).text(), QString::number(sheetPages));
        const QString pdf = MituPath + QStringLiteral("paging.pdf");
        QFile::remove(pdf);
        choosePdfPrinter(d, pdf);
        click(d.comOk(0));
        const std::vector<PdfWord> words = pdfWords(pdf);
        ASSERT_FALSE(words.empty());
        for (const RowPage &p : c.forms.rowPages) {
            // The block's heading gives its column and the top of its lines.
            std::vector<const PdfWord *> headings;
            for (const PdfWord &w : words)
                if (w.page == p.pdfPage && w.text == QStringLiteral("名称"))
                    headings.push_back(&w);
            ASSERT_GT(int(headings.size()), p.block);
            std::sort(headings.begin(), headings.end(), [](auto *a, auto *b) { return a->x < b->x; });
            const PdfWord &heading = *headings[std::size_t(p.block)];
            for (int q = p.first; q <= p.last; ++q) {
                SCOPED_TRACE(materialName(q).toStdString());
                std::vector<const PdfWord *> found;
                for (const PdfWord &w : words)
                    if (w.text == materialName(q))
                        found.push_back(&w);
                EXPECT_EQ(found.size(), 1u);
                if (found.empty())
                    continue;
                EXPECT_EQ(found[0]->page, p.pdfPage);
                EXPECT_NEAR(found[0]->x, heading.x, 100);   // its block, not the one 70 mm (198 pt) away
                EXPECT_NEAR((found[0]->y - heading.y) / pitch, q - p.first + 1, 0.2);
            }
        }
        FreeMituSlot(slot, true);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintMituDialog, PdfPrinterProposesTheEstimatesNameWithoutItsExtension)
{
    struct Case {
        const char *caption;   // the document window's name
        const char *proposed;
    } const cases[] = {
        {"見積1.qvk", "見積1.pdf"},
        {"山田建設 24.05.10.qvk", "山田建設 24.05.10.pdf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        const int16_t slot = estimate(4, false);
        frmDocs(slot).Caption = QString::fromUtf8(c.caption);
        frmPrintMitu &d = open();
        choosePdfPrinter(d, QString());
        std::optional<CommonDialogRequest> asked;
        setCommonDialogHook([&](const CommonDialogRequest &request) {
            asked = request;
            return CommonDialogReply::cancel();
        });
        click(d.comOk(0));
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->mode, CommonDialogRequest::Mode::Save);
        EXPECT_EQ(asked->fileName.toStdString(), c.proposed);
        EXPECT_EQ(asked->initDir, MituPath);
        UnloadPrintView();
        FreeMituSlot(slot, true);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintMituDialog, OpenerShowsTheDialogModallyAndTheRunClosesIt)
{
    estimate(10, false);
    QWidget owner;
    owner.show();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<frmPrintMitu *>(QApplication::activeModalWidget());
        seen = shown != nullptr && shown->parentWidget() == &owner;
        if (shown)
            QTest::mouseClick(&shown->comOk(1), Qt::LeftButton);
    });
    ShowFrmPrintMitu(&owner);
    EXPECT_TRUE(seen);
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(previews, 1);
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmPrintMitu *>(top), nullptr);
}
