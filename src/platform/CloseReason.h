#pragma once
// Why a window is being closed. A window's closing rules depend on who closes it: the user
// at its close box, the program unloading it, the desktop session ending, the system
// terminating the program, or its parent window closing. Every window asks here, in its
// closeEvent, instead of guessing from the event:
//
//     void frmX::closeEvent(QCloseEvent *event)
//     {
//         switch (CloseReasons::of(this)) {
//         case CloseReason::Program: ...        // unloaded by the program itself
//         case CloseReason::SessionEnd:
//         case CloseReason::Terminated: ...     // the program is ending: clean up and end
//         default: ...                          // the user's close box
//         }
//     }
//
// and closes windows with a reason where it is not the user's:
//
//     CloseReasons::close(menu, CloseReason::Program);
//     CloseReasons::close(child, CloseReason::WithParent);
//
// The program installs the delivery once, after its QApplication exists; from then on the
// session manager's request to end and SIGTERM arrive as a close of the open top windows
// with reason SessionEnd or Terminated.
//
// Work that lets events through while it runs (a print image being built page by page) holds
// a CloseReasons::LongWork meanwhile: an end arriving then stops the work first and closes the
// windows only once it has returned, so no window and none of its databases goes away
// beneath it.
#include <QtGlobal>

#include <functional>

class QWidget;

// The numbers are those the windows' closing rules are written with.
enum class CloseReason : int {
    User = 0,       // close box, system menu, Alt+F4, and a close() that names no reason
    Program = 1,    // the program unloads the window itself
    SessionEnd = 2, // the desktop session is ending
    Terminated = 3, // SIGTERM: the system or another program ends this one
    WithParent = 4, // a child window closes because its parent window closes
};

namespace CloseReasons {
// The reason of the close being asked of this window now; User when nobody named one.
CloseReason of(const QWidget *window);
// Closes the window (QWidget::close) with the reason; true when it closed.
bool close(QWidget *window, CloseReason reason);
// Closes every visible top window (one without a parent window) with the reason, as the
// session end and SIGTERM do; false when one of them refused. With no window open, the
// event loop is left.
bool closeTopWindows(CloseReason reason);
// Starts the delivery of the session end and SIGTERM; once per program, after the
// QApplication is made. The signal only writes to a pipe; the close runs in the event loop.
void install();

// Held for as long as a piece of long work runs. A session end or termination that reaches
// closeTopWindows meanwhile calls `stop` at once (the work is to stop at its next check,
// silently) and closes nothing yet: closeTopWindows answers false. Once the last such work
// has ended, the top windows are closed with that reason as soon as the event loop runs
// again, after the commands that ran the work have returned. Other reasons are not held up.
class LongWork {
public:
    explicit LongWork(std::function<void()> stop);
    ~LongWork();
    LongWork(const LongWork &) = delete;
    LongWork &operator=(const LongWork &) = delete;

private:
    std::function<void()> m_stop;
    friend bool closeTopWindows(CloseReason reason);
};
}
