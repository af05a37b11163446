#include "platform/ScreenTwips.h"
#include "platform/UiSupport.h"

#include <QRect>
#include <QWidget>
#include <QtNumeric>

#include <gtest/gtest.h>

TEST(ScreenTwips, TwipsPerPixelFollowsTheLogicalDpi)
{
    struct Case {
        double dpi, twipsPerPixel, twipsOf640;
    } const cases[] = {
        {96, 15, 9600}, {120, 12, 7680}, {144, 10, 6400}, {102.4, 14.0625, 9000},
        {72, 20, 12800}, {0, 15, 9600}, {-96, 15, 9600},  {qQNaN(), 15, 9600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_DOUBLE_EQ(TwipsPerPixel(c.dpi), c.twipsPerPixel);
        EXPECT_DOUBLE_EQ(PixelsToTwips(640, c.dpi), c.twipsOf640);
    }
    EXPECT_EQ(TwipsToPixels(9600), 640);
    EXPECT_EQ(TwipsToPixels(6465), 431);
    EXPECT_EQ(TwipsToPixels(7680, 120), 640);
}

// A drawn place comes out at 15 twips a pixel, every measure rounded to the nearest pixel on
// its own (half a pixel and more goes up), so a control's width never depends on where it stands.
TEST(ScreenTwips, DrawnPlaceBecomesItsPixelRectAndTheControlsGeometry)
{
    struct Case {
        TwipsRect twips;
        QRect pixels;
    } const cases[] = {
        {{0, 0, 0, 0}, QRect(0, 0, 0, 0)},
        {{120, 60, 4095, 1575}, QRect(8, 4, 273, 105)},
        {{7, 8, 22, 23}, QRect(0, 1, 1, 2)},
        {{8, 8, 8, 8}, QRect(1, 1, 1, 1)},
        {{-8, -7, 15, 15}, QRect(-1, 0, 1, 1)},
        {{5160, 180, 1215, 315}, QRect(344, 12, 81, 21)},
    };
    QWidget form;
    QWidget control(&form);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.twips.left << ',' << c.twips.top << ',' << c.twips.width << ','
                                        << c.twips.height);
        EXPECT_EQ(TwipsToPixels(c.twips), c.pixels);
        PlaceTwips(&control, c.twips);
        EXPECT_EQ(control.geometry(), c.pixels);
    }
}

// A place repeated further down the form (the second of two like frames) keeps its size.
TEST(ScreenTwips, PlaceMovedDownKeepsItsLeftAndSize)
{
    constexpr TwipsRect frame{120, 120, 6360, 2040};
    EXPECT_EQ(TwipsToPixels(frame.movedDown(2160)), QRect(8, 152, 424, 136));
    EXPECT_EQ(TwipsToPixels(frame.movedDown(-120)), QRect(8, 0, 424, 136));
}
