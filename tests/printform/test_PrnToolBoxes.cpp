// The designer toolbar's zoom, size and font boxes.
#include "PrintFormTesting.h"

#include "printform/PrnToolBoxes.h"

// Trimmed plain numbers are accepted, decimals included, from 10 to 500 in these cases; 0, 1,
// 1000, negatives, a percent sign and empty text give no value.
TEST(PrnToolBoxesTest, ZoomOnlyFromANumberThePreviewCanShow)
{
    struct Case {
        QString text;
        std::optional<float> zoom;
    } const cases[] = {
        {QStringLiteral("75"), 75.0f},   {QStringLiteral("150"), 150.0f}, {QStringLiteral(" 200 "), 200.0f},
        {QStringLiteral("10"), 10.0f},   {QStringLiteral("500"), 500.0f}, {QStringLiteral("12.5"), 12.5f},
        {QStringLiteral("abc"), std::nullopt}, {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("1000"), std::nullopt}, {QString(), std::nullopt}, {QStringLiteral("1"), std::nullopt},
        {QStringLiteral("-75"), std::nullopt}, {QStringLiteral("75%"), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZoomBoxValue(c.text), c.zoom) << c.text.toStdString();
}

TEST(PrnToolBoxesTest, ZoomTypedDigitByDigitEndsAtTheNumberTyped)
{
    float zoom = 75;
    // The partial text "1" is rejected and "15" accepted, so the zoom follows each acceptable
    // prefix and ends at 150.
    for (const QString &typed : {QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("150")})
        if (const auto value = ZoomBoxValue(typed))
            zoom = *value;
    EXPECT_EQ(zoom, 150);
}

TEST(PrnToolBoxesTest, SizeBoxTextIsTheAbsoluteValueCappedAtAThousand)
{
    struct Case {
        QString typed, shown;
    } const cases[] = {
        {QStringLiteral("2000"), QStringLiteral("1000")}, {QStringLiteral("-12"), QStringLiteral("12")},
        {QStringLiteral("10.5"), QStringLiteral("10.5")}, {QStringLiteral("abc"), QStringLiteral("0")},
        {QStringLiteral("1000"), QStringLiteral("1000")},
    };
    // Non-numbers show 0, negatives lose their sign and values above 1000 show 1000.
    for (const Case &c : cases)
        EXPECT_EQ(SizeBoxText(c.typed), c.shown) << c.typed.toStdString();
}

class PrnToolBoxesFormTest : public PrintFormTest {
protected:
    void SetUp() override
    {
        PrintFormTest::SetUp();
        prepare();
    }
    // Objects 1 and 5 selected at size 10; object 6 in use, not selected.
    void prepare()
    {
        form = newForm();
        // SaveFlg -1 marks the form unchanged; the setters put 0 only when they alter a value.
        form.SaveFlg = -1;
        for (int i : {1, 5}) {
            form.Moji[std::size_t(i)].UseFlg = -1;
            form.Moji[std::size_t(i)].SelFlg = -1;
            form.Moji[std::size_t(i)].FontSize = 10;
        }
        form.Moji[6].UseFlg = -1;   // not selected
    }
    PrnFormData form;
};

TEST_F(PrnToolBoxesFormTest, SizeRoundsHalvesToEvenAndMarksOnlyARealChange)
{
    // 11.5 rounds up to the even 12; -10 is taken as 10, which is the current size, so it marks
    // nothing.
    struct Case {
        QString text;
        int16_t size;
        bool changed;
    } const cases[] = {
        {QStringLiteral("10.5"), 10, true},   // differs from 10, rounds back to it
        {QStringLiteral("11.5"), 12, true},
        {QStringLiteral("10"), 10, false},
        {QStringLiteral("-10"), 10, false},
        {QStringLiteral("1000"), 1000, true},
    };
    for (const Case &c : cases) {
        prepare();
        // The return lists the selected objects that were set, whether or not their value changed;
        // unselected object 6 keeps its default of 12.
        EXPECT_EQ(SetSelFontSize(form, c.text), (std::vector<int>{1, 5})) << c.text.toStdString();
        EXPECT_EQ(form.Moji[1].FontSize, c.size) << c.text.toStdString();
        EXPECT_EQ(form.Moji[6].FontSize, 12) << c.text.toStdString();
        EXPECT_EQ(form.SaveFlg, c.changed ? 0 : -1) << c.text.toStdString();
    }
    prepare();
    // Zero and non-numbers change nothing and return an empty list.
    EXPECT_TRUE(SetSelFontSize(form, QStringLiteral("0")).empty());
    EXPECT_TRUE(SetSelFontSize(form, QStringLiteral("abc")).empty());
    EXPECT_EQ(form.Moji[1].FontSize, 10);
}

TEST_F(PrnToolBoxesFormTest, FontBoxChangesTheSelectedObjectsAndMarksTheFormChanged)
{
    const QString longName = QStringLiteral("あ").repeated(40);
    // Trailing blanks are trimmed, and only the selected objects 1 and 5 change.
    EXPECT_EQ(SetSelFontName(form, QStringLiteral("ＭＳ ゴシック  ")), (std::vector<int>{1, 5}));
    EXPECT_EQ(form.Moji[5].FontName, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(form.Moji[6].FontName, DefaultPrnFont);
    EXPECT_EQ(form.SaveFlg, 0);

    form.SaveFlg = -1;
    SetSelFontName(form, QStringLiteral("ＭＳ ゴシック"));
    // Setting the name an object already has leaves the form marked unchanged.
    EXPECT_EQ(form.SaveFlg, -1);
    SetSelFontName(form, longName);
    // Names longer than FontNameChars are cut to that length.
    EXPECT_EQ(form.Moji[1].FontName, longName.left(FontNameChars));
    EXPECT_TRUE(SetSelFontName(form, QString()).empty());
}

TEST(PrnToolBoxesTest, ListsOfTheSizeAndZoomBoxes)
{
    const QStringList sizes = SetSizeList();
    ASSERT_EQ(sizes.size(), 16);
    EXPECT_EQ(sizes.first(), QStringLiteral("8"));
    EXPECT_EQ(sizes.last(), QStringLiteral("72"));
    EXPECT_FALSE(sizes.contains(QStringLiteral("13")));
    // ZoomListStart is the index of the 75 entry in the zoom list.
    EXPECT_EQ(SetZoomList().at(ZoomListStart), QStringLiteral("75"));
}
