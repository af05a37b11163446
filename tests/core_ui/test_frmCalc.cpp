// The calculator window 電卓 driven as the user does: its buttons, the numeric pad, the
// clipboard keys, the error state across openings and the transfer of a click on the display.
#include "ShellTestSupport.h"

#include "core/window/CalcHooks.h"
#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmCalc.h"
#include "core/mdlKankyo.h"
#include "platform/Clipboard.h"
#include "platform/UiSupport.h"
#include "platform/VbError.h"
#include "WindowTesting.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <variant>
#include <vector>

namespace {

// One thing the user does: a click on a key's button, or a keyboard key.
struct Press {
    // Either a key's button to click, or a key code with its modifiers; perform tells the two
    // apart with get_if.
    std::variant<CalcKey, std::pair<int, Qt::KeyboardModifiers>> what;
};
Press click(CalcKey key) { return {key}; }
// Adds KeypadModifier, which the window needs before it takes digits, operators and the point; the
// same keys without it are ignored, as the last case of the first test shows.
Press pad(int key) { return {std::pair<int, Qt::KeyboardModifiers>{key, Qt::KeypadModifier}}; }
// For Enter, Delete, Esc and Shift+5, which the window takes without the keypad flag.
Press key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { return {std::pair{key, modifiers}}; }

class CalcWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Beeps are counted instead of sounded, so a test can check that one happened only where
        // expected.
        setBeepHook([this] { ++beeps; });
        // The engine returned by Engine() outlives any window, so it is reset here; otherwise a
        // state such as an error would carry over from an earlier test.
        frmCalc::Engine() = CalcEngine();
        FormParam.clear();
    }
    // Clears every hook a test may have set, since their lambdas capture that test's locals, and
    // resets the shared engine and FormParam for the next test.
    void TearDown() override
    {
        setBeepHook({});
        CalcHooks::TypeIntoMituCell = {};
        CalcHooks::TypeIntoPaneCell = {};
        CalcHooks::TypeIntoBuzaiCell = {};
        CalcHooks::ActiveChildFocus = {};
        frmCalc::Engine() = CalcEngine();
        FormParam.clear();
        closeAllWindows();
    }

    static void open(frmCalc &dialog)
    {
        // The window is activated as well, so that keys sent to its focus widget are handled as
        // typed input.
        dialog.show();
        dialog.activateWindow();
    }
    // The user's presses; after each one the focus must be back on ＝.
    static void perform(frmCalc &dialog, const std::vector<Press> &presses)
    {
        for (const Press &press : presses) {
            if (const CalcKey *key = std::get_if<CalcKey>(&press.what)) {
                QTest::mouseClick(dialog.button(*key), Qt::LeftButton);
            } else {
                const auto &[code, modifiers] = std::get<1>(press.what);
                // The first key may come before any widget has focus, so the dialog itself takes
                // it then; afterwards the focus is ＝.
                QWidget *target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
                QTest::keyClick(target, Qt::Key(code), modifiers);
            }
            EXPECT_EQ(dialog.focusWidget(), dialog.button(CalcKey::Equals));
        }
    }

    int beeps = 0;
};

