// The designer's toolbar on the seeded cover form: its buttons, what a click runs, the font,
// size and zoom boxes, and the enabling and state that follow the selection.
#include "printform/PrintFormTesting.h"
#include "WindowTesting.h"

#include "core/MdlMain.h"
#include "platform/CommonDialog.h"
#include "platform/FontMap.h"
#include "platform/UiSupport.h"
#include "printform/PrnDesignState.h"
#include "printform/window/PrnFormMituHooks.h"
#include "printform/window/frmMoji.h"
#include "printform/window/frmPrnForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// Name of the seeded cover form; open() reads it from the resource folder ":/seed/PrnForm/" and
// also uses it as the window title.
const char *const CoverForm = "B5見積表紙横税抜.qvp";

// Fixture for the designer's toolbar tests. SetUp installs the hooks the designer calls, the maps
// record what those hooks were told, and each test builds its window through open().
class DesignerToolbar : public PrintFormTest {
protected:
    void SetUp() override
    {
        PrintFormTest::SetUp();
        // The designer asks this hook for its active slot; answering 1 points it at the slot that
        // open() fills.
        PrnFormHooks::ActivePrnFormSlot = [] { return 1; };
        // Each hook call overwrites the entry for that menu item, so a map holds only the last
        // state reported. A key never reported reads as false through operator[].
        PrnFormMituHooks::CheckFormItem = [this](const QString &item, bool on) { checks[item] = on; };
        PrnFormMituHooks::EnableFormItem = [this](const QString &item, bool on) { enables[item] = on; };
        // Common dialog requests get a cancel reply and colour requests get -1, so commands that
        // ask for a file or a colour return without user input.
        setCommonDialogHook([](const CommonDialogRequest &) { return CommonDialogReply::cancel(); });
        setColorDialogHook([](int32_t) { return -1; });
    }

    void TearDown() override
    {
        // The window goes before the hooks are cleared, so it is destroyed while the hooks it was
        // built with are still installed.
        window.reset();
        closeAllWindows();
        PrnFormHooks::ActivePrnFormSlot = {};
        PrnFormMituHooks::CheckFormItem = {};
        PrnFormMituHooks::EnableFormItem = {};
        // Some tests set ClientWidth; clearing it here keeps one test's width from reaching the
        // next.
        PrnFormMituHooks::ClientWidth = {};
        setCommonDialogHook({});
        setColorDialogHook({});
        PrintFormTest::TearDown();
    }

    // The cover form read into slot 1 and its designer loaded at 1200 × 800 pixels; a
    // storedZoom other than 0 stands for the zoom the file held, stored for anything else
    // the file held.
    frmPrnForm &open(float storedZoom = 0, const std::function<void(PrnFormData &)> &stored = {})
    {
        // The seed is compiled in as a resource, so every test starts from the same bytes whatever
        // earlier tests saved.
        QFile seed(QStringLiteral(":/seed/PrnForm/") + QString::fromUtf8(CoverForm));
        // EXPECT rather than ASSERT: gtest's ASSERT macros can only be used in functions returning
        // void, and open() returns a reference.
        EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
        PrnFormData &f = PrnFormSlots(1);
        ClearPrnFormHead(f);
        // ReadPrnForm returns 0 on success; PrnPath is passed for any paths the form refers to.
        EXPECT_EQ(ReadPrnForm(seed.readAll(), f, PrnPath), 0);
        f.FreeFlg = 0;
        // SaveFlg -1 is the unchanged baseline; the tests check that edits drop it to 0.
        f.SaveFlg = -1;
        // Only a non-zero storedZoom overrides what the file held. AFormStoredAtZoom150 shows that
        // the load still opens at 75.
        if (storedZoom != 0)
            f.Zoom = storedZoom;
        // The callback runs before the window exists, so Form_Load sees the altered data as if the
        // file had held it.
        if (stored)
            stored(f);
        window = std::make_unique<frmPrnForm>(int16_t(1));
        window->resize(1200, 800);
        window->setWindowTitle(QString::fromUtf8(CoverForm));
        window->show();
        // The window is shown before Form_Load runs; processEvents then lets layout finish before
        // the tests read any geometry.
        window->Form_Load();
        QApplication::processEvents();
        return *window;
    }

    PrnFormData &form() { return PrnFormSlots(1); }
    // Looks the action up by its object name. It returns null when there is no such entry, which
    // click() turns into a failed assertion naming the key.
    QAction *button(const QString &key) const { return ToolButtonNamed(window->tbPform, key); }

    void click(const QString &key)
    {
        QAction *action = button(key);
        ASSERT_TRUE(action) << key.toStdString();
        // Clicking the action's widget sends a real mouse press and release, the path a user
        // takes, instead of triggering the action directly.
        QTest::mouseClick(window->tbPform->widgetForAction(action), Qt::LeftButton);
    }

