// The detail-table dialog's buffer: which columns it lists, which boxes refuse OK, and what
// OK writes into the block.
#include "PrintFormTesting.h"
#include "printform/MeisaiGrid.h"
#include "printform/PrnDialogRules.h"

namespace {

// Each test starts from a freshly cleared form whose first detail block is in use, with 17 rows
// and SaveFlg at -1, so a store that clears SaveFlg shows up as 0.
class MeisaiGridTest : public PrintFormTest {
protected:
    void SetUp() override
    {
        PrintFormTest::SetUp();
        form = newForm();
        ClearPrnMeisai(form, 0);
        form.Meisai[0].UseFlg = -1;
        form.MeisaiRows = 17;
        form.SaveFlg = -1;
    }
    PrnFormData form;
};

TEST_F(MeisaiGridTest, ListsOneColumnPerDisplayPositionInThatOrder)
{
    // The expected row count is the number of columns whose default Kankyo.ColOrder is 1 or more;
    // the loop below counts them.
    const MeisaiChoice shown = ReadMeisaiChoice(form, 0);
    int listed = 0;
    for (int c = 0; c < PrnColCount; ++c)
        listed += Kankyo.ColOrder[c] >= 1 ? 1 : 0;
    ASSERT_EQ(int(shown.rows.size()), listed);
    // Strictly increasing positions between neighbouring rows prove both the order and that no
    // position is listed twice.
    for (size_t r = 1; r < shown.rows.size(); ++r)
        EXPECT_LT(Kankyo.ColOrder[shown.rows[r - 1].col], Kankyo.ColOrder[shown.rows[r].col]);
    for (const MeisaiGridRow &row : shown.rows)
        EXPECT_GE(Kankyo.ColOrder[row.col], 1) << "hidden columns are not listed";

    // Two columns at one position: only the lower one is listed.
    std::array<int16_t, PrnColCount> order{};
    // Columns 5 and 3 share position 1 and column 9 has position 2; every other column stays 0 in
    // the zero-initialised array and is left out, so the expected list is column 3, then column 9.
    order[5] = 1;
    order[3] = 1;
    order[9] = 2;
    std::array<QString, PrnColCount> names;
    const auto rows = MeisaiGridRows(form.Meisai[0], order, names);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].col, 3);
    EXPECT_EQ(rows[1].col, 9);
}

TEST_F(MeisaiGridTest, BoxesThatCannotLayOutATableRefuseOk)
{
    // An empty optional means OK is accepted; the cases show that zero, empty and non-numeric
    // texts are refused while fractional values such as 10.5 and 7.5 pass.
    const struct {
        const char *rowHeight, *headingSize;
        std::optional<MeisaiField> refused;
    } cases[] = {
        {"8", "12", {}},        {"0", "12", MeisaiField::RowHeight}, {"", "12", MeisaiField::RowHeight},
        {"8", "大", MeisaiField::HeadingSize}, {"8", "0", MeisaiField::HeadingSize}, {"8", "", MeisaiField::HeadingSize},
        {"8", "10.5", {}},      {"7.5", "1", {}},
    };
    for (const auto &c : cases) {
        // A fresh choice per case keeps the other boxes at their stored values, so only the two
        // texts vary.
        MeisaiChoice choice = ReadMeisaiChoice(form, 0);
        choice.rowHeight = QString::fromUtf8(c.rowHeight);
        choice.headingSize = QString::fromUtf8(c.headingSize);
        EXPECT_EQ(RefusedMeisaiBox(choice), c.refused) << c.rowHeight << " / " << c.headingSize;
    }
}

