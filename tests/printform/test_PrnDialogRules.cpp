// The widget-free rules of the paper, width and detail-table dialogs.
#include "PrintFormTesting.h"
#include "printform/PrnDialogRules.h"

TEST(PrnDialogRules, PaperSizeIndexKeepsTheFourAndFallsBackToA4)
{
    const struct {
        const char16_t *stored;
        int index;
    } cases[] = {{u"A3", 0}, {u"A4   ", 1}, {u"B4", 2}, {u"B5", 3}, {u"Letter", 1}, {u"", 1}, {u"a4", 1}, {u" A3", 1}};
    for (const auto &c : cases)
        EXPECT_EQ(PaperSizeIndex(QString::fromUtf16(c.stored)), c.index) << QString::fromUtf16(c.stored).toStdString();
}

TEST(PrnDialogRules, WidthChoicesAndTheirWidths)
{
    const struct {
        int width, choice;
    } shown[] = {{1, 0}, {5, 1}, {10, 2}, {20, 3}, {30, 4}, {50, 5}, {0, 6}, {37, 6}, {2, 6}, {-5, 6}, {150, 6}};
    for (const auto &c : shown)
        EXPECT_EQ(FutosaChoiceFor(c.width), c.choice) << c.width;

    const struct {
        int choice;
        const char *custom;
        int width;
    } stored[] = {{0, "", 1},    {5, "", 50},   {6, "37", 37}, {6, "", 0}, {6, "-", 0},
                  {6, "-5", 0},  {6, "150", 99}, {7, "12", 0},  {-1, "12", 0}};
    for (const auto &c : stored)
        EXPECT_EQ(FutosaForChoice(c.choice, QString::fromLatin1(c.custom)), c.width) << c.choice << " " << c.custom;
}

TEST(PrnDialogRules, SelectedWidthsLookAtTheSelectionOnly)
{
    PrnFormData form;
    // With nothing selected, both lookups give a false result.
    EXPECT_FALSE(SelectedLineWidth(form));
    EXPECT_FALSE(SelectedFrameWidth(form));

    form.Lines[0].Futosa = 50;       // not selected
    form.Lines[3] = {.SelFlg = -1, .Futosa = 10};
    form.Lines[7] = {.SelFlg = -1, .Futosa = 30};
    EXPECT_EQ(SelectedLineWidth(form), 10) << "the first selected line decides";
    form.Lines[3].Futosa = 0;
    EXPECT_FALSE(SelectedLineWidth(form)) << "a first selected line of width 0 preselects nothing";

    form.Moji[1].Kakomi = 5;         // not selected
    form.Moji[2].SelFlg = -1;
    form.Moji[2].Kakomi = 20;
    form.Moji[9].SelFlg = -1;
    form.Moji[9].Kakomi = 20;
    // Selected objects 2 and 9 share frame 20, so 20 is returned; unselected object 1 with frame 5
    // is ignored.
    EXPECT_EQ(SelectedFrameWidth(form), 20);
    form.Moji[9].Kakomi = 5;
    EXPECT_EQ(SelectedFrameWidth(form), 0) << "differing frames";
}

TEST(PrnDialogRules, StoringAWidthTouchesTheSelectionAndMarksTheForm)
{
    for (const bool frameMode : {false, true}) {
        PrnFormData form;
        form.SaveFlg = -1;
        form.Lines[0] = {.SelFlg = -1, .Futosa = 5};
        form.Lines[1] = {.SelFlg = 0, .Futosa = 5};
        form.Moji[0].SelFlg = -1;
        form.Moji[0].Kakomi = 5;
        form.Moji[1].Kakomi = 5;
        // Only selected entries of the mode's kind change: frame mode rewrites Kakomi of selected
        // objects, and line mode rewrites Futosa of selected lines; unselected entries keep 5.
        StoreSelectedWidth(form, frameMode, 30);
        EXPECT_EQ(form.Lines[0].Futosa, frameMode ? 5 : 30);
        EXPECT_EQ(form.Moji[0].Kakomi, frameMode ? 30 : 5);
        EXPECT_EQ(form.Lines[1].Futosa, 5);
        EXPECT_EQ(form.Moji[1].Kakomi, 5);
        EXPECT_EQ(form.SaveFlg, 0) << "frame mode marks the form changed too";
    }
}

TEST(PrnDialogRules, SeparatorEntriesAndPairsRoundTrip)
{
    // Each of the eleven separator entries must round-trip from its index through SetSenStile to a
    // (width, style) pair and back through SetSenIndex.
    ASSERT_EQ(SeparatorEntries().size(), 11);
    EXPECT_EQ(SeparatorEntries().at(3), QStringLiteral("一点鎖線(1)"));
    EXPECT_EQ(SeparatorEntries().at(7), QStringLiteral("普通 (10)"));
    for (int i = 0; i < SeparatorEntries().size(); ++i) {
        const SenStyle pair = SetSenStile(i);
        EXPECT_EQ(SetSenIndex(pair.width, pair.style), i) << i;
    }
    const struct {
        int width, style, index;
    } stored[] = {{15, 0, 0}, {1, 7, 0}, {5, 1, 0}, {50, 0, 10}, {1, 1, 1}, {1, 0, 5}};
    for (const auto &c : stored)
        EXPECT_EQ(SetSenIndex(c.width, c.style), c.index) << c.width << "/" << c.style;
    // Index -1 falls back to width 1 style 0, the pair that SetSenIndex maps to entry 5.
    EXPECT_EQ(SetSenStile(-1).width, 1);
    EXPECT_EQ(SetSenStile(-1).style, 0);
}

TEST(PrnDialogRules, RuleEntries)
{
    ASSERT_EQ(RuleEntries().size(), 7);
    const struct {
        int width, index;
    } cases[] = {{0, 0}, {1, 1}, {5, 2}, {10, 3}, {50, 6}, {15, -1}, {-1, -1}};
    for (const auto &c : cases) {
        EXPECT_EQ(RuleIndexFor(c.width), c.index) << c.width;
        if (c.index >= 0) {
            EXPECT_EQ(RuleWidthFor(c.index), c.width);
        }
    }
}

TEST(PrnDialogRules, NumberCellsTakeOnlyNumbersThatLayOutATable)
{
    using Col = MeisaiNumberColumn;
    const struct {
        Col column;
        const char16_t *typed;
        std::optional<double> value;
    } cases[] = {
        {Col::Order, u"3", 3},        {Col::Order, u"2.5", 2.5},  {Col::Order, u"1,5", 15},
        {Col::Order, u"", 0},         {Col::Order, u"12a", {}},   {Col::Order, u"１", {}},
        {Col::Order, u"-3", {}},      {Col::Order, u"▲2", {}},    {Col::Width, u"-3", {}},
        {Col::Width, u"1,200", 1200}, {Col::Width, u"0", 0},      {Col::Size, u"0", {}},
        {Col::Size, u"10", 10},       {Col::Size, u"", {}},       {Col::Size, u"9 ", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MeisaiCellValue(c.column, QString::fromUtf16(c.typed)), c.value)
            << int(c.column) << " " << QString::fromUtf16(c.typed).toStdString();
}
