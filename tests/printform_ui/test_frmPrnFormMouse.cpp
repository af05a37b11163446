// The designer's mouse on the real canvas: presses, moves and releases in pixels, as the user
// gives them, and what they leave in the form's records and in its saved file.
#include "printform/PrintFormTesting.h"

#include "platform/InputBox.h"
#include "platform/UiSupport.h"
#include "printform/PrnBoxGeometry.h"
#include "printform/PrnDesignCommands.h"
#include "printform/window/PrnFormCanvas.h"
#include "printform/window/PrnFormMituHooks.h"
#include "printform/PrnText.h"
#include "printform/window/frmPrnForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// Grid step in canvas twips that onGrid checks against when the pitch is 5 at zoom 100. Gridded
// places in these tests are whole multiples of it, such as 2268 = 8 steps and 3969 = 14 steps.
constexpr float GridStep100 = 283.5f;   // 5 mm at zoom 100

// A text object of hand-filled geometry.
PrnMoji textObject(const char *text, float left, float top, float width = 3000, float height = 400)
{
    // Starts from a record cleared by ClearPrnMoji, so every field the test does not set holds the
    // cleared value. It then fills only the text and the box. UseFlg -1 marks the record in use,
    // which is how findObject and the Delete tests read it.
    PrnFormData form;
    ClearPrnMoji(form, 0);
    PrnMoji m = form.Moji[0];
    m.UseFlg = -1;
    m.Moji = QString::fromUtf8(text);
    m.Left = left;
    m.Top = top;
    m.Width = width;
    m.Height = height;
    return m;
}

// Same pattern for a line record: a cleared line put in use with the given box. Here a horizontal
// line is long in Width and 5 high, and a vertical one the reverse. Futosa defaults to 5.
PrnLine lineRecord(float left, float top, float width, float height, int16_t futosa = 5)
{
    PrnFormData form;
    ClearPrnLine(form, 0);
    PrnLine l = form.Lines[0];
    l.UseFlg = -1;
    l.Left = left;
    l.Top = top;
    l.Width = width;
    l.Height = height;
    l.Futosa = futosa;
    return l;
}

// True when v lies within 0.01 twips of a multiple of step. fmod can leave a remainder just under
// step for a value that is really a multiple, so both ends of the remainder range count. The abs
// calls let negative values pass too.
bool onGrid(float v, float step)
{
    const double r = std::fmod(double(v), double(step));
    return std::abs(r) < 0.01 || std::abs(std::abs(r) - step) < 0.01;
}

class DesignerMouse : public PrintFormTest {
protected:
    // Each test starts with two form slots and the designer's hooks pointed into this fixture.
    // Popped menus record their position, status panel 1 keeps its last text, and every input box
    // call is stored and answered with inputAnswer.
    void SetUp() override
    {
        PrintFormTest::SetUp();
        PrnFormSlots.reset(2);
        PrnFormMituHooks::PopupFormMenu = [this](const QPoint &at) { menus.push_back(at); };
        PrnFormMituHooks::SetStatusPanel = [this](int panel, const QString &text) {
            if (panel == 1)
                panel1 = text;
        };
        setInputBoxHook([this](const InputBoxCall &call) {
            asked.push_back(call);
            return inputAnswer;
        });
    }
    void TearDown() override
    {
        // No button stays down for the next test.
        for (auto &w : windows)
            if (w)
                for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
                    QTest::mouseRelease(w->picForm, b, {}, QPoint(1, 1));
        // The windows are destroyed while the hooks still point at this fixture. Only then are the
        // hooks emptied and the busy pointer reset, so the next test starts without them.
        windows.clear();
        PrnFormMituHooks::PopupFormMenu = {};
        PrnFormMituHooks::SetStatusPanel = {};
        PrnFormHooks::ActivePrnFormSlot = {};
        setInputBoxHook({});
        SetBusyPointer(false);
        PrintFormTest::TearDown();
    }

    // The form's records in `slot`, its designer opened and shown at `zoom`.
    frmPrnForm &open(const PrnFormData &records, float zoom = 100, int16_t slot = 1)
    {
        // The records are copied into the slot, and the tests then work on PrnFormSlots(slot), not
        // on the argument. SaveFlg -1 is the unedited state; a later 0 is read as the sign of an
        // edit.
        PrnFormSlots(slot) = records;
        PrnFormData &form = PrnFormSlots(slot);
        form.FreeFlg = 0;
        form.SaveFlg = -1;
        // The window is shown before Form_Load, and the zoom is written only after Form_Load.
        // SetFormSize then lays the canvas out at that zoom, which fixes twipsPerPixel and every
        // canvas box the pixel helpers read.
        auto window = std::make_unique<frmPrnForm>(slot);
        window->resize(1200, 800);
        window->show();
        window->Form_Load();
        form.Zoom = zoom;
        window->SetFormSize();
        // The window lives in a unique_ptr inside the vector, so the returned reference stays
        // valid when later open calls grow the vector. Clearing windows destroys it.
        windows.push_back(std::move(window));
        return *windows.back();
    }

    // An empty A4 landscape form with these objects and lines from index 0.
    static PrnFormData formWith(std::initializer_list<PrnMoji> objects, std::initializer_list<PrnLine> lines = {})
    {
        // Objects and lines fill consecutive indexes from 0. A test's list order is therefore the
        // index it passes to objectAt, lineAt and the record arrays.
        PrnFormData form = newForm();
        int i = 0;
        for (const PrnMoji &m : objects)
            form.Moji[size_t(i++)] = m;
        i = 0;
        for (const PrnLine &l : lines)
            form.Lines[size_t(i++)] = l;
        return form;
    }

    static PrnFormData seeded(const char *file)
    {
        // Reads a sample form from the Qt resource tree. A missing resource or a nonzero
        // ReadPrnForm result fails the test, but the partly filled form is still returned.
        QFile seed(QStringLiteral(":/seed/PrnForm/") + QString::fromUtf8(file));
        EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
        PrnFormData form;
        ClearPrnFormHead(form);
        EXPECT_EQ(ReadPrnForm(seed.readAll(), form, PrnPath), 0);
        return form;
    }

    // ---- The pointer, in canvas pixels --------------------------------------------------
    static QPoint pixel(const frmPrnForm &w, float X, float Y)
    {
        // Converts canvas twips to canvas pixels, rounded to the nearest pixel. At 15 twips per
        // pixel both 1650 and 1657 give pixel 110, so one pixel (15 twips) is the finest travel a
        // test can ask for.
        const double tpp = w.twipsPerPixel();
        return QPoint(int(std::lround(X / tpp)), int(std::lround(Y / tpp)));
    }
    // The middle of a box (canvas twips).
    static QPoint middleOf(const frmPrnForm &w, const PrnBox &b)
    {
        // Aims at the centre of the box so the press still lands inside it after rounding to
        // pixels.
        return pixel(w, b.Left + b.Width / 2, b.Top + b.Height / 2);
    }
    // These read the window's canvas boxes, not the records, so they point where a box is drawn at
    // any zoom. PicSize is keyed by handle number, and at() throws std::out_of_range if that
    // handle is not shown.
    static QPoint objectAt(const frmPrnForm &w, int i) { return middleOf(w, w.pic[size_t(i)].box); }
    static QPoint lineAt(const frmPrnForm &w, int i) { return middleOf(w, w.pline[size_t(i)].box); }
    static QPoint handleAt(const frmPrnForm &w, int k) { return middleOf(w, w.PicSize.at(k)); }

