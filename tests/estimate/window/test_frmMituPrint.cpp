/*
 * Drives the estimate window's 印刷ｲﾒｰｼﾞ and 印刷 commands on a window opened from the start menu,
 * with a few detail rows named through the estimate's database. The tests set
 * PrntHooks::ShowPreview to look at the built preview instead of showing it, and use
 * whenPanelShows to look at the window while the image is being built. Through these they check
 * that the stop item shows only while a run is going, and that the window is locked during the
 * build and unlocked after it. They also check that a failed preview gives one box and builds
 * nothing, that focus returns to the estimate grid, and that the print hooks left behind write
 * into this window's panels.
 */
#include "MituWindowFixture.h"

#include "estimate/documents/mdlMituPreview.h"
#include "estimate/documents/mdlMituRow.h"
#include "platform/PrintDoc.h"
#include "printing/PrintEngine.h"
#include "printing/window/frmPrintMitu.h"
#include "printing/window/frmPrintView.h"

#include <QLabel>
#include <QMenuBar>

namespace {

// The estimate window opened from the start menu on a seeded program folder (the standard
// print forms in place), with its new estimate.
class EstimatePrintCommands : public MituOpenWindowFixture {
protected:
    // Any message box a test does not expect is answered OK instead of blocking the run.
    EstimatePrintCommands() { answerUnexpectedBoxesOK = true; }
    void SetUp() override
    {
        // The stop item is looked up only when the base SetUp opened a window, so a failed SetUp
        // does not dereference a null window.
        MituOpenWindowFixture::SetUp();
        if (window)
            stop = window->menuItem(QStringLiteral("mnuFilePrintExit"));
    }

    // Names on the first rows of the new estimate's detail sheet.
    static void putRows(int16_t slot, const QStringList &names)
    {
        // Row q (counting from 1) is placed at the Cnt0 that ConvPageCnt gives for the layout's F
        // and R values. The first name becomes a Dai heading and every later one a Buzai row. A
        // failed ASSERT in this static helper returns from the helper only, so the test goes on
        // with fewer rows.
        const PageLayout layout = SettingsPageLayout();
        for (int q = 1; q <= names.size(); ++q) {
            const int32_t position = ConvPageCnt(q, true, layout.F, layout.R);
            Recordset rs = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE Cnt0 = ?"),
                                                                {FieldValue(position)});
            ASSERT_GT(rs.RecordCount(), 0);
            rs.MoveFirst();
            rs.Edit();
            rs.setField(MituFld::Kubun, q == 1 ? KubunCode::Dai : KubunCode::Buzai);
            rs.setField(MituFld::Name, names[q - 1]);
            rs.Update();
        }
    }
    // True when the focus is on the active document's estimate grid or on any widget inside it,
    // such as a cell editor.
    bool gridHasFocus() const
    {
        const frmDoc *doc = window->activeDoc();
        QWidget *focus = window->focusWidget();
        return doc && focus && (focus == doc->tdbgrdMitu || doc->tdbgrdMitu->isAncestorOf(focus));
    }
    // Runs the check at the first moment the print image is being built (the engine lets
    // events through before each page).
    void whileBuilding(std::function<void()> check)
    {
        // The check runs when the window's panel shows イメージ作成中, which is the first point at which
        // the half-locked state can be seen.
        whenPanelShows(window, QStringLiteral("イメージ作成中"), std::move(check));
    }

    QAction *stop = nullptr;
};

