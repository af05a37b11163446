// The calculation-row dialog opened through the estimate window's calculation commands.
#include "MituCompTesting.h"

#include "estimate/calc/KeisanWords.h"
#include "estimate/window/frmKeisan.h"
#include "platform/VbColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {

// The selection colour the grid is expected to show on the row a calculation dialog will write,
// for as long as the dialog is open; once the dialog closes, the tests expect VbColor::Highlight
// again.
constexpr uint32_t KeisanMarkColour = 0xC0E0FF;

class KeisanDialogTest : public MituCompFixture {
protected:
    // Reads the whole word file of one calculation kind. A missing or unreadable file also gives
    // an empty array, so comparing with QByteArray() alone cannot tell an absent file from an
    // empty one.
    static QByteArray fileBytes(int16_t kind)
    {
        QFile file(KeisanFilePath(kind));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Item texts in display order, so a test checks the whole word list, including its order and
    // any near-duplicates, with one QStringList comparison.
    static QStringList listed(const frmKeisan &dialog)
    {
        QStringList words;
        for (int i = 0; i < dialog.lstKeisan->count(); ++i)
            words << dialog.lstKeisan->item(i)->text();
        return words;
    }
    // Replaces the text box's content as the user does: select all, then type.
    static void retype(QLineEdit *box, const QString &text)
    {
        // Ctrl+A and Delete empty the box before typing. Typing through typeText instead of
        // setText lets the box's own input handling run, such as the length cut checked in the
        // registration test.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        typeText(box, text);
    }
};

// A heading, a material row, and a blank third row under the cursor. 基礎工事 is the only heading
// above row 3, so option 1 carries its name and is checked, while options 2 and 3 stay hidden.
TEST_F(KeisanDialogTest, OffersTheEnclosingHeadingsAndMarksTheRowWhileOpen)
{
    putRows({heading(1, QStringLiteral("基礎工事")), material(M(1), M(100)), MituCalcRow{}});
    goToRow(3);
    // Kept so the test can check that the cursor is back in the same column after the dialog
    // closes.
    const int column = grid->col();
    runWithDialog<frmKeisan>("mnuCompGoukei", [&](frmKeisan &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("小計･合計 計算"));
        EXPECT_TRUE(dialog.optTaisyou[0]->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.optTaisyou[1]->text(), QStringLiteral("基礎工事"));
        EXPECT_TRUE(dialog.optTaisyou[1]->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.optTaisyou[1]->isChecked());
        EXPECT_FALSE(dialog.optTaisyou[2]->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.optTaisyou[3]->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.fraLine->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.fraTouroku->isVisibleTo(&dialog));
        // The row the dialog writes stands selected in the dialogs' colour.
        EXPECT_EQ(grid->selectedBackColor(), KeisanMarkColour);
        ASSERT_EQ(grid->selectedCount(), 1);
        // The one selected row must be the row the dialog writes: its Cnt0 is 3, the row
        // goToRow(3) chose.
        EXPECT_EQ(RowLong(grid->cellValue(grid->selectedBookmarks().first(), grid->columnIndex(QStringLiteral("Cnt0")))), 3);
        grabForReview(window, QStringLiteral("frmKeisan-marked-row"));
        grabForReview(&dialog, QStringLiteral("frmKeisan-kind1"));
        // cmdNo cancels. The checks below expect the selection cleared, the colour restored, no
        // calculation kind written (KeisanKbn 0) and SaveFlg still -1.
        click(dialog.cmdNo);
    });
    EXPECT_EQ(grid->selectedCount(), 0);
    EXPECT_EQ(grid->selectedBackColor(), VbColor::Highlight);
    EXPECT_EQ(grid->col(), column);
    EXPECT_EQ(rowAt(3).KeisanKbn, 0);
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
    // The dialog created the kind's empty word file.
    EXPECT_TRUE(QFile::exists(KeisanFilePath(1)));
    EXPECT_EQ(fileBytes(1), QByteArray());
}

