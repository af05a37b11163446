// Geometry of the designer's boxes: snapping, edge resizing, handles, line boxes and turns,
// writing boxes back into records, and the moves of a drag and its drop.
#include "PrintFormTesting.h"

#include "printform/PrnBoxGeometry.h"
#include "printform/PrnDesignState.h"

// Each case snaps a canvas distance to the nearest multiple of the pitch measured on paper, then
// returns it in canvas units. At zoom 1, 400 is about 7.05 mm and rounds to 5 mm, which is 283.5,
// while 426 is about 7.51 mm and rounds up to 10 mm, which is 567. At zoom 0.75 the same 400 is
// about 9.4 mm on paper, so it snaps to 567 on paper and 425.25 on the canvas.
TEST(PrnBoxGeometryTest, SnapToGridRoundsToThePitchOnPaper)
{
    // travel is in canvas twips, z is the zoom as a factor (1 for 100 %) and pitch is in
    // millimetres.
    struct Case {
        float travel, z, pitch, expect;
    } const cases[] = {
        {400, 1, 5, 283.5f}, {426, 1, 5, 567},     {-150, 1, 5, -283.5f}, {0, 1, 5, 0},
        {400, 0.75f, 5, 425.25f}, {400, 1, 2.5f, 425.25f}, {400, 1, 0, 400},   // no pitch: as it is
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(SnapToGrid(c.travel, c.z, c.pitch), c.expect) << c.travel << " at " << c.z;
}

// The refused cases mark the limits with the grid off: a top that would go negative (150 − 200), a
// left that would reach 0 (100 − 100), and a height or width that would reach 0 or less (300 −
// 300, 200 − 250). With the grid on, a top set at or below the bottom edge and a zero end are
// refused. A top above the canvas is accepted: −283.5 grows the height to 683.5 so the bottom
// stays at 400.
TEST(PrnBoxGeometryTest, EdgeOperationsRefuseWhatWouldCollapseOrCrossTheCanvasEdge)
{
    struct Case {
        const char *name;
        // All four edge operations share this signature of box, value and grid, so one table
        // drives them all.
        bool (*op)(PrnBox &, float, bool);
        bool grid;
        PrnBox box;
        // With the grid off this is a change: −100 lifts a top of 150 to 50 and grows the height
        // from 300 to 400. With the grid on it is the new top or left position, or the new height
        // or width.
        float value;
        PrnBox expect;   // equal to box when refused
    } const cases[] = {
        {"top 150 up 200: refused", SetTop, false, {100, 150, 500, 300}, -200, {100, 150, 500, 300}},
        {"top 150 up 100", SetTop, false, {100, 150, 500, 300}, -100, {100, 50, 500, 400}},
        {"top down past the bottom: refused", SetTop, false, {100, 150, 500, 300}, 300, {100, 150, 500, 300}},
        {"end -300 of 300: refused", SetEnd, false, {0, 0, 10, 300}, -300, {0, 0, 10, 300}},
        {"end -299 of 300", SetEnd, false, {0, 0, 10, 300}, -299, {0, 0, 10, 1}},
        {"left 200-twip line +250: refused", SetLeft, false, {1000, 0, 200, 10}, 250, {1000, 0, 200, 10}},
        {"left to 0: refused", SetLeft, false, {100, 0, 200, 10}, -100, {100, 0, 200, 10}},
        {"right +50", SetRight, false, {0, 0, 200, 10}, 50, {0, 0, 250, 10}},
        {"grid: top at the bottom edge: refused", SetTop, true, {0, 100, 10, 300}, 400, {0, 100, 10, 300}},
        {"grid: top above the canvas", SetTop, true, {0, 100, 10, 300}, -283.5f, {0, -283.5f, 10, 683.5f}},
        {"grid: left set, right kept", SetLeft, true, {500, 0, 1000, 10}, 567, {567, 0, 933, 10}},
        {"grid: end is the height", SetEnd, true, {0, 100, 10, 300}, 567, {0, 100, 10, 567}},
        {"grid: end 0: refused", SetEnd, true, {0, 100, 10, 300}, 0, {0, 100, 10, 300}},
        {"grid: right is the width", SetRight, true, {50, 0, 10, 10}, 283.5f, {50, 0, 283.5f, 10}},
    };
    for (const Case &c : cases) {
        // The cases are const, so each operation works on a copy, which is then compared with the
        // expected box.
        PrnBox box = c.box;
        const bool changed = c.op(box, c.value, c.grid);
        EXPECT_EQ(box, c.expect) << c.name;
        // The result must be true exactly when the expected box differs from the starting one, so
        // every refusal reports false and every accepted edit true.
        EXPECT_EQ(changed, !(c.box == c.expect)) << c.name;
    }
}

// Handles are numbered 0 top, 1 bottom, 2 left, 3 right, 4 top-left, 5 bottom-left, 6 bottom-right
// and 7 top-right. For a box spanning 1000 to 4000 across and 500 to 900 down, the top handle's
// left is 1000 + 3000 / 2 − 50 = 2450 and its top is 500 − 100 = 400. Bottom and right handles
// start on the bottom edge (900) or the right edge (4000).
TEST(PrnBoxGeometryTest, HandlesSitOutsideTheBox)
{
    const PrnBox box{1000, 500, 3000, 400};
    const float expect[8][2] = {{2450, 400}, {2450, 900}, {900, 650}, {4000, 650},
                                {900, 400},  {900, 900},  {4000, 900}, {4000, 400}};
    const auto places = ObjectHandlePlaces(box);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(places[std::size_t(k)].index, k);
        EXPECT_FLOAT_EQ(places[std::size_t(k)].left, expect[k][0]) << k;
        EXPECT_FLOAT_EQ(places[std::size_t(k)].top, expect[k][1]) << k;
    }
    // A line box gets only two end handles, chosen by its shape. A wider box gets 12 at the left
    // end and 13 at the right, centred on its height (500 + 110 / 2 − 50 = 505). A higher box gets
    // 10 above and 11 below, centred on its width (1000 + 55 − 50 = 1005).
    const auto across = LineHandlePlaces({1000, 500, 3000, 110});
    EXPECT_EQ(across[0].index, 12);
    EXPECT_FLOAT_EQ(across[0].left, 900);
    EXPECT_FLOAT_EQ(across[0].top, 505);
    EXPECT_EQ(across[1].index, 13);
    EXPECT_FLOAT_EQ(across[1].left, 4000);
    const auto down = LineHandlePlaces({1000, 500, 110, 3000});
    EXPECT_EQ(down[0].index, 10);
    EXPECT_FLOAT_EQ(down[0].left, 1005);
    EXPECT_FLOAT_EQ(down[0].top, 400);
    EXPECT_EQ(down[1].index, 11);
    EXPECT_FLOAT_EQ(down[1].top, 3500);
}

