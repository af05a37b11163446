// What the designer's commands do to the records: object kinds, free picture numbers, the
// enabling counts, alignment, text styles and colours, the toolbar state and the Delete key.
#include "PrintFormTesting.h"

#include "printform/PrnDesignCommands.h"
#include "printform/PrnDesignState.h"

// Each test gets a new form. object and line mark an item in use (UseFlg −1) and either selected
// (SelFlg −1) or not (0); −1 is the true value these records use.
class PrnDesignCommandsTest : public PrintFormTest {
protected:
    void SetUp() override
    {
        PrintFormTest::SetUp();
        form = newForm();
    }
    PrnMoji &object(int i, const QString &moji, bool selected = true)
    {
        PrnMoji &m = form.Moji[std::size_t(i)];
        m.UseFlg = -1;
        m.SelFlg = selected ? -1 : 0;
        m.Moji = moji;
        return m;
    }
    PrnLine &line(int i, bool selected = true)
    {
        PrnLine &l = form.Lines[std::size_t(i)];
        l.UseFlg = -1;
        l.SelFlg = selected ? -1 : 0;
        return l;
    }
    PrnFormData form;
};

// PrnObjectClassOf ignores trailing blanks. {BmpN} is a picture whose number is N only for 0 to 4,
// and −1 otherwise. {明細1} and {明細2} are tables 0 and 1. Any other text, including {明細3} and empty,
// is text with number −1.
TEST_F(PrnDesignCommandsTest, KindOfAnObjectByItsText)
{
    struct Case {
        QString moji;
        PrnObjectKind kind;
        int number;
    } const cases[] = {
        {QStringLiteral("{Bmp0}"), PrnObjectKind::Picture, 0},
        {QStringLiteral("{Bmp4}   "), PrnObjectKind::Picture, 4},
        // A damaged file's number owns no holder, but the object stays a picture.
        {QStringLiteral("{Bmp7}"), PrnObjectKind::Picture, -1},
        {QStringLiteral("{Bmp}"), PrnObjectKind::Picture, -1},
        {QStringLiteral("{明細1}"), PrnObjectKind::Table, 0},
        {QStringLiteral("{明細2}  "), PrnObjectKind::Table, 1},
        {QStringLiteral("{明細3}"), PrnObjectKind::Text, -1},
        {QStringLiteral("{会社名}"), PrnObjectKind::Text, -1},
        {QString(), PrnObjectKind::Text, -1},
    };
    for (const Case &c : cases) {
        const PrnObjectClass got = PrnObjectClassOf(c.moji);
        EXPECT_EQ(got.kind, c.kind) << c.moji.toStdString();
        EXPECT_EQ(got.number, c.number) << c.moji.toStdString();
    }
}

// GetFreeBmpNo returns the highest number from 0 to 4 that no in-use picture holds, or −1 when all
// are held. That is 4 on an empty form, and 2 once 0, 1, 3 and 4 are taken. Only UseFlg decides,
// so a picture whose file path is gone still holds its number.
TEST_F(PrnDesignCommandsTest, FreePictureNumberIsTheHighestNoObjectInUseCarries)
{
    EXPECT_EQ(GetFreeBmpNo(form), 4);
    for (int n : {0, 1, 3, 4})
        object(n, QStringLiteral("{Bmp%1}").arg(n));
    EXPECT_EQ(GetFreeBmpNo(form), 2);
    // A picture whose file is gone keeps its number while its object is in use.
    object(9, QStringLiteral("{Bmp2}")).DispMoji = QStringLiteral("/nowhere/gone.bmp");
    EXPECT_EQ(GetFreeBmpNo(form), -1);
    form.Moji[9].UseFlg = 0;
    EXPECT_EQ(GetFreeBmpNo(form), 2);
    // A number beyond 4 takes none.
    object(9, QStringLiteral("{Bmp9}"));
    EXPECT_EQ(GetFreeBmpNo(form), 2);
}