    static void press(frmPrnForm &w, QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        // Every event goes to the canvas widget picForm, with positions in its own pixel
        // coordinates.
        QTest::mousePress(w.picForm, b, m, at);
    }
    static void release(frmPrnForm &w, QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseRelease(w.picForm, b, m, at);
    }
    static void moveTo(frmPrnForm &w, QPoint at) { QTest::mouseMove(w.picForm, at); }
    static void click(frmPrnForm &w, QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        press(w, at, b, m);
        release(w, at, b, m);
    }
    static void doubleClick(frmPrnForm &w, QPoint at)
    {
        // Follows the order a real double-click delivers: press, release, the double-click event,
        // then a final release.
        click(w, at);
        QTest::mouseDClick(w.picForm, Qt::LeftButton, {}, at);
        release(w, at);
    }
    // Press at `from`, the first move there (it takes its base and moves nothing), then the
    // travel `by` in `steps` moves, the release where the last move ended.
    static void drag(frmPrnForm &w, QPoint from, QPoint by, int steps = 3, Qt::KeyboardModifiers m = {})
    {
        // The move to the press point itself matters, because the designer takes its base from the
        // first move and moves nothing on it. Integer division spreads the travel: by (20, 13) in
        // 3 steps moves to (6, 4), (13, 8), (20, 13), and the release lands on the last one.
        press(w, from, Qt::LeftButton, m);
        moveTo(w, from);
        for (int s = 1; s <= steps; ++s)
            moveTo(w, from + by * s / steps);
        release(w, from + by, Qt::LeftButton, m);
    }

    // windows owns every designer opened in the test. menus, panel1 and asked collect what the
    // hooks saw, and inputAnswer is what the next input box returns.
    std::vector<std::unique_ptr<frmPrnForm>> windows;
    std::vector<QPoint> menus;
    QString panel1;
    std::vector<InputBoxCall> asked;
    QString inputAnswer;
};

int findObject(const PrnFormData &form, const char *part, bool framed = false)
{
    // Scans every object slot for the first in-use record whose text contains part; with framed
    // set, Kakomi must also be nonzero. Returns -1 when none matches, which the callers check with
    // ASSERT_GE.
    for (int i = 0; i < PrnMojiCount; ++i) {
        const PrnMoji &m = form.Moji[size_t(i)];
        if (m.UseFlg != 0 && m.Moji.contains(QString::fromUtf8(part)) && (!framed || m.Kakomi != 0))
            return i;
    }
    return -1;
}

// ---- The road: drag with the grid, resize by a handle, drag a line, save, read back ----------

TEST_F(DesignerMouse, GriddedDragHandleResizeAndLineDragSurviveSavingAndReading)
{
    // The seed form gets one more horizontal line in its first free line slot: 4000 twips long, 5
    // high and Futosa 10. That lets the line drag be checked alongside the seed's own records.
    PrnFormData original = seeded("B5見積表紙横税抜.qvp");
    const int spare = GetFreeLineNo(original);
    ASSERT_LT(spare, PrnLineCount);
    original.Lines[size_t(spare)] = lineRecord(1500, 9000, 4000, 5, 10);
    frmPrnForm &w = open(original);
    PrnFormData &form = PrnFormSlots(1);
    // The pixel arithmetic below assumes 15 twips per pixel at zoom 100, so 20 pixels are 300
    // twips.
    ASSERT_EQ(w.twipsPerPixel(), 15);
    const int text = findObject(form, "下記の通り御見積申し上げます。");
    const int framed = findObject(form, "税抜き金額", true);
    ASSERT_GE(text, 0);
    ASSERT_GE(framed, 0);
    form.GridPitch = 5;

    // The grid on: the dragged text's corner lands on the 5 mm grid.
    w.setToolButtonValue(QStringLiteral("Grid"), 1);
    w.SetGrid();
    const PrnMoji before = form.Moji[size_t(text)];
    // The drag of (20, 13) pixels is 300 and 195 twips. Snapping may add or take up to half a grid
    // step, which is the tolerance on the next checks.
    drag(w, objectAt(w, text), QPoint(20, 13));
    ASSERT_EQ(w.st.NowMoji, text);
    const PrnMoji &dragged = form.Moji[size_t(text)];
    EXPECT_TRUE(onGrid(dragged.Left, GridStep100)) << dragged.Left;
    EXPECT_TRUE(onGrid(dragged.Top, GridStep100)) << dragged.Top;
    EXPECT_NEAR(dragged.Left - before.Left, 300, GridStep100 / 2 + 1);
    EXPECT_NEAR(dragged.Top - before.Top, 195, GridStep100 / 2 + 1);
    EXPECT_EQ(dragged.Width, before.Width);
    // The drop edited the record, so SaveFlg has left -1.
    EXPECT_EQ(form.SaveFlg, 0);

    // The grid off: handle 6 of the framed object grows it by the pointer's travel.
    w.setToolButtonValue(QStringLiteral("Grid"), 0);
    w.SetGrid();
    // The click selects the framed object so its eight handles exist. Dragging handle 6 by (20,
    // 10) pixels grows Width by 300 and Height by 150 twips, while Left and Top stay.
    click(w, objectAt(w, framed));
    ASSERT_EQ(w.st.NowMoji, framed);
    ASSERT_TRUE(w.PicSize.count(6));
    const PrnMoji framedBefore = form.Moji[size_t(framed)];
    drag(w, handleAt(w, 6), QPoint(20, 10));
    EXPECT_EQ(form.Moji[size_t(framed)].Width, framedBefore.Width + 300);
    EXPECT_EQ(form.Moji[size_t(framed)].Height, framedBefore.Height + 150);
    EXPECT_EQ(form.Moji[size_t(framed)].Left, framedBefore.Left);
    EXPECT_EQ(form.Moji[size_t(framed)].Top, framedBefore.Top);

    // The line follows the pointer across and along.
    const PrnLine lineBefore = form.Lines[size_t(spare)];
    // -8 and 6 pixels are -120 and 90 twips, compared within 0.01 because the line's box is a
    // float.
    drag(w, lineAt(w, spare), QPoint(-8, 6));
    EXPECT_NEAR(form.Lines[size_t(spare)].Left, lineBefore.Left - 120, 0.01);
    EXPECT_NEAR(form.Lines[size_t(spare)].Top, lineBefore.Top + 90, 0.01);
    EXPECT_EQ(form.Lines[size_t(spare)].Width, lineBefore.Width);

    // Saving slot 1 and loading the file back must keep every record. Moved records come back as
    // the window left them, the rest as in the seed, and the table blocks in Meisai are unchanged.
    // Text is compared after RTrimBlanks, so trailing blanks added on the way do not count.
    const QString path = PrnPath + QStringLiteral("dragged.qvp");
    ASSERT_TRUE(SavePrnForm(path, 1));
    PrnFormData reread;
    ClearPrnFormHead(reread);
    ASSERT_EQ(LoadPrnForm(path, reread), 0);
    // A generic lambda, so the same check serves both PrnMoji and PrnLine records.
    const auto sameGeometry = [](const auto &a, const auto &b) {
        return a.UseFlg == b.UseFlg && a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
    };
    for (int i = 0; i < PrnMojiCount; ++i) {
        EXPECT_TRUE(sameGeometry(reread.Moji[size_t(i)], form.Moji[size_t(i)])) << "object " << i;
        EXPECT_EQ(RTrimBlanks(reread.Moji[size_t(i)].Moji), RTrimBlanks(form.Moji[size_t(i)].Moji)) << i;
        if (i != text && i != framed) {
            EXPECT_TRUE(sameGeometry(reread.Moji[size_t(i)], original.Moji[size_t(i)])) << "object " << i;
        }
    }
    for (int i = 0; i < PrnLineCount; ++i) {
        EXPECT_TRUE(sameGeometry(reread.Lines[size_t(i)], form.Lines[size_t(i)])) << "line " << i;
        if (i != spare) {
            EXPECT_TRUE(sameGeometry(reread.Lines[size_t(i)], original.Lines[size_t(i)])) << "line " << i;
        }
    }
    EXPECT_EQ(reread.Meisai, original.Meisai);
}