// Each kind: caption, panel caption, 規格 option, the options it disables, the rows frame.
struct KindCase {
    // Object name of the menu command that runWithDialog triggers to open the dialog.
    const char *item;
    // The kind number also names the word file, and decides the extra box: cboRitu shows only for
    // 4 and cboKakari only for 5.
    int16_t kind;
    const char *caption;
    const char *panel;
    const char *kikaku;
    // Expected enabled state of chkKaisi. The test expects its checked state to equal this too,
    // which holds only because every Kaisi setting is switched on first.
    bool kaisiEnabled;
    bool kikakuEnabled;
    bool lineShown;
};

// Runs the layout test once per KindCase.
class KeisanKinds : public KeisanDialogTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KeisanKinds, LaysTheDialogOutForTheKind)
{
    const KindCase &c = GetParam();
    // Every option set in the settings: the disabled ones show unchecked.
    Kankyo.Kaisi.fill(true);
    Kankyo.Kikaku.fill(true);
    putRows({heading(1, QStringLiteral("電気設備工事")), MituCalcRow{}});
    goToRow(2);
    runWithDialog<frmKeisan>(c.item, [&](frmKeisan &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.fraTouroku->title(), QString::fromUtf8(c.panel));
        EXPECT_EQ(dialog.chkKikaku->text(), QString::fromUtf8(c.kikaku));
        // Because every setting is true, a disabled box is the only reason one could show
        // unchecked. For example, kind 4 expects chkKaisi and chkKikaku both disabled and
        // unchecked.
        EXPECT_EQ(dialog.chkKaisi->isEnabled(), c.kaisiEnabled);
        EXPECT_EQ(dialog.chkKaisi->isChecked(), c.kaisiEnabled);
        EXPECT_EQ(dialog.chkKikaku->isEnabled(), c.kikakuEnabled);
        EXPECT_EQ(dialog.chkKikaku->isChecked(), c.kikakuEnabled);
        EXPECT_EQ(dialog.fraLine->isVisibleTo(&dialog), c.lineShown);
        EXPECT_EQ(dialog.cboRitu->isVisibleTo(&dialog), c.kind == 4);
        EXPECT_EQ(dialog.cboKakari->isVisibleTo(&dialog), c.kind == 5);
        if (c.lineShown) {
            EXPECT_EQ(dialog.cboLine->count(), 6);
            EXPECT_EQ(dialog.cboLine->itemText(0), QStringLiteral("全行"));
            EXPECT_TRUE(dialog.cboLine->itemText(1).endsWith(QStringLiteral("列にﾁｪｯｸがある行")));
        }
        if (c.kind == 4) {
            EXPECT_EQ(dialog.cboRitu->currentText(), QStringLiteral("10"));
        }
        if (c.kind == 5) {
            EXPECT_EQ(dialog.cboKakari->count(), 10);
            EXPECT_TRUE(dialog.cboKakari->itemText(0).endsWith(QStringLiteral("列の値")));
        }
        grabForReview(&dialog, QStringLiteral("frmKeisan-kind%1").arg(c.kind));
        click(dialog.cmdNo);
    });
}

// Only kind 1 enables chkKaisi, only kind 4 disables chkKikaku, and the line frame shows only for
// kinds 4 and 5. Kind 5's 規格 label names 労務費 rather than its own caption.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KeisanKinds,
    ::testing::Values(KindCase{"mnuCompGoukei", 1, "小計･合計 計算", "小計･合計 文字登録", "「合計」の文字は規格の列に表示", true, true, false},
                      KindCase{"mnuCompNebiki", 2, "値引き 計算", "値引き 文字登録", "「値引き」の文字は規格の列に表示", false, true, false},
                      KindCase{"mnuCompSyouhizei", 3, "消費税 計算", "消費税 文字登録", "「消費税」の文字は規格の列に表示", false, true, false},
                      KindCase{"mnuCompSyokeihi", 4, "諸経費 計算", "諸経費 文字登録", "「諸経費」の文字は規格の列に表示", false, false, true},
                      KindCase{"mnuCompKakari", 5, "歩掛り 計算", "歩掛り 文字登録", "「労務費」の文字は規格の列に表示", false, true, true}));

