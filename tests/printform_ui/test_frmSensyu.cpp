// The line and frame width dialog on the real widgets.
#include "PrnDialogTesting.h"
#include "platform/SpinButton.h"
#include "printform/window/PrnFormDialogs.h"
#include "printform/window/frmSensyu.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// FormParam value that opens the dialog on the widths (Futosa) of the selected lines; the dialog
// leaves FormParam as it found it.
const QString LineMode = QStringLiteral("線種");
// FormParam value that opens the dialog on the frame widths (Kakomi) of the selected objects, and
// also shows the no-frame choice, option 7.
const QString FrameMode = QStringLiteral("囲み");

class FrmSensyuTest : public PrnDialogTest {
protected:
    // Looks the radio button up by its object name, so the tests go through the same widgets a
    // user clicks; index 6 is the custom width and 7 the no-frame choice.
    static QRadioButton *option(frmSensyu *dialog, int i)
    {
        return dialog->findChild<QRadioButton *>(QStringLiteral("optFutosa%1").arg(i));
    }
    // Index of the first checked option among the eight, or -1 when none is checked, as happens
    // with no selection.
    static int chosen(frmSensyu *dialog)
    {
        for (int i = 0; i < 8; ++i)
            if (option(dialog, i)->isChecked())
                return i;
        return -1;
    }
    static QLineEdit *box(frmSensyu *dialog) { return dialog->findChild<QLineEdit *>(QStringLiteral("txtFutosa")); }
    static SpinButton *bar(frmSensyu *dialog) { return dialog->findChild<SpinButton *>(QStringLiteral("vscrFutosa")); }
    static void click(frmSensyu *dialog, const char *name)
    {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    // Fills Lines from index 0, each in use, selected, 500 wide, with the given width; the
    // designated initializer leaves every other field value-initialized. For example, {10, 30}
    // sets Lines[0] and Lines[1].
    void selectLines(std::initializer_list<int> widths)
    {
        int i = 0;
        for (const int width : widths)
            form().Lines[i++] = {.Width = 500, .UseFlg = -1, .SelFlg = -1, .Futosa = int16_t(width)};
    }
    // Fills objects from Moji[4] on, each in use and selected and named "frame <index>", so a
    // saved file can be searched by that prefix; for example, {20, 20} sets Moji[4] and Moji[5].
    void selectFrames(std::initializer_list<int> widths)
    {
        int i = 4;
        for (const int width : widths) {
            form().Moji[i].UseFlg = -1;
            form().Moji[i].Moji = QStringLiteral("frame %1").arg(i);
            form().Moji[i].SelFlg = -1;
            form().Moji[i++].Kakomi = int16_t(width);
        }
    }
};

TEST_F(FrmSensyuTest, OpensOnTheCurrentWidth)
{
    // Each case pairs a mode and selected widths with the option expected checked and the custom
    // box text. For example, {LineMode, {37}} has no preset for 37, so option 6 is checked and the
    // box shows 37; {LineMode, {150}} shows 99.
    const struct {
        QString mode;
        std::initializer_list<int> widths;
        int choice;
        const char *custom;
    } cases[] = {
        {LineMode, {10, 30}, 2, "1"},  {LineMode, {}, -1, "1"},     {LineMode, {0, 30}, -1, "1"},
        {LineMode, {37}, 6, "37"},     {FrameMode, {20, 20}, 3, "1"}, {FrameMode, {20, 5}, 6, "0"},
        {FrameMode, {}, -1, "1"},      {FrameMode, {0}, 6, "0"},
        // A width from an older file beyond the bar's range shows at its end, without an error.
        {LineMode, {150}, 6, "99"},    {FrameMode, {-4}, 6, "0"},
    };
    for (const auto &c : cases) {
        // The fixture runs SetUp once per test, so each case calls it and TearDown itself to start
        // from a fresh form and an empty record of message boxes.
        SetUp();
        FormParam = c.mode;
        if (c.mode == LineMode)
            selectLines(c.widths);
        else
            selectFrames(c.widths);
        drive<frmSensyu>(ShowFrmSensyu, [&](frmSensyu *dialog) {
            EXPECT_EQ(chosen(dialog), c.choice) << c.mode.toStdString();
            EXPECT_EQ(box(dialog)->text(), QString::fromLatin1(c.custom));
            // The spin bar holds the same number the custom box shows.
            EXPECT_EQ(bar(dialog)->value(), box(dialog)->text().toInt());
            // The custom box can be edited only while option 6 is chosen.
            EXPECT_EQ(box(dialog)->isEnabled(), c.choice == 6);
        });
        // No message box was raised while opening.
        EXPECT_TRUE(boxes.empty());
        TearDown();
    }
}

TEST_F(FrmSensyuTest, CaptionsTextsAndTheNoFrameChoiceByMode)
{
    const QStringList texts{"極細 (1)", "細い (5)", "中  (10)", "中太 (20)", "太い (30)", "極太 (50)", "指定", "文字囲みしない"};
    for (const QString &mode : {LineMode, FrameMode}) {
        FormParam = mode;
        drive<frmSensyu>(ShowFrmSensyu, [&](frmSensyu *dialog) {
            EXPECT_EQ(dialog->windowTitle(), mode == FrameMode ? QStringLiteral("文字囲み設定") : QStringLiteral("線種設定"));
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(option(dialog, i)->text(), texts[i]);
            EXPECT_EQ(option(dialog, 7)->isVisible(), mode == FrameMode);
            grabForReview(dialog, mode == FrameMode ? QStringLiteral("frmSensyu-frame") : QStringLiteral("frmSensyu-line"));
        });
        EXPECT_EQ(FormParam, mode) << "the dialog leaves FormParam alone";
    }
}

TEST_F(FrmSensyuTest, OkInLineModeSetsEverySelectedLine)
{
    FormParam = LineMode;
    selectLines({10, 30});
    // In use but not selected, so OK must leave its width of 5.
    form().Lines[9] = {.UseFlg = -1, .Futosa = 5};   // not selected
    drive<frmSensyu>(ShowFrmSensyu, [&](frmSensyu *dialog) {
        clickOption(option(dialog, 4));
        click(dialog, "comOk");
    });
    EXPECT_EQ(form().Lines[0].Futosa, 30);
    EXPECT_EQ(form().Lines[1].Futosa, 30);
    EXPECT_EQ(form().Lines[9].Futosa, 5);
    // OK leaves SaveFlg at 0 and asks the designer for exactly one redraw of the selection.
    EXPECT_EQ(form().SaveFlg, 0);
    EXPECT_EQ(calls, QStringList{QStringLiteral("RedrawSelection 1")});
    const PrnFormData saved = savedAndReadBack();
    // The file keeps the lines in use packed in their order.
    EXPECT_EQ(saved.Lines[0].Futosa, 30);
    EXPECT_EQ(saved.Lines[1].Futosa, 30);
    // Lines[9] comes back third, after the two selected lines, because only lines in use are
    // written.
    EXPECT_EQ(saved.Lines[2].Futosa, 5);
}

TEST_F(FrmSensyuTest, NoFrameKeepsItsChoiceZeroesTheCustomWidthAndMarksTheForm)
{
    FormParam = FrameMode;
    selectFrames({20, 20});
    drive<frmSensyu>(ShowFrmSensyu, [&](frmSensyu *dialog) {
        clickOption(option(dialog, 6));
        box(dialog)->selectAll();
        QTest::keyClicks(box(dialog), QStringLiteral("12"));
        // Choosing no frame after typing 12 must reset both the box and the bar to 0.
        clickOption(option(dialog, 7));
        EXPECT_EQ(chosen(dialog), 7);
        EXPECT_EQ(box(dialog)->text(), QStringLiteral("0"));
        EXPECT_EQ(bar(dialog)->value(), 0);
        click(dialog, "comOk");
    });
    EXPECT_EQ(form().Moji[4].Kakomi, 0);
    EXPECT_EQ(form().Moji[5].Kakomi, 0);
    EXPECT_EQ(form().SaveFlg, 0) << "a frame change must survive closing the designer";
    int framesSaved = 0;
    // Objects are found by name rather than by index, since the saved file may place them
    // elsewhere.
    for (const PrnMoji &moji : savedAndReadBack().Moji)
        if (moji.Moji.startsWith(QStringLiteral("frame "))) {
            ++framesSaved;
            EXPECT_EQ(moji.Kakomi, 0);
        }
    EXPECT_EQ(framesSaved, 2);
}

TEST_F(FrmSensyuTest, TheBarsUpArrowCountsOnFromTheCustomWidth)
{
    FormParam = FrameMode;
    selectFrames({37});
    drive<frmSensyu>(ShowFrmSensyu, [&](frmSensyu *dialog) {
        // Choosing preset 1 and then pressing up counts on from the custom width 37 to 38, and the
        // choice moves back to option 6.
        clickOption(option(dialog, 1));
        QTest::mouseClick(&bar(dialog)->upButton(), Qt::LeftButton);
        EXPECT_EQ(chosen(dialog), 6);
        EXPECT_EQ(box(dialog)->text(), QStringLiteral("38"));
        click(dialog, "comOk");
    });
    EXPECT_EQ(form().Moji[4].Kakomi, 38);
}

TEST_F(FrmSensyuTest, TheCustomBoxTakesDigitsOnly)
{
    const struct {
        const char *typed;
        QString shown;
        int16_t stored;
    } cases[] = {{"-5", "5", 5}, {"", "", 0}, {"7x", "7", 7}, {"123", "12", 12}};
    for (const auto &c : cases) {
        SetUp();
        FormParam = LineMode;
        selectLines({10});
        drive<frmSensyu>(ShowFrmSensyu, [&](frmSensyu *dialog) {
            clickOption(option(dialog, 6));
            box(dialog)->selectAll();
            // Backspace clears the selected text, so the typed characters go into an empty box.
            QTest::keyClick(box(dialog), Qt::Key_Backspace);
            QTest::keyClicks(box(dialog), QString::fromLatin1(c.typed));
            EXPECT_EQ(box(dialog)->text(), c.shown);
            click(dialog, "comOk");
        });
        EXPECT_EQ(form().Lines[0].Futosa, c.stored) << c.typed;
        EXPECT_TRUE(boxes.empty()) << "an empty box is 0, not a type-mismatch error";
        TearDown();
    }
}

TEST_F(FrmSensyuTest, CancelEscAndTheCloseBoxChangeNothing)
{
    // The Cancel button, Esc and closing the window: each must discard the pending choice.
    const std::function<void(frmSensyu *)> ways[] = {
        [](frmSensyu *dialog) { click(dialog, "cmdNo"); },
        [](frmSensyu *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
        [](frmSensyu *dialog) { dialog->close(); },
    };
    for (const QString &mode : {LineMode, FrameMode}) {
        FormParam = mode;
        selectLines({10});
        selectFrames({20});
        for (const auto &leave : ways) {
            // The form is copied before each dialog so that any field the dialog touches shows up
            // in the comparison afterwards.
            const PrnFormData before = form();
            drive<frmSensyu>(ShowFrmSensyu, [&](frmSensyu *dialog) {
                // A pending change of option that leaving must throw away.
                clickOption(option(dialog, 5));
                leave(dialog);
            });
            EXPECT_EQ(form(), before);
        }
    }
    // No way of leaving asked the designer to redraw.
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace
