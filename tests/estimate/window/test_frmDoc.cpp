// The document window's own rules: how narrow it may become.
#include "MituWindowFixture.h"

#include "estimate/calc/KeisanRules.h"
#include "estimate/window/MituColumns.h"
#include "estimate/window/MituDocWidth.h"

#include <QScreen>
#include <QScrollBar>

namespace {

class DocWindow : public MituOpenWindowFixture {
protected:
    // The least width of the document window, from its grid as it stands.
    double leastWidth() const
    {
        DbGrid *grid = doc->tdbgrdMitu;
        std::optional<double> first;
        for (int c = 0; c < grid->columnCount() && !first; ++c)
            if (grid->columnVisible(1, c))
                first = grid->columnWidth(c);
        return MituDocLeastWidth(grid->splitSize(0), first);
    }
    // The scrolling pane shows its first column whole and its vertical scroll bar.
    void expectScrollingPaneReachable() const
    {
        DbGrid *grid = doc->tdbgrdMitu;
        ASSERT_EQ(grid->splitCount(), 2);
        QTableView *pane = grid->splitView(1);
        EXPECT_TRUE(pane->isVisible());
        EXPECT_TRUE(pane->verticalScrollBar()->isVisible());
        EXPECT_GT(pane->verticalScrollBar()->width(), 0);
        const int first = grid->leftColumn(1);
        ASSERT_GE(first, 0);
        const QRect cell = pane->visualRect(pane->model()->index(0, first));
        EXPECT_GE(cell.left(), 0);
        EXPECT_LE(cell.right(), pane->viewport()->width());
        EXPECT_GT(cell.width(), 0);
        // The pane lies inside the window.
        const QRect inWindow(pane->mapTo(doc, QPoint(0, 0)), pane->size());
        EXPECT_TRUE(doc->rect().contains(inWindow)) << inWindow.x() << "+" << inWindow.width() << " in " << doc->width();
    }
};

// Dragged narrower than its frozen pane, the window is widened again: the scrolling pane with
// 数量 … 備考 and its scroll bar stay in reach.
TEST_F(DocWindow, ANarrowedWindowKeepsTheScrollingPaneInReach)
{
    auto *child = qobject_cast<QMdiSubWindow *>(doc->parentWidget());
    ASSERT_NE(child, nullptr);
    child->showNormal();
    child->resize(300, 500);
    QCoreApplication::processEvents();

    const double least = leastWidth();
    EXPECT_GT(least, 300 * DbGrid::TwipsPerPixel);
    EXPECT_GE(child->width() + 1, int(least / DbGrid::TwipsPerPixel));
    expectScrollingPaneReachable();
    grabForReview(window, QStringLiteral("frmDoc-narrowed"));
}

// A maximised window in an estimate window made too narrow widens the estimate window. (名称
// is made wide enough that the least width passes the narrowest the estimate window can be.)
TEST_F(DocWindow, AMaximisedWindowWidensTheEstimateWindow)
{
    if (!onScreenOfSize(QSize(1920, 1080)))
        return;
    auto *child = qobject_cast<QMdiSubWindow *>(doc->parentWidget());
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->isMaximized());
    Kankyo.HabaFit = false;
    Kankyo.ColWidth[MituCol::Name] = 16000;
    MakeMituColom(*doc->tdbgrdMitu, doc->slot());
    ASSERT_GT(leastWidth() / DbGrid::TwipsPerPixel, window->minimumSizeHint().width());
    window->resize(300, 700);
    QCoreApplication::processEvents();

    EXPECT_GE(window->width() + 1, int((leastWidth() + 50) / DbGrid::TwipsPerPixel));
    expectScrollingPaneReachable();
}

// On a screen too narrow for that least width the estimate window grows only to the screen's
// edge: its window buttons and scroll bars stay on the screen.
TEST_F(DocWindow, AMaximisedWindowWidensTheEstimateWindowOnlyToTheScreensEdge)
{
    if (!onScreenOfSize(QSize(1280, 800)))
        return;
    Kankyo.HabaFit = false;
    Kankyo.ColWidth[MituCol::Name] = 16000;
    MakeMituColom(*doc->tdbgrdMitu, doc->slot());
    const QRect screen = window->screen()->availableGeometry();
    ASSERT_GT(leastWidth() / DbGrid::TwipsPerPixel, screen.width());
    window->resize(300, 700);
    QCoreApplication::processEvents();

    EXPECT_LE(window->frameGeometry().width(), screen.width());
    EXPECT_GT(window->width(), 300);
}

} // namespace
