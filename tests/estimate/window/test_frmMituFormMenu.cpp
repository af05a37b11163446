// The 書式設定 menu of the estimate window with real designers behind it: each item reaches the
// active designer, the toggles keep the menu's checks and the designer's buttons in step, and
// the settings dialog's OK redraws the active designer at once and the others when activated.
#include "MituWindowFixture.h"

#include "core/JisyaHooks.h"
#include "core/window/frmJisya.h"
#include "estimate/documents/JisyaRefreshHooks.h"
#include "platform/PrintDisplayList.h"
#include "printform/window/PrnFormCanvas.h"
#include "printform/window/frmMoji.h"
#include "printform/window/frmPaper.h"
#include "printform/window/frmPrnForm.h"
#include "printform/window/frmSensyu.h"
#include "printform/PrnText.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"

#include <QLineEdit>

#include <map>
#include <tuple>

namespace {

// The two standard forms open() finds under PrnPath; both carry a {会社名} text, which the tests look
// up with objectOf and fail on if it is absent.
const QString CoverForm = QStringLiteral("B5見積表紙横税抜.qvp");
const QString DetailForm = QStringLiteral("B5明細横.qvp");

// Works on the fixture's estimate window, where each test opens the standard forms it needs; the
// hooks set in SetUp are emptied again in TearDown.
class FormMenu : public MituOpenWindowFixture {
protected:
    // Message boxes that no test scripts are answered OK instead of halting the run;
    // EachItemReachesTheActiveDesignerOnly still checks afterwards that none was raised.
    FormMenu() { answerUnexpectedBoxesOK = true; }
    void SetUp() override
    {
        MituOpenWindowFixture::SetUp();
        // The program's own refresh hooks go on top of the base setup, so the settings dialog's OK
        // in SettingsOkRedrawsTheActiveDesignerNowAndTheOtherWhenActivated goes through the real
        // refresh.
        InstallJisyaRefreshHooks();
    }
    void TearDown() override
    {
        // The colour answer set by EachItemReachesTheActiveDesignerOnly is dropped before the base
        // teardown, so no later colour dialog gets its green.
        setColorDialogHook({});
        MituOpenWindowFixture::TearDown();
        // Every hook the refresh installation may have set is emptied after the window is gone, so
        // no later test calls into the designers or estimates of this one.
        JisyaHooks::ReMakeHaba = {};
        JisyaHooks::ReSetMitu = {};
        JisyaHooks::ReSetPrnForm = {};
        JisyaHooks::SetStdPrnForm = {};
        JisyaHooks::GetMituCount = {};
        PrnFormHooks::ReMakeHaba = {};
        PrnFormHooks::ReSetMitu = {};
    }

    // A standard form opened with 印刷形式を開く; its designer.
    frmPrnForm *open(const QString &name)
    {
        // The expectation only reports a missing form; the menu command still runs, and the
        // caller's ASSERT_NE on the returned designer stops the test.
        const QString path = PrnPath + name;
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        // The dialog answer lives for this one trigger only; left set, it would feed the form path
        // to any later file dialog, such as the picture dialog in
        // DialogItemsOpenTheirDialogInTheirMode.
        answerDialog = [path](const CommonDialogRequest &) { return CommonDialogReply::choose(path); };
        window->menuItem(QStringLiteral("mnuFileOpenPrn"))->trigger();
        answerDialog = {};
        // The opened designer becomes the active one, which is why a test that opens the detail
        // form and then the cover starts with the cover active.
        return window->activePrnForm();
    }
    void activate(frmPrnForm *designer)
    {
        // Each designer sits inside a QMdiSubWindow, its parent widget; processing events lets the
        // window's activation handling, which sets the 書式設定 items, run before the check.
        window->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(designer->parentWidget()));
        QApplication::processEvents();
        ASSERT_EQ(window->activePrnForm(), designer);
    }
    QAction *item(const char *name) const { return window->menuItem(QString::fromLatin1(name)); }
    // Triggers the window's menu action, so the command reaches whichever designer the window
    // holds active, not a designer named by the caller.
    void choose(const char *name) const { item(name)->trigger(); }

