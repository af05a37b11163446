/*
 * Tests the number-box rules of NumBox (formatting by the Tag property, plain text while editing,
 * allowed keys, a value range) and how ClsGeneral attaches them to a QLineEdit, and also the
 * hammer cursor and click sound it puts on buttons and toolbars. Each attachment is made with
 * SetNum, SetBtnHammer or SetTbHammer and is undone by the matching UnSet call. Focus is driven by
 * sending events directly, and sounds and beeps are caught through the recorder hooks, so most
 * tests run without an active window or audio output. Later tests cover widgets destroyed while
 * attached or focused, and the order of cursor change and sound.
 */
#include "ShellTestSupport.h"

#include "core/window/ClsGeneral.h"
#include "platform/UiSupport.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {
// The event is delivered synchronously to the widget itself, so the box's focus handling runs even
// though no window is shown or active.
void sendFocus(QWidget *widget, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &event);
}

// The "Tag" property carries the decimals and separator flag that NumBox reads (tag "2" formats 8
// as "8.00"); maxLength limits what typing may produce.
std::unique_ptr<QLineEdit> numericBox(const QString &tag, int maxLength, const QString &text)
{
    auto box = std::make_unique<QLineEdit>();
    box->setProperty("Tag", tag);
    box->setMaxLength(maxLength);
    box->setText(text);
    return box;
}

// Both cursors must be bitmap cursors, so a standard shape such as the arrow never counts as a
// hammer; equal pixmap images and hot spots then make them the same.
bool sameCursor(const QCursor &a, const QCursor &b)
{
    return a.shape() == Qt::BitmapCursor && b.shape() == Qt::BitmapCursor && a.hotSpot() == b.hotSpot()
        && a.pixmap().toImage() == b.pixmap().toImage();
}
}