    // The first `count` text objects in use.
    std::vector<int> texts(int count)
    {
        std::vector<int> found;
        // Scans in slot order and stops once count texts are found, so the same texts come back
        // every time for the same form.
        for (int i = 0; i < PrnMojiCount && int(found.size()) < count; ++i) {
            const PrnMoji &m = form().Moji[size_t(i)];
            if (m.UseFlg != 0 && PrnObjectClassOf(m.Moji).kind == PrnObjectKind::Text)
                found.push_back(i);
        }
        // A shortfall is reported, but the shorter vector is still returned to the caller.
        EXPECT_EQ(int(found.size()), count);
        return found;
    }

    int freeObject() const
    {
        // The first slot with UseFlg 0 is free; -1 means every object slot is in use.
        for (int i = 0; i < PrnMojiCount; ++i)
            if (PrnFormSlots(1).Moji[size_t(i)].UseFlg == 0)
                return i;
        return -1;
    }

    int freeLine() const
    {
        for (int i = 0; i < PrnLineCount; ++i)
            if (PrnFormSlots(1).Lines[size_t(i)].UseFlg == 0)
                return i;
        return -1;
    }

    // A new line in use at the top left; its number.
    int addLine(bool selected)
    {
        // The free slot is overwritten as a whole by aggregate initialisation, so nothing left
        // over from an earlier use survives.
        const int n = freeLine();
        PrnLine &l = form().Lines[size_t(n)];
        l = PrnLine{3000, 5, 100, 100, -1, int16_t(selected ? -1 : 0), 0, 1, 5};
        return n;
    }

    // A picture object in use; its number.
    int addPicture(bool selected)
    {
        const int n = freeObject();
        PrnMoji &m = form().Moji[size_t(n)];
        // The text "{Bmp4}" is what makes the object a picture; the first file's pictureOf
        // searches for the same text.
        m.Moji = QStringLiteral("{Bmp4}");
        m.UseFlg = -1;
        m.SelFlg = selected ? -1 : 0;
        return n;
    }

    // Only these objects and lines selected, and the designer told so, as a mouse release does.
    void select(const std::vector<int> &objects, const std::vector<int> &lines = {})
    {
        // Every object and line flag is cleared first, so leftovers from earlier steps or from the
        // seed cannot add to the selection.
        for (PrnMoji &m : form().Moji)
            m.SelFlg = 0;
        for (PrnLine &l : form().Lines)
            l.SelFlg = 0;
        for (int i : objects)
            form().Moji[size_t(i)].SelFlg = -1;
        for (int i : lines)
            form().Lines[size_t(i)].SelFlg = -1;
        // SetIcomMoji sets the enabling of the menu items, buttons and boxes; SetToolState then
        // shows the shared style. SelectionEnablesTheMenuItemsButtonsAndBoxes calls the first on
        // its own.
        window->SetIcomMoji();
        window->SetToolState();
    }

    // The user pastes a text over the whole of a box's text.
    static void pasteInto(QComboBox *box, const QString &text)
    {
        // Ctrl+A then Ctrl+V replaces the whole text in one edit. The box sees the final string at
        // once, unlike keyClicks, which passes through each shorter prefix.
        QApplication::clipboard()->setText(text);
        box->lineEdit()->setFocus();
        QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    }

    // Last state reported per menu item by CheckFormItem and EnableFormItem.
    std::map<QString, bool> checks;
    std::map<QString, bool> enables;
    // Owned here so that TearDown and the tests that loop can destroy the designer before building
    // the next one.
    std::unique_ptr<frmPrnForm> window;
};

// One toolbar place. An empty key marks a separator; "cboFont" has no caption because it is the
// gap that holds the boxes.
struct ToolRow {
    const char *key;   // "" for a separator
    const char *caption;
    const char *toolTip;
    bool checkable;
};

// The toolbar as the user sees it, place by place.
const ToolRow ToolRows[] = {
    {"Paper", "用紙", "用紙の設定を行います", false},
    {"Grid", "ｸﾞﾘｯﾄﾞ", "グリッドを表示します", true},
    {"", "", "", false},
    {"Insert", "文字", "標準の文字を表示させます", false},
    {"Line", "直線", "線を描写します", false},
    {"Sensyu", "線種", "線の種類を変更します", false},
    {"Box", "絵", "絵を挿入します", false},
    {"", "", "", false},
    {"cboFont", "", "", false},
    {"", "", "", false},
    {"Bold", "太文字", "太い文字に設定します", true},
    {"Italic", "斜文字", "斜の文字に設定します", true},
    {"Under", "下線", "文字に下線を設定します", true},
    {"Kakomi", "文字囲", "文字の周りを線で囲みます", false},
    {"", "", "", false},
    {"FontColor", "文字色", "文字色を設定します", false},
    {"BackColor", "背景色", "背景色を設定します", false},
    {"", "", "", false},
    {"LeftM", "左揃え", "文字を枠内の左で揃えます", true},
    {"SenterM", "中揃え", "文字を枠内の中央で揃えます", true},
    {"RightM", "右揃え", "文字を枠内の右で揃えます", true},
    {"", "", "", false},
    {"Width", "幅揃え", "選択した文字列を同一の幅で揃えます", false},
    {"Height", "高揃え", "選択した文２字列を同一の高さで揃えます", false},
    {"", "", "", false},
    {"LeftH", "左配置", "選択した文字列を同一の左位置に配置します", false},
    {"SenterH", "中配置", "選択した文字列を同一の中央位置に配置します", false},
    {"RightH", "右配置", "選択した文字列を同一の右位置に配置します", false},
    {"UpH", "上配置", "選択した文字列を同一の上位置に配置します", false},
    {"DownH", "下配置", "選択した文字列を同一の下位置に配置します", false},
    {"", "", "", false},
};

