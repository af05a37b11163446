#include "CloseReason.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {
// The reasons named for the closes now running (a close can start another inside it).
QHash<const QWidget *, CloseReason> &namedReasons()
{
    static QHash<const QWidget *, CloseReason> reasons;
    return reasons;
}

// The long work running now, innermost last, and the end that waits for it.
struct HeldEnd {
    std::vector<CloseReasons::LongWork *> works;
    std::optional<CloseReason> pending;
};
HeldEnd &heldEnd()
{
    static HeldEnd held;
    return held;
}

bool isEnding(CloseReason reason)
{
    return reason == CloseReason::SessionEnd || reason == CloseReason::Terminated;
}

// The signal handler only writes one byte here; the event loop reads it and closes.
int terminationPipe[2] = {-1, -1};

void onTermination(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
    errno = savedErrno;
}

bool isTopWindow(const QWidget *widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && widget->isVisible() && !widget->parentWidget() && type != Qt::Popup
        && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// The session manager's request to end the session reaches the application as a Quit
// event; the program's own ending never sends one while windows are open.
class QuitAsSessionEnd : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != qApp || event->type() != QEvent::Quit || m_delivering)
            return false;
        m_delivering = true;
        const bool closed = CloseReasons::closeTopWindows(CloseReason::SessionEnd);
        m_delivering = false;
        if (closed)
            return false;
        event->ignore();  // a window refused: the session end is cancelled
        return true;
    }

private:
    bool m_delivering = false;
};

void installTerminationPipe()
{
    if (::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // without the pipe SIGTERM keeps its default action
    auto *notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char bytes[16];
        while (::read(terminationPipe[0], bytes, sizeof bytes) > 0) {
        }
        CloseReasons::closeTopWindows(CloseReason::Terminated);
    });
    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}
}

namespace CloseReasons {
CloseReason of(const QWidget *window)
{
    return namedReasons().value(window, CloseReason::User);
}

bool close(QWidget *window, CloseReason reason)
{
    if (!window)
        return true;
    QHash<const QWidget *, CloseReason> &reasons = namedReasons();
    const auto outer = reasons.constFind(window);
    const std::optional<CloseReason> previous = outer != reasons.cend() ? std::optional(*outer) : std::nullopt;
    reasons.insert(window, reason);
    // The window may delete itself while closing; only its address is used afterwards.
    const QPointer<QWidget> guard(window);
    const bool closed = window->close();
    if (previous)
        reasons.insert(window, *previous);
    else
        reasons.remove(window);
    return closed || !guard;
}

bool closeTopWindows(CloseReason reason)
{
    HeldEnd &held = heldEnd();
    if (isEnding(reason) && !held.works.empty()) {
        held.pending = reason;
        // Innermost first; a stop only asks its work to stop, so the list stays as it is.
        for (auto work = held.works.rbegin(); work != held.works.rend(); ++work)
            if ((*work)->m_stop)
                (*work)->m_stop();
        return false;
    }
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (isTopWindow(widget))
            windows.append(widget);
    if (windows.isEmpty()) {
        QCoreApplication::exit(0);
        return true;
    }
    bool allClosed = true;
    for (const QPointer<QWidget> &window : windows)
        if (window && window->isVisible() && !close(window, reason))
            allClosed = false;
    return allClosed;
}

LongWork::LongWork(std::function<void()> stop) : m_stop(std::move(stop))
{
    heldEnd().works.push_back(this);
}

LongWork::~LongWork()
{
    HeldEnd &held = heldEnd();
    held.works.erase(std::remove(held.works.begin(), held.works.end(), this), held.works.end());
    if (!held.works.empty() || !held.pending)
        return;
    const CloseReason reason = *held.pending;
    held.pending.reset();
    // Queued: the commands that ran the work return first, and their windows with them.
    if (qApp)
        QMetaObject::invokeMethod(qApp, [reason] { closeTopWindows(reason); }, Qt::QueuedConnection);
}

void install()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new QuitAsSessionEnd(qApp));
    installTerminationPipe();
}
}
