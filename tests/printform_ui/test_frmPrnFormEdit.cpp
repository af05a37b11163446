// The designer's content commands on a real designer window: inserting texts, tables, lines and
// pictures, the alignment, the text styles and the colour command.
#include "printform/PrintFormTesting.h"

#include "platform/CommonDialog.h"
#include "printform/PrnBoxGeometry.h"
#include "printform/window/PrnFormMituHooks.h"
#include "printform/window/frmPrnForm.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

#include <map>
#include <memory>

namespace {

// Builds a shown designer window on a fresh form in slot 1, and swaps the menu-check and
// file-dialog hooks for recorders that the cases read back.
class DesignerCommands : public PrintFormTest {
protected:
    void SetUp() override
    {
        PrintFormTest::SetUp();
        // Pictures are written to this folder, and the picture command's file dialog is expected
        // to open in it.
        MituPath = testTempDir(QStringLiteral("Mitu"));
        PrnFormSlots(1) = newForm();
        PrnFormSlots(1).FreeFlg = 0;
        // A SaveFlg of -1 is the unchanged state; the commands under test set it to 0 when they
        // change the form.
        PrnFormSlots(1).SaveFlg = -1;
        PrnFormSlots(1).GridPitch = 5;
        PrnFormHooks::ActivePrnFormSlot = [] { return 1; };
        // The map keeps the last state requested for each menu item, so a case sees which items
        // were touched and how.
        PrnFormMituHooks::CheckFormItem = [this](const QString &item, bool on) { checks[item] = on; };
        setCommonDialogHook([this](const CommonDialogRequest &request) {
            dialogs.push_back(request);
            // An empty chosenFile makes the file dialog answer as cancelled; otherwise it returns
            // that file. Every request is kept so its setup can be checked.
            return chosenFile.isEmpty() ? CommonDialogReply::cancel() : CommonDialogReply::choose(chosenFile);
        });
        // The window is built on slot 1 and shown before Form_Load is called on it.
        window = std::make_unique<frmPrnForm>(int16_t(1));
        window->resize(1200, 800);
        window->show();
        window->Form_Load();
    }
    void TearDown() override
    {
        // The window is destroyed first, then the hooks that capture this fixture are cleared.
        window.reset();
        setCommonDialogHook({});
        setColorDialogHook({});
        PrnFormMituHooks::CheckFormItem = {};
        PrnFormSlots.reset(1);
        PrintFormTest::TearDown();
    }

    PrnFormData &form() { return PrnFormSlots(1); }
    frmPrnForm &w() { return *window; }

