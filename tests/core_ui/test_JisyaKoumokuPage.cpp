// The settings dialog's cover-item page on its real widgets, hosted as the dialog hosts it,
// with 変更 as the default button as the dialog makes it while the page is shown.
#include "core/window/JisyaKoumokuPage.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "platform/FontMap.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"
#include "TestSupport.h"
#include "TypeText.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Gives prefix plus an index from 0 to count-1, such as "E0" to "E99" for 100.
QStringList numbered(const QString &prefix, int count)
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries.append(prefix + QString::number(i));
    return entries;
}

// The whole item file under StandPath, or an empty array when it cannot be opened, so tests can
// compare its bytes before and after an action.
QByteArray fileBytes()
{
    QFile file(StandPath + KoumokuFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own temporary folder as StandPath, default Kankyo settings, and hooks that
// count beeps and record message boxes answered with OK; item 0 starts with two entries and item 1
// with one.
class KoumokuPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        FontMap::installSubstitutions();
        StandPath = testTempDir(QStringLiteral("koumoku-page"));
        SetKankyoDefault();
        setBeepHook([this] { ++beeps; });
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.append(call);
            return Vb::OK;
        });
        SaveKoumoku(0, {QStringLiteral("本社"), QStringLiteral("支店")});
        SaveKoumoku(1, {QStringLiteral("現金")});
    }
    void TearDown() override
    {
        setBeepHook({});
        setMsgBoxHook({});
    }

    // The page is hosted in a dialog sized from twips, filled with ProcKoumoku, and shown active
    // so that real clicks and focus work.
    void open()
    {
        host = std::make_unique<QDialog>();
        host->resize(TwipsToPixels(6525), TwipsToPixels(4935));
        page = new JisyaKoumokuPage(host.get());
        page->setGeometry(0, 0, host->width(), host->height());
        page->ProcKoumoku();
        page->SetTabStopKoumoku();
        page->cmdUpdate->setDefault(true);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }

    QStringList listed() const
    {
        QStringList texts;
        for (int row = 0; row < page->lstkoumoku->count(); ++row)
            texts.append(page->lstkoumoku->item(row)->text());
        return texts;
    }
    // A real mouse click at the entry's centre, so the page's own click handling fills the edit
    // box and its tag.
    void choose(int row)
    {
        QListWidget *list = page->lstkoumoku;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // Column 1 is the name column, which the header test shows as 項 目 名 称.
    void clickItem(int item, int column = 1)
    {
        QTableView *grid = page->tdbgrdKoumoku;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(item, column)).center());
    }
    // Types into the edit box (replacing what it shows) and presses Enter there.
    void typeAndEnter(const QString &text)
    {
        page->txtKoumoku->setFocus();
        page->txtKoumoku->selectAll();
        // Delete removes the selected old text, so typeText, which sends each key to the focused
        // widget, starts on an empty box.
        QTest::keyClick(page->txtKoumoku, Qt::Key_Delete);
        typeText(text);
        QTest::keyClick(page->txtKoumoku, Qt::Key_Return);
    }

    std::unique_ptr<QDialog> host;
    JisyaKoumokuPage *page = nullptr;
    int beeps = 0;
    QList<MsgBoxCall> boxes;
};

// The grid has twelve items with item 0's name cell current, and the list shows item 0's entries;
// SetTabStopKoumoku(false) disables 変更.
TEST_F(KoumokuPage, ShowsTheTwelveItemsAndTheListOfItemOne)
{
    open();
    QAbstractItemModel *model = page->tdbgrdKoumoku->model();
    ASSERT_EQ(model->rowCount(), 12);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("№"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("項 目 名 称"));
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("工事名称"));
    EXPECT_EQ(model->index(11, 0).data().toInt(), 12);
    EXPECT_EQ(page->tdbgrdKoumoku->currentIndex(), model->index(0, 1));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("本社"), QStringLiteral("支店")}));
    EXPECT_EQ(page->txtKoumoku->maxLength(), 30);
    EXPECT_TRUE(page->cmdUpdate->isEnabled());
    EXPECT_TRUE(page->tdbgrdKoumoku->property("imeOpen").toBool());
    grabForReview(host.get(), QStringLiteral("JisyaKoumokuPage"));
    page->SetTabStopKoumoku(false);
    EXPECT_FALSE(page->cmdUpdate->isEnabled());
}