TEST_F(DesignerToolbar, ShowsItsThirtyOneEntriesWithPicturesAndTheBoxesOnTwoRowsOverTheGap)
{
    frmPrnForm &w = open();
    const QList<QAction *> actions = w.tbPform->actions();
    // 31 places, counting the separators and the cboFont gap as entries.
    ASSERT_EQ(actions.size(), 31);
    for (int place = 0; place < 31; ++place) {
        const ToolRow &row = ToolRows[place];
        const QAction *a = actions.at(place);
        SCOPED_TRACE(place + 1);
        EXPECT_EQ(a->objectName(), QString::fromUtf8(row.key));
        // An entry is a separator exactly when its row's key is empty.
        EXPECT_EQ(a->isSeparator(), *row.key == 0);
        EXPECT_EQ(a->isCheckable(), row.checkable);
        // Rows with no caption (separators and the gap) have no text, tip or picture to check.
        if (*row.caption == 0)
            continue;
        EXPECT_EQ(a->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(a->toolTip(), QString::fromUtf8(row.toolTip));
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(row.toolTip));
        EXPECT_FALSE(a->icon().isNull());
    }
    // The font box fills the top of the gap; the size and zoom boxes share its bottom row.
    const QRect gap(w.tbPform->widgetForAction(button(QStringLiteral("cboFont")))->geometry());
    // The gap is 2000 twips wide, converted to pixels; at 15 twips per pixel that is about 133 px,
    // and the ±1 absorbs rounding.
    EXPECT_NEAR(gap.width(), 2000 / w.twipsPerPixel(), 1);
    const QRect font = w.cboFont->geometry(), size = w.cboSize->geometry(), zoom = w.cboZoom->geometry();
    for (const QComboBox *box : {w.cboFont, w.cboSize, w.cboZoom})
        EXPECT_TRUE(box->isVisible()) << box->objectName().toStdString();
    EXPECT_EQ(font.left(), gap.left());
    EXPECT_EQ(font.width(), gap.width());
    // Font box above, size and zoom boxes side by side below it, both rows inside the gap and the
    // toolbar's height.
    EXPECT_LT(font.bottom(), size.top());
    EXPECT_EQ(size.top(), zoom.top());
    EXPECT_EQ(zoom.left(), size.right() + 1);
    EXPECT_LE(zoom.right(), gap.right());
    EXPECT_LE(size.bottom(), w.tbPform->geometry().bottom());
    // The lists: the printer's fonts, 16 sizes, 5 zooms with "75" chosen.
    EXPECT_EQ(w.cboFont->count(), FontMap::printerFontNames().size());
    EXPECT_EQ(w.cboSize->count(), 16);
    // Five zoom choices, with "75" selected after the load whatever zoom the form held.
    EXPECT_EQ(w.cboZoom->count(), 5);
    EXPECT_EQ(w.cboZoom->currentText(), QStringLiteral("75"));
    EXPECT_EQ(form().Zoom, 75);
}

TEST_F(DesignerToolbar, AFormStoredAtZoom150OpensAt75ChosenInTheZoomBox)
{
    // The file claims 150 but Form_Load replaces it with 75. Index 3 is where "75" sits in the
    // zoom list.
    frmPrnForm &w = open(150);
    EXPECT_EQ(form().Zoom, 75);
    EXPECT_EQ(w.cboZoom->currentIndex(), 3);
    // The cover is B5 landscape, 257 mm wide. At 75 % that is 192.75 mm, converted to twips and
    // then to pixels.
    EXPECT_NEAR(w.picForm->width(), 257 * 0.75 * TwipsPerMm / w.twipsPerPixel(), 1);
    // Replacing the zoom on load does not count as a change to the form.
    EXPECT_EQ(form().SaveFlg, -1);
}

TEST_F(DesignerToolbar, LooksRightAtTheSizeItOpensWithInTheEstimateWindow)
{
    // The designer fills the estimate window's client area, and its toolbar stops where that
    // ends; one text selected, so that the boxes show its font and size.
    PrnFormMituHooks::ClientWidth = [] { return 1200 * 15; };
    frmPrnForm &w = open();
    select(texts(1));
    // Every entry's widget is visible, so none is clipped at this width; grabForReview keeps a
    // picture of the result.
    for (QAction *a : w.tbPform->actions())
        EXPECT_TRUE(w.tbPform->widgetForAction(a)->isVisible()) << a->objectName().toStdString();
    grabForReview(&w, QStringLiteral("frmPrnForm-toolbar"));
}

