// The settings dialog's frame, driven offscreen: its window and tabs, what OK refreshes for
// each opener (through recording hooks), what closing does, and that nothing but OK writes
// the settings file.
#include "JisyaTestSupport.h"

#include "platform/CloseReason.h"
#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <functional>

TEST_F(JisyaDialogTest, OpensAsTheSettingsWindowWithItsSixTabs)
{
    // Opened with "Menu" as its opener, which decides what OK and closing do afterwards.
    frmJisya *dialog = open(QStringLiteral("Menu"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("環境設定"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->size(), QSize(451, 389));   // 6765 × 5835 twips
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog->sstJisya->geometry(), QRect(8, 4, 435, 353));
    const QStringList tabs{"会社設定", "年号設定", "列名設定", "表紙設定", "計算設定", "印刷形式設定"};
    ASSERT_EQ(dialog->sstJisya->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(dialog->sstJisya->tabText(i), tabs[i]);
    EXPECT_EQ(dialog->sstJisya->currentIndex(), 0);
    EXPECT_EQ(dialog->comOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog->comNo->text(), QStringLiteral("キャンセル"));
    // Neither button is default, so Enter presses neither; the last test relies on this.
    EXPECT_FALSE(dialog->comOk->isDefault());
    EXPECT_FALSE(dialog->comNo->isDefault());
    // Every tab's caption is whole on the one row of tabs.
    QTabBar *bar = dialog->sstJisya->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(tabs[i])) << i;
    // The last tab's right edge is inside the bar, so all six fit on one row.
    EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width());
    // A second opening only brings it to the front.
    FormParam = QStringLiteral("見積");
    ShowFrmJisya();
    EXPECT_EQ(frmJisya::Loaded(), dialog);
    EXPECT_EQ(dialog->opener(), QStringLiteral("Menu"));
    grabForReview(dialog, QStringLiteral("frmJisya-page0"));
}

namespace {
// One OK scenario: the opener, the stored frozen-column count, the number of open estimates and
// the active document tab set the situation; change acts on the dialog before OK; startMenu says
// whether the start menu shows afterwards.
struct OkCase {
    const char *name;
    const char *opener;
    int16_t koteiCol;
    int mituCount, activeDocTab;
    std::function<void(frmJisya *, JisyaDialogTest *)> change;
    QStringList calls;   // from opening to closing, in order
    bool startMenu;
};
}

class JisyaOk : public JisyaDialogTest, public ::testing::WithParamInterface<OkCase> {
public:
    // The 参照 of box i answered with a file.
    void choose(frmJisya *dialog, int index, const QString &path)
    {
        // The answer is set before the click, so the file dialog opened by 参照 returns that path.
        fileAnswer = CommonDialogReply::choose(path);
        dialog->cmdPrn[std::size_t(index)]->click();
    }
};

TEST_P(JisyaOk, RefreshesByTheOpenerThenSaves)
{
    const OkCase &c = GetParam();
    // Saved first, so that the dialog opens with this stored count.
    Kankyo.KoteiCol = c.koteiCol;
    SaveKankyo();
    mituCount = c.mituCount;
    activeDocTab = c.activeDocTab;
    frmJisya *dialog = open(QString::fromUtf8(c.opener));
    ASSERT_NE(dialog, nullptr);
    if (c.change)
        c.change(dialog, this);
    dialog->comOk->click();
    EXPECT_EQ(frmJisya::Loaded(), nullptr);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(startMenuShown(), c.startMenu);
    // OK leaves the frozen-column count as it was stored.
    EXPECT_EQ(Kankyo.KoteiCol, c.koteiCol);
    // What OK took is in the settings file.
    const KankyoData taken = Kankyo;
    const JisyaData takenJisya = Jisya;
    LoadKankyo();
    EXPECT_EQ(Kankyo, taken);
    EXPECT_EQ(Jisya, takenJisya);
}