// Surrounding blanks are kept as typed. Adding clears the box and its tag, while replacing chosen
// entry 1 keeps both; every change is saved at once, as LoadKoumoku shows.
TEST_F(KoumokuPage, EnterAddsWithNothingChosenAndReplacesAfterAClick)
{
    open();
    typeAndEnter(QStringLiteral(" 営業所 "));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("本社"), QStringLiteral("支店"), QStringLiteral(" 営業所 ")}));
    EXPECT_EQ(page->txtKoumoku->text(), QString());
    EXPECT_EQ(page->txtKoumokuTag(), QString());
    EXPECT_EQ(LoadKoumoku(0), listed());

    choose(1);
    EXPECT_EQ(page->txtKoumoku->text(), QStringLiteral("支店"));
    EXPECT_EQ(page->txtKoumokuTag(), QStringLiteral("1"));
    typeAndEnter(QStringLiteral("大阪支店"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("本社"), QStringLiteral("大阪支店"), QStringLiteral(" 営業所 ")}));
    // The text and the choice stay for a further change.
    EXPECT_EQ(page->txtKoumoku->text(), QStringLiteral("大阪支店"));
    EXPECT_EQ(page->txtKoumokuTag(), QStringLiteral("1"));
    EXPECT_EQ(LoadKoumoku(0), listed());
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(boxes.isEmpty());
}

// At 100 entries, 追加 and Enter with nothing chosen both add, so each is refused with the same
// critical box; changing and deleting a chosen entry still reach the file.
TEST_F(KoumokuPage, AHundredEntriesRefuseAnotherButChangeAndDeleteStillWork)
{
    SaveKoumoku(0, numbered(QStringLiteral("E"), 100));
    open();
    ASSERT_EQ(page->lstkoumoku->count(), 100);
    page->txtKoumoku->setText(QStringLiteral("新規"));
    page->cmdInsert->click();
    typeAndEnter(QStringLiteral("新規"));   // 変更 with nothing chosen adds: refused the same way
    ASSERT_EQ(boxes.size(), 2);
    for (const MsgBoxCall &box : boxes) {
        EXPECT_EQ(box.prompt, QStringLiteral("登録できる項目データは最大100までです。\r\r"));
        EXPECT_EQ(box.buttons, Vb::Critical | Vb::OKOnly);
        EXPECT_EQ(box.title, AppTitle);
    }
    EXPECT_EQ(page->lstkoumoku->count(), 100);
    EXPECT_EQ(LoadKoumoku(0).size(), 100);

    choose(0);
    typeAndEnter(QStringLiteral("E0改"));
    EXPECT_EQ(LoadKoumoku(0).first(), QStringLiteral("E0改"));
    page->cmdDel->click();
    EXPECT_EQ(LoadKoumoku(0).size(), 99);
    EXPECT_EQ(beeps, 0);
}

// A text of only spaces counts as blank for each button, and 削除 with nothing chosen beeps too;
// after the refusals the list and the file are unchanged, byte for byte.
TEST_F(KoumokuPage, BlankTextsAndDeletionWithoutAChoiceBeep)
{
    open();
    const QByteArray before = fileBytes();
    struct Case {
        const char *name;
        QPushButton *button;
    };
    const Case cases[] = {{"追加", page->cmdInsert}, {"変更", page->cmdUpdate}, {"削除", page->cmdDel}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        beeps = 0;
        page->txtKoumoku->setText(QStringLiteral("   "));
        c.button->click();
        EXPECT_EQ(beeps, 1);
    }
    // A blank change of a chosen entry is refused too.
    choose(0);
    page->txtKoumoku->setText(QStringLiteral("   "));
    beeps = 0;
    page->cmdUpdate->click();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("本社"), QStringLiteral("支店")}));
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(KoumokuPage, TheDeleteKeyRemovesTheChosenEntry)
{
    open();
    choose(0);
    QTest::keyClick(page->lstkoumoku, Qt::Key_Delete);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("支店")}));
    EXPECT_EQ(page->txtKoumoku->text(), QString());
    EXPECT_EQ(page->txtKoumokuTag(), QString());
    EXPECT_EQ(LoadKoumoku(0), (QStringList{QStringLiteral("支店")}));
}

