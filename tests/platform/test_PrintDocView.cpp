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
