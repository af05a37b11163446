// The designer's preview of a detail table: pixel pens, rules, heading fill and captions.
#include "PrintFormTesting.h"

#include "printform/PrnTablePreview.h"

#include "platform/TextMeasurer.h"

#include <cmath>

// Fixture with one table in use at Left 1000, Top 2000 and three rows, whose printed columns are
// 30, 10 and 20 mm wide, 60 mm in all.
class PrnTablePreviewTest : public PrintFormTest {
protected:
    void SetUp() override
    {
        PrintFormTest::SetUp();
        form = newForm();
        form.MeisaiRows = 3;
        PrnMeisai &b = form.Meisai[0];
        b.UseFlg = -1;
        b.Left = 1000;
        b.Top = 2000;
        b.ColSortNo.fill(0);
        columns({{2, 1, 30}, {5, 2, 10}, {9, 3, 20}});
    }
    struct Col {
        int c;
        float order, mm;
    };
    void columns(const std::vector<Col> &cols)
    {
        PrnMeisai &b = form.Meisai[0];
        // Every sort number is cleared first, so only the listed columns print, each at its
        // ColSortNo place.
        b.ColSortNo.fill(0);
        for (const Col &col : cols) {
            b.ColSortNo[std::size_t(col.c)] = col.order;
            b.ColHaba[std::size_t(col.c)] = col.mm;
        }
    }
    static bool near(double a, double b) { return std::abs(a - b) < 1e-6; }
    // The pens of the rules, by kind, for the table drawn at (0, 0).
    struct Pens {
        int top = 0, bottom = 0, left = 0, right = 0, heading = 0, betweenRows = 0, betweenColumns = 0;
    };
    Pens pensAt(float z)
    {
        Pens p;
        // An 8 mm heading plus three 8 mm rows; horizontal rules are sorted by their y into top,
        // heading and bottom, and any other counts as between rows.
        const double bottom = (8 + 3 * 8) * TwipsPerMm;
        const double right = 60 * TwipsPerMm;
        for (const PreviewRule &r : MeisaiPreviewRules(form, 0, 0, 0, z)) {
            // Each kind keeps the pen of the last rule seen, so all rules of one kind must share
            // one pen.
            if (r.y1 == r.y2)
                (near(r.y1, 0) ? p.top : near(r.y1, bottom) ? p.bottom : near(r.y1, 8 * TwipsPerMm) ? p.heading
                                                                                              : p.betweenRows) = r.pixels;
            else
                (near(r.x1, 0) ? p.left : near(r.x1, right) ? p.right : p.betweenColumns) = r.pixels;
        }
        return p;
    }
    PrnFormData form;
};

TEST_F(PrnTablePreviewTest, PixelPensOfTheDefaultRules)
{
    struct Case {
        float z;
        Pens expect;
    } const cases[] = {
        {0.75f, {4, 4, 3, 4, 2, 1, 1}},
        {1.0f, {4, 4, 4, 5, 2, 2, 2}},
    };
    for (const Case &c : cases) {
        const Pens got = pensAt(c.z);
        EXPECT_EQ(got.top, c.expect.top) << c.z;
        EXPECT_EQ(got.bottom, c.expect.bottom) << c.z;
        EXPECT_EQ(got.left, c.expect.left) << c.z;
        EXPECT_EQ(got.right, c.expect.right) << c.z;
        EXPECT_EQ(got.heading, c.expect.heading) << c.z;
        EXPECT_EQ(got.betweenRows, c.expect.betweenRows) << c.z;
        EXPECT_EQ(got.betweenColumns, c.expect.betweenColumns) << c.z;
    }
}

