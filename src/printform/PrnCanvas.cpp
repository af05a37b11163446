/*
 * Turns a form's paper into canvas sizes and places. GetPaperSize gives the sheet in mm, and
 * SetFormSizeLayout scales it by the form's zoom and either centres it or puts it in a scrollable
 * area. SetGridLines lays the snap grid over the sheet with the same mm-to-twips scaling.
 * FormResizeViewport only clamps the viewport to the client area.
 */
#include "printform/PrnCanvas.h"

#include "printform/PrnDesignState.h"
#include "printform/PrnText.h"
#include "printform/mdlPrnForm.h"

#include "core/shared/MdlGenral.h"
#include "platform/VbRuntime.h"

#include <algorithm>
#include <cmath>

namespace {

struct Paper {
    const char16_t *name;
    float width;
    float height;
};

constexpr Paper Papers[] = {
    {u"A4", 210, 297},
    {u"A3", 297, 420},
    {u"B5", 182, 257},
    {u"B4", 257, 364},
};

// Millimetres on the paper as canvas twips at scale z, kept as a Single like a control's
// coordinate.
float canvasTwips(float mm, float z)
{
    return float(double(mm * z) * TwipsPerMm);
}

struct Placement {
    float start = 0;
    float scroll = 0;
};

Placement place(float canvas, float room)
{
    // Example: a canvas of 10000 in a room of 12000 fits, with start = 6000 - 5300 = 700. The
    // canvas then sits at 1000 with 1000 to spare on each side, and the scroll extent 2 × 700 +
    // 10000 + 300 comes to 11700, the room less one margin.
    if (canvas + 2 * CanvasMargin < room) {
        const float start = room / 2 - (canvas + 2 * CanvasMargin) / 2;
        return {start, 2 * start + canvas + CanvasMargin};
    }
    return {0, canvas + 2 * CanvasMargin};
}

bool isFiftyMm(float mm)
{
    // Position 0 counts as a multiple, so the first line in each direction is orange.
    return std::fmod(roundHalfEven(mm), 50.0) == 0;
}

void addLines(std::vector<GridLine> &lines, bool vertical, float extentMm, float otherMm, float pitch, float z)
{
    // Both directions fill one pool, vertical lines first, so a full pool leaves horizontal lines
    // out. Example: A4 at pitch 5 gives 43 vertical lines, from 0 to 210 mm.
    for (float mm = 0; mm <= extentMm && int(lines.size()) < GridLinePool; mm += pitch)
        lines.push_back(GridLine{vertical, mm, canvasTwips(mm, z), canvasTwips(otherMm, z),
                                 isFiftyMm(mm) ? GridOrange : GridGrey});
}

} // namespace

void GetPaperSize(const PrnFormData &form, float &width, float &height)
{
    const QString name = RTrimBlanks(form.PaperSize);
    for (const Paper &paper : Papers) {
        if (name == QStringView(paper.name)) {
            width = paper.width;
            height = paper.height;
        }
    }
    // The swap runs even for an unknown name, exchanging whatever the caller passed;
    // SetFormSizeLayout passes 0 × 0.
    if (form.Orientation == 1)
        SwapVar(width, height);
}

CanvasLayout SetFormSizeLayout(const PrnFormData &form, float windowWidth, float windowHeight)
{
    float w = 0;
    float h = 0;
    GetPaperSize(form, w, h);
    const float z = DesignScale(form);
    CanvasLayout layout;
    layout.width = canvasTwips(w, z);
    layout.height = canvasTwips(h, z);
    const Placement down = place(layout.height, windowHeight - ReservedHeight);
    const Placement across = place(layout.width, windowWidth);
    layout.top = down.start + CanvasMargin;
    layout.left = across.start + CanvasMargin;
    layout.scrollHeight = down.scroll;
    layout.scrollWidth = across.scroll;
    return layout;
}

ViewportPlace FormResizeViewport(float clientWidth, float clientHeight)
{
    return {0, ViewportTop, std::max(0.0f, clientWidth), std::max(0.0f, clientHeight - ViewportTop)};
}

std::vector<GridLine> SetGridLines(const PrnFormData &form, bool gridPressed)
{
    std::vector<GridLine> lines;
    const float pitch = form.GridPitch;
    if (!gridPressed || !(pitch > 0))
        return lines;
    float w = 0;
    float h = 0;
    GetPaperSize(form, w, h);
    const float z = DesignScale(form);
    addLines(lines, true, w, h, pitch, z);
    addLines(lines, false, h, w, pitch, z);
    return lines;
}