// Each handle changes only the edges it owns. A top or left move shifts that edge by the travel
// and shrinks the size by the same amount, so the opposite edge stays put. A bottom or right move
// only grows the size. Line handles 10 to 13 act like object handles 0 to 3.
TEST(PrnBoxGeometryTest, HandleStepsMoveTheirOwnEdges)
{
    // Grid off: (x, y) is the pointer's travel since the previous step.
    struct Case {
        int handle;
        PrnBox expect;
    } const cases[] = {
        {0, {1000, 520, 3000, 380}},  {1, {1000, 500, 3000, 420}},  {2, {1010, 500, 2990, 400}},
        {3, {1000, 500, 3010, 400}},  {4, {1010, 520, 2990, 380}},  {5, {1010, 500, 2990, 420}},
        {6, {1000, 500, 3010, 420}},  {7, {1000, 520, 3010, 380}},  {10, {1000, 520, 3000, 380}},
        {11, {1000, 500, 3000, 420}}, {12, {1010, 500, 2990, 400}}, {13, {1000, 500, 3010, 400}},
    };
    for (const Case &c : cases) {
        PrnBox box{1000, 500, 3000, 400};
        ApplyHandleStep(box, c.handle, 10, 20, false);
        EXPECT_EQ(box, c.expect) << "handle " << c.handle;
    }
}

