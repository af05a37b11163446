// The designer's canvas: paper sizes, the canvas's place in the viewport and the snap grid.
#include "PrintFormTesting.h"

#include "printform/PrnCanvas.h"

#include <algorithm>

namespace {

// Builds a form with only its header cleared and the paper, orientation and zoom (in percent) set,
// which is all the canvas functions read here.
PrnFormData formOf(const QString &paper, int16_t orientation, float zoom)
{
    PrnFormData form;
    ClearPrnFormHead(form);
    form.PaperSize = paper;
    form.Orientation = orientation;
    form.Zoom = zoom;
    return form;
}

} // namespace

// GetPaperSize gives millimetres for A3, A4, B4 and B5, and orientation 1 swaps width and height.
// Unknown names, including other letter cases, give 0 by 0.
TEST(PrnCanvasTest, PaperSizesByNameAndOrientation)
{
    struct Case {
        QString paper;
        int16_t orientation;
        float width, height;
    } const cases[] = {
        {QStringLiteral("A4"), 0, 210, 297},   {QStringLiteral("A4"), 1, 297, 210},
        {QStringLiteral("A3"), 0, 297, 420},   {QStringLiteral("B5"), 0, 182, 257},
        {QStringLiteral("B5"), 1, 257, 182},   {QStringLiteral("B4"), 1, 364, 257},
        {QStringLiteral("B4   "), 0, 257, 364},   // stored blank-padded
        {QStringLiteral("a4"), 0, 0, 0},           // exact case only
        {QStringLiteral("Letter"), 1, 0, 0},
    };
    for (const Case &c : cases) {
        float w = 0;
        float h = 0;
        GetPaperSize(formOf(c.paper, c.orientation, 100), w, h);
        EXPECT_EQ(w, c.width) << c.paper.toStdString() << c.orientation;
        EXPECT_EQ(h, c.height) << c.paper.toStdString() << c.orientation;
    }
}

// The canvas is the paper at 56.7 twips per mm times the zoom: 297 × 56.7 × 0.75 = 12629.925. When
// it fits across, it is centred, (15000 − 12629.925) / 2 = 1185.0375, and the scroll width is the
// window less 300. When it does not fit, it starts at 300 and the scroll width leaves 300 on each
// side: 300 + 12629.925 + 300 = 13229.925. Heights follow the same pattern, as the B5 case shows.
TEST(PrnCanvasTest, CanvasIsCentredWhenItFitsElseStartsAtTheMargin)
{
    struct Case {
        const char *name;
        QString paper;
        int16_t orientation;
        float zoom, windowWidth, windowHeight;
        // The expected layout's order is width, height, left, top, scroll width and scroll height.
        CanvasLayout expect;
    } const cases[] = {
        {"A4 landscape fits", QStringLiteral("A4"), 1, 75, 15000, 12000,
         {12629.925f, 8930.25f, 1185.0375f, 914.875f, 14700, 10460}},
        {"too narrow", QStringLiteral("A4"), 1, 75, 12000, 12000,
         {12629.925f, 8930.25f, 300, 914.875f, 13229.925f, 10460}},
        {"B5 portrait too high", QStringLiteral("B5"), 0, 100, 15000, 12000,
         {10319.4f, 14571.9f, 2340.3f, 300, 14700, 15171.9f}},
        {"unknown paper: empty canvas", QStringLiteral("Letter"), 0, 100, 3000, 3000,
         {0, 0, 1500, 880, 2700, 1460}},
    };
    for (const Case &c : cases) {
        const CanvasLayout got = SetFormSizeLayout(formOf(c.paper, c.orientation, c.zoom), c.windowWidth, c.windowHeight);
        EXPECT_FLOAT_EQ(got.width, c.expect.width) << c.name;
        EXPECT_FLOAT_EQ(got.height, c.expect.height) << c.name;
        EXPECT_FLOAT_EQ(got.left, c.expect.left) << c.name;
        EXPECT_FLOAT_EQ(got.top, c.expect.top) << c.name;
        EXPECT_FLOAT_EQ(got.scrollWidth, c.expect.scrollWidth) << c.name;
        EXPECT_FLOAT_EQ(got.scrollHeight, c.expect.scrollHeight) << c.name;
    }
}

