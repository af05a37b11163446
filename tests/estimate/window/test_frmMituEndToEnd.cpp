// The estimate window on the user's road: from the start menu through the cover, typing,
// saving, reopening from the recent list, the print image and the PDF printer back to the
// start menu; what the window refuses while it builds a print image; and pictures of the
// window and its print dialog to look at.
#include "MituWindowFixture.h"

#include "estimate/calc/KeisanRules.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituFile.h"
#include "estimate/window/MituHyousiPage.h"
#include "platform/PrintDoc.h"
#include "printing/window/frmPrintMitu.h"
#include "printing/window/frmPrintView.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {

struct TypedRow {
    const char *name;
    const char *kazu;
    const char *tanka;
    int64_t kingaku;
};

// Three material rows and their sum: 10,500 + 6,000 + 49,380.
const TypedRow typedRows[] = {
    {"ケーブル", "12.5", "840", 10500},
    {"配線", "3", "2000", 6000},
    {"照明器具", "4", "12345", 49380},
};
const char *const addressee = "山田電機";
const char *const honorific = "御中";
const char *const totalText = "65,880";

// The material rows of an estimate file, in the order of the detail sheet.
std::vector<MituFileRow> materialRows(const MituFileData &file)
{
    std::vector<MituFileRow> rows;
    for (const MituFileRow &row : file.rows)
        if (row.Kubun == KubunCode::Buzai && row.Cnt[0] > 0)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end(), [](const MituFileRow &a, const MituFileRow &b) { return a.Cnt[0] < b.Cnt[0]; });
    return rows;
}

QStringList gridNames(DbGrid *grid, int rows)
{
    QStringList names;
    const int name = grid->columnIndex(u"Name");
    for (int r = 0; r < rows; ++r)
        if (const GridBookmark mark = grid->rowBookmark(r))
            names << grid->cellValue(*mark, name).toString().trimmed();
    return names;
}

