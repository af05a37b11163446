// Typing into the estimate grid of a document window, and the grid's remembered place.
#include "estimate/window/frmDoc.h"
#include "estimate/window/frmMitu.h"

#include "core/MdlMain.h"
#include "core/WindowOpeners.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/MituColumns.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/mdlMitu.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/CommonDialog.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The estimate window with its one new estimate, opened as the program opens it.
class DocEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramEnding = false;
        AppEnding = false;
        CommandFile.clear();
        setMsgBoxHook([this](const MsgBoxCall &call) {
            messages << call.prompt;
            return Vb::OK;
        });
        setCommonDialogHook([](const CommonDialogRequest &) {
            ADD_FAILURE() << "unexpected file dialog";
            return CommonDialogReply::cancel();
        });
        setBeepHook([this] { ++beeps; });
        StandPath = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        SetKankyoDefault();
        SetJisyaDefault();
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        MakeBuzaiDB(Kankyo.BuzaiPath);
        BuzaiDB.Close();
        InstallFrmMituOpeners();
        LoadFrmMitu();
        window = frmMitu::Loaded();
        ASSERT_NE(window, nullptr);
        window->resize(1280, 800);
        doc = qobject_cast<frmDoc *>(window->mdiArea->subWindowList().value(0)->widget());
        ASSERT_NE(doc, nullptr);
        grid = doc->tdbgrdMitu;
    }
    void TearDown() override
    {
        ProgramEnding = true;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            widget->close();
            widget->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramEnding = false;
        setMsgBoxHook({});
        setCommonDialogHook({});
        setBeepHook({});
    }

    // Types the text into logical column `column` of the grid's first row and presses Return,
    // as the user does: keys on the grid start the cell editor, which takes the rest.
    void typeInto(int16_t column, const QString &text)
    {
        const int gridColumn = ColNoToGridCol(column);
        int split = 0;
        while (split < grid->splitCount() - 1 && !grid->columnVisible(split, gridColumn))
            ++split;
        grid->setCurrentSplit(split);
        grid->setRow(0);
        grid->setCol(gridColumn);
        QWidget *view = grid->splitView(split);
        view->setFocus();
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, grid->editActive() ? static_cast<QWidget *>(grid->editor()) : view,
                                Qt::Key_unknown, QString(c), Qt::NoModifier);
        if (grid->editActive())
            QTest::keyClick(grid->editor(), Qt::Key_Return);
    }

    // The first row of the detail sheet as the working database holds it.
    FieldValue stored(const char *field)
    {
        Recordset rs = MituSlots(1).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE Cnt0 = 1"));
        return rs.field(QString::fromLatin1(field));
    }

    frmMitu *window = nullptr;
    frmDoc *doc = nullptr;
    DbGrid *grid = nullptr;
    QStringList messages;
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

    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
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
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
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
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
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