TEST_F(DesignerToolbar, StopsAtTheFirstEntryThatNoLongerFitsTheEstimateWindow)
{
    const struct {
        int clientTwips;
        bool boxesShown;
    } cases[] = {{9000, true}, {1500, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clientTwips);
        // Captures c by reference; the array element outlives each round, and the hook is replaced
        // in the next round and cleared in TearDown.
        PrnFormMituHooks::ClientWidth = [&] { return c.clientTwips; };
        frmPrnForm &w = open();
        const QList<QAction *> actions = w.tbPform->actions();
        EXPECT_GT(actions.size(), 0);
        // A shortened toolbar, but still a prefix of ToolRows in the same order.
        EXPECT_LT(actions.size(), 31);
        for (int place = 0; place < actions.size(); ++place)
            EXPECT_EQ(actions.at(place)->objectName(), QString::fromUtf8(ToolRows[place].key)) << place + 1;
        // Every entry but the last one added fits.
        int row = 0;
        // The widths of all but the last entry added must fit within the client width; the last
        // entry is the one that crossed it and ended the toolbar.
        for (int place = 0; place + 1 < actions.size(); ++place)
            row += w.tbPform->widgetForAction(actions.at(place))->sizeHint().width();
        EXPECT_LE(row * w.twipsPerPixel(), c.clientTwips);
        EXPECT_EQ(w.cboFont->isVisible(), c.boxesShown);
        // The rest of the load still ran.
        EXPECT_EQ(form().Zoom, 75);
        // Each round opens a fresh designer on a freshly read slot.
        window.reset();
    }
}

TEST_F(DesignerToolbar, EveryClickMarksTheFormChangedFirstAndRunsItsCommand)
{
    frmPrnForm &w = open();
    // Two texts and a line selected: every button is enabled.
    const int line = addLine(true);
    w.SetAllyouso();
    select(texts(2), {line});
    const struct {
        const char *key;
        const char *dialog;      // the dialog that comes up, "" for none
        const char *formParam;   // what the dialog finds in FormParam, nullptr: not set
    } cases[] = {
        {"Paper", "frmPaper", nullptr},    {"Grid", "", nullptr},
        {"Insert", "frmMoji", nullptr},    {"Line", "", nullptr},
        {"Sensyu", "frmSensyu", "線種"},   {"Box", "", nullptr},
        {"Bold", "", nullptr},             {"Italic", "", nullptr},
        {"Under", "", nullptr},            {"Kakomi", "frmSensyu", "囲み"},
        {"FontColor", "", nullptr},        {"BackColor", "", nullptr},
        {"LeftM", "", nullptr},            {"SenterM", "", nullptr},
        {"RightM", "", nullptr},           {"Width", "", nullptr},
        {"Height", "", nullptr},           {"LeftH", "", nullptr},
        {"SenterH", "", nullptr},          {"RightH", "", nullptr},
        {"UpH", "", nullptr},              {"DownH", "", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Each command may change the selection: every button is made clickable again.
        select(texts(2), {line});
        form().SaveFlg = -1;
        // "-" is a value no command sets, so formParamSeen shows what the command itself put in
        // FormParam.
        FormParam = QStringLiteral("-");
        QString shown;
        int16_t saveFlgSeen = 1;
        QString formParamSeen;
        // Whatever dialog comes up is noted and closed.
        QTimer closer;
        // A zero-interval timer still fires while a modal dialog runs its own event loop. It
        // records the dialog's class, SaveFlg and FormParam at that moment, then closes the dialog
        // so the click returns.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                shown = QString::fromLatin1(dialog->metaObject()->className());
                saveFlgSeen = form().SaveFlg;
                formParamSeen = FormParam;
                dialog->close();
            }
        });
        closer.start(0);
        click(QString::fromLatin1(c.key));
        // For commands with no dialog the timer fires here, finds no modal widget and changes
        // nothing.
        QApplication::processEvents();
        closer.stop();
        EXPECT_EQ(shown, QString::fromLatin1(c.dialog));
        EXPECT_EQ(form().SaveFlg, 0);
        if (*c.dialog) {
            // SaveFlg was already 0 while the dialog was open, so the form is marked changed
            // before the command runs, not after it.
            EXPECT_EQ(saveFlgSeen, 0);
        }
        if (c.formParam) {
            // frmSensyu is opened by both Sensyu and Kakomi; FormParam "線種" or "囲み" is what
            // distinguishes the two.
            EXPECT_EQ(formParamSeen, QString::fromUtf8(c.formParam));
        }
    }
}