// ---- Selecting and dragging ------------------------------------------------------------------

TEST_F(DesignerMouse, PressAndReleaseWithoutAMoveSelectsAndTheSecondClickEdits)
{
    frmPrnForm &w = open(formWith({textObject("御見積書", 1000, 1000), textObject("other", 1000, 3000)}));
    PrnFormData &form = PrnFormSlots(1);
    // Object 1 starts selected, and a plain click on object 0 must clear it. The click makes 0
    // current (NowKind 1 for an object) and shows its text in panel 1 and its eight handles. The
    // record and SaveFlg stay untouched because nothing moved.
    form.Moji[1].SelFlg = -1;
    click(w, objectAt(w, 0));
    EXPECT_EQ(form.Moji[0].SelFlg, -1);
    EXPECT_EQ(form.Moji[1].SelFlg, 0);
    EXPECT_EQ(form.Moji[0].Left, 1000);
    EXPECT_EQ(form.SaveFlg, -1);
    EXPECT_EQ(w.st.NowKind, 1);
    EXPECT_EQ(w.st.NowMoji, 0);
    EXPECT_EQ(w.st.DragOn, 0);
    EXPECT_EQ(panel1, QStringLiteral("御見積書"));
    EXPECT_EQ(w.PicSize.size(), 8u);
    EXPECT_TRUE(w.pic[0].Enabled);

    // The double-click reaches the box: the text is asked for and taken.
    inputAnswer = QStringLiteral("{会社名} 御中");
    Jisya.JisyaName = QStringLiteral("かなめ建設");
    doubleClick(w, objectAt(w, 0));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, QStringLiteral("表示する文字列または文字式を入力してください。"));
    EXPECT_EQ(asked[0].title, QStringLiteral("文字入力"));
    EXPECT_EQ(asked[0].defaultText, QStringLiteral("御見積書"));
    EXPECT_EQ(form.Moji[0].Moji, QStringLiteral("{会社名} 御中"));
    EXPECT_EQ(form.Moji[0].DispMoji, ChangePMoji(QStringLiteral("{会社名} 御中"), 0, 0));
    // Edited, the form asks to be saved at closing.
    EXPECT_EQ(form.SaveFlg, 0);
}

TEST_F(DesignerMouse, DoubleClickEditorLeavesTheTextOnAnEmptyAnswerAndCutsALongOne)
{
    frmPrnForm &w = open(formWith({textObject("御見積書", 1000, 1000)}));
    PrnFormData &form = PrnFormSlots(1);
    // An empty answer leaves the text and SaveFlg as they were.
    inputAnswer.clear();
    doubleClick(w, objectAt(w, 0));
    EXPECT_EQ(form.Moji[0].Moji, QStringLiteral("御見積書"));
    EXPECT_EQ(form.SaveFlg, -1);
    // A 120-character answer is stored cut to MojiChars characters.
    inputAnswer = QString(120, QLatin1Char('x'));
    doubleClick(w, objectAt(w, 0));
    EXPECT_EQ(form.Moji[0].Moji, QString(MojiChars, QLatin1Char('x')));
}

TEST_F(DesignerMouse, FirstMoveMovesNothingThenTheSelectionFollowsThePointer)
{
    frmPrnForm &w = open(formWith({textObject("a", 1500, 1500)}));
    PrnFormData &form = PrnFormSlots(1);
    const QPoint from = objectAt(w, 0);
    press(w, from);
    moveTo(w, from + QPoint(7, 7));   // the first move takes its base only
    EXPECT_EQ(w.pic[0].box.Left, 1500);
    // From the base at (+7, +7) to (+17, +3) is 10 pixels right and 4 up, which moves the canvas
    // box by 150 and -60 twips.
    moveTo(w, from + QPoint(17, 3));
    EXPECT_EQ(w.pic[0].box.Left, 1500 + 150);
    EXPECT_EQ(w.pic[0].box.Top, 1500 - 60);
    // Not written back before the drop.
    EXPECT_EQ(form.Moji[0].Left, 1500);
    // The drop writes the canvas box back as Left 1500 + 150 and Top 1500 - 60. The box is enabled
    // again, MoveFlg is off and the eight handles are back.
    release(w, from + QPoint(17, 3));
    EXPECT_EQ(form.Moji[0].Left, 1650);
    EXPECT_EQ(form.Moji[0].Top, 1440);
    EXPECT_TRUE(w.pic[0].Enabled);
    EXPECT_EQ(w.st.MoveFlg, 0);
    EXPECT_EQ(w.PicSize.size(), 8u);
}

