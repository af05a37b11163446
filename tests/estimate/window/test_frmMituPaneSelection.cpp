// The material pane's marked row: the row a transfer or a focus change marks stays in its light
// orange and its text stays readable.
#include "MituPaneFixture.h"

#include "ColourTesting.h"

#include <QTableView>

namespace {

using MituPaneSelection = MituPaneFixture;

TEST_F(MituPaneSelection, TheMarkedRowKeepsItsOrangeAndItsTextReadsAfterTheFocusLeaves)
{
    showMaterials(haikan);
    DbGrid *pane = window->tdbgrdBuzai;
    const int name = pane->columnIndex(u"Name");
    ASSERT_GE(name, 0);
    const int split = pane->columnVisible(0, name) ? 0 : 1;
    QTableView *view = pane->splitView(split);
    auto cellOf = [&](int row) { return view->visualRect(view->model()->index(row, name)); };

    // The user clicks 継手 in the pane, then goes back to the estimate.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellOf(1).center());
    ASSERT_EQ(pane->columnValue(name), FieldValue(QStringLiteral("継手")));
    doc->tdbgrdMitu->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(pane->isAncestorOf(QApplication::focusWidget()));
    ASSERT_EQ(pane->selectedCount(), 1);

    const QImage image = view->viewport()->grab().toImage();
    const double ratio = image.devicePixelRatio();
    const QRect cell = cellOf(1);
    const QRect inImage(cell.topLeft() * ratio, cell.size() * ratio);
    const QColor background = image.pixelColor(QPoint(cell.right() - 4, cell.top() + 3) * ratio);
    EXPECT_EQ(background, QColor(255, 224, 192));
    EXPECT_GE(textContrast(image, inImage.adjusted(2, 2, -2, -2), background), 4.5);
    grabForReview(window, QStringLiteral("frmMitu-pane-marked-row"));
}

} // namespace
