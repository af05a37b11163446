// The addressee dialog "宛名登録", driven offscreen.
#include "core/window/frmTokui.h"
#include "core/mdlTokui.h"
#include "core/shared/Folders.h"
#include "platform/MsgBox.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Reads the rows top to bottom, so the tests compare the exact shown order, including leading
// spaces and positions kept after a change.
QStringList listTexts(const frmTokui &dialog)
{
    QStringList texts;
    for (int row = 0; row < dialog.lstTokui->count(); ++row)
        texts.append(dialog.lstTokui->item(row)->text());
    return texts;
}

// Each test starts with three saved names and with every message box recorded rather than shown.
class TokuiDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own temporary folder as StandPath, set before the names are saved
        // below.
        StandPath = testTempDir(QStringLiteral("tokui-dialog")) + QLatin1Char('/');
        // Every box is answered with OK and kept, so a test can check its prompt and buttons, and
        // an empty list shows that no box was raised.
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.append(call);
            return Vb::OK;
        });
        // Saved unsorted; the dialog is expected to show them as ABC商事, 中村電気, 山田工務店.
        SaveTokui({QStringLiteral("山田工務店"), QStringLiteral("ABC商事"), QStringLiteral("中村電気")});
    }
    // Removes the hook, whose lambda captures this fixture, before the fixture goes away.
    void TearDown() override { setMsgBoxHook({}); }

    // Sets the text directly, so none of the field's key handling runs.
    void type(frmTokui &dialog, const QString &text) { dialog.txtTokui->setText(text); }

    QList<MsgBoxCall> boxes;
};

TEST_F(TokuiDialog, OpensWithItsTextsAndTheSortedNames)
{
    frmTokui dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("宛名登録"));
    EXPECT_EQ(dialog.size(), QSize(387, 210));   // 5805 × 3150 twips
    EXPECT_EQ(dialog.cmdInsert->text(), QStringLiteral("追加登録"));
    EXPECT_EQ(dialog.cmdUpdate->text(), QStringLiteral("変更登録"));
    EXPECT_EQ(dialog.cmdDel->text(), QStringLiteral("削除"));
    EXPECT_EQ(dialog.cmdOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.cmdNo->text(), QStringLiteral("キャンセル"));
    EXPECT_TRUE(dialog.cmdUpdate->isDefault());
    EXPECT_EQ(dialog.txtTokui->maxLength(), 30);
    EXPECT_EQ(listTexts(dialog), (QStringList{QStringLiteral("ABC商事"), QStringLiteral("中村電気"), QStringLiteral("山田工務店")}));
}

TEST_F(TokuiDialog, ChoosingAnEntryThenChangingItReplacesIt)
{
    frmTokui dialog;
    // Choosing row 1 copies its text into the field and keeps the row number, "1", as the field's
    // tag; the update then writes to that row.
    dialog.lstTokui->setCurrentRow(1);
    EXPECT_EQ(dialog.txtTokui->text(), QStringLiteral("中村電気"));
    EXPECT_EQ(dialog.txtTokuiTag(), QStringLiteral("1"));
    type(dialog, QStringLiteral("あ中村電気"));
    dialog.cmdUpdate->click();
    // The changed entry keeps its place until the list is loaded again.
    EXPECT_EQ(listTexts(dialog), (QStringList{QStringLiteral("ABC商事"), QStringLiteral("あ中村電気"), QStringLiteral("山田工務店")}));
    // The tag stays "1", so a second update would change the same row again.
    EXPECT_EQ(dialog.txtTokuiTag(), QStringLiteral("1"));
}

TEST_F(TokuiDialog, ChangeWithNothingChosenAdds)
{
    frmTokui dialog;
    // The spaces are kept as typed, and the new name shows at the top of the list rather than in
    // sorted order.
    type(dialog, QStringLiteral(" BBB "));
    dialog.cmdUpdate->click();
    EXPECT_EQ(listTexts(dialog), (QStringList{QStringLiteral(" BBB "), QStringLiteral("ABC商事"), QStringLiteral("中村電気"),
                                              QStringLiteral("山田工務店")}));
    // After an add, the text, the tag and the current row are all cleared, so the next update adds
    // again instead of replacing.
    EXPECT_EQ(dialog.txtTokui->text(), QString());
    EXPECT_EQ(dialog.txtTokuiTag(), QString());
    EXPECT_EQ(dialog.lstTokui->currentRow(), -1);
}