TEST_F(DesignerMouse, ModifierAtThePressDecidesWhetherTheEarlierSelectionTravels)
{
    // Only Shift alone or Ctrl alone at the press keeps the earlier selection and drags it along.
    // Every other combination drops that selection, and only the pressed object moves.
    const struct {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        bool along;
    } cases[] = {
        {"Shift", Qt::ShiftModifier, true},
        {"Ctrl", Qt::ControlModifier, true},
        {"none", Qt::NoModifier, false},
        {"Shift+Ctrl", Qt::ShiftModifier | Qt::ControlModifier, false},
        {"Alt", Qt::AltModifier, false},
        {"Shift+Alt", Qt::ShiftModifier | Qt::AltModifier, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh window, and windows.clear() at the end destroys it before the
        // next open rewrites slot 1. Object 1 is clicked and the line added with Shift, so two
        // items are selected before object 0 is dragged 10 pixels (150 twips).
        frmPrnForm &w = open(formWith({textObject("a", 1500, 1500), textObject("b", 1500, 4000)},
                                      {lineRecord(6000, 6000, 3000, 5)}));
        PrnFormData &form = PrnFormSlots(1);
        click(w, objectAt(w, 1));
        click(w, lineAt(w, 0), Qt::LeftButton, Qt::ShiftModifier);
        ASSERT_EQ(form.Moji[1].SelFlg, -1);
        ASSERT_EQ(form.Lines[0].SelFlg, -1);
        drag(w, objectAt(w, 0), QPoint(10, 0), 2, c.modifiers);
        EXPECT_EQ(form.Moji[0].Left, 1650);
        EXPECT_EQ(form.Moji[1].Left, c.along ? 1650 : 1500);
        EXPECT_NEAR(form.Lines[0].Left, c.along ? 6150 : 6000, 0.01);
        EXPECT_EQ(form.Moji[1].SelFlg, c.along ? -1 : 0);
        windows.clear();
    }
}

TEST_F(DesignerMouse, RightButtonOnABoxSelectsNothingAndPopsTheMenuOnlyWithoutModifier)
{
    frmPrnForm &w = open(formWith({textObject("a", 1500, 1500)}, {lineRecord(1500, 4000, 3000, 5)}));
    PrnFormData &form = PrnFormSlots(1);
    // Positions are computed once from this window, and the same window serves all cases.
    const struct {
        const char *name;
        QPoint at;
        Qt::KeyboardModifiers modifiers;
        size_t menus;
    } cases[] = {
        {"object, plain", objectAt(w, 0), Qt::NoModifier, 1},
        {"object, Shift", objectAt(w, 0), Qt::ShiftModifier, 0},
        {"line, plain", lineAt(w, 0), Qt::NoModifier, 1},
        {"line, Ctrl", lineAt(w, 0), Qt::ControlModifier, 0},
        {"paper, plain", pixel(w, 9000, 9000), Qt::NoModifier, 1},
        {"paper, Alt", pixel(w, 9000, 9000), Qt::AltModifier, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        menus.clear();
        // A right click never selects. Without modifiers it pops the menu at the pointer in screen
        // coordinates, whether on an object, a line or bare paper. With any modifier there is no
        // menu.
        click(w, c.at, Qt::RightButton, c.modifiers);
        EXPECT_EQ(menus.size(), c.menus);
        if (!menus.empty()) {
            EXPECT_EQ(menus[0], w.picForm->mapToGlobal(c.at));
        }
        EXPECT_EQ(form.Moji[0].SelFlg, 0);
        EXPECT_EQ(form.Lines[0].SelFlg, 0);
    }
}

TEST_F(DesignerMouse, PressOnThePaperKeepsOrClearsTheSelectionByButton)
{
    const struct {
        const char *name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        bool kept;
    } cases[] = {
        {"right", Qt::RightButton, Qt::NoModifier, true},
        {"right with Shift", Qt::RightButton, Qt::ShiftModifier, false},
        {"middle", Qt::MiddleButton, Qt::NoModifier, false},
        {"left", Qt::LeftButton, Qt::NoModifier, false},
    };
    // The object and the line (added with Ctrl) stay selected only after a plain right press on
    // the paper. Any other button, or right with Shift, clears both and the handles. No case edits
    // the form.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmPrnForm &w = open(formWith({textObject("a", 1500, 1500)}, {lineRecord(1500, 4000, 3000, 5)}));
        PrnFormData &form = PrnFormSlots(1);
        click(w, objectAt(w, 0));
        click(w, lineAt(w, 0), Qt::LeftButton, Qt::ControlModifier);
        click(w, pixel(w, 9000, 9000), c.button, c.modifiers);
        EXPECT_EQ(form.Moji[0].SelFlg, c.kept ? -1 : 0);
        EXPECT_EQ(form.Lines[0].SelFlg, c.kept ? -1 : 0);
        EXPECT_EQ(w.PicSize.empty(), !c.kept);
        EXPECT_EQ(form.SaveFlg, -1);
        windows.clear();
    }
}

TEST_F(DesignerMouse, DroppedBoxIsWrittenBackAtTheZoom)
{
    // Records reach the canvas scaled by the zoom: 400 at zoom 75 and 600 at zoom 50 both draw at
    // Top 300. The dragged box ends at 750 canvas twips and is written back as 750 / 0.75 = 1000
    // or 750 / 0.5 = 1500.
    const struct {
        float zoom;
        float recordTop;
        float droppedTop;
    } cases[] = {{75, 400, 1000}, {50, 600, 1500}, {100, 300, 750}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoom);
        // The box starts 300 canvas twips down and is dragged 30 pixels (450 twips) further.
        frmPrnForm &w = open(formWith({textObject("a", 2000, c.recordTop)}), c.zoom);
        ASSERT_EQ(w.pic[0].box.Top, 300);
        drag(w, objectAt(w, 0), QPoint(0, 30));
        EXPECT_FLOAT_EQ(PrnFormSlots(1).Moji[0].Top, c.droppedTop);
        EXPECT_FLOAT_EQ(PrnFormSlots(1).Moji[0].Left, 2000);
        windows.clear();
    }
}

TEST_F(DesignerMouse, TableObjectDroppedMovesItsBlock)
{
    PrnFormData records = seeded("B5明細横.qvp");
    frmPrnForm &w = open(records);
    PrnFormData &form = PrnFormSlots(1);
    const int table = findObject(form, "{明細1}");
    ASSERT_GE(table, 0);
    const PrnMoji before = form.Moji[size_t(table)];
    // The press lands 200 twips inside the table's corner. The drop of (10, 20) pixels moves the
    // record by 150 and 300 twips, and block 0 of Meisai takes the same Left and Top.
    drag(w, pixel(w, w.pic[size_t(table)].box.Left + 200, w.pic[size_t(table)].box.Top + 200), QPoint(10, 20));
    ASSERT_EQ(w.st.NowMoji, table);
    EXPECT_EQ(form.Moji[size_t(table)].Left, before.Left + 150);
    EXPECT_EQ(form.Moji[size_t(table)].Top, before.Top + 300);
    EXPECT_EQ(form.Meisai[0].Left, form.Moji[size_t(table)].Left);
    EXPECT_EQ(form.Meisai[0].Top, form.Moji[size_t(table)].Top);
}

TEST_F(DesignerMouse, PictureTravelsWithItsBoxWhileDragged)
{
    // A 40 by 20 red bitmap is saved under PrnPath and named in DispMoji of a {Bmp4} object 1500
    // by 750 twips. redAt samples a fresh grab of the canvas at a twip position.
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = PrnPath + QStringLiteral("red.bmp");
    ASSERT_TRUE(red.save(path));
    PrnMoji picture = textObject("{Bmp4}", 1500, 1500, 1500, 750);
    picture.DispMoji = path;
    frmPrnForm &w = open(formWith({picture}));
    const auto redAt = [&](float X, float Y) {
        const QImage shot = w.picForm->grab().toImage();
        return shot.pixelColor(pixel(w, X, Y)) == QColor(Qt::red);
    };
    ASSERT_TRUE(redAt(1600, 1600));
    const QPoint from = objectAt(w, 0);
    // The press shows the picture's path in panel 1. The move of (200, 100) pixels is 3000 and
    // 1500 twips, so the picture must be drawn at the new place and gone from the old one before
    // the release. Left then becomes 1500 + 3000.
    press(w, from);
    EXPECT_EQ(panel1, path);
    moveTo(w, from);
    moveTo(w, from + QPoint(200, 100));   // 3000, 1500 twips
    EXPECT_TRUE(redAt(4600, 3100));
    EXPECT_FALSE(redAt(1600, 1600));
    grabForReview(w.picForm, QStringLiteral("frmPrnForm-picture-dragged"));
    release(w, from + QPoint(200, 100));
    EXPECT_EQ(PrnFormSlots(1).Moji[0].Left, 4500);
    EXPECT_TRUE(redAt(4600, 3100));
}