// Worked case: "9.995" with tag "2" rounds half away from zero to 10.00, so the carry reaches the
// integer part; "-0.004" rounds to zero and loses its sign.
TEST(NumBox, FormatsByTheTag)
{
    const struct {
        const char *text;
        const char *tag;
        const char *shown;
    } cases[] = {
        {"1995", "0", "1995"},
        {"", "0", ""},                     // 0 without decimals shows as an empty box
        {"0", "0", ""},
        {"8", "2", "8.00"},
        {"", "2", "0.00"},
        {"abc", "2", "0.00"},
        {"1234.5", "2,", "1,234.50"},
        {"1,234.5", "2,", "1,234.50"},     // separators of a formatted text are read past
        {"-1234567.891", "2,", "-1,234,567.89"},
        {"123.456", "2", "123.46"},        // every leading digit stays
        {"9.995", "2", "10.00"},           // rounding carries into the integer part
        {"0.005", "2", "0.01"},            // half away from zero
        {"-0.005", "2", "-0.01"},
        {"0.004", "2", "0.00"},
        {"-0.004", "2", "0.00"},           // no negative zero
        {"2.5", "0", "3"},
        {"-2.5", "", "-3"},                // no tag: no decimals
        {"999999", ",", "999,999"},        // a non-digit first character means 0 decimals
        {"12a3", "1", "12.0"},             // reading stops at the first other character
        {"1-2", "0", "1"},
        {" 45 ", "0", "45"},
        {"007.50", "3", "7.500"},
        {".5", "1", "0.5"},
        {"1.2.3", "2", "1.20"},
        {"12345678901234567890", "0,", "12,345,678,901,234,567,890"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumBox::formatted(QString::fromUtf8(c.text), QString::fromUtf8(c.tag)), QString::fromUtf8(c.shown))
            << c.text << " tag " << c.tag;
}

// plain() drops separators and trailing zeros and turns any zero into an empty text, so "10.00"
// becomes "10" and "-0.0" becomes "".
TEST(NumBox, PlainTextWhileFocused)
{
    const struct {
        const char *text;
        const char *plain;
    } cases[] = {
        {"0.00", ""}, {"", ""}, {"5.50", "5.5"}, {"1,234.50", "1234.5"}, {"-0.0", ""},
        {"007", "7"}, {".5", "0.5"}, {"-12.300", "-12.3"}, {"1995", "1995"}, {"10.00", "10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumBox::plain(QString::fromUtf8(c.text)), QString::fromUtf8(c.plain)) << c.text;
}

// Only a leading ASCII digit gives decimals, so ",2" and a full-width "２" give 0, while a comma
// anywhere in the tag turns separators on.
TEST(NumBox, TagGivesDecimalsAndSeparators)
{
    const struct {
        const char *tag;
        int decimals;
        bool separators;
    } cases[] = {
        {"", 0, false}, {"0", 0, false}, {"2", 2, false}, {"2,", 2, true},
        {",2", 0, true}, {"x", 0, false}, {"9", 9, false}, {"２", 0, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NumBox::decimalsFromTag(QString::fromUtf8(c.tag)), c.decimals) << c.tag;
        EXPECT_EQ(NumBox::separatorsFromTag(QString::fromUtf8(c.tag)), c.separators) << c.tag;
    }
}

// Printable ASCII other than digits, '.' and '-' is refused; control characters, DEL and any
// non-ASCII character pass through to the box.
TEST(NumBox, KeysOtherThanNumberCharactersAreDiscarded)
{
    const struct {
        QChar key;
        bool allowed;
    } cases[] = {
        {QChar('0'), true}, {QChar('9'), true}, {QChar('.'), true}, {QChar('-'), true},
        {QChar('a'), false}, {QChar(','), false}, {QChar(' '), false}, {QChar('~'), false}, {QChar('+'), false},
        {QChar(8), true},                // Backspace
        {QChar(13), true},               // Enter
        {QChar(0x3042), true},           // double-byte input passes
        {QChar(127), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumBox::keyAllowed(c.key), c.allowed) << int(c.key.unicode());
}

// Attaching formats the current text at once; focus-in shows the plain number with the caret at
// its end, and focus-out formats whatever was typed.
TEST(NumericBox, FormatsWhenAttachedAndWhenLeft)
{
    auto box = numericBox("2", 5, "8");
    ClsGeneral numBox;
    numBox.SetNum(box.get());
    EXPECT_EQ(box->text(), "8.00");
    sendFocus(box.get(), QEvent::FocusIn);
    EXPECT_EQ(box->text(), "8");
    EXPECT_EQ(box->cursorPosition(), 1);
    box->setText("12.5");
    sendFocus(box.get(), QEvent::FocusOut);
    EXPECT_EQ(box->text(), "12.50");
}

TEST(NumericBox, FocusShowsThePlainNumber)
{
    const struct {
        const char *tag;
        const char *text;
        const char *focused;
    } cases[] = {{"2", "0.00", ""}, {"2", "5.50", "5.5"}, {"0", "1995", "1995"}, {"2,", "1234.5", "1234.5"}};
    for (const auto &c : cases) {
        auto box = numericBox(c.tag, 10, c.text);
        ClsGeneral numBox;
        numBox.SetNum(box.get());
        sendFocus(box.get(), QEvent::FocusIn);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.focused)) << c.text;
        EXPECT_EQ(box->cursorPosition(), box->text().size());
        EXPECT_FALSE(box->hasSelectedText());
    }
}

// With 0 decimals an empty box formats to empty rather than "0", so a cleared year stays cleared.
TEST(NumericBox, AYearBoxEmptiedStaysEmpty)
{
    auto box = numericBox("0", 4, "1995");
    ClsGeneral numBox;
    numBox.SetNum(box.get());
    EXPECT_EQ(box->text(), "1995");
    sendFocus(box.get(), QEvent::FocusIn);
    box->clear();
    sendFocus(box.get(), QEvent::FocusOut);
    EXPECT_EQ(box->text(), "");
}

TEST(NumericBox, NeverDropsLeadingDigits)
{
    // A value that does not fit once formatted is shown whole, never cut to its last
    // characters ("23.40").
    auto box = numericBox("2", 5, "123.4");
    ClsGeneral numBox;
    numBox.SetNum(box.get());
    EXPECT_EQ(box->text(), "123.40");
    sendFocus(box.get(), QEvent::FocusIn);
    EXPECT_EQ(box->text(), "123.4");
    sendFocus(box.get(), QEvent::FocusOut);
    EXPECT_EQ(box->text(), "123.40");
    numBox.UnSetNum();
    EXPECT_EQ(box->text(), "123.40");
    // Typing refuses a digit that would not fit once formatted.
    auto rate = numericBox("2", 5, "");
    // A second box: with tag "2" and maxLength 5, typing "123" would format to "123.00" (6
    // characters), so the third digit is refused, while "12.5" formats to the 5-character "12.50".
    ClsGeneral rateBox;
    rateBox.SetNum(rate.get());
    sendFocus(rate.get(), QEvent::FocusIn);
    QTest::keyClicks(rate.get(), "123");
    EXPECT_EQ(rate->text(), "12");
    QTest::keyClicks(rate.get(), ".5");
    EXPECT_EQ(rate->text(), "12.5");
    sendFocus(rate.get(), QEvent::FocusOut);
    EXPECT_EQ(rate->text(), "12.50");
}

// Typing is filtered per key while attached, so "a", ",", " " and "x" vanish and the rest stays in
// typing order.
TEST(NumericBox, TypingKeepsOnlyNumberCharacters)
{
    auto box = numericBox("2", 10, "");
    ClsGeneral numBox;
    numBox.SetNum(box.get());
    sendFocus(box.get(), QEvent::FocusIn);
    QTest::keyClicks(box.get(), "a1,2 x-.3");
    EXPECT_EQ(box->text(), "12-.3");     // "-" and "." are allowed anywhere
    numBox.UnSetNum();
    QTest::keyClicks(box.get(), "a");
    EXPECT_EQ(box->text(), "12-.3a");    // detached: the box is plain again
}

// A right-button press changes neither the cursor nor the sound; a left press shows the striking
// hammer and plays ClickSoundNumber, and release raises it again.
TEST(Hammer, ButtonShowsTheHammerAndClicksOnTheLeftButtonOnly)
{
    SoundRecorder sound;
    QPushButton button(QStringLiteral("見積"));
    button.resize(80, 30);
    ClsGeneral hammer;
    hammer.SetBtnHammer(&button);
    const QCursor raised = ClsGeneral::HammerCursor(ClsGeneral::HammerRaised);
    const QCursor striking = ClsGeneral::HammerCursor(ClsGeneral::HammerStriking);
    EXPECT_FALSE(sameCursor(raised, striking));
    EXPECT_TRUE(sameCursor(button.cursor(), raised));

    QTest::mousePress(&button, Qt::RightButton);
    EXPECT_TRUE(sameCursor(button.cursor(), raised));
    EXPECT_EQ(sound.plays(), 0);
    QTest::mouseRelease(&button, Qt::RightButton);

    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_TRUE(sameCursor(button.cursor(), striking));
    EXPECT_EQ(sound.events, std::vector<int>({ClsGeneral::ClickSoundNumber}));
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_TRUE(sameCursor(button.cursor(), raised));

    // Detaching restores the arrow and stops any sound (a recorded 0); the later click adds no
    // play, so the count stays at 1.
    hammer.UnSetBtnHammer();
    EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(sound.events.back(), 0);  // any playing sound is stopped
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(sound.plays(), 1);
}

// The toolbar's cursor, not the pressed button's, shows the hammer, and buttons added after
// SetTbHammer are covered too; after detaching, a click plays nothing.
TEST(Hammer, ToolbarClicksWithItsButtons)
{
    SoundRecorder sound;
    QToolBar toolbar;
    QAction *open = toolbar.addAction(QStringLiteral("開く"));
    toolbar.show();
    ClsGeneral hammer;
    hammer.SetTbHammer(&toolbar);
    // A button added after attaching counts as well.
    QAction *save = toolbar.addAction(QStringLiteral("保存"));
    for (QAction *action : {open, save}) {
        QWidget *button = toolbar.widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_TRUE(sameCursor(toolbar.cursor(), ClsGeneral::HammerCursor(ClsGeneral::HammerStriking)));
        QTest::mouseRelease(button, Qt::LeftButton);
        EXPECT_TRUE(sameCursor(toolbar.cursor(), ClsGeneral::HammerCursor(ClsGeneral::HammerRaised)));
    }
    EXPECT_EQ(sound.plays(), 2);
    hammer.UnSetTbHammer();
    EXPECT_EQ(toolbar.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(toolbar.widgetForAction(open), Qt::LeftButton);
    EXPECT_EQ(sound.plays(), 2);
}

// One ClsGeneral holds a hammer button and a numeric box at once; both widgets are destroyed
// before the UnSet calls, which must then do nothing, and UnSetTbHammer runs with no toolbar
// attached.
TEST(Hammer, DetachingFromAGoneControlIsHarmless)
{
    ClsGeneral hammer;
    {
        QPushButton button;
        hammer.SetBtnHammer(&button);
        auto box = numericBox("0", 4, "1");
        hammer.SetNum(box.get());
    }
    hammer.UnSetBtnHammer();
    hammer.UnSetNum();
    hammer.UnSetTbHammer();
    SUCCEED();
}

TEST(NumericBox, DestroyedWhileFocusedIsLeftAlone)
{
    // A window closing while the user types in a numeric box (or has a hammer button
    // focused). A box destroyed by itself still sends its focus-out from its destructor,
    // which must not reach the formatting of a box that is half gone; a closing window takes
    // the focus from a box that is still whole, which formats as when it is left.
    const struct {
        const char *name;
        bool wholeWindow;
        int formatted;
    } cases[] = {{"the box alone", false, 0}, {"its window", true, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        auto *box = new QLineEdit(window.get());
        box->setProperty("Tag", "0,");
        box->setMaxLength(10);
        auto *button = new QPushButton(window.get());
        ClsGeneral numBox, hammer;
        numBox.SetNum(box);
        hammer.SetBtnHammer(button);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        box->setText("12345");
        int changes = 0;
        // Connected after setText so only what follows counts: closing the window formats "12345"
        // with tag "0," into "12,345", one change, while a box deleted alone changes nothing.
        QObject::connect(box, &QLineEdit::textChanged, [&changes] { ++changes; });
        if (c.wholeWindow) {
            window.reset();
        } else {
            // The box goes first, then the focus moves to the hammer button and that is deleted
            // too, so each destructor runs while its widget is attached.
            delete box;
            button->setFocus();
            delete button;
        }
        EXPECT_EQ(changes, c.formatted);
        // Detaching after the widgets are gone must do nothing.
        numBox.UnSetNum();
        hammer.UnSetBtnHammer();
    }
}

// Both hammer cursors use 32×32 pictures, and their hot spots lie inside that square.
TEST(Hammer, CursorsAreThe32PixelPictures)
{
    for (int number : {ClsGeneral::HammerRaised, ClsGeneral::HammerStriking}) {
        const QCursor cursor = ClsGeneral::HammerCursor(number);
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << number;
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(cursor.hotSpot())) << number;
    }
}

TEST(ClickSound, PlaysWithoutAHookWithoutBlockingOrFailing)
{
    // Without an audio output (as on a build machine) this is silent; either way it returns.
    ClickSound::play(ClsGeneral::ClickSoundNumber);
    ClickSound::play(999); // no such sound
    ClickSound::stop();
    SUCCEED();
}

TEST(Hammer, ButtonStrikesBeforeTheSoundAndToolbarAfterIt)
{
    // Which cursor shows while the click sound plays: the button shows the striking hammer
    // first, the toolbar plays first and strikes afterwards.
    QPushButton button(QStringLiteral("見積"));
    button.resize(80, 30);
    QToolBar toolbar;
    QAction *open = toolbar.addAction(QStringLiteral("開く"));
    toolbar.show();
    ClsGeneral buttonHammer, toolbarHammer;
    buttonHammer.SetBtnHammer(&button);
    toolbarHammer.SetTbHammer(&toolbar);
    const struct {
        QWidget *pressed;
        QWidget *surface;
        int cursorWhilePlaying;
    } cases[] = {
        {&button, &button, ClsGeneral::HammerStriking},
        {toolbar.widgetForAction(open), &toolbar, ClsGeneral::HammerRaised},
    };
    for (const auto &c : cases) {
        QCursor seen;
        // The hook runs at the moment the sound starts (a nonzero number), so it captures the
        // cursor shown while the sound plays rather than the one after release.
        ClickSound::setHook([&](int number) {
            if (number != 0)
                seen = c.surface->cursor();
        });
        QTest::mousePress(c.pressed, Qt::LeftButton);
        QTest::mouseRelease(c.pressed, Qt::LeftButton);
        ClickSound::setHook({});
        EXPECT_TRUE(sameCursor(seen, ClsGeneral::HammerCursor(c.cursorWhilePlaying))) << c.cursorWhilePlaying;
    }
}

// With the range -32768..32767, a key that would take the value outside it is refused with one
// beep: after "3276", the "8" would make 32768, so the box keeps "3276".
TEST(NumericBox, ARangeRefusesKeysThatWouldLeaveItWithABeep)
{
    int beeps = 0;
    // Every beep is counted here, and the hook is cleared at the end so later tests beep normally.
    setBeepHook([&] { ++beeps; });
    const struct {
        bool ranged;
        const char *keys, *text;
        int beeps;
    } cases[] = {
        {true, "99999", "9999", 1},
        {true, "32767", "32767", 0},
        {true, "32768", "3276", 1},
        {true, "-32768", "-32768", 0},
        {true, "-32769", "-3276", 1},
        // Without a range a box takes whatever fits it, as before.
        {false, "99999", "99999", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        beeps = 0;
        // maxLength 6 fits "-32768", so any refusal in the ranged cases comes from the range, not
        // the length; unranged, "99999" fits and is kept whole.
        auto box = numericBox("0", 6, "");
        ClsGeneral numBox;
        if (c.ranged)
            numBox.SetNum(box.get(), NumBox::Range{-32768, 32767});
        else
            numBox.SetNum(box.get());
        sendFocus(box.get(), QEvent::FocusIn);
        QTest::keyClicks(box.get(), c.keys);
        EXPECT_EQ(box->text(), c.text);
        EXPECT_EQ(beeps, c.beeps);
    }
    setBeepHook({});
}