TEST_F(MeisaiGridTest, OkWritesTheChoiceAndItReadsBackTheSame)
{
    MeisaiChoice choice = ReadMeisaiChoice(form, 0);
    ASSERT_FALSE(choice.rows.empty());
    const int col = choice.rows[0].col;
    // Copy of the block before storing, used to check the fields the choice must leave alone.
    const PrnMeisai before = form.Meisai[0];
    choice.rows[0].order = 4.5;
    choice.rows[0].width = 33;
    choice.rows[0].caption = QStringLiteral("品名");
    choice.maxRows = QStringLiteral("20");
    choice.rowHeight = QStringLiteral("6.5");
    choice.headingSize = QStringLiteral("10.5");
    // Entry 2 is -1, which the assertions below show means no choice: Sen[2] keeps its old value,
    // and Sen[4], which no entry covers, does too.
    choice.rules = {6, 0, -1, 2};
    choice.kanmaIndex = 10;
    choice.tenIndex = 1;
    choice.noKanma = true;
    choice.minusRed = true;
    choice.orikaesi = true;
    StoreMeisaiChoice(form, 0, choice);

    const PrnMeisai &block = form.Meisai[0];
    EXPECT_EQ(block.ColSortNo[col], 4.5f);
    EXPECT_EQ(block.ColHaba[col], 33.f);
    EXPECT_EQ(block.ColPrnName[col], QStringLiteral("品名"));
    EXPECT_EQ(block.ColSortNo[0], before.ColSortNo[0]) << "an unlisted column is untouched";
    EXPECT_EQ(form.MeisaiRows, 20);
    EXPECT_EQ(block.RowHeight, 6.5f);
    EXPECT_EQ(block.FontSize, 10) << "rounded half to even";
    EXPECT_EQ(block.Sen[0], 50);
    EXPECT_EQ(block.Sen[1], 0);
    EXPECT_EQ(block.Sen[2], before.Sen[2]) << "no entry chosen leaves the rule";
    EXPECT_EQ(block.Sen[3], 5);
    EXPECT_EQ(block.Sen[4], before.Sen[4]);
    EXPECT_EQ(block.KanmaWidth, 50);
    EXPECT_EQ(block.KanmaStyle, 0);
    EXPECT_EQ(block.TenWidth, 1);
    EXPECT_EQ(block.TenStyle, 1);
    EXPECT_EQ(block.Kanma, -1);
    EXPECT_EQ(block.Ten, 0);
    EXPECT_EQ(block.MinusIro, -1);
    EXPECT_EQ(block.Orikaesi, 1);
    EXPECT_EQ(form.SaveFlg, 0) << "a new table layout must survive closing the designer";

    // What OK wrote shows the same way when the dialog opens again.
    const MeisaiChoice again = ReadMeisaiChoice(form, 0);
    // Reading back maps the stored values to the same list indices; the unchosen rule reads back
    // as whatever index its unchanged Sen[2] gives through RuleIndexFor.
    EXPECT_EQ(again.kanmaIndex, 10);
    EXPECT_EQ(again.tenIndex, 1);
    EXPECT_EQ(again.rules, (std::array<int, 4>{6, 0, RuleIndexFor(before.Sen[2]), 2}));
    EXPECT_EQ(again.rows[0].order, 4.5);
}

// A comma width and a rule value outside the dialog's lists open as index 0 and rule -1; storing
// that choice unchanged clears KanmaWidth and KanmaStyle to 0 but keeps Sen[1] as it was.
TEST_F(MeisaiGridTest, AStoredPairOutsideTheListsOpensAsNoLine)
{
    form.Meisai[0].KanmaWidth = 15;
    form.Meisai[0].Sen[1] = 15;
    const MeisaiChoice choice = ReadMeisaiChoice(form, 0);
    EXPECT_EQ(choice.kanmaIndex, 0);
    EXPECT_EQ(choice.rules[1], -1);
    StoreMeisaiChoice(form, 0, choice);
    EXPECT_EQ(form.Meisai[0].KanmaWidth, 0);
    EXPECT_EQ(form.Meisai[0].KanmaStyle, 0);
    EXPECT_EQ(form.Meisai[0].Sen[1], 15) << "a rule with no entry chosen stays";
}

} // namespace