TEST_F(DesignerToolbar, CheckAndGroupButtonsMirrorTheirValuesAndGridChecksItsMenuItem)
{
    frmPrnForm &w = open();
    select(texts(2));
    // Grid toggles: the first click presses it and checks mnufromGrid, the second releases both.
    click(QStringLiteral("Grid"));
    EXPECT_TRUE(w.GridPressed);
    EXPECT_TRUE(checks[QStringLiteral("mnufromGrid")]);
    click(QStringLiteral("Grid"));
    EXPECT_FALSE(w.GridPressed);
    EXPECT_FALSE(checks[QStringLiteral("mnufromGrid")]);
    EXPECT_FALSE(button(QStringLiteral("Grid"))->isChecked());

    click(QStringLiteral("Bold"));
    // Bold toggles its value between 1 and 0 on each click.
    EXPECT_EQ(w.toolButtonValue(QStringLiteral("Bold")), 1);
    click(QStringLiteral("Bold"));
    EXPECT_EQ(w.toolButtonValue(QStringLiteral("Bold")), 0);

    const auto pressed = [&] {
        QStringList keys;
        for (const char *key : {"LeftM", "SenterM", "RightM"}) {
            const QString k = QString::fromLatin1(key);
            // Each group button's check state must match its value; the returned list holds the
            // pressed ones.
            EXPECT_EQ(button(k)->isChecked(), w.toolButtonValue(k) == 1) << key;
            if (w.toolButtonValue(k) == 1)
                keys << k;
        }
        return keys;
    };
    click(QStringLiteral("LeftM"));
    EXPECT_EQ(pressed(), QStringList{QStringLiteral("LeftM")});
    click(QStringLiteral("SenterM"));
    EXPECT_EQ(pressed(), QStringList{QStringLiteral("SenterM")});
    // A pressed group button stays pressed.
    click(QStringLiteral("SenterM"));
    EXPECT_EQ(pressed(), QStringList{QStringLiteral("SenterM")});
    // The menu sets the values; the buttons follow.
    w.setToolButtonValue(QStringLiteral("RightM"), 1);
    EXPECT_EQ(pressed(), QStringList{QStringLiteral("RightM")});
    w.setToolButtonValue(QStringLiteral("Italic"), 1);
    EXPECT_TRUE(button(QStringLiteral("Italic"))->isChecked());
    w.setToolButtonValue(QStringLiteral("Grid"), 1);
    EXPECT_TRUE(button(QStringLiteral("Grid"))->isChecked());
}

TEST_F(DesignerToolbar, SizeBoxCapsAndRoundsWhatIsPastedIntoIt)
{
    frmPrnForm &w = open();
    const struct {
        const char *text;
        const char *shown;
        int16_t size;
    } cases[] = {{"2000", "1000", 1000}, {"-12", "12", 12}, {"10.5", "10.5", 10}, {"11.5", "11.5", 12}};
    const std::vector<int> objects = texts(2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Both texts are reset to 10 in each round, so a change counts only when the pasted text
        // differs from 10.
        for (int i : objects)
            form().Moji[size_t(i)].FontSize = 10;
        select(objects);
        form().SaveFlg = -1;
        pasteInto(w.cboSize, QString::fromLatin1(c.text));
        EXPECT_EQ(w.cboSize->currentText(), QString::fromLatin1(c.shown));
        for (int i : objects)
            EXPECT_EQ(form().Moji[size_t(i)].FontSize, c.size);
        // 10.5 on size 10 differs from it although it rounds back to 10.
        EXPECT_EQ(form().SaveFlg, 0);
    }
}

TEST_F(DesignerToolbar, ZoomBoxLeavesTheZoomForWhatIsNoZoomAndTakes150TypedDigitByDigit)
{
    frmPrnForm &w = open();
    // Text that is not a number, 0 and 1000 leave the zoom at 75, while the box keeps showing what
    // was pasted.
    for (const char *text : {"abc", "0", "1000"}) {
        SCOPED_TRACE(text);
        pasteInto(w.cboZoom, QString::fromLatin1(text));
        EXPECT_EQ(form().Zoom, 75);
        EXPECT_EQ(w.cboZoom->currentText(), QString::fromLatin1(text));
    }
    w.cboZoom->lineEdit()->selectAll();
    // Typed key by key, the box passes through "1" and "15" before it holds "150".
    QTest::keyClicks(w.cboZoom->lineEdit(), QStringLiteral("150"));
    EXPECT_EQ(w.cboZoom->currentText(), QStringLiteral("150"));
    EXPECT_EQ(form().Zoom, 150);
    // 257 mm at 150 % is 385.5 mm, converted to pixels.
    EXPECT_NEAR(w.picForm->width(), 257 * 1.5 * TwipsPerMm / w.twipsPerPixel(), 1);
    // Changing the zoom changes nothing the file holds.
    EXPECT_EQ(form().SaveFlg, -1);
}

TEST_F(DesignerToolbar, FontBoxGivesTheSelectedObjectsItsFontAndMarksTheFormChanged)
{
    frmPrnForm &w = open();
    const std::vector<int> objects = texts(2);
    select(objects);
    form().SaveFlg = -1;
    const QString gothic = QStringLiteral("ＭＳ ゴシック");
    // One paste sets the font of both selected texts.
    pasteInto(w.cboFont, gothic);
    for (int i : objects)
        EXPECT_EQ(form().Moji[size_t(i)].FontName, gothic);
    EXPECT_EQ(form().SaveFlg, 0);
    EXPECT_EQ(w.cboFont->currentText(), gothic);
}

