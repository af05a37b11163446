// The designer's road as a user walks it, through the top-level window so that Qt's own
// hit-testing routes every press: open the seeded cover form from the estimate window, zoom
// to 100, drag a text on the grid, resize a framed object by a handle, draw a line, save under
// a new name, close and open the new file.
#include "DesignerRoadTesting.h"

#include "printform/PrnBoxGeometry.h"
#include "printform/mdlPrnFormFile.h"

#include <QComboBox>
#include <QMdiSubWindow>

#include <cmath>

namespace {

class DesignerRoad : public DesignerRoadFixture {
protected:
    // A point of the canvas given in canvas twips, as a pixel of the top-level window.
    QPoint onWindow(const frmPrnForm *form, double canvasX, double canvasY) const
    {
        const double tpp = form->twipsPerPixel();
        const QPoint onCanvas(int(std::lround(canvasX / tpp)), int(std::lround(canvasY / tpp)));
        return form->picForm->mapTo(window, onCanvas);
    }
    // A left-button drag from `from` through each offset (pixels) and released at the last. The
    // first move only starts the drag: the travel counted is the one after it.
    void drag(const QPoint &from, std::initializer_list<QPoint> steps) const
    {
        QWindow *top = window->windowHandle();
        QTest::mouseMove(top, from);
        QTest::mousePress(top, Qt::LeftButton, {}, from);
        QPoint at = from;
        for (const QPoint &step : steps) {
            at = from + step;
            QTest::mouseMove(top, at);
        }
        QTest::mouseRelease(top, Qt::LeftButton, {}, at);
    }
    void click(const QPoint &at) const
    {
        QWindow *top = window->windowHandle();
        QTest::mouseMove(top, at);
        QTest::mousePress(top, Qt::LeftButton, {}, at);
        QTest::mouseRelease(top, Qt::LeftButton, {}, at);
    }
    static bool multipleOf(float value, double step)
    {
        const double n = value / step;
        return std::abs(n - std::round(n)) < 1e-4;
    }
};

TEST_F(DesignerRoad, EditSaveAsAndOpenAgain)
{
    const QString coverPath = PrnPath + QStringLiteral("B5見積表紙横税抜.qvp");
    PrnFormData original;
    ASSERT_EQ(LoadPrnForm(coverPath, original), 0);
    frmPrnForm *form = open(coverPath);
    ASSERT_NE(form, nullptr);
    PrnFormData &f = PrnFormSlots(form->slot());

    // Zoom 100 from the zoom box's list (one entry up from 75).
    auto *zoom = form->findChild<QComboBox *>(QStringLiteral("cboZoom"));
    ASSERT_NE(zoom, nullptr);
    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_Up);
    ASSERT_EQ(zoom->currentText(), QStringLiteral("100"));
    ASSERT_EQ(f.Zoom, 100);
    const double tpp = form->twipsPerPixel();

    // Grid on; the text dragged by (+20, +13) pixels in three steps lands on the grid.
    QToolButton *grid = toolButton(form, "Grid");
    ASSERT_NE(grid, nullptr);
    QTest::mouseClick(grid, Qt::LeftButton);
    ASSERT_TRUE(form->GridPressed);
    const int text = objectNamed(f, QStringLiteral("下記の通り御見積申し上げます。"));
    ASSERT_GE(text, 0);
    const PrnBox textBox = form->pic[size_t(text)].box;
    drag(onWindow(form, textBox.Left + textBox.Width / 2, textBox.Top + textBox.Height / 2),
         {QPoint(7, 4), QPoint(14, 9), QPoint(20, 13)});
    const PrnMoji dragged = f.Moji[size_t(text)];
    EXPECT_TRUE(multipleOf(dragged.Left, 283.5)) << dragged.Left;
    EXPECT_TRUE(multipleOf(dragged.Top, 283.5)) << dragged.Top;
    EXPECT_NE(std::make_pair(dragged.Left, dragged.Top), std::make_pair(original.Moji[size_t(text)].Left, original.Moji[size_t(text)].Top));