TEST_F(DesignerMouse, APressDuringADragPutsTheBoxesBackUnlessItIsAPlainRightPress)
{
    const struct {
        const char *name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        bool abandoned;
    } cases[] = {
        {"middle", Qt::MiddleButton, Qt::NoModifier, true},
        {"right with Ctrl", Qt::RightButton, Qt::ControlModifier, true},
        {"right", Qt::RightButton, Qt::NoModifier, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmPrnForm &w = open(formWith({textObject("a", 1500, 1500)}, {lineRecord(1500, 4000, 3000, 5)}));
        PrnFormData &form = PrnFormSlots(1);
        // The line is selected first, and object 0 is pressed with Shift so the line travels with
        // it. After 20 pixels the box Left is 1800. A second press abandons the drag unless it is
        // a plain right press; then the later move to 30 pixels still counts, giving 1500 + 450 =
        // 1950 for both.
        click(w, lineAt(w, 0));
        const QPoint from = objectAt(w, 0);
        press(w, from, Qt::LeftButton, Qt::ShiftModifier);
        moveTo(w, from);
        moveTo(w, from + QPoint(20, 20));
        ASSERT_EQ(w.pic[0].box.Left, 1800);
        press(w, from + QPoint(20, 20), c.button, c.modifiers);
        release(w, from + QPoint(20, 20), c.button, c.modifiers);
        moveTo(w, from + QPoint(30, 20));
        release(w, from + QPoint(30, 20));
        if (c.abandoned) {
            // What shows is what the records say, and they were not touched.
            EXPECT_EQ(w.pic[0].box, ObjectBox(form, 0, 1));
            EXPECT_EQ(w.pline[0].box, LineBox(form.Lines[0], 1));
            EXPECT_EQ(form.Moji[0].Left, 1500);
            EXPECT_EQ(form.Moji[0].SelFlg, 0);
            EXPECT_EQ(form.Lines[0].SelFlg, 0);
        } else {
            EXPECT_EQ(form.Moji[0].Left, 1950);
            EXPECT_NEAR(form.Lines[0].Left, 1950, 0.01);
        }
        windows.clear();
    }
}

TEST_F(DesignerMouse, PressingABoxBringsItInFrontOfTheBoxesItOverlaps)
{
    // Object 1 lies over the right half of object 0.
    frmPrnForm &w = open(formWith({textObject("back", 1500, 1500, 3000, 600), textObject("front", 3000, 1500, 3000, 600)}));
    // Twip (3600, 1800) lies in both boxes, and object 1 is on top at first. Pressing object 0
    // brings it in front, and it stays in front after the paper click clears the selection.
    const QPoint overlap = pixel(w, 3600, 1800);
    click(w, overlap);
    EXPECT_EQ(w.st.NowMoji, 1);
    click(w, pixel(w, 1800, 1800));
    EXPECT_EQ(w.st.NowMoji, 0);
    click(w, pixel(w, 9000, 9000));
    click(w, overlap);
    EXPECT_EQ(w.st.NowMoji, 0);
}

// ---- Lines -----------------------------------------------------------------------------------

TEST_F(DesignerMouse, LinePickedUpAndDroppedInPlaceKeepsItsRecordAtEveryZoom)
{
    // A line is picked up, moved 5 pixels and back, and dropped where it was. Left and Top must
    // come back within 0.01 twips at each zoom, so converting between canvas and record makes no
    // drift.
    for (float zoom : {75.0f, 50.0f, 150.0f}) {
        SCOPED_TRACE(zoom);
        frmPrnForm &w = open(formWith({}, {lineRecord(1500, 4000, 3000, 5, 30), lineRecord(8000, 1000, 5, 2000, 30)}), zoom);
        const PrnFormData before = PrnFormSlots(1);
        for (int i = 0; i < 2; ++i) {
            const QPoint at = lineAt(w, i);
            press(w, at);
            moveTo(w, at);
            moveTo(w, at + QPoint(5, 5));
            moveTo(w, at);
            release(w, at);
            EXPECT_NEAR(PrnFormSlots(1).Lines[size_t(i)].Left, before.Lines[size_t(i)].Left, 0.01) << i;
            EXPECT_NEAR(PrnFormSlots(1).Lines[size_t(i)].Top, before.Lines[size_t(i)].Top, 0.01) << i;
        }
        windows.clear();
    }
}

TEST_F(DesignerMouse, LinePressMakesItCurrentWithItsEndHandlesAndDoubleClickTurnsIt)
{
    // At zoom 75, a line press makes the line current (NowKind 2), deselects the object and leaves
    // panel 1 empty. A horizontal line shows only its end handles 12 and 13.
    frmPrnForm &w = open(formWith({textObject("a", 1500, 1500)}, {lineRecord(3000, 4000, 3000, 5)}), 75);
    PrnFormData &form = PrnFormSlots(1);
    click(w, objectAt(w, 0));
    panel1.clear();
    click(w, lineAt(w, 0));
    EXPECT_EQ(w.st.NowKind, 2);
    EXPECT_EQ(w.st.NowLine, 0);
    EXPECT_EQ(form.Lines[0].SelFlg, -1);
    EXPECT_EQ(form.Moji[0].SelFlg, 0);
    EXPECT_TRUE(panel1.isEmpty());
    EXPECT_EQ(w.PicSize.size(), 2u);
    EXPECT_TRUE(w.PicSize.count(12) && w.PicSize.count(13));

    const PrnLine first = form.Lines[0];
    // A double-click turns the line upright: its Height becomes the old Width, and its end handles
    // become 10 and 11. A second double-click turns it back to the old Width; Left and Top are
    // only checked within 200 twips.
    doubleClick(w, lineAt(w, 0));
    EXPECT_FALSE(IsWide(w.pline[0].box));
    EXPECT_TRUE(w.PicSize.count(10) && w.PicSize.count(11));
    EXPECT_FLOAT_EQ(form.Lines[0].Height, first.Width);
    EXPECT_EQ(form.SaveFlg, 0);
    doubleClick(w, lineAt(w, 0));
    EXPECT_TRUE(IsWide(w.pline[0].box));
    EXPECT_FLOAT_EQ(form.Lines[0].Width, first.Width);
    EXPECT_NEAR(form.Lines[0].Left, first.Left, 200);
    EXPECT_NEAR(form.Lines[0].Top, first.Top, 200);
}

// ---- Handles ---------------------------------------------------------------------------------

TEST_F(DesignerMouse, HandlesResizeByTheirEdgesOrRefuse)
{
    PrnFormData records = formWith({textObject("a", 2000, 2000, 3000, 600)},
                                   {lineRecord(1500, 6000, 200, 5), lineRecord(9000, 3000, 5, 2000)});
    const struct {
        const char *name;
        bool line;
        int item;
        int handle;
        QPoint by;
        Qt::MouseButton button;
        PrnBox expected;   // record geometry after the release: Left, Top, Width, Height
        int16_t saveFlg;
        QPoint via = {};   // a move on the way, from the press point
    } cases[] = {
        {"object, handle 3 right", false, 0, 3, {10, 0}, Qt::LeftButton, {2000, 2000, 3150, 600}, 0},
        {"object, handle 4 top-left", false, 0, 4, {-10, -4}, Qt::LeftButton, {1850, 1940, 3150, 660}, 0},
        {"object, handle 0 up past the bottom", false, 0, 0, {0, 50}, Qt::LeftButton, {2000, 2000, 3000, 600}, 0},
        {"object, press and release", false, 0, 6, {0, 0}, Qt::LeftButton, {2000, 2000, 3000, 600}, -1},
        {"object, right drag", false, 0, 6, {10, 10}, Qt::RightButton, {2000, 2000, 3000, 600}, -1},
        {"200-twip line, left end past the right", true, 0, 12, {250 / 15 + 1, 0}, Qt::LeftButton, {1500, 6000, 200, 5}, 0},
        {"vertical line, bottom end", true, 1, 11, {7, 9}, Qt::LeftButton, {9000, 3000, 5, 2135}, 0},
        {"vertical line, top end", true, 1, 10, {7, -9}, Qt::LeftButton, {9000, 2865, 5, 2135}, 0},
        // 45 pixels up are refused whole (the box would turn over); coming back, the box
        // grows by the 45 pixels down from there.
        {"object, bottom edge refused and back", false, 0, 1, {0, 0}, Qt::LeftButton, {2000, 2000, 3000, 1275}, 0, {0, -45}},
    };
    // Handle 3 moved 10 pixels right widens by 150. Handle 4 moves Left and Top by -150 and -60
    // and grows the size as much. A move that would turn a box over is refused whole: 50 pixels
    // (750 twips) past a 600 height, or 17 pixels (255 twips) past the end of a 200-twip line.
    // Vertical line ends follow only along the line, 9 pixels being 135 twips.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmPrnForm &w = open(records);
        PrnFormData &form = PrnFormSlots(1);
        click(w, c.line ? lineAt(w, c.item) : objectAt(w, c.item));
        ASSERT_TRUE(w.PicSize.count(c.handle));
        const QPoint from = handleAt(w, c.handle);
        press(w, from, c.button);
        // With no travel and no via, the press is released in place, and SaveFlg -1 shows nothing
        // was edited. Right-button drags likewise leave both the box and SaveFlg untouched.
        if (!c.by.isNull() || !c.via.isNull()) {
            moveTo(w, from);
            if (!c.via.isNull())
                moveTo(w, from + c.via);
            moveTo(w, from + c.by);
        }
        release(w, from + c.by, c.button);
        PrnBox got;
        if (c.line) {
            const PrnLine &l = form.Lines[size_t(c.item)];
            got = PrnBox{l.Left, l.Top, l.Width, l.Height};
        } else {
            const PrnMoji &m = form.Moji[size_t(c.item)];
            got = PrnBox{m.Left, m.Top, m.Width, m.Height};
        }
        EXPECT_NEAR(got.Left, c.expected.Left, 0.01);
        EXPECT_NEAR(got.Top, c.expected.Top, 0.01);
        EXPECT_NEAR(got.Width, c.expected.Width, 0.01);
        EXPECT_NEAR(got.Height, c.expected.Height, 0.01);
        EXPECT_EQ(form.SaveFlg, c.saveFlg);
        windows.clear();
    }
}