TEST_F(KeisanDialogTest, OverheadRowWrittenFromTheChoices)
{
    // Two registered words for kind 4, so the list opens with them in this order and the first one
    // current.
    SaveKeisan(4, {QStringLiteral("一般管理費"), QStringLiteral("諸経費")});
    // Index 3 is the setting the kind-4 dialog reads and writes, as the checks after it show.
    // Starting it on means the chkUpdate click below turns it off.
    Kankyo.Update[3] = true;
    putRows({heading(1, QStringLiteral("基礎工事")), material(M(2), M(1000)), MituCalcRow{}});
    goToRow(3);
    runWithDialog<frmKeisan>("mnuCompSyokeihi", [&](frmKeisan &dialog) {
        EXPECT_EQ(listed(dialog), QStringList({QStringLiteral("一般管理費"), QStringLiteral("諸経費")}));
        EXPECT_EQ(dialog.lstKeisan->currentRow(), 0);
        // Picking the second word makes it the name's suffix after the chosen heading: 基礎工事 + 諸経費
        // gives 基礎工事諸経費.
        QTest::mouseClick(dialog.lstKeisan->viewport(), Qt::LeftButton, Qt::NoModifier,
                          dialog.lstKeisan->visualItemRect(dialog.lstKeisan->item(1)).center());
        click(dialog.optTaisyou[1]);
        click(dialog.chkUpdate);   // off
        click(dialog.chkKamoku);   // on
        // Line choice 3 is stored as CompRituNo 3 and sets RituKubun[2] alone.
        dialog.cboLine->setCurrentIndex(3);
        // The typed rate 5 ends up as the text "5" in Kikaku, and the row gets quantity 1 with
        // unit 式.
        retype(dialog.cboRitu->lineEdit(), QStringLiteral("5"));
        click(dialog.cmdOk);
    });
    const MituCalcRow row = rowAt(3);
    EXPECT_EQ(row.KeisanKbn, 4);
    EXPECT_EQ(row.Kubun, 1);
    EXPECT_EQ(row.Name, QStringLiteral("基礎工事諸経費"));
    EXPECT_EQ(row.Kikaku, QStringLiteral("5"));
    EXPECT_EQ(row.Kazu, M(1));
    EXPECT_EQ(row.Tani, QStringLiteral("式"));
    EXPECT_EQ(row.CompRituNo, 3);
    EXPECT_EQ(row.RituKubun, (std::array<bool, 5>{false, false, true, false, false}));
    // The options are kept in the settings in memory; the 規格 option of 諸経費 stays off.
    EXPECT_TRUE(Kankyo.Kamoku[3]);
    EXPECT_FALSE(Kankyo.Update[3]);
    EXPECT_FALSE(Kankyo.Kikaku[3]);
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
    EXPECT_EQ(grid->selectedBackColor(), VbColor::Highlight);
}

