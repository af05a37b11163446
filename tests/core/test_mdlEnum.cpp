// Column set-up and row colours shared by the estimate grid and the material grid.
#include "core/mdlEnum.h"

#include "platform/VbRuntime.h"

#include <gtest/gtest.h>

namespace {

// The kind and decimals passed to ColumnNumberFormat, with the expected format string.
struct FormatCase {
    int16_t kind;
    int16_t decimals;
    const char *format;   // nullptr: the format is left alone
};

// Kinds 1 to 3 give three-section formats with as many zeros after the point as decimals. Kind 1
// separates thousands with a minus sign, kind 2 shows negatives with ▲, and kind 3 has no
// thousands separator. Kinds 0 and 7 give no format at all.
const FormatCase FormatCases[] = {
    {1, 2, "#,##0.00;-#,##0.00;#"},
    {2, 0, "#,##0;▲#,##0;#"},
    {3, 4, "##0.0000;-##0.0000;#"},
    {0, 2, nullptr},
    {7, 0, nullptr},
};

TEST(ColumnNumberFormat, ThreeSectionsByKind)
{
    for (const FormatCase &c : FormatCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " decimals " << c.decimals);
        const auto format = ColumnNumberFormat(c.kind, c.decimals);
        if (c.format)
            EXPECT_EQ(format, QString::fromUtf8(c.format));
        else
            EXPECT_FALSE(format.has_value());
    }
}

// The third section "#" makes zero format as an empty string. For example, -1500 with kind 2
// becomes ▲1,500.
TEST(ColumnNumberFormat, ZeroShowsNothingAndNegativesTakeTheirSign)
{
    const QString separated = *ColumnNumberFormat(1, 0);
    EXPECT_EQ(Format(1234567.0, separated), "1,234,567");
    EXPECT_EQ(Format(-5.0, separated), "-5");
    EXPECT_EQ(Format(0.0, separated), "");
    EXPECT_EQ(Format(-1500.0, *ColumnNumberFormat(2, 0)), "▲1,500");
}

struct AlignmentCase {
    const char *field;
    int16_t kind;
    ColumnAlignment alignment;
    ColumnPresentation presentation;
};

// Number is right-aligned only for kind 3 and centred at kind 0. Kigou and PageCnt0 are centred,
// Name keeps its alignment, Tani also gets a drop-down, and RituKubun3 gets the rate-class
// pictures.
const AlignmentCase AlignmentCases[] = {
    {"Number", 3, ColumnAlignment::Right, ColumnPresentation::Normal},
    {"Number", 0, ColumnAlignment::Centre, ColumnPresentation::Normal},
    {"Kigou", 0, ColumnAlignment::Centre, ColumnPresentation::Normal},
    {"PageCnt0", 0, ColumnAlignment::Centre, ColumnPresentation::Normal},
    {"Name", 0, ColumnAlignment::Unchanged, ColumnPresentation::Normal},
    {"Genka", 1, ColumnAlignment::Right, ColumnPresentation::Normal},
    {"Tani", 1, ColumnAlignment::Centre, ColumnPresentation::DropDown},
    {"RituKubun3", 0, ColumnAlignment::Centre, ColumnPresentation::RateClassPictures},
};

TEST(SetColumn, AlignmentAndSpecialCells)
{
    for (const AlignmentCase &c : AlignmentCases) {
        SCOPED_TRACE(c.field);
        // The arguments are field, caption, width, visible and kind, then further values left at
        // zero, and fitted set to false.
        const GridColumnSetup s = SetColumn(c.field, "x", 1000, true, c.kind, 0, 0, 0, false);
        EXPECT_EQ(s.alignment, c.alignment);
        EXPECT_EQ(s.presentation, c.presentation);
    }
}

// A PageCnt field is locked, drawn on the button face and gets a divider in the fore colour. Name
// gets none of these, but passes its max length, fore colour, width, caption and field straight
// into the setup.
TEST(SetColumn, PageNumberColumnsAreLockedOnButtonFaceWithAColouredDivider)
{
    const GridColumnSetup page = SetColumn("PageCnt1", "頁", 500, true, 0, 0, 0, 0, false);
    EXPECT_TRUE(page.locked);
    EXPECT_TRUE(page.buttonFaceBack);
    EXPECT_EQ(page.divider, ColumnDivider::ForeColourLine);

    // Here 100 comes back as maxLength and 255 as foreColour.
    const GridColumnSetup name = SetColumn("Name", "名称", 3450, true, 0, 0, 100, 255, false);
    EXPECT_FALSE(name.locked);
    EXPECT_FALSE(name.buttonFaceBack);
    EXPECT_EQ(name.divider, ColumnDivider::LightGrey);
    EXPECT_EQ(name.maxLength, 100);
    EXPECT_EQ(name.foreColour, 255);
    EXPECT_EQ(name.width, 3450.0f);
    EXPECT_EQ(name.caption, "名称");
    EXPECT_EQ(name.field, "Name");
}

// Sizing by hand is allowed only when the column is visible and widths are not fitted. Visibility
// itself is always passed through.
TEST(SetColumn, ResizingByHandOnlyForShownColumnsWithoutFittedWidths)
{
    struct {
        bool fitted;
        bool visible;
        bool sizable;
    } const cases[] = {{true, true, false}, {true, false, false}, {false, true, true}, {false, false, false}};
    for (const auto &c : cases) {
        const GridColumnSetup s = SetColumn("Name", "名称", 1000, c.visible, 0, 0, 0, 0, c.fitted);
        EXPECT_EQ(s.allowSizing, c.sizable) << c.fitted << c.visible;
        EXPECT_EQ(s.visible, c.visible);
    }
}

struct RowColourCase {
    int16_t kubun;
    int16_t keisanKbn;
    std::optional<int32_t> back;
    std::optional<int32_t> fore;
};

// kubun picks the back colour for levels 1 to 3, and keisanKbn 2, 5 or 9 sets the fore colour.
// kubun 0 with keisanKbn 10 uses the inactive-border back.
const RowColourCase RowColourCases[] = {
    {1, 10, GridColour::DaiBack, std::nullopt},              // the level wins over page carry
    {0, 10, GridColour::SystemInactiveBorder, std::nullopt},
    {0, 2, std::nullopt, GridColour::Red},                     // discount: red on the normal back
    {4, 5, std::nullopt, GridColour::Blue},
    {2, 0, GridColour::TyuuBack, std::nullopt},                // material row filed as 中科目
    {3, 9, GridColour::SyouBack, GridColour::Blue},
    {4, 0, std::nullopt, std::nullopt},
    {4, 7, std::nullopt, std::nullopt},
};

TEST(SetRowColor, ByCalculationKindThenLevel)
{
    for (const RowColourCase &c : RowColourCases) {
        SCOPED_TRACE(testing::Message() << c.kubun << "/" << c.keisanKbn);
        GridRowColours style;
        SetRowColor(c.kubun, c.keisanKbn, style);
        EXPECT_EQ(style.back, c.back);
        EXPECT_EQ(style.fore, c.fore);
    }
}

// SetRowColor does not reset colours to empty: with kubun 4 and keisanKbn 0 it sets neither, so
// the starting values remain.
TEST(SetRowColor, LeavesColoursItDoesNotSet)
{
    GridRowColours style{0x123456, 0x654321};
    SetRowColor(4, 0, style);
    EXPECT_EQ(style, (GridRowColours{0x123456, 0x654321}));
}

} // namespace