// At pitch 5 and zoom 100 the object sits at 8 grid steps (2268) and is 12 steps wide (3402). The
// 40 pixels are 600 twips. Handle 3 ends at a width of 14 steps (3969); handle 2 moves Left 2
// steps to 1701 and widens by the same.
TEST_F(DesignerMouse, GriddedHandlesPutTheEdgeOnTheGrid)
{
    const struct {
        int handle;
        QPoint by;
        float left, width;
    } cases[] = {
        // The right edge: the width is the pointer's distance from the left edge, snapped.
        {3, {40, 0}, 2268, 3969},
        // The left edge: the pointer plus the handle's width, snapped.
        {2, {-40, 0}, 1701, 3969},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.handle);
        frmPrnForm &w = open(formWith({textObject("a", 2268, 2268, 3402, 567)}));
        PrnFormSlots(1).GridPitch = 5;
        w.setToolButtonValue(QStringLiteral("Grid"), 1);
        click(w, objectAt(w, 0));
        const QPoint from = handleAt(w, c.handle);
        press(w, from);
        moveTo(w, from);
        moveTo(w, from + c.by);
        release(w, from + c.by);
        const PrnMoji &m = PrnFormSlots(1).Moji[0];
        EXPECT_NEAR(m.Left, c.left, 0.01);
        EXPECT_NEAR(m.Width, c.width, 0.01);
        windows.clear();
    }
}

TEST_F(DesignerMouse, DetailTableCannotBeResized)
{
    // The table can be selected and shows handle 6. A drag on that handle starts no resize (SizeNo
    // 0) and changes neither the objects, the blocks nor SaveFlg.
    frmPrnForm &w = open(seeded("B5明細横.qvp"));
    PrnFormData &form = PrnFormSlots(1);
    const int table = findObject(form, "{明細1}");
    ASSERT_GE(table, 0);
    click(w, pixel(w, w.pic[size_t(table)].box.Left + 200, w.pic[size_t(table)].box.Top + 200));
    ASSERT_TRUE(w.PicSize.count(6));
    const PrnFormData before = form;
    const QPoint from = handleAt(w, 6);
    press(w, from);
    moveTo(w, from);
    moveTo(w, from + QPoint(30, 30));
    release(w, from + QPoint(30, 30));
    EXPECT_EQ(w.st.SizeNo, 0);
    EXPECT_EQ(form.Moji, before.Moji);
    EXPECT_EQ(form.Meisai, before.Meisai);
    EXPECT_EQ(form.SaveFlg, -1);
}

TEST_F(DesignerMouse, RightPressOnALineEndHidesItsHandlesAndResizesNothing)
{
    frmPrnForm &w = open(formWith({}, {lineRecord(1500, 4000, 3000, 5)}));
    // A right press on end handle 13 hides every handle at once. The right drag that follows
    // leaves the Width at 3000.
    click(w, lineAt(w, 0));
    const QPoint from = handleAt(w, 13);
    press(w, from, Qt::RightButton);
    EXPECT_TRUE(w.PicSize.empty());
    moveTo(w, from + QPoint(20, 0));
    release(w, from + QPoint(20, 0), Qt::RightButton);
    EXPECT_EQ(PrnFormSlots(1).Lines[0].Width, 3000);
}

TEST_F(DesignerMouse, PointerOverAHandleShowsTheWayItResizes)
{
    frmPrnForm &w = open(formWith({textObject("a", 2000, 2000)}));
    click(w, objectAt(w, 0));
    const struct {
        int handle;
        Qt::CursorShape shape;
    } cases[] = {{0, Qt::SizeVerCursor}, {3, Qt::SizeHorCursor}, {6, Qt::SizeFDiagCursor}, {5, Qt::SizeBDiagCursor}};
    // A move with no button held is sent straight to the canvas, so it only hovers. Each handle
    // sets the cursor of its direction, and the object's body sets the arrow back.
    const auto hover = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, w.picForm->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.picForm, &move);
    };
    for (const auto &c : cases) {
        hover(handleAt(w, c.handle));
        EXPECT_EQ(w.picForm->cursor().shape(), c.shape) << c.handle;
    }
    hover(objectAt(w, 0));
    EXPECT_EQ(w.picForm->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(DesignerMouse, AllEnabledLetsThePointerThroughEveryOtherBoxOnlyWhileAnItemIsPressed)
{
    frmPrnForm &w = open(formWith({textObject("a", 1500, 1500), textObject("b", 1500, 4000)}, {lineRecord(6000, 6000, 3000, 5)}));
    // With nothing pressed, AllEnabled enables every box. While object 0 is held down it disables
    // the others instead, and the release enables the pressed box again.
    w.AllEnabled();
    EXPECT_TRUE(w.pic[1].Enabled && w.pline[0].Enabled);
    const QPoint at = objectAt(w, 0);
    press(w, at);
    w.AllEnabled();
    EXPECT_FALSE(w.pic[0].Enabled);   // disabled by its own press, not touched here
    EXPECT_FALSE(w.pic[1].Enabled);
    EXPECT_FALSE(w.pline[0].Enabled);
    release(w, at);
    EXPECT_TRUE(w.pic[0].Enabled);
}

TEST_F(DesignerMouse, DoubleClickOnADetailTableOpensItsDialog)
{
    frmPrnForm &w = open(seeded("B5明細横.qvp"));
    PrnFormData &form = PrnFormSlots(1);
    // ActivePrnFormSlot answers 1 while the dialog runs. The zero-delay timer fires inside the
    // dialog's own modal loop, records its title and FormParam and rejects it, so doubleClick can
    // return. Afterwards the busy pointer is off, no input box was asked, and the table's box
    // matches its record.
    PrnFormHooks::ActivePrnFormSlot = [] { return 1; };
    const int table = findObject(form, "{明細1}");
    ASSERT_GE(table, 0);
    QString title, param;
    QTimer::singleShot(0, qApp, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            param = FormParam;
            dialog->reject();
        }
    });
    doubleClick(w, pixel(w, w.pic[size_t(table)].box.Left + 200, w.pic[size_t(table)].box.Top + 200));
    EXPECT_EQ(title, QStringLiteral("明細1入力"));
    EXPECT_EQ(param, QStringLiteral("0"));
    EXPECT_FALSE(IsBusyPointer());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(w.pic[size_t(table)].box, ObjectBox(form, table, 1));
}