// Only selected items in use are counted; each case adds an unselected object that must not change
// the result. One line enables Sensyu and the styles. A lone picture enables only editing. Two
// selected objects set multi and clear styleButtonsUp.
TEST_F(PrnDesignCommandsTest, EnablingFollowsWhatIsSelected)
{
    struct Case {
        const char *name;
        int texts, pictures, lines;
        IcomState expect;   // sensyu, style, styleButtonsUp, multi, edit
    } const cases[] = {
        {"nothing", 0, 0, 0, {false, false, true, false, false}},
        {"one line", 0, 0, 1, {true, true, true, false, false}},
        {"one picture", 0, 1, 0, {false, false, true, false, true}},
        {"picture and text", 1, 1, 0, {false, true, false, true, true}},
        {"two texts", 2, 0, 0, {false, true, false, true, true}},
    };
    for (const Case &c : cases) {
        form = newForm();
        int i = 0;
        for (int k = 0; k < c.texts; ++k)
            object(i++, QStringLiteral("文字"));
        for (int k = 0; k < c.pictures; ++k)
            object(i++, QStringLiteral("{Bmp4}"));
        for (int k = 0; k < c.lines; ++k)
            line(k);
        object(i++, QStringLiteral("選ばれていない"), false);
        const IcomState got = SetIcomMojiState(CountSelection(form));
        EXPECT_EQ(got.sensyu, c.expect.sensyu) << c.name;
        EXPECT_EQ(got.style, c.expect.style) << c.name;
        EXPECT_EQ(got.styleButtonsUp, c.expect.styleButtonsUp) << c.name;
        EXPECT_EQ(got.multi, c.expect.multi) << c.name;
        EXPECT_EQ(got.edit, c.expect.edit) << c.name;
    }
}

// Paper, Box and After are always enabled. Sensyu follows sensyu, Bold and RightM follow style,
// and Width and DownH follow multi.
TEST(IcomButtonEnabled, EachPlaceFollowsItsPartOfTheState)
{
    IcomState lineOnly;
    lineOnly.sensyu = true;
    lineOnly.style = true;
    IcomState twoTexts;
    twoTexts.style = true;
    twoTexts.multi = true;
    const struct {
        int place;
        const char16_t *key;
        bool nothing, line, two;
    } cases[] = {
        {1, u"Paper", true, true, true},     {6, u"Sensyu", false, true, false},
        {9, u"Box", true, true, true},       {10, u"Bold", false, true, true},
        {21, u"RightM", false, true, true},  {22, u"Width", false, false, true},
        {30, u"DownH", false, false, true},  {31, u"After", true, true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IcomButtonEnabled(IcomState{}, c.place, c.key), c.nothing) << c.place;
        EXPECT_EQ(IcomButtonEnabled(lineOnly, c.place, c.key), c.line) << c.place;
        EXPECT_EQ(IcomButtonEnabled(twoTexts, c.place, c.key), c.two) << c.place;
    }
}

// Counts cap at three: five selected tables count as 3 others and no texts. The second line is not
// in use, so it is not counted.
TEST_F(PrnDesignCommandsTest, CountsStopAtThreeAndIgnoreItemsNotInUse)
{
    for (int i = 0; i < 5; ++i)
        object(i, QStringLiteral("{明細1}"));
    for (int i = 0; i < 2; ++i)
        line(i);
    form.Lines[1].UseFlg = 0;
    const SelectionCounts counts = CountSelection(form);
    EXPECT_EQ(counts.others, 3);
    EXPECT_EQ(counts.lines, 1);
    EXPECT_EQ(counts.texts, 0);
}

