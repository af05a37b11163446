/*
 * Computes a document window's least width and decides, after a resize, which window has to widen.
 */
#include "estimate/window/MituDocWidth.h"

#include <algorithm>

namespace {

// The estimate window's frame around a maximised document window.
constexpr double MainFrame = 50;

}

double MituDocLeastWidth(double frozenPane, std::optional<double> firstScrollingColumn)
{
    // Example: a 3000-twip frozen pane with a 600-twip first scrolling column needs 4200.
    return frozenPane + (firstScrollingColumn ? 2 * *firstScrollingColumn : 0);
}

MituDocWidening MituDocWidthAfterResize(double least, double width, bool maximised, double mainWidth,
                                        double available)
{
    MituDocWidening widening;
    if (width >= least)
        return widening;
    if (!maximised)
        widening.window = least;
    else if (const double wanted = std::min(least + MainFrame, available); mainWidth < wanted)
        widening.main = wanted;
    return widening;
}
