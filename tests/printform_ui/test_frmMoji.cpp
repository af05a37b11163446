/*
 * Drives the insert-text dialog frmMoji on real widgets with mouse and keyboard, and checks what
 * it hands to the designer. The fixture seeds company settings and a fresh form in slot 2, and
 * points the active-slot hook at that slot. It replaces the designer's insert hook with a recorder
 * that notes the slot, the FormParam text at call time, and whether the dialog was still visible.
 * Each case calls open() before touching the list, since list() and the click helpers reach the
 * dialog it creates. A derived fixture reopens the same dialog as a template picker by setting
 * FormParam to "Hina" first; there the answer comes back in FormParam rather than through the
 * insert hook.
 */
#include "printform/window/frmMoji.h"

#include "printform/MojiTesting.h"
#include "printform/PrintFormTesting.h"
#include "printform/window/PrnDesignerHooks.h"
#include "printform/window/PrnFormDialogs.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// What the designer was asked to insert, and whether the dialog was still up at the time.
struct InsertCall {
    int slot;
    QString formParam;
    bool dialogVisible;
};

class MojiDialog : public PrintFormTest {
protected:
    void SetUp() override
    {
        PrintFormTest::SetUp();
        Jisya.JisyaName = QStringLiteral("かなめ電設");
        // The postal code has two parts and the phone number three; the empty middle phone part
        // makes the list show ＴＥＬ (052--123), while the postal code shows 466-0001.
        Jisya.Yuubin = {QStringLiteral("466"), QStringLiteral("0001")};
        Jisya.Tel = {QStringLiteral("052"), QString(), QStringLiteral("123")};
        PrnFormSlots.reset(2);
        PrnFormSlots(Slot) = newForm();
        // Slot is a compile-time constant, so the lambda needs no capture, and the dialog works on
        // slot 2 through this hook.
        PrnFormHooks::ActivePrnFormSlot = [] { return Slot; };
        PrnDesignerHooks::SetInsert = [this](int slot) {
            // FormParam is read when the designer is called, so the record holds the template the
            // dialog left there; the null check keeps the visibility flag false once no dialog
            // exists.
            inserts.push_back({slot, FormParam, dialog && dialog->isVisible()});
        };
    }
    void TearDown() override
    {
        // The dialog goes first and the hook is cleared after, so nothing can reach the recorder,
        // which captures this, once the fixture is gone.
        dialog.reset();
        PrnDesignerHooks::SetInsert = {};
        PrintFormTest::TearDown();
    }

public:
    // The cases' actions reach the dialog through these.
    void open()
    {
        // Each call replaces and destroys the previous dialog, which is why the looping cases call
        // open() again for every case.
        dialog = std::make_unique<frmMoji>();
        dialog->show();
        dialog->activateWindow();
        // On failure this assertion returns from open() only; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        list()->setFocus();
    }
    QListWidget *list() const { return dialog->lstPInsert; }
    QPoint itemCentre(int row) const
    {
        // Rows beyond the visible part, such as 35 and 36 of the 48, must be scrolled into view
        // first, or the centre computed next would fall outside the viewport.
        list()->scrollToItem(list()->item(row));
        return list()->visualItemRect(list()->item(row)).center();
    }
    void clickItem(int row) { QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, itemCentre(row)); }
    // The first click of a double-click presses the item; the second one arrives as the double-click.
    void doubleClickItem(int row)
    {
        clickItem(row);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, itemCentre(row));
    }
    PrnFormData &form() { return PrnFormSlots(Slot); }

    static constexpr int Slot = 2;
    std::vector<InsertCall> inserts;
    std::unique_ptr<frmMoji> dialog;
};

TEST_F(MojiDialog, OpensWithTheEntriesAndTheDetailTableChosen)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("文字挿入"));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::Tool)) << "a tool window stays out of the task bar";
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->comOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog->cmdNo->text(), QStringLiteral("キャンセル"));
    // There are 48 entries, and row 0, the detail table, is selected on opening.
    ASSERT_EQ(list()->count(), 48);
    EXPECT_EQ(list()->selectedItems().value(0), list()->item(0));
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("明細"));
    EXPECT_EQ(list()->item(6)->text(), QStringLiteral("会社名 (かなめ電設)"));
    EXPECT_EQ(list()->item(7)->text(), QStringLiteral("事業所名 (未登録)"));
    EXPECT_EQ(list()->item(9)->text(), QStringLiteral("郵便番号 (466-0001)"));
    EXPECT_EQ(list()->item(12)->text(), QStringLiteral("ＴＥＬ (052--123)"));
    grabForReview(dialog.get(), QStringLiteral("frmMoji"));
    list()->scrollToBottom();
    grabForReview(dialog.get(), QStringLiteral("frmMoji-bottom"));
}

