// Typing into the estimate grid of a document window, and the grid's remembered place.
#include "MituWindowFixture.h"

#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/mdlKeisan.h"

#include <QLabel>

namespace {

// The estimate window with its one new estimate, opened as the program opens it.
class DocEdit : public MituOpenWindowFixture {
protected:
    DocEdit() : MituOpenWindowFixture(Opening::Directly) { answerUnexpectedBoxesOK = true; }
    void SetUp() override
    {
        setBeepHook([this] { ++beeps; });
        MituOpenWindowFixture::SetUp();
        if (doc)
            grid = doc->tdbgrdMitu;
    }
    void TearDown() override
    {
        MituOpenWindowFixture::TearDown();
        setBeepHook({});
    }

    // Types the text into logical column `column` of the grid's first row and presses Return.
    void typeInto(int16_t column, const QString &text) { MituWindowFixture::typeInto(doc, 0, column, text); }

    // The first row of the detail sheet as the working database holds it.
    FieldValue stored(const char *field)
    {
        Recordset rs = MituSlots(1).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE Cnt0 = 1"));
        return rs.field(QString::fromLatin1(field));
    }

    DbGrid *grid = nullptr;
    int beeps = 0;
};

// The recalculation timing: 0 at once, 1 after the idle lag (the timer marks the estimate).
class DocEditTiming : public DocEdit, public ::testing::WithParamInterface<int16_t> {};

TEST_P(DocEditTiming, TypingIntoABlankRowMakesAMaterialRowWithItsAmount)
{
    Kankyo.KeisanTiming = GetParam();
    const bool atOnce = GetParam() == 0;
    ASSERT_EQ(MituSlots(1).SaveFlg, -1);
    typeInto(MituCol::Name, QStringLiteral("ケーブル"));
    typeInto(MituCol::Kazu, QStringLiteral("12.5"));
    typeInto(MituCol::Tanka, QStringLiteral("840"));

    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();
    EXPECT_EQ(stored("Kubun").toInt(), KubunCode::Buzai);
    EXPECT_EQ(stored("Name").toString(), QStringLiteral("ケーブル"));
    EXPECT_EQ(stored("Kazu").toCurrency(), Currency::fromDouble(12.5));
    EXPECT_EQ(stored("Kingaku").toCurrency(), Currency(10500));
    EXPECT_EQ(MituSlots(1).SaveFlg, 0);
    // The estimate's total follows at once, or waits for the timer.
    EXPECT_EQ(MituSlots(1).SumGoukei[0], atOnce ? Currency(10500) : Currency());
    EXPECT_EQ(MituSlots(1).KeisanFlg, atOnce ? 0 : -1);
    EXPECT_EQ(window->panelText(QStringLiteral("Mitu")),
              MakeGoukeiPanelTexts(atOnce ? Currency(10500) : Currency(), Currency()).mitu);
    if (atOnce)
        grabForReview(window, QStringLiteral("frmDoc-typed"));
}

INSTANTIATE_TEST_SUITE_P(Timing, DocEditTiming, ::testing::Values(int16_t(0), int16_t(1)));

TEST_F(DocEdit, AQuantityThatIsNotANumberIsRefused)
{
    typeInto(MituCol::Kazu, QStringLiteral("abc"));

    // One beep per character that no number has; the estimate counts as changed all the same.
    EXPECT_EQ(beeps, 3);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();
    EXPECT_EQ(stored("Kazu").toCurrency(), Currency());
    EXPECT_EQ(stored("Kubun").toInt(), KubunCode::Blank);
    EXPECT_EQ(MituSlots(1).SaveFlg, 0);
}

TEST_F(DocEdit, AHeadingTakesItsQuantityButRefusesAPrice)
{
    MituSlots(1).MituDb.Execute(QStringLiteral("UPDATE Mitu SET Kubun = 1, Name = ? WHERE Cnt0 = 1"),
                                {QStringLiteral("電気設備")});
    grid->refresh();

    typeInto(MituCol::Tanka, QStringLiteral("500"));
    EXPECT_GT(beeps, 0);
    EXPECT_EQ(stored("Tanka").toCurrency(), Currency());
    EXPECT_EQ(MituSlots(1).SaveFlg, -1);

    typeInto(MituCol::Kazu, QStringLiteral("2"));
    EXPECT_EQ(stored("Kazu").toCurrency(), Currency(2));
    EXPECT_EQ(stored("Kubun").toInt(), KubunCode::Dai);
    EXPECT_EQ(MituSlots(1).SaveFlg, 0);
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();
}

TEST_F(DocEdit, TheGridReturnsToItsPlaceAfterANewBinding)
{
    const int16_t kazu = ColNoToGridCol(MituCol::Kazu);
    grid->setCurrentSplit(grid->splitCount() - 1);
    grid->setTopRow(30);
    grid->setRow(4);
    grid->setCol(kazu);
    const int top = grid->topRow();
    const GridBookmark current = grid->bookmark();
    doc->SaveGridPos();

    grid->moveFirst();
    doc->LoadGridPos();

    EXPECT_EQ(grid->topRow(), top);
    EXPECT_EQ(grid->bookmark(), current);
    EXPECT_EQ(grid->col(), kazu);
}

TEST_F(DocEdit, ClearingTheSelectionEmptiesIt)
{
    grid->addSelected(*grid->rowBookmark(0));
    grid->addSelected(*grid->rowBookmark(1));
    ASSERT_EQ(grid->selectedCount(), 2);
    KeisanHooks::ClearGridSelection(1);
    EXPECT_EQ(grid->selectedCount(), 0);
}

} // namespace
