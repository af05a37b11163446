#pragma once
// How narrow a document window may become: never so narrow that the grid's frozen pane covers
// it whole and the scrolling pane (数量 … 備考) with its scroll bar can no longer be reached.
// Widths in twips.
#include <optional>

// The least width of a document window: its grid's frozen pane and, when the grid has a
// scrolling pane beside it, twice that pane's first shown column (`firstScrollingColumn`, empty
// for a grid of one pane).
double MituDocLeastWidth(double frozenPane, std::optional<double> firstScrollingColumn);

// What a resize leaves too narrow, and the width it is widened to.
struct MituDocWidening {
    std::optional<double> window;   // the document window's own new width
    std::optional<double> main;     // the estimate window's new width
};

// A document window of `width` after a resize: a normal one narrower than `least` is widened
// to `least`; a maximised one, which takes the estimate window's room, narrower than `least`
// makes the estimate window (now `mainWidth`) at least `least` + 50 wide, but never wider than
// `available` (the room the screen leaves it) nor narrower than it is.
MituDocWidening MituDocWidthAfterResize(double least, double width, bool maximised, double mainWidth,
                                        double available);
