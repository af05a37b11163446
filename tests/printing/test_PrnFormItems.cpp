// The print form's object drawing is shared with the designer: the items the print engine
// puts on a page are exactly those the form's item builders give for the same records.
#include "PrintTesting.h"

#include "printing/PrintPage.h"
#include "printform/PrnFormItems.h"
#include "printform/mdlPMoji.h"

#include <QImage>

namespace {

// Background, frame (when Kakomi is set) and text of an object, in the order they are drawn.
std::vector<PrintItem> mojiItems(const PrnMoji &m, const QString &text, const TextMeasurer &measurer)
{
    // The background item always comes first. The frame follows only when PrnMojiFrameItem gives
    // one, then one text item for each line the builder returns.
    std::vector<PrintItem> items{PrnMojiBackItem(m)};
    if (const auto frame = PrnMojiFrameItem(m))
        items.emplace_back(*frame);
    for (PrintTextItem &line : PrnMojiTextItems(m, text, measurer))
        items.emplace_back(std::move(line));
    return items;
}

bool samePen(const PrintPen &a, const PrintPen &b)
{
    // An invisible pen draws nothing, whatever width it carries.
    return a.style == b.style && (a.style == PenStyles::Invisible || (a.color == b.color && a.width == b.width));
}

// Items compare by what they draw; a picture by its place and file (its pixels are loaded
// only when drawn).
bool sameItem(const PrintItem &a, const PrintItem &b)
{
    // Different alternatives never match. Past this check, std::get on b names the same
    // alternative as a and cannot throw.
    if (a.index() != b.index())
        return false;
    if (const auto *l = std::get_if<PrintLineItem>(&a)) {
        const auto &m = std::get<PrintLineItem>(b);
        return l->x1 == m.x1 && l->y1 == m.y1 && l->x2 == m.x2 && l->y2 == m.y2 && samePen(l->pen, m.pen);
    }
    if (const auto *x = std::get_if<PrintBoxItem>(&a)) {
        const auto &y = std::get<PrintBoxItem>(b);
        return x->x1 == y.x1 && x->y1 == y.y1 && x->x2 == y.x2 && x->y2 == y.y2 && samePen(x->pen, y.pen)
            && x->fillColor == y.fillColor && x->brushStyle == y.brushStyle;
    }
    if (const auto *t = std::get_if<PrintTextItem>(&a)) {
        const auto &u = std::get<PrintTextItem>(b);
        // Text also compares its measured width and height, so a change in measuring shows up as a
        // mismatch.
        return t->x == u.x && t->y == u.y && t->width == u.width && t->height == u.height && t->text == u.text
            && t->font == u.font && t->color == u.color;
    }
    // Any alternative not matched above is read as a picture.
    const auto &p = std::get<PrintPictureItem>(a);
    const auto &q = std::get<PrintPictureItem>(b);
    return p.x1 == q.x1 && p.y1 == q.y1 && p.x2 == q.x2 && p.y2 == q.y2 && p.path == q.path;
}

} // namespace

// Fixture with form 0 from emptyForm(2) and form 1 from emptyForm(0); object fills a slot with the
// given box.
class PrnFormItemsTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        engine.PrnForm[0] = emptyForm(2);
        engine.PrnForm[1] = emptyForm(0);
    }
    PrnFormData &form() { return engine.PrnForm[0]; }
    PrnMoji &object(int no, const QString &text, float left, float top, float width, float height)
    {
        // Clearing first drops whatever a previous case left in the slot.
        ClearPrnMoji(form(), no);
        PrnMoji &m = form().Moji[std::size_t(no)];
        m.UseFlg = -1;
        m.Moji = text;
        m.Left = left;
        m.Top = top;
        m.Width = width;
        m.Height = height;
        return m;
    }
    // The page the print engine draws for form 0 alone (no rows: a sample print).
    const PrintPageData &printed()
    {
        doc.StartDoc();
        Recordset WkSet;
        // makePrnFlg -1 keeps the page number out, as in a sample print, with outPage 1 and errflg
        // 0.
        PrintPage(engine, 0, 0, 1, 1, -1, 0, WkSet);
        return page();
    }
};

