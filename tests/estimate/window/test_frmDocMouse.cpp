// The estimate grid under the mouse: rows selected by dragging over the record selectors with the
// automatic scrolling near the grid's edges, the 編集 menu of the right button, and the marks of
// the current cell as the focus comes and goes.
#include "MituWindowFixture.h"

#include "estimate/documents/mdlMitu.h"
#include "masters/window/CtrTani.h"
#include "platform/VbColor.h"

#include <QDialog>
#include <QHeaderView>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

class DocMouse : public MituWindowFixture {
protected:
    void SetUp() override
    {
        MituWindowFixture::SetUp();
        window = openFromMenu();
        ASSERT_NE(window, nullptr);
        window->resize(1280, 800);
        const QList<frmDoc *> docs = documents(window);
        ASSERT_EQ(docs.size(), 1);
        doc = docs[0];
        grid = doc->tdbgrdMitu;
        QCoreApplication::processEvents();
        for (int s = grid->splitCount() - 1; s >= 0; --s)
            if (grid->rowSelectors(s))
                selectorSplit = s;
        ASSERT_GE(selectorSplit, 0);
        grid->setTopRow(0);
        grid->splitView(grid->splitCount() - 1)->setFocus();
        QCoreApplication::processEvents();
    }

    QHeaderView *selectorHeader() const { return grid->splitView(selectorSplit)->verticalHeader(); }
    QWidget *selectors() const { return selectorHeader()->viewport(); }
    // Over the record selector of a visible row.
    QPoint overSelector(int visibleRow) const
    {
        return {5, selectorHeader()->sectionViewportPosition(grid->topRow() + visibleRow) + 3};
    }
    QWidget *cells() const { return grid->splitView(grid->splitCount() - 1)->viewport(); }

    // A drag over the record selectors: pressed on the first visible row, moved over the others.
    void drag(std::initializer_list<int> rows, Qt::KeyboardModifiers keys = {})
    {
        const int first = *rows.begin();
        QTest::mousePress(selectors(), Qt::LeftButton, keys, overSelector(first));
        for (int row : rows)
            QTest::mouseMove(selectors(), overSelector(row));
    }
    void release(int row) { QTest::mouseRelease(selectors(), Qt::LeftButton, {}, overSelector(row)); }

    // The places in the sheet of the selected rows, in the order of selection.
    QList<int> selectedPlaces() const
    {
        QList<int> places;
        for (int64_t bookmark : grid->selectedBookmarks())
            places << grid->dataSource()->rowOfBookmark(bookmark);
        return places;
    }
    bool isCarry(int place) const
    {
        const FieldValue kind = grid->cellValue(grid->dataSource()->bookmark(place), grid->columnIndex(u"KeisanKbn"));
        return !kind.isNull() && kind.toInt() == KeisanKbnCode::Carry;
    }
    int firstCarryRow() const
    {
        for (int place = 0; place < grid->rowCount(); ++place)
            if (isCarry(place))
                return place;
        return -1;
    }
    // The document shown in a frame of its own, as high as `rows` visible rows.
    void showRows(int rows)
    {
        auto *child = qobject_cast<QMdiSubWindow *>(doc->parentWidget());
        ASSERT_NE(child, nullptr);
        child->showNormal();
        for (int height = 80; height < 600 && grid->visibleRows() != rows; height += 2) {
            child->resize(900, height);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(grid->visibleRows(), rows);
    }

    frmMitu *window = nullptr;
    frmDoc *doc = nullptr;
    DbGrid *grid = nullptr;
    int selectorSplit = -1;
};

TEST_F(DocMouse, DraggingOutAndBackLeavesTheRowsUpToThePointer)
{
    // Rows 5 to 9 and back to 7 as the sheet counts them from 1: places 4 to 8 and back to 6.
    for (int place = 4; place <= 8; ++place)
        ASSERT_FALSE(isCarry(place));
    drag({4, 5, 6, 7, 8, 7, 6});
    release(6);
    EXPECT_EQ(selectedPlaces(), (QList<int>{4, 5, 6}));
    EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::NoMarquee);
    // The current row stays on the row selected last before the final move.
    EXPECT_EQ(grid->dataSource()->rowOfBookmark(*grid->bookmark()), 7);
    EXPECT_EQ(doc->DragAnchor, grid->dataSource()->bookmark(4));

    // Jumping there at once leaves the same rows.
    grid->clearSelected();
    drag({4, 8, 6});
    release(6);
    EXPECT_EQ(selectedPlaces(), (QList<int>{4, 5, 6}));
    grabForReview(doc, QStringLiteral("frmDoc-drag-selection"));
}