TEST_F(DesignerMouse, DamagedPictureAndTableNumbersIndexNoHolderOrBlock)
{
    PrnFormData records = formWith({textObject("{Bmp7}", 1500, 1500), textObject("{明細3}", 1500, 4000)});
    // MeisaiRows 17 and blocks 0 and 1 in use give Delete something it could wrongly free. After
    // both objects are deleted, all three must be unchanged.
    records.MeisaiRows = 17;
    records.Meisai[0].UseFlg = -1;
    records.Meisai[1].UseFlg = -1;
    frmPrnForm &w = open(records);
    PrnFormData &form = PrnFormSlots(1);
    // A picture without a number of 0-4 has nothing to replace; the table naming no block is
    // a text and is edited as one.
    doubleClick(w, objectAt(w, 0));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(form.Moji[0].Moji, QStringLiteral("{Bmp7}"));
    inputAnswer = QStringLiteral("{明細3}");
    doubleClick(w, objectAt(w, 1));
    EXPECT_EQ(asked.size(), 1u);
    form.Moji[0].SelFlg = -1;
    form.Moji[1].SelFlg = -1;
    // The key goes where the keyboard is: the canvas.
    w.picForm->setFocus();
    QWidget *focus = QApplication::focusWidget();
    // The release goes to whichever widget holds the keyboard, falling back to the window itself.
    QTest::keyRelease(focus ? focus : static_cast<QWidget *>(&w), Qt::Key_Delete);
    EXPECT_EQ(form.Moji[0].UseFlg, 0);
    EXPECT_EQ(form.Moji[1].UseFlg, 0);
    EXPECT_EQ(form.MeisaiRows, 17);
    EXPECT_EQ(form.Meisai[0].UseFlg, -1);
    EXPECT_EQ(form.Meisai[1].UseFlg, -1);
}

// ---- Delete key ------------------------------------------------------------------------------

class DesignerDeleteKey : public DesignerMouse {
protected:
    // The Delete key released where the keyboard is.
    static void typeDelete(frmPrnForm &w, Qt::KeyboardModifiers m = {})
    {
        QWidget *focus = QApplication::focusWidget();
        // The key goes to the focused widget only when it is this window or inside it, otherwise
        // to the window. A focused widget in another designer never gets it.
        QTest::keyRelease(focus && (focus == &w || w.isAncestorOf(focus)) ? focus : &w, Qt::Key_Delete, m);
    }
};

TEST_F(DesignerDeleteKey, RemovesTheSelectionFreesBlocksAndPictureNumbers)
{
    const struct {
        const char *name;
        std::vector<int> selected;   // objects; lines by 100 + index
        int16_t meisaiRows;
        int16_t freePicture;
    } cases[] = {
        {"nothing selected", {}, 17, 3},
        {"first table while the second is in use", {0}, 17, 3},
        {"both tables", {0, 1}, 0, 3},
        {"picture 4 and a line", {2, 100}, 17, 4},
    };
    // A block is freed only with its last table: deleting table 1 while table 2 stays keeps
    // MeisaiRows 17, and deleting both sets it to 0. Deleting {Bmp4} makes 4 the free picture
    // number; otherwise GetFreeBmpNo gives 3. In every case object 3 survives, the handles go and
    // SaveFlg turns 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrnFormData records = formWith({textObject("{明細1}", 500, 500), textObject("{明細2}", 500, 6000),
                                        textObject("{Bmp4}", 9000, 500, 1000, 1000), textObject("a", 9000, 3000)},
                                       {lineRecord(500, 9000, 3000, 5)});
        records.MeisaiRows = 17;
        records.Meisai[0].UseFlg = -1;
        records.Meisai[1].UseFlg = -1;
        frmPrnForm &w = open(records);
        PrnFormData &form = PrnFormSlots(1);
        // Object 3 is clicked so handles appear, then deselected in its record, so the key acts
        // only on the SelFlg marks the case sets. Shift held with Delete does not stop it.
        click(w, objectAt(w, 3));
        ASSERT_FALSE(w.PicSize.empty());
        form.Moji[3].SelFlg = 0;
        for (int i : c.selected) {
            if (i >= 100)
                form.Lines[size_t(i - 100)].SelFlg = -1;
            else
                form.Moji[size_t(i)].SelFlg = -1;
        }
        w.picForm->setFocus();
        typeDelete(w, Qt::ShiftModifier);
        EXPECT_EQ(form.SaveFlg, 0);
        EXPECT_TRUE(w.PicSize.empty());
        EXPECT_EQ(form.MeisaiRows, c.meisaiRows);
        for (int i : c.selected) {
            if (i >= 100) {
                EXPECT_EQ(form.Lines[size_t(i - 100)].UseFlg, 0);
                EXPECT_FALSE(w.pline[size_t(i - 100)].Visible);
            } else {
                EXPECT_EQ(form.Moji[size_t(i)].UseFlg, 0);
                EXPECT_FALSE(w.pic[size_t(i)].Visible);
            }
        }
        EXPECT_EQ(form.Moji[3].UseFlg, -1);
        EXPECT_EQ(GetFreeBmpNo(form), c.freePicture);
        windows.clear();
    }
}

TEST_F(DesignerDeleteKey, DeleteTypedInAToolbarBoxEditsItsTextOnly)
{
    frmPrnForm &w = open(formWith({textObject("a", 1500, 1500)}));
    PrnFormData &form = PrnFormSlots(1);
    // The toolbar boxes are found by object name. The window must be active before setFocus can
    // give a box the keyboard.
    auto *fontBox = w.findChild<QComboBox *>(QStringLiteral("cboFont"));
    auto *zoomBox = w.findChild<QComboBox *>(QStringLiteral("cboZoom"));
    ASSERT_TRUE(fontBox && zoomBox);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    click(w, objectAt(w, 0));
    for (QComboBox *box : {fontBox, zoomBox}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        QWidget *typing = QApplication::focusWidget();
        ASSERT_TRUE(typing && (typing == box || box->isAncestorOf(typing)));
        const QString before = box->currentText();
        // Home then Delete removes the first character inside the box's editor. The selected
        // object staying in use shows the key went to the text only.
        QTest::keyClick(typing, Qt::Key_Home);
        QTest::keyClick(typing, Qt::Key_Delete);
        EXPECT_EQ(box->currentText(), before.mid(1));
        EXPECT_EQ(form.Moji[0].UseFlg, -1);
    }
    // "5" is no zoom the box takes: the zoom and the form stay as they were.
    EXPECT_EQ(form.Zoom, 100);
    // A click on the canvas takes the keyboard from the box; then the key deletes.
    click(w, objectAt(w, 0));
    ASSERT_EQ(QApplication::focusWidget(), w.picForm);
    typeDelete(w);
    EXPECT_EQ(form.Moji[0].UseFlg, 0);
}

// ---- Each window its own state -----------------------------------------------------------------