// From the recorded calls: Menu refreshes nothing unless the width flag is toggled, which gives
// ReMakeHaba(3); 見積 saves and restores the grid position only on a sheet tab (1), not on the cover
// (0), and calls MituMakeNewBuzai only when KoteiCol is nonzero; 部材 records each form chosen and
// adds ReMakeHaba(2) only when the last form differs from the first.
INSTANTIATE_TEST_SUITE_P(
    Openers, JisyaOk,
    ::testing::Values(
        OkCase{"MenuCompany", "Menu", 1, 0, -1,
               [](frmJisya *d, JisyaDialogTest *) { d->txtJisya->setText(QStringLiteral("株式会社テスト")); }, {}, true},
        OkCase{"MenuFittedWidths", "Menu", 1, 0, -1, [](frmJisya *d, JisyaDialogTest *) { d->chkHabaFlg->click(); },
               {"ReMakeHaba(3)"}, true},
        OkCase{"EstimateOnASheet", "見積", 1, 1, 1, nullptr,
               {"SaveGridPos", "MituMakeNewBuzai", "ReSetMitu(-1)", "ReSetPrnForm", "LoadGridPos", "SetFocusMitu"}, false},
        OkCase{"EstimateOnTheCover", "見積", 1, 1, 0, nullptr,
               {"MituMakeNewBuzai", "ReSetMitu(-1)", "ReSetPrnForm", "SetFocusMitu"}, false},
        OkCase{"EstimateNoFrozenColumns", "見積", 0, 1, 1, nullptr,
               {"SaveGridPos", "ReSetMitu(0)", "ReSetPrnForm", "LoadGridPos", "SetFocusMitu"}, false},
        // Another window writes FormParam while the dialog is open: the opener stays.
        OkCase{"EstimateThenCalculatorTarget", "見積", 1, 1, 1,
               [](frmJisya *, JisyaDialogTest *) { FormParam = QStringLiteral("D"); },
               {"SaveGridPos", "MituMakeNewBuzai", "ReSetMitu(-1)", "ReSetPrnForm", "LoadGridPos", "SetFocusMitu"}, false},
        OkCase{"MaterialNewDetailForm", "部材", 1, 0, -1,
               [](frmJisya *d, JisyaDialogTest *t) {
                   // Box 1 is answered with a form file made in PrnPath.
                   static_cast<JisyaOk *>(t)->choose(d, 1, t->makeForm(PrnPath, QStringLiteral("別明細.qvp")));
               },
               {"SetStdPrnForm(1,#別明細.qvp)", "ReMakeHaba(2)", "BuzaiMakeNewBuzai"}, false},
        OkCase{"MaterialDetailFormChangedBack", "部材", 1, 0, -1,
               [](frmJisya *d, JisyaDialogTest *t) {
                   static_cast<JisyaOk *>(t)->choose(d, 1, t->makeForm(PrnPath, QStringLiteral("別明細.qvp")));
                   static_cast<JisyaOk *>(t)->choose(d, 1, t->makeForm(PrnPath, QStringLiteral("B5明細横.qvp")));
               },
               {"SetStdPrnForm(1,#別明細.qvp)", "SetStdPrnForm(1,#B5明細横.qvp)", "BuzaiMakeNewBuzai"}, false},
        OkCase{"MaterialNoFrozenColumns", "部材", 0, 0, -1, nullptr, {}, false}),
    [](const ::testing::TestParamInfo<OkCase> &info) { return std::string(info.param.name); });

TEST_F(JisyaDialogTest, TypedCompanyNameIsInTheSettingsFileAfterOk)
{
    frmJisya *dialog = open(QStringLiteral("Menu"));
    ASSERT_NE(dialog, nullptr);
    typeCommitted(dialog->txtJisya, QStringLiteral("株式会社テスト"));
    QTest::mouseClick(dialog->comOk, Qt::LeftButton);
    const QByteArray bytes = settingsBytes();
    // The line must appear encoded as Shift JIS, with CRLF on both sides.
    EXPECT_TRUE(bytes.contains(SjisCodec::encode(QStringLiteral("\r\n会社名 = 株式会社テスト\r\n"))));
    EXPECT_TRUE(startMenuShown());
}