// The text of a PDF file as pdftotext reads it; empty when the tool is missing or fails.
QString pdfText(const QString &path)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, {path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

using EstimateEndToEnd = MituWindowFixture;

TEST_F(EstimateEndToEnd, FromTheStartMenuThroughSaveReopenPreviewAndPdfBackToTheStartMenu)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_EQ(documents(window).size(), 1);
    frmDoc *doc = documents(window).first();
    const int16_t slot = doc->slot();
    EXPECT_EQ(doc->windowTitle(), QStringLiteral("見積1.qvk"));
    EXPECT_EQ(doc->sstMitu->currentIndex(), 1);

    // The addressee and the honorific on the cover.
    clickTab(doc, 0);
    ASSERT_EQ(MituSlots(slot).SheetNo, -1);
    QLineEdit *atena = doc->hyousi->cboAtena->lineEdit();
    QTest::mouseClick(atena, Qt::LeftButton);
    typeText(atena, QString::fromUtf8(addressee));
    EXPECT_EQ(MituSlots(slot).Atena.trimmed(), QString::fromUtf8(addressee));
    QLineEdit *keisyou = doc->hyousi->cboKeisyou->lineEdit();
    QTest::mouseClick(keisyou, Qt::LeftButton);
    typeText(keisyou, QString::fromUtf8(honorific));
    EXPECT_EQ(MituSlots(slot).Keisyou.trimmed(), QString::fromUtf8(honorific));

    // Three rows typed on the detail sheet.
    clickTab(doc, 1);
    ASSERT_EQ(MituSlots(slot).SheetNo, 0);
    for (int r = 0; r < 3; ++r) {
        typeInto(doc, r, MituCol::Name, QString::fromUtf8(typedRows[r].name));
        typeInto(doc, r, MituCol::Kazu, QString::fromUtf8(typedRows[r].kazu));
        typeInto(doc, r, MituCol::Tanka, QString::fromUtf8(typedRows[r].tanka));
    }

    // Save As proposes the addressee and the estimate's date; the proposal is taken.
    QString proposed;
    answerDialog = [&](const CommonDialogRequest &request) {
        EXPECT_EQ(request.mode, CommonDialogRequest::Mode::Save);
        proposed = request.fileName;
        return CommonDialogReply::choose(MituPath + request.fileName);
    };
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    answerDialog = {};
    const MituSlot &saved = MituSlots(slot);
    ASSERT_GT(saved.Tuki, 0);   // a new estimate is dated today
    const QString date = QStringLiteral("-%1-%2").arg(saved.Tuki, 2, 10, QLatin1Char('0')).arg(saved.Hi, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1 \\d\\d%2\\.qvk$").arg(QString::fromUtf8(addressee), date))
                    .match(proposed)
                    .hasMatch())
        << proposed.toStdString();
    const QString path = MituPath + proposed;
    EXPECT_EQ(saved.FilePath, path);
    EXPECT_EQ(saved.SaveFlg, -1);
    EXPECT_EQ(doc->windowTitle(), proposed);

    // The file holds the three rows as material rows, in version 105.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    MituFileData read;
    ASSERT_EQ(ParseMituFile(file.readAll(), read), MituFileResult::Read);
    EXPECT_EQ(read.head.FileVer, 105);
    EXPECT_EQ(read.head.Atena.trimmed(), QString::fromUtf8(addressee));
    const std::vector<MituFileRow> rows = materialRows(read);
    ASSERT_EQ(rows.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(typedRows[r].name);
        EXPECT_EQ(rows[size_t(r)].Name, QString::fromUtf8(typedRows[r].name));
        EXPECT_EQ(rows[size_t(r)].Kazu, Currency::fromDouble(QString::fromLatin1(typedRows[r].kazu).toDouble()));
        EXPECT_EQ(rows[size_t(r)].Tanka, Currency(QString::fromLatin1(typedRows[r].tanka).toLongLong()));
        EXPECT_EQ(rows[size_t(r)].Kingaku, Currency(typedRows[r].kingaku));
    }

    // 閉じる asks nothing of a saved estimate.
    window->menuItem(QStringLiteral("mnuFileClose"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(documents(window).isEmpty());

    // The recent item names the file and opens it again, recalculated.
    QAction *recent = recentItem(window, 1);
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->isVisible());
    EXPECT_EQ(recent->text(), proposed);
    recent->trigger();
    ASSERT_EQ(documents(window).size(), 1);
    doc = documents(window).first();
    EXPECT_EQ(doc->windowTitle(), proposed);
    EXPECT_EQ(doc->sstMitu->currentIndex(), 1);
    EXPECT_EQ(MituSlots(doc->slot()).SheetNo, 0);
    EXPECT_EQ(gridNames(doc->tdbgrdMitu, 3),
              (QStringList{QString::fromUtf8(typedRows[0].name), QString::fromUtf8(typedRows[1].name),
                           QString::fromUtf8(typedRows[2].name)}));
    const QString total = QString::fromUtf8(totalText);
    EXPECT_EQ(window->statusPanel(QStringLiteral("Mitu"))->text(), QStringLiteral("見 ¥") + total);
    EXPECT_EQ(window->statusPanel(QStringLiteral("Yosan"))->text(), QStringLiteral("実 ¥0"));
    EXPECT_EQ(window->statusPanel(QStringLiteral("Arari"))->text(), QStringLiteral("粗 ¥") + total);

    // The print image: three rows fit one detail page, and the cover is a page of its own.
    int previews = 0;
    PrntHooks::ShowPreview = [&](frmPrintView &view) {
        ++previews;
        EXPECT_EQ(view.Kept.EndPage, (SheetPages{1, 0, 0, 0}));
        EXPECT_EQ(view.vsprnMain().PageCount(), 2);
    };
    window->menuItem(QStringLiteral("mnuFilePrintPreview"))->trigger();
    EXPECT_EQ(previews, 1);
    PrntHooks::ShowPreview = {};
    UnloadPrintView();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // 印刷 opens 見積印刷; the PDF printer is chosen and asks for its file.
    const QString pdf = home + QStringLiteral("見積書.pdf");
    QString dialogTitle;
    onModalDialog(window, [&](QWidget &dialog) {
        dialogTitle = dialog.windowTitle();
        auto *print = qobject_cast<frmPrintMitu *>(&dialog);
        if (!print) {
            dialog.close();
            return;
        }
        const int pdfPrinter = print->cboPrinter().findText(PrintDoc::pdfDeviceName());
        EXPECT_GE(pdfPrinter, 0);
        print->cboPrinter().setCurrentIndex(pdfPrinter);
        answerDialog = [&](const CommonDialogRequest &request) {
            EXPECT_EQ(request.mode, CommonDialogRequest::Mode::Save);
            return CommonDialogReply::choose(pdf);
        };
        QTest::mouseClick(&print->comOk(0), Qt::LeftButton);
    });
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    answerDialog = {};
    EXPECT_EQ(dialogTitle, QStringLiteral("見積印刷"));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);

    // Closing the window asks nothing and brings the start menu back.
    EXPECT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmMitu::Loaded(), nullptr);
    EXPECT_NE(frmMenu::Loaded(), nullptr);

    if (text.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const QString &wanted : {QString::fromUtf8(addressee), QString::fromUtf8(honorific), total, QString::fromUtf8(typedRows[0].name),
                                  QString::fromUtf8(typedRows[1].name), QString::fromUtf8(typedRows[2].name)})
        EXPECT_TRUE(text.contains(wanted)) << wanted.toStdString() << " not in:\n" << text.toStdString();
}