TEST_F(EstimatePrintCommands, PreviewShowsTheDetailSheetWithF4ShownAndTheWindowLockedWhileBuilding)
{
    putRows(1, {QStringLiteral("電気設備工事"), QStringLiteral("配線"), QStringLiteral("照明器具")});
    // The Memo panel is saved here so the test can show the run puts back the text it had before.
    const QString panel = window->panelText(QStringLiteral("Memo"));
    struct {
        bool seen = false, stopVisible = false, stopEnabled = false;
        // Each flag starts at the opposite of the value the test expects. If the check never runs,
        // or runs too late, the expectations fail instead of passing by default.
        bool areaEnabled = true, toolbarEnabled = true, newEnabled = true, editMenuEnabled = true;
    } build;
    whileBuilding([&] {
        build.seen = true;
        build.stopVisible = stop->isVisible();
        build.stopEnabled = stop->isEnabled();
        build.areaEnabled = window->mdiArea->isEnabled();
        build.toolbarEnabled = window->tbMitu->isEnabled();
        build.newEnabled = window->menuItem(QStringLiteral("mnuFileNewMitu"))->isEnabled();
        build.editMenuEnabled = window->mnuEdit->menuAction()->isEnabled();
    });
    int previews = 0;
    PrntHooks::ShowPreview = [&](frmPrintView &view) {
        ++previews;
        EXPECT_TRUE(stop->isVisible());
        EXPECT_EQ(FormParam, QStringLiteral("見積"));
        // The page count comes from the detail sheet's EndPage. The preview holds one page more
        // than that because the cover is its own page: with three rows, for example, one detail
        // page gives a PageCount of 2.
        const int pages = view.Kept.EndPage[0];
        EXPECT_GE(pages, 1);
        EXPECT_EQ(view.Kept.StartPage, (SheetPages{1, 0, 0, 0}));
        EXPECT_EQ(view.Kept.EndPage, (SheetPages{pages, 0, 0, 0}));
        EXPECT_EQ(view.Kept.MaxPage, (SheetPages{pages, 0, 0, 0}));
        // Only the detail sheet is built: the summaries keep their zeros.
        EXPECT_EQ(view.Kept.OutPage, (SheetPages{-1, 0, 0, 0}));
        EXPECT_EQ(view.Kept.Page1File, Kankyo.StdPrnForm[0][0]);
        EXPECT_EQ(view.Kept.Page2File, Kankyo.StdPrnForm[0][1]);
        EXPECT_EQ(view.Kept.Busu, 1);
        // The standard cover form carries no rows: the cover is a page of its own.
        EXPECT_EQ(view.Kept.HyousiFlg, -1);
        EXPECT_EQ(view.Kept.MakePrnFlg, 0);
        EXPECT_TRUE(view.vsprnMain().Preview);
        EXPECT_EQ(view.vsprnMain().PageCount(), pages + 1);
        // The preview window is placed by PrintViewPlace from the estimate window's geometry and
        // maximized state.
        EXPECT_EQ(view.geometry(), PrintViewPlace(window->geometry(), window->isMaximized()));
        EXPECT_TRUE(window->mdiArea->isEnabled());
    };
    window->menuItem(QStringLiteral("mnuFilePrintPreview"))->trigger();

    EXPECT_EQ(previews, 1);
    ASSERT_TRUE(build.seen);
    EXPECT_TRUE(build.stopVisible);
    EXPECT_TRUE(build.stopEnabled);
    EXPECT_FALSE(build.areaEnabled);
    EXPECT_FALSE(build.toolbarEnabled);
    EXPECT_FALSE(build.newEnabled);
    EXPECT_FALSE(build.editMenuEnabled);
    EXPECT_FALSE(stop->isVisible());
    EXPECT_TRUE(window->menuItem(QStringLiteral("mnuFileNewMitu"))->isEnabled());
    EXPECT_TRUE(window->mnuEdit->menuAction()->isEnabled());
    EXPECT_TRUE(window->tbMitu->isEnabled());
    EXPECT_EQ(window->panelText(QStringLiteral("Memo")), panel);
    EXPECT_FALSE(IsBusyPointer());
    EXPECT_TRUE(gridHasFocus());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).prompt.toStdString();
}

TEST_F(EstimatePrintCommands, F4StopsThePreviewWhileItIsBeingBuilt)
{
    putRows(1, {QStringLiteral("電気設備工事"), QStringLiteral("配線")});
    // Pressing F4 at the first moment of the build must cancel the run before any preview is
    // shown. PrnCancel must be back at 0 afterwards, so the next run is not cancelled at once.
    whileBuilding([this] { QTest::keyClick(window, Qt::Key_F4); });
    int previews = 0;
    PrntHooks::ShowPreview = [&](frmPrintView &) { ++previews; };
    window->menuItem(QStringLiteral("mnuFilePrintPreview"))->trigger();

    EXPECT_EQ(previews, 0);
    EXPECT_EQ(PrnCancel, 0);
    EXPECT_FALSE(stop->isVisible());
    EXPECT_TRUE(window->mdiArea->isEnabled());
    EXPECT_FALSE(IsBusyPointer());
}