// Each handle's base is the value a gridded step starts from, matching the gridded edge
// operations. It is the left or top position for a handle that moves that edge. Otherwise it is
// the current width or height (3000 and 400 here), including for a handle that does not move along
// that axis.
TEST(PrnBoxGeometryTest, GriddedHandleStepsStartFromTheEdgeTheyMove)
{
    const PrnBox box{1000, 500, 3000, 400};
    struct Case {
        int handle;
        float baseX, baseY;
    } const cases[] = {{0, 3000, 500}, {1, 3000, 400}, {2, 1000, 400}, {3, 3000, 400}, {4, 1000, 500},
                       {5, 1000, 400}, {6, 3000, 400}, {7, 3000, 500}, {10, 3000, 500}, {11, 3000, 400},
                       {12, 1000, 400}, {13, 3000, 400}};
    for (const Case &c : cases) {
        EXPECT_EQ(HandleBaseX(c.handle, box), c.baseX) << c.handle;
        EXPECT_EQ(HandleBaseY(c.handle, box), c.baseY) << c.handle;
    }
    // Handle 3 with the grid on: the width is the pointer's distance from the left edge,
    // snapped (pointer 160 twips right of the handle: 3160 → 3118.5, 11 × 5 mm).
    PrnBox right = box;
    ApplyHandleStep(right, 3, SnapToGrid(160 + HandleBaseX(3, box), 1, 5), 0, true);
    EXPECT_FLOAT_EQ(right.Width, 3118.5f);
    EXPECT_FLOAT_EQ(right.Left, 1000);
    // Handle 2: the pointer stands 100 left of the edge, so the left edge is pointer + 100.
    PrnBox left = box;
    // −150 + 1000 = 850 twips is about 14.99 mm, so it snaps to 15 mm, which is 850.5. The right
    // edge stays at 4000, leaving a width of 3149.5.
    ApplyHandleStep(left, 2, SnapToGrid(-150 + HandleBaseX(2, box), 1, 5), 0, true);
    EXPECT_FLOAT_EQ(left.Left, 850.5f);
    EXPECT_FLOAT_EQ(left.Width, 3149.5f);
}

// LineBox scales the record by z along the line. Across the line the box is centred on it and is
// twice a margin; in these cases the margin comes to 50 plus half the pen times z. For the default
// line, left is 2000 × 0.75 = 1500 and the margin is 50 + 1 × 0.75 / 2 = 50.375, so the box starts
// 50.375 above 750. A record whose width equals its height is drawn vertical.
TEST(PrnBoxGeometryTest, LineBoxesByPenAndOrientation)
{
    struct Case {
        const char *name;
        // The PrnLine initialisers here run Width, Height, Top and Left first, as the expected
        // boxes show.
        PrnLine line;
        float z;
        int pen;
        PrnBox expect;
    } const cases[] = {
        {"default new line at 75", {3000, 5, 1000, 2000, -1, 0, 0, 1, 5}, 0.75f, 1,
         {1500, 750 - 50.375f, 2250, 100.75f}},
        {"thick vertical at 100", {5, 2000, 1000, 2000, -1, 0, 0, 1, 40}, 1, 4, {1948, 1000, 104, 2000}},
        {"square is vertical", {100, 100, 0, 0, -1, 0, 0, 1, 10}, 2, 2, {-52, 0, 104, 200}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LinePenPixels(c.line.Futosa, c.z), c.pen) << c.name;
        const PrnBox box = LineBox(c.line, c.z);
        EXPECT_FLOAT_EQ(box.Left, c.expect.Left) << c.name;
        EXPECT_FLOAT_EQ(box.Top, c.expect.Top) << c.name;
        EXPECT_FLOAT_EQ(box.Width, c.expect.Width) << c.name;
        EXPECT_FLOAT_EQ(box.Height, c.expect.Height) << c.name;
    }
}

