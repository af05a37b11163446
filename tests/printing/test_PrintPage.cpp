// One page of a print form: text objects (background, frame, font, placement), lines,
// pictures, the places of detail tables and the drawing order.
#include "PrintTesting.h"

#include "printing/PrintPage.h"

#include <QFile>
#include <QImage>

class PrintPageTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // Both forms are reset with emptyForm(0) before each test, so a page holds only the items
        // that test adds.
        engine.PrnForm[0] = emptyForm(0);
        engine.PrnForm[1] = emptyForm(0);
    }
    PrnMoji &object(int no, const QString &text)
    {
        // The slot is cleared after the reference is taken. The cleared object keeps its default
        // size, which the expectations below read as 3000 by 400 twips: for Left 1000 and Top 500
        // the frame ends at 4000, 900.
        PrnMoji &m = engine.PrnForm[0].Moji[std::size_t(no)];
        ClearPrnMoji(engine.PrnForm[0], no);
        // -1 is the true value of the form's flags, as with FreeFlg and Bold below.
        m.UseFlg = -1;
        m.Left = 1000;
        m.Top = 500;
        m.Moji = text;
        return m;
    }
    PrnLine &line(int no, float width, float height)
    {
        PrnLine &l = engine.PrnForm[0].Lines[std::size_t(no)];
        ClearPrnLine(engine.PrnForm[0], no);
        l.UseFlg = -1;
        l.Left = 2000;
        l.Top = 4000;
        l.Width = width;
        l.Height = height;
        return l;
    }
    // outPage is the number put into {ページ}. makePrnFlg -1 leaves that number out, and errflg -1
    // draws nothing. The other arguments stay the same for every test.
    int16_t draw(int outPage = 1, int makePrnFlg = 0, int errflg = 0)
    {
        Recordset WkSet;
        return PrintPage(engine, 0, 0, 1, outPage, makePrnFlg, errflg, WkSet);
    }
};

TEST_F(PrintPageTest, TextIsCentredVerticallyAndPlacedByItsAlignment)
{
    const QString twentyFour = QStringLiteral("ABCDEFGHIJKLMNOPQRST");   // 2400 twips at 12 pt
    // Thirty half-width glyphs make 3600 twips, wider than the 3000 of the object.
    const QString thirtySix = twentyFour + QStringLiteral("UVWXYZabcd");
    struct Case {
        const char *name;
        int16_t align;
        QString text;
        double x;
    } const cases[] = {
        {"left", 0, twentyFour, 1000},
        {"centre", 1, twentyFour, 1300},
        {"right", 2, twentyFour, 1600},
        {"unknown code is left", 7, twentyFour, 1000},
        {"right, wider than the object, starts left of it", 2, thirtySix, 400},
    };
    // Each case starts a new document, so page() holds only that case's text.
    for (const Case &c : cases) {
        doc.StartDoc();
        object(0, c.text).Align = c.align;
        draw();
        const PrintTextItem *t = findText(page(), c.text);
        ASSERT_NE(t, nullptr) << c.name;
        // The object is 3000 wide at Left 1000, so centre gives 1000 + (3000 - 2400) / 2 = 1300
        // and right gives 1000 + 3000 - 2400 = 1600. The 3600-wide text on the right gives 1000 +
        // 3000 - 3600 = 400.
        EXPECT_DOUBLE_EQ(t->x, c.x) << c.name;
        // A 12 pt line is 240 high, so y is 500 + (400 - 240) / 2 = 580 whatever the alignment.
        EXPECT_DOUBLE_EQ(t->y, 580) << c.name;
        EXPECT_EQ(t->font.size, 12) << c.name;
    }
}

TEST_F(PrintPageTest, BackgroundIsPaintedAndTheFrameDrawnOnlyWithAWidth)
{
    PrnMoji &framed = object(0, QStringLiteral("枠"));
    framed.Kakomi = 10;
    framed.BackColor = 0xFFFFFF;
    PrnMoji &plain = object(1, QStringLiteral("無"));
    plain.BackColor = 0x00FFFF;
    plain.Bold = -1;
    plain.ForeColor = 0xFF0000;
    draw();
    const std::vector<PrintBoxItem> boxes = boxesOf(page());
    // There are three boxes: the framed object's background, its frame from Kakomi 10, and the
    // plain object's background. No Kakomi gives no frame.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].pen.style, PenStyles::Invisible);
    EXPECT_EQ(boxes[0].fillColor, 0xFFFFFF);
    EXPECT_EQ(boxes[1].pen.style, PenStyles::Solid);
    EXPECT_EQ(boxes[1].pen.width, 10);
    EXPECT_DOUBLE_EQ(boxes[1].x2, 4000);
    EXPECT_DOUBLE_EQ(boxes[1].y2, 900);
    EXPECT_EQ(boxes[2].pen.style, PenStyles::Invisible);
    EXPECT_EQ(boxes[2].fillColor, 0x00FFFF);
    const PrintTextItem *t = findText(page(), QStringLiteral("無"));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->font.bold);
    EXPECT_EQ(t->color, 0xFF0000);
}