// SetSelAlign aligns every other selected object to the current one and returns the indices
// touched, here {2, 7}. SenterH centres: 1000 + (3000 − 2000) / 2 = 1500. RightH matches right
// edges: 4000 − 2000 = 2000. DownH matches bottoms: 900 − 300 = 600. The current object and
// selected lines stay, and SaveFlg becomes 0.
TEST_F(PrnDesignCommandsTest, AlignmentTakesTheCurrentObjectsEdge)
{
    struct Case {
        const char *key;
        float left, top, width, height;
    } const cases[] = {
        {"SenterH", 1500, 900, 2000, 300}, {"RightH", 2000, 900, 2000, 300}, {"LeftH", 1000, 900, 2000, 300},
        {"UpH", 5000, 500, 2000, 300},     {"DownH", 5000, 600, 2000, 300},  {"Width", 5000, 900, 3000, 300},
        {"Height", 5000, 900, 2000, 400},
    };
    for (const Case &c : cases) {
        form = newForm();
        PrnMoji &current = object(2, QStringLiteral("基準"));
        current.Left = 1000;
        current.Top = 500;
        current.Width = 3000;
        current.Height = 400;
        PrnMoji &other = object(7, QStringLiteral("他"));
        other.Left = 5000;
        other.Top = 900;
        other.Width = 2000;
        other.Height = 300;
        PrnLine &l = line(0);
        l.Left = 77;
        const auto command = PrnAlignOfKey(QString::fromLatin1(c.key));
        ASSERT_TRUE(command) << c.key;
        const std::vector<int> changed = SetSelAlign(form, 2, *command);
        EXPECT_EQ(changed, (std::vector<int>{2, 7})) << c.key;
        EXPECT_EQ(other.Left, c.left) << c.key;
        EXPECT_EQ(other.Top, c.top) << c.key;
        EXPECT_EQ(other.Width, c.width) << c.key;
        EXPECT_EQ(other.Height, c.height) << c.key;
        EXPECT_EQ(current.Left, 1000) << c.key;
        EXPECT_EQ(l.Left, 77) << c.key;
        EXPECT_EQ(form.SaveFlg, 0) << c.key;
    }
    // Keys match exactly, so an unknown key gives an empty optional.
    EXPECT_FALSE(PrnAlignOfKey(QStringLiteral("widthh")));
}

// The {明細2} table follows Left alignment, and so does its block Meisai[1], while Meisai[0] stays
// at 0. Height alignment leaves the table's Height at 5.
TEST_F(PrnDesignCommandsTest, AlignmentMovesATablesBlockButNeverSizesATable)
{
    PrnMoji &current = object(0, QStringLiteral("基準"));
    current.Left = 1000;
    current.Width = 3000;
    current.Height = 400;
    PrnMoji &table = object(1, QStringLiteral("{明細2}"));
    table.Width = 3000;
    table.Height = 5;
    table.Left = 8000;
    for (const PrnAlign command : {PrnAlign::Width, PrnAlign::Height, PrnAlign::Left})
        SetSelAlign(form, 0, command);
    EXPECT_EQ(table.Height, 5);
    EXPECT_EQ(table.Left, 1000);
    EXPECT_EQ(form.Meisai[1].Left, 1000);
    EXPECT_EQ(form.Meisai[0].Left, 0);
}

// With no other object selected, nothing moves, but the current object is still returned and
// SaveFlg becomes 0.
TEST_F(PrnDesignCommandsTest, AlignmentWithOnlyTheCurrentObjectMarksTheFormChanged)
{
    PrnMoji &current = object(0, QStringLiteral("基準"));
    current.Left = 1000;
    form.SaveFlg = -1;
    EXPECT_EQ(SetSelAlign(form, 0, PrnAlign::Senter), std::vector<int>{0});
    EXPECT_EQ(current.Left, 1000);
    EXPECT_EQ(form.SaveFlg, 0);
}

// Selected non-table objects are changed and returned for redrawing, here 1 and the picture 2. The
// selected table and the unselected object stay as they were. In these records, releasing Bold,
// LeftM and a white background leave SaveFlg at −1. The unknown key bold changes and redraws
// nothing.
TEST_F(PrnDesignCommandsTest, TextStylesSkipTablesAndMarkTheFormChanged)
{
    struct Case {
        const char *key;
        bool pressed;
        int32_t colour;
        bool changes;
    } const cases[] = {
        {"Bold", true, 0, true},      {"Italic", true, 0, true},    {"Under", true, 0, true},
        {"Bold", false, 0, false},    {"SenterM", false, 0, true},  {"LeftM", false, 0, false},
        {"FontColor", false, 0xFF, true}, {"BackColor", false, 0xFFFFFF, false}, {"bold", true, 0, false},
    };
    for (const Case &c : cases) {
        form = newForm();
        form.SaveFlg = -1;
        object(0, QStringLiteral("{明細1}"));
        object(1, QStringLiteral("文字"));
        object(2, QStringLiteral("{Bmp4}"));
        object(3, QStringLiteral("選ばれていない"), false);
        const PrnFormData before = form;
        const std::vector<int> redrawn = SetFontStileRecords(form, QString::fromLatin1(c.key), c.pressed, c.colour);
        EXPECT_EQ(form.SaveFlg, c.changes ? 0 : -1) << c.key;
        EXPECT_EQ(form.Moji[0], before.Moji[0]) << c.key;
        EXPECT_EQ(form.Moji[3], before.Moji[3]) << c.key;
        const bool known = QString::fromLatin1(c.key) != QStringLiteral("bold");
        EXPECT_EQ(redrawn, known ? (std::vector<int>{1, 2}) : (std::vector<int>{})) << c.key;
    }
    form = newForm();
    object(1, QStringLiteral("文字"));
    SetFontStileRecords(form, QStringLiteral("RightM"), false, 0);
    // RightM stores Align 2, and a pressed Under stores −1.
    EXPECT_EQ(form.Moji[1].Align, 2);
    SetFontStileRecords(form, QStringLiteral("Under"), true, 0);
    EXPECT_EQ(form.Moji[1].Underline, -1);
}