TEST_F(DesignerToolbar, FontListOpensWideEnoughForItsLongestName)
{
    frmPrnForm &w = open();
    // The box takes the keyboard once an object is selected.
    select(texts(1));
    w.cboFont->setFocus();
    // F4 opens the box's list from the keyboard.
    QTest::keyClick(w.cboFont, Qt::Key_F4);
    const QAbstractItemView *list = w.cboFont->view();
    ASSERT_TRUE(list->isVisible());
    // At least 24 px beyond the widest name, so the longest one is not cut off.
    EXPECT_GE(list->width(), list->sizeHintForColumn(0) + 24);
    w.cboFont->hidePopup();
}

TEST_F(DesignerToolbar, DeleteTypedInAFontBoxEditsItsTextOnly)
{
    frmPrnForm &w = open();
    const std::vector<int> objects = texts(1);
    select(objects);
    QLineEdit *edit = w.cboFont->lineEdit();
    pasteInto(w.cboFont, QStringLiteral("ABC"));
    QTest::keyClick(edit, Qt::Key_Home);
    // Delete in the box's edit only removes a character. The selected object stays in use, and its
    // font follows the edited text "BC".
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(w.cboFont->currentText(), QStringLiteral("BC"));
    EXPECT_NE(form().Moji[size_t(objects[0])].UseFlg, 0);
    EXPECT_EQ(form().Moji[size_t(objects[0])].FontName, QStringLiteral("BC"));
}

// The file keeps which objects were selected; the form opens with the buttons that selection
// enables.
TEST_F(DesignerToolbar, OpensWithTheButtonsTheStoredSelectionEnables)
{
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "two texts stored selected" : "nothing stored selected");
        // The callback marks the first two texts as selected, or none, before the window exists,
        // so only the stored flags decide the enabling at load.
        open(0, [selected](PrnFormData &f) {
            int marked = 0;
            for (PrnMoji &m : f.Moji) {
                const bool text = m.UseFlg != 0 && PrnObjectClassOf(m.Moji).kind == PrnObjectKind::Text;
                m.SelFlg = selected && text && marked < 2 ? -1 : 0;
                marked += m.SelFlg == -1 ? 1 : 0;
            }
        });
        // Style and arranging buttons need a selected text; with two texts selected all of them
        // are enabled.
        for (const char *key : {"Bold", "Italic", "Under", "Kakomi", "FontColor", "BackColor", "LeftM", "SenterM", "RightM",
                                "Width", "Height", "LeftH", "SenterH", "RightH", "UpH", "DownH"})
            EXPECT_EQ(button(QString::fromLatin1(key))->isEnabled(), selected) << key;
        // Sensyu stays off because no line is among the stored selections.
        EXPECT_FALSE(button(QStringLiteral("Sensyu"))->isEnabled()) << "no line is selected";
        // These five never depend on the selection.
        for (const char *key : {"Paper", "Grid", "Insert", "Line", "Box"})
            EXPECT_TRUE(button(QString::fromLatin1(key))->isEnabled()) << key;
        window.reset();
    }
}