    // Object i in use with that source text and geometry.
    PrnMoji &object(int i, const QString &moji, float left = 1000, float top = 1000, float width = 3000, float height = 400)
    {
        PrnMoji &m = form().Moji[size_t(i)];
        // Clearing first means no field from an earlier use of the slot survives, and the shown
        // text is then the source as given, not expanded.
        ClearPrnMoji(form(), i);
        m.UseFlg = -1;
        m.Moji = moji;
        m.DispMoji = moji;
        // The default box of 3000 by 400 at 1000, 1000 is what the picture and alignment cases
        // compare against.
        m.Left = left;
        m.Top = top;
        m.Width = width;
        m.Height = height;
        return m;
    }
    PrnLine &line(int i)
    {
        ClearPrnLine(form(), i);
        PrnLine &l = form().Lines[size_t(i)];
        l.UseFlg = -1;
        // The alignment cases check that a selected line keeps this left of 500.
        l.Left = 500;
        l.Top = 500;
        return l;
    }
    // A bitmap of that many pixels in the data folder.
    QString bitmap(const QString &name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = MituPath + name;
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    std::vector<int> selectedObjects()
    {
        // Returns the indices, in ascending order, of the records whose SelFlg is nonzero.
        std::vector<int> selected;
        for (int i = 0; i < PrnMojiCount; ++i)
            if (form().Moji[size_t(i)].SelFlg != 0)
                selected.push_back(i);
        return selected;
    }
    std::vector<int> selectedLines()
    {
        std::vector<int> selected;
        for (int i = 0; i < PrnLineCount; ++i)
            if (form().Lines[size_t(i)].SelFlg != 0)
                selected.push_back(i);
        return selected;
    }
    int16_t insertPicture()
    {
        // Passing -1 asks SetBmp for a new picture; it writes back the picture number it took, and
        // leaves -1 when the limit refuses.
        int16_t n = -1;
        w().SetBmp(n);
        return n;
    }

    std::unique_ptr<frmPrnForm> window;
    std::vector<CommonDialogRequest> dialogs;
    QString chosenFile;
    std::map<QString, bool> checks;
};

// ---- Placing new items ---------------------------------------------------------------------------

TEST_F(DesignerCommands, NewObjectAndLineGoJustInsideTheVisibleCorner)
{
    // A small window, so the A4 sheet at 75 % scrolls both ways.
    w().resize(500, 400);
    // Lets the resize reach the scroll area, so the scroll ranges allow the values set below.
    QApplication::processEvents();
    const double tpp = w().twipsPerPixel();
    const struct {
        int scrollX, scrollY;
    } cases[] = {{0, 0}, {100, 40}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scrollX);
        w().scrForm->horizontalScrollBar()->setValue(c.scrollX);
        w().scrForm->verticalScrollBar()->setValue(c.scrollY);
        // Confirms the bar really moved, since an unscrollable range would make the expected
        // positions wrong.
        ASSERT_EQ(w().scrForm->horizontalScrollBar()->value(), c.scrollX);
        // Scrolled pixels times twips per pixel, divided by the 0.75 zoom, give form units at 100
        // %, plus a margin of 100; with tpp 15, scrolling 100 pixels gives 2100.
        const float left = float(c.scrollX * tpp / 0.75 + 100);
        const float top = float(c.scrollY * tpp / 0.75 + 100);

        FormParam = QStringLiteral("見積書");
        w().SetInsert();
        // The new object's index is read from the current-object state rather than assumed.
        const PrnMoji &m = form().Moji[size_t(w().st.NowMoji)];
        EXPECT_FLOAT_EQ(m.Left, left);
        EXPECT_FLOAT_EQ(m.Top, top);
        w().SetLine();
        const PrnLine &l = form().Lines[size_t(w().st.NowLine)];
        EXPECT_FLOAT_EQ(l.Left, left);
        EXPECT_FLOAT_EQ(l.Top, top);
    }
    // Unscrolled, the first object lies at 100, 100 whatever the zoom.
    EXPECT_FLOAT_EQ(form().Moji[0].Left, 100);
    EXPECT_FLOAT_EQ(form().Moji[0].Top, 100);
}

TEST_F(DesignerCommands, InsertedTextSelectsOnlyItselfAndMarksTheFormChanged)
{
    // Selecting an object and a line beforehand shows that the insert clears every other
    // selection.
    object(0, QStringLiteral("前から")).SelFlg = -1;
    line(0).SelFlg = -1;
    FormParam = QStringLiteral("{会社名}様");
    Jisya.JisyaName = QStringLiteral("要丸工務店");
    w().SetInsert();

    // Object 0 is in use, so the new text takes index 1.
    const PrnMoji &m = form().Moji[1];
    EXPECT_EQ(m.UseFlg, -1);
    EXPECT_EQ(m.Moji, QStringLiteral("{会社名}様"));
    // DispMoji is the source expanded with the company name, so {会社名}様 becomes 要丸工務店様.
    EXPECT_EQ(m.DispMoji, ChangePMoji(m.Moji, 0, 0));
    EXPECT_EQ(m.DispMoji, QStringLiteral("要丸工務店様"));
    EXPECT_FLOAT_EQ(m.Width, 3000);
    EXPECT_FLOAT_EQ(m.Height, 400);
    EXPECT_EQ(selectedObjects(), std::vector<int>{1});
    EXPECT_TRUE(selectedLines().empty());
    // NowKind 1 marks an object as the current kind; a line makes it 2.
    EXPECT_EQ(w().st.NowKind, 1);
    EXPECT_EQ(w().st.NowMoji, 1);
    EXPECT_EQ(form().SaveFlg, 0);
    // Shown at its record with its eight handles.
    EXPECT_TRUE(w().pic[1].Visible);
    EXPECT_EQ(w().pic[1].box, ObjectBox(form(), 1, 0.75f));
    EXPECT_EQ(w().PicSize.size(), 8u);
    EXPECT_EQ(w().PicSize.count(0), 1u);
    grabForReview(&w(), QStringLiteral("frmPrnForm-inserted-text"));
}

TEST_F(DesignerCommands, InsertedTableStartsItsBlockAtItsPlace)
{
    // The insert dialog has taken the block before it hands the table over.
    ClearPrnMeisai(form(), 0);
    form().Meisai[0].UseFlg = -1;
    FormParam = QStringLiteral("{明細1}");
    w().SetInsert();

    const PrnMoji &m = form().Moji[0];
    EXPECT_EQ(m.Moji, QStringLiteral("{明細1}"));
    EXPECT_FLOAT_EQ(m.Width, 3000);
    EXPECT_FLOAT_EQ(m.Height, 400);
    // The table's block moves to wherever the object was placed.
    EXPECT_FLOAT_EQ(form().Meisai[0].Left, m.Left);
    EXPECT_FLOAT_EQ(form().Meisai[0].Top, m.Top);
    EXPECT_EQ(w().pic[0].box, ObjectBox(form(), 0, 0.75f));
}

TEST_F(DesignerCommands, NewLineIsTheOnlySelectedAndTheCurrentItem)
{
    object(0, QStringLiteral("前から")).SelFlg = -1;
    w().SetLine();

    const PrnLine &l = form().Lines[0];
    EXPECT_EQ(l.UseFlg, -1);
    EXPECT_FLOAT_EQ(l.Width, 3000);
    // A new line is horizontal, 3000 long and 5 high.
    EXPECT_FLOAT_EQ(l.Height, 5);
    EXPECT_EQ(selectedLines(), std::vector<int>{0});
    EXPECT_TRUE(selectedObjects().empty());
    EXPECT_EQ(w().st.NowKind, 2);
    EXPECT_EQ(w().st.NowLine, 0);
    // A new line is a change, from the menu as from the toolbar.
    EXPECT_EQ(form().SaveFlg, 0);
    // Its two end handles, left and right of a horizontal line.
    EXPECT_EQ(w().PicSize.size(), 2u);
    EXPECT_EQ(w().PicSize.count(12), 1u);
    EXPECT_EQ(w().pline[0].box, LineBox(l, 0.75f));
    // 内容編集 has nothing to edit with a line current: no dialog, no change.
    w().formEdit();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DesignerCommands, FullFormRefusesTheNewItemWithItsMessage)
{
    const struct {
        const char *what;
        const char *message;
        const char *title;
        int16_t saveFlgAfter;
    } cases[] = {
        {"line", "挿入できる線の最大数は 40 個です。\rそれ以上の登録はできません。", "直線", -1},
        {"object", "挿入できる最大文字は 40 文字です。\rそれ以上の登録はできません。", "文字挿入", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh form, so the other case's fill does not carry over.
        PrnFormSlots(1) = newForm();
        form().FreeFlg = 0;
        form().SaveFlg = -1;
        const bool lines = QLatin1String(c.what) == QLatin1String("line");
        // Forty items fill the limit that the message names.
        for (int i = 0; i < 40; ++i) {
            if (lines)
                line(i);
            else
                object(i, QStringLiteral("文字%1").arg(i));
        }
        // A selected object lets the check show that the selection is untouched; index 5 is one of
        // the 40 filled objects.
        object(lines ? 0 : 5, QStringLiteral("選択")).SelFlg = -1;
        const PrnFormData before = form();
        // Only the message from this case's refusal is counted.
        boxes.clear();
        FormParam = QStringLiteral("新しい文字");
        if (lines)
            w().SetLine();
        else
            w().SetInsert();

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(boxes[0].buttons, Vb::Exclamation | Vb::OKOnly);
        // Nothing inserted, the selection as it was; the insert has marked the form changed.
        EXPECT_EQ(form().SaveFlg, c.saveFlgAfter);
        // The flag was already checked, and restoring it lets the whole-form comparison check
        // everything else.
        form().SaveFlg = before.SaveFlg;
        EXPECT_TRUE(form() == before);
    }
}

// ---- Pictures ------------------------------------------------------------------------------------

TEST_F(DesignerCommands, PictureObjectTakesItsNaturalSizeAtAnyZoom)
{
    form().Zoom = 50;
    // Applies zoom 50 to the canvas before the picture is measured.
    w().SetFormSize();
    chosenFile = bitmap(QStringLiteral("印.bmp"), 200, 40);
    const double tpp = w().twipsPerPixel();

    // The first picture takes number 4, the highest of the five.
    EXPECT_EQ(insertPicture(), 4);

    const PrnMoji &m = form().Moji[0];
    EXPECT_EQ(m.Moji, QStringLiteral("{Bmp4}"));
    EXPECT_EQ(m.DispMoji, chosenFile);
    // Shown at half its natural size; the object is that shown size back at 100 %, plus 100.
    EXPECT_FLOAT_EQ(w().PicBmp[4].Width, float(200 * tpp * 0.5));
    // Dividing by the 0.5 zoom undoes the halving: 200 pixels at tpp 15 show as 1500 and store as
    // 3000, and adding 100 gives 3100.
    EXPECT_FLOAT_EQ(m.Width, float(200 * tpp * 0.5 / 0.5 + 100));
    EXPECT_FLOAT_EQ(m.Height, float(40 * tpp + 100));
    EXPECT_EQ(selectedObjects(), std::vector<int>{0});
    EXPECT_EQ(form().SaveFlg, 0);
    EXPECT_EQ(w().pic[0].box, ObjectBox(form(), 0, 0.5f));

    // The file dialog as the picture command sets it up.
    ASSERT_EQ(dialogs.size(), 1u);
    const CommonDialogRequest &d = dialogs[0];
    EXPECT_EQ(d.mode, CommonDialogRequest::Mode::Open);
    EXPECT_EQ(d.title, QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟを開く"));
    EXPECT_EQ(d.filter, QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.bmp)|*.bmp|全てのデータ (*.*)|*.*"));
    EXPECT_EQ(d.filterIndex, 1);
    EXPECT_EQ(d.initDir, MituPath);
    EXPECT_TRUE(d.fileName.isEmpty());
    EXPECT_EQ(d.defaultExt, QStringLiteral("bmp"));
    EXPECT_TRUE(d.flags & CdlFlags::FileMustExist);
}

TEST_F(DesignerCommands, InsertedPictureTakesTheHighestNumberNoObjectCarries)
{
    chosenFile = bitmap(QStringLiteral("印.bmp"), 20, 20);
    const struct {
        const char *name;
        std::vector<int> used;
        std::vector<int> missingFile;
        int expected;
    } cases[] = {
        {"first picture", {}, {}, 4},
        {"all but 2 in use", {0, 1, 3, 4}, {}, 2},
        // A picture whose file is gone keeps its number.
        {"4's file is gone", {4}, {4}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrnFormSlots(1) = newForm();
        form().FreeFlg = 0;
        for (int n : c.used) {
            // A number listed here gets a path to a file that is not there.
            const bool gone = std::find(c.missingFile.begin(), c.missingFile.end(), n) != c.missingFile.end();
            // Each object's index equals its picture number, so each case reads as the set of
            // numbers already taken.
            object(n, QStringLiteral("{Bmp%1}").arg(n)).DispMoji = gone ? MituPath + QStringLiteral("ない.bmp") : chosenFile;
        }
        const int16_t n = insertPicture();
        // The result is the highest of 0 to 4 that no object carries: 4 at first, 2 when only 2 is
        // free, and 3 when 4 is taken even though its file is gone.
        EXPECT_EQ(n, c.expected);
        EXPECT_EQ(form().Moji[size_t(w().st.NowMoji)].Moji, QStringLiteral("{Bmp%1}").arg(c.expected));
    }
}

TEST_F(DesignerCommands, SixthPictureShowsTheLimitWithoutAFileDialog)
{
    chosenFile = bitmap(QStringLiteral("印.bmp"), 20, 20);
    // PrnBmpCount objects each carry a picture number, so every number is taken.
    for (int n = 0; n < PrnBmpCount; ++n)
        object(n, QStringLiteral("{Bmp%1}").arg(n)).DispMoji = chosenFile;
    const PrnFormData before = form();

    EXPECT_EQ(insertPicture(), -1);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("挿入できる絵の最大数は 5 個です。\rそれ以上の登録はできません。"));
    EXPECT_EQ(boxes[0].buttons, Vb::Exclamation | Vb::OKOnly);
    EXPECT_EQ(boxes[0].title, AppTitle);
    // The limit is checked before any file dialog opens.
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(form() == before);
}

TEST_F(DesignerCommands, CancelledFileDialogChangesNoPicture)
{
    const QString old = bitmap(QStringLiteral("前.bmp"), 20, 20);
    PrnMoji &shown = object(0, QStringLiteral("{Bmp4}"));
    shown.DispMoji = old;
    shown.SelFlg = -1;
    // Object 0 becomes the current object and the redraw shows its picture, giving the state a
    // replace starts from.
    w().st.NowKind = 1;
    w().st.NowMoji = 0;
    w().SetAllyouso();
    const PrnFormData before = form();

    // Insert and replace, each cancelled.
    chosenFile.clear();
    // A number is still reported (3, the highest free one), though the cancelled insert adds
    // nothing.
    EXPECT_EQ(insertPicture(), 3);
    int16_t replaced = 4;
    w().SetBmp(replaced);

    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(form() == before);
    // The old picture shows again in its place.
    EXPECT_TRUE(w().pic[0].Visible);
    EXPECT_EQ(w().pic[0].box, ObjectBox(form(), 0, 0.75f));
}

TEST_F(DesignerCommands, ReplacedPictureKeepsItsPlaceAndMarksTheFormChanged)
{
    PrnMoji &shown = object(0, QStringLiteral("{Bmp4}"));
    shown.DispMoji = bitmap(QStringLiteral("前.bmp"), 20, 20);
    shown.SelFlg = -1;
    w().st.NowKind = 1;
    w().st.NowMoji = 0;
    w().SetAllyouso();
    chosenFile = bitmap(QStringLiteral("後.bmp"), 30, 30);

    int16_t n = 4;
    // Replacing picture 4 keeps the record's position and size rather than fitting the 30 pixel
    // image.
    w().SetBmp(n);

    EXPECT_EQ(form().Moji[0].DispMoji, chosenFile);
    EXPECT_FLOAT_EQ(form().Moji[0].Left, 1000);
    EXPECT_FLOAT_EQ(form().Moji[0].Width, 3000);
    EXPECT_EQ(form().SaveFlg, 0);
    // Eight handles around the replaced object show that it is still selected and current.
    EXPECT_EQ(w().PicSize.size(), 8u);
}

TEST_F(DesignerCommands, FileThatIsNoPictureIsReportedAndInsertsNothing)
{
    chosenFile = MituPath + QStringLiteral("壊れ.bmp");
    QFile broken(chosenFile);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();

    // The bytes are not a picture, so once the file dialog returns the file, the command reports
    // it in a box.
    insertPicture();

    ASSERT_EQ(boxes.size(), 1u);
    // Object 0 is still the first free one, so no object was taken.
    EXPECT_EQ(GetFreeMojiNo(form()), 0);
    EXPECT_EQ(form().SaveFlg, -1);
}

// ---- Alignment -----------------------------------------------------------------------------------

TEST_F(DesignerCommands, AlignmentMovesTheSelectedObjectsOnly)
{
    using Command = void (frmPrnForm::*)();
    // The reference is object 0, at left 1000 and 3000 wide; object 1 is 2000 wide. Centre gives
    // 1000 + (3000 - 2000) / 2 = 1500 and right gives 1000 + 3000 - 2000 = 2000. Left gives 1000,
    // and width alignment gives a width of 3000 while left stays at 4000.
    const struct {
        const char *name;
        Command command;
        float left, width;
    } cases[] = {
        {"中配置", &frmPrnForm::SetSelSenter, 1500, 2000},
        {"右配置", &frmPrnForm::SetSelRight, 2000, 2000},
        {"左配置", &frmPrnForm::SetSelLeft, 1000, 2000},
        {"幅揃え", &frmPrnForm::SetSelWidth, 4000, 3000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrnFormSlots(1) = newForm();
        form().FreeFlg = 0;
        form().SaveFlg = -1;
        object(0, QStringLiteral("基準"), 1000, 1000, 3000).SelFlg = -1;
        object(1, QStringLiteral("他"), 4000, 2000, 2000).SelFlg = -1;
        // This object is unselected, so it must not move.
        object(2, QStringLiteral("選ばれていない"), 4000, 3000, 2000);
        line(0).SelFlg = -1;
        w().st.NowKind = 2;   // a line current: the reference is still the last current object
        w().st.NowMoji = 0;
        // Redraws from the records so the window's view matches them before the command runs.
        w().SetAllyouso();

        (w().*c.command)();

        EXPECT_FLOAT_EQ(form().Moji[1].Left, c.left);
        EXPECT_FLOAT_EQ(form().Moji[1].Width, c.width);
        EXPECT_FLOAT_EQ(form().Moji[0].Left, 1000);
        EXPECT_FLOAT_EQ(form().Moji[2].Left, 4000);
        EXPECT_FLOAT_EQ(form().Lines[0].Left, 500);
        EXPECT_EQ(w().pic[1].box, ObjectBox(form(), 1, 0.75f));
        EXPECT_EQ(form().SaveFlg, 0);
    }
}

TEST_F(DesignerCommands, AlignmentWithOnlyTheCurrentObjectMovesNothingButMarksTheForm)
{
    object(0, QStringLiteral("基準"), 1000, 1000, 3000).SelFlg = -1;
    w().st.NowKind = 1;
    w().SetAllyouso();
    // Only the reference is selected, so there is nothing to move, yet the form is still marked
    // changed.
    w().SetSelDown();
    EXPECT_FLOAT_EQ(form().Moji[0].Top, 1000);
    EXPECT_EQ(form().SaveFlg, 0);
}

// ---- Text styles and colours ---------------------------------------------------------------------

TEST_F(DesignerCommands, BoldReachesTextsButNeverTables)
{
    object(0, QStringLiteral("{明細1}")).SelFlg = -1;
    object(1, QStringLiteral("文字")).SelFlg = -1;
    // The Bold button is set pressed before the command runs; the selected text then becomes -1,
    // while the table object keeps 0.
    w().setToolButtonValue(QStringLiteral("Bold"), 1);

    w().SetFontStile(QStringLiteral("Bold"), 0);

    EXPECT_EQ(form().Moji[0].Bold, 0);
    EXPECT_EQ(form().Moji[1].Bold, -1);
    EXPECT_EQ(form().SaveFlg, 0);
    // Only the bold menu item is checked.
    EXPECT_EQ(checks, (std::map<QString, bool>{{QStringLiteral("mnuFormFontBold"), true}}));
}

TEST_F(DesignerCommands, StyleWithNothingSelectedLeavesRecordsAndMenuAlone)
{
    object(0, QStringLiteral("文字"));
    w().setToolButtonValue(QStringLiteral("Bold"), 1);
    w().SetFontStile(QStringLiteral("Bold"), 0);
    w().SetFontStile(QStringLiteral("SenterM"), 0);
    EXPECT_EQ(form().Moji[0].Bold, 0);
    // Nothing is marked changed and no menu item is touched.
    EXPECT_EQ(form().SaveFlg, -1);
    EXPECT_TRUE(checks.empty());
}

TEST_F(DesignerCommands, AlignmentStyleChecksItsItemOnly)
{
    object(0, QStringLiteral("文字")).SelFlg = -1;
    w().SetFontStile(QStringLiteral("RightM"), 0);
    // Right alignment is stored as 2, and the other two alignment items are unchecked.
    EXPECT_EQ(form().Moji[0].Align, 2);
    EXPECT_EQ(checks, (std::map<QString, bool>{{QStringLiteral("mnuFormMLeft"), false},
                                               {QStringLiteral("mnuFormMSenter"), false},
                                               {QStringLiteral("mnuFormMRight"), true}}));
}

TEST_F(DesignerCommands, ColourCommandOpensAtTheCommonColourAndAppliesTheChoice)
{
    const int32_t red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00;
    const struct {
        const char *name;
        std::vector<int32_t> colours;   // of the selected objects
        int32_t answer;                  // the dialog's, -1 cancel
        std::vector<int32_t> opened;     // presets the dialog opened with
        std::vector<int32_t> after;
    } cases[] = {
        {"two colours", {red, blue}, green, {-1}, {green, green}},
        {"one colour", {red, red}, blue, {red}, {blue, blue}},
        {"cancelled", {red, blue}, -1, {-1}, {red, blue}},
        {"none selected", {}, green, {}, {}},
    };
    // With differing colours the dialog opens with -1, and with one shared colour it opens preset
    // to that colour. Cancel leaves each colour as it was, and with nothing selected no dialog
    // opens.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrnFormSlots(1) = newForm();
        form().FreeFlg = 0;
        form().SaveFlg = -1;
        // An unselected red object checks that the choice reaches selected objects only.
        object(9, QStringLiteral("選ばれていない")).ForeColor = red;
        for (size_t k = 0; k < c.colours.size(); ++k) {
            PrnMoji &m = object(int(k), QStringLiteral("文字"));
            m.ForeColor = c.colours[k];
            m.SelFlg = -1;
        }
        // With a line selected, the none-selected case shows that lines do not count as a
        // selection for this command.
        line(0).SelFlg = -1;
        std::vector<int32_t> opened;
        setColorDialogHook([&](int32_t preset) {
            opened.push_back(preset);
            return c.answer;
        });

        w().SetPrnColor(QStringLiteral("FontColor"));

        EXPECT_EQ(opened, c.opened);
        for (size_t k = 0; k < c.after.size(); ++k)
            EXPECT_EQ(form().Moji[k].ForeColor, c.after[k]) << k;
        EXPECT_EQ(form().Moji[9].ForeColor, red);
        // The form is marked changed only when some colour changed, so the cancelled and
        // none-selected cases keep -1.
        EXPECT_EQ(form().SaveFlg, c.after == c.colours ? -1 : 0);
    }
}

// ---- Redraws after the width dialog --------------------------------------------------------------

TEST_F(DesignerCommands, FrameAndWidthRedrawsFollowTheRecords)
{
    object(0, QStringLiteral("枠")).SelFlg = -1;
    line(0).SelFlg = -1;
    w().SetAllyouso();
    // The records change behind the window's back, and the two redraw commands must pick up the
    // new width and line thickness.
    form().Moji[0].Width = 5000;
    form().Lines[0].Futosa = 60;

    w().SetKakomi();
    w().SetSensyu();

    EXPECT_EQ(w().pic[0].box, ObjectBox(form(), 0, 0.75f));
    EXPECT_EQ(w().pline[0].box, LineBox(form().Lines[0], 0.75f));
}

} // namespace