// Moving to item 1 loads its list and drops the choice of entry 1 in item 0, so 削除 then beeps and
// neither item's entries change.
TEST_F(KoumokuPage, MovingToItemTwoClearsTheBoxAndTheChoice)
{
    open();
    choose(1);
    clickItem(1);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("現金")}));
    EXPECT_EQ(page->txtKoumoku->text(), QString());
    EXPECT_EQ(page->txtKoumokuTag(), QString());
    page->cmdDel->click();   // the choice of item 1 no longer counts
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(LoadKoumoku(1), (QStringList{QStringLiteral("現金")}));
    EXPECT_EQ(LoadKoumoku(0), (QStringList{QStringLiteral("本社"), QStringLiteral("支店")}));
}

// Items 2 and 4 are filled to 100 entries, so any write spilling past item 3 would alter their
// bytes.
TEST_F(KoumokuPage, AChangeToTheFourthItemRewritesOnlyItsHundredRecords)
{
    SaveKoumoku(2, numbered(QStringLiteral("前"), 100));
    SaveKoumoku(4, numbered(QStringLiteral("後"), 100));
    open();
    const QByteArray before = fileBytes();
    clickItem(3);
    typeAndEnter(QStringLiteral("新しい項目"));
    const QByteArray after = fileBytes();
    ASSERT_EQ(after.size(), before.size());
    // From byte 38656 to byte 51455 is 12800 bytes, 100 records of 128 bytes each, so only item
    // 3's block may differ.
    constexpr int first = 38656;   // record 303
    constexpr int last = 51455;    // the end of record 402
    EXPECT_EQ(after.left(first), before.left(first));
    EXPECT_EQ(after.mid(last + 1), before.mid(last + 1));
    EXPECT_NE(after.mid(first, last + 1 - first), before.mid(first, last + 1 - first));
    EXPECT_EQ(LoadKoumoku(3), (QStringList{QStringLiteral("新しい項目")}));
}

// A renamed grid cell stays out of Kankyo until storeToKankyo, while list entries are written to
// the file as soon as they change.
TEST_F(KoumokuPage, NamesReachKankyoOnlyWhenStoredWhileListChangesStay)
{
    open();
    clickItem(2);
    typeText(QStringLiteral("Z"));
    // The Z typed opened the cell editor, which now has the focus, so Return goes to that editor
    // and not to the page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The editor hands its text over once it has seen Enter itself.
    const QModelIndex renamed = page->tdbgrdKoumoku->model()->index(2, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return renamed.data().toString() == QStringLiteral("Z"); }));
    typeAndEnter(QStringLiteral("即日"));
    EXPECT_EQ(Kankyo.KoumokuName[2], QStringLiteral("受渡期限"));   // キャンセル: the old name
    EXPECT_EQ(LoadKoumoku(2), (QStringList{QStringLiteral("即日")}));

    clickItem(5);
    typeText(QStringLiteral(" 担当 "));
    // commitPending takes the cell text still in the editor, blanks included, before storeToKankyo
    // copies the names; item 0, never edited, keeps its default name.
    page->commitPending();   // OK commits the cell still being typed
    page->storeToKankyo();
    EXPECT_EQ(Kankyo.KoumokuName[2], QStringLiteral("Z"));
    EXPECT_EQ(Kankyo.KoumokuName[5], QStringLiteral(" 担当 "));
    EXPECT_EQ(Kankyo.KoumokuName[0], QStringLiteral("工事名称"));
}

} // namespace
