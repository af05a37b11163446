/*
 * Tests the rules that keep an estimate document wide enough. The least width is the frozen pane
 * plus twice the scrolling pane's first column, for example 5000 + 2 × 900 = 6800, or just the
 * frozen pane when there is no second pane. After a resize a narrow, unmaximised document is
 * widened to that least width. A maximised one instead widens the estimate window, never narrower
 * than it is and never wider than the room available. In the 4550 case that gives 6850, which is
 * 6800 plus the 50 the window exceeds the document by.
 */
#include "estimate/window/MituDocWidth.h"

#include <gtest/gtest.h>

namespace {

struct LeastCase {
    const char *label;
    double frozenPane;
    std::optional<double> firstScrollingColumn;
    double least;
};

TEST(MituDocLeastWidth, IsTheFrozenPaneAndTwiceTheScrollingPanesFirstColumn)
{
    const LeastCase cases[] = {
        {"two panes", 5000, 900, 6800},
        {"a narrow first column", 5000, 150, 5300},
        {"one pane", 5000, std::nullopt, 5000},
        {"no columns built yet", 0, std::nullopt, 0},
    };
    for (const LeastCase &c : cases)
        EXPECT_DOUBLE_EQ(MituDocLeastWidth(c.frozenPane, c.firstScrollingColumn), c.least) << c.label;
}

struct WideningCase {
    const char *label;
    double width;
    bool maximised;
    double mainWidth;
    std::optional<double> window;
    std::optional<double> main;
    double available = 20000;   // the estimate window's room on the screen
};

TEST(MituDocWidthAfterResize, WidensANarrowWindowOrTheEstimateWindowAroundAMaximisedOne)
{
    // The least width from the first case of the previous test.
    constexpr double least = 6800;
    const WideningCase cases[] = {
        {"wide enough", 9000, false, 15000, std::nullopt, std::nullopt},
        {"exactly the least", 6800, false, 15000, std::nullopt, std::nullopt},
        {"narrower", 4500, false, 15000, 6800, std::nullopt},
        {"maximised and wide enough", 9000, true, 9050, std::nullopt, std::nullopt},
        {"maximised in a narrow estimate window", 4500, true, 4550, std::nullopt, 6850},
        // The estimate window is never made narrower than it is.
        {"maximised beside a wide material pane", 4500, true, 12000, std::nullopt, std::nullopt},
        // Nor wider than the screen leaves it.
        {"maximised on a narrow screen", 4500, true, 4550, std::nullopt, 6000, 6000},
        {"maximised and already as wide as the screen", 4500, true, 6000, std::nullopt, std::nullopt, 6000},
    };
    for (const WideningCase &c : cases) {
        // An empty window or main result means that nothing is resized.
        const MituDocWidening w = MituDocWidthAfterResize(least, c.width, c.maximised, c.mainWidth, c.available);
        EXPECT_EQ(w.window, c.window) << c.label;
        EXPECT_EQ(w.main, c.main) << c.label;
    }
}

} // namespace