TEST_F(PrintPageTest, LinesRunAlongTheTopOrTheLeftEdge)
{
    struct Case {
        float width, height;
        double x2, y2;
    } const cases[] = {{3000, 5, 5000, 4000}, {5, 3000, 2000, 7000}, {100, 100, 2000, 4100}};
    for (const Case &c : cases) {
        doc.StartDoc();
        PrnLine &l = line(0, c.width, c.height);
        l.Futosa = 20;
        // The PenStyle value comes out as the pen colour, and Futosa as the pen width.
        l.PenStyle = 0x0000FF;
        draw();
        const std::vector<PrintLineItem> lines = linesOf(page());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_DOUBLE_EQ(lines[0].x1, 2000);
        EXPECT_DOUBLE_EQ(lines[0].y1, 4000);
        EXPECT_DOUBLE_EQ(lines[0].x2, c.x2) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(lines[0].y2, c.y2) << c.width << "x" << c.height;
        EXPECT_EQ(lines[0].pen.width, 20);
        EXPECT_EQ(lines[0].pen.color, 0x0000FF);
    }
}

TEST_F(PrintPageTest, ObjectsThenLinesThenTablesAndTablePlacesDrawNothing)
{
    line(0, 3000, 5);
    object(0, QStringLiteral("{明細1}"));
    object(1, QStringLiteral("上"));
    // Table 0 gets one column; the object {明細1} only marks its place.
    setTable(engine.PrnForm[0], 0, {{2, 1, 30}});
    engine.PrnForm[0].MeisaiRows = 1;
    draw();
    const auto &items = page().items;
    // The place {明細1} gives no background either, so the first box belongs to 上 in slot 1.
    ASSERT_GE(items.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<PrintBoxItem>(items[0]));   // background of 上
    EXPECT_TRUE(std::holds_alternative<PrintTextItem>(items[1]));
    EXPECT_TRUE(std::holds_alternative<PrintLineItem>(items[2]));  // the form's line
    EXPECT_DOUBLE_EQ(std::get<PrintLineItem>(items[2]).y1, 4000);
    EXPECT_TRUE(std::holds_alternative<PrintBoxItem>(items[3]));   // heading of the table
    EXPECT_EQ(findText(page(), QStringLiteral("{明細1}")), nullptr);
}

TEST_F(PrintPageTest, NothingIsDrawnForAFailedLoadOrAFreeForm)
{
    object(0, QStringLiteral("X"));
    // errflg -1 stands for a failed load of the form.
    draw(1, 0, -1);
    EXPECT_TRUE(page().items.empty());
    engine.PrnForm[0].FreeFlg = -1;
    draw();
    EXPECT_TRUE(page().items.empty());
}

TEST_F(PrintPageTest, PageNumberOnlyInAPrintRun)
{
    object(0, QStringLiteral("- {ページ} -"));
    draw(7, 0);
    EXPECT_NE(findText(page(), QStringLiteral("- 7 -")), nullptr);
    doc.StartDoc();
    // With makePrnFlg -1 the {ページ} mark is not replaced by the number.
    draw(7, -1);
    const std::vector<PrintTextItem> texts = textsOf(page());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(texts[0].text.contains(u'7'));
}

TEST_F(PrintPageTest, MissingPictureIsReportedOncePerRunAndThePageGoesOn)
{
    const QString folder = testTempDir(QStringLiteral("print-pictures"));
    const QString picture = folder + QStringLiteral("/logo.png");
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));

    object(0, QStringLiteral("{Bmp0}")).DispMoji = picture;
    object(1, QStringLiteral("{Bmp1}")).DispMoji = folder + QStringLiteral("/gone.bmp");
    object(2, QStringLiteral("後"));
    // Pages after the first are opened with NewPage, so page(p) for p from 1 to 3 each hold one
    // drawing.
    for (int p = 0; p < 3; ++p) {
        if (p > 0)
            doc.NewPage();
        draw();
    }
    // Here boxes are the message boxes recorded by the fixture, not drawn boxes. The missing
    // gone.bmp is reported once for all three pages.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("ビットマップのファイルが見つかりません。\r\rビットマップの表示は中止されます。\r"));
    for (int p = 1; p <= 3; ++p) {
        // Each page still gets one picture item, and 後, which comes after the pictures, is still
        // drawn.
        EXPECT_EQ(itemsOf<PrintPictureItem>(page(p)).size(), 1u) << p;
        EXPECT_NE(findText(page(p), QStringLiteral("後")), nullptr) << p;
    }
    const PrintPictureItem pic = itemsOf<PrintPictureItem>(page(1))[0];
    // The picture fills its object's box: Left 1000, and a bottom of 500 + 400.
    EXPECT_DOUBLE_EQ(pic.x1, 1000);
    EXPECT_DOUBLE_EQ(pic.y2, 900);
}