TEST_F(DocMouse, ACarryRowStaysOutOfADragAcrossThePageEnd)
{
    const int carry = firstCarryRow();
    ASSERT_GT(carry, 0);
    grid->setTopRow(carry - 4);
    QCoreApplication::processEvents();
    drag({3, 4, 5});
    release(5);
    EXPECT_EQ(selectedPlaces(), (QList<int>{carry - 1, carry + 1}));

    // A drag that starts on the carry row's selector selects nothing until an ordinary row.
    grid->clearSelected();
    QTest::mousePress(selectors(), Qt::LeftButton, {}, overSelector(4));
    EXPECT_TRUE(grid->selectedBookmarks().isEmpty());
    QTest::mouseMove(selectors(), overSelector(4));
    EXPECT_TRUE(grid->selectedBookmarks().isEmpty());
    QTest::mouseMove(selectors(), overSelector(5));
    QTest::mouseMove(selectors(), overSelector(6));
    release(6);
    EXPECT_EQ(selectedPlaces(), (QList<int>{carry + 1, carry + 2}));
}

TEST_F(DocMouse, TheTimerScrollsByTheTableAndStops)
{
    const int v = grid->visibleRows();
    ASSERT_GE(v, 8);
    // The pressed row is an ordinary one.
    grid->setTopRow(firstCarryRow() + 1);
    QCoreApplication::processEvents();
    ASSERT_FALSE(isCarry(grid->topRow() + 3));
    const struct {
        int row;
        int16_t step;
        int interval;   // 0: the timer stays stopped
    } zones[] = {{v - 3, 1, 100}, {v - 2, int16_t(v - 1), 50}, {0, int16_t(1 - v), 50}, {1, -1, 100}, {4, 0, 0}};
    for (const auto &zone : zones) {
        grid->clearSelected();
        const int top = grid->topRow();
        drag({3, zone.row});
        EXPECT_EQ(doc->ScrollStep, zone.step) << zone.row;
        EXPECT_EQ(doc->timScr->isActive(), zone.interval != 0) << zone.row;
        if (zone.interval != 0) {
            EXPECT_EQ(doc->timScr->interval(), zone.interval) << zone.row;
        }
        release(zone.row);
        grid->setTopRow(top);
        // The next movement without the button stops it.
        QTest::mouseMove(selectors(), overSelector(zone.row));
        EXPECT_FALSE(doc->timScr->isActive()) << zone.row;
        EXPECT_EQ(doc->ScrollStep, 0);
    }

    // Each of these ends the scrolling that the row above the third-last started.
    const auto stopsOn = [&](const char *label, auto act) {
        grid->clearSelected();
        drag({3, v - 3});
        ASSERT_TRUE(doc->timScr->isActive()) << label;
        act();
        EXPECT_FALSE(doc->timScr->isActive()) << label;
        EXPECT_EQ(doc->ScrollStep, 0) << label;
        QTest::mouseRelease(selectors(), Qt::LeftButton);
    };
    stopsOn("Shift", [&] {
        QTest::mouseMove(selectors(), overSelector(v - 3));
        QMouseEvent shifted(QEvent::MouseMove, overSelector(v - 3), selectors()->mapToGlobal(overSelector(v - 3)),
                            Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(selectors(), &shifted);
    });
    stopsOn("the last visible row", [&] { QTest::mouseMove(selectors(), overSelector(v - 1)); });
    stopsOn("leaving the strip", [&] {
        QMouseEvent over(QEvent::MouseMove, QPoint(40, overSelector(v - 3).y()),
                         cells()->mapToGlobal(QPoint(40, overSelector(v - 3).y())), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(cells(), &over);
    });
}

TEST_F(DocMouse, EachTickScrollsTheGridByTheStep)
{
    const int v = grid->visibleRows();
    grid->setTopRow(10);
    QCoreApplication::processEvents();
    drag({3, v - 3});
    ASSERT_EQ(doc->ScrollStep, 1);
    const QList<int> selected = selectedPlaces();
    const int top = grid->topRow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->topRow() >= top + 2; }, 5000));
    // The ticks scroll only; the selection waits for the next movement of the mouse.
    EXPECT_EQ(selectedPlaces(), selected);
    release(v - 3);
}

TEST_F(DocMouse, ThreeVisibleRowsScrollDownFromTheTopRow)
{
    showRows(3);
    grid->setTopRow(30);
    QCoreApplication::processEvents();
    ASSERT_FALSE(isCarry(30));
    ASSERT_FALSE(isCarry(31));
    drag({1, 0});
    EXPECT_EQ(doc->ScrollStep, 1);
    EXPECT_EQ(doc->timScr->interval(), 100);
    const int top = grid->topRow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->topRow() > top; }, 5000));
    release(0);
}

