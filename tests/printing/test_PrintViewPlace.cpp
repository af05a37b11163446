// Where the print engine window goes over the window that runs the print.
#include "printing/PrntMain.h"

#include "core/shared/MdlGenral.h"

#include <gtest/gtest.h>

TEST(PrintViewPlace, AMaximisedCallerGivesItsCornerAndItsSizeLessAMargin)
{
    const QRect caller(40, 30, 1280, 800);
    const int margin = TwipsToPixels(100);
    EXPECT_EQ(PrintViewPlace(caller, true), QRect(0, 0, 1280 - margin, 800 - margin));
    EXPECT_EQ(PrintViewPlace(caller, false), caller);
    // A caller smaller than the margin leaves no negative size.
    EXPECT_EQ(PrintViewPlace(QRect(0, 0, 3, 3), true), QRect(0, 0, 0, 0));
}
