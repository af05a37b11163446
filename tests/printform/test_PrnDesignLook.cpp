// The designer's look of a text object beside the printed one: the same background and text
// placement, one line only and a thin frame.
#include "PrintFormTesting.h"

#include "printform/PrnFormItems.h"

#include "platform/TextMeasurer.h"

namespace {

// Builds an in-use text object at a fixed place (left 1000, top 500, 3000 wide, 400 high) with
// background 0x00FFFF, so the cases differ only in text, alignment and frame width (Kakomi).
PrnMoji textObject(const QString &disp, int16_t align, int16_t kakomi)
{
    PrnMoji m;
    m.UseFlg = -1;
    m.Left = 1000;
    m.Top = 500;
    m.Width = 3000;
    m.Height = 400;
    m.FontSize = 12;
    m.FontName = DefaultPrnFont;
    m.BackColor = 0x00FFFF;
    m.Align = align;
    m.Kakomi = kakomi;
    m.DispMoji = disp;
    return m;
}

} // namespace

TEST(PrnDesignLookTest, TextPlacedAsPrintedOnOneLineWithAThinFrame)
{
    // One measurer serves both the designer items and PrnMojiTextItems, so equal x and y show that
    // both use the same placement rule.
    const FixedTextMeasurer measurer;
    struct Case {
        const char *name;
        QString disp;
        int16_t align, kakomi;
        float z;
        QString shown;
        bool framed;
    } const cases[] = {
        {"centred, no frame", QStringLiteral("御見積書   "), 1, 0, 0.75f, QStringLiteral("御見積書"), false},
        {"right, framed at 75", QStringLiteral("ABC"), 2, 30, 0.75f, QStringLiteral("ABC"), true},
        {"two lines show the first", QStringLiteral("上の行\r\n下の行"), 0, 5, 1, QStringLiteral("上の行"), true},
    };
    for (const Case &c : cases) {
        const PrnMoji m = textObject(c.disp, c.align, c.kakomi);
        const std::vector<PrintItem> items = PrnMojiDesignItems(m, c.z, measurer);
        // Items come as background box, text, then frame; the frame item exists only when Kakomi
        // is non-zero.
        ASSERT_EQ(items.size(), c.framed ? 3u : 2u) << c.name;
        const auto &back = std::get<PrintBoxItem>(items[0]);
        EXPECT_EQ(back.fillColor, 0x00FFFF) << c.name;
        EXPECT_EQ(back.pen.style, PenStyles::Invisible) << c.name;
        const auto &text = std::get<PrintTextItem>(items[1]);
        // The printed item is built from the expected shown text (trailing blanks dropped, first
        // line only), so only its placement is compared.
        const PrintTextItem printed = PrnMojiTextItems(m, c.shown, measurer).front();
        EXPECT_EQ(text.text, c.shown) << c.name;
        EXPECT_EQ(text.x, printed.x) << c.name;
        EXPECT_EQ(text.y, printed.y) << c.name;
        if (!c.framed)
            continue;
        const auto &frame = std::get<PrintBoxItem>(items[2]);
        EXPECT_EQ(frame.brushStyle, BrushStyles::Transparent) << c.name;
        EXPECT_EQ(frame.pen.width, 0) << c.name;
        EXPECT_EQ(frame.pen.color, 0) << c.name;
        EXPECT_DOUBLE_EQ(frame.x1, 1000) << c.name;
        // The right and bottom edges are pulled in by 20 divided by zoom: at z 0.75 the right edge
        // is 4000 - 26.67 = 3973.33, and at z 1 it is 3980; the bottom starts from Top + Height =
        // 900.
        EXPECT_NEAR(frame.x2, 4000 - 20 / double(c.z), 1e-6) << c.name;
        EXPECT_NEAR(frame.y2, 900 - 20 / double(c.z), 1e-6) << c.name;
    }
}