TEST_F(EstimatePrintCommands, PreviewThatCannotRunSaysSoAndBuildsNothing)
{
    const struct {
        const char *name;
        std::function<void()> spoil;
    } cases[] = {
        {"no detail rows in the settings", [] { Kankyo.MeisaiRows[1] = 0; }},
        {"standard detail form unreadable", [] { Kankyo.StdPrnForm[0][1] = QStringLiteral("#無い明細.qvp"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the default settings, with the master path set again, so the
        // previous case's spoiled value cannot carry over.
        SetKankyoDefault();
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        c.spoil();
        boxes.clear();
        int previews = 0;
        PrntHooks::ShowPreview = [&](frmPrintView &) { ++previews; };
        window->menuItem(QStringLiteral("mnuFilePrintPreview"))->trigger();

        EXPECT_EQ(previews, 0);
        ASSERT_EQ(boxes.size(), 1);
        // A preview that cannot run gives exactly one box: the quick-preview failure text, OK only
        // with the exclamation icon, under the app title. No print view is left loaded.
        EXPECT_EQ(boxes[0].prompt, QuickPreviewFailureText());
        EXPECT_EQ(boxes[0].buttons, Vb::OKOnly | Vb::Exclamation);
        EXPECT_EQ(boxes[0].title, AppTitle);
        EXPECT_FALSE(stop->isVisible());
        EXPECT_FALSE(IsBusyPointer());
        EXPECT_FALSE(IsPrintViewLoaded());
    }
}

TEST_F(EstimatePrintCommands, PrintOpensTheEstimatePrintDialogWithF4ShownAndPointsThePrintHooksHere)
{
    putRows(1, {QStringLiteral("電気設備工事"), QStringLiteral("配線")});
    QStringList dialogs;
    std::vector<bool> stopShownWithDialog;
    std::vector<bool> closedByHook;
    // A zero-interval timer polls on every turn of the event loop, including the loop of the modal
    // dialog opened by Ctrl+P. Each time it finds a modal widget, it records the title and the
    // stop item's state, then closes the dialog.
    auto *watch = new QTimer(window);
    watch->setInterval(0);
    QObject::connect(watch, &QTimer::timeout, window, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            dialogs << dialog->windowTitle();
            stopShownWithDialog.push_back(stop->isVisible());
            // A print run closes the dialog through the hook this window gave the driver.
            if (PrntHooks::UnloadPrintDialogs)
                PrntHooks::UnloadPrintDialogs();
            closedByHook.push_back(!dialog->isVisible());
            dialog->close();
        }
    });
    watch->start();
    window->activateWindow();
    // Ctrl+P is sent to the window, so the window must be active for the shortcut to reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    watch->stop();

    // Exactly one dialog title is recorded, so the dialog was closed on the first pass and not
    // opened a second time.
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("見積印刷")});
    for (bool shown : stopShownWithDialog)
        EXPECT_TRUE(shown);
    for (bool closed : closedByHook)
        EXPECT_TRUE(closed);
    EXPECT_FALSE(stop->isVisible());
    EXPECT_TRUE(gridHasFocus());

    // The hooks of the run that the dialog starts belong to this window.
    ASSERT_TRUE(PrntHooks::PanelText && PrntHooks::SetPanel && PrntHooks::RewritePanel);
    // SetPanel writes straight into the Memo panel, and PanelText reads the same text back.
    // RewritePanel then replaces it with the master file line that the window shows when idle.
    PrntHooks::SetPanel(QStringLiteral("1枚目"));
    EXPECT_EQ(window->panelText(QStringLiteral("Memo")), QStringLiteral("1枚目"));
    EXPECT_EQ(PrntHooks::PanelText(), QStringLiteral("1枚目"));
    PrntHooks::RewritePanel();
    EXPECT_EQ(window->panelText(QStringLiteral("Memo")), QStringLiteral("部材マスタ  Buzai.barx （単価 1）"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).prompt.toStdString();
}

} // namespace
