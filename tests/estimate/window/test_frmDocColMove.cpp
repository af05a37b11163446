// Moving the estimate grid's columns by their headings: any place but the first, for the
// window's life only.
#include "MituWindowFixture.h"

#include "core/mdlKankyo.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/MituColumnSetup.h"
#include "estimate/calc/MituColumns.h"

#include <QFile>
#include <QHeaderView>

namespace {

class DocColMove : public MituWindowFixture {
protected:
    void SetUp() override
    {
        MituWindowFixture::SetUp();
        window = openFromMenu();
        ASSERT_NE(window, nullptr);
        window->resize(1280, 800);
        doc = documents(window).value(0);
        ASSERT_NE(doc, nullptr);
        grid = doc->tdbgrdMitu;
        ASSERT_EQ(grid->splitCount(), 2);
        QApplication::processEvents();
    }

    // The user drags a column's heading onto the near half of another column's heading in the
    // pane that shows both.
    void dragHeading(int split, int column, int ontoColumn)
    {
        QHeaderView *header = grid->splitView(split)->horizontalHeader();
        auto at = [&](int c, int quarters) {
            return QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) * quarters / 4, header->height() / 2);
        };
        const bool right = header->visualIndex(ontoColumn) > header->visualIndex(column);
        const QPoint from = at(column, 2), to = at(ontoColumn, right ? 3 : 1);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(header->viewport(), from + QPoint(right ? 8 : -8, 0));
        QTest::mouseMove(header->viewport(), to);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
        QApplication::processEvents();
    }
    // The grid columns in the order a pane shows them.
    QList<int> shownColumns(int split) const
    {
        QList<int> shown;
        QHeaderView *header = grid->splitView(split)->horizontalHeader();
        for (int v = 0; v < header->count(); ++v)
            if (!header->isSectionHidden(header->logicalIndex(v)))
                shown << header->logicalIndex(v);
        return shown;
    }
    static QByteArray settingsBytes()
    {
        QFile file(StandPath + KankyoFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    frmMitu *window = nullptr;
    frmDoc *doc = nullptr;
    DbGrid *grid = nullptr;
};

TEST_F(DocColMove, AColumnMovesToAnyPlaceButTheFirstAndTheSettingsKeepTheirOrder)
{
    const QByteArray settingsBefore = settingsBytes();
    const auto orderBefore = Kankyo.ColOrder;
    const int kazu = ColNoToGridCol(MituCol::Kazu), tani = ColNoToGridCol(MituCol::Tani);
    const int bikou = ColNoToGridCol(MituCol::Bikou), name = ColNoToGridCol(MituCol::Name);
    const int number = ColNoToGridCol(MituCol::Number);
    ASSERT_TRUE(shownColumns(1).contains(kazu));
    ASSERT_TRUE(shownColumns(1).contains(bikou));
    ASSERT_EQ(shownColumns(0).value(0), MituPageColumn);
    const int kazuPlace = grid->columnPosition(kazu);

    // 備考 dragged onto 数量 takes its place; the rest of the scrolling pane moves up one.
    dragHeading(1, bikou, kazu);
    EXPECT_EQ(grid->columnPosition(bikou), kazuPlace);
    EXPECT_EQ(grid->columnPosition(kazu), kazuPlace + 1);
    const QList<int> shown = shownColumns(1);
    EXPECT_EQ(shown.mid(shown.indexOf(bikou), 3), (QList<int>{bikou, kazu, tani}));

    // Nothing takes the first place: 名称 dropped onto the page column stays where it was.
    const QList<int> frozen = shownColumns(0);
    dragHeading(0, name, MituPageColumn);
    EXPECT_EQ(shownColumns(0), frozen);
    EXPECT_EQ(grid->columnAtPosition(0), MituPageColumn);
    // Any other place is allowed: № goes after 名称.
    dragHeading(0, number, name);
    EXPECT_LT(grid->columnPosition(name), grid->columnPosition(number));
    EXPECT_EQ(grid->columnAtPosition(0), MituPageColumn);

    // The moved column still writes its own field.
    QTableView *view = grid->splitView(1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, bikou)).center());
    ASSERT_EQ(grid->col(), bikou);
    for (char key : {'a', 'b', 'c'})
        QTest::keyClick(QApplication::focusWidget(), key);   // the first key opens the editor
    ASSERT_TRUE(grid->editActive());
    const QRect cell = view->visualRect(view->model()->index(0, bikou)).adjusted(1, 1, -1, -1);
    EXPECT_EQ(grid->editor()->geometry(), cell);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Recordset rs = MituSlots(doc->slot()).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE Cnt0 = 1"));
    EXPECT_EQ(rs.field(grid->column(bikou).dataField()).toString().trimmed(), QStringLiteral("abc"));
    EXPECT_TRUE(rs.field(grid->column(kazu).dataField()).isNull() || rs.field(grid->column(kazu).dataField()).toDouble() == 0);
    grabForReview(window, QStringLiteral("frmDoc-column-moved"));

    // Back from the cover, the sheet shows its first column as moved at the left (in a window
    // too narrow for every column).
    window->resize(800, 800);
    const int kikaku = ColNoToGridCol(MituCol::Kikaku);
    dragHeading(1, bikou, kikaku);
    ASSERT_EQ(shownColumns(1).value(0), bikou);
    doc->sstMitu->setCurrentIndex(0);
    doc->sstMitu->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(grid->leftColumn(1), bikou);
    EXPECT_EQ(grid->columnPosition(bikou) + 1, grid->columnPosition(kikaku));

    // The settings keep the order of the settings dialog, in the program and in the file.
    EXPECT_TRUE(orderBefore == Kankyo.ColOrder);
    EXPECT_EQ(settingsBytes(), settingsBefore);
}

} // namespace