TEST_F(JisyaDialogTest, OkWithoutChangesKeepsTheSettingsFileByteForByte)
{
    // The defaults, and a file whose values differ from them everywhere the pages reach.
    const std::function<void()> fixtures[] = {
        [] {},
        [] {
            Jisya.JisyaName = QStringLiteral("株式会社かなめ建設");
            Jisya.Seireki = true;
            Jisya.Touza = {false, true};
            Jisya.Bank = {QStringLiteral("みらい銀行"), QString()};
            Jisya.ZeiMarume = 2;
            Jisya.HasuuMarume = 1;
            Jisya.AutoSave = false;
            Jisya.AutoSaveTime = 25;
            Kankyo.KoteiCol = 2;
            Kankyo.HabaFit = false;
            Kankyo.ColCaption[5] = QStringLiteral("品名");
            Kankyo.ColVisible[6] = false;
            Kankyo.Indent = true;
            Kankyo.IndentLen = {1, 2, 3, 10};
            Kankyo.SimulationLevel = 7;
            Kankyo.KeisanTiming = 2;
            Kankyo.KeisanLag = 100;
            Kankyo.TensyaMove = 3;
            Kankyo.PrnName[3] = QStringLiteral("納品書");
            // One path in each of two styles, with / and with backslashes; both must survive a
            // save unchanged.
            Kankyo.StdPrnForm[1][0] = QStringLiteral("/opt/forms/請求表紙.qvp");
            Kankyo.StdPrnForm[3][1] = QStringLiteral("C:\\Forms\\x.qvp");
        },
    };
    for (const auto &fixture : fixtures) {
        // The trace is the fixture's index: 0 for the defaults, 1 for the changed values.
        SCOPED_TRACE(&fixture - fixtures);
        SetJisyaDefault();
        SetKankyoDefault();
        fixture();
        // Saved and loaded again, so that before is the file exactly as the program writes it.
        SaveKankyo();
        LoadKankyo();
        const QByteArray before = settingsBytes();
        // An empty file would make the byte comparison below prove nothing.
        ASSERT_FALSE(before.isEmpty());
        frmJisya *dialog = open(QStringLiteral("Menu"));
        ASSERT_NE(dialog, nullptr);
        dialog->comOk->click();
        EXPECT_EQ(frmJisya::Loaded(), nullptr);
        EXPECT_EQ(settingsBytes(), before);
        closeAllWindows();
    }
}

TEST_F(JisyaDialogTest, CancelEscAndTheCloseBoxTakeNothing)
{
    const struct {
        const char *name;
        std::function<void(frmJisya *)> close;
    } ways[] = {
        {"キャンセル", [](frmJisya *d) { QTest::mouseClick(d->comNo, Qt::LeftButton); }},
        {"Esc", [](frmJisya *d) { QTest::keyClick(d->txtJisya, Qt::Key_Escape); }},
        {"close box", [](frmJisya *d) { d->close(); }},
    };
    // Taken once, before every way and opener, so that each round must leave the file and both
    // in-memory settings as they were.
    const QByteArray before = settingsBytes();
    const KankyoData kankyo = Kankyo;
    const JisyaData jisya = Jisya;
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        for (const char *opener : {"Menu", "見積"}) {
            SCOPED_TRACE(opener);
            calls.clear();
            frmJisya *dialog = open(QString::fromUtf8(opener));
            ASSERT_NE(dialog, nullptr);
            // Changes on every page but the two grid pages, and a 請求書 form picked.
            dialog->txtJisya->setText(QStringLiteral("変更"));
            dialog->optSeireki->click();
            dialog->vscrComp->setValue(-40);
            dialog->cboKotei->setCurrentIndex(1);
            dialog->chkHabaFlg->click();
            fileAnswer = CommonDialogReply::choose(makeForm(PrnPath, QStringLiteral("請求明細.qvp")));
            dialog->cmdPrn[3]->click();
            // Cleared after the form is picked, so only what closing calls is compared.
            calls.clear();
            way.close(dialog);
            EXPECT_EQ(frmJisya::Loaded(), nullptr);
            EXPECT_EQ(settingsBytes(), before);
            EXPECT_EQ(Kankyo, kankyo);
            EXPECT_EQ(Jisya, jisya);
            const bool fromMenu = QString::fromUtf8(opener) == QLatin1String("Menu");
            // Closing a dialog opened from 見積 gives the estimate its focus back through
            // SetFocusMitu; from Menu nothing is called and the start menu is shown instead.
            EXPECT_EQ(calls, fromMenu ? QStringList{} : QStringList{"SetFocusMitu"});
            EXPECT_EQ(startMenuShown(), fromMenu);
            closeAllWindows();
        }
    }
}