TEST_F(CalcWindow, ButtonsAndNumericPadKeysRunTheKeys)
{
    struct Case {
        const char *name;
        std::vector<Press> presses;
        const char *display;
    };
    // Traced: 12 + 3 = 15, 6 × 7 = 42, 8 ÷ 2 = 4, 9 − 2 = 7; 50 then Shift+5 gives 0.5; in the
    // last case only the keypad 1 and 5 count, giving 15 with the display's trailing point.
    const Case cases[] = {
        {"buttons",
         {click(CalcKey::Digit1), click(CalcKey::Digit2), click(CalcKey::Add), click(CalcKey::Digit3),
          click(CalcKey::Equals)},
         "15"},
        {"pad digits, pad + and Enter", {pad(Qt::Key_1), pad(Qt::Key_2), pad(Qt::Key_Plus), pad(Qt::Key_3), key(Qt::Key_Return)}, "15"},
        {"pad * and the pad's = key", {pad(Qt::Key_6), pad(Qt::Key_Asterisk), pad(Qt::Key_7), pad(Qt::Key_Equal)}, "42"},
        {"pad / and pad Enter", {pad(Qt::Key_8), pad(Qt::Key_Slash), pad(Qt::Key_2), pad(Qt::Key_Enter)}, "4"},
        {"pad -", {pad(Qt::Key_9), pad(Qt::Key_Minus), pad(Qt::Key_2), key(Qt::Key_Return)}, "7"},
        {"Shift+5 is ％", {pad(Qt::Key_5), pad(Qt::Key_0), key(Qt::Key_Percent, Qt::ShiftModifier)}, "0.5"},
        {"Delete is CE", {pad(Qt::Key_5), pad(Qt::Key_Plus), pad(Qt::Key_3), key(Qt::Key_Delete), key(Qt::Key_Return)}, "0."},
        {"Esc is C", {pad(Qt::Key_5), pad(Qt::Key_Plus), key(Qt::Key_Escape), key(Qt::Key_Return)}, "0."},
        {"main keyboard digits and the pad's point are ignored",
         {pad(Qt::Key_1), key(Qt::Key_7), pad(Qt::Key_Period), key(Qt::Key_Period), pad(Qt::Key_5)},
         "15."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All the cases run within one test, so the shared engine is reset before each new window.
        frmCalc::Engine() = CalcEngine();
        frmCalc dialog;
        open(dialog);
        perform(dialog, c.presses);
        EXPECT_EQ(dialog.Readout->text(), QString::fromUtf8(c.display));
        // Esc clears; it never closes the calculator.
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(CalcWindow, LooksAsLaidOut)
{
    frmCalc dialog;
    open(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("電卓"));
    EXPECT_EQ(dialog.size(), QSize(214, 237));
    // The mask keeps only the window type, which must be a tool window.
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(dialog.Readout->text(), QStringLiteral("0."));
    // Figures are typed with the input method closed.
    EXPECT_EQ(dialog.property("imeOpen"), QVariant(false));
    EXPECT_EQ(dialog.Readout->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(dialog.Readout->toolTip(), QStringLiteral("クリックすると転写できます"));
    EXPECT_EQ(dialog.Readout->palette().color(QPalette::Window), QColor(0xC0, 0xFF, 0xFF));
    EXPECT_EQ(dialog.Readout->size(), QSize(201, 29));
    EXPECT_TRUE(dialog.button(CalcKey::Equals)->isDefault());
    EXPECT_EQ(dialog.button(CalcKey::Copy)->toolTip(), QStringLiteral("計算結果のコピーを取ります"));
    EXPECT_EQ(dialog.button(CalcKey::Paste)->toolTip(), QStringLiteral("貼り付けます"));
    EXPECT_FALSE(dialog.button(CalcKey::Copy)->icon().isNull());
    EXPECT_FALSE(dialog.button(CalcKey::Paste)->icon().isNull());
    EXPECT_EQ(dialog.button(CalcKey::ZeiAdd)->palette().color(QPalette::Button), QColor(0xC0, 0xFF, 0xC0));
    EXPECT_EQ(dialog.button(CalcKey::Cancel)->palette().color(QPalette::Button), QColor(0xFF, 0xC0, 0xC0));
    EXPECT_EQ(dialog.button(CalcKey::Digit5)->palette().color(QPalette::Button), QColor(Qt::white));
    // ＋ spans the rows of 1 and 0; every other key is square.
    const QRect plus = dialog.button(CalcKey::Add)->geometry();
    // ＋ starts level with 1 and ends level with 0, so it is the only key taller than 32 pixels.
    EXPECT_EQ(plus.top(), dialog.button(CalcKey::Digit1)->geometry().top());
    EXPECT_EQ(plus.bottom(), dialog.button(CalcKey::Digit0)->geometry().bottom());
    // Walks the keys by index from 0 to CalcKeyCount − 1, so each key in CalcKey is checked for
    // existence, place and size.
    for (int k = 0; k < CalcKeyCount; ++k) {
        QPushButton *button = dialog.button(CalcKey(k));
        ASSERT_NE(button, nullptr) << k;
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_TRUE(dialog.rect().contains(button->geometry()));
        EXPECT_FALSE(button->geometry().intersects(dialog.Readout->geometry()));
        if (CalcKey(k) != CalcKey::Add) {
            EXPECT_EQ(button->size(), QSize(32, 32));
        }
        // Every caption whole inside its key.
        const QFontMetrics metrics(button->font());
        // A margin of 4 pixels keeps each caption clear of its key's border.
        EXPECT_LT(metrics.horizontalAdvance(button->text()), button->width() - 4);
        EXPECT_LT(metrics.height(), button->height() - 4);
    }
    // The longest entries and results fit the display whole.
    const QFontMetrics readout(dialog.Readout->font());
    // Fourteen characters each: a result with twelve decimals, thirteen digits with the trailing
    // point, and two negative numbers.
    for (const char *longest : {"0.333333333333", "8888888888888.", "-8888888888888", "-123456789012."})
        EXPECT_LT(readout.horizontalAdvance(QString::fromLatin1(longest)), dialog.Readout->contentsRect().width()) << longest;
    EXPECT_TRUE(dialog.Readout->font().bold());
    EXPECT_GE(dialog.Readout->font().pointSizeF(), 15.0);
    // 1 ÷ 3 shows twelve 3s after the point, the first of the longest strings above.
    perform(dialog, {click(CalcKey::Digit1), click(CalcKey::Divide), click(CalcKey::Digit3), click(CalcKey::Equals)});
    EXPECT_EQ(dialog.Readout->text(), QStringLiteral("0.333333333333"));
    grabForReview(&dialog, QStringLiteral("frmCalc"));
}

TEST_F(CalcWindow, CopyAndPasteGoThroughTheClipboard)
{
    frmCalc dialog;
    open(dialog);
    // 10 ÷ 4 = 2.5, and Copy puts "2.5" on the clipboard, with no trailing point.
    perform(dialog, {click(CalcKey::Digit1), click(CalcKey::Digit0), click(CalcKey::Divide), click(CalcKey::Digit4),
                     click(CalcKey::Equals), click(CalcKey::Copy)});
    EXPECT_EQ(ClipboardGetText(), QStringLiteral("2.5"));
    // The pasted value is shown as written and used exactly: 0.00001 × 2 gives 0.00002.
    ClipboardSetText(QStringLiteral("0.00001"));
    perform(dialog, {click(CalcKey::Paste)});
    EXPECT_EQ(dialog.Readout->text(), QStringLiteral("0.00001"));
    perform(dialog, {click(CalcKey::Multiply), click(CalcKey::Digit2), click(CalcKey::Equals)});
    EXPECT_EQ(dialog.Readout->text(), QStringLiteral("0.00002"));
}

// The opener shows the calculator modally; the error state it was closed in is still there
// the next time, behind a display of ‹0.›, until C.
TEST_F(CalcWindow, TheErrorStateOutlivesClosingTheWindow)
{
    // ShowFrmCalc shows the window modally and returns only once it closes, so the action is
    // queued with a zero-delay timer that runs inside the modal loop, finds the window as the
    // active modal widget, acts and closes it; seen shows that the timer ran.
    const auto whileOpen = [](std::function<void(frmCalc &)> act) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<frmCalc *>(QApplication::activeModalWidget());
            // An assertion failing here returns from the timer's lambda only.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            act(*dialog);
            dialog->close();
        });
        ShowFrmCalc();
        EXPECT_TRUE(seen);
    };
    whileOpen([&](frmCalc &dialog) {
        // 5 ÷ 0 shows エラー and beeps once.
        perform(dialog, {click(CalcKey::Digit5), click(CalcKey::Divide), click(CalcKey::Digit0), click(CalcKey::Equals)});
        EXPECT_EQ(dialog.Readout->text(), QStringLiteral("エラー"));
        EXPECT_EQ(beeps, 1);
    });
    whileOpen([&](frmCalc &dialog) {
        // Reopened, the display reads 0., yet the digit 5 is still refused until C clears the
        // error.
        EXPECT_EQ(dialog.Readout->text(), QStringLiteral("0."));
        perform(dialog, {click(CalcKey::Digit5)});
        EXPECT_EQ(dialog.Readout->text(), QStringLiteral("0."));
        perform(dialog, {click(CalcKey::Cancel), click(CalcKey::Digit5)});
        EXPECT_EQ(dialog.Readout->text(), QStringLiteral("5."));
    });
    // Still one beep: neither reopening nor the refused digit beeped.
    EXPECT_EQ(beeps, 1);
}

TEST_F(CalcWindow, AClickOnTheDisplayWritesItWhereTheOpenerSaid)
{
    QStringList written;
    // Each hook tags the text with its target, so the list shows which one was called and with
    // what.
    CalcHooks::TypeIntoMituCell = [&](const QString &text) { written << "D:" + text; };
    CalcHooks::TypeIntoPaneCell = [&](const QString &text) { written << "B:" + text; };
    CalcHooks::TypeIntoBuzaiCell = [&](const QString &text) { written << "BM:" + text; };
    QWidget child;
    auto *field = new QLineEdit(QStringLiteral("abcdef"), &child);
    // Selects "cd" (from position 2, two characters); a transfer into the field turns abcdef into
    // ab15ef.
    field->setSelection(2, 2);
    CalcHooks::ActiveChildFocus = [&]() -> QWidget * { return field; };
    struct Case {
        const char *formParam;
        const char *written;
        const char *formParamAfter;
    };
    // D, B and BM go to their hooks and leave FormParam as it was; an empty or any other value
    // writes into the focused control and sets FormParam to "A".
    const Case cases[] = {
        {"D", "D:15", "D"},
        {"B", "B:15", "B"},
        {"BM", "BM:15", "BM"},
        {"", nullptr, "A"},
        {"見積", nullptr, "A"},
    };
    frmCalc dialog;
    open(dialog);
    perform(dialog, {click(CalcKey::Digit1), click(CalcKey::Digit2), click(CalcKey::Add), click(CalcKey::Digit3),
                     click(CalcKey::Equals)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formParam);
        written.clear();
        // Reset for each case, since an earlier case may have written ab15ef.
        field->setText(QStringLiteral("abcdef"));
        field->setSelection(2, 2);
        FormParam = QString::fromUtf8(c.formParam);
        // The display holds 15 from 12 + 3 when it is clicked.
        QTest::mouseClick(dialog.Readout, Qt::LeftButton);
        EXPECT_EQ(written, c.written ? QStringList{QString::fromUtf8(c.written)} : QStringList{});
        // The focused control's selection is replaced only for the other targets.
        EXPECT_EQ(field->text(), c.written ? QStringLiteral("abcdef") : QStringLiteral("ab15ef"));
        EXPECT_EQ(FormParam, QString::fromUtf8(c.formParamAfter));
        // The calculator stays open after a transfer.
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(CalcWindow, FailedTransfersAreIgnoredSilently)
{
    MsgBoxRecorder boxes;
    frmCalc dialog;
    open(dialog);
    // The target for D throws VbError(91); the click must neither show a box nor close the window.
    CalcHooks::TypeIntoMituCell = [](const QString &) { throw VbError(91); };
    FormParam = QStringLiteral("D");
    QTest::mouseClick(dialog.Readout, Qt::LeftButton);
    // No target installed, and no focused control.
    CalcHooks::ActiveChildFocus = []() -> QWidget * { return nullptr; };
    for (const char *target : {"B", "BM", "x"}) {
        FormParam = QString::fromLatin1(target);
        QTest::mouseClick(dialog.Readout, Qt::LeftButton);
    }
    // The recorder saw no message box for any of the failed transfers.
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(dialog.Readout->text(), QStringLiteral("0."));
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