// Lines fall every 5 mm from 0 to the paper's size inclusive. 0 to 295 across 297 mm gives 60
// vertical lines, and 0 to 210 gives 43 horizontal ones. Every multiple of 50 mm, 0 included, is
// orange and the rest are grey.
TEST(PrnCanvasTest, GridLinesAtThePitchOrangeEveryFiftyMillimetres)
{
    PrnFormData form = formOf(QStringLiteral("A4"), 1, 75);
    const std::vector<GridLine> lines = SetGridLines(form, true);
    std::vector<float> across, down, orangeAcross, orangeDown;
    for (const GridLine &l : lines) {
        (l.vertical ? across : down).push_back(l.mm);
        if (l.color == GridOrange)
            (l.vertical ? orangeAcross : orangeDown).push_back(l.mm);
    }
    ASSERT_EQ(across.size(), 60u);
    EXPECT_EQ(across.back(), 295);
    ASSERT_EQ(down.size(), 43u);
    EXPECT_EQ(down.back(), 210);
    EXPECT_EQ(orangeAcross, (std::vector<float>{0, 50, 100, 150, 200, 250}));
    EXPECT_EQ(orangeDown, (std::vector<float>{0, 50, 100, 150, 200}));
    // Canvas places at the zoom: 5 mm at 75 % across, running the paper's height.
    EXPECT_FLOAT_EQ(lines[1].position, 212.625f);
    // The second entry, the vertical line at 5 mm, sits at 5 × 56.7 × 0.75 = 212.625 and is as
    // long as the canvas is high.
    EXPECT_FLOAT_EQ(lines[1].length, 8930.25f);
    EXPECT_EQ(lines[1].color, GridGrey);
}

// With a 2.5 mm pitch, orange still falls only on multiples of 50 mm, so the neighbours 47.5 and
// 52.5 stay grey.
TEST(PrnCanvasTest, HalfMillimetrePitchKeepsOrangeOnWholeFifties)
{
    PrnFormData form = formOf(QStringLiteral("A4"), 0, 100);
    form.GridPitch = 2.5f;
    const std::vector<GridLine> lines = SetGridLines(form, true);
    // colourAt gives −1 when no vertical line sits at that millimetre, a value no expected colour
    // equals.
    auto colourAt = [&](float mm) {
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const GridLine &l) { return l.vertical && l.mm == mm; });
        return it == lines.end() ? -1 : it->color;
    };
    EXPECT_EQ(colourAt(47.5f), GridGrey);
    EXPECT_EQ(colourAt(50), GridOrange);
    EXPECT_EQ(colourAt(52.5f), GridGrey);
}

// SetGridLines returns no lines when the grid button is released or the pitch is 0 or negative,
// whatever the paper.
TEST(PrnCanvasTest, NoGridWhenReleasedOrWithoutAPitch)
{
    struct Case {
        const char *name;
        bool pressed;
        float pitch;
    } const cases[] = {{"released, 5 mm", false, 5}, {"released, 2 mm", false, 2}, {"no pitch", true, 0},
                       {"negative pitch", true, -5}};
    for (const Case &c : cases) {
        PrnFormData form = formOf(QStringLiteral("A3"), 0, 100);
        form.GridPitch = c.pitch;
        EXPECT_TRUE(SetGridLines(form, c.pressed).empty()) << c.name;
    }
}

// The densest case is A3 at 200 % with a 2 mm pitch, and every line must be produced. 0 to 296
// across 297 mm gives 149, and 0 to 420 down gives 211.
TEST(PrnCanvasTest, LargestGridFitsThePool)
{
    PrnFormData form = formOf(QStringLiteral("A3"), 0, 200);
    form.GridPitch = 2;
    EXPECT_EQ(SetGridLines(form, true).size(), 149u + 211u);
}

// The viewport sits under an 840-high band and gets the rest of the client height, never less than
// 0: 500 − 840 gives 0.
TEST(PrnCanvasTest, ViewportFillsTheClientAreaBelowTheToolbar)
{
    struct Case {
        const char *name;
        float clientWidth, clientHeight;
        ViewportPlace expect;
    } const cases[] = {
        {"a window", 9600, 6000, {0, 840, 9600, 5160}},
        {"only the toolbar", 9600, 840, {0, 840, 9600, 0}},
        {"lower than the toolbar", 9600, 500, {0, 840, 9600, 0}},
    };
    for (const Case &c : cases) {
        const ViewportPlace got = FormResizeViewport(c.clientWidth, c.clientHeight);
        EXPECT_EQ(got.left, c.expect.left) << c.name;
        EXPECT_EQ(got.top, c.expect.top) << c.name;
        EXPECT_EQ(got.width, c.expect.width) << c.name;
        EXPECT_EQ(got.height, c.expect.height) << c.name;
    }
    // A canvas that fits the window scrolls in neither direction: its area fits the viewport.
    const PrnFormData form = formOf(QStringLiteral("A4"), 1, 75);
    const CanvasLayout layout = SetFormSizeLayout(form, 15000, 12000);
    const ViewportPlace viewport = FormResizeViewport(15000, 12000);
    EXPECT_LE(layout.scrollWidth, viewport.width);
    EXPECT_LE(layout.scrollHeight, viewport.height);
}