TEST_F(JisyaDialogTest, SessionEndOrTerminationEndsTheProgramWhenOpenedFromTheMenu)
{
    const struct {
        const char *opener;
        CloseReason reason;
        bool ends, startMenu;
    } cases[] = {
        {"Menu", CloseReason::SessionEnd, true, false},
        {"Menu", CloseReason::Terminated, true, false},
        {"Menu", CloseReason::User, false, true},
        {"部材", CloseReason::SessionEnd, false, false},
    };
    // Only a dialog opened from Menu, closed by session end or termination, sets ProgramEnding,
    // and then the start menu stays hidden; a user close from Menu shows it; 部材 does neither.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.opener) + std::to_string(int(c.reason)));
        ProgramEnding = false;
        frmJisya *dialog = open(QString::fromUtf8(c.opener));
        ASSERT_NE(dialog, nullptr);
        CloseReasons::close(dialog, c.reason);
        EXPECT_EQ(frmJisya::Loaded(), nullptr);
        EXPECT_EQ(ProgramEnding, c.ends);
        EXPECT_EQ(startMenuShown(), c.startMenu);
        closeAllWindows();
    }
    // Reset so that later tests start with the program not ending.
    ProgramEnding = false;
}

TEST_F(JisyaDialogTest, StoredFrozenColumnsSetTheColumnFlagAtOpening)
{
    const struct {
        int16_t koteiCol;
        int shown;
        bool midasiFlg;
    } cases[] = {{0, -1, false}, {1, 0, true}, {2, 1, true}, {3, -1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.koteiCol);
        Kankyo.KoteiCol = c.koteiCol;
        frmJisya *dialog = open(QStringLiteral("部材"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->cboKotei->currentIndex(), c.shown);
        EXPECT_EQ(dialog->midasiFlg(), c.midasiFlg);
        closeAllWindows();
    }
}

TEST_F(JisyaDialogTest, PageSwitchLeavesOnlyTheShownPageInTheTabChain)
{
    frmJisya *dialog = open(QStringLiteral("Menu"));
    ASSERT_NE(dialog, nullptr);
    // Controls from pages 0, 1, 4 and 5, paired with their pages; only a control on the shown page
    // may have StrongFocus.
    const std::vector<std::pair<int, QWidget *>> controls{
        {0, dialog->txtJisya}, {0, dialog->txtBankNumber[1]}, {1, dialog->txtZeiRitu[2]}, {4, dialog->sldSimi},
        {4, dialog->cboMove},  {5, dialog->cboKotei},          {5, dialog->cmdPrn[7]},    {5, dialog->txtPrnName[3]},
    };
    // The pages are visited once each, out of order, so every switch leaves a different page.
    for (int shown : {1, 4, 5, 2, 3, 0}) {
        SCOPED_TRACE(shown);
        showPage(dialog, shown);
        ASSERT_EQ(dialog->sstJisya->currentIndex(), shown);
        for (const auto &[page, control] : controls)
            EXPECT_EQ(control->focusPolicy() == Qt::StrongFocus, page == shown) << control->objectName().toStdString();
    }
}

TEST_F(JisyaDialogTest, EnterMovesOnAsTabOnTheFormPages)
{
    frmJisya *dialog = open(QStringLiteral("Menu"));
    ASSERT_NE(dialog, nullptr);
    // The window must be active before the setFocus calls below give a control the focus.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    const struct {
        int page;
        QWidget *from, *to;
        Qt::Key key;
    } cases[] = {
        {0, dialog->txtJisya, dialog->txtSiten, Qt::Key_Return},
        {0, dialog->txtSiten, dialog->txtDaihyou, Qt::Key_Enter},
        {1, dialog->txtZeiNen[0], dialog->TxtZeiTuki[0], Qt::Key_Return},
        {4, dialog->sldSimi, dialog->optComp[std::size_t(Kankyo.KeisanTiming)], Qt::Key_Return},
        {5, dialog->txtPrnName[1], dialog->txtPrnFile[2], Qt::Key_Return},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from->objectName().toStdString());
        showPage(dialog, c.page);
        c.from->setFocus();
        ASSERT_TRUE(c.from->hasFocus());
        // The keypad Enter is sent with KeypadModifier, as the keyboard reports it.
        QTest::keyClick(c.from, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(c.to->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
    }
    // Enter presses no button: the dialog is still open and nothing was written.
    EXPECT_EQ(frmJisya::Loaded(), dialog);
}