TEST_F(PrnDesignCommandsTest, ColourDialogStartsAtTheCommonColour)
{
    // The result is −2 when no object is selected, the shared colour when all selected objects
    // agree, and −1 when they differ.
    EXPECT_EQ(SelectedObjectsColor(form, QStringLiteral("FontColor")), -2);
    object(0, QStringLiteral("甲")).ForeColor = 0xFF;
    object(1, QStringLiteral("乙")).ForeColor = 0xFF;
    line(0);
    EXPECT_EQ(SelectedObjectsColor(form, QStringLiteral("FontColor")), 0xFF);
    EXPECT_EQ(SelectedObjectsColor(form, QStringLiteral("BackColor")), 0xFFFFFF);
    object(1, QStringLiteral("乙")).ForeColor = 0xFF00;
    EXPECT_EQ(SelectedObjectsColor(form, QStringLiteral("FontColor")), -1);
}

TEST_F(PrnDesignCommandsTest, ToolStateOfTheSelection)
{
    // Nothing selected gives an empty optional. Otherwise mixed values fall back: alignment to −1,
    // size to 0, bold to false unless all are bold, and the font to an empty string.
    EXPECT_FALSE(SelectionToolState(form));
    struct Case {
        const char *name;
        int16_t align2, size2, bold2;
        QString font2;
        int align;
        int16_t size;
        bool bold;
        QString font;
    } const cases[] = {
        {"two centred", 1, 12, -1, DefaultPrnFont, 1, 12, true, DefaultPrnFont},
        {"centred and right", 2, 12, -1, DefaultPrnFont, -1, 12, true, DefaultPrnFont},
        {"sizes 12 and 10", 1, 10, -1, DefaultPrnFont, 1, 0, true, DefaultPrnFont},
        {"bold and not", 1, 12, 0, DefaultPrnFont, 1, 12, false, DefaultPrnFont},
        {"two fonts", 1, 12, -1, QStringLiteral("ＭＳ ゴシック"), 1, 12, true, QString()},
    };
    for (const Case &c : cases) {
        form = newForm();
        PrnMoji &a = object(4, QStringLiteral("甲"));
        a.Align = 1;
        a.Bold = -1;
        PrnMoji &b = object(9, QStringLiteral("乙"));
        b.Align = c.align2;
        b.FontSize = c.size2;
        b.Bold = c.bold2;
        b.FontName = c.font2;
        const auto state = SelectionToolState(form);
        ASSERT_TRUE(state) << c.name;
        EXPECT_EQ(state->align, c.align) << c.name;
        EXPECT_EQ(state->size, c.size) << c.name;
        EXPECT_EQ(state->bold, c.bold) << c.name;
        EXPECT_EQ(state->font, c.font) << c.name;
        EXPECT_FALSE(state->italic) << c.name;
    }
}