TEST_F(DocMouse, TheRightButtonOpensTheEditMenuOncePerClick)
{
    QSignalSpy shown(window->mnuEdit, &QMenu::aboutToShow);
    QObject::connect(window->mnuEdit, &QMenu::aboutToShow, window->mnuEdit,
                     [menu = window->mnuEdit] { QTimer::singleShot(0, menu, &QMenu::close); });
    drag({2, 3, 4});
    release(4);
    const QList<int> selected = selectedPlaces();
    ASSERT_EQ(selected, (QList<int>{2, 3, 4}));

    QTest::mouseClick(cells(), Qt::RightButton, {}, QPoint(40, overSelector(3).y()));
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(grid->isEnabled());
    // The menu works on the selected rows: they are still there when the window is back in
    // front, and so is the focus.
    window->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(selectedPlaces(), selected);
    QWidget *focused = QApplication::focusWidget();
    EXPECT_TRUE(focused == grid || grid->isAncestorOf(focused));
    QTest::mouseClick(selectors(), Qt::RightButton, {}, overSelector(6));
    EXPECT_EQ(shown.count(), 2);
    QTest::mouseClick(cells(), Qt::LeftButton, {}, QPoint(40, overSelector(6).y()));
    EXPECT_EQ(shown.count(), 2);
    // The left click moved the cursor as a click, and the cursor move has read it.
    EXPECT_EQ(doc->MoveFlg, 0);
}

TEST_F(DocMouse, TheCurrentCellShowsWhereTheFocusIs)
{
    QTest::mouseClick(cells(), Qt::LeftButton, {}, QPoint(40, overSelector(2).y()));
    EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::FloatingEditor);

    // A click on a record selector selects the row: no cell marked.
    QTest::mouseClick(selectors(), Qt::LeftButton, {}, overSelector(3));
    EXPECT_EQ(selectedPlaces(), (QList<int>{3}));
    EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::NoMarquee);

    // The row-properties dialog takes the focus: the rows stay for it.
    {
        QDialog properties(window);
        properties.setObjectName(QString::fromLatin1(frmDoc::PropertiDialogName));
        auto *field = new QLineEdit(&properties);
        properties.show();
        properties.activateWindow();
        field->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(selectedPlaces(), (QList<int>{3}));
        EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::NoMarquee);
    }
    window->activateWindow();
    grid->splitView(grid->splitCount() - 1)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::FloatingEditor);

    // Rows marked in another colour outlast the loss of the focus; ordinary ones do not.
    grid->setSelectedBackColor(0xC0E0FF);
    doc->sstMitu->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::DottedCellBorder);
    EXPECT_EQ(selectedPlaces(), (QList<int>{3}));

    grid->splitView(grid->splitCount() - 1)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->selectedBackColor(), VbColor::Highlight);
    doc->sstMitu->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::DottedCellBorder);
    EXPECT_TRUE(grid->selectedBookmarks().isEmpty());
}

TEST_F(DocMouse, AClickOnACarryRowsSelectorSelectsNothing)
{
    const int carry = firstCarryRow();
    ASSERT_GT(carry, 0);
    grid->setTopRow(carry - 2);
    QCoreApplication::processEvents();
    QTest::mouseClick(selectors(), Qt::LeftButton, {}, overSelector(1));
    QTest::mouseClick(selectors(), Qt::LeftButton, Qt::ControlModifier, overSelector(2));
    EXPECT_EQ(selectedPlaces(), (QList<int>{carry - 1}));
    EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::NoMarquee);
    QTest::mouseClick(selectors(), Qt::LeftButton, {}, overSelector(2));
    EXPECT_TRUE(grid->selectedBookmarks().isEmpty());
    EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::FloatingEditor);
}

TEST_F(DocMouse, ScrollingHidesTheUnitPicker)
{
    doc->CtrTani1->show();
    grid->scrollCells(0, 5);
    EXPECT_FALSE(doc->CtrTani1->isVisible());
}

TEST_F(DocMouse, ChangedSettingsRebuildTheColumnsAtTheNextFocus)
{
    Kankyo.KeisanTiming = 1;
    MituSlots(1).MituDb.Execute(QStringLiteral("UPDATE Mitu SET Kubun = ?, Kazu = ?, Tanka = ? WHERE Cnt0 = 1"),
                                {int(KubunCode::Buzai), Currency(3), Currency(500)});
    MituSlots(1).ColomFlg = -1;
    doc->sstMitu->setFocus();
    QCoreApplication::processEvents();
    grid->splitView(grid->splitCount() - 1)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(MituSlots(1).ColomFlg, 0);
    // Every row's formula ran: the row's amount and the estimate's total.
    EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency(1500));
    EXPECT_EQ(grid->marqueeStyle(), DbGridMarquee::FloatingEditor);

    Kankyo.KeisanTiming = 2;
    MituSlots(1).MituDb.Execute(QStringLiteral("UPDATE Mitu SET Kazu = ? WHERE Cnt0 = 1"), {Currency(4)});
    MituSlots(1).ColomFlg = -1;
    doc->sstMitu->setFocus();
    QCoreApplication::processEvents();
    grid->splitView(grid->splitCount() - 1)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(MituSlots(1).ColomFlg, 0);
    EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency(1500)) << "recalculated by hand only";
}

} // namespace
