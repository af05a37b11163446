// The designer at every zoom of its list: each box where its record puts it, nothing in the
// file moved by zooming alone; and the canvas as the user sees it, with a selection and the
// grid.
#include "DesignerWindowTesting.h"

#include "platform/FontMap.h"
#include "platform/PrintPainter.h"
#include "printform/PrnBoxGeometry.h"
#include "printform/PrnCanvas.h"
#include "printform/PrnFormItems.h"
#include "platform/UiSupport.h"
#include "platform/VbRuntime.h"

#include <QImage>
#include <QFileInfo>
#include <QRawFont>
#include <QTest>
#include <QToolBar>

#include <cmath>
#include <map>

namespace {

const char *const StandardForms[] = {
    "B5見積表紙横税抜.qvp", "B5明細横.qvp", "B5請求表紙横税抜.qvp", "A4実行表紙横.qvp", "A4実行明細横.qvp", "部材一覧.qvp",
};

// The seeded form's records as the file holds them.
PrnFormData seededForm(const char *file)
{
    QFile seed(QStringLiteral(":/seed/PrnForm/") + QString::fromUtf8(file));
    EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
    PrnFormData form;
    ClearPrnFormHead(form);
    EXPECT_EQ(ReadPrnForm(seed.readAll(), form, PrnPath), 0);
    return form;
}

// Every shown box at its record × z, in screen pixels within one.
void expectBoxesAtRecords(const frmPrnForm &w, float z)
{
    const PrnFormData &form = w.form();
    const double tpp = w.twipsPerPixel();
    const auto expectPixel = [tpp](double canvasTwips, double recordTwips, float z, const char *what, int i) {
        EXPECT_NEAR(canvasTwips / tpp, recordTwips * z / tpp, 1) << what << ' ' << i;
    };
    for (const clsMovePic &box : w.pic) {
        if (!box.Visible)
            continue;
        const PrnMoji &m = form.Moji[size_t(box.Index)];
        const PrnObjectClass kind = PrnObjectClassOf(m.Moji);
        expectPixel(box.box.Left, m.Left, z, "left of object", box.Index);
        expectPixel(box.box.Top, m.Top, z, "top of object", box.Index);
        if (kind.kind == PrnObjectKind::Table) {
            // A table is as wide as its printed columns.
            const std::vector<PrintedColumn> columns = PrintedColumns(form, kind.number);
            const double width = columns.empty() ? 0 : columns.back().x2 - columns.front().x1;
            expectPixel(box.box.Width, width, z, "width of table", box.Index);
        } else {
            expectPixel(box.box.Width, m.Width, z, "width of object", box.Index);
            expectPixel(box.box.Height, m.Height, z, "height of object", box.Index);
        }
    }
    for (const clsMoveLine &box : w.pline) {
        if (!box.Visible)
            continue;
        const PrnLine &l = form.Lines[size_t(box.Index)];
        const PrnBox &b = box.box;
        // Along the line the box is the line; across, the line runs through its middle.
        if (IsWide(b)) {
            expectPixel(b.Left, l.Left, z, "left of line", box.Index);
            expectPixel(b.Width, l.Width, z, "length of line", box.Index);
            expectPixel(b.Top + b.Height / 2, l.Top, z, "height of line", box.Index);
        } else {
            expectPixel(b.Top, l.Top, z, "top of line", box.Index);
            expectPixel(b.Height, l.Height, z, "length of line", box.Index);
            expectPixel(b.Left + b.Width / 2, l.Left, z, "place of line", box.Index);
        }
    }
}

TEST_F(DesignerWindow, EveryZoomShowsEachBoxAtItsRecordAndMovesNothingInTheFile)
{
    const int zooms[] = {50, 75, 100, 150, 200};
    for (const char *file : StandardForms) {
        SCOPED_TRACE(file);
        const PrnFormData seeded = seededForm(file);
        frmPrnForm &w = open(file);
        for (int zoom : zooms) {
            SCOPED_TRACE(zoom);
            w.form().Zoom = float(zoom);
            w.SetFormSize();
            expectBoxesAtRecords(w, zoom / 100.0f);
        }
        const QString saved = PrnPath + QStringLiteral("zoomed.qvp");
        ASSERT_TRUE(SavePrnForm(saved, 1));
        PrnFormData back;
        ClearPrnFormHead(back);
        ASSERT_EQ(LoadPrnForm(saved, back), 0);
        for (int i = 0; i < PrnMojiCount; ++i)
            EXPECT_EQ(back.Moji[size_t(i)], seeded.Moji[size_t(i)]) << "object " << i;
        for (int i = 0; i < PrnLineCount; ++i)
            EXPECT_EQ(back.Lines[size_t(i)], seeded.Lines[size_t(i)]) << "line " << i;
        EXPECT_EQ(back.Meisai, seeded.Meisai);
        EXPECT_EQ(back.MeisaiRows, seeded.MeisaiRows);
        EXPECT_EQ(back.PaperSize, seeded.PaperSize);
        EXPECT_EQ(back.Orientation, seeded.Orientation);
        window.reset();
        PrnFormSlots.reset(1);
    }
}

// The first shown object whose text holds `wanted`.
int objectShowing(const frmPrnForm &w, const QString &wanted)
{
    for (const clsMovePic &box : w.pic)
        if (box.Visible && w.form().Moji[size_t(box.Index)].DispMoji.contains(wanted))
            return box.Index;
    return -1;
}

bool isOrange(QRgb pixel)
{
    const QColor orange = PrintPainter::toQColor(GridOrange);
    return std::abs(qRed(pixel) - orange.red()) < 24 && std::abs(qGreen(pixel) - orange.green()) < 24
        && std::abs(qBlue(pixel) - orange.blue()) < 24;
}

TEST_F(DesignerWindow, ShowsTheSelectedObjectsHandlesAndTheGridAtZoom75)
{
    const struct {
        const char *file;
        const char *selected;
    } cases[] = {{"B5見積表紙横税抜.qvp", "御　見　積　書"}, {"B5明細横.qvp", "明　細　書"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        frmPrnForm &w = open(c.file);
        ASSERT_EQ(w.form().Zoom, 75);
        const QString title = QString::fromUtf8(c.selected);
        const int i = objectShowing(w, title);
        ASSERT_GE(i, 0);
        w.form().Moji[size_t(i)].SelFlg = -1;
        w.st.NowMoji = int16_t(i);
        w.st.NowKind = 1;
        w.SetAllyouso();
        w.GridPressed = true;
        w.SetGrid();
        grabForReview(&w, QStringLiteral("frmPrnForm-look-") + QFileInfo(QString::fromUtf8(c.file)).completeBaseName());
        const QImage canvas = w.picForm->grab().toImage();
        const double tpp = w.twipsPerPixel();

        // The title's font has every glyph of it: no boxes for Japanese.
        const QRawFont raw = QRawFont::fromFont(FontMap::pageFont(PrnMojiFont(w.form().Moji[size_t(i)])));
        for (QChar ch : RTrim(title))
            EXPECT_TRUE(raw.supportsCharacter(ch)) << QString(ch).toStdString();

        // Eight black handles around the current object, where the box puts them.
        ASSERT_EQ(w.PicSize.size(), 8u);
        for (const HandlePlace &h : ObjectHandlePlaces(w.pic[size_t(i)].box)) {
            ASSERT_TRUE(w.PicSize.count(h.index)) << h.index;
            const PrnBox &placed = w.PicSize.at(h.index);
            EXPECT_EQ(placed, (PrnBox{h.left, h.top, HandleSize, HandleSize})) << h.index;
            const QPoint middle(int((placed.Left + HandleSize / 2) / tpp), int((placed.Top + HandleSize / 2) / tpp));
            EXPECT_EQ(canvas.pixel(middle), qRgb(0, 0, 0)) << h.index;
        }

        // Orange lines every 50 mm: down the canvas at 50 mm across, over most of the paper
        // the objects leave free.
        const int x50 = int(std::lround(50 * TwipsPerMm * 0.75 / tpp));
        int orange = 0;
        for (int y = 0; y < canvas.height(); ++y)
            orange += (isOrange(canvas.pixel(x50, y)) || isOrange(canvas.pixel(x50 - 1, y))) ? 1 : 0;
        EXPECT_GT(orange, canvas.height() / 3);
        window.reset();
        PrnFormSlots.reset(1);
    }
}

// The darkness of every pixel of the canvas inside a box, summed.
long long inkIn(const QImage &canvas, const QRect &area)
{
    long long ink = 0;
    const QRect inside = area.intersected(canvas.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += 255 - qGray(canvas.pixel(x, y));
    return ink;
}

TEST_F(DesignerWindow, BoldTextLooksBoldOnTheCanvasAtEveryZoom)
{
    // The installed Mincho has no bold face: the canvas shows the font engine's emboldening.
    frmPrnForm &w = open("B5見積表紙横税抜.qvp");
    const int i = objectShowing(w, QStringLiteral("御　見　積　書"));
    ASSERT_GE(i, 0);
    PrnMoji &title = w.form().Moji[size_t(i)];
    ASSERT_EQ(title.Bold, 0);
    title.SelFlg = -1;
    w.st.NowMoji = int16_t(i);
    w.st.NowKind = 1;
    // The buttons follow the selection as after a click on the title.
    w.SetIcomMoji();
    const int zooms[] = {50, 75, 100, 150, 200};
    // The title's box on the canvas at each zoom, handles and all.
    const auto grabTitle = [&](int zoom) {
        w.form().Zoom = float(zoom);
        w.SetFormSize();
        const double tpp = w.twipsPerPixel();
        const PrnBox &b = w.pic[size_t(i)].box;
        const QRect area = QRectF(b.Left / tpp, b.Top / tpp, b.Width / tpp, b.Height / tpp).toAlignedRect();
        return inkIn(w.picForm->grab().toImage(), area);
    };
    std::map<int, long long> regular;
    for (int zoom : zooms)
        regular[zoom] = grabTitle(zoom);

    QTest::mouseClick(w.tbPform->widgetForAction(ToolButtonNamed(w.tbPform, QStringLiteral("Bold"))), Qt::LeftButton);
    ASSERT_EQ(title.Bold, -1);
    for (int zoom : zooms) {
        SCOPED_TRACE(zoom);
        const long long bold = grabTitle(zoom);
        ASSERT_GT(regular[zoom], 0);
        EXPECT_GE(double(bold), 1.1 * double(regular[zoom])) << double(bold) / double(regular[zoom]);
        if (zoom == 75 || zoom == 100)
            grabForReview(&w, QStringLiteral("frmPrnForm-bold-%1").arg(zoom));
    }
}

} // namespace