TEST_F(TokuiDialog, BlankTextsAndDeletionsWithoutChoiceChangeNothing)
{
    frmTokui dialog;
    const QStringList before = listTexts(dialog);
    // Text of spaces only counts as blank: neither add nor change takes it, and deleting with no
    // row chosen removes nothing, all without a message box.
    type(dialog, QStringLiteral("   "));
    dialog.cmdInsert->click();
    dialog.cmdUpdate->click();
    dialog.cmdDel->click();
    EXPECT_EQ(listTexts(dialog), before);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(TokuiDialog, DeleteKeyRemovesTheChosenEntry)
{
    frmTokui dialog;
    dialog.lstTokui->setCurrentRow(0);
    // The Delete key on the list works as 削除 does: row 0, ABC商事, goes and the field and tag are
    // cleared.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.lstTokui, &press);
    EXPECT_EQ(listTexts(dialog), (QStringList{QStringLiteral("中村電気"), QStringLiteral("山田工務店")}));
    EXPECT_EQ(dialog.txtTokui->text(), QString());
    EXPECT_EQ(dialog.txtTokuiTag(), QString());
}

TEST_F(TokuiDialog, OkSavesAndCancelKeepsTheFile)
{
    {
        frmTokui dialog;
        type(dialog, QStringLiteral("新規"));
        dialog.cmdInsert->click();
        // Cancel rejects the dialog, and the file keeps its three names although 新規 was added in
        // the list.
        dialog.cmdNo->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(LoadTokui().size(), 3);
    {
        frmTokui dialog;
        type(dialog, QStringLiteral("新規"));
        dialog.cmdInsert->click();
        // OK writes the list: on reloading, 新規 follows the three names.
        dialog.cmdOk->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(LoadTokui(), (QStringList{QStringLiteral("ABC商事"), QStringLiteral("中村電気"), QStringLiteral("山田工務店"),
                                        QStringLiteral("新規")}));
}

TEST_F(TokuiDialog, TheHundredAndFirstNameIsRefused)
{
    QStringList hundred;
    // arg pads i to three digits with zeros, so 7 gives N007; the hundred names N000 to N099 fill
    // the list to its limit.
    for (int i = 0; i < 100; ++i)
        hundred.append(QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')));
    SaveTokui(hundred);
    frmTokui dialog;
    type(dialog, QStringLiteral("N999"));
    dialog.cmdInsert->click();
    EXPECT_EQ(dialog.lstTokui->count(), 100);
    ASSERT_EQ(boxes.size(), 1);
    // The prompt ends with two carriage returns and no line feeds.
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("登録できる宛名データは最大100までです。\r\r"));
    EXPECT_EQ(boxes[0].buttons, Vb::Critical | Vb::OKOnly);
    EXPECT_EQ(dialog.txtTokui->text(), QStringLiteral("N999"));   // nothing lost: the text stays
    dialog.cmdUpdate->click();   // Enter with nothing chosen adds, so it is refused the same way
    EXPECT_EQ(dialog.lstTokui->count(), 100);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].prompt, boxes[0].prompt);
    // Changing and deleting still work.
    dialog.lstTokui->setCurrentRow(0);
    // With the list full, changing row 0 still works, and deleting it then brings the count down
    // to 99.
    type(dialog, QStringLiteral("N000x"));
    dialog.cmdUpdate->click();
    EXPECT_EQ(dialog.lstTokui->item(0)->text(), QStringLiteral("N000x"));
    dialog.cmdDel->click();
    EXPECT_EQ(dialog.lstTokui->count(), 99);
}

} // namespace
