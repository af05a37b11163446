// The preview widget shows the document's preview page at its zoom.
#include "platform/PrintDoc.h"
#include "platform/PrintDocView.h"
#include "platform/TextMeasurer.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>

TEST(PrintDocView, ShowsThePreviewPageAtTheZoom)
{
    PrintDoc doc(std::make_shared<FixedTextMeasurer>());
    doc.Preview = true;
    doc.StartDoc();
    doc.NewPage();
    doc.setPaperSize(PaperCodes::A3);
    doc.Orientation = 1;
    doc.NewPage();
    doc.BrushColor = 0xFF;
    doc.PenStyle = PenStyles::Invisible;
    doc.DrawRectangle(0, 0, 1440, 1440);  // one inch of red in the corner of page 3
    doc.EndDoc();
    PrintDocView view(&doc);
    view.resize(600, 400);

    const double dpi = view.logicalDpiX();
    struct Case {
        int page;
        double zoom;
        double widthMm;
        double heightMm;
    } cases[] = {{1, 100, 210, 297}, {1, 50, 210, 297}, {3, 75, 420, 297}};
    for (const Case &c : cases) {
        doc.setPreviewPage(c.page);
        doc.setZoom(c.zoom);
        const double scale = dpi / 25.4 * c.zoom / 100;
        EXPECT_NEAR(view.pagePixelSize().width(), c.widthMm * scale, 1.0) << c.page << " " << c.zoom;
        EXPECT_NEAR(view.pagePixelSize().height(), c.heightMm * scale, 1.0) << c.page << " " << c.zoom;
        EXPECT_EQ(view.pageImage().size(), view.pagePixelSize());
    }
    // Page 3 at 75 %: the red inch covers 0.75 inch of screen.
    const QImage image = view.pageImage();
    const int inside = int(dpi * 0.7);
    const int outside = int(dpi * 0.8);
    EXPECT_EQ(QColor(image.pixel(inside, inside)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(outside, outside)), QColor(Qt::white));
}

TEST(PrintDocView, DoubleClickIsReported)
{
    PrintDoc doc(std::make_shared<FixedTextMeasurer>());
    doc.Preview = true;
    doc.StartDoc();
    doc.EndDoc();
    PrintDocView view(&doc);
    int clicks = 0;
    QObject::connect(&view, &PrintDocView::doubleClicked, [&] { ++clicks; });
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonDblClick, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    EXPECT_EQ(clicks, 1);
}

namespace {

// How much ink a page image carries: the darkness of every pixel summed.
long long inkOf(const QImage &image)
{
    long long ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += 255 - qGray(image.pixel(x, y));
    return ink;
}

// The preview page of one line of text in the print fonts, regular or bold, at a zoom.
QImage previewOfText(const QString &fontName, double points, bool bold, double zoom)
{
    PrintDoc doc(std::make_shared<FontMetricsMeasurer>());
    doc.Preview = true;
    doc.StartDoc();
    doc.FontName = fontName;
    doc.FontSize = points;
    doc.FontBold = bold;
    doc.CurrentX = 1440;
    doc.CurrentY = 1440;
    doc.TextOut(QStringLiteral("御見積書 合計金額 ABC 123"));
    doc.EndDoc();
    doc.setZoom(zoom);
    PrintDocView view(&doc);
    view.resize(600, 400);
    return view.pageImage();
}

} // namespace

// The installed Japanese fonts have no bold face: the preview shows the font engine's
// emboldening, small and large, at every zoom.
TEST(PrintDocView, BoldTextLooksBoldAtEveryZoom)
{
    for (const QString &font : {QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ ゴシック")})
        for (double points : {10.5, 72.0})
            for (double zoom : {25.0, 75.0, 100.0, 200.0}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 pt at %3 %").arg(font).arg(points).arg(zoom).toStdString());
                const long long regular = inkOf(previewOfText(font, points, false, zoom));
                const long long bold = inkOf(previewOfText(font, points, true, zoom));
                ASSERT_GT(regular, 0);
                EXPECT_GE(double(bold), 1.1 * double(regular)) << double(bold) / double(regular);
            }
}