TEST_F(EstimateEndToEnd, WhileThePrintImageIsBuiltOnlyF4IsHeard)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    frmDoc *doc = window->activeDoc();
    ASSERT_NE(doc, nullptr);
    typeInto(doc, 0, MituCol::Name, QString::fromUtf8(typedRows[0].name));
    QToolButton *newButton = toolButtonWidget(window, "New");
    ASSERT_NE(newButton, nullptr);

    struct {
        bool seen = false, busy = false, closed = true;
        int documents = 0;
        bool windowLoaded = false, startMenu = true;
    } during;
    whenPanelShows(window, QStringLiteral("イメージ作成中"), [&] {
        during.seen = true;
        during.busy = IsBusyPointer();
        QTest::mouseClick(newButton, Qt::LeftButton);
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        during.closed = window->close();
        window->menuItem(QStringLiteral("mnufileExit"))->trigger();
        QCoreApplication::processEvents();
        during.documents = int(documents(window).size());
        during.windowLoaded = frmMitu::Loaded() == window;
        during.startMenu = frmMenu::Loaded() != nullptr;
        QTest::keyClick(window, Qt::Key_F4);
    });
    int previews = 0;
    PrntHooks::ShowPreview = [&](frmPrintView &) { ++previews; };
    window->menuItem(QStringLiteral("mnuFilePrintPreview"))->trigger();

    ASSERT_TRUE(during.seen);
    EXPECT_TRUE(during.busy);
    EXPECT_FALSE(during.closed);
    EXPECT_EQ(during.documents, 1);
    EXPECT_TRUE(during.windowLoaded);
    EXPECT_FALSE(during.startMenu);
    EXPECT_EQ(previews, 0);
    EXPECT_FALSE(IsPrintViewLoaded());
    // Afterwards the window is as it was, and takes its commands again.
    EXPECT_EQ(frmMitu::Loaded(), window);
    EXPECT_EQ(documents(window).size(), 1);
    EXPECT_FALSE(IsBusyPointer());
    EXPECT_EQ(PrnCancel, 0);
    EXPECT_TRUE(window->menuItem(QStringLiteral("mnuFileNewMitu"))->isEnabled());
    EXPECT_TRUE(window->menuItem(QStringLiteral("mnufileExit"))->isEnabled());
    EXPECT_TRUE(window->tbMitu->isEnabled());
}

