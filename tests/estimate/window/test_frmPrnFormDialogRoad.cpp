// The designer's dialogs on the user's road: the cover form's paper changed to A4 portrait in
// 用紙, 会社名 inserted from 文字, a column of the detail form's table reordered and widened in
// 明細入力 after a double-click on the table; both saved under new names and read back.
#include "DesignerRoadTesting.h"

#include "platform/DbGrid.h"
#include "platform/PrintDoc.h"
#include "printform/window/frmMeisai.h"
#include "printform/window/frmMoji.h"
#include "printform/window/frmPaper.h"
#include "printform/mdlPrnFormFile.h"
#include "printing/window/frmPrintView.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// Helpers that drive the designer's modal dialogs and grid cells the way a user would.
class DesignerDialogRoad : public DesignerRoadFixture {
protected:
    // Runs `act` on the dialog of type D as soon as it shows modally, while `open` opens it.
    template <typename D>
    static bool withDialog(const std::function<void()> &open, const std::function<void(D *)> &act)
    {
        // Watched for until it shows: the presses that open it let events through on the way.
        bool seen = false;
        // A 5 ms timer polls for the modal dialog. While the dialog runs modally inside open(),
        // the timer still fires from its event loop.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget()); dialog && !seen) {
                // The flag and the stop make act run once only. Stopping first keeps the events
                // that act lets through from firing the timer again.
                seen = true;
                watch.stop();
                act(dialog);
            }
        });
        watch.start();
        open();
        watch.stop();
        // False when no dialog of type D became the active modal widget before open() returned.
        return seen;
    }
    static void clickButton(QWidget *dialog, const QString &text)
    {
        // The first button whose text matches exactly is clicked. With no match the test fails but
        // continues.
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
    static void typeIntoCell(DbGrid *grid, int row, int column, const QString &text)
    {
        QTableView *view = grid->splitView(0);
        // The cell is clicked at its centre in the first split view to select it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, column)).center());
        for (QChar typed : text)
            QTest::keyClicks(grid->editActive() ? static_cast<QWidget *>(grid->editor()) : view->viewport(), QString(typed));
        QTest::keyClick(grid->editor(), Qt::Key_Return);
    }
    // The estimate column whose print order in table 1 is `order`.
    static int columnOfOrder(const PrnFormData &form, float order)
    {
        // Orders are compared exactly as floats, which holds for the whole numbers used here. -1
        // means no column has that order.
        for (int c = 0; c < PrnColCount; ++c)
            if (form.Meisai[0].ColSortNo[size_t(c)] == order)
                return c;
        return -1;
    }
};