TEST_F(DesignerToolbar, SelectionEnablesTheMenuItemsButtonsAndBoxes)
{
    frmPrnForm &w = open();
    // The line and the picture start unselected; each case sets its own flags.
    const int line = addLine(false);
    const int picture = addPicture(false);
    const int text = texts(1)[0];
    const struct {
        const char *what;
        std::vector<int> objects;
        std::vector<int> lines;
        // sensyu: the Sensyu button and its menu item; style: the font, alignment and colour
        // items; multi: the size and arranging items; edit: mnuFormEdit; boldKept: whether Bold
        // keeps the 1 set before the case.
        bool sensyu, style, multi, edit, boldKept;
    } cases[] = {
        {"one line", {}, {line}, true, true, false, false, false},
        {"one picture", {picture}, {}, false, false, false, true, false},
        {"picture and text", {picture, text}, {}, false, true, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that each case sees only what its own SetIcomMoji reported.
        enables.clear();
        // Bold is pressed before every case to see whether the new selection releases it.
        w.setToolButtonValue(QStringLiteral("Bold"), 1);
        for (PrnMoji &m : form().Moji)
            m.SelFlg = 0;
        for (int i : c.objects)
            form().Moji[size_t(i)].SelFlg = -1;
        form().Lines[size_t(line)].SelFlg = c.lines.empty() ? 0 : -1;
        // Only SetIcomMoji runs here, so any change to Bold comes from the enabling step, not from
        // SetToolState.
        w.SetIcomMoji();
        EXPECT_EQ(enables[QStringLiteral("mnuFormZukeiSensyu")], c.sensyu);
        for (const char *item : {"mnuFormFont", "mnuFormM", "mnuFormForeColor", "mnuFormBackColor"})
            EXPECT_EQ(enables[QString::fromLatin1(item)], c.style) << item;
        EXPECT_EQ(enables[QStringLiteral("mnuFormSize")], c.multi);
        EXPECT_EQ(enables[QStringLiteral("mnuFormH")], c.multi);
        EXPECT_EQ(enables[QStringLiteral("mnuFormEdit")], c.edit);
        EXPECT_EQ(button(QStringLiteral("Sensyu"))->isEnabled(), c.sensyu);
        EXPECT_EQ(w.cboFont->isEnabled(), c.style);
        EXPECT_EQ(w.cboSize->isEnabled(), c.style);
        for (const char *key : {"Bold", "Italic", "Under", "Kakomi", "FontColor", "BackColor", "LeftM", "SenterM", "RightM"})
            EXPECT_EQ(button(QString::fromLatin1(key))->isEnabled(), c.style) << key;
        for (const char *key : {"Width", "Height", "LeftH", "SenterH", "RightH", "UpH", "DownH"})
            EXPECT_EQ(button(QString::fromLatin1(key))->isEnabled(), c.multi) << key;
        // Without a text selected the style buttons are let go.
        EXPECT_EQ(w.toolButtonValue(QStringLiteral("Bold")), c.boldKept ? 1 : 0);
        EXPECT_EQ(button(QStringLiteral("Bold"))->isChecked(), c.boldKept);
    }
}

TEST_F(DesignerToolbar, ToolStateShowsWhatTheSelectedObjectsShare)
{
    frmPrnForm &w = open();
    struct Style {
        int16_t size;
        const char *font;
        int16_t align;
        int16_t bold;
    };
    const struct {
        const char *what;
        Style a, b;
        // Align 0, 1 and 2 press LeftM, SenterM and RightM; an empty name means the two texts
        // differ and no alignment button is pressed.
        const char *alignPressed;   // "" none
        const char *sizeShown;
        const char *fontShown;
        bool bold;
    } cases[] = {
        {"two centred", {12, "ＭＳ 明朝", 1, -1}, {12, "ＭＳ 明朝", 1, -1}, "SenterM", "12", "ＭＳ 明朝", true},
        {"left and right", {12, "ＭＳ 明朝", 0, -1}, {12, "ＭＳ 明朝", 2, 0}, "", "12", "ＭＳ 明朝", false},
        {"sizes 10 and 12", {10, "ＭＳ 明朝", 0, 0}, {12, "ＭＳ 明朝", 0, 0}, "LeftM", "", "ＭＳ 明朝", false},
        {"two fonts", {12, "ＭＳ 明朝", 2, 0}, {12, "ＭＳ ゴシック", 2, 0}, "RightM", "12", "", false},
    };
    const std::vector<int> objects = texts(2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &[i, s] : {std::pair{objects[0], c.a}, std::pair{objects[1], c.b}}) {
            PrnMoji &m = form().Moji[size_t(i)];
            m.FontSize = s.size;
            m.FontName = QString::fromUtf8(s.font);
            m.Align = s.align;
            m.Bold = s.bold;
        }
        // Cleared so the menu checks read afterwards come from this selection alone.
        checks.clear();
        select(objects);
        const std::pair<const char *, const char *> alignItems[] = {
            {"LeftM", "mnuFormMLeft"}, {"SenterM", "mnuFormMSenter"}, {"RightM", "mnuFormMRight"}};
        for (const auto &[key, item] : alignItems) {
            const bool on = QString::fromLatin1(key) == QString::fromLatin1(c.alignPressed);
            EXPECT_EQ(button(QString::fromLatin1(key))->isChecked(), on) << key;
            EXPECT_EQ(checks[QString::fromLatin1(item)], on) << item;
        }
        EXPECT_EQ(button(QStringLiteral("Bold"))->isChecked(), c.bold);
        EXPECT_EQ(checks[QStringLiteral("mnuFormFontBold")], c.bold);
        EXPECT_EQ(w.cboSize->currentText(), QString::fromLatin1(c.sizeShown));
        EXPECT_EQ(w.cboFont->currentText(), QString::fromUtf8(c.fontShown));
        // Differing fonts leave no list entry chosen (index -1) as well as an empty text.
        EXPECT_EQ(w.cboFont->currentIndex() < 0, *c.fontShown == 0);
    }
    // Nothing selected: the buttons keep their state, the boxes show nothing.
    w.setToolButtonValue(QStringLiteral("Italic"), 1);
    for (PrnMoji &m : form().Moji)
        m.SelFlg = 0;
    w.SetToolState();
    EXPECT_EQ(w.toolButtonValue(QStringLiteral("Italic")), 1);
    EXPECT_EQ(w.cboSize->currentText(), QString());
    EXPECT_EQ(w.cboFont->currentIndex(), -1);
}