// A line picked up and put down where it lay keeps its record at every zoom: the margin the
// write-back removes is the one the drawing added.
TEST(PrnBoxGeometryTest, LineWrittenBackWhereItWasDrawnAtEveryZoom)
{
    // SetLineSize gets Flg 0, GsetFlg −1 and the grid off, the plain write-back. The tolerances
    // absorb float rounding at zooms such as 0.75, where the box values are not whole.
    for (const float zoom : {50.0f, 75.0f, 100.0f, 150.0f, 200.0f}) {
        for (const PrnLine original : {PrnLine{3000, 5, 1234, 2000, -1, 0, 0, 1, 25},
                                       PrnLine{5, 3000, 1234, 2000, -1, 0, 0, 1, 25}}) {
            const float z = zoom / 100;
            PrnLine l = original;
            SetLineSize(l, LineBox(l, z), z, 0, -1, false);
            EXPECT_NEAR(l.Top, original.Top, 1e-3) << zoom;
            EXPECT_NEAR(l.Left, original.Left, 1e-3) << zoom;
            // The length lies in Width for a wide line and in Height for a vertical one.
            const bool wide = original.Width > original.Height;
            EXPECT_NEAR(wide ? l.Width : l.Height, 3000, 1e-2) << zoom;
        }
    }
}

// Each case writes the same wide box back and checks where Top and Left land. Without the grid,
// the line sits the margin inside the box top (2000 + 50.5). With the grid and the same
// orientation, the box edge itself is the line's place. GsetFlg 1 and 0 also move the other
// coordinate by the margin (949.5 or 1050.5). GsetFlg 3 and 2 add the margin only to Top or only
// to Left. Flg 2 leaves Top at 7.
TEST(PrnBoxGeometryTest, LineWriteBackCorrections)
{
    // Futosa 10 at 100 %: d 1, margin 50.5 canvas twips = record twips.
    const PrnBox wide{1000, 2000, 3000, 101};
    struct Case {
        const char *name;
        int Flg, GsetFlg;
        bool grid;
        float top, left;
    } const cases[] = {
        {"turn, grid off: onto the line", 0, -1, false, 2050.5f, 1000},
        {"same orientation, grid on: the box edge is the line", 0, -1, true, 2000, 1000},
        {"other orientation, grid on, wide", 0, 1, true, 2050.5f, 949.5f},
        {"other orientation, grid on, high", 0, 0, true, 1949.5f, 1050.5f},
        {"object current, wide", 0, 3, false, 2050.5f, 1000},
        {"object current, high", 0, 2, false, 2000, 1050.5f},
        {"left handle: only Left and Width", 2, -1, false, 7, 1000},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh record with Top 7 and Left 9, so a coordinate the
        // write-back leaves alone keeps that value.
        PrnLine l{3000, 5, 7, 9, -1, 0, 0, 1, 10};
        SetLineSize(l, wide, 1, c.Flg, c.GsetFlg, c.grid);
        EXPECT_FLOAT_EQ(l.Top, c.top) << c.name;
        EXPECT_FLOAT_EQ(l.Left, c.left) << c.name;
    }
    // These calls return the GsetFlg codes the table above feeds SetLineSize. With the first
    // argument false, the box shape decides: 3 for the wide box and 2 for the high one. The other
    // calls yield 1, 0 and −1, the gridded and uncorrected codes.
    EXPECT_EQ(DropGsetFlg(false, false, wide, true), 3);
    EXPECT_EQ(DropGsetFlg(false, true, {0, 0, 101, 3000}, false), 2);
    EXPECT_EQ(DropGsetFlg(true, true, wide, true), -1);
    EXPECT_EQ(DropGsetFlg(true, false, wide, false), 3);
    EXPECT_EQ(DropGsetFlg(true, false, wide, true), 1);
    EXPECT_EQ(DropGsetFlg(true, true, {0, 0, 101, 3000}, true), 0);
}