TEST_F(MojiDialog, EveryWayOfTakingAnEntryInsertsItsTemplate)
{
    const struct {
        const char *name;
        int row;
        std::function<void(MojiDialog &)> take;
        const char *formParam;
    } cases[] = {
        {"OK", 6, [](MojiDialog &t) { QTest::mouseClick(t.dialog->comOk, Qt::LeftButton); }, "{会社名}"},
        {"double-click", 35, [](MojiDialog &t) { t.doubleClickItem(35); }, "{項目名12}"},
        {"Enter in the list", 36, [](MojiDialog &t) { QTest::keyClick(t.list(), Qt::Key_Return); }, "{項目内容1}"},
        {"Enter on the pad", 2, [](MojiDialog &t) { QTest::keyClick(t.list(), Qt::Key_Enter, Qt::KeypadModifier); },
         "見積金額 ￥{税込み金額}－"},
    };
    // Each accepting action closes the dialog, so every case starts with an empty recorder and a
    // newly opened dialog.
    for (const auto &c : cases) {
        inserts.clear();
        open();
        // The click selects the case's row; in the double-click case the helper clicks the same
        // row again before the double-click.
        clickItem(c.row);
        c.take(*this);
        ASSERT_EQ(inserts.size(), 1u) << c.name;
        EXPECT_EQ(inserts[0].slot, Slot) << c.name;
        EXPECT_EQ(inserts[0].formParam, QString::fromUtf8(c.formParam)) << c.name;
        EXPECT_FALSE(inserts[0].dialogVisible) << c.name << ": the dialog closes before the object is placed";
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.name;
        // None of these rows is the detail table, so the first table block stays unused.
        EXPECT_EQ(form().Meisai[0].UseFlg, 0) << c.name;
    }
    // No case raised a message box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MojiDialog, DetailTablesOneTwoAndThenTheLimitMessage)
{
    open();
    // Row 0 is still selected, so OK inserts the first table; it takes block 0 and sets the row
    // count to 17.
    QTest::mouseClick(dialog->comOk, Qt::LeftButton);
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].formParam, QStringLiteral("{明細1}"));
    EXPECT_EQ(form().Meisai[0].UseFlg, -1);
    EXPECT_EQ(form().MeisaiRows, 17);

    form().MeisaiRows = 25;   // the user's row count stays with the second table
    open();
    // Return on the still-selected first row now yields the second table and keeps the row count
    // the user set.
    QTest::keyClick(list(), Qt::Key_Return);
    ASSERT_EQ(inserts.size(), 2u);
    EXPECT_EQ(inserts[1].formParam, QStringLiteral("{明細2}"));
    EXPECT_EQ(form().Meisai[1].UseFlg, -1);
    EXPECT_EQ(form().MeisaiRows, 25);

    open();
    // This sentinel shows that the refused attempt writes nothing to FormParam.
    FormParam = QStringLiteral("before");
    doubleClickItem(0);
    EXPECT_EQ(inserts.size(), 2u) << "nothing more is inserted";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("明細は 2 個までしか挿入できません。"));
    EXPECT_EQ(boxes[0].buttons, Vb::Exclamation);
    EXPECT_EQ(boxes[0].title, QStringLiteral("文字挿入"));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
    EXPECT_EQ(list()->count(), 48);
    EXPECT_EQ(FormParam, QStringLiteral("before"));
}

TEST_F(MojiDialog, AFullFormKeepsItsTablesWhenTheDesignerRefuses)
{
    // Every text object is marked used, so the form has no room for the table object the dialog
    // would hand over.
    for (PrnMoji &moji : form().Moji)
        moji.UseFlg = -1;
    const PrnFormData before = form();
    open();
    QTest::mouseClick(dialog->comOk, Qt::LeftButton);
    ASSERT_EQ(inserts.size(), 1u) << "the designer refuses with its own message";
    EXPECT_EQ(inserts[0].formParam, QStringLiteral("{明細1}"));
    // The block stays free and the row count unchanged, even though the designer was still called.
    EXPECT_TRUE(form() == before) << "no block taken, rows unchanged";
}