TEST_F(KeisanDialogTest, RegistrationPanelEditsAndSavesTheWordList)
{
    // Two registered words for kind 1 give the duplicate check something to hit.
    SaveKeisan(1, {QStringLiteral("小計"), QStringLiteral("合計")});
    putRows({material(M(1), M(100)), MituCalcRow{}});
    goToRow(2);
    // Every message box is recorded and answered OK, so the test can count them: exactly two over
    // the whole run.
    QList<MsgBoxCall> boxes;
    answerBox = [&](const MsgBoxCall &call) {
        boxes << call;
        return Vb::OK;
    };
    runWithDialog<frmKeisan>("mnuCompGoukei", [&](frmKeisan &dialog) {
        // Kept to check that the registration panel widens the dialog and that closing the panel
        // brings back exactly this width.
        const int choosingWidth = dialog.width();
        click(dialog.cmdTouroku);
        EXPECT_TRUE(dialog.fraTouroku->isVisibleTo(&dialog));
        EXPECT_GT(dialog.width(), choosingWidth);
        EXPECT_FALSE(dialog.cmdOk->isEnabled());
        EXPECT_FALSE(dialog.cmdNo->isEnabled());
        EXPECT_FALSE(dialog.cmdTouroku->isEnabled());
        EXPECT_TRUE(dialog.cmdUpdate->isDefault());
        grabForReview(&dialog, QStringLiteral("frmKeisan-registering"));

        // A word equal to a registered one is refused, titled by the dialog's caption.
        retype(dialog.txtKeisan, QStringLiteral("小計"));
        click(dialog.cmdInsert);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].prompt, QStringLiteral("同名がすでに登録されています"));
        EXPECT_EQ(boxes[0].title, QStringLiteral("小計･合計 計算"));
        // One differing by a blank is another word.
        retype(dialog.txtKeisan, QStringLiteral("小計 "));
        click(dialog.cmdInsert);
        EXPECT_EQ(dialog.txtKeisan->text(), QString());
        EXPECT_EQ(dialog.lstKeisan->currentRow(), -1);
        // 変　更 with no entry picked appends.
        retype(dialog.txtKeisan, QStringLiteral("総計"));
        click(dialog.cmdUpdate);
        EXPECT_EQ(listed(dialog), QStringList({QStringLiteral("小計"), QStringLiteral("合計"), QStringLiteral("小計 "),
                                               QStringLiteral("総計")}));
        // Delete with nothing picked asks for a choice.
        dialog.lstKeisan->setFocus();
        QTest::keyClick(dialog.lstKeisan, Qt::Key_Delete);
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_EQ(boxes[1].prompt, QStringLiteral("削除する名称を選択してください"));
        // A word longer than a record holds is cut at 126 bytes, on a character.
        retype(dialog.txtKeisan, QString(70, QChar(u'あ')));
        EXPECT_EQ(dialog.txtKeisan->text(), QString(63, QChar(u'あ')));
        retype(dialog.txtKeisan, QStringLiteral("a") + QString(70, QChar(u'あ')));
        EXPECT_EQ(dialog.txtKeisan->text(), QStringLiteral("a") + QString(62, QChar(u'あ')));

        // Saves the list shown to the file in its order and closes the panel. The long text left
        // in the box is cleared, not added.
        click(dialog.cmdTourokuOk);
        EXPECT_FALSE(dialog.fraTouroku->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.width(), choosingWidth);
        EXPECT_TRUE(dialog.cmdOk->isEnabled());
        EXPECT_TRUE(dialog.cmdOk->isDefault());
        EXPECT_EQ(dialog.txtKeisan->text(), QString());
        EXPECT_EQ(fileBytes(1), KeisanWordsBytes({QStringLiteral("小計"), QStringLiteral("合計"), QStringLiteral("小計 "),
                                                  QStringLiteral("総計")}));

        // The panel's キャンセル drops what changed since the last save.
        click(dialog.cmdTouroku);
        QTest::mouseClick(dialog.lstKeisan->viewport(), Qt::LeftButton, Qt::NoModifier,
                          dialog.lstKeisan->visualItemRect(dialog.lstKeisan->item(0)).center());
        // Clicking an entry copies its word into the text box; cmdDel then takes the list from 4
        // entries to 3.
        EXPECT_EQ(dialog.txtKeisan->text(), QStringLiteral("小計"));
        click(dialog.cmdDel);
        EXPECT_EQ(dialog.lstKeisan->count(), 3);
        click(dialog.cmdTourokuNo);
        // Back to 4 entries: cancelling the panel restores the list as last saved.
        EXPECT_EQ(dialog.lstKeisan->count(), 4);
        click(dialog.cmdNo);
    });
    // Still two boxes, so neither the delete inside the panel nor its cancel raised another.
    EXPECT_EQ(boxes.size(), 2);
    // キャンセル writes no row and leaves the estimate unchanged.
    EXPECT_EQ(rowAt(2).KeisanKbn, 0);
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
}

// Kind 2 has no registered words, so the list is empty. OK still writes the row as kind 2 and
// marks the estimate changed.
TEST_F(KeisanDialogTest, OkWithoutWordsWritesTheRowWithItsDefaultText)
{
    putRows({material(M(3), M(100)), MituCalcRow{}});
    goToRow(2);
    runWithDialog<frmKeisan>("mnuCompNebiki", [&](frmKeisan &dialog) {
        EXPECT_EQ(dialog.lstKeisan->count(), 0);
        click(dialog.cmdOk);
    });
    EXPECT_EQ(rowAt(2).KeisanKbn, 2);
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
    // An empty result holds whether or not the file was created.
    EXPECT_EQ(fileBytes(2), QByteArray());
}

} // namespace