    // Grid off; handle 6 of the framed amount dragged by (+20, +10) pixels after the first move.
    QTest::mouseClick(grid, Qt::LeftButton);
    ASSERT_FALSE(form->GridPressed);
    const int framed = objectNamed(f, QStringLiteral("￥{税抜き金額}－"));
    ASSERT_GE(framed, 0);
    ASSERT_NE(f.Moji[size_t(framed)].Kakomi, 0);
    const PrnBox framedBox = form->pic[size_t(framed)].box;
    click(onWindow(form, framedBox.Left + framedBox.Width / 2, framedBox.Top + framedBox.Height / 2));
    ASSERT_EQ(form->PicSize.count(6), 1u);
    const PrnBox handle = form->PicSize.at(6);
    drag(onWindow(form, handle.Left + handle.Width / 2, handle.Top + handle.Height / 2),
         {QPoint(1, 1), QPoint(8, 4), QPoint(15, 8), QPoint(21, 11)});
    EXPECT_FLOAT_EQ(f.Moji[size_t(framed)].Width, original.Moji[size_t(framed)].Width + float(20 * tpp));
    EXPECT_FLOAT_EQ(f.Moji[size_t(framed)].Height, original.Moji[size_t(framed)].Height + float(10 * tpp));

    // 直線: a new line at the visible corner, dragged by (+30, +40) pixels.
    const int16_t lineNo = GetFreeLineNo(f);
    ASSERT_GE(lineNo, 0);
    QToolButton *line = toolButton(form, "Line");
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(line, Qt::LeftButton);
    const PrnLine drawn = f.Lines[size_t(lineNo)];
    ASSERT_EQ(drawn.UseFlg, -1);
    drag(onWindow(form, drawn.Left + drawn.Width / 2, drawn.Top), {QPoint(1, 1), QPoint(16, 21), QPoint(31, 41)});
    const PrnLine dropped = f.Lines[size_t(lineNo)];
    EXPECT_FLOAT_EQ(dropped.Left, drawn.Left + float(30 * tpp));
    EXPECT_FLOAT_EQ(dropped.Top, drawn.Top + float(40 * tpp));
    EXPECT_EQ(dropped.Width, drawn.Width);
    EXPECT_EQ(f.SaveFlg, 0);
    grabForReview(qobject_cast<QMdiSubWindow *>(form->parentWidget()), QStringLiteral("frmPrnForm-road"));

    // 名前をつけて保存 under a new name, close, open it.
    const QString newPath = PrnPath + QStringLiteral("表紙の道.qvp");
    saveAs(newPath);
    window->menuItem(QStringLiteral("mnuFileClose"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->activePrnForm(), nullptr);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).prompt.toStdString();
    frmPrnForm *again = open(newPath);
    ASSERT_NE(again, nullptr);

    EXPECT_EQ(PrnFormSlots(again->slot()).Zoom, 75);
    PrnFormData read;
    ASSERT_EQ(LoadPrnForm(newPath, read), 0);
    const auto unselected = [](auto record) {
        record.SelFlg = 0;
        return record;
    };
    for (int i = 0; i < PrnMojiCount; ++i) {
        SCOPED_TRACE(i);
        const PrnMoji &m = read.Moji[size_t(i)];
        if (i == text) {
            EXPECT_EQ(m.Left, dragged.Left);
            EXPECT_EQ(m.Top, dragged.Top);
        } else if (i == framed) {
            EXPECT_FLOAT_EQ(m.Width, original.Moji[size_t(i)].Width + 300);
            EXPECT_FLOAT_EQ(m.Height, original.Moji[size_t(i)].Height + 150);
        } else {
            EXPECT_EQ(unselected(m).Moji, original.Moji[size_t(i)].Moji);
            EXPECT_TRUE(unselected(m) == unselected(original.Moji[size_t(i)]));
        }
    }
    for (int i = 0; i < PrnLineCount; ++i) {
        SCOPED_TRACE(i);
        if (i == lineNo) {
            EXPECT_EQ(read.Lines[size_t(i)].Left, dropped.Left);
            EXPECT_EQ(read.Lines[size_t(i)].Top, dropped.Top);
            EXPECT_EQ(read.Lines[size_t(i)].UseFlg, -1);
        } else {
            EXPECT_TRUE(unselected(read.Lines[size_t(i)]) == unselected(original.Lines[size_t(i)]));
        }
    }
    for (int h = 0; h < 2; ++h)
        EXPECT_TRUE(read.Meisai[size_t(h)] == original.Meisai[size_t(h)]) << h;
    EXPECT_EQ(read.PaperSize, original.PaperSize);
    EXPECT_EQ(read.Orientation, original.Orientation);
    EXPECT_EQ(read.MeisaiRows, original.MeisaiRows);
    EXPECT_EQ(read.GridPitch, original.GridPitch);
}

} // namespace