TEST_F(PrnTablePreviewTest, RulesFollowThePrintedColumnsAndTheRows)
{
    // A sub-column such as 2.1 draws no rule and adds no width; a gap in the orders, 4 after 2,
    // ends the printed columns, so only 40 mm is drawn.
    struct Case {
        const char *name;
        std::vector<Col> cols;
        std::size_t columnLines;
        double right;
    } const cases[] = {
        {"orders 1, 2, 3 and a sub-column", {{2, 1, 30}, {5, 2, 10}, {9, 3, 20}, {11, 2.1f, 15}}, 4, 60},
        {"orders 1, 2, 4: two columns drawn", {{2, 1, 30}, {5, 2, 10}, {9, 4, 20}}, 3, 40},
    };
    for (const Case &c : cases) {
        columns(c.cols);
        std::size_t down = 0;
        double right = 0;
        // Origin (500, 700) at zoom 1; every vertical rule runs from the top to 32 mm below it,
        // the heading plus three rows.
        for (const PreviewRule &r : MeisaiPreviewRules(form, 0, 500, 700, 1)) {
            if (r.x1 != r.x2)
                continue;
            ++down;
            right = std::max(right, r.x1);
            EXPECT_NEAR(r.y1, 700, 1e-6) << c.name;
            EXPECT_NEAR(r.y2, 700 + 32 * TwipsPerMm, 1e-6) << c.name;
        }
        EXPECT_EQ(down, c.columnLines) << c.name;
        EXPECT_NEAR(right, 500 + c.right * TwipsPerMm, 1e-6) << c.name;
    }
}

TEST_F(PrnTablePreviewTest, NoHeadingAndNoOuterRules)
{
    PrnMeisai &b = form.Meisai[0];
    // Without a heading there is no fill and no caption, and only the top, the two lines between
    // rows and the bottom are drawn across.
    b.MidasiHeight = 0;
    EXPECT_FALSE(MeisaiPreviewFill(form, 0, 0, 0));
    EXPECT_TRUE(MeisaiPreviewCaptions(form, 0, 0, 0, FixedTextMeasurer()).empty());
    // Top edge, two lines between the three rows, bottom edge; no heading line.
    std::size_t across = 0;
    for (const PreviewRule &r : MeisaiPreviewRules(form, 0, 0, 0, 1))
        across += r.y1 == r.y2;
    EXPECT_EQ(across, 4u);

    b.MidasiHeight = 8;
    // With Sen[0] at 0 the four outer edges get pen 0, while the inner rules keep 2 pixels at zoom
    // 1.
    b.Sen[0] = 0;
    const Pens p = pensAt(1);
    EXPECT_EQ(p.top + p.bottom + p.left + p.right, 0);
    EXPECT_EQ(p.heading, 2);
    EXPECT_EQ(p.betweenRows, 2);
    EXPECT_EQ(p.betweenColumns, 2);
}

TEST_F(PrnTablePreviewTest, CaptionsCentredInTheirCellsAndFillAtTheObjectsCorner)
{
    PrnMeisai &b = form.Meisai[0];
    b.FontSize = 10;
    b.ForeColor = 0x00FF00;
    // Trailing blanks are dropped before the caption is measured and centred.
    b.ColPrnName[2] = QStringLiteral("名称    ");
    b.ColPrnName[5] = QStringLiteral("数量");
    b.ColPrnName[9] = QStringLiteral("A very long caption");
    const std::vector<PrintTextItem> captions = MeisaiPreviewCaptions(form, 0, 100, 200, FixedTextMeasurer());
    ASSERT_EQ(captions.size(), 3u);
    // 10 pt: a full-width glyph is 200 twips, a line 200 high; the heading is 453.6 high.
    EXPECT_EQ(captions[0].text, QStringLiteral("名称"));
    // Column 2 spans 0 to 30 mm, so its centre is 15 mm; half of two 200-twip glyphs is then taken
    // off.
    EXPECT_NEAR(captions[0].x, 100 + 15 * TwipsPerMm - 200, 1e-6);
    // Half the 8 mm heading, minus half the 200-twip line height.
    EXPECT_NEAR(captions[0].y, 200 + 4 * TwipsPerMm - 100, 1e-6);
    EXPECT_EQ(captions[0].color, 0x00FF00);
    // Wider than its 20 mm column: runs past both edges, not cut.
    EXPECT_LT(captions[2].x, 100 + 40 * TwipsPerMm);
    EXPECT_EQ(captions[2].text, QStringLiteral("A very long caption"));

    // The fill covers only the heading, 60 mm wide and 8 mm high, at the origin passed in rather
    // than at Left and Top.
    const auto fill = MeisaiPreviewFill(form, 0, 100, 200);
    ASSERT_TRUE(fill);
    EXPECT_DOUBLE_EQ(fill->x1, 100);
    EXPECT_DOUBLE_EQ(fill->y1, 200);
    EXPECT_NEAR(fill->x2, 100 + 60 * TwipsPerMm, 1e-6);
    EXPECT_NEAR(fill->y2, 200 + 8 * TwipsPerMm, 1e-6);
}