    // The first object of the designer's form whose source text is `moji`.
    static int objectOf(const frmPrnForm *designer, const QString &moji)
    {
        // Only used records (UseFlg != 0) count, and trailing blanks of the stored text are cut
        // before comparing; -1 when no used record matches, which callers turn into a failed
        // ASSERT_GE.
        const PrnFormData &f = designer->form();
        for (int i = 0; i < PrnMojiCount; ++i)
            if (f.Moji[size_t(i)].UseFlg != 0 && RTrimBlanks(f.Moji[size_t(i)].Moji) == moji)
                return i;
        return -1;
    }
    // The first plain text object (no placeholder) of the form.
    static int plainText(const frmPrnForm *designer)
    {
        // A text holding '{' is taken as a placeholder such as {会社名}; the first used record
        // without one is returned, or -1.
        const PrnFormData &f = designer->form();
        for (int i = 0; i < PrnMojiCount; ++i)
            if (f.Moji[size_t(i)].UseFlg != 0 && !f.Moji[size_t(i)].Moji.contains(QLatin1Char('{')))
                return i;
        return -1;
    }
    // Selects object i alone and makes it current, as a press on it does.
    static void selectOnly(frmPrnForm *designer, std::initializer_list<int> objects)
    {
        // The list must not be empty, since its first index becomes current. Every text and line
        // is cleared first so that no selection left by an earlier command or click survives; -1
        // marks a record as selected.
        PrnFormData &f = designer->form();
        for (PrnMoji &m : f.Moji)
            m.SelFlg = 0;
        for (PrnLine &l : f.Lines)
            l.SelFlg = 0;
        for (int i : objects)
            f.Moji[size_t(i)].SelFlg = -1;
        designer->st.NowKind = 1;
        // The first listed object is the reference of the alignment commands: with
        // selectOnly(cover, {a, b}) the cases expect b to take a's Left, Width or Top.
        designer->st.NowMoji = int16_t(*objects.begin());
        // The menu follows the selection as after a click.
        designer->SetIcomMoji();
    }
    // The texts the canvas draws for object i.
    static QStringList canvasTexts(const frmPrnForm *designer, int i)
    {
        QStringList texts;
        // picForm is the designer's canvas; of the items drawn for object i only text items are
        // collected, other kinds are skipped.
        const auto *canvas = static_cast<const PrnFormCanvas *>(designer->picForm);
        for (const PrintItem &item : canvas->objectItems(i).items)
            if (const auto *text = std::get_if<PrintTextItem>(&item))
                texts << text->text;
        return texts;
    }
};

TEST_F(FormMenu, EachItemReachesTheActiveDesignerOnly)
{
    frmPrnForm *detail = open(DetailForm);
    frmPrnForm *cover = open(CoverForm);
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(cover, nullptr);
    ASSERT_EQ(window->activePrnForm(), cover);
    // A copy of the detail form taken before any command, compared whole after each one to show
    // the inactive designer's form is untouched.
    const PrnFormData detailBefore = detail->form();
    const int a = plainText(cover);
    const int b = objectOf(cover, QStringLiteral("{会社名}"));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Reads the record from the form anew at each call, so the expectations see the values the
    // command just wrote.
    const auto record = [cover](int i) -> const PrnMoji & { return cover->form().Moji[size_t(i)]; };

    // The commands that change the form's records, each from an unchanged form.
    using Check = std::function<void()>;
    const struct {
        const char *item;
        Check expect;
    } cases[] = {
        {"mnuFormZukeiLine", [&] { EXPECT_EQ(cover->form().Lines[size_t(cover->st.NowLine)].SelFlg, -1); }},
        {"mnuFormHLeft", [&] { EXPECT_FLOAT_EQ(record(b).Left, record(a).Left); }},
        {"mnuFormHRight",
         [&] { EXPECT_FLOAT_EQ(record(b).Left + record(b).Width, record(a).Left + record(a).Width); }},
        {"mnuFormHSenter",
         [&] { EXPECT_FLOAT_EQ(record(b).Left + record(b).Width / 2, record(a).Left + record(a).Width / 2); }},
        {"mnuFormHUp", [&] { EXPECT_FLOAT_EQ(record(b).Top, record(a).Top); }},
        {"mnuFormHDown",
         [&] { EXPECT_FLOAT_EQ(record(b).Top + record(b).Height, record(a).Top + record(a).Height); }},
        {"mnuFormSizeWidth", [&] { EXPECT_FLOAT_EQ(record(b).Width, record(a).Width); }},
        {"mnuFormSizeHeight", [&] { EXPECT_FLOAT_EQ(record(b).Height, record(a).Height); }},
        {"mnuFormFontItalic", [&] { EXPECT_EQ(record(b).Italic, -1); }},
        {"mnuFormFontUnder", [&] { EXPECT_EQ(record(b).Underline, -1); }},
        {"mnuFormMSenter", [&] { EXPECT_EQ(record(b).Align, 1); }},
        {"mnuFormForeColor", [&] { EXPECT_EQ(record(b).ForeColor, 0x00FF00); }},
        {"mnuFormBackColor", [&] { EXPECT_EQ(record(b).BackColor, 0x00FF00); }},
    };
    // Both colour commands get the same answer from the colour dialog, which the ForeColor and
    // BackColor cases expect.
    setColorDialogHook([](int32_t) { return 0x00FF00; });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // a and b are reselected before each command, since a command such as mnuFormZukeiLine
        // changes the selection; SaveFlg -1 is set so that a 0 afterwards can only come from this
        // command.
        selectOnly(cover, {a, b});
        cover->form().SaveFlg = -1;
        ASSERT_TRUE(item(c.item)->isEnabled());
        choose(c.item);
        c.expect();
        // Every change the menu causes is a change of the form: closing asks to save it.
        EXPECT_EQ(cover->form().SaveFlg, 0);
        EXPECT_TRUE(detail->form() == detailBefore);
        // The drawn box of b is computed again from the record at the designer's zoom, so the
        // display must follow every change the command made.
        EXPECT_EQ(cover->pic[size_t(b)].box, ObjectBox(cover->form(), b, cover->z()));
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).prompt.toStdString();
}