// TurnLineBox gives the box of the line turned the other way. Two turns must restore the
// orientation and the length. Position is only held to within 200 twips.
TEST(PrnBoxGeometryTest, TurningTwiceGivesTheLineBackNearItsPlace)
{
    const float z = 0.75f;
    PrnLine l{3000, 5, 2000, 1500, -1, 0, 0, 1, 20};
    const PrnLine original = l;
    for (int turn = 0; turn < 2; ++turn) {
        SetLineSize(l, TurnLineBox(LineBox(l, z)), z, 0, -1, false);
        EXPECT_EQ(l.Width > l.Height, turn == 1) << turn;
    }
    EXPECT_NEAR(l.Width, original.Width, 1e-2);
    EXPECT_NEAR(l.Top, original.Top, 200);
    EXPECT_NEAR(l.Left, original.Left, 200);
}

// SetMojiSize divides the canvas box by z. A top of 750 becomes 1000 at 0.75 and 1500 at 0.5, and
// the width 1500 becomes 1500 / z. A table object also writes that Top into its block: {明細2} into
// Meisai[1], while {明細3} names no table and writes none.
TEST(PrnBoxGeometryTest, ObjectWriteBackAtZoomAndTheTablesBlock)
{
    PrnFormData form;
    ClearPrnFormHead(form);
    ClearPrnForm(form);
    struct Case {
        const char *name;
        QString moji;
        float z, top;
        int block;
    } const cases[] = {
        {"text at 75", QStringLiteral("見積"), 0.75f, 1000, -1},
        {"text at 50", QStringLiteral("見積"), 0.5f, 1500, -1},
        {"second table", QStringLiteral("{明細2}"), 1, 750, 1},
        {"damaged table number touches no block", QStringLiteral("{明細3}"), 1, 750, -1},
    };
    for (const Case &c : cases) {
        // Both blocks are reset before each case, so a Top written by an earlier case cannot
        // satisfy a later one.
        form.Meisai[0].Top = form.Meisai[1].Top = -1;
        form.Moji[3].Moji = c.moji;
        SetMojiSize(form, 3, {300, 750, 1500, 300}, c.z);
        EXPECT_FLOAT_EQ(form.Moji[3].Top, c.top) << c.name;
        EXPECT_FLOAT_EQ(form.Moji[3].Width, 1500 / c.z) << c.name;
        for (int h = 0; h < 2; ++h)
            EXPECT_EQ(form.Meisai[std::size_t(h)].Top, h == c.block ? c.top : -1) << c.name << h;
    }
}

// MeisaiBox sizes a table from its block. The width sums, in millimetres, the columns whose sort
// order is a whole number: 30 + 10 + 20 = 60 mm. The height allows 8 mm per row plus 8 mm: (8 × 10
// + 8) mm. Sizes and position (1000 × 0.75, 2000 × 0.75) are scaled by the zoom at 56.7 twips per
// millimetre.
TEST(PrnBoxGeometryTest, TableBoxFromColumnsAndRows)
{
    PrnFormData form;
    ClearPrnFormHead(form);
    ClearPrnForm(form);
    form.MeisaiRows = 10;
    PrnMeisai &b = form.Meisai[0];
    b.ColSortNo.fill(0);
    b.ColSortNo[2] = 1;
    b.ColHaba[2] = 30;
    b.ColSortNo[5] = 2;
    b.ColHaba[5] = 10;
    b.ColSortNo[7] = 4;   // a gap in the orders still counts for the box
    b.ColHaba[7] = 20;
    b.ColSortNo[9] = 2.1f;   // a sub-column does not
    b.ColHaba[9] = 99;
    PrnMoji m;
    m.Left = 1000;
    m.Top = 2000;
    // The record's own 1 × 1 size plays no part in the result.
    m.Width = 1;
    m.Height = 1;
    const PrnBox box = MeisaiBox(form, 0, m, 0.75f);
    EXPECT_FLOAT_EQ(box.Left, 750);
    EXPECT_FLOAT_EQ(box.Top, 1500);
    EXPECT_FLOAT_EQ(box.Width, 60 * 56.7f * 0.75f);
    EXPECT_FLOAT_EQ(box.Height, (8 * 10 + 8) * 56.7f * 0.75f);
}