TEST_F(DesignerMouse, EachDesignerKeepsItsOwnCurrentObjectAndGrabPoint)
{
    // Two designers on slots 1 and 2, with the grid on in B only. Both show at zoom 100.
    frmPrnForm &a = open(formWith({textObject("a0", 1000, 1000), textObject("a1", 1000, 3000), textObject("a2", 1000, 5000)}), 100, 1);
    frmPrnForm &b = open(formWith({textObject("b0", 2000, 2000)}), 100, 2);
    PrnFormSlots(2).GridPitch = 5;
    b.setToolButtonValue(QStringLiteral("Grid"), 1);

    // B's object grabbed near its top left corner; then A's third object pressed far inside.
    const double tpp = b.twipsPerPixel();
    // The press aims 45 and 30 twips inside B's corner. grabX and grabY are the offset actually
    // reached after pixel rounding, which B must keep as its grab point.
    const QPoint bFrom = pixel(b, 2000 + 45, 2000 + 30);
    const float grabX = float(bFrom.x() * tpp - 2000), grabY = float(bFrom.y() * tpp - 2000);
    press(b, bFrom);
    // A's click comes between B's press and B's moves. It sets A's current object to 2 but must
    // leave B's NowMoji and GrabX alone.
    click(a, pixel(a, 1000 + 2700, 5000 + 300));
    EXPECT_EQ(a.st.NowMoji, 2);
    EXPECT_EQ(b.st.NowMoji, 0);
    EXPECT_EQ(b.st.GrabX, grabX);

    // B's left button is still down: its moves carry it.
    const auto dragMove = [&](QPoint at) {
        // Each move states the held left button in its own button state and goes straight to B's
        // canvas.
        QMouseEvent move(QEvent::MouseMove, at, b.picForm->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b.picForm, &move);
    };
    dragMove(bFrom);
    dragMove(bFrom + QPoint(30, 30));
    release(b, bFrom + QPoint(30, 30));
    // B's object lands where B's own grab point puts it on the grid.
    const float X = float((bFrom.x() + 30) * tpp), Y = float((bFrom.y() + 30) * tpp);
    EXPECT_FLOAT_EQ(PrnFormSlots(2).Moji[0].Left, SnapToGrid(X - grabX, 1, 5));
    EXPECT_FLOAT_EQ(PrnFormSlots(2).Moji[0].Top, SnapToGrid(Y - grabY, 1, 5));
    // A's objects did not move: B's drop moved only B's selection.
    EXPECT_EQ(PrnFormSlots(1).Moji[0].Left, 1000);
    EXPECT_EQ(PrnFormSlots(1).Moji[2].Left, 1000);
    EXPECT_EQ(PrnFormSlots(1).SaveFlg, -1);

    // A's Delete removes A's selection, never B's.
    a.picForm->setFocus();
    QTest::keyRelease(a.picForm, Qt::Key_Delete);
    EXPECT_EQ(PrnFormSlots(1).Moji[2].UseFlg, 0);
    EXPECT_EQ(PrnFormSlots(2).Moji[0].UseFlg, -1);
}

// ---- Tooltips and the look -------------------------------------------------------------------

TEST_F(DesignerMouse, BoxesTellWhatTheirDoubleClickDoes)
{
    // A QHelpEvent asks the canvas for its tooltip at a point: none over paper, one text over an
    // object and another over a line. The tip is hidden at the end so it does not outlive the
    // test.
    frmPrnForm &w = open(formWith({textObject("a", 1500, 1500)}, {lineRecord(1500, 4000, 3000, 5)}));
    const struct {
        QPoint at;
        const char *tip;
    } cases[] = {
        {pixel(w, 9000, 9000), ""},
        {objectAt(w, 0), "ﾀﾞﾌﾞﾙｸﾘｯｸで内容変更できます"},
        {lineAt(w, 0), "ﾀﾞﾌﾞﾙｸﾘｯｸで縦横を変更します"},
    };
    for (const auto &c : cases) {
        QHelpEvent help(QEvent::ToolTip, c.at, w.picForm->mapToGlobal(c.at));
        QApplication::sendEvent(w.picForm, &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), QString::fromUtf8(c.tip));
    }
    QToolTip::hideText();
}

TEST_F(DesignerMouse, SelectedObjectShowsItsHandlesOverTheGrid)
{
    // At zoom 75 with the grid on, each handle of the framed object must be the HandleSize square
    // that ObjectHandlePlaces gives. The grab must show black at each handle's centre, so the grid
    // lines do not cover them.
    frmPrnForm &w = open(seeded("B5見積表紙横税抜.qvp"), 75);
    PrnFormData &form = PrnFormSlots(1);
    form.GridPitch = 5;
    w.setToolButtonValue(QStringLiteral("Grid"), 1);
    w.SetGrid();
    const int framed = findObject(form, "税抜き金額", true);
    ASSERT_GE(framed, 0);
    click(w, objectAt(w, framed));
    ASSERT_EQ(w.PicSize.size(), 8u);
    for (const HandlePlace &h : ObjectHandlePlaces(w.pic[size_t(framed)].box))
        EXPECT_EQ(w.PicSize.at(h.index), (PrnBox{h.left, h.top, HandleSize, HandleSize})) << h.index;
    // The handle squares are painted black where they belong.
    const QImage shot = w.picForm->grab().toImage();
    for (const auto &[index, handle] : w.PicSize)
        EXPECT_EQ(shot.pixelColor(middleOf(w, handle)), QColor(Qt::black)) << index;
    grabForReview(&w, QStringLiteral("frmPrnForm-selected-grid"));
}

TEST_F(DesignerMouse, HandlesShowOnlyAtTheCurrentItemAfterAClickADragOrAResize)
{
    frmPrnForm &w = open(formWith({textObject("A", 1500, 1500), textObject("B", 6000, 4000)}, {lineRecord(1500, 8000, 3000, 5)}));
    const struct {
        const char *name;
        std::function<void()> act;
    } cases[] = {
        {"click B", [&] { click(w, objectAt(w, 1)); }},
        {"drag B", [&] { drag(w, objectAt(w, 1), QPoint(12, 9)); }},
        {"resize B", [&] {
             click(w, objectAt(w, 1));
             drag(w, handleAt(w, 6), QPoint(10, 6));
         }},
        {"click the line", [&] { click(w, lineAt(w, 0)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // For each action, object A is selected first and its handles remembered.
        click(w, objectAt(w, 0));
        ASSERT_EQ(w.PicSize.size(), 8u);
        const std::map<int, PrnBox> atA = w.PicSize;
        c.act();
        // What the screen shows of the window, repainted only where the designer asked.
        QApplication::processEvents();
        // grabWindow reads what the screen shows rather than a fresh render, so handles a repaint
        // failed to erase would still appear. mapTo turns canvas pixels into window pixels. The
        // old places must be white and each handle of the current item black: eight for an object,
        // two for a line.
        const QImage screen = w.screen()->grabWindow(w.winId()).toImage();
        const auto shown = [&](const PrnBox &handle) { return screen.pixelColor(w.picForm->mapTo(&w, middleOf(w, handle))); };
        // A's places are bare paper; the current item's handles are black.
        for (const auto &[index, handle] : atA)
            EXPECT_EQ(shown(handle), QColor(Qt::white)) << index;
        EXPECT_EQ(w.PicSize.size(), w.st.NowKind == 1 ? 8u : 2u);
        for (const auto &[index, handle] : w.PicSize)
            EXPECT_EQ(shown(handle), QColor(Qt::black)) << index;
    }
    grabForReview(&w, QStringLiteral("frmPrnForm-handles-current"));
}

} // namespace
