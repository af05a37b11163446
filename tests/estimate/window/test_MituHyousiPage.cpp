/*
 * Tests the cover page of a new estimate, built on a slot whose record SetUp fills before the page
 * is made and shown active. The settings name only items 0, 1 and 3, and every message box is
 * recorded and answered OK. A test first shows the cover with SaveFlg set to -1 and then acts
 * through clicks and keys. It then checks the widgets and the record together: SaveFlg stays -1
 * when nothing was stored and becomes 0 once a field is stored. The date is shown by era, with the
 * Western year kept in the record.
 */
#include "estimate/window/MituHyousiPage.h"

#include "core/MdlMain.h"
#include "core/window/frmTokui.h"
#include "core/mdlKankyo.h"
#include "core/mdlTokui.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "core/shared/PathSetting.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "platform/MsgBox.h"

#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString Heisei = QStringLiteral("平成");
const QString Reiwa = QStringLiteral("令和");

// The cover page of a new estimate, shown and active, in a program folder of the test's own.
class CoverPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Each test gets its own program folder, so the lists saved by one test cannot reach
        // another.
        ReadPathSetting(testTempDir(QStringLiteral("cover-") + name));
        // The settings folder must exist before anything is saved into it.
        QDir().mkpath(StandPath);
        LoadKankyo();
        // Only items 0, 1 and 3 get names, so every other cover row is hidden.
        Kankyo.KoumokuName.fill(QString());
        Kankyo.KoumokuName[0] = QStringLiteral("工事場所");
        Kankyo.KoumokuName[1] = QStringLiteral("工期");
        Kankyo.KoumokuName[3] = QStringLiteral("支払条件");
        // Boxes are recorded, not failed, so a test can check afterwards that none appeared.
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.push_back(call);
            return Vb::OK;
        });
        InitMituSlots();
        slot = NewMitu();
        ASSERT_GT(slot, 0);
        record().Atena = FixedText(u"佐藤商店", MituWidth::Atena);
        record().Keisyou = FixedText(u"様", MituWidth::Keisyou);
        // 1999 is shown as 平成 11.
        record().Nen = 1999;
        record().Tuki = 4;
        record().Hi = 8;
        record().MituNumber = FixedText(u"No.17", MituWidth::MituNumber);
        record().MituMemo = FixedText(u"至急", MituWidth::MituMemo);
        record().HyousiKoumoku[0] = FixedText(u"本社ビル", MituWidth::HyousiKoumoku);
        record().HyousiKoumoku[12] = FixedText(u"控え", MituWidth::HyousiKoumoku);

        // The page is built only after the record is filled, and it reads the record through the
        // slot number.
        page = std::make_unique<MituHyousiPage>(slot);
        page->resize(900, 420);
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
    void TearDown() override
    {
        // The page goes first, because it still refers to the slot that is freed next.
        page.reset();
        FreeMituSlot(slot, true);
        setMsgBoxHook({});
    }

    MituSlot &record() { return MituSlots(slot); }

    // Shows the cover of a document that has not changed since it was opened.
    void showUnchanged()
    {
        // -1 marks the document as unchanged. Any later store must set it to 0.
        record().SaveFlg = -1;
        page->SetHyousi();
    }

    // Enters a field as the user does: a click on it.
    static void enter(QWidget *field)
    {
        auto *combo = qobject_cast<QComboBox *>(field);
        QWidget *target = combo ? combo->lineEdit() : field;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
        ASSERT_TRUE(field->hasFocus());
    }
    // Clears the shown text with End and one Backspace per character, then types the new text, so
    // every keystroke goes through the field's own handlers.
    static void retype(QWidget *field, const QString &text)
    {
        enter(field);
        auto *combo = qobject_cast<QComboBox *>(field);
        const auto shown = combo ? combo->currentText().size() : qobject_cast<QLineEdit *>(field)->text().size();
        QTest::keyClick(field, Qt::Key_End);
        for (qsizetype i = 0; i < shown; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    int16_t slot = 0;
    std::unique_ptr<MituHyousiPage> page;
    std::vector<MsgBoxCall> boxes;
};

TEST_F(CoverPage, ShowingTheCoverFillsItWithoutMarkingTheDocumentChanged)
{
    // A copy of the record, so the text fields can be compared after SetHyousi runs.
    const MituSlot before = record();
    showUnchanged();

    EXPECT_EQ(record().SaveFlg, -1);
    EXPECT_EQ(record().Atena, before.Atena);
    EXPECT_EQ(record().Keisyou, before.Keisyou);
    EXPECT_EQ(record().MituMemo, before.MituMemo);
    EXPECT_EQ(record().HyousiKoumoku, before.HyousiKoumoku);
    EXPECT_EQ(page->cboAtena->currentText(), QStringLiteral("佐藤商店"));
    EXPECT_EQ(page->cboKeisyou->currentText(), QStringLiteral("様"));
    const QStringList honorifics{QStringLiteral("殿"), QStringLiteral("様"), QStringLiteral("御中")};
    ASSERT_EQ(page->cboKeisyou->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(page->cboKeisyou->itemText(i), honorifics[i]);
    EXPECT_EQ(page->lblNengou->text(), Heisei);
    EXPECT_EQ(page->txtNen->text(), QStringLiteral("11"));
    EXPECT_EQ(page->txtTuki->text(), QStringLiteral("4"));
    EXPECT_EQ(page->txtHi->text(), QStringLiteral("8"));
    EXPECT_EQ(page->txtNumber->text(), QStringLiteral("No.17"));
    EXPECT_EQ(page->txtMemo->text(), QStringLiteral("至急"));
    EXPECT_EQ(page->cboKoumoku[0]->currentText(), QStringLiteral("本社ビル"));
    // Showing the cover leaves HyousiSetFlg at 0.
    EXPECT_EQ(record().HyousiSetFlg, 0);
}

TEST_F(CoverPage, BlankItemNamesHideTheirRowsAndTheFrameEndsBelowTheLastShownRow)
{
    showUnchanged();
    for (int i = 0; i < MituHyousiPage::KoumokuRows; ++i) {
        const bool named = i == 0 || i == 1 || i == 3;
        EXPECT_EQ(page->cboKoumoku[std::size_t(i)]->isVisibleTo(page.get()), named) << i;
        EXPECT_EQ(page->lblKoumoku[std::size_t(i)]->isVisibleTo(page.get()), named) << i;
    }
    EXPECT_EQ(page->lblKoumoku[3]->text(), QStringLiteral("支払条件"));
    // The frame ends below row 3, the last one shown, so it spans four rows of 360 twips each,
    // even though row 2 is hidden: 375 + 1440 = 1815.
    EXPECT_EQ(page->fraKoumoku->height(), TwipsToPixels(375 + 4 * 360));
    EXPECT_EQ(page->vsViewHyousi->widget()->height(), TwipsToPixels(3015));
}

TEST_F(CoverPage, YearZeroShowsAnEmptyBoxAndLeavingItKeepsZero)
{
    // Year 0 is shown as an empty box but keeps the era label.
    record().Nen = 0;
    showUnchanged();
    EXPECT_EQ(page->txtNen->text(), QString());
    EXPECT_EQ(page->lblNengou->text(), Heisei);

    enter(page->txtNen);
    enter(page->txtNumber);
    EXPECT_EQ(record().Nen, 0);
    // Leaving the year box stores the year, and so marks the document changed.
    EXPECT_EQ(record().SaveFlg, 0);
}

TEST_F(CoverPage, AYearPastItsEraIsShownInTheNextEraWhenTheBoxIsLeft)
{
    showUnchanged();
    // 平成 35 is 2023, which is past that era's end, so it is shown as 令和 5.
    retype(page->txtNen, QStringLiteral("35"));
    EXPECT_EQ(record().Nen, 1999);   // typing alone stores nothing
    QTest::keyClick(page->txtNen, Qt::Key_Tab);

    EXPECT_EQ(page->lblNengou->text(), Reiwa);
    EXPECT_EQ(page->txtNen->text(), QStringLiteral("5"));
    EXPECT_EQ(record().Nen, 2023);
    EXPECT_EQ(record().SaveFlg, 0);
}

TEST_F(CoverPage, TheMemoBoxTakesNoMoreThanItsFieldKeeps)
{
    showUnchanged();
    // 41 characters go in and only the first 30 stay, in the box and in MituMemo alike.
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNO");
    ASSERT_EQ(typed.size(), 41);
    retype(page->txtMemo, typed);
    EXPECT_EQ(page->txtMemo->text(), typed.left(30));
    EXPECT_EQ(record().MituMemo, typed.left(30));
}

TEST_F(CoverPage, EnteringAndLeavingTheListsRefillsThemWithoutAnEdit)
{
    // Saved lists for the addressee and item 0, which entering each box loads.
    SaveTokui({QStringLiteral("山田建設"), QStringLiteral("佐藤商店")});
    SaveKoumoku(0, {QStringLiteral("本社ビル"), QStringLiteral("第二工場")});
    showUnchanged();
    const MituSlot before = record();

    enter(page->cboAtena);
    EXPECT_EQ(page->cboAtena->count(), 2);
    // Refilling the list keeps the text already shown.
    EXPECT_EQ(page->cboAtena->currentText(), QStringLiteral("佐藤商店"));
    enter(page->cboKoumoku[0]);
    EXPECT_EQ(page->cboKoumoku[0]->count(), 2);
    EXPECT_EQ(page->cboKoumoku[0]->currentText(), QStringLiteral("本社ビル"));
    // The honorific shown is the second entry of its list; leaving it picks nothing.
    enter(page->cboKeisyou);
    enter(page->txtNumber);

    EXPECT_EQ(record().SaveFlg, -1);
    EXPECT_EQ(record().Atena, before.Atena);
    EXPECT_EQ(record().Keisyou, before.Keisyou);
    EXPECT_EQ(record().HyousiKoumoku[0], before.HyousiKoumoku[0]);
    // Neither refilling nor leaving the boxes raised any message.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CoverPage, EachTypedFieldGoesIntoItsRecordFieldAtOnce)
{
    // field is a function because the page exists only once SetUp has run. stored compares against
    // fixed-width texts of 30, 10 and 20.
    struct Case {
        const char *name;
        std::function<QWidget *(MituHyousiPage &)> field;
        QString typed;
        std::function<bool(const MituSlot &)> stored;
    } const cases[] = {
        {"addressee", [](MituHyousiPage &p) { return p.cboAtena; }, QStringLiteral("Kato"),
         [](const MituSlot &m) { return m.Atena == FixedText(u"Kato", 30); }},
        {"honorific", [](MituHyousiPage &p) { return p.cboKeisyou; }, QStringLiteral("Mr"),
         [](const MituSlot &m) { return m.Keisyou == FixedText(u"Mr", 10); }},
        {"number", [](MituHyousiPage &p) { return p.txtNumber; }, QStringLiteral("A-12"),
         [](const MituSlot &m) { return m.MituNumber == FixedText(u"A-12", 20); }},
        {"month", [](MituHyousiPage &p) { return p.txtTuki; }, QStringLiteral("12"),
         [](const MituSlot &m) { return m.Tuki == 12; }},
        {"day", [](MituHyousiPage &p) { return p.txtHi; }, QStringLiteral("31"),
         [](const MituSlot &m) { return m.Hi == 31; }},
        {"item 2", [](MituHyousiPage &p) { return p.cboKoumoku[1]; }, QStringLiteral("3 months"),
         [](const MituSlot &m) { return m.HyousiKoumoku[1] == FixedText(u"3 months", 30); }},
    };
    for (const Case &c : cases) {
        // Reshowing sets SaveFlg back to -1 before each case, so each case's 0 comes from its own
        // typing.
        showUnchanged();
        retype(c.field(*page), c.typed);
        EXPECT_TRUE(c.stored(record())) << c.name;
        EXPECT_EQ(record().SaveFlg, 0) << c.name;
    }
}

TEST_F(CoverPage, EnterMovesToTheNextField)
{
    showUnchanged();
    enter(page->txtNumber);
    QTest::keyClick(page->txtNumber, Qt::Key_Return);
    EXPECT_TRUE(page->txtMemo->hasFocus());
    enter(page->cboAtena);
    QTest::keyClick(page->cboAtena, Qt::Key_Return);
    EXPECT_TRUE(page->cboKeisyou->hasFocus());
    // No lists were saved in this test, so the addressee list stays empty, and Return added no
    // entry to it.
    EXPECT_EQ(page->cboAtena->count(), 0);   // no typed text became a list entry
}

TEST_F(CoverPage, AddresseeButtonOpensTheAddresseeListForTheEstimate)
{
    showUnchanged();
    // Cleared first, so the check below shows that the button itself sets FormParam.
    FormParam.clear();
    bool opened = false;
    // Runs inside the modal loop of the dialog the click opens, then closes the dialog with reject
    // so the click returns.
    QTimer::singleShot(0, page.get(), [&] {
        auto *dialog = qobject_cast<frmTokui *>(QApplication::activeModalWidget());
        opened = dialog != nullptr;
        if (dialog) {
            grabForReview(dialog, QStringLiteral("frmTokui-from-cover"));
            dialog->reject();
        }
    });
    QTest::mouseClick(page->cmdTokui, Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(FormParam, QStringLiteral("見積"));
}

TEST_F(CoverPage, WithEveryItemNamedTheViewScrollsOverAllTwelveRows)
{
    for (int i = 0; i < KoumokuCount; ++i)
        Kankyo.KoumokuName[std::size_t(i)] = QStringLiteral("項目名%1").arg(i + 1);
    // The page is made wide enough for the whole frame, plus 30 pixels.
    page->resize(TwipsToPixels(11400) + 30, 520);
    showUnchanged();
    EXPECT_EQ(page->fraKoumoku->height(), TwipsToPixels(375 + 12 * 360));
    // With all twelve rows named, the scrolled widget is 180 twips taller than the frame's 375 +
    // 12 × 360 = 4695.
    EXPECT_EQ(page->vsViewHyousi->widget()->height(), TwipsToPixels(375 + 12 * 360 + 180));
    grabForReview(page.get(), QStringLiteral("MituHyousiPage"));
}

} // namespace