// With the grid off, the move is the pointer minus the previous base: (1000 − 990, 700 − 720) =
// (10, −20). With the grid on, the grabbed corner (pointer minus grab offset) is snapped and the
// box moved there, so dx = 567 − 313.5 and dy = 567 − 547.
TEST(PrnBoxGeometryTest, DragStepsFollowThePointerOrTheGrid)
{
    DragInput in;
    in.current = {283.5f + 30, 567 - 20, 3000, 400};
    in.pointerX = 1000;
    in.pointerY = 700;
    in.baseX = 990;
    in.baseY = 720;
    in.grabX = 300;
    in.grabY = 150;
    struct Case {
        const char *name;
        bool grid;
        bool line;
        float dx, dy;
    } const cases[] = {
        {"grid off: the pointer's travel", false, false, 10, -20},
        // Corner at (700, 550): 12.3 mm and 9.7 mm snap to 10 mm, 567 twips.
        {"grid on: the grabbed corner onto the grid", true, false, 567 - 313.5f, 567 - 547},
    };
    for (const Case &c : cases) {
        in.grid = c.grid;
        in.currentIsLine = c.line;
        const DragMove move = DragStepMove(in);
        EXPECT_FLOAT_EQ(move.dx, c.dx) << c.name;
        EXPECT_FLOAT_EQ(move.dy, c.dy) << c.name;
    }
}

TEST(PrnBoxGeometryTest, GriddedLineDragPutsTheLineItselfOnTheGrid)
{
    // A wide line box at zoom 100, Futosa 10: margin 50.5 from the box's top to the line.
    DragInput in;
    in.grid = true;
    in.currentIsLine = true;
    in.currentFutosa = 10;
    in.current = {1000, 2000 - 50.5f, 3000, 101};
    in.grabX = 40;
    in.grabY = 0;   // already measured from the line
    in.pointerX = 1040 + 100;
    in.pointerY = 2300;
    // For a line, the snapped point is the line itself. Across, the pointer minus the grab offset
    // is 1100, about 19.4 mm, which snaps to 20 mm, or 1134. Down, the box lands the margin above
    // the snapped line, so dy = 2268 − 50.5 − 1949.5.
    const DragMove step = DragStepMove(in);
    // Line snapped to 2268 (8 × 5 mm); its box 50.5 above.
    EXPECT_FLOAT_EQ(in.current.Top + step.dy + 50.5f, 2268);
    EXPECT_FLOAT_EQ(in.current.Left + step.dx, 1134);
    // The step is applied before the drop, so DropStepMove sees the box where the drag left it.
    in.current.Top += step.dy;
    in.current.Left += step.dx;
    // The drop: the box edge onto the line's place for lines; objects keep only the move
    // along the line.
    const DropMove drop = DropStepMove(in);
    // The lines' drop moves the box down by exactly the margin, bringing its top edge onto the
    // line's snapped place.
    EXPECT_FLOAT_EQ(drop.lines.dy, 50.5f);
    EXPECT_FLOAT_EQ(drop.objects.dy, 0);
    EXPECT_FLOAT_EQ(drop.objects.dx, drop.lines.dx);
}

// NewItemPlace divides its first two arguments by the zoom and adds 100: 1500 / 0.75 + 100 = 2100
// across, and 300 / 0.5 + 100 = 700 down.
TEST(PrnBoxGeometryTest, NewItemsGoInsideTheVisibleCorner)
{
    EXPECT_EQ(NewItemPlace(0, 0, 0.75f).Left, 100);
    EXPECT_EQ(NewItemPlace(1500, 0, 0.75f).Left, 2100);
    EXPECT_EQ(NewItemPlace(0, 300, 0.5f).Top, 700);
}

