#pragma once
// Small services of the window system the procedures call directly.
#include "platform/ScreenTwips.h"

#include <functional>

class QAction;
class QMenuBar;
class QProgressBar;
class QRect;
class QString;
class QToolBar;
class QWidget;

// The system beep (or the hook's call while one is installed).
void Beep();
// While a hook is installed, Beep calls it instead of sounding the bell, so that tests can
// count the beeps a procedure gives. Pass an empty function to remove it.
using BeepHook = std::function<void()>;
void setBeepHook(BeepHook hook);
// Lets pending window events through (repaints, F4 during a long run).
void DoEvents();
// DoEvents for a loop that would let events through at each of many thousand short steps a
// second: the events go through when a few tens of milliseconds have passed since they last
// did, which keeps a progress window painted and answering; taking them costs more than a step.
void DoEventsNowAndThen();
// Moves a progress bar to `value` (kept within its range) when that changes what the bar shows:
// its percentage, or its reaching either end. A run of many thousand steps a second would
// otherwise spend more time on the bar, which formats its text at every value, than on its work.
void ShowProgress(QProgressBar *bar, int value);
// Shows a top-level window in front, with the keyboard, as the system does with a form it
// shows. Only the active window takes keys and runs its menus' shortcuts, and no one else makes
// it active: a desktop without a window manager leaves the keyboard nowhere once the window that
// had it closes.
void ShowInFront(QWidget *window);
// The busy (hourglass) pointer for the whole program, and back to the default arrow.
void SetBusyPointer(bool busy);
bool IsBusyPointer();

// The windows' commands by object name, as the procedures address them: a menu item (or a
// menu's own entry) anywhere under the menu bar, a toolbar button by key, a toolbar button by
// its place from 1; nullptr when there is none.
QAction *MenuItemNamed(const QMenuBar *menuBar, const QString &name);
QAction *ToolButtonNamed(const QToolBar *toolBar, const QString &key);
QAction *ToolButtonAt(const QToolBar *toolBar, int place);

// A control's place on its form as the form was drawn: left, top, width and height in twips.
struct TwipsRect {
    int left;
    int top;
    int width;
    int height;

    constexpr TwipsRect movedDown(int twips) const { return {left, top + twips, width, height}; }
};
// The place in screen pixels at the 96 dpi the forms were drawn for; each measure is rounded
// on its own, so controls drawn the same size come out the same size wherever they stand.
QRect TwipsToPixels(const TwipsRect &place);
// Puts the control at its drawn place.
void PlaceTwips(QWidget *control, const TwipsRect &place);
