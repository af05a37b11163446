// Why a window closes: the reason a window reads in its closeEvent, and the session end and
// SIGTERM delivered as a close of the open top windows.
#include "TestSupport.h"
#include "platform/CloseReason.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QCloseEvent>
#include <QDialog>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>

namespace {
// A window that notes the reason of each close asked of it, and may refuse to close.
class RecordingWindow : public QWidget {
public:
    // With a parent the window gets the Qt::Dialog flag instead of Qt::Window, so it is a child
    // window, which closeTopWindows must leave to its parent.
    explicit RecordingWindow(QWidget *parent = nullptr) : QWidget(parent, parent ? Qt::Dialog : Qt::Window) {}
    // Stays empty until closeEvent runs, so a window that was never asked to close shows no value.
    // Each later close overwrites it.
    std::optional<CloseReason> reason;
    // When set, closeEvent leaves the event unaccepted, so the close fails and the window stays
    // visible.
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Read while the close is being handled, when the reason named for this close is in
        // effect.
        reason = CloseReasons::of(this);
        event->setAccepted(!refuse);
    }
};
}

TEST(CloseReason, TheWindowReadsTheReasonItIsClosedWith)
{
    const struct {
        std::optional<CloseReason> named; // none: a plain close()
        CloseReason seen;
        // The enum's integer value; the cases fix User through WithParent at 0 to 4.
        int number;
    } cases[] = {
        {std::nullopt, CloseReason::User, 0},
        {CloseReason::User, CloseReason::User, 0},
        {CloseReason::Program, CloseReason::Program, 1},
        {CloseReason::SessionEnd, CloseReason::SessionEnd, 2},
        {CloseReason::Terminated, CloseReason::Terminated, 3},
        {CloseReason::WithParent, CloseReason::WithParent, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        RecordingWindow window;
        window.show();
        // A plain close() must read the same as naming User.
        const bool closed = c.named ? CloseReasons::close(&window, *c.named) : window.close();
        EXPECT_TRUE(closed);
        ASSERT_TRUE(window.reason.has_value());
        EXPECT_EQ(*window.reason, c.seen);
        EXPECT_EQ(int(*window.reason), c.number);
        // The reason holds for that close only.
        EXPECT_EQ(CloseReasons::of(&window), CloseReason::User);
    }
}

TEST(CloseReason, AReasonNamedInsideAnotherCloseDoesNotChangeTheOuterOne)
{
    RecordingWindow child;
    struct Parent : RecordingWindow {
        RecordingWindow *child = nullptr;
        std::optional<CloseReason> afterChild;
        void closeEvent(QCloseEvent *event) override
        {
            // This closes the child with its own reason while the parent's SessionEnd close is
            // still in progress.
            CloseReasons::close(child, CloseReason::WithParent);
            // Read after the inner close has returned: it must be SessionEnd again, so reasons
            // nest and the inner one ends with its close.
            afterChild = CloseReasons::of(this);
            event->accept();
        }
    } parent;
    parent.child = &child;
    parent.show();
    child.show();
    CloseReasons::close(&parent, CloseReason::SessionEnd);
    EXPECT_EQ(child.reason, CloseReason::WithParent);
    EXPECT_EQ(parent.afterChild, CloseReason::SessionEnd);
}

TEST(CloseReason, TheTopWindowsAreClosedAndAChildWindowIsLeftToItsParent)
{
    // `hidden` is never shown, so it must not be closed.
    RecordingWindow first, second, hidden;
    RecordingWindow dialog(&first);
    first.show();
    second.show();
    dialog.show();
    // Returns true because every top window accepted its close.
    EXPECT_TRUE(CloseReasons::closeTopWindows(CloseReason::Terminated));
    EXPECT_EQ(first.reason, CloseReason::Terminated);
    EXPECT_EQ(second.reason, CloseReason::Terminated);
    EXPECT_FALSE(dialog.reason.has_value());
    EXPECT_FALSE(hidden.reason.has_value());

    // A window that refuses keeps the program running: the others still hear of it.
    RecordingWindow refusing, other;
    refusing.refuse = true;
    refusing.show();
    other.show();
    // Returns false because one window refused. `other` still gets the close, so the closing does
    // not stop at the first refusal.
    EXPECT_FALSE(CloseReasons::closeTopWindows(CloseReason::SessionEnd));
    EXPECT_TRUE(refusing.isVisible());
    EXPECT_EQ(other.reason, CloseReason::SessionEnd);
    // Cleared so this close is accepted and the window is hidden before the test ends.
    refusing.refuse = false;
    refusing.close();
}

TEST(CloseReason, AnEndDuringLongWorkStopsItAndClosesTheWindowsOnceItHasReturned)
{
    for (const CloseReason reason : {CloseReason::SessionEnd, CloseReason::Terminated}) {
        SCOPED_TRACE(int(reason));
        RecordingWindow window;
        window.show();
        int outerStops = 0, innerStops = 0;
        {
            // The two nested scopes each hold a stop callback that counts its calls.
            CloseReasons::LongWork outer([&] { ++outerStops; });
            {
                CloseReasons::LongWork inner([&] { ++innerStops; });
                // While work runs, nothing is closed and the call returns false. Instead, each
                // running work's stop callback is called once.
                EXPECT_FALSE(CloseReasons::closeTopWindows(reason));
                EXPECT_EQ(innerStops, 1);
                EXPECT_EQ(outerStops, 1);
            }
            // The inner work has ended but the outer one still runs, so even delivering posted
            // events must not close the window yet.
            QCoreApplication::sendPostedEvents();
            EXPECT_FALSE(window.reason.has_value()) << "closed while work still runs";
        }
        EXPECT_FALSE(window.reason.has_value()) << "closed beneath the work's caller";
        // Only now, once the outermost work has returned and posted events are delivered, does the
        // deferred close run with the reason asked.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(window.reason, reason);
        EXPECT_FALSE(window.isVisible());
        // The stop callbacks are not called again when the work ends.
        EXPECT_EQ(outerStops, 1);
        EXPECT_EQ(innerStops, 1);
    }
    // Work that ends with no end asked for closes nothing.
    RecordingWindow window;
    window.show();
    { CloseReasons::LongWork work([] {}); }
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window.reason.has_value());
    EXPECT_TRUE(window.isVisible());
}

TEST(CloseReason, TheSessionsQuitRequestAndSigtermArriveAsCloses)
{
    CloseReasons::install();
    CloseReasons::install(); // once is enough; again does nothing
    {
        RecordingWindow window;
        window.refuse = true;
        window.show();
        // A Quit event sent to the application stands in the test for the session's quit request.
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        EXPECT_EQ(window.reason, CloseReason::SessionEnd);
        EXPECT_FALSE(quit.isAccepted()) << "a window that refuses cancels the session end";
        window.refuse = false;
        window.close();
    }
    {
        RecordingWindow window;
        window.show();
        // The call returns 0 and the process goes on because install set a SIGTERM handler. The
        // close then arrives later through the event loop.
        ASSERT_EQ(::raise(SIGTERM), 0);  // handled: this process goes on
        // The test waits up to 10,000 ms, processing events in 50 ms slices until the close has
        // been seen.
        const QDeadlineTimer patience(10000);
        while (!window.reason && !patience.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(window.reason, CloseReason::Terminated);
    }
}