TEST_F(FormMenu, DialogItemsOpenTheirDialogInTheirMode)
{
    frmPrnForm *cover = open(CoverForm);
    ASSERT_NE(cover, nullptr);
    // The text is selected first because selectOnly clears every line; the loop after it then
    // selects the first used line only.
    selectOnly(cover, {plainText(cover)});
    // A line selected with the text: 線種変更 is on only while a line is selected.
    for (PrnLine &l : cover->form().Lines)
        if (l.UseFlg != 0) {
            l.SelFlg = -1;
            break;
        }
    // Called again so that the menu sees the line selected after selectOnly's own call.
    cover->SetIcomMoji();
    const auto closes = [](QDialog &dialog) { dialog.reject(); };

    withModalDialog<frmMoji>(window, "文字挿入", [&] { choose("mnuFormInsert"); }, closes);
    withModalDialog<frmPaper>(window, "用紙", [&] { choose("mnuFormPaper"); }, closes);
    // 線種変更 right after 文字囲み opens the line mode, not the frame mode.
    for (const auto &[name, mode, title] : {std::tuple{"mnuFormFontKakomi", "囲み", "文字囲み設定"},
                                            std::tuple{"mnuFormZukeiSensyu", "線種", "線種設定"}}) {
        SCOPED_TRACE(name);
        // name and title are copied into the lambdas because structured bindings cannot be
        // captured directly before C++20.
        withModalDialog<frmSensyu>(window, name, [&, name = name] { choose(name); }, [&, title = title](frmSensyu &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(title));
            dialog.reject();
        });
        // FormParam is left behind by the command and names the mode its dialog opened in, 囲み for
        // the frame and 線種 for the line.
        EXPECT_EQ(FormParam, QString::fromUtf8(mode));
    }

    // 絵挿入: the picture file dialog; cancelled, nothing is inserted.
    QStringList titles;
    // Every file dialog's title is collected and each is cancelled, so the single entry expected
    // shows 絵挿入 asks exactly once.
    answerDialog = [&](const CommonDialogRequest &request) {
        titles << request.title;
        return CommonDialogReply::cancel();
    };
    const PrnFormData before = cover->form();
    choose("mnuFormPic");
    EXPECT_EQ(titles, QStringList{QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟを開く")});
    EXPECT_TRUE(cover->form() == before);
}

TEST_F(FormMenu, BoldTwiceReturnsSelectionButtonAndCheck)
{
    frmPrnForm *cover = open(CoverForm);
    ASSERT_NE(cover, nullptr);
    const int a = plainText(cover);
    selectOnly(cover, {a});
    const int16_t bold = cover->form().Moji[size_t(a)].Bold;
    // The button values are 0 and 1, so 1 - button is the state after one toggle: from 0 the text
    // becomes Bold -1 and the item checked, from 1 Bold 0 and unchecked.
    const int button = cover->toolButtonValue(QStringLiteral("Bold"));
    const bool checked = item("mnuFormFontBold")->isChecked();

    choose("mnuFormFontBold");
    EXPECT_EQ(cover->toolButtonValue(QStringLiteral("Bold")), 1 - button);
    EXPECT_EQ(item("mnuFormFontBold")->isChecked(), button == 0);
    EXPECT_EQ(cover->form().Moji[size_t(a)].Bold, button == 0 ? -1 : 0);
    EXPECT_EQ(cover->form().SaveFlg, 0);

    choose("mnuFormFontBold");
    EXPECT_EQ(cover->toolButtonValue(QStringLiteral("Bold")), button);
    EXPECT_EQ(item("mnuFormFontBold")->isChecked(), checked);
    // The second toggle must give back the record's own Bold value read before, not a value worked
    // out from the button.
    EXPECT_EQ(cover->form().Moji[size_t(a)].Bold, bold);
}

TEST_F(FormMenu, TextAlignmentChecksOnlyItselfAndPressesOnlyItsButton)
{
    frmPrnForm *cover = open(CoverForm);
    ASSERT_NE(cover, nullptr);
    selectOnly(cover, {plainText(cover)});
    // RightM pressed and its item checked beforehand, so the test shows mnuFormMLeft clears both
    // rather than only setting its own.
    cover->setToolButtonValue(QStringLiteral("RightM"), 1);
    item("mnuFormMRight")->setChecked(true);

    choose("mnuFormMLeft");

    EXPECT_TRUE(item("mnuFormMLeft")->isChecked());
    EXPECT_FALSE(item("mnuFormMSenter")->isChecked());
    EXPECT_FALSE(item("mnuFormMRight")->isChecked());
    // Gathered in a map so that a failure prints all three buttons at once.
    const std::map<QString, int> pressed{{QStringLiteral("LeftM"), cover->toolButtonValue(QStringLiteral("LeftM"))},
                                         {QStringLiteral("SenterM"), cover->toolButtonValue(QStringLiteral("SenterM"))},
                                         {QStringLiteral("RightM"), cover->toolButtonValue(QStringLiteral("RightM"))}};
    EXPECT_EQ(pressed, (std::map<QString, int>{{QStringLiteral("LeftM"), 1},
                                                {QStringLiteral("SenterM"), 0},
                                                {QStringLiteral("RightM"), 0}}));
    // Left alignment is stored as Align 0; the first test shows 中央揃え stores 1.
    EXPECT_EQ(cover->form().Moji[size_t(plainText(cover))].Align, 0);
}

TEST_F(FormMenu, GridPitchWhileHiddenWaitsForTheGrid)
{
    frmPrnForm *cover = open(CoverForm);
    ASSERT_NE(cover, nullptr);
    ASSERT_EQ(cover->toolButtonValue(QStringLiteral("Grid")), 0);
    // Kept to show that neither a pitch nor the grid toggle changes the form's save state.
    const int16_t saveFlg = cover->form().SaveFlg;

    choose("mnufromGridSize25");
    // Choosing a pitch while the grid is hidden stores 2.5 and checks only the 2.5 item, but
    // neither shows the grid nor checks mnufromGrid.
    EXPECT_FLOAT_EQ(cover->form().GridPitch, 2.5f);
    EXPECT_TRUE(item("mnufromGridSize25")->isChecked());
    EXPECT_FALSE(item("mnufromGridSize20")->isChecked());
    EXPECT_FALSE(item("mnufromGridSize50")->isChecked());
    EXPECT_EQ(cover->toolButtonValue(QStringLiteral("Grid")), 0);
    EXPECT_FALSE(item("mnufromGrid")->isChecked());
    // The grid is not part of the form: nothing to save.
    EXPECT_EQ(cover->form().SaveFlg, saveFlg);

    choose("mnufromGrid");
    EXPECT_EQ(cover->toolButtonValue(QStringLiteral("Grid")), 1);
    EXPECT_TRUE(item("mnufromGrid")->isChecked());
    // Showing the grid keeps the pitch chosen while it was hidden.
    EXPECT_FLOAT_EQ(cover->form().GridPitch, 2.5f);
    choose("mnufromGrid");
    EXPECT_EQ(cover->toolButtonValue(QStringLiteral("Grid")), 0);
    EXPECT_FALSE(item("mnufromGrid")->isChecked());
}

TEST_F(FormMenu, SettingsOkRedrawsTheActiveDesignerNowAndTheOtherWhenActivated)
{
    frmPrnForm *detail = open(DetailForm);
    // The cover is opened last and so is the active designer when the settings dialog's OK
    // arrives.
    frmPrnForm *cover = open(CoverForm);
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(cover, nullptr);
    const int onCover = objectOf(cover, QStringLiteral("{会社名}"));
    const int onDetail = objectOf(detail, QStringLiteral("{会社名}"));
    ASSERT_GE(onCover, 0);
    ASSERT_GE(onDetail, 0);
    const QString oldName = RTrimBlanks(detail->form().Moji[size_t(onDetail)].DispMoji);
    // The company name typed into the settings; it must differ from the detail form's shown name,
    // or the checks of the inactive designer would prove nothing.
    const QString newName = QStringLiteral("要丸電設株式会社");
    ASSERT_NE(oldName, newName);

    window->menuItem(QStringLiteral("mnuSetKankyou"))->trigger();
    frmJisya *dialog = frmJisya::Loaded();
    ASSERT_NE(dialog, nullptr);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    dialog->txtJisya->setFocus();
    // The old name is removed by selecting all of it and pressing Delete before the new one is
    // typed, as a user would.
    dialog->txtJisya->selectAll();
    QTest::keyClick(dialog->txtJisya, Qt::Key_Delete);
    typeText(dialog->txtJisya, newName);
    QTest::mouseClick(dialog->comOk, Qt::LeftButton);
    // OK unloads the dialog: frmJisya::Loaded() has no instance after it.
    ASSERT_EQ(frmJisya::Loaded(), nullptr);

    EXPECT_EQ(RTrimBlanks(cover->form().Moji[size_t(onCover)].DispMoji), newName);
    EXPECT_TRUE(canvasTexts(cover, onCover).contains(newName)) << canvasTexts(cover, onCover).join(u'|').toStdString();
    // The detail designer is not active, so its record and canvas still hold the old name until
    // activate(detail) below.
    EXPECT_EQ(RTrimBlanks(detail->form().Moji[size_t(onDetail)].DispMoji), oldName);
    EXPECT_FALSE(canvasTexts(detail, onDetail).contains(newName));

    activate(detail);
    EXPECT_EQ(RTrimBlanks(detail->form().Moji[size_t(onDetail)].DispMoji), newName);
    EXPECT_TRUE(canvasTexts(detail, onDetail).contains(newName));
    // Saves an image of the cover's window for a person to look at; it checks nothing.
    grabForReview(qobject_cast<QMdiSubWindow *>(cover->parentWidget()), QStringLiteral("frmPrnForm-settings-refresh"));
}

TEST_F(FormMenu, ActivationLeavesTheSubMenusAsTheSelectionSetsThem)
{
    frmPrnForm *cover = open(CoverForm);
    ASSERT_NE(cover, nullptr);
    // A click on the empty corner of the sheet selects nothing.
    QTest::mouseClick(cover->picForm, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    for (const PrnMoji &m : cover->form().Moji)
        ASSERT_EQ(m.SelFlg, 0);
    const char *const subMenus[] = {"mnuFormFont", "mnuFormM", "mnuFormSize", "mnuFormH"};
    const char *const alignments[] = {"mnuFormMLeft",     "mnuFormMSenter", "mnuFormMRight",  "mnuFormSizeWidth",
                                      "mnuFormSizeHeight", "mnuFormHLeft",   "mnuFormHSenter", "mnuFormHRight",
                                      "mnuFormHUp",        "mnuFormHDown"};
    const auto expectSubMenusOff = [&] {
        for (const char *name : subMenus) {
            EXPECT_FALSE(item(name)->isEnabled()) << name;
            // Both the action standing for each sub-menu and the QMenu itself under mnuForm are
            // checked, since either could be left enabled alone.
            EXPECT_FALSE(window->mnuForm->findChild<QMenu *>(QString::fromLatin1(name))->isEnabled()) << name;
        }
    };
    expectSubMenusOff();

    // To the estimate and back: the menu is switched off and on again as a whole.
    window->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(doc->parentWidget()));
    QApplication::processEvents();
    ASSERT_EQ(window->activePrnForm(), nullptr);
    EXPECT_FALSE(window->mnuForm->isEnabled());
    activate(cover);
    EXPECT_TRUE(window->mnuForm->isEnabled());
    expectSubMenusOff();

    // With nothing selected, every alignment and size command must leave the form as it was and
    // SaveFlg at -1.
    cover->form().SaveFlg = -1;
    const PrnFormData before = cover->form();
    for (const char *name : alignments) {
        SCOPED_TRACE(name);
        choose(name);
        EXPECT_EQ(cover->form().SaveFlg, -1);
        EXPECT_TRUE(cover->form() == before);
    }

    // A text selected again: the sub-menus its selection allows come back.
    selectOnly(cover, {plainText(cover)});
    EXPECT_TRUE(item("mnuFormFont")->isEnabled());
    EXPECT_TRUE(item("mnuFormM")->isEnabled());
    // A single selected text turns on Font and M but leaves the size and position sub-menus off.
    EXPECT_FALSE(item("mnuFormSize")->isEnabled());
    EXPECT_FALSE(item("mnuFormH")->isEnabled());
}

TEST_F(FormMenu, EachActivationEnablesTheItemsByTheActivatedDesignersSelection)
{
    frmPrnForm *detail = open(DetailForm);
    frmPrnForm *cover = open(CoverForm);
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(cover, nullptr);
    // The items a selected text turns on and an empty selection turns off.
    const char *const byText[] = {"mnuFormFont", "mnuFormM", "mnuFormForeColor", "mnuFormBackColor", "mnuFormEdit"};
    const auto expectItems = [&](bool on) {
        for (const char *name : byText)
            EXPECT_EQ(item(name)->isEnabled(), on) << name;
    };
    // The items as the last click left them are those of the designer clicked; each activation
    // of the other designer must set them by its own selection, both ways round.
    const struct {
        frmPrnForm *withText;
        frmPrnForm *empty;
    } cases[] = {{cover, detail}, {detail, cover}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.withText == cover ? "text in the cover form" : "text in the detail form");
        // Clicks the corner of the empty designer's paper, which deselects everything there.
        const auto clickPaper = [&] { QTest::mouseClick(c.empty->picForm, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3)); };
        activate(c.empty);
        // The empty designer is clicked while active, so the last click before the text is clicked
        // belongs to the other designer.
        clickPaper();
        activate(c.withText);
        const int text = plainText(c.withText);
        ASSERT_GE(text, 0);
        const PrnBox &box = c.withText->pic[size_t(text)].box;
        const double tpp = c.withText->twipsPerPixel();
        // The box is in twips and the click in pixels: with Left 1440, Width 720 and 15 twips per
        // pixel the click lands at x = (1440 + 360) / 15 = 120.
        QTest::mouseClick(c.withText->picForm, Qt::LeftButton, Qt::NoModifier,
                          QPoint(int((box.Left + box.Width / 2) / tpp), int((box.Top + box.Height / 2) / tpp)));
        ASSERT_EQ(c.withText->form().Moji[size_t(text)].SelFlg, -1);
        // The text bold: 太字 is checked while its designer is active.
        if (c.withText->form().Moji[size_t(text)].Bold == 0)
            choose("mnuFormFontBold");
        ASSERT_EQ(c.withText->form().Moji[size_t(text)].Bold, -1);
        expectItems(true);
        EXPECT_TRUE(item("mnuFormFontBold")->isChecked());

        activate(c.empty);
        expectItems(false);
        EXPECT_FALSE(item("mnuFormFontBold")->isChecked());
        // 中央揃え reaches nothing: the empty designer's button and form stay as they were.
        const int centre = c.empty->toolButtonValue(QStringLiteral("SenterM"));
        const PrnFormData before = c.empty->form();
        choose("mnuFormMSenter");
        EXPECT_EQ(c.empty->toolButtonValue(QStringLiteral("SenterM")), centre);
        EXPECT_TRUE(c.empty->form() == before);

        // The empty designer is clicked again while active, so the last click belongs to it;
        // activating the other designer must still turn the items on from that designer's own
        // selection.
        clickPaper();
        expectItems(false);
        activate(c.withText);
        expectItems(true);
        EXPECT_TRUE(item("mnuFormFontBold")->isChecked());
    }
}

} // namespace