TEST_F(DesignerDialogRoad, PaperTextAndTableThroughTheirDialogs)
{
    const QString coverPath = PrnPath + QStringLiteral("B5見積表紙横税抜.qvp");
    const QString detailPath = PrnPath + QStringLiteral("B5明細横.qvp");
    PrnFormData coverBefore, detailBefore;
    // The originals are loaded first so the parts left untouched can be compared after the copies
    // are read back. A result of 0 is taken as success.
    ASSERT_EQ(LoadPrnForm(coverPath, coverBefore), 0);
    ASSERT_EQ(LoadPrnForm(detailPath, detailBefore), 0);

    // The cover: 用紙 → A4 縦; 文字 → 会社名.
    frmPrnForm *cover = open(coverPath);
    ASSERT_NE(cover, nullptr);
    const bool paperShown = withDialog<frmPaper>([&] { QTest::mouseClick(toolButton(cover, "Paper"), Qt::LeftButton); },
                                                 [&](frmPaper *dialog) {
                                                     dialog->findChild<QComboBox *>(QStringLiteral("cboSize"))->setCurrentText(QStringLiteral("A4"));
                                                     for (QRadioButton *option : dialog->findChildren<QRadioButton *>())
                                                         if (option->text() == QStringLiteral("縦"))
                                                             QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
                                                     clickButton(dialog, QStringLiteral("OK"));
                                                 });
    EXPECT_TRUE(paperShown);
    EXPECT_EQ(cover->form().PaperSize.trimmed(), QStringLiteral("A4"));
    EXPECT_EQ(cover->form().Orientation, 0);
    const bool insertShown = withDialog<frmMoji>([&] { QTest::mouseClick(toolButton(cover, "Insert"), Qt::LeftButton); },
                                                 [&](frmMoji *dialog) {
                                                     QListWidget *list = dialog->lstPInsert;
                                                     for (int i = 0; i < list->count(); ++i)
                                                         if (list->item(i)->text().startsWith(QStringLiteral("会社名 ("))) {
                                                             // The item is scrolled into view first, because a
                                                             // click at the rect of an unscrolled item could miss
                                                             // the viewport.
                                                             list->scrollToItem(list->item(i));
                                                             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                                               list->visualItemRect(list->item(i)).center());
                                                         }
                                                     QTest::mouseClick(dialog->comOk, Qt::LeftButton);
                                                 });
    EXPECT_TRUE(insertShown);
    // After OK, NowMoji is taken to be the inserted object's index.
    const int company = cover->st.NowMoji;
    EXPECT_EQ(cover->form().Moji[size_t(company)].Moji.trimmed(), QStringLiteral("{会社名}"));
    const QString coverCopy = PrnPath + QStringLiteral("表紙A4.qvp");
    // The copy goes under a new name, so the seeded file stays as loaded for the comparisons at
    // the end.
    saveAs(coverCopy);

    // The detail form: 明細入力 from a double-click on table 1; orders 1 and 2 swapped, the
    // first column widened to 30 mm.
    frmPrnForm *detail = open(detailPath);
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(detail, cover);
    const int table = objectNamed(detail->form(), QStringLiteral("{明細1}"));
    ASSERT_GE(table, 0);
    // The columns printed first and second are found before editing, so the swap can be checked by
    // column afterwards.
    const int first = columnOfOrder(detail->form(), 1), second = columnOfOrder(detail->form(), 2);
    ASSERT_TRUE(first >= 0 && second >= 0);
    const auto box = detail->pic[size_t(table)].box;
    const double tpp = detail->twipsPerPixel();
    // The table's box is in twips. 300 twips inside its top left corner are divided by twips per
    // pixel (with 15, that is 20 px) and mapped to window coordinates.
    const QPoint inTable = detail->picForm->mapTo(window, QPoint(int((box.Left + 300) / tpp), int((box.Top + 300) / tpp)));
    const bool tableShown = withDialog<frmMeisai>(
        [&] {
            // Events go to the top-level window, so they reach the canvas through the same hit
            // testing a user's would. The move, click and double-click select the table, then open
            // the dialog.
            QWindow *top = window->windowHandle();
            QTest::mouseMove(top, inTable);
            QTest::mouseClick(top, Qt::LeftButton, {}, inTable);
            QTest::mouseDClick(top, Qt::LeftButton, {}, inTable);
        },
        [&](frmMeisai *dialog) {
            auto *grid = dialog->findChild<DbGrid *>(QStringLiteral("tdbgrdMeisai"));
            ASSERT_NE(grid, nullptr);
            QAbstractItemModel *model = grid->splitView(0)->model();
            // Each row is read once, in order, so a row whose order was just changed is not
            // visited again and the swap is not undone.
            for (int row = 0; row < model->rowCount(); ++row) {
                // The order cell shows the number as stored ("1.0").
                const double order = model->index(row, 2).data().toString().toDouble();
                if (order == 1) {
                    typeIntoCell(grid, row, 2, QStringLiteral("2"));
                    typeIntoCell(grid, row, 3, QStringLiteral("30"));
                } else if (order == 2) {
                    typeIntoCell(grid, row, 2, QStringLiteral("1"));
                }
            }
            clickButton(dialog, QStringLiteral("OK"));
        });
    EXPECT_TRUE(tableShown);
    const QString detailCopy = PrnPath + QStringLiteral("明細入替.qvp");
    saveAs(detailCopy);
    // No message box may appear along the way; the first prompt is printed if one did.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).prompt.toStdString();

    // Both closed and opened again: the files hold what was left.
    for (frmPrnForm *designer : {cover, detail})
        designer->parentWidget()->close();
    // Deferred deletions are flushed so both designers are really gone before the active designer
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->activePrnForm(), nullptr);
    // Opening the copies in the designer shows they load there. Their contents are then checked by
    // reading the files directly.
    ASSERT_NE(open(coverCopy), nullptr);
    ASSERT_NE(open(detailCopy), nullptr);

    PrnFormData coverRead, detailRead;
    ASSERT_EQ(LoadPrnForm(coverCopy, coverRead), 0);
    ASSERT_EQ(LoadPrnForm(detailCopy, detailRead), 0);
    EXPECT_EQ(coverRead.PaperSize.trimmed(), QStringLiteral("A4"));
    EXPECT_EQ(coverRead.Orientation, 0);
    const int companyRead = objectNamed(coverRead, QStringLiteral("{会社名}"));
    int companies = 0;
    for (int i = 0; i < PrnMojiCount; ++i)
        companies += coverRead.Moji[size_t(i)].UseFlg != 0 && coverRead.Moji[size_t(i)].Moji.trimmed() == QStringLiteral("{会社名}");
    // The insert adds one {会社名}, so two are expected when the original cover already held one.
    EXPECT_EQ(companies, objectNamed(coverBefore, QStringLiteral("{会社名}")) >= 0 ? 2 : 1);
    ASSERT_GE(companyRead, 0);
    // The new object sits at the visible top left of the unscrolled canvas.
    bool placed = false;
    for (int i = 0; i < PrnMojiCount; ++i) {
        const PrnMoji &m = coverRead.Moji[size_t(i)];
        // 100, 100 twips is where the new object is expected, at the top left of the unscrolled
        // canvas.
        placed = placed || (m.UseFlg != 0 && m.Moji.trimmed() == QStringLiteral("{会社名}") && m.Left == 100 && m.Top == 100);
    }
    EXPECT_TRUE(placed);

    const PrnMeisai &t = detailRead.Meisai[0];
    EXPECT_EQ(t.ColSortNo[size_t(first)], 2);
    EXPECT_EQ(t.ColSortNo[size_t(second)], 1);
    EXPECT_EQ(t.ColHaba[size_t(first)], 30);
    // Every column other than the two that were edited must keep its order and width.
    for (int c = 0; c < PrnColCount; ++c) {
        if (c == first || c == second)
            continue;
        EXPECT_EQ(t.ColSortNo[size_t(c)], detailBefore.Meisai[0].ColSortNo[size_t(c)]) << c;
        EXPECT_EQ(t.ColHaba[size_t(c)], detailBefore.Meisai[0].ColHaba[size_t(c)]) << c;
    }
    // 印刷ｲﾒｰｼﾞ with the reopened detail form active prints the two columns in their new order.
    PrintView().vsprnMain().Device = PrintDoc::pdfDeviceName();
    std::optional<PrintPageData> page;
    // The hook keeps page 1 of the preview once it is shown. It is cleared right after the menu
    // command.
    PrntHooks::ShowPreview = [&](frmPrintView &view) {
        if (view.vsprnMain().PageCount() >= 1)
            page = view.vsprnMain().page(1);
    };
    window->menuItem(QStringLiteral("mnuFilePrintPreview"))->trigger();
    PrntHooks::ShowPreview = {};
    ASSERT_TRUE(page.has_value());
    // The x of the first page text equal to the column's trimmed caption; -1 when the caption is
    // not on the page.
    const auto captionX = [&](int c) {
        const QString caption = t.ColPrnName[size_t(c)].trimmed();
        for (const PrintItem &item : page->items)
            if (const auto *text = std::get_if<PrintTextItem>(&item); text && text->text.trimmed() == caption)
                return text->x;
        return -1.0;
    };
    ASSERT_GE(captionX(first), 0);
    ASSERT_GE(captionX(second), 0);
    // The former second column must now print to the left of the former first.
    EXPECT_LT(captionX(second), captionX(first));
    // Paper, row count and line positions of the detail form must be as in the original.
    EXPECT_EQ(detailRead.PaperSize, detailBefore.PaperSize);
    EXPECT_EQ(detailRead.MeisaiRows, detailBefore.MeisaiRows);
    for (int i = 0; i < PrnLineCount; ++i)
        EXPECT_EQ(detailRead.Lines[size_t(i)].Left, detailBefore.Lines[size_t(i)].Left) << i;
}

} // namespace