TEST_F(MojiDialog, LeavingWithoutOkInsertsNothing)
{
    const struct {
        const char *name;
        std::function<void(MojiDialog &)> leave;
    } cases[] = {
        {"キャンセル", [](MojiDialog &t) { QTest::mouseClick(t.dialog->cmdNo, Qt::LeftButton); }},
        {"Esc", [](MojiDialog &t) { QTest::keyClick(t.list(), Qt::Key_Escape); }},
        {"close box", [](MojiDialog &t) { t.dialog->close(); }},
    };
    // This is taken once, outside the loop, because no way of leaving may change the form.
    const PrnFormData before = form();
    for (const auto &c : cases) {
        // It is reset before each case, so a write by any leaving path would show.
        FormParam = QStringLiteral("文字");
        open();
        clickItem(0);
        c.leave(*this);
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        EXPECT_TRUE(inserts.empty()) << c.name;
        EXPECT_EQ(FormParam, QStringLiteral("文字")) << c.name;
        EXPECT_TRUE(form() == before) << c.name;
    }
}

// ---- Template picker ------------------------------------------------------------------------

class HinaPicker : public MojiDialog {
protected:
    void openPicker()
    {
        // The mode is chosen before open() creates the dialog, which then titles itself 雛形選択 and
        // lists templates.
        FormParam = QStringLiteral("Hina");
        open();
    }
    SmallMaster master{TemplateRows};
};

TEST_F(HinaPicker, ListsTheTemplatesWithNoneChosen)
{
    openPicker();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("雛形選択"));
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("分電盤雛形"));
    EXPECT_EQ(list()->item(1)->text(), QStringLiteral("照明雛形"));
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    grabForReview(dialog.get(), QStringLiteral("frmMoji-Hina"));
}

TEST_F(HinaPicker, EveryWayOfClosingLeavesItsAnswer)
{
    const struct {
        const char *name;
        int chosen;   // -1 none
        std::function<void(MojiDialog &)> close;
        const char *formParam;
    } cases[] = {
        {"キャンセル", 0, [](MojiDialog &t) { QTest::mouseClick(t.dialog->cmdNo, Qt::LeftButton); }, "-1"},
        {"Esc", 0, [](MojiDialog &t) { QTest::keyClick(t.list(), Qt::Key_Escape); }, "-1"},
        {"close box", 1, [](MojiDialog &t) { t.dialog->close(); }, "-1"},
        {"OK with none chosen", -1, [](MojiDialog &t) { QTest::mouseClick(t.dialog->comOk, Qt::LeftButton); }, "-1"},
        {"OK", 0, [](MojiDialog &t) { QTest::mouseClick(t.dialog->comOk, Qt::LeftButton); }, "460050000086401"},
        {"Enter", 1, [](MojiDialog &t) { QTest::keyClick(t.list(), Qt::Key_Return); }, "100"},
        {"double-click", -1, [](MojiDialog &t) { t.doubleClickItem(1); }, "100"},
    };
    // Cancel, Esc, the close box, and OK with nothing chosen all leave "-1". OK and Enter leave
    // the chosen template's value. The double-click case chooses nothing first because its helper
    // clicks row 1 itself.
    for (const auto &c : cases) {
        openPicker();
        if (c.chosen >= 0)
            clickItem(c.chosen);
        c.close(*this);
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        EXPECT_EQ(FormParam, QString::fromUtf8(c.formParam)) << c.name;
    }
    // The picker answers only through FormParam and never calls the insert hook.
    EXPECT_TRUE(inserts.empty()) << "the picker inserts nothing";
}

TEST_F(HinaPicker, TheImportsRoadThroughTheOpener)
{
    FormParam = QStringLiteral("Hina");
    // The queued action runs only once ShowFrmMoji is inside its modal loop, so it finds the
    // picker as the active modal widget; ShowFrmMoji returns after OK closes it.
    QTimer::singleShot(0, [] {
        auto *picker = qobject_cast<frmMoji *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        QListWidget *list = picker->lstPInsert;
        // Two rows fit without scrolling, so row 1's rect is usable as it is.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(picker->comOk, Qt::LeftButton);
    });
    ShowFrmMoji();
    EXPECT_EQ(FormParam, QStringLiteral("100"));
}

// There is no fixture here: with the database hook emptied, opening the picker throws VbError out
// of ShowFrmMoji instead of showing anything.
TEST(HinaPickerWithoutMaster, TheErrorReachesTheOpener)
{
    FormParam = QStringLiteral("Hina");
    frmMojiHooks::BuzaiDatabase = {};
    EXPECT_THROW(ShowFrmMoji(), VbError);
}

} // namespace