// An estimate file of `count` material rows on the detail sheet, with an addressee.
void writeEstimate(const QString &path, int count)
{
    static const char *const names[] = {"ＶＶＦケーブル 2.0-3C", "硬質ビニル電線管 VE22", "埋込スイッチ ワイド1口",
                                        "ＬＥＤダウンライト φ100", "分電盤 主幹 3P 75A"};
    MituFileData file;
    file.head.FileMark = MituFileMark;
    file.head.SheetFlg = {-1, 0, 0, 0};
    file.head.Atena = QStringLiteral("株式会社 東日本電設工業");
    file.head.Keisyou = QStringLiteral("御中");
    file.head.Nen = 2024;
    file.head.Tuki = 5;
    file.head.Hi = 7;
    for (int i = 1; i <= count; ++i) {
        MituFileRow row;
        row.Cnt[0] = i;
        row.Kubun = KubunCode::Buzai;
        row.Name = QString::fromUtf8(names[(i - 1) % std::size(names)]);
        row.Kikaku = QStringLiteral("規格%1").arg(i);
        row.Kazu = Currency(i);
        row.Tani = QStringLiteral("個");
        row.Tanka = Currency(1000 + 125 * i);
        row.Kingaku = Currency(i * (1000 + 125 * i));
        file.rows.push_back(row);
    }
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(MituFileBytes(file));
}

// Where a row of a grid pane is drawn, in the grid's own coordinates.
int rowY(DbGrid *grid, QTableView *pane, int row)
{
    return pane->viewport()->mapTo(grid, QPoint(0, pane->rowViewportPosition(row))).y();
}

TEST_F(EstimateEndToEnd, PicturesOfFortyRowsTheCoverAndThePrintDialog)
{
    const QString path = MituPath + QStringLiteral("四十行.qvk");
    writeEstimate(path, 40);
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->menuItem(QStringLiteral("mnuFileClose"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    answerDialog = [&](const CommonDialogRequest &) { return CommonDialogReply::choose(path); };
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    answerDialog = {};
    frmDoc *doc = window->activeDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->windowTitle(), QStringLiteral("四十行.qvk"));
    // The size of a common laptop screen, on which the window stands maximised. The toolbar was
    // laid out at load against the offscreen platform's smaller screen; a run with
    // "-platform offscreen:configfile=<file>" describing a 1280×800 screen shows it whole.
    window->resize(1280, 800);
    QCoreApplication::processEvents();

    // The frozen columns and the scrolling ones show the same rows on the same lines.
    DbGrid *grid = doc->tdbgrdMitu;
    ASSERT_GE(grid->splitCount(), 2);
    QTableView *frozen = grid->splitView(0);
    QTableView *scrolling = grid->splitView(grid->splitCount() - 1);
    for (int row : {0, 1, 20, grid->visibleRows() - 1})
        EXPECT_EQ(rowY(grid, frozen, row), rowY(grid, scrolling, row)) << row;
    for (const char *key : {"Yosan", "Mitu", "Arari"})
        EXPECT_TRUE(window->statusPanel(QString::fromLatin1(key))->text().contains(QStringLiteral("¥"))) << key;
    grabForReview(window, QStringLiteral("frmMitu-40rows"));

    clickTab(doc, 0);
    QCoreApplication::processEvents();
    grabForReview(window, QStringLiteral("frmMitu-cover"));
    clickTab(doc, 1);

    QString title;
    onModalDialog(window, [&](QWidget &dialog) {
        title = dialog.windowTitle();
        grabForReview(&dialog, QStringLiteral("frmPrintMitu"));
        if (auto *print = qobject_cast<frmPrintMitu *>(&dialog))
            QTest::mouseClick(&print->comNo(), Qt::LeftButton);
        else
            dialog.close();
    });
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(title, QStringLiteral("見積印刷"));
}

} // namespace
