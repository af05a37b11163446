#pragma once
// The designer's canvas: the sheet of paper at the form's zoom, its place in the scrolling
// viewport and the snap grid drawn over it. All values are canvas twips unless named mm.
#include "platform/PrintDisplayList.h"

#include <vector>

struct PrnFormData;

// The window's reserves: the toolbar above the viewport and what the viewport does not get.
inline constexpr float ViewportTop = 840;
inline constexpr float ReservedHeight = 1240;
inline constexpr float ReservedWidth = 100;
// The canvas's margin inside the scrollable area.
inline constexpr float CanvasMargin = 300;

// Paper width and height in mm for the form's right-trimmed PaperSize ("A4", "A3", "B5",
// "B4", exact case), swapped when Orientation is 1. Another name leaves both as passed.
void GetPaperSize(const PrnFormData &form, float &width, float &height);

// Where SetFormSize puts the canvas for a window of the given outer size: centred when it
// fits (more than 600 twips smaller than the room), else 300 twips from the corner of a
// scrollable area 600 twips larger than itself.
struct CanvasLayout {
    float width = 0;
    float height = 0;
    float left = 0;
    float top = 0;
    float scrollWidth = 0;
    float scrollHeight = 0;
};
CanvasLayout SetFormSizeLayout(const PrnFormData &form, float windowWidth, float windowHeight);

// Where Form_Resize puts the viewport in a window whose client area is clientWidth ×
// clientHeight: below the toolbar, as wide as the area and down to its bottom edge, so that
// the viewport's scroll bars lie inside the window. Of the reserved height, what lies beyond
// the toolbar is the title bar and frame, which a client area does not hold.
struct ViewportPlace {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};
ViewportPlace FormResizeViewport(float clientWidth, float clientHeight);

// The grid lines SetGrid shows: vertical lines at 0, p, 2p ... mm while within the paper's
// width, then horizontal ones likewise; orange at whole multiples of 50 mm, else grey. None
// when the Grid button is released (or the pitch is not positive); at most the designer's
// pool of 1035 lines.
inline constexpr int GridLinePool = 1035;
inline constexpr VbColor GridGrey = 0xC0C0C0;
inline constexpr VbColor GridOrange = 0x0080FF;
struct GridLine {
    bool vertical = true;
    float mm = 0;         // position on the paper
    float position = 0;   // canvas twips across (vertical) or down (horizontal)
    float length = 0;     // canvas twips: the paper's height or width
    VbColor color = GridGrey;
};
std::vector<GridLine> SetGridLines(const PrnFormData &form, bool gridPressed);