TEST_F(PrnFormItemsTest, ObjectsLinesAndTableHeadingLieWhereThePrintEngineDrawsThem)
{
    const QString folder = testTempDir(QStringLiteral("form-items"));
    const QString picture = folder + QStringLiteral("/stamp.png");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));

    struct TextCase {
        const char *name;
        QString text;
        int16_t align;
        int16_t kakomi;
        float left, top, width, height;
    } const texts[] = {
        {"left", QStringLiteral("御見積書"), 0, 0, 1000, 500, 3000, 400},
        {"centred, framed, odd sizes", QStringLiteral("合計 {YEAR}"), 1, 15, 1234.5f, 777.25f, 2501, 333},
        {"right, wider than its box", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 2, 0, 6000, 900, 1000, 250},
        {"two lines", QStringLiteral("上\r\n下の行"), 1, 5, 500, 2000, 2000, 600},
    };
    // After the loop no is 4, so the picture takes slot 4, matching {Bmp4}, and the table place
    // takes slot 5.
    int no = 0;
    for (const TextCase &c : texts) {
        PrnMoji &m = object(no++, c.text, c.left, c.top, c.width, c.height);
        m.Align = c.align;
        m.Kakomi = c.kakomi;
        m.FontSize = 11;
        m.Italic = -1;
        m.BackColor = 0x00FFFF;
        m.ForeColor = 0x0000FF;
    }
    object(no, QStringLiteral("{Bmp4}"), 300, 300, 1500.5f, 700).DispMoji = picture;
    object(no + 1, QStringLiteral("{明細1}"), 1000, 3000, 3000, 400);
    ClearPrnLine(form(), 0);
    PrnLine &across = form().Lines[0];
    // The positional values follow the field order of PrnLine.
    across = PrnLine{4000, 5, 6000.5f, 800, -1, 0, 0x00FF00, 0, 15};
    PrnLine &down = form().Lines[1];
    down = PrnLine{5, 3000, 200, 7000, -1, 0, 0, 0, 40};
    // Table 0 gets three columns, and its heading fill is the last expected item.
    setTable(form(), 0, {{2, 1, 30}, {5, 2, 12.5f}, {9, 3, 20}});

    std::vector<PrintItem> expected;
    FixedTextMeasurer measurer;
    // Expected items come from the same builders and the same measurer. ChangePMoji(m.Moji, 0, 1)
    // gives the text the engine is expected to print on page 1.
    for (int i = 0; i < no; ++i) {
        const PrnMoji &m = form().Moji[std::size_t(i)];
        for (PrintItem &item : mojiItems(m, ChangePMoji(m.Moji, 0, 1), measurer))
            expected.push_back(std::move(item));
    }
    // The expected order is every object's items, then the picture, then both lines, then the
    // heading fill. The table place adds no text.
    expected.emplace_back(PrnBmpItem(form().Moji[std::size_t(no)]));
    expected.emplace_back(PrnLineItem(across));
    expected.emplace_back(PrnLineItem(down));
    // The result is used without a check because table 0 has a heading here.
    expected.emplace_back(*MeisaiHeadingFillItem(form(), 0));

    const std::vector<PrintItem> &items = printed().items;
    // Only the first expected.size() items are compared; anything the engine draws after the
    // heading fill is not checked.
    ASSERT_GE(items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(sameItem(items[i], expected[i])) << "item " << i;
}

TEST_F(PrnFormItemsTest, TextPlacementByAlignmentInWholeTwips)
{
    // 11 pt: a half-width glyph 110 twips wide, a line 220 high; "ABC" is 330 wide.
    struct Case {
        const char *name;
        int16_t align;
        float width, height;
        double x, y;
    } const cases[] = {
        {"left", 0, 1001, 401, 100, 200 + 90.5},
        {"centre", 1, 1001, 401, 100 + 335.5, 200 + 90.5},
        {"right", 2, 1001, 401, 100 + 671, 200 + 90.5},
        {"another code is left", 3, 1001, 401, 100, 200 + 90.5},
    };
    // The box is 1001 by 401 at 100, 200. Centre gives x = 100 + (1001 - 330) / 2 = 435.5 and
    // right gives 100 + 1001 - 330 = 771. Every code gives y = 200 + (401 - 220) / 2 = 290.5.
    FixedTextMeasurer measurer;
    for (const Case &c : cases) {
        // This is a copy, so the Align and FontSize set below stay out of the form.
        PrnMoji m = object(0, QStringLiteral("ABC"), 100, 200, c.width, c.height);
        m.Align = c.align;
        m.FontSize = 11;
        // The builder is called directly, without the engine. Width 330 is the measured text, not
        // the box.
        const std::vector<PrintTextItem> lines = PrnMojiTextItems(m, QStringLiteral("ABC"), measurer);
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_DOUBLE_EQ(lines[0].x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(lines[0].y, c.y) << c.name;
        EXPECT_DOUBLE_EQ(lines[0].width, 330) << c.name;
    }
}

TEST_F(PrnFormItemsTest, HeadingFillSpansThePrintedColumnsOnly)
{
    // Orders 1, 2, 4: the table stops at the missing order 3.
    setTable(form(), 1, {{2, 1, 30}, {5, 2, 10}, {9, 4, 20}});
    // The columns of orders 1 and 2 are 30 and 10 mm, so the fill is 40 mm wide from x 1000. The
    // 20 mm of order 4 is left out.
    const auto fill = MeisaiHeadingFillItem(form(), 1);
    ASSERT_TRUE(fill);
    EXPECT_DOUBLE_EQ(fill->x1, 1000);
    EXPECT_DOUBLE_EQ(fill->x2, 1000 + 40 * TwipsPerMm);
    // y2 puts the bottom of the heading 8 mm below 3000.
    EXPECT_DOUBLE_EQ(fill->y2, 3000 + 8 * TwipsPerMm);
    EXPECT_EQ(fill->fillColor, 0xE8E8E8);
    // A heading height of 0 gives no fill item at all.
    form().Meisai[1].MidasiHeight = 0;
    EXPECT_FALSE(MeisaiHeadingFillItem(form(), 1));
}