TEST_F(DesignerToolbar, InsertedTextShowsItsOwnStyleAsAClickOnItWould)
{
    // A bold, italic, underlined, 16-point, centred Gothic text among the cover's texts; the
    // designer as wide as the estimate window it opens in.
    PrnFormMituHooks::ClientWidth = [] { return 1200 * 15; };
    int before = -1;
    // The callback styles the first text found in the stored form, before the window loads.
    frmPrnForm &w = open(0, [&before](PrnFormData &f) {
        for (int i = 0; i < PrnMojiCount && before < 0; ++i) {
            PrnMoji &m = f.Moji[size_t(i)];
            if (m.UseFlg != 0 && PrnObjectClassOf(m.Moji).kind == PrnObjectKind::Text)
                before = i;
        }
        // A failing ASSERT here returns only from the lambda, so the test repeats the check just
        // after open() returns.
        ASSERT_GE(before, 0);
        PrnMoji &m = f.Moji[size_t(before)];
        m.FontSize = 16;
        m.FontName = QStringLiteral("ＭＳ ゴシック");
        m.Bold = -1;
        m.Italic = -1;
        m.Underline = -1;
        m.Align = 1;
    });
    ASSERT_GE(before, 0);

    // The user clicks it on the canvas: the toolbar shows its style.
    const PrnBox &b = w.pic[size_t(before)].box;
    const double tpp = w.twipsPerPixel();
    // The centre of the object's box, twips converted to pixels and rounded. For example, Left
    // 1200 and Width 2000 give 2200 twips, which is 146.67 and so 147 px at 15 twips per pixel.
    const QPoint at(int(std::lround((b.Left + b.Width / 2) / tpp)), int(std::lround((b.Top + b.Height / 2) / tpp)));
    QTest::mousePress(w.picForm, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w.picForm, Qt::LeftButton, {}, at);
    // The press and release select the text and make it the current object, as a user's click
    // does.
    ASSERT_EQ(w.st.NowMoji, before);
    ASSERT_EQ(w.cboSize->currentText(), QStringLiteral("16"));
    ASSERT_TRUE(button(QStringLiteral("Bold"))->isChecked());
    ASSERT_TRUE(button(QStringLiteral("SenterM"))->isChecked());

    // 文字 on the toolbar, 会社名 clicked in the dialog and taken with Enter.
    bool dialogSeen = false;
    QTimer watch;
    // Polls every 5 ms until the modal frmMoji appears. dialogSeen and stop() make the body run
    // only once.
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<frmMoji *>(QApplication::activeModalWidget());
        if (!dialog || dialogSeen)
            return;
        dialogSeen = true;
        watch.stop();
        QListWidget *list = dialog->lstPInsert;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text().startsWith(QStringLiteral("会社名 ("))) {
                list->scrollToItem(list->item(row));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
                break;
            }
        // Enter takes the chosen row and closes the dialog, which lets click() return.
        QTest::keyClick(list, Qt::Key_Return);
    });
    // Cleared just before Insert, so the final comparison covers every menu check reported from
    // then on.
    checks.clear();
    watch.start();
    click(QStringLiteral("Insert"));
    watch.stop();
    ASSERT_TRUE(dialogSeen);

    // The new text: 12-point Mincho, plain, left-aligned, the only one selected.
    const int inserted = w.st.NowMoji;
    // A new object was inserted, not the styled one reused.
    ASSERT_NE(inserted, before);
    const PrnMoji &m = form().Moji[size_t(inserted)];
    ASSERT_EQ(m.Moji.trimmed(), QStringLiteral("{会社名}"));
    ASSERT_EQ(m.SelFlg, -1);
    // The inserted text is the only selected object.
    ASSERT_EQ(form().Moji[size_t(before)].SelFlg, 0);
    ASSERT_EQ(m.FontSize, 12);
    // The inserted text has default values (12 points, not bold, italic or underlined,
    // left-aligned), not the 16-point bold style of the text selected before.
    ASSERT_EQ(m.Bold | m.Italic | m.Underline, 0);
    ASSERT_EQ(m.Align, 0);

    // The toolbar and the 書式設定 checks show it, as a click on it would.
    EXPECT_EQ(w.cboSize->currentText(), QStringLiteral("12"));
    EXPECT_EQ(w.cboFont->currentText(), QStringLiteral("ＭＳ 明朝"));
    const std::pair<const char *, const char *> shown[] = {
        {"Bold", "mnuFormFontBold"}, {"Italic", "mnuFormFontItalic"}, {"Under", "mnuFormFontUnder"},
        {"LeftM", "mnuFormMLeft"},   {"SenterM", "mnuFormMSenter"},   {"RightM", "mnuFormMRight"}};
    std::map<QString, bool> menuChecks;
    for (const auto &[key, item] : shown) {
        const bool pressed = QLatin1String(key) == QLatin1String("LeftM");
        EXPECT_EQ(button(QString::fromLatin1(key))->isChecked(), pressed) << key;
        EXPECT_EQ(w.toolButtonValue(QString::fromLatin1(key)), pressed ? 1 : 0) << key;
        menuChecks[QString::fromLatin1(item)] = pressed;
    }
    // Comparing whole maps means that no menu check other than these six was reported during the
    // insert, and these six ended up as expected.
    EXPECT_EQ(checks, menuChecks);
    grabForReview(&w, QStringLiteral("frmPrnForm-after-insert"));
}

} // namespace