// ObjectBox chooses the box by kind. A {明細1} table is sized from its block: one 10 mm column gives
// 567, and two rows give (8 × 2 + 8) mm. {明細3} is plain text, so its record is scaled by z (100 ×
// 0.5 = 50, 3000 × 0.5 = 1500). A picture keeps its record size at zoom 1.
TEST(PrnBoxGeometryTest, ObjectBoxByKind)
{
    PrnFormData form;
    ClearPrnFormHead(form);
    ClearPrnForm(form);
    form.MeisaiRows = 2;
    form.Meisai[0].ColSortNo.fill(0);
    form.Meisai[0].ColSortNo[3] = 1;
    form.Meisai[0].ColHaba[3] = 10;
    for (int i = 0; i < 3; ++i) {
        form.Moji[std::size_t(i)].Left = 100;
        form.Moji[std::size_t(i)].Width = 3000;
        form.Moji[std::size_t(i)].Height = 400;
    }
    form.Moji[0].Moji = QStringLiteral("{明細1}");
    form.Moji[1].Moji = QStringLiteral("{明細3}");
    form.Moji[2].Moji = QStringLiteral("{Bmp9}");
    const PrnBox table = ObjectBox(form, 0, 1);
    EXPECT_FLOAT_EQ(table.Width, 567);
    EXPECT_FLOAT_EQ(table.Height, 24 * 56.7f);
    EXPECT_EQ(ObjectBox(form, 1, 0.5f), (PrnBox{50, 0, 1500, 200}));
    EXPECT_EQ(ObjectBox(form, 2, 1), (PrnBox{100, 0, 3000, 400}));
}

TEST(PrnBoxGeometryTest, ResizeStepsByHandle)
{
    PrnDesignState state;
    // With its third argument true, SizePress refuses to start and leaves SizeNo at 0.
    EXPECT_FALSE(SizePress(state, 6, true));
    EXPECT_EQ(state.SizeNo, 0);

    // Grid off, top handle of a box 300 high at top 150: the pointer goes 350 up (refused
    // at the limit), then 100 back down: the refused travel is not made up.
    ASSERT_TRUE(SizePress(state, 0, false));
    PrnBox box{1000, 150, 3000, 300};
    struct Step {
        float y;
        float top, height;
    } const steps[] = {{0, 150, 300}, {-100, 50, 400}, {-350, 50, 400}, {-250, 150, 300}};
    // Each y is the pointer's offset from the press, not a step. −100 lifts the top to 50. −350
    // would put it at −200 and is refused. −250 is 100 below the last pointer place, so the top
    // returns to 150, because the state records the pointer even on a refused step.
    for (const Step &s : steps) {
        SizeStep(state, box, 0, s.y, false, 1, 5);
        EXPECT_FLOAT_EQ(box.Top, s.top) << s.y;
        EXPECT_FLOAT_EQ(box.Height, s.height) << s.y;
    }
    EXPECT_EQ(state.SizeMoveFlg, -1);

    // Grid on, handle 6 (bottom right): width and height snap to the pointer's distance from
    // the top-left corner, whatever the earlier steps did.
    ASSERT_TRUE(SizePress(state, 6, false));
    box = {1000, 500, 3000, 400};
    // The width snaps 160 + 3000 = 3160 to 3118.5. The height snaps 200 + 400 = 600, about 10.6
    // mm, to 10 mm, which is 567.
    SizeStep(state, box, 160, 200, true, 1, 5);
    EXPECT_FLOAT_EQ(box.Width, 3118.5f);
    EXPECT_FLOAT_EQ(box.Height, 567);
    // The same step gives the same width, so the base is not re-read from the resized box.
    // Starting from 3118.5 would give 3278.5, which snaps to 3402.
    SizeStep(state, box, 160, 200, true, 1, 5);
    EXPECT_FLOAT_EQ(box.Width, 3118.5f);
}