// ClearSelection unselects every object and line except the indices passed, and −1 keeps none. The
// form is not reset between cases because every item is reselected first.
TEST_F(PrnDesignCommandsTest, ClearingTheSelectionKeepsOnlyTheItemsNamed)
{
    struct Case {
        const char *what;
        int keptObject, keptLine;
    } const cases[] = {{"none kept", -1, -1}, {"object 3 kept", 3, -1}, {"line 39 kept", -1, 39}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < PrnMojiCount; ++i)
            object(i, QStringLiteral("t"));
        for (int i = 0; i < PrnLineCount; ++i)
            line(i);
        ClearSelection(form, c.keptObject, c.keptLine);
        for (int i = 0; i < PrnMojiCount; ++i)
            EXPECT_EQ(form.Moji[std::size_t(i)].SelFlg, i == c.keptObject ? -1 : 0) << i;
        for (int i = 0; i < PrnLineCount; ++i)
            EXPECT_EQ(form.Lines[std::size_t(i)].SelFlg, i == c.keptLine ? -1 : 0) << i;
    }
}

// DeleteSelected frees each selected object and line and reports them. {Bmp8} has no picture
// number, so it is listed among objects but not pictures, while {Bmp4} frees picture 4. Deleting a
// table frees its block. MeisaiRows stays while another block is in use and drops to 0 once the
// last goes.
TEST_F(PrnDesignCommandsTest, DeleteKeyFreesBlocksAndPictureNumbers)
{
    form.MeisaiRows = 12;
    form.Meisai[0].UseFlg = -1;
    form.Meisai[1].UseFlg = -1;
    object(0, QStringLiteral("{明細1}"));
    object(1, QStringLiteral("{明細2}"), false);
    object(2, QStringLiteral("{Bmp4}"));
    object(3, QStringLiteral("{Bmp8}"));
    object(4, QStringLiteral("残る"), false);
    line(5);
    line(6, false);
    form.SaveFlg = -1;

    DeletedItems deleted = DeleteSelected(form);
    EXPECT_EQ(deleted.objects, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(deleted.pictures, std::vector<int>{4});
    EXPECT_EQ(deleted.lines, std::vector<int>{5});
    EXPECT_EQ(form.Meisai[0].UseFlg, 0);
    EXPECT_EQ(form.MeisaiRows, 12);   // the other table is still in use
    EXPECT_EQ(form.Moji[2].UseFlg, 0);
    EXPECT_EQ(form.Moji[2].Moji, QString());
    EXPECT_EQ(form.Moji[4].UseFlg, -1);
    EXPECT_EQ(form.Lines[6].UseFlg, -1);
    EXPECT_EQ(form.SaveFlg, 0);
    EXPECT_EQ(GetFreeBmpNo(form), 4);

    form.Moji[1].SelFlg = -1;
    DeleteSelected(form);
    EXPECT_EQ(form.Meisai[1].UseFlg, 0);
    EXPECT_EQ(form.MeisaiRows, 0);

    // Nothing selected: nothing removed, the form still marked changed.
    form.SaveFlg = -1;
    deleted = DeleteSelected(form);
    EXPECT_TRUE(deleted.objects.empty() && deleted.lines.empty());
    EXPECT_EQ(form.SaveFlg, 0);
}

// KeepsSelection holds for Shift alone or Ctrl alone; both together, or any Alt, do not.
// IsPlainRightButton holds only for the right button with no modifier.
TEST(PrnDesignStateTest, ModifiersThatKeepTheSelectionAndThePlainRightButton)
{
    struct Case {
        int button, shift;
        bool keeps, plainRight;
    } const cases[] = {
        {MouseButtons::Left, 0, false, false},   {MouseButtons::Left, ShiftKeys::Shift, true, false},
        {MouseButtons::Left, ShiftKeys::Ctrl, true, false},
        {MouseButtons::Left, ShiftKeys::Shift | ShiftKeys::Ctrl, false, false},
        {MouseButtons::Left, ShiftKeys::Alt, false, false},
        {MouseButtons::Left, ShiftKeys::Alt | ShiftKeys::Shift, false, false},
        {MouseButtons::Right, 0, false, true},  {MouseButtons::Right, ShiftKeys::Shift, true, false},
        {MouseButtons::Middle, 0, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KeepsSelection(c.shift), c.keeps) << c.button << "/" << c.shift;
        EXPECT_EQ(IsPlainRightButton(c.button, c.shift), c.plainRight) << c.button << "/" << c.shift;
    }
}
