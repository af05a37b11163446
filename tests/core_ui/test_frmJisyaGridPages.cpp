// The column-name page and the cover-item page inside the real settings dialog: what OK and
// キャンセル leave in the settings file now that both pages take part, and the tab stops and
// Enter of the two pages as the frame gives them.
#include "JisyaTestSupport.h"
#include "TypeText.h"

#include "core/window/JisyaGridView.h"
#include "core/window/JisyaKoumokuPage.h"
#include "core/window/JisyaMidasiPage.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <functional>
#include <set>

namespace {

constexpr int KikakuCol = 3;

QByteArray koumokuBytes()
{
    QFile file(StandPath + KoumokuFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class JisyaGridPages : public JisyaDialogTest {
protected:
    frmJisya *openActive(const QString &opener = QStringLiteral("Menu"))
    {
        frmJisya *dialog = open(opener);
        if (!dialog)
            return nullptr;
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        return dialog;
    }
    static JisyaMidasiPage *midasi(frmJisya *dialog) { return static_cast<JisyaMidasiPage *>(dialog->page[2]); }
    static JisyaKoumokuPage *koumoku(frmJisya *dialog) { return static_cast<JisyaKoumokuPage *>(dialog->page[3]); }

    static void clickCell(QTableView *grid, int row, int column)
    {
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }
    // The column-name grid's row of a logical column.
    static int midasiRow(frmJisya *dialog, int col)
    {
        const JisyaMidasiPage *page = midasi(dialog);
        for (int r = 0; r < page->MidasiCount(); ++r)
            if (page->MidasiData[std::size_t(r)].Col == col)
                return r;
        return -1;
    }
    static QStringList listed(frmJisya *dialog)
    {
        QStringList texts;
        QListWidget *list = koumoku(dialog)->lstkoumoku;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
    // Text typed into the focused widget, ended by Enter there; waits for a grid's editor to close.
    static void typeAndEnter(const QString &text)
    {
        typeText(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
};

TEST_F(JisyaGridPages, OkWithoutChangesKeepsCustomColumnsAndItemsByteForByte)
{
    const std::function<void()> fixtures[] = {
        [] {},
        [] {
            // Columns reordered, one out of use, captions, decimals and marks of the user's own.
            std::swap(Kankyo.ColOrder[3], Kankyo.ColOrder[4]);
            Kankyo.ColOrder[12] = int16_t(-Kankyo.ColOrder[12]);
            Kankyo.ColCaption[3] = QStringLiteral("型式");
            Kankyo.ColCaption[4] = QString();
            Kankyo.ColKeta[4] = 3;
            Kankyo.ColKeta[7] = 0;
            Kankyo.ColVisible[3] = false;
            Kankyo.ColBuzaiVisible[5] = false;
            Kankyo.ColBuzaiVisible[12] = false;
            Kankyo.KoumokuName[0] = QStringLiteral("件名");
            Kankyo.KoumokuName[11] = QString();
            Kankyo.KoteiCol = 2;
        },
    };
    for (const auto &fixture : fixtures) {
        SCOPED_TRACE(&fixture - fixtures);
        SetJisyaDefault();
        SetKankyoDefault();
        fixture();
        SaveKankyo();
        LoadKankyo();
        const QByteArray before = settingsBytes();
        ASSERT_FALSE(before.isEmpty());
        // Every page shown once, as a user looking round would.
        frmJisya *dialog = openActive();
        ASSERT_NE(dialog, nullptr);
        for (int p : {2, 3, 0})
            showPage(dialog, p);
        QTest::mouseClick(dialog->comOk, Qt::LeftButton);
        EXPECT_EQ(frmJisya::Loaded(), nullptr);
        EXPECT_EQ(settingsBytes(), before);
        closeAllWindows();
    }
}

TEST_F(JisyaGridPages, CancelAfterChangesOnBothGridPagesKeepsTheSettingsButTheList)
{
    SaveKoumoku(1, {QStringLiteral("現金")});
    const QByteArray settingsBefore = settingsBytes();
    const QByteArray listsBefore = koumokuBytes();
    const KankyoData kankyo = Kankyo;
    frmJisya *dialog = openActive(QStringLiteral("見積"));
    ASSERT_NE(dialog, nullptr);

    // Page 2: 規格 off on the estimate, its caption typed anew.
    showPage(dialog, 2);
    QTableView *midasiGrid = midasi(dialog)->tdbgrdMidasi;
    clickCell(midasiGrid, midasiRow(dialog, KikakuCol), MidasiCol::Visible);
    ASSERT_FALSE(midasiGrid->model()->index(midasiRow(dialog, KikakuCol), MidasiCol::Visible).data(Qt::EditRole).toBool());
    clickCell(midasiGrid, midasiRow(dialog, KikakuCol), MidasiCol::Caption);
    clickCell(midasiGrid, midasiRow(dialog, KikakuCol), MidasiCol::Caption);
    typeAndEnter(QStringLiteral("X"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !static_cast<JisyaGridView *>(midasiGrid)->isEditing(); }));
    EXPECT_TRUE(dialog->midasiFlg());

    // Page 3: item 2 renamed, an entry added to its list.
    showPage(dialog, 3);
    QTableView *koumokuGrid = koumoku(dialog)->tdbgrdKoumoku;
    clickCell(koumokuGrid, 1, 1);
    typeAndEnter(QStringLiteral("Y"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return koumokuGrid->model()->index(1, 1).data().toString() == QStringLiteral("Y"); }));
    koumoku(dialog)->txtKoumoku->setFocus();
    typeAndEnter(QStringLiteral("手形"));
    ASSERT_EQ(listed(dialog), (QStringList{QStringLiteral("現金"), QStringLiteral("手形")}));

    QTest::mouseClick(dialog->comNo, Qt::LeftButton);
    EXPECT_EQ(frmJisya::Loaded(), nullptr);
    EXPECT_EQ(settingsBytes(), settingsBefore);
    EXPECT_EQ(Kankyo, kankyo);
    // The list was in its file at once and stays.
    EXPECT_NE(koumokuBytes(), listsBefore);
    EXPECT_EQ(LoadKoumoku(1), (QStringList{QStringLiteral("現金"), QStringLiteral("手形")}));
    // Nothing refreshed: only the estimate window gets its focus back.
    EXPECT_EQ(calls, QStringList{QStringLiteral("SetFocusMitu")});
    EXPECT_EQ(beeps, 0);
}

TEST_F(JisyaGridPages, OnlyTheShownGridPageIsInTheTabChainAndChangeIsDefaultOnlyOnPageThree)
{
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    JisyaKoumokuPage *items = koumoku(dialog);
    const std::vector<std::pair<int, QWidget *>> controls{
        {2, midasi(dialog)->tdbgrdMidasi}, {3, items->tdbgrdKoumoku}, {3, items->lstkoumoku},
        {3, items->txtKoumoku},            {3, items->cmdInsert},     {3, items->cmdDel},
    };
    for (int shown : {2, 3, 4, 3, 0}) {
        SCOPED_TRACE(shown);
        showPage(dialog, shown);
        for (const auto &[page, control] : controls)
            EXPECT_EQ(control->focusPolicy() == Qt::StrongFocus, page == shown) << control->objectName().toStdString();
        EXPECT_EQ(items->cmdUpdate->isEnabled(), shown == 3);
        EXPECT_EQ(items->cmdUpdate->isDefault(), shown == 3);
        EXPECT_FALSE(dialog->comOk->isDefault());
        EXPECT_FALSE(dialog->comNo->isDefault());
    }
}

TEST_F(JisyaGridPages, TabWalksOnlyTheShownGridPageAndTheFrame)
{
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    JisyaKoumokuPage *items = koumoku(dialog);
    const struct {
        int page;
        std::vector<QWidget *> reached;
    } cases[] = {
        {2, {midasi(dialog)->tdbgrdMidasi, dialog->comOk, dialog->comNo}},
        {3, {items->txtKoumoku, items->cmdInsert, items->cmdUpdate, items->cmdDel, dialog->comOk, dialog->comNo}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        showPage(dialog, c.page);
        dialog->comNo->setFocus();
        std::set<QWidget *> seen;
        // The grids take Tab from cell to cell: enough presses to leave them too.
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            ASSERT_EQ(focus->window(), dialog);
            for (int other = 0; other < 6; ++other) {
                if (other != c.page) {
                    EXPECT_FALSE(dialog->page[std::size_t(other)]->isAncestorOf(focus))
                        << other << " " << focus->objectName().toStdString();
                }
            }
            seen.insert(focus);
        }
        for (QWidget *control : c.reached)
            EXPECT_TRUE(seen.count(control)) << control->objectName().toStdString();
    }
}

TEST_F(JisyaGridPages, EnterGoesToTheGridOnPageTwoAndPressesChangeOnPageThree)
{
    SaveKoumoku(0, {QStringLiteral("本社")});
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    const QByteArray settingsBefore = settingsBytes();

    // Page 2: Enter on a button goes to the grid and presses nothing.
    showPage(dialog, 2);
    dialog->comOk->setFocus();
    QTest::keyClick(dialog->comOk, Qt::Key_Return);
    EXPECT_TRUE(midasi(dialog)->tdbgrdMidasi->hasFocus());
    EXPECT_EQ(frmJisya::Loaded(), dialog);

    // Page 3: Enter in the edit box presses 変更 once (with nothing chosen it adds).
    showPage(dialog, 3);
    koumoku(dialog)->txtKoumoku->setFocus();
    typeAndEnter(QStringLiteral("支店"));
    EXPECT_EQ(listed(dialog), (QStringList{QStringLiteral("本社"), QStringLiteral("支店")}));
    EXPECT_EQ(koumoku(dialog)->txtKoumoku->text(), QString());
    // On OK's own button too Enter presses 変更, not OK: with an empty box it beeps.
    dialog->comOk->setFocus();
    QTest::keyClick(dialog->comOk, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(frmJisya::Loaded(), dialog);
    EXPECT_EQ(LoadKoumoku(0), (QStringList{QStringLiteral("本社"), QStringLiteral("支店")}));
    EXPECT_EQ(settingsBytes(), settingsBefore);
}

} // namespace
